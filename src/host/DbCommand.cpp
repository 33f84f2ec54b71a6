// fluxo db init | db demo | db verificar: the suite's database objects, the demo company and the
// check of the settled amounts kept with the titles.
#include <libpq-fe.h>

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QThread>
#include <cstdio>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "access/ConnectionUri.h"
#include "access/Database.h"
#include "access/Query.h"
#include "cashflow/PrevisaoGuardada.h"
#include "cashflow/RelatorioFluxoCaixa.h"
#include "host/Commands.h"
#include "platform/CommandLine.h"

namespace fluxo::host {

namespace {

PGconn* handleOf(QSqlDatabase& db) {
    QVariant h = db.driver()->handle();
    return *static_cast<PGconn* const*>(h.data());
}

// A script that failed, with the server's error code.
struct ScriptError : std::runtime_error {
    ScriptError(const QString& message, QByteArray state)
        : std::runtime_error(message.toStdString()), sqlState(std::move(state)) {}
    QByteArray sqlState;
};

// Runs a whole script (several statements) in one round trip; throws with the server's text.
void runScript(PGconn* conn, const QString& name, const QByteArray& sql) {
    PGresult* r = PQexec(conn, sql.constData());
    const auto st = PQresultStatus(r);
    const QString msg = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
    const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    const QByteArray sqlState(state ? state : "");
    PQclear(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK && st != PGRES_EMPTY_QUERY)
        throw ScriptError(QStringLiteral("%1: %2").arg(name, msg), sqlState);
}

// One statement with text parameters; returns the result (caller clears) or throws with the
// server's primary message on one line.
PGresult* execParams(PGconn* conn, const char* sql, const std::vector<QByteArray>& params = {}) {
    std::vector<const char*> values;
    for (const QByteArray& p : params) values.push_back(p.constData());
    PGresult* r = PQexecParams(conn, sql, static_cast<int>(values.size()), nullptr,
                               values.empty() ? nullptr : values.data(), nullptr, nullptr, 0);
    const auto st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        const char* primary = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
        QString msg = QString::fromUtf8(primary ? primary : PQerrorMessage(conn)).simplified();
        PQclear(r);
        throw std::runtime_error(msg.toStdString());
    }
    return r;
}

QString scalar(PGconn* conn, const char* sql) {
    PGresult* r = execParams(conn, sql);
    QString v = PQntuples(r) > 0 ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QString();
    PQclear(r);
    return v;
}

const char* const kSynopsis =
    "uso: fluxo [--db URI] db init | db demo [--scale N] [--seed S] [--historico ANOS] [--replace]"
    " | db verificar\n"
    "  init       cria ou atualiza os objetos do banco da suíte\n"
    "  demo       carrega o grupo frigorífico de demonstração\n"
    "  verificar  confere os valores baixados guardados nos títulos e as empresas dos "
    "documentos";

// The usage, and the options of db demo.
void dbOptions(platform::CommandLine& line) {
    line.option(QStringLiteral("scale"), QStringLiteral("N"),
                QStringLiteral("demo: multiplica os documentos, de 1 a 1000 (1)"));
    line.option(QStringLiteral("seed"), QStringLiteral("S"),
                QStringLiteral("demo: outra semente dá outros dados (1)"));
    line.option(QStringLiteral("historico"), QStringLiteral("ANOS"),
                QStringLiteral("demo: acrescenta ANOS anos de títulos liquidados antes do mês, "
                               "de 1 a 30 (nenhum)"));
    line.option(QStringLiteral("replace"), QString(),
                QStringLiteral("demo: carrega de novo sobre uma demonstração já carregada"));
}

int refuse(const QString& message) {
    return platform::CommandLine::refuse(QStringLiteral("fluxo"), QStringLiteral("fluxo db"),
                                         message);
}

struct DemoOptions {
    int scale = 1;
    int seed = 1;
    int history = 0;  // years of settled history before the demo month
    bool replace = false;
};

// The options of db demo, read before the database is reached. Returns 0, or 2 when refused.
int readDemoOptions(const platform::CommandLine& line, DemoOptions& o) {
    if (!line.arguments().value(1).isEmpty())
        return refuse(
            QStringLiteral("Argumento desconhecido de db demo: %1").arg(line.arguments().value(1)));
    o.replace = line.has(QStringLiteral("replace"));
    for (const QString& value : line.values(QStringLiteral("scale"))) {
        bool ok = false;
        o.scale = value.toInt(&ok);
        if (!ok || o.scale < 1 || o.scale > 1000)
            return refuse(QStringLiteral("--scale: use um número inteiro de 1 a 1000 (não \"%1\").")
                              .arg(value));
    }
    for (const QString& value : line.values(QStringLiteral("seed"))) {
        bool ok = false;
        o.seed = value.toInt(&ok);
        if (!ok)
            return refuse(QStringLiteral("--seed: use um número inteiro (não \"%1\").").arg(value));
    }
    for (const QString& value : line.values(QStringLiteral("historico"))) {
        bool ok = false;
        o.history = value.toInt(&ok);
        if (!ok || o.history < 1 || o.history > 30)
            return refuse(
                QStringLiteral("--historico: use um número inteiro de anos de 1 a 30 (não \"%1\").")
                    .arg(value));
    }
    return 0;
}

// The demo's stored forecast: the synthetic report of all local companies a week before the day
// of loading (base date and period start), its period up to that day, with overdue values, every
// forecast and the opening balance of the bank accounts, stored as "Previsão de demonstração"
// through the report's own classes, as the window and "fluxo relatorio --guardar" store one,
// and recorded among the demo's rows, so that removing the demo removes it. It covers the
// companies the loading user may see (a superuser: the whole group). Returns the lines stored.
int storeDemoForecast(QSqlDatabase& db, PGconn* conn, const QDate& today) {
    access::Database base(QStringLiteral("Data_Base"));
    base.bindHandle(db);
    struct Unbind {
        access::Database& b;
        ~Unbind() { b.unbind(); }
    } unbind{base};
    PQclear(execParams(conn, "SELECT kelvo.set_nls_parameters()"));
    PQclear(execParams(conn,
                       "SELECT pkg_kelvo.set_empresa((SELECT min(codigo_empresa) FROM "
                       "kelvo.empresas_permitidas))"));
    cashflow::CriteriosFluxo c = cashflow::CriteriosFluxo::padrao(today.addDays(-7), 0);
    c.dataFinal = today;
    c.incluiVencidos = true;
    c.previsaoCompras = c.previsaoGado = c.previsaoComissao = c.previsaoFrete = true;
    cashflow::RelatorioFluxoCaixa report;
    c.saldoInicial = report.BuscaSaldo(c);
    report.preparaExecucao(c);
    const cashflow::LinhasRelatorio lines = report.linhas();
    report.terminaExecucao();
    PQclear(execParams(conn, "BEGIN"));
    try {
        const cashflow::PrevisaoGuardada::Guardada g = cashflow::PrevisaoGuardada().guarda(
            QStringLiteral("Previsão de demonstração"), c, lines);
        PQclear(execParams(conn,
                           "SELECT kelvo_demo.registra_faixa('kelvo_fin.previsao_fluxo', 'id', "
                           "$1, $1)",
                           {QByteArray::number(g.id)}));
        PQclear(execParams(conn, "COMMIT"));
        return g.linhas;
    } catch (...) {
        PQclear(PQexec(conn, "ROLLBACK"));
        throw;
    }
}

// fluxo db demo [--scale N] [--seed S] [--historico ANOS] [--replace]: loads the demo group,
// and the years of settled history asked for, in one transaction.
int dbDemo(QSqlDatabase& db, const DemoOptions& o) {
    PGconn* conn = handleOf(db);
    if (scalar(conn,
               "SELECT to_regclass('kelvo_fis.empresa') IS NOT NULL AND "
               "to_regprocedure('kelvo_demo.carregar(integer,integer,date)') IS NOT NULL") != "t") {
        std::fputs("fluxo: o banco não tem os objetos da suíte; rode 'fluxo db init' antes\n",
                   stderr);
        return 1;
    }
    PQclear(execParams(conn, "BEGIN"));
    try {
        PQclear(execParams(conn, "SET LOCAL client_min_messages = warning"));
        if (scalar(conn, "SELECT kelvo_demo.carregada()") == "t") {
            if (!o.replace) {
                PQclear(execParams(conn, "ROLLBACK"));
                std::fputs(
                    "fluxo: a demonstração já está carregada (acrescente --replace para carregá-la "
                    "de "
                    "novo)\n",
                    stderr);
                return 1;
            }
            PQclear(execParams(conn, "SELECT kelvo_demo.remover()"));
        }
        PGresult* r = execParams(conn, "SELECT item, quantidade FROM kelvo_demo.carregar($1, $2)",
                                 {QByteArray::number(o.scale), QByteArray::number(o.seed)});
        PGresult* h =
            o.history > 0
                ? execParams(conn, "SELECT item, quantidade FROM kelvo_demo.carregar_historico($1)",
                             {QByteArray::number(o.history)})
                : nullptr;
        const QString today =
            scalar(conn, "SELECT to_char(hoje, 'DD/MM/YYYY') FROM kelvo_demo.carga");
        const QDate day = QDate::fromString(today, QStringLiteral("dd/MM/yyyy"));
        PQclear(execParams(conn, "COMMIT"));
        // statistics for the new rows, so that the first report after a load is planned on
        // them rather than on the empty tables' (a run could take minutes instead of seconds);
        // the load itself is committed whatever happens here
        try {
            PQclear(execParams(conn, "SET client_min_messages = error"));
            PQclear(execParams(conn, "ANALYZE"));
        } catch (const std::exception& e) {
            std::fprintf(stderr,
                         "fluxo: a demonstração foi carregada, mas as estatísticas não foram "
                         "coletadas (%s); rode ANALYZE antes do primeiro relatório\n",
                         e.what());
        }
        // the forecast after the statistics, so that its report is planned on them; the load
        // is committed whatever happens here
        int forecastLines = -1;
        try {
            forecastLines = storeDemoForecast(db, conn, day);
        } catch (const std::exception& e) {
            std::fprintf(stderr,
                         "fluxo: a demonstração foi carregada, mas a previsão de demonstração não "
                         "foi guardada (%s)\n",
                         qPrintable(access::oneLine(QString::fromUtf8(e.what()))));
        }
        std::printf(
            "fluxo: grupo de demonstração carregado (escala %d, semente %d, datado em torno de "
            "%s)\n",
            o.scale, o.seed, qPrintable(today));
        if (forecastLines >= 0)
            std::printf("fluxo: previsão de demonstração guardada (base %s, %d linhas)\n",
                        qPrintable(day.addDays(-7).toString(QStringLiteral("dd/MM/yyyy"))),
                        forecastLines);
        for (PGresult* res : {r, h}) {
            for (int i = 0; res && i < PQntuples(res); ++i) {
                const QString item = QString::fromUtf8(PQgetvalue(res, i, 0)).leftJustified(62);
                std::printf("  %s %10s\n", qPrintable(item), PQgetvalue(res, i, 1));
            }
            PQclear(res);
        }
    } catch (const std::exception& e) {
        PQclear(PQexec(conn, "ROLLBACK"));
        throw std::runtime_error(std::string("não foi possível carregar a demonstração: ") +
                                 e.what());
    }
    return 0;
}

// The scripts run in one transaction. It first takes the suite's maintenance lock (advisory lock
// 8142) in its exclusive form: the library's statements hold its shared form while they run, so
// this waits for the reports running and the later ones wait for it, without either holding a
// table the other needs. Then it takes every table and view of the suite, each waited for half
// a second at most (other programs' statements hold them briefly): less than the server waits
// before it looks for a deadlock (one second by default), so a statement that waits for one of
// them while holding another is never the one a deadlock is broken on. When a lock is not had in
// time the transaction is rolled back and tried again, for two minutes at most.
// A view is locked with the tables it reads; one that reads a catalog the owner may not lock (a
// view of an older version) is left to the script that replaces it.
const char* const kLockEverything = R"(
DO $$
DECLARE
    relacoes text;
    visao text;
BEGIN
    SELECT string_agg(format('%I.%I', n.nspname, c.relname), ', ' ORDER BY c.oid) INTO relacoes
      FROM pg_catalog.pg_class c
      JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
     WHERE c.relkind IN ('r', 'p') AND n.nspname LIKE 'kelvo%';
    IF relacoes IS NOT NULL THEN
        EXECUTE 'LOCK TABLE ' || relacoes || ' IN ACCESS EXCLUSIVE MODE';
    END IF;
    FOR visao IN SELECT format('%I.%I', n.nspname, c.relname)
                   FROM pg_catalog.pg_class c
                   JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
                  WHERE c.relkind = 'v' AND n.nspname LIKE 'kelvo%' ORDER BY c.oid LOOP
        BEGIN
            EXECUTE 'LOCK TABLE ' || visao || ' IN ACCESS EXCLUSIVE MODE';
        EXCEPTION WHEN insufficient_privilege THEN
            NULL;
        END;
    END LOOP;
END
$$)";

