// statements_bench: times every cash-flow statement, run through the access layer as the window
// runs it, against a floor measured in the same run: a statement that reads the same base rows
// once and sums their values, plus reading back the statement's own output rows from a table
// that holds them; the least work any statement could do.
//
//   statements_bench [--db URI] [--runs N] [--only NAME] [--profile 0|1] [--explain]
//                    [--min] [--cpu] [--hoje AAAA-MM-DD]
//
// The database must hold the demo group (fluxo db demo); the criteria are dated around the
// demo's day (--hoje gives it for a login that may not read the demo's own record). Two
// profiles: the window's defaults (overdue values and forecasts off) and everything on. Prints
// one line per statement: median milliseconds, floor, ratio, rows, then the floor's two parts
// (the base rows, the output). With --min
// the fastest run is taken instead of the median (steadier on a machine shared with other work,
// whose interference only adds time). With --cpu the server's CPU time for the statement is
// taken instead of the wall clock: the server must run on this machine and its processes be
// readable (/proc); parallel workers are turned off for the connection, so that its own backend
// does all the work and the figure does not depend on what else the machine is doing; the mean
// of the runs is printed (the kernel counts CPU time in ticks of 10 ms).
#include <time.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>
#include <vector>

#include "access/ConnectionUri.h"
#include "access/Database.h"
#include "access/Query.h"
#include "cashflow/FluxoRealizado.h"
#include "cashflow/InstrucoesFluxo.h"
#include "cashflow/RelatorioPrevistoRealizado.h"
#include "cashflow/VinculoCriterios.h"
#include "platform/CommandLine.h"

using namespace fluxo;

namespace {

// The base rows the movement sources read: documents, their settlements and cost rows, the
// forecasts' orders, items and current accounts.
const char* kFloorMovements = R"(
SELECT (SELECT sum(valor) FROM kelvo_fin.titulo_receber)
     + (SELECT coalesce(sum(valor), 0) FROM kelvo_fin.baixa_titulo_receber)
     + (SELECT sum(valor) FROM kelvo_fin.titulo_pagar)
     + (SELECT coalesce(sum(valor), 0) FROM kelvo_fin.baixa_titulo_pagar)
     + (SELECT coalesce(sum(valor), 0) FROM kelvo_fin.custo_titulo_pagar)
     + (SELECT coalesce(sum(valor), 0) FROM kelvo_fin.cheque_pre)
     + (SELECT coalesce(sum(valor), 0) FROM kelvo_fin.baixa_cheque_pre)
     + (SELECT coalesce(sum(valor), 0) FROM kelvo_fin.movimento_bancario)
     + (SELECT coalesce(sum(valor_total), 0) FROM kelvo_mat.item_compra)
     + (SELECT coalesce(sum(percentual_pagamento), 0) FROM kelvo_mat.pagamento_ordem)
     + (SELECT coalesce(sum(valor_arroba), 0) FROM kelvo_pec.item_ordem_compra_gado)
     + (SELECT coalesce(sum(porcentagem), 0) FROM kelvo_pec.forma_pagamento_ordem_compra)
     + (SELECT coalesce(sum(valor), 0) FROM kelvo_ven.conta_corrente_entidade)
     + (SELECT coalesce(sum(valor), 0) FROM kelvo_fin.conta_corrente_agente)
     + (SELECT coalesce(sum(valor_frete_pagar), 0) FROM kelvo_ven.pedido) AS total
)";

const char* kFloorBalance = R"(
SELECT (SELECT coalesce(sum(saldo_inicial), 0) FROM kelvo_fin.conta_corrente)
     + (SELECT coalesce(sum(valor_debito - valor_credito), 0) FROM kelvo_fin.saldo_conta)
     + (SELECT coalesce(sum(valor), 0) FROM kelvo_fin.movimento_bancario)
     + (SELECT coalesce(sum(valor), 0) FROM kelvo_fin.item_pagamento_eletronico) AS total
)";

const char* kFloorCompanies = "SELECT count(*) FROM kelvo_fis.empresa";

