#pragma once

// Small database chores shared by the library's windows. Each routine that needs the database
// runs one statement on a query of its own on "Data_Base"; database failures reach the caller.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace fluxo::access {
class Query;
}

namespace fluxo::data {

// The company's name upper-cased (only a-z are raised); "<Todas>" without a statement for a
// code of 0 or less; "" when there is no such company.
QString BuscaNomeEmpresa(double empresa);

// The session's current company as an int held in a variant (0 when the session has none).
QVariant EmpresaCorrente();

// The login the session runs as (the user a report's footer names).
QString UsuarioSessao();

// The server's clock at the moment of the call, to the second: the date and time of the server
// session's time zone, carrying that zone's offset from UTC, so that it is also the instant
// (comparable with any other clock whatever the zones).
QDateTime DataHoraServidor();

// The IN lists live in KELVO.CLAUSULA_IN; a session that may not write (a hot standby) keeps
// them in the setting kelvo.clausula_in instead, which the same view reads, so the statements
// read their lists one way whatever the server.

// Empties the IN list of a key.
void ApagaClausulaIn(int chave);

// Adds one value to the IN list of a key: 16/32-bit integers, unsigned bytes, floats and
// doubles go to NUMERO, dates (QDate, QDateTime) to DATA, texts (QString) to CARACTER. Any
// other type is refused with "Tipo de dado inválido!" before any statement runs.
void InsereClausulaIn(int chave, const QVariant& valor);

// Adds whole numbers to the IN list of a key (column NUMERO), in the order given, all in one
// statement; nothing happens for an empty list.
void InsereClausulaInNumeros(int chave, const QList<qint64>& numeros);

// Replaces every occurrence of sought, scanning left to right; replaced text is never searched
// again; an empty sought gives the text unchanged. Case-sensitive.
QString SubstituiTudo(const QString& texto, const QString& procurado, const QString& substituto);

// Switches the named optional blocks of the query's SQL on or off:
//   on:  /*N(I)*/ ... /*N(F)*/       off: /*N(R) ... N(R)*/ (one comment, colons doubled)
// Every block of each name is switched; switching to the state a block is already in changes
// nothing. The text is scanned left to right: a closing marker counts only after its opening
// marker, an opening marker without a closing one after it stays as it is, and switched text is
// never read again, so the routine ends on any text. The new text replaces the query's SQL in
// one assignment (parameter values of surviving names are kept).
void AlternaBlocosSQL(access::Query& query, const QStringList& blocos, bool liga);

// The same switching on a plain text (lines separated as given).
QString AlternaBlocosTexto(const QString& sql, const QStringList& blocos, bool liga);

}  // namespace fluxo::data