int dbInit(QSqlDatabase& db) {
    const QStringList scripts =
        QDir(QStringLiteral(":/db")).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    QList<QByteArray> texts;
    for (const QString& s : scripts) {
        QFile f(QStringLiteral(":/db/") + s);
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("não foi possível ler " + s.toStdString());
        texts << f.readAll();
    }
    PGconn* conn = handleOf(db);
    QElapsedTimer elapsed;
    elapsed.start();
    for (int attempt = 1;; ++attempt) {
        try {
            runScript(conn, "preparação",
                      "BEGIN; SET LOCAL client_min_messages = warning;"
                      " SET LOCAL lock_timeout = '120s'; SELECT pg_advisory_xact_lock(8142);"
                      " SET LOCAL lock_timeout = '500ms'");
            runScript(conn, "travas", kLockEverything);
            for (qsizetype i = 0; i < scripts.size(); ++i) runScript(conn, scripts[i], texts[i]);
            runScript(conn, "confirmação", "COMMIT");
            break;
        } catch (const ScriptError& e) {
            PQclear(PQexec(conn, "ROLLBACK"));
            // lock_not_available, deadlock_detected: the reports hold what this needs
            const bool locks = e.sqlState == "55P03" || e.sqlState == "40P01";
            if (!locks || elapsed.elapsed() > 120000)
                throw std::runtime_error(
                    locks ? std::string("as tabelas da suíte ficaram em uso por outras sessões por "
                                        "dois minutos; tente de novo com menos relatórios "
                                        "rodando (") +
                                e.what() + ")"
                          : e.what());
            if (attempt == 1)
                std::fputs("fluxo: aguardando os relatórios em execução liberarem as tabelas\n",
                           stderr);
            QThread::msleep(200 + 100 * std::min(attempt, 10));
        }
    }
    std::printf("fluxo: os objetos do banco estão em dia (%lld scripts aplicados)\n",
                static_cast<long long>(scripts.size()));
    return 0;
}

