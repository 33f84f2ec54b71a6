/*
 * Runs the library's small queries about company, user and clock, keeps the keyed IN lists, and
 * rewrites marked optional blocks in SQL text. The IN list routines ask SessaoSomenteLeitura on
 * each call which store applies: the table, or a JSON array in a session setting that is read,
 * changed and written back whole by one SELECT. Both branches use the same parameter names, so the
 * binding code after the choice serves either. Block switching is plain text work built on
 * SubstituiTudo, and only its query wrapper touches a Query.
 */
#include "data/Rotinas.h"

#include <QTimeZone>

#include "access/Database.h"
#include "access/Query.h"
#include "data/Replica.h"

namespace fluxo::data {

using access::DatabaseError;
using access::Query;

namespace {

// A session that may not write keeps its IN lists in the setting kelvo.clausula_in (a JSON
// array of the view's rows), which the view kelvo.clausula_in reads besides its table.
const QString kListaDaSessao = QStringLiteral("kelvo.lista_sessao('kelvo.clausula_in')");

// Takes a SQL expression, not a value: it is spliced into the statement as written, so data
// belongs in parameters inside it. The final false makes the setting outlive the current
// transaction, so later statements of the session still find the list.
QString gravaListaDaSessao(const QString& novaLista) {
    return QStringLiteral("SELECT set_config('kelvo.clausula_in', CAST(%1 AS text), false)")
        .arg(novaLista);
}

}  // namespace

QString BuscaNomeEmpresa(double empresa) {
    if (empresa <= 0) return QStringLiteral("<Todas>");
    Query q;
    // Compared as a number so that a code with decimals simply finds no company.
    q.setSqlText(
        QStringLiteral("select RAZAO_SOCIAL NOME from KELVO_FIS.EMPRESA "
                       "WHERE Codigo_Empresa = CAST(:empresa AS numeric)"));
    q.paramByName(QStringLiteral("empresa")).setFloat(empresa);
    q.open();
    // Subtracting 32 maps a-z onto A-Z ('a' 97 becomes 'A' 65). Accented letters stay as the
    // server sent them, so "São" becomes "SãO".
    QString nome = q.fieldByName(QStringLiteral("NOME")).asString();
    for (QChar& c : nome)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
    return nome;
}

QVariant EmpresaCorrente() {
    Query q;
    q.setSqlText(QStringLiteral("select pkg_kelvo.get_empresa() EMPRESA"));
    q.open();
    // The cast matters to callers that pass the variant on: InsereClausulaIn accepts an int, but
    // refuses a 64-bit integer.
    return QVariant(int(q.fieldByName(QStringLiteral("EMPRESA")).asInteger()));
}

QString UsuarioSessao() {
    Query q;
    // SESSION_USER stays the login even after the session has switched role, whereas CURRENT_USER
    // would then give the role's name.
    q.setSqlText(QStringLiteral("SELECT CAST(SESSION_USER AS varchar)"));
    q.open();
    return q.field(0).asString();
}

QDateTime DataHoraServidor() {
    Query q;
    // One reading of the clock: its date and time in the session's time zone and that zone's
    // offset from UTC at that moment.
    q.setSqlText(
        QStringLiteral("SELECT CAST(agora AS timestamp) \"Data\", "
                       "CAST(extract(timezone FROM agora) AS integer) \"Fuso\" "
                       "FROM (SELECT date_trunc('second', clock_timestamp()) agora) relogio"));
    q.open();
    QDateTime data = q.fieldByName(QStringLiteral("Data")).asDateTime();
    // Setting the zone keeps the date and time as read and only changes the instant they stand
    // for. With an offset of -10800 seconds, 14:00 stays 14:00 and means 17:00 UTC.
    data.setTimeZone(QTimeZone(int(q.fieldByName(QStringLiteral("Fuso")).asInteger())));
    return data;
}

void ApagaClausulaIn(int chave) {
    Query q;
    // In the session branch the array is rebuilt from the elements of other keys. jsonb_agg gives
    // null when none remain, so COALESCE stores '[]' instead, an array to which later inserts can
    // append.
    if (SessaoSomenteLeitura())
        q.setSqlText(gravaListaDaSessao(
            QStringLiteral("COALESCE((SELECT jsonb_agg(e) FROM jsonb_array_elements(%1) e "
                           "WHERE CAST(e ->> 'chave' AS integer) <> :Chave), '[]')")
                .arg(kListaDaSessao)));
    else
        q.setSqlText(QStringLiteral("DELETE FROM KELVO.CLAUSULA_IN WHERE CHAVE = :Chave"));
    q.paramByName(QStringLiteral("Chave")).setInteger(chave);
    q.execSql();
}

void InsereClausulaIn(int chave, const QVariant& valor) {
    QString coluna;
    // This fragment serves both branches: the INSERT uses it whole, with its closing parenthesis,
    // and the session list takes only the word before the first space.
    switch (valor.metaType().id()) {
        case QMetaType::Short:
        case QMetaType::Int:
        case QMetaType::UChar:
        case QMetaType::Float:
        case QMetaType::Double:
            coluna = QStringLiteral("NUMERO ) ");
            break;
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            coluna = QStringLiteral("DATA )");
            break;
        case QMetaType::QString:
            coluna = QStringLiteral("CARACTER ) ");
            break;
        default:
            throw DatabaseError(QStringLiteral("Tipo de dado inválido!"));
    }
    Query q;
    if (SessaoSomenteLeitura()) {
        // the value converted into the column's type here, as the table would convert it
        const QString nome = coluna.section(QLatin1Char(' '), 0, 0).toLower();
        // The lower-cased column name is also the JSON key under which the value is stored, so a
        // text gives {"chave": 7, "caracter": "abc"} for key 7.
        const QString tipo = nome == QLatin1String("numero") ? QStringLiteral("numeric")
                             : nome == QLatin1String("data") ? QStringLiteral("date")
                                                             : QStringLiteral("varchar(4000)");
        q.setSqlText(gravaListaDaSessao(
            QStringLiteral("%1 || jsonb_build_array(jsonb_build_object('chave', "
                           "CAST(:CHAVE AS integer), '%2', CAST(CAST(:DADOS AS text) AS %3)))")
                .arg(kListaDaSessao, nome, tipo)));
    } else {
        q.setSql({QStringLiteral("INSERT INTO KELVO.CLAUSULA_IN ( CHAVE , ") + coluna,
                  QStringLiteral("VALUES ( :CHAVE , :DADOS )")});
    }
    q.paramByName(QStringLiteral("CHAVE")).setInteger(chave);
    // The value travels in a form the server cannot misread, whatever the regional settings
    // and the session's date order.
    access::Param& dados = q.paramByName(QStringLiteral("DADOS"));
    switch (valor.metaType().id()) {
        case QMetaType::Float:
            // Going through seven significant digits keeps the decimal value the float stood for:
            // 0.1f widened directly would arrive as 0.10000000149011612, this way as 0.1.
            dados.setFloat(QString::number(valor.toFloat(), 'g', 7).toDouble());
            break;
        case QMetaType::Double:
            dados.setFloat(valor.toDouble());
            break;
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            // Only the day is kept: a QDateTime loses its time of day here.
            dados.setDate(valor.toDate());
            break;
        case QMetaType::QString:
            dados.setText(valor.toString());
            break;
        default:
            // Only Short, Int and UChar get here, since the first switch has already thrown for
            // unlisted types.
            dados.setInteger(valor.toLongLong());
    }
    q.execSql();
}

void InsereClausulaInNumeros(int chave, const QList<qint64>& numeros) {
    // The session branch depends on this return: jsonb_agg over no rows is null, and appending
    // null would turn the whole stored list into null.
    if (numeros.isEmpty()) return;
    // The whole list travels as one array value in one statement.
    QString lista = QStringLiteral("{");
    // Builds a PostgreSQL array literal: 10, 20 and 30 become {10,20,30}. QString::number ignores
    // the locale, so no thousands separator can split a number.
    for (qsizetype i = 0; i < numeros.size(); ++i) {
        if (i > 0) lista += QLatin1Char(',');
        lista += QString::number(numeros[i]);
    }
    lista += QLatin1Char('}');
    Query q;
    if (SessaoSomenteLeitura())
        q.setSqlText(gravaListaDaSessao(
            QStringLiteral("%1 || (SELECT jsonb_agg(jsonb_build_object('chave', "
                           "CAST(:CHAVE AS integer), 'numero', u.n) ORDER BY u.o) "
                           "FROM UNNEST(CAST(:NUMEROS AS numeric[])) WITH ORDINALITY u(n, o))")
                .arg(kListaDaSessao)));
    else
        q.setSql({QStringLiteral("INSERT INTO KELVO.CLAUSULA_IN ( CHAVE , NUMERO ) "),
                  QStringLiteral("SELECT :CHAVE , UNNEST(CAST(:NUMEROS AS numeric[]))")});
    q.paramByName(QStringLiteral("CHAVE")).setInteger(chave);
    q.paramByName(QStringLiteral("NUMEROS")).setText(lista);
    q.execSql();
}

QString SubstituiTudo(const QString& texto, const QString& procurado, const QString& substituto) {
    // An empty text is found at every position without moving the scan forward, so the loop below
    // would never end.
    if (procurado.isEmpty()) return texto;
    QString out;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = texto.indexOf(procurado, from, Qt::CaseSensitive);
        if (at < 0) break;
        out += QStringView(texto).mid(from, at - from);
        out += substituto;
        // The search goes on in the source text, past the match, so a substitute containing the
        // sought text is not matched again: ':' to '::' turns "a:b::c" into "a::b::::c".
        from = at + procurado.size();
    }
    out += QStringView(texto).mid(from);
    return out;
}