// The realized cash flow's base rows: the period's settlements, cheque settlements and bank
// movements (by date, and the cheques by the day they cleared), read once and summed.
const char* kFloorRealized = R"(
SELECT (SELECT coalesce(sum(valor), 0) FROM kelvo_fin.baixa_titulo_receber
         WHERE data_baixa BETWEEN CAST(:data_inicial AS date) AND CAST(:data_final AS date))
     + (SELECT coalesce(sum(valor), 0) FROM kelvo_fin.baixa_titulo_pagar
         WHERE data_baixa BETWEEN CAST(:data_inicial AS date) AND CAST(:data_final AS date))
     + (SELECT coalesce(sum(valor), 0) FROM kelvo_fin.baixa_cheque_pre
         WHERE data_baixa BETWEEN CAST(:data_inicial AS date) AND CAST(:data_final AS date))
     + (SELECT coalesce(sum(valor), 0) FROM kelvo_fin.movimento_bancario
         WHERE data BETWEEN CAST(:data_inicial AS date) AND CAST(:data_final AS date)
            OR data_conciliacao BETWEEN CAST(:data_inicial AS date) AND CAST(:data_final AS date))
       AS total
)";

bool fastest = false;  // --min
long serverPid = 0;    // --cpu: the backend whose CPU time is taken
long serverPid2 = 0;   // --compare with --cpu: the second connection's backend

// User and system CPU time of the server's backend so far, in milliseconds: the process's CPU
// clock (nanoseconds), else the clock ticks of /proc.
double serverCpuMs(long pid = serverPid) {
    clockid_t clock;
    timespec ts{};
    if (clock_getcpuclockid(pid_t(pid), &clock) == 0 && clock_gettime(clock, &ts) == 0)
        return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            "cannot read the CPU time of the server's process (--cpu needs "
            "the server on this machine)");
    const QByteArray stat = f.readAll();
    // the fields after the command name, which is in parentheses and may hold blanks
    const QList<QByteArray> campos = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    const double ticks = campos.value(11).toDouble() + campos.value(12).toDouble();  // utime stime
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// One run of `work`: the CPU time of the backend `pid` when it is known, else the wall clock.
double runMs(long pid, const std::function<void()>& work) {
    QElapsedTimer timer;
    const double cpu = pid ? serverCpuMs(pid) : 0;
    timer.start();
    work();
    return pid ? serverCpuMs(pid) - cpu : timer.nsecsElapsed() / 1e6;
}

double medianMs(int runs, const std::function<void()>& work) {
    std::vector<double> t;
    work();  // warm the caches and the connection's plans
    for (int i = 0; i < runs; ++i) t.push_back(runMs(serverPid, work));
    // the CPU time: the mean over the runs (the clock ticks of /proc are coarse)
    if (serverPid) return std::accumulate(t.begin(), t.end(), 0.0) / double(t.size());
    std::sort(t.begin(), t.end());
    return fastest ? t.front() : t[t.size() / 2];
}

int openAll(access::Query& q) {
    q.close();
    q.open();
    return q.recordCount();
}

// The output's part of a statement's floor: reading back the statement's own result rows from a
// table that holds them (same columns, same connection), the least any statement handing over
// that result could spend on it beyond reading its base rows.
double outputMs(access::Query& q, int runs) {
    access::Query copia;
    copia.setSqlText("CREATE TEMP TABLE saida_bench AS " + q.sqlText());
    copia.setRunSettings(q.runSettings());
    for (const auto& p : q.params()) copia.paramByName(p.name()) = p;
    copia.execSql();
    access::Query leitura;
    leitura.setSqlText("SELECT * FROM saida_bench");
    const double ms = medianMs(runs, [&] { openAll(leitura); });
    leitura.close();
    access::Query remove;
    remove.setSqlText("DROP TABLE saida_bench");
    remove.execSql();
    return ms;
}

// Runs `a` and `b` in turn, runs times each after a warm-up, and gives the mean time of each:
// the same moments of the machine for both, so a small difference shows through the noise.
std::pair<double, double> alternateMs(int runs, const std::function<void()>& a,
                                      const std::function<void()>& b) {
    a();
    b();
    double ta = 0, tb = 0;
    for (int i = 0; i < runs; ++i) {
        // the order alternates too, so that neither always runs on a warmer cache
        if (i % 2 == 0) {
            ta += runMs(serverPid, a);
            tb += runMs(serverPid2, b);
        } else {
            tb += runMs(serverPid2, b);
            ta += runMs(serverPid, a);
        }
    }
    return {ta / runs, tb / runs};
}

}  // namespace