// fluxo db verificar: recomputes the settled amount kept with every title from its settlements
// and lists the titles where they differ, then lists the rows of a document's tables whose
// company is not their document's and the settlements whose copies of their document's local
// company and card receipt, or whose split over the cost rows, are not what they are computed
// to be; status 1 when anything is listed. A user who does not read every company sees his
// granted companies only.
int dbVerify(QSqlDatabase& db) {
    PGconn* conn = handleOf(db);
    if (scalar(conn, "SELECT to_regprocedure('kelvo_fin.verifica_valor_baixado()') IS NOT NULL") !=
        "t") {
        std::fputs("fluxo: o banco não tem os objetos da suíte; rode 'fluxo db init' antes\n",
                   stderr);
        return 1;
    }
    // Each check: its routine, the line of a row listed (four columns), what is said when rows
    // are listed (their count) and when none is. A routine a database does not have yet (an
    // older set of scripts) is passed over.
    struct Check {
        const char* routine;
        const char* row;
        const char* differ;
        const char* agree;
    };
    static const Check checks[] = {
        {"kelvo_fin.verifica_valor_baixado()", "  %s %s: guardado %s, baixas %s\n",
         "fluxo: o valor baixado guardado difere das baixas em %d título(s) "
         "('fluxo db init' o recalcula)\n",
         "fluxo: os valores baixados guardados nos títulos conferem com as baixas"},
        {"kelvo.verifica_empresa_documento()", "  %s %s: empresa %s, a do documento %s\n",
         "fluxo: %d linha(s) das tabelas de um documento trazem outra empresa que a do "
         "documento ('fluxo db init' devolve a do documento)\n",
         "fluxo: toda linha das tabelas de um documento traz a empresa do documento"},
        {"kelvo_fin.verifica_baixa_realizada()", "  %s %s: guardado '%s', calculado '%s'\n",
         "fluxo: %d baixa(s) guardam outra empresa local, cupom ou partilha pelos custos que a "
         "do documento ('fluxo db init' as refaz)\n",
         "fluxo: as baixas guardam a empresa local, o cupom e a partilha pelos custos do "
         "documento"},
    };
    int listed[std::size(checks)] = {};
    for (std::size_t c = 0; c < std::size(checks); ++c) {
        const std::string routine = checks[c].routine;
        if (scalar(conn, ("SELECT to_regprocedure('" + routine + "') IS NOT NULL").c_str()) != "t")
            continue;
        PGresult* r = execParams(conn, ("SELECT * FROM " + routine).c_str());
        listed[c] = PQntuples(r);
        for (int i = 0; i < listed[c]; ++i)
            std::printf(checks[c].row, PQgetvalue(r, i, 0), PQgetvalue(r, i, 1),
                        PQgetvalue(r, i, 2), PQgetvalue(r, i, 3));
        PQclear(r);
    }
    bool differs = false;
    for (std::size_t c = 0; c < std::size(checks); ++c)
        if (listed[c] > 0) {
            std::fprintf(stderr, checks[c].differ, listed[c]);
            differs = true;
        }
    if (differs) return 1;
    for (const Check& c : checks) std::puts(c.agree);
    return 0;
}

}  // namespace