QString AlternaBlocosTexto(const QString& sql, const QStringList& blocos, bool liga) {
    QString s = sql;
    for (const QString& nome : blocos) {
        const QString abreLigado = QStringLiteral("/*") + nome + QStringLiteral("(I)*/");
        const QString fechaLigado = QStringLiteral("/*") + nome + QStringLiteral("(F)*/");
        const QString abreDesligado = QStringLiteral("/*") + nome + QStringLiteral("(R)");
        const QString fechaDesligado = nome + QStringLiteral("(R)*/");
        const QString& a = liga ? abreDesligado : abreLigado;
        const QString& b = liga ? fechaDesligado : fechaLigado;
        const QString& c = liga ? abreLigado : abreDesligado;
        const QString& d = liga ? fechaLigado : fechaDesligado;

        qsizetype pos = 0;
        for (;;) {
            const qsizetype i = s.indexOf(a, pos);
            if (i < 0) break;
            const qsizetype j = s.indexOf(b, i + a.size());
            // No later opening marker of this name can have a closing one either, so the rest of
            // the text is left as it is.
            if (j < 0) break;
            const qsizetype fim = j + b.size();
            QString bloco = s.mid(i, fim - i);
            // The whole block is rewritten, so a second opening marker before the closing one is
            // switched too.
            bloco = SubstituiTudo(bloco, a, c);
            bloco = SubstituiTudo(bloco, b, d);
            // Halving undoes the doubling exactly: a cast "::" becomes "::::" when switched off
            // and "::" again when switched on.
            bloco = liga ? SubstituiTudo(bloco, QStringLiteral("::"), QStringLiteral(":"))
                         : SubstituiTudo(bloco, QStringLiteral(":"), QStringLiteral("::"));
            s = s.left(i) + bloco + s.mid(fim);
            pos = i + bloco.size();  // never read switched text again
        }
    }
    return s;
}

void AlternaBlocosSQL(Query& query, const QStringList& blocos, bool liga) {
    QString s;
    // Each line gets a line break, the last one included, so a marker pair may span several lines
    // of the query.
    for (const QString& line : query.sql()) s += line + QStringLiteral("\r\n");
    query.setSqlText(AlternaBlocosTexto(s, blocos, liga));
}

}  // namespace fluxo::data
