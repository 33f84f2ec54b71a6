// Times the cash-flow window on a loaded database: from a click on Visualiza to the first page
// painted in the real preview, to the whole report laid out there and to its PDF written; the
// same report headless (statement, layout in one go, PDF, as fluxo relatorio --pdf); next to
// the time of the layout's statement alone, and the longest stall of the event loop.
//   cashflow_bench URI [empresa-local]
// Runs the synthetic report, the analytic report without and with the summaries by financial
// group; criteria: the demo company, today .. today + 30, overdue values and every forecast.
#include <QApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "access/ConnectionUri.h"
#include "access/Database.h"
#include "access/Query.h"
#include "cashflow/RelatorioFluxoCaixa.h"
#include "cashflow/U_RFluxoCaixaFrigorifico.h"
#include "forms/Preview.h"
#include "platform/CommandLine.h"
#include "report/Report.h"
#include "report/ReportViewer.h"

using namespace fluxo;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    platform::CommandLine linha(QStringLiteral("uso: cashflow_bench [URI] [empresa-local]"));
    linha.note(QStringLiteral("  URI: o banco (senão FLUXO_DB); empresa-local: padrão 1"));
    const QString recusa = linha.read(app.arguments().mid(1));
    if (const int fim = linha.finish(recusa, QStringLiteral("cashflow_bench"), 2); fim >= 0)
        return fim;
    const QStringList argumentos = linha.arguments();
    const QString uri = argumentos.size() > 0 ? argumentos[0] : qEnvironmentVariable("FLUXO_DB");
    const int empresa = argumentos.size() > 1 ? argumentos[1].toInt() : 1;
    QSqlDatabase db = access::openDatabaseFromUri(uri, QStringLiteral("bench"));
    access::Database base(QStringLiteral("Data_Base"));
    base.bindHandle(db);
    {
        access::Query q;
        q.setSqlText(QStringLiteral("select kelvo.set_nls_parameters()"));
        q.open();
        q.setSqlText(QStringLiteral("select pkg_kelvo.set_empresa(:e)"));
        q.paramByName(QStringLiteral("e")).setInteger(empresa);
        q.open();
    }
    QTemporaryDir dir;
    struct Caso {
        const char* nome;
        int formato;
        bool resumo;
    };
    std::printf("%-22s %9s %10s %9s %9s %9s %7s %6s %9s\n", "report", "statement", "first page",
                "laid out", "PDF", "headless", "lines", "pages", "max stall");
    for (const Caso& c : {Caso{"synthetic", 0, false}, Caso{"analytic", 1, false},
                          Caso{"analytic + summaries", 1, true}}) {
        cashflow::TF_RFluxoCaixaFrigorifico w;
        w.show();
        w.cbIncluirValoresVencidos->setChecked(true);
        for (QCheckBox* b :
             {w.cbComprasSuprimentos, w.cbComprasGado, w.cbPrevisoesComissao, w.cbPrevisoesFrete})
            b->setChecked(true);
        w.rgFormato->botao(c.formato)->click();
        w.CheckGrupoFinanceiro->setChecked(c.resumo);
        w.edtDataBase->setFocus();
        w.cmbEmpresaLocal->setFocus();  // fetches the opening balance

        // the statement alone, bound as the run binds it
        QElapsedTimer t;
        auto& rel = w.relatorio();
        rel.preparaExecucao(w.criterios());
        access::Query& q = rel.instrucao(c.formato ? "Q_RelatorioAnalitico" : "Q_Relatorio");
        t.start();
        q.open();
        const double statement = t.nsecsElapsed() / 1e9;
        const int linhas = q.recordCount();
        q.close();

        // The real preview: page 1 painted on screen, the whole layout, then the PDF; a timer
        // of 0 ms measures the longest stall of the event loop meanwhile.
        double primeira = 0, layout = 0, pdf = 0, parada = 0;
        int paginas = 0;
        QElapsedTimer tick;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            parada = std::max(parada, tick.nsecsElapsed() / 1e9);
            tick.restart();
        });
        w.visualizaLayout = [&](QObject*, report::Report& r) {
            forms::TF_Preview preview;
            bool pintada = false, pronta = false;
            auto fecha = [&] {
                if (!pintada || !pronta) return;
                ticker.stop();
                paginas = r.pageCount();
                r.writePdf(dir.filePath(QStringLiteral("bench.pdf")));
                pdf = t.nsecsElapsed() / 1e9;
                preview.close();
            };
            QObject::connect(preview.visualizador, &report::ReportViewer::pagePainted,
                             [&](int page) {
                                 if (page != 1 || pintada) return;
                                 primeira = t.nsecsElapsed() / 1e9;
                                 pintada = true;
                                 fecha();
                             });
            QObject::connect(preview.visualizador, &report::ReportViewer::generationFinished, [&] {
                layout = t.nsecsElapsed() / 1e9;
                pronta = true;
                fecha();
            });
            tick.start();
            ticker.start(0);
            preview.Execute(&r);
        };
        t.restart();
        w.B_Visualiza->click();
        // Headless, as fluxo relatorio --pdf: the statement, the layout in one go, the PDF.
        w.visualizaLayout = [&](QObject*, report::Report& r) {
            r.generate();
            r.writePdf(dir.filePath(QStringLiteral("bench.pdf")));
        };
        t.restart();
        w.B_Visualiza->click();
        const double semTela = t.nsecsElapsed() / 1e9;
        std::printf("%-22s %8.2fs %9.2fs %8.2fs %8.2fs %8.2fs %7d %6d %7.0fms\n", c.nome, statement,
                    primeira, layout, pdf, semTela, linhas, paginas, parada * 1000);
        std::fflush(stdout);
    }
    base.unbind();
    return 0;
}
