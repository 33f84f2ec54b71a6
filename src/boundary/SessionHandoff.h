#pragma once

// Attaching to the host's database session: binding the data module's database to the host's
// handle and taking over the hand-off rows the host wrote into kelvo.kelvo_session.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

namespace fluxo::boundary {

// Reads the hand-off rows ("*BDE*" + parameter name, in n_value order) over the database
// "Data_Base" and deletes them. Returns the parameter text: one "NAME=value" line per row,
// every "*BDE*" removed from the name, each line ended by CR LF. Throws DatabaseError.
QString LeParametrosSessao();

// Splits a parameter text into its lines.
QStringList parameterLines(const QString& text);

// The language of a parameter list: "LANGUAGE" as an integer, 1 when absent or not one.
int languageFromParams(const QStringList& params);

// Binds the data module's database (baseDados) to the host's connection, takes over the hand-off
// rows as its parameter list and switches the library's language. Throws on failure (after the
// first binding the database stays bound and its parameter list unchanged).
void attachToHost(const QSqlDatabase& host);

// The host's part of a lost connection (FluxoSetReconnect): opens the host's connection again and
// returns its handle (null with a reason on failure). Every attachToHost hands it to baseDados,
// whose next statement after a loss calls it and is attached anew to the handle it returns.
using HostReconnect = std::function<QSqlDatabase*(QString* why)>;
void setHostReconnect(HostReconnect reconnect);

}  // namespace fluxo::boundary