// Prints the plan of a statement as it runs, with its settings and parameters (--explain).
static void mostraPlano(const access::Query& q) {
    access::Query plan;
    plan.setSqlText("EXPLAIN (ANALYZE, COSTS off) " + q.sqlText());
    plan.setRunSettings(q.runSettings());
    for (const auto& p : q.params()) plan.paramByName(p.name()) = p;
    plan.open();
    for (plan.first(); !plan.eof(); plan.next())
        std::printf("%s\n", qPrintable(plan.field(0).asString()));
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString uri = qEnvironmentVariable("FLUXO_DB");
    QString compare;  // a second connection, run in turn with the first
    int runs = 5;
    QString only;          // one statement alone
    int profileOnly = -1;  // one profile alone
    bool explain = false;  // prints the plan of each statement run
    QDate hojeDado;        // the demo's day, when given
    platform::CommandLine linha(QStringLiteral(
        "uso: statements_bench [--db URI] [--runs N] [--only NOME] [--profile 0|1] [--explain] "
        "[--min] [--cpu] [--hoje AAAA-MM-DD] [--compare URI]"));
    linha.option(QStringLiteral("db"), QStringLiteral("URI"),
                 QStringLiteral("o banco (senão FLUXO_DB)"));
    linha.option(QStringLiteral("runs"), QStringLiteral("N"),
                 QStringLiteral("execuções de cada instrução"));
    linha.option(QStringLiteral("only"), QStringLiteral("NOME"),
                 QStringLiteral("só esta instrução"));
    linha.option(QStringLiteral("profile"), QStringLiteral("0|1"),
                 QStringLiteral("só este perfil"));
    linha.option(QStringLiteral("explain"), QString(),
                 QStringLiteral("mostra o plano de cada instrução"));
    linha.option(QStringLiteral("min"), QString(),
                 QStringLiteral("a execução mais rápida em vez da mediana"));
    linha.option(QStringLiteral("cpu"), QString(),
                 QStringLiteral("o tempo de CPU do servidor em vez do relógio"));
    linha.option(QStringLiteral("hoje"), QStringLiteral("AAAA-MM-DD"),
                 QStringLiteral("o dia da demonstração"));
    linha.option(QStringLiteral("compare"), QStringLiteral("URI"),
                 QStringLiteral("uma segunda conexão, executada alternadamente"));
    const QString recusa = linha.read(app.arguments().mid(1));
    if (const int fim = linha.finish(recusa, QStringLiteral("statements_bench")); fim >= 0)
        return fim;
    if (linha.has(QStringLiteral("db"))) uri = linha.value(QStringLiteral("db"));
    if (linha.has(QStringLiteral("runs")))
        runs = std::max(1, linha.value(QStringLiteral("runs")).toInt());
    only = linha.value(QStringLiteral("only"));
    if (linha.has(QStringLiteral("profile")))
        profileOnly = linha.value(QStringLiteral("profile")).toInt();
    compare = linha.value(QStringLiteral("compare"));
    explain = linha.has(QStringLiteral("explain"));
    if (linha.has(QStringLiteral("min"))) fastest = true;
    if (linha.has(QStringLiteral("cpu"))) serverPid = -1;
    if (linha.has(QStringLiteral("hoje")))
        hojeDado = QDate::fromString(linha.value(QStringLiteral("hoje")), Qt::ISODate);
    try {
        QSqlDatabase sql = access::openDatabaseFromUri(uri, QStringLiteral("bench"));
        access::Database database(QStringLiteral("Data_Base"));
        database.bindHandle(sql);

        // --compare: the same statements on a second connection (another role), in turn
        QSqlDatabase sql2;
        access::Database database2(QStringLiteral("Data_Base_2"));
        if (!compare.isEmpty()) {
            sql2 = access::openDatabaseFromUri(compare, QStringLiteral("bench2"));
            database2.bindHandle(sql2);
        }
        auto setUp = [&](const QString& alias) {
            access::Query q;
            q.setDatabaseAlias(alias);
            q.setSqlText("SELECT pg_backend_pid()");
            q.open();
            const long pid = long(q.field(0).asInteger());
            q.setSqlText("SET max_parallel_workers_per_gather = 0");
            q.execSql();
            return pid;
        };
        if (serverPid) {
            serverPid = setUp(QStringLiteral("Data_Base"));
            if (!compare.isEmpty()) serverPid2 = setUp(QStringLiteral("Data_Base_2"));
        }

        access::Query probe;
        const QString titulos = QStringLiteral(
            "(SELECT count(*) FROM kelvo_fin.titulo_receber)"
            " + (SELECT count(*) FROM kelvo_fin.titulo_pagar) AS titulos");
        if (hojeDado.isValid())
            probe.setSqlText("SELECT CAST(:hoje AS date), CAST(NULL AS integer), " + titulos);
        else
            probe.setSqlText("SELECT hoje, escala, " + titulos + " FROM kelvo_demo.carga");
        if (hojeDado.isValid()) probe.paramByName(QStringLiteral("hoje")).setDate(hojeDado);
        probe.open();
        if (probe.isEmpty()) throw std::runtime_error("the demo group is not loaded");
        const QDate hoje = probe.field(0).asDate();
        std::printf(
            "demo scale %s, %s titles readable by %s, day %s, %s%s of %d runs\n",
            qPrintable(probe.field(1).asString()), qPrintable(probe.field(2).asString()),
            qPrintable(sql.userName().isEmpty() ? QStringLiteral("the login") : sql.userName()),
            qPrintable(hoje.toString(Qt::ISODate)),
            serverPid ? "server CPU time, no parallel workers, " : "",
            serverPid ? "mean"
            : fastest ? "fastest"
                      : "median",
            runs);

        auto floorOf = [&](const char* text) {
            access::Query q;
            q.setSqlText(text);
            return medianMs(runs, [&] { openAll(q); });
        };
        const bool floors = compare.isEmpty();
        const double floorMov = floors ? floorOf(kFloorMovements) : 0;
        const double floorBal = floors ? floorOf(kFloorBalance) : 0;
        const double floorEmp = floors ? floorOf(kFloorCompanies) : 0;
        const char* unit = serverPid ? "cpu ms" : fastest ? "min ms" : "median ms";
        if (floors)
            std::printf("%-34s %10s %10s %7s %7s %10s %10s\n", "statement", unit, "floor ms",
                        "ratio", "rows", "base ms", "output ms");
        else
            std::printf(
                "%-42s %10s %10s %8s %7s %7s\n(first: %s; second: %s; mean of %d runs "
                "each, in turn)\n",
                "statement", "first", "second", "change", "rows", "rows",
                qPrintable(sql.userName()), qPrintable(sql2.userName()), runs);

        double totalFirst = 0, totalSecond = 0;  // --compare
        for (int profile = 0; profile < 2; ++profile) {
            if (profileOnly >= 0 && profile != profileOnly) continue;
            // the window's defaults, all local companies
            cashflow::CriteriosFluxo c = cashflow::CriteriosFluxo::padrao(hoje, 0);
            if (profile == 1) {
                c.incluiVencidos = true;
                c.previsaoCompras = c.previsaoGado = c.previsaoComissao = c.previsaoFrete = true;
            }
            const QDate dataResumo = hoje.addDays(1);
            const char* label = profile == 0 ? "defaults" : "overdue+forecasts";
            for (const QString& name : cashflow::nomesInstrucoes()) {
                if (profile == 1 && (name == "Q_Saldo_Inicial" || name == "Q_EmpresaLocal"))
                    continue;
                if (name.startsWith(QLatin1String("Q_Realizado"))) continue;  // below
                if (!only.isEmpty() && name != only) continue;
                access::Query q;
                q.setSqlText(name == "Q_RelatorioAnalitico"
                                 ? cashflow::textoAnaliticoOrdenado(cashflow::Ordenacao::Documento)
                                 : cashflow::textoInstrucao(name));
                if (name != "Q_Saldo_Inicial" && name != "Q_EmpresaLocal")
                    cashflow::aplicaAjustesInstrucao(q);  // as the window runs them
                if (name == "Q_Saldo_Inicial")
                    cashflow::vinculaSaldoInicial(q, c);
                else
                    cashflow::vinculaCriterios(q, c, 0, dataResumo);
                if (explain) mostraPlano(q);
                int rows = 0;
                if (!compare.isEmpty()) {
                    access::Query q2;
                    q2.setDatabaseAlias(QStringLiteral("Data_Base_2"));
                    q2.setSqlText(q.sqlText());
                    q2.setRunSettings(q.runSettings());
                    for (const auto& p : q.params()) q2.paramByName(p.name()) = p;
                    int rows2 = 0;
                    const auto [a, b] = alternateMs(
                        runs, [&] { rows = openAll(q); }, [&] { rows2 = openAll(q2); });
                    totalFirst += a;
                    totalSecond += b;
                    std::printf("%-42s %10.1f %10.1f %+7.1f%% %7d %7d\n",
                                qPrintable(name + " (" + label + ")"), a, b,
                                a > 0 ? (b / a - 1) * 100 : 0.0, rows, rows2);
                    std::fflush(stdout);
                    continue;
                }
                const double ms = medianMs(runs, [&] { rows = openAll(q); });
                const double base = name == "Q_Saldo_Inicial"  ? floorBal
                                    : name == "Q_EmpresaLocal" ? floorEmp
                                                               : floorMov;
                const double saida = outputMs(q, runs);
                const double floor = base + saida;
                std::printf("%-34s %10.1f %10.1f %7.2f %7d %10.1f %10.1f\n",
                            qPrintable(name + " (" + label + ")"), ms, floor, ms / floor, rows,
                            base, saida);
                std::fflush(stdout);
            }
        }
        // The realized cash flow of the month up to the demo's day, all companies, with a floor
        // of its own: the month's settlements, cheques and bank movements read once.
        if (floors && profileOnly <= 0 && (only.isEmpty() || only.startsWith("Q_Realizado"))) {
            cashflow::CriteriosFluxo c;
            c.dataInicial = hoje.addDays(-30);
            c.dataFinal = hoje;
            access::Query base;
            base.setSqlText(kFloorRealized);
            cashflow::vinculaCriterios(base, c, 0);
            const double floorReal = medianMs(runs, [&] { openAll(base); });
            for (const QString name : {"Q_Realizado", "Q_RealizadoClasses"}) {
                if (!only.isEmpty() && name != only) continue;
                access::Query q;
                q.setSqlText(cashflow::textoInstrucao(name));
                cashflow::aplicaAjustesInstrucao(q);
                cashflow::vinculaCriterios(q, c, 0);
                if (explain) mostraPlano(q);
                int rows = 0;
                const double ms = medianMs(runs, [&] { rows = openAll(q); });
                const double saida = outputMs(q, runs);
                const double floor = floorReal + saida;
                std::printf("%-34s %10.1f %10.1f %7.2f %7d %10.1f %10.1f\n",
                            qPrintable(name + " (month)"), ms, floor, ms / floor, rows, floorReal,
                            saida);
                std::fflush(stdout);
            }
        }
        // The forecast against what was realized: the forecast recomputed thirty days back,
        // against the month realized since, beside its two parts run alone in the same run (the
        // realized run, the synthetic statement at that base date), which make its floor; the
        // last two columns are those parts.
        if (floors && profileOnly <= 0 && (only.isEmpty() || only == "PrevistoRealizado")) {
            cashflow::CriteriosFluxo c = cashflow::CriteriosFluxo::padrao(hoje.addDays(-30), 0);
            c.dataFinal = hoje;
            const double realizado =
                medianMs(runs, [&] { cashflow::FluxoRealizado(hoje).executa(c); });
            access::Query sintetico;
            sintetico.setSqlText(cashflow::textoInstrucao(QStringLiteral("Q_Relatorio")));
            cashflow::aplicaAjustesInstrucao(sintetico);
            cashflow::vinculaCriterios(sintetico, c, 0);
            const double previsto = medianMs(runs, [&] { openAll(sintetico); });
            int rows = 0;
            const double ms = medianMs(runs, [&] {
                cashflow::RelatorioPrevistoRealizado r(hoje);
                r.preparaRecalculada(c);
                r.executa();
                rows = static_cast<int>(r.comparacao().dias().size());
            });
            const double floor = realizado + previsto;
            std::printf("%-34s %10.1f %10.1f %7.2f %7d %10.1f %10.1f\n",
                        "PrevistoRealizado (month)", ms, floor, ms / floor, rows, realizado,
                        previsto);
            std::fflush(stdout);
        }
        if (!compare.isEmpty())
            std::printf("%-42s %10.1f %10.1f %+7.1f%%\n", "all", totalFirst, totalSecond,
                        totalFirst > 0 ? (totalSecond / totalFirst - 1) * 100 : 0.0);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "statements_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
