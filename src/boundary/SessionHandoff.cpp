/*
 * Attaches the data module's database to the connection the host has open, moves the parameters
 * the host left in session rows into that database's parameter list and sets the language from
 * them. Reading the rows also takes them away, so a hand-off is consumed once. After a lost
 * connection the same path runs again: a stored host callback supplies a handle and reattach
 * passes it to attachToHost. The callback is kept outside the data module, so it can be registered
 * before the module exists.
 */
#include "boundary/SessionHandoff.h"

#include "access/Database.h"
#include "access/Query.h"
#include "boundary/ErrorHandler.h"
#include "boundary/LibraryObjects.h"
#include "data/Replica.h"
#include "data/U_Datamodule_Library.h"
#include "platform/LanguageDispatcher.h"

namespace fluxo::boundary {

using access::DatabaseError;
using access::Query;

QString LeParametrosSessao() {
    Query q(QStringLiteral("data_base"));
    q.setSqlText(QStringLiteral(
        "select * from kelvo.kelvo_session where name like '*BDE*%' order by n_value"));
    q.open();
    QString text;
    for (q.first(); !q.eof(); q.next()) {
        // A row named *BDE*LANGUAGE with c_value 2 becomes the line LANGUAGE=2.
        QString name = q.fieldByName(QStringLiteral("name")).asString();
        name.remove(QStringLiteral("*BDE*"), Qt::CaseSensitive);
        text += name + QLatin1Char('=') + q.fieldByName(QStringLiteral("c_value")).asString() +
                QStringLiteral("\r\n");
    }
    // A host on a server that refuses writes hands the rows over in the setting kelvo.sessao,
    // which the same view reads; those rows are taken out of it instead of deleted.
    if (data::SessaoSomenteLeitura()) {
        // The coalesce on the name keeps entries without one, since a null would not pass the NOT
        // LIKE test; the outer coalesce stores [] when nothing is left, because jsonb_agg over no
        // rows gives null. The final false makes the setting outlast the transaction.
        q.setSqlText(QStringLiteral(
            "select set_config('kelvo.sessao', cast(coalesce((select jsonb_agg(e) "
            "from jsonb_array_elements(kelvo.lista_sessao('kelvo.sessao')) e "
            "where coalesce(e ->> 'name', '') not like '*BDE*%'), '[]') as text), false)"));
        q.open();
        q.close();
    } else {
        q.setSqlText(QStringLiteral("delete from kelvo.kelvo_session where name like '*BDE*%'"));
        q.execSql();
    }
    return text;
}

QStringList parameterLines(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Drops the closing break, so that A=1 and B=2, each ended by CR LF, give two entries and not
    // a third, empty one.
    if (t.endsWith(QLatin1Char('\n'))) t.chop(1);
    return text.isEmpty() ? QStringList() : t.split(QLatin1Char('\n'));
}

int languageFromParams(const QStringList& params) {
    for (const QString& line : params) {
        const int eq = int(line.indexOf(QLatin1Char('=')));
        if (eq < 0 ||
            line.left(eq).trimmed().compare(QLatin1String("LANGUAGE"), Qt::CaseInsensitive) != 0)
            continue;
        // The first LANGUAGE line decides, even when its value is no integer: "language = 3" gives
        // 3, LANGUAGE=x gives 1 without looking further.
        bool ok = false;
        const int language = line.mid(eq + 1).trimmed().toInt(&ok);
        return ok ? language : 1;
    }
    return 1;
}

namespace {

HostReconnect& hostReconnect() {
    static HostReconnect f;
    return f;
}

// The data module's side of a lost host connection: the host opens it again, then the database
// is attached to it as DBSync attaches it (hand-off rows, language).
void reattach(access::Database&) {
    QString why;
    QSqlDatabase* handle = hostReconnect() ? hostReconnect()(&why) : nullptr;
    if (!handle)
        throw access::DatabaseError::connectionLost(
            why.isEmpty() ? QStringLiteral("the host could not open its connection again") : why);
    attachToHost(*handle);
}

}  // namespace

void setHostReconnect(HostReconnect reconnect) {
    hostReconnect() = std::move(reconnect);
    // Before the data module exists the callback is only stored; attachToHost passes it on later.
    if (data::DataModule_Library)
        data::DataModule_Library->baseDados->reconnectHost =
            hostReconnect() ? &reattach : std::function<void(access::Database&)>();
}

void attachToHost(const QSqlDatabase& host) {
    if (!host.isValid() || !host.isOpen())
        throw DatabaseError(QStringLiteral("the host's database handle is not an open connection"));
    if (!libraryObjectsExist()) createLibraryObjects();
    LibraryApplication::instance().mainWindow();
    installErrorHandler();

    access::Database& db = *data::DataModule_Library->baseDados;
    db.disconnect();
    db.bindHandle(host);
    // The rows are read over the handle just bound. If this throws, setParams is not reached and
    // the previous parameter list stays.
    const QString text = LeParametrosSessao();
    db.unbind();
    db.setParams(parameterLines(text));
    db.bindHandle(host);
    if (hostReconnect()) db.reconnectHost = &reattach;
    platform::LanguageDispatcher::instance().setLanguage(languageFromParams(db.params()));
}

}  // namespace fluxo::boundary