int runDbCommand(const QString& uri, const QStringList& args) {
    platform::CommandLine line{QString::fromUtf8(kSynopsis)};
    dbOptions(line);
    const QString refusal = line.read(args);
    if (line.help()) {
        std::fputs(qPrintable(line.usage()), stdout);
        return 0;
    }
    if (args.isEmpty()) {
        std::fputs(qPrintable(line.usage()), stderr);
        return 2;
    }
    // the whole command line is checked before the database is reached
    const QString sub = args.first();
    DemoOptions demo;
    if (sub == "demo") {
        if (!refusal.isEmpty()) return refuse(refusal);
        if (const int status = readDemoOptions(line, demo)) return status;
    } else if (sub != "init" && sub != "verificar") {
        return refuse(QStringLiteral("Comando desconhecido: db %1").arg(sub));
    } else if (args.size() > 1) {
        return refuse(QStringLiteral("db %1 não leva argumentos (recebeu \"%2\").")
                          .arg(sub, args.mid(1).join(QLatin1Char(' '))));
    }
    QSqlDatabase db = access::openDatabaseFromUri(uri, QStringLiteral("fluxo_db_command"));
    if (sub != "verificar") {
        // init and demo write; verificar only reads and runs on a standby too
        QSqlQuery q(db);
        if (q.exec("select pg_is_in_recovery()") && q.next() && q.value(0).toBool()) {
            std::fprintf(
                stderr,
                "fluxo: db %s: o servidor é uma réplica somente de leitura (hot standby); os "
                "comandos db init e db demo precisam do servidor principal "
                "(target_session_attrs=primary ou read-write)\n",
                qPrintable(sub));
            return 1;
        }
    }
    if (sub == "init") return dbInit(db);
    if (sub == "demo") return dbDemo(db, demo);
    return dbVerify(db);
}

}  // namespace fluxo::host
