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
#include "platform/FileName.h"
#include "platform/LinhaDeComando.h"
#include "platform/OutputFile.h"

namespace fluxo::host {

namespace {

// The session as the host prepares it: the suite's date formats and a current company (the
// local company asked for, else the first company the user may see). A local company the user
// cannot see is told as the company list tells it: whether it does not exist or is hidden from
// him by the grants, he cannot know; one he sees and may not work with gets the grants' own
// refusal.
void preparaSessao(int empresaLocal) {
    access::Query q;
    q.setSqlText(QStringLiteral("select kelvo.set_nls_parameters()"));
    q.open();
    if (empresaLocal > 0) {
        q.setSqlText(QStringLiteral(
            "select exists (select 1 from kelvo_fis.empresa where codigo_empresa = :empresa)"));
        q.paramByName(QStringLiteral("empresa")).setInteger(empresaLocal);
        q.open();
        if (!q.field(0).asBoolean())
            throw cashflow::ErroCriterio(
                QStringLiteral("A empresa local %1 não está cadastrada ou não é permitida para o "
                               "usuário.")
                    .arg(empresaLocal));
    }
    q.setSqlText(QStringLiteral(
        "select pkg_kelvo.set_empresa(coalesce(nullif(CAST(:empresa AS integer), 0), "
        "(select min(codigo_empresa) from kelvo.empresas_permitidas)))"));
    q.paramByName(QStringLiteral("empresa")).setInteger(empresaLocal);
    q.open();
}

// Ctrl+C, a kill or a closed terminal: the statement that runs on the server is cancelled, the
// temporary files go, the old outputs stay as they were, and the process ends with one line.
std::atomic<const access::StatementCanceller*> canceller{nullptr};

void write2(const char* text) {
    const ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

void aoSinal(int sinal) {
    if (const access::StatementCanceller* c = canceller.load()) c->cancel();
    if (platform::OutputFile::removeTemporaries() > 0)
        write2(
            "fluxo relatorio: interrompido; nenhum arquivo foi gravado e os anteriores "
            "ficaram como estavam.\n");
    else
        write2("fluxo relatorio: interrompido.\n");
    _exit(128 + sinal);
}

void instalaSinais() {
    for (int sinal : {SIGINT, SIGTERM, SIGHUP}) {
        // A signal the caller ignores (nohup, a background job) stays ignored.
        struct sigaction atual = {};
        if (sigaction(sinal, nullptr, &atual) == 0 && atual.sa_handler == SIG_IGN) continue;
        struct sigaction sa = {};
        sa.sa_handler = aoSinal;
        sigemptyset(&sa.sa_mask);
        for (int outro : {SIGINT, SIGTERM, SIGHUP})
            if (outro != sinal) sigaddset(&sa.sa_mask, outro);
        // A second signal of the same kind while the server is being reached ends at once.
        sa.sa_flags = SA_RESETHAND | SA_NODEFER;
        sigaction(sinal, &sa, nullptr);
    }
}

// One line for the terminal: a database error by the server's primary message (its LINE,
// CONTEXT and HINT lines stay out), anything else with its line breaks folded.
QString umaLinha(const std::exception& e) {
    if (const auto* db = dynamic_cast<const access::DatabaseError*>(&e)) return db->summary();
    return access::oneLine(QString::fromUtf8(e.what()));
}

}  // namespace

int runRelatorioCommand(const QString& uri, const QStringList& args) {
    cashflow::OpcoesRelatorio opcoes;
    try {
        opcoes = cashflow::lerOpcoesRelatorio(args, QDate::currentDate());
    } catch (const cashflow::ErroCriterio& e) {
        return platform::LinhaDeComando::recusa(QStringLiteral("fluxo relatorio"),
                                                QStringLiteral("fluxo relatorio"), umaLinha(e));
    }
    if (opcoes.ajuda) {
        std::fputs(qPrintable(cashflow::usoRelatorio()), stdout);
        return 0;
    }
    instalaSinais();
    try {
        const std::unique_ptr<cashflow::SaidasRelatorio> saidas = cashflow::abreSaidas(opcoes);
        saidas->avisa = [](const QString& aviso) {
            std::fprintf(stderr, "fluxo relatorio: %s\n", qPrintable(aviso));
        };
        saidas->guardou = [](const QString& texto) {
            std::fprintf(stderr, "fluxo relatorio: %s\n", qPrintable(texto));
        };
        QSqlDatabase db = access::openDatabaseFromUri(uri, QStringLiteral("fluxo_relatorio"));
        access::Database base(QStringLiteral("Data_Base"));
        base.bindHandle(db);
        const access::StatementCanceller cancela(base);
        canceller.store(&cancela);
        struct Solta {
            ~Solta() { canceller.store(nullptr); }
        } solta;
        preparaSessao(opcoes.empresaLocalInformada ? opcoes.criterios.empresaLocal : 0);
        const QString layout = cashflow::executaRelatorio(opcoes, *saidas);
        // In the user's words, not the layout's name.
        const QString formato = layout == QLatin1String("ppReport3") ? QStringLiteral("analítico")
                                : layout == cashflow::kLayoutRealizado
                                    ? QStringLiteral("realizado")
                                    : QStringLiteral("sintético");
        // on a standby, how fresh the data is: "(Dados até 15/12/2026 10:02)"
        const QString frescor =
            saidas->dadosAte.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(saidas->dadosAte);
        for (const QString& f : {opcoes.pdf, opcoes.csv, opcoes.xlsx})
            if (!f.isEmpty())
                std::fprintf(stderr, "fluxo relatorio: relatório %s gravado em %s%s\n",
                             qPrintable(formato), qPrintable(platform::readableFileName(f)),
                             qPrintable(frescor));
        if (!opcoes.grafico.isEmpty())
            std::fprintf(stderr, "fluxo relatorio: gráfico do saldo gravado em %s\n",
                         qPrintable(platform::readableFileName(opcoes.grafico)));
        base.unbind();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fluxo relatorio: %s\n",
                     qPrintable(platform::readableFileName(umaLinha(e))));
        return 1;
    }
    return 0;
}

}  // namespace fluxo::host
