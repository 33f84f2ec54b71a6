// fluxo relatorio: the cash-flow report without a screen (options in cashflow/RelatorioSemTela.h).
#include <unistd.h>

#include <QDate>
#include <QSqlDatabase>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>

#include "access/ConnectionUri.h"
#include "access/Database.h"
#include "access/Query.h"
#include "cashflow/FluxoCaixaCriterios.h"
#include "cashflow/RelatorioRealizado.h"
#include "cashflow/RelatorioSemTela.h"
#include "host/Commands.h"
#include "platform/CommandLine.h"
#include "platform/FileName.h"
#include "platform/OutputFile.h"

namespace fluxo::host {

namespace {

// The session as the host prepares it: the suite's date formats and a current company (the
// local company asked for, else the first company the user may see). A local company the user
// cannot see is told as the company list tells it: whether it does not exist or is hidden from
// him by the grants, he cannot know; one he sees and may not work with gets the grants' own
// refusal.
void prepareSession(int localCompany) {
    access::Query q;
    q.setSqlText(QStringLiteral("select kelvo.set_nls_parameters()"));
    q.open();
    if (localCompany > 0) {
        q.setSqlText(QStringLiteral(
            "select exists (select 1 from kelvo_fis.empresa where codigo_empresa = :empresa)"));
        q.paramByName(QStringLiteral("empresa")).setInteger(localCompany);
        q.open();
        if (!q.field(0).asBoolean())
            throw cashflow::ErroCriterio(
                QStringLiteral("A empresa local %1 não está cadastrada ou não é permitida para o "
                               "usuário.")
                    .arg(localCompany));
    }
    q.setSqlText(QStringLiteral(
        "select pkg_kelvo.set_empresa(coalesce(nullif(CAST(:empresa AS integer), 0), "
        "(select min(codigo_empresa) from kelvo.empresas_permitidas)))"));
    q.paramByName(QStringLiteral("empresa")).setInteger(localCompany);
    q.open();
}

// Ctrl+C, a kill or a closed terminal: the statement that runs on the server is cancelled, the
// temporary files go, the old outputs stay as they were, and the process ends with one line.
std::atomic<const access::StatementCanceller*> canceller{nullptr};

void write2(const char* text) {
    const ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

void onSignal(int signal) {
    if (const access::StatementCanceller* c = canceller.load()) c->cancel();
    if (platform::OutputFile::removeTemporaries() > 0)
        write2(
            "fluxo relatorio: interrompido; nenhum arquivo foi gravado e os anteriores "
            "ficaram como estavam.\n");
    else
        write2("fluxo relatorio: interrompido.\n");
    _exit(128 + signal);
}

void installSignalHandlers() {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // A signal the caller ignores (nohup, a background job) stays ignored.
        struct sigaction current = {};
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
        struct sigaction sa = {};
        sa.sa_handler = onSignal;
        sigemptyset(&sa.sa_mask);
        for (int other : {SIGINT, SIGTERM, SIGHUP})
            if (other != signal) sigaddset(&sa.sa_mask, other);
        // A second signal of the same kind while the server is being reached ends at once.
        sa.sa_flags = SA_RESETHAND | SA_NODEFER;
        sigaction(signal, &sa, nullptr);
    }
}

// One line for the terminal: a database error by the server's primary message (its LINE,
// CONTEXT and HINT lines stay out), anything else with its line breaks folded.
QString oneLineOf(const std::exception& e) {
    if (const auto* db = dynamic_cast<const access::DatabaseError*>(&e)) return db->summary();
    return access::oneLine(QString::fromUtf8(e.what()));
}

}  // namespace

int runRelatorioCommand(const QString& uri, const QStringList& args) {
    cashflow::OpcoesRelatorio options;
    try {
        options = cashflow::lerOpcoesRelatorio(args, QDate::currentDate());
    } catch (const cashflow::ErroCriterio& e) {
        return platform::CommandLine::refuse(QStringLiteral("fluxo relatorio"),
                                             QStringLiteral("fluxo relatorio"), oneLineOf(e));
    }
    if (options.ajuda) {
        std::fputs(qPrintable(cashflow::usoRelatorio()), stdout);
        return 0;
    }
    installSignalHandlers();
    try {
        const std::unique_ptr<cashflow::SaidasRelatorio> outputs = cashflow::abreSaidas(options);
        outputs->avisa = [](const QString& warning) {
            std::fprintf(stderr, "fluxo relatorio: %s\n", qPrintable(warning));
        };
        outputs->guardou = [](const QString& text) {
            std::fprintf(stderr, "fluxo relatorio: %s\n", qPrintable(text));
        };
        QSqlDatabase db = access::openDatabaseFromUri(uri, QStringLiteral("fluxo_relatorio"));
        access::Database database(QStringLiteral("Data_Base"));
        database.bindHandle(db);
        const access::StatementCanceller statementCanceller(database);
        canceller.store(&statementCanceller);
        struct Release {
            ~Release() { canceller.store(nullptr); }
        } release;
        prepareSession(options.empresaLocalInformada ? options.criterios.empresaLocal : 0);
        const QString layout = cashflow::executaRelatorio(options, *outputs);
        // In the user's words, not the layout's name.
        const QString format = layout == QLatin1String("ppReport3") ? QStringLiteral("analítico")
                               : layout == cashflow::kLayoutPrevistoRealizado
                                   ? QStringLiteral("previsto x realizado")
                               : layout == cashflow::kLayoutRealizado ? QStringLiteral("realizado")
                                                                      : QStringLiteral("sintético");
        // on a standby, how fresh the data is: "(Dados até 15/12/2026 10:02)"
        const QString freshness = outputs->dadosAte.isEmpty()
                                      ? QString()
                                      : QStringLiteral(" (%1)").arg(outputs->dadosAte);
        for (const QString& f : {options.pdf, options.csv, options.xlsx})
            if (!f.isEmpty())
                std::fprintf(stderr, "fluxo relatorio: relatório %s gravado em %s%s\n",
                             qPrintable(format), qPrintable(platform::readableFileName(f)),
                             qPrintable(freshness));
        if (!options.grafico.isEmpty())
            std::fprintf(stderr, "fluxo relatorio: gráfico do saldo gravado em %s\n",
                         qPrintable(platform::readableFileName(options.grafico)));
        database.unbind();
    } catch (const cashflow::OpcaoRecusada& e) {
        // known only once the database answered, told as the options' refusals are
        return platform::CommandLine::refuse(QStringLiteral("fluxo relatorio"),
                                             QStringLiteral("fluxo relatorio"), oneLineOf(e));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fluxo relatorio: %s\n",
                     qPrintable(platform::readableFileName(oneLineOf(e))));
        return 1;
    }
    return 0;
}

}  // namespace fluxo::host
