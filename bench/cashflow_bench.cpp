// Times the cash-flow window on a loaded database: from a click on Visualiza to the first page
// ready for the preview, and to the whole PDF written; next to the time of the layout's
// statement alone.
//   cashflow_bench URI [empresa-local]
// Runs the synthetic report, the analytic report without and with the summaries by financial
// group; criteria: the demo company, today .. today + 30, overdue values and every forecast.
#include <QApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <cstdio>

#include "cashflow/RelatorioFluxoCaixa.h"
#include "cashflow/U_RFluxoCaixaFrigorifico.h"
#include "platform/ConnectionUri.h"
#include "platform/Database.h"
#include "platform/Query.h"
#include "platform/report/Report.h"

using namespace fluxo;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const QString uri =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("FLUXO_DB");
    const int empresa = argc > 2 ? atoi(argv[2]) : 1;
    QSqlDatabase db = platform::openDatabaseFromUri(uri, QStringLiteral("bench"));
    platform::Database base(QStringLiteral("Data_Base"));
    base.bindHandle(db);
    {
        platform::Query q;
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
    std::printf("%-28s %10s %12s %12s %8s %7s\n", "report", "statement", "first page",
                "PDF written", "lines", "pages");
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
        w.AdrockDateTimeEdit1->setFocus();
        w.DBLookupComboBox2->setFocus();  // fetches the opening balance

        // the statement alone, bound as the run binds it
        QElapsedTimer t;
        auto& rel = w.relatorio();
        rel.preparaExecucao();
        platform::Query& q = c.formato ? rel.Q_RelatorioAnalitico : rel.Q_Relatorio;
        t.start();
        q.open();
        const double statement = t.nsecsElapsed() / 1e9;
        const int linhas = q.recordCount();
        q.close();

        double primeira = 0, pdf = 0;
        int paginas = 0;
        w.visualizaLayout = [&](QObject*, platform::report::Report& r) {
            r.generate();  // the preview shows the first page once the pages are laid out
            primeira = t.nsecsElapsed() / 1e9;
            paginas = r.pageCount();
            r.writePdf(dir.filePath(QStringLiteral("bench.pdf")));
            pdf = t.nsecsElapsed() / 1e9;
        };
        t.restart();
        w.B_Visualiza->click();
        std::printf("%-28s %9.2fs %11.2fs %11.2fs %8d %7d\n", c.nome, statement, primeira, pdf,
                    linhas, paginas);
        std::fflush(stdout);
    }
    base.unbind();
    return 0;
}
