// The cash-flow window on a small company: defaults, format switch, company list, layout
// choice, the analytic running balance as printed, refused criteria; and the same cases through
// the headless command.
#include <gtest/gtest.h>

#include <QtTest/qtestspontaneevent.h>
#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScatterSeries>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <libpq-fe.h>

#include "FluxoFixture.h"
#include "Planilha.h"
#include "cashflow/GraficoSaldo.h"
#include "cashflow/RelatorioFluxoCaixa.h"
#include "cashflow/U_RFluxoCaixaFrigorifico.h"
#include "forms/NumEdit.h"
#include "forms/Preview.h"
#include "platform/AppException.h"
#include "platform/ConnectionUri.h"
#include "platform/LanguageDispatcher.h"
#include "platform/report/Report.h"
#include "support/Dinheiro.h"
#include "support/Replica.h"

using namespace fluxo;
using namespace fluxo::cashflow;
using platform::report::Decimal;
using platform::report::Page;
using platform::report::Report;

namespace {

// Calls `faz` with the modal preview (other than `alemDe`) once it is shown and has laid the
// report out, looking from the event loop every few milliseconds.
void quandoPreviewPronto(std::function<void(forms::TF_Preview*)> faz,
                         const forms::TF_Preview* alemDe = nullptr) {
    auto* t = new QTimer;
    t->setInterval(5);
    QObject::connect(t, &QTimer::timeout, [t, faz = std::move(faz), alemDe] {
        auto* p = qobject_cast<forms::TF_Preview*>(QApplication::activeModalWidget());
        if (!p || p == alemDe || !p->isVisible() || !p->ppViewer1->isGenerated()) return;
        t->stop();
        t->deleteLater();
        faz(p);
    });
    t->start();
}

QString pdfTexto(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

struct Janela {
    test::FluxoFixture f;
    TF_RFluxoCaixaFrigorifico w;
    QStringList erros;
    QList<Page> paginas;
    QString layout;
    int previews = 0;

    // janelaDePreview: the layout goes to the real preview window instead of being collected.
    explicit Janela(bool janelaDePreview = false) {
        platform::setExceptionHandler([this](QObject*, const QString& m) { erros << m; });
        if (!janelaDePreview)
            w.visualizaLayout = [this](QObject*, Report& r) {
                ++previews;
                layout = r.name();
                r.generate();
                paginas = r.pages();
            };
        w.show();
        QApplication::setActiveWindow(&w);
        w.activateWindow();
    }
    ~Janela() { platform::setExceptionHandler({}); }

    // The criteria of the worked example, typed over the defaults.
    void exemplo(bool analitico) {
        w.AdrockDateTimeEdit3->setDate(QDate(2026, 12, 15));
        w.AdrockDateTimeEdit2->setDate(QDate(2027, 1, 14));
        w.AdrockDateTimeEdit1->setDate(QDate(2026, 12, 15));
        w.NumEdit1->setValue(test::dinheiro("1000"));
        w.cbIncluirValoresVencidos->setChecked(true);
        if (analitico) w.rgFormato->botao(1)->click();
    }
    void visualiza() {
        paginas.clear();
        layout.clear();
        w.B_Visualiza->click();
    }
    QStringList textos(const QString& elemento) const {
        QStringList t;
        for (const Page& p : paginas)
            for (const auto* it : p.findAll(elemento)) t << it->text;
        return t;
    }
    int pagina(const QString& elemento, const QString& texto) const {
        for (const Page& p : paginas)
            for (const auto* it : p.findAll(elemento))
                if (it->text == texto) return p.number;
        return 0;
    }
    QStringList lista() {
        return f.db().rows("select numero from kelvo.clausula_in where chave = 2 order by 1");
    }
};

}  // namespace

TEST(Janela, DefaultsAndTheFormatSwitch) {
    FLUXO_REQUIRE_DB();
    Janela j;
    auto& w = j.w;
    const QDate hoje = QDate::currentDate();
    EXPECT_EQ(w.AdrockDateTimeEdit3->date(), hoje);
    EXPECT_EQ(w.AdrockDateTimeEdit2->date(), hoje.addDays(30));
    EXPECT_EQ(w.AdrockDateTimeEdit1->date(), hoje);
    EXPECT_EQ(w.NumEdit1->Value(), test::dinheiro("0"));
    EXPECT_EQ(w.DBLookupComboBox2->currentData().toInt(), 1);  // the current company
    EXPECT_EQ(w.DBLookupComboBox2->itemData(w.DBLookupComboBox2->findText("<Todas>")).toInt(), 0);
    EXPECT_EQ(w.lblCaptionEmpresa->text(), "< Todas >");
    EXPECT_EQ(w.rgFormato->itemIndex(), 0);
    EXPECT_FALSE(w.Panel2->isVisibleTo(&w));
    EXPECT_FALSE(w.CheckGrupoFinanceiro->isEnabled());
    EXPECT_EQ(w.gbOpcaoDeImpressao->height(), 200);
    EXPECT_EQ(w.height(), 450);
    for (QCheckBox* c : {w.cbIncluirValoresVencidos, w.cbComprasSuprimentos, w.cbComprasGado,
                         w.cbPrevisoesComissao, w.cbPrevisoesFrete})
        EXPECT_FALSE(c->isChecked()) << c->objectName().toStdString();

    w.rgFormato->botao(1)->click();
    EXPECT_TRUE(w.Panel2->isVisibleTo(&w));
    EXPECT_EQ(w.rgOrdenacao->itemIndex(), 0);
    EXPECT_TRUE(w.CheckGrupoFinanceiro->isEnabled());
    EXPECT_FALSE(w.CheckGrupoFinanceiro->isChecked());
    EXPECT_EQ(w.gbOpcaoDeImpressao->height(), 225);
    EXPECT_EQ(w.height(), 475);

    w.rgOrdenacao->botao(2)->click();
    w.CheckGrupoFinanceiro->setChecked(true);
    w.rgFormato->botao(0)->click();
    EXPECT_FALSE(w.CheckGrupoFinanceiro->isChecked());
    EXPECT_FALSE(w.CheckGrupoFinanceiro->isEnabled());
    w.rgFormato->botao(1)->click();
    EXPECT_EQ(w.rgOrdenacao->itemIndex(), 0);  // every switch to analytic resets the ordering

    // Enter moves on from a field; in the memo it starts a new line
    w.AdrockDateTimeEdit3->setFocus();
    QTest::keyClick(w.AdrockDateTimeEdit3, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.AdrockDateTimeEdit2);
    w.edtEmpresa->setFocus();
    QTest::keyClicks(w.edtEmpresa, "1");
    QTest::keyClick(w.edtEmpresa, Qt::Key_Return);
    QTest::keyClicks(w.edtEmpresa, "2");
    EXPECT_EQ(w.edtEmpresa->toPlainText(), "1\n2");

    // The window system showing the window again (restored from the task bar) keeps the
    // criteria; showing the window anew starts from the defaults
    w.AdrockDateTimeEdit3->setDate(QDate(2026, 1, 2));
    QShowEvent restaurada;
    QSpontaneKeyEvent::setSpontaneous(&restaurada);
    static_cast<QObject&>(w).event(&restaurada);  // as delivered by the window system
    EXPECT_EQ(w.AdrockDateTimeEdit3->date(), QDate(2026, 1, 2));
    EXPECT_EQ(w.rgFormato->itemIndex(), 1);
    w.hide();
    w.show();
    EXPECT_EQ(w.AdrockDateTimeEdit3->date(), hoje);
    EXPECT_EQ(w.rgFormato->itemIndex(), 1);  // the format stays; its layout is laid out again
    EXPECT_TRUE(w.Panel2->isVisibleTo(&w));
    EXPECT_TRUE(j.erros.isEmpty()) << j.erros.join('\n').toStdString();
}

TEST(Janela, ToolbarKeysAndLanguageOfTheReportBase) {
    FLUXO_REQUIRE_DB();
    Janela j;
    auto& w = j.w;
    EXPECT_EQ(w.windowTitle(), "Relatório Fluxo de Caixa");
    for (QToolButton* b : {w.B_Visualiza, w.B_Imprime, w.B_Sair})
        EXPECT_TRUE(b->isVisibleTo(&w)) << b->objectName().toStdString();
    EXPECT_FALSE(w.B_Exportar->isVisibleTo(&w));
    EXPECT_FALSE(w.B_Envia->isVisibleTo(&w));
    EXPECT_EQ(w.B_Visualiza->text(), "&Visualiza");

    // Enter in the last field goes round to the first; Escape leaves the window open
    w.cbPrevisoesFrete->setFocus();
    QTest::keyClick(w.cbPrevisoesFrete, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.DBLookupComboBox2);
    QTest::keyClick(w.DBLookupComboBox2, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());

    // A switch of language reaches the toolbar; the window's own captions stay Portuguese
    auto& idioma = platform::LanguageDispatcher::instance();
    idioma.setLanguage(platform::LanguageDispatcher::English);
    EXPECT_EQ(w.B_Visualiza->text(), "&View");
    EXPECT_EQ(w.B_Sair->toolTip(), "Close the window");
    EXPECT_EQ(w.windowTitle(), "Relatório Fluxo de Caixa");
    EXPECT_EQ(w.gbOpcaoDeImpressao->title(), "Opções de Impressão");
    idioma.setLanguage(platform::LanguageDispatcher::Portuguese);
    EXPECT_EQ(w.B_Visualiza->text(), "&Visualiza");
    EXPECT_EQ(w.windowTitle(), "Relatório Fluxo de Caixa");
    EXPECT_TRUE(j.erros.isEmpty()) << j.erros.join('\n').toStdString();
}

TEST(Janela, PreviewWindowShowsTheRunPrintsItAndHoldsTheGuard) {
    FLUXO_REQUIRE_DB();
    Janela j(true);
    auto& w = j.w;
    j.f.exemploTrabalhado();
    j.exemplo(true);
    // The print dialog answers by printing to a PDF file of its own each time
    QTemporaryDir dir;
    QStringList impressos;
    Report::setPrintDialogHandler([&](Report& r, QPrinter& printer) {
        EXPECT_EQ(r.name(), "ppReport3");
        impressos << dir.filePath(QString("impresso%1.pdf").arg(impressos.size() + 1));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(impressos.last());
        return true;
    });
    QString titulo, status;
    int paginaMostrada = 0, paginas = 0, impressosNaPrevia = -1;
    QStringList saldos;
    bool visto = false;
    quandoPreviewPronto([&](forms::TF_Preview* p) {
        visto = true;
        titulo = p->windowTitle();
        status = p->L_Status->text();
        paginaMostrada = int(p->NumEdit1->Value().toCents() / 100);
        paginas = p->ppViewer1->pageCount();
        for (const Page& pg : p->ppViewer1->report()->pages())
            for (const auto* it : pg.findAll("ppSaldoAtual")) saldos << it->text;
        w.B_Imprime->click();   // dropped: the run is still going on
        p->B_Imprime->click();  // the preview prints the pages it shows
        impressosNaPrevia = int(impressos.size());
        p->B_Sair->click();
    });
    w.B_Visualiza->click();
    ASSERT_TRUE(visto);
    EXPECT_EQ(titulo, "Visualização");
    EXPECT_EQ(paginaMostrada, 1);
    EXPECT_EQ(paginas, 1);
    EXPECT_FALSE(status.isEmpty());
    EXPECT_EQ(saldos, QStringList({"1.150,00", "650,00"}));
    EXPECT_EQ(impressosNaPrevia, 1);
    EXPECT_FALSE(w.BotaoClicado);
    EXPECT_FALSE(w.relatorio().Q_Relatorio.isActive());
    // Imprime: a run of its own straight to the printer
    w.B_Imprime->click();
    Report::setPrintDialogHandler(nullptr);
    ASSERT_EQ(impressos.size(), 2);
    // both printouts show the balances of the preview
    const QRegularExpression grupos(
        "VENCIDOS\\s+1\\.000,00\\s.*150,00\\s+1\\.150,00\\s*\\n"
        "(.*\\n)*.*16/12/2026\\s+1\\.150,00\\s.*-500,00\\s+650,00");
    for (const QString& pdf : impressos)
        EXPECT_TRUE(grupos.match(pdfTexto(pdf)).hasMatch()) << pdfTexto(pdf).toStdString();
    EXPECT_TRUE(j.erros.isEmpty()) << j.erros.join('\n').toStdString();
}

// Per column of a workbook read back by openpyxl: "name|sum|value types|formats of the cells
// that are not zero".
QStringList somasPlanilha(const QString& arquivo, const QStringList& colunas) {
    const QString script = R"(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
rows = list(ws.iter_rows())
head = [c.value for c in rows[0]]
for name in sys.argv[2:]:
    cells = [r[head.index(name)] for r in rows[1:] if r[head.index(name)].value is not None]
    total = sum(c.value for c in cells if isinstance(c.value, (int, float)))
    types = sorted({'number' if isinstance(c.value, (int, float)) else type(c.value).__name__
                    for c in cells})
    fmts = sorted({c.number_format for c in cells if c.value})
    print('%s|%.2f|%s|%s' % (name, total, ','.join(types), ','.join(fmts)))
)";
    QProcess p;
    p.start("/usr/bin/python3", QStringList{"-c", script, arquivo} + colunas);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// A report total as a plain number ("1.150,00" -> "1150.00").
QString numero(QString texto) {
    return texto.remove('.').replace(',', '.');
}

TEST(Janela, ThePreviewExportsAWorkbookWhoseColumnsSum) {
    FLUXO_REQUIRE_DB();
    Janela j(true);
    j.f.exemploTrabalhado();
    QTemporaryDir dir;
    struct Caso {
        bool analitico;
        const char* total;  // the layout's element that totals the payables
        QString arquivo;
    } casos[] = {{false, "ppSumVALOR_DESPESA", dir.filePath("sintetico.xlsx")},
                 {true, "ppCalcDespesa", dir.filePath("analitico.xlsx")}};
    for (const Caso& c : casos) {
        j.exemplo(c.analitico);
        bool visto = false, botao = false;
        QString status;
        Decimal total;
        quandoPreviewPronto([&](forms::TF_Preview* p) {
            visto = true;
            botao = p->B_Exportar->isVisible();
            for (const Page& pg : p->ppViewer1->report()->pages())
                for (const auto* it : pg.findAll(c.total))
                    total += *Decimal::fromText(numero(it->text));
            p->escolheArquivoPlanilha = [&] { return c.arquivo; };
            p->B_Exportar->click();
            status = p->L_Status->text();
            p->B_Sair->click();
        });
        j.w.B_Visualiza->click();
        ASSERT_TRUE(visto);
        EXPECT_TRUE(j.erros.isEmpty()) << j.erros.join('\n').toStdString();
        EXPECT_TRUE(botao);
        EXPECT_EQ(status, "Planilha gravada em " + c.arquivo);
        const QStringList somas = somasPlanilha(c.arquivo, {"valor_despesa", "valor_receita"});
        ASSERT_EQ(somas.size(), 2) << c.arquivo.toStdString();
        // numbers in the money format, summing to the report's totals
        EXPECT_EQ(somas[0],
                  QStringLiteral("valor_despesa|%1|number|#,##0.00").arg(total.toString(2)));
        EXPECT_EQ(somas[1], "valor_receita|200.00|number|#,##0.00");
        if (c.analitico)
            EXPECT_EQ(somasPlanilha(c.arquivo, {"data"}).value(0).section('|', 2),
                      "datetime|dd/mm/yyyy");
        j.w.rgFormato->botao(0)->click();
    }
}

TEST(Janela, CompanyMemoSearchAndExit) {
    FLUXO_REQUIRE_DB();
    Janela j;
    auto& w = j.w;
    w.edtEmpresa->setFocus();
    w.edtEmpresa->setPlainText(" 12\n\n12\n  ");
    w.AdrockDateTimeEdit3->setFocus();  // leaving the memo writes the list
    EXPECT_EQ(j.lista(), QStringList({"12", "12"}));
    EXPECT_EQ(w.lblCaptionEmpresa->text(), "");

    // F5 searches the permitted companies not yet listed and appends the ones picked
    QString sqlPesquisa;
    w.pesquisaEmpresas = [&](const QString& sql, QStringList& escolhidos) {
        sqlPesquisa = sql;
        escolhidos = {"2", "1"};
        return true;
    };
    w.edtEmpresa->setFocus();
    QTest::keyClick(w.edtEmpresa, Qt::Key_F5);
    EXPECT_EQ(w.edtEmpresa->toPlainText(), " 12\n\n12\n  \n2\n1");
    EXPECT_EQ(j.lista(), QStringList({"1", "2", "12", "12"}));
    // beside the memo of codes, each company listed once by code and name, in the memo's order
    EXPECT_EQ(w.lblNomesEmpresas->text(),
              "12 - FRIGORIFICO DOZE; 2 - FRIGORIFICO DOIS; 1 - FRIGORIFICO UM");
    {
        // the search statement offers the permitted companies not in the list yet
        platform::Query q;
        q.setSqlText(sqlPesquisa);
        q.open();
        EXPECT_EQ(q.recordCount(), 0);
    }
    // cancelling changes nothing
    w.pesquisaEmpresas = [](const QString&, QStringList&) { return false; };
    w.btnEmpresa->click();
    EXPECT_EQ(w.edtEmpresa->toPlainText(), " 12\n\n12\n  \n2\n1");

    // a line that is no code: clear message naming it, memo kept as typed, no report
    w.edtEmpresa->setPlainText("1\n12a");
    w.AdrockDateTimeEdit3->setFocus();
    ASSERT_EQ(j.erros.size(), 1);
    EXPECT_TRUE(j.erros[0].contains("linha 2")) << j.erros[0].toStdString();
    EXPECT_TRUE(j.erros[0].contains("12a"));
    EXPECT_EQ(j.lista(), QStringList({"1"}));
    EXPECT_EQ(w.lblNomesEmpresas->text(), "1 - FRIGORIFICO UM");
    w.edtEmpresa->setFocus();
    w.edtEmpresa->setPlainText("99\n2");
    w.AdrockDateTimeEdit3->setFocus();
    EXPECT_EQ(w.lblNomesEmpresas->text(),
              "99 - não cadastrada ou não permitida; 2 - FRIGORIFICO DOIS");
    j.erros.clear();
    w.edtEmpresa->setFocus();
    w.edtEmpresa->setPlainText("1\n12a");
    w.AdrockDateTimeEdit3->setFocus();
    j.visualiza();
    EXPECT_EQ(j.previews, 0);
    EXPECT_EQ(j.erros.size(), 2);
    EXPECT_EQ(w.edtEmpresa->toPlainText(), "1\n12a");

    w.edtEmpresa->setFocus();
    w.edtEmpresa->setPlainText(" \n ");
    w.AdrockDateTimeEdit3->setFocus();
    EXPECT_EQ(w.lblCaptionEmpresa->text(), "<Todas>");
    EXPECT_EQ(w.lblNomesEmpresas->text(), "");
    EXPECT_TRUE(j.lista().isEmpty());
}

// Leaving the base date fetches the opening balance from the accounts: a note beside the field
// says so while the server works (here held up by a lock on the accounts), and goes when done.
TEST(Janela, TheOpeningBalanceFetchShowsANoteWhileItRuns) {
    FLUXO_REQUIRE_DB();
    Janela j;
    j.f.exec(
        "INSERT INTO kelvo_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, banco,"
        " agencia, numero_conta, descricao, saldo_inicial) VALUES (1, 1, '1', '1', '1', 'UM', "
        "1000)");
    j.exemplo(false);
    j.w.DBLookupComboBox2->setCurrentIndex(j.w.DBLookupComboBox2->findData(1));
    PGconn* outra = PQconnectdb(j.f.db().uri().toUtf8().constData());
    ASSERT_EQ(PQstatus(outra), CONNECTION_OK);
    PQclear(PQexec(outra, "begin; lock table kelvo_fin.conta_corrente in access exclusive mode"));
    bool durante = false;
    QString nota;
    QTimer::singleShot(0, [&] {
        durante = true;
        nota = j.w.lblBuscandoSaldo->isVisibleTo(&j.w) ? j.w.lblBuscandoSaldo->text() : QString();
        PQclear(PQexec(outra, "rollback"));
    });
    j.w.AdrockDateTimeEdit1->setFocus();
    j.w.AdrockDateTimeEdit3->setFocus();  // leaving the base date
    PQfinish(outra);
    EXPECT_TRUE(j.erros.isEmpty()) << j.erros.join('\n').toStdString();
    EXPECT_TRUE(durante);
    EXPECT_EQ(nota, "buscando saldo das contas…");
    EXPECT_FALSE(j.w.lblBuscandoSaldo->isVisibleTo(&j.w));
    EXPECT_EQ(j.w.NumEdit1->Value(), test::dinheiro("1000"));
    EXPECT_FALSE(j.w.lblSaldoDesatualizado->isVisibleTo(&j.w));
}

TEST(Janela, LayoutByFormatAndPendingSetting) {
    FLUXO_REQUIRE_DB();
    Janela j;
    j.f.exemploTrabalhado();
    j.exemplo(false);
    struct Caso {
        int empresaLocal;
        int formato;
        const char* layout;
    };
    // company 1 has the setting 0, company 2 has 1; "<Todas>" reads the current company (1)
    for (const Caso& c : {Caso{1, 0, "ppReport1"}, Caso{2, 0, "ppReport2"}, Caso{0, 0, "ppReport1"},
                          Caso{2, 1, "ppReport3"}}) {
        SCOPED_TRACE(c.layout);
        j.w.DBLookupComboBox2->setCurrentIndex(j.w.DBLookupComboBox2->findData(c.empresaLocal));
        j.w.rgFormato->botao(c.formato)->click();
        j.visualiza();
        EXPECT_EQ(j.layout, c.layout);
        EXPECT_TRUE(j.erros.isEmpty()) << j.erros.join('\n').toStdString();
    }
    // company 2 has no documents: no lines; with company 1 the synthetic lines show
    j.w.rgFormato->botao(0)->click();
    j.w.DBLookupComboBox2->setCurrentIndex(j.w.DBLookupComboBox2->findData(1));
    j.visualiza();
    EXPECT_EQ(j.textos("DATA"), QStringList({"VENCIDOS", "16/12/2026"}));
    EXPECT_EQ(j.textos("SALDO_FINAL"), QStringList({"1.150,00", "650,00"}));
    EXPECT_EQ(j.textos("VALOR_DESPESA_PENDENTE"), QStringList({"0,00", "30,00"}));
    EXPECT_EQ(j.textos("ppLabelVALOR_DESPESA_PENDENTE"), QStringList({"Ag. Aprovação"}));
    EXPECT_EQ(j.textos("ppSumVALOR_DESPESA"), QStringList({"450,00"}));
    EXPECT_EQ(j.textos("ppSystemVariablePagina"), QStringList({"Página 1 de 1"}));
    const auto* marcado = j.paginas.value(0).find("myCheckBox2");
    ASSERT_TRUE(marcado);
    EXPECT_TRUE(marcado->checked);
    EXPECT_FALSE(j.paginas.value(0).find("ppPrevisaoFrete2")->checked);
}

TEST(Janela, AnalyticRunningBalanceAsPrinted) {
    FLUXO_REQUIRE_DB();
    Janela j;
    j.f.exemploTrabalhado();
    j.exemplo(true);
    j.visualiza();
    ASSERT_TRUE(j.erros.isEmpty()) << j.erros.join('\n').toStdString();
    EXPECT_EQ(j.layout, "ppReport3");
    EXPECT_EQ(j.textos("ppDBTextDescricaoData"), QStringList({"VENCIDOS", "16/12/2026"}));
    EXPECT_EQ(j.textos("ppSaldoAnterior"), QStringList({"1.000,00", "1.150,00"}));
    EXPECT_EQ(j.textos("ppSaldoDia"), QStringList({"150,00", "-500,00"}));
    EXPECT_EQ(j.textos("ppSaldoAtual"), QStringList({"1.150,00", "650,00"}));
    EXPECT_EQ(j.textos("ppCalcPendente"), QStringList({"", "30,00"}));
    EXPECT_EQ(j.textos("ppCalcDespesa"), QStringList({"50,00", "400,00"}));
    // blank when zero in the lines, a zero in the group footers
    EXPECT_EQ(j.textos("ppCalcComissao"), QStringList({"0,00", "0,00"}));
    EXPECT_TRUE(j.textos("VALOR_COMISSAO").filter(QRegularExpression("\\d")).isEmpty());
    // no summary asked: neither table, neither statement
    EXPECT_TRUE(j.textos("ppResumoLabelGrupo").isEmpty());
    EXPECT_FALSE(j.w.relatorio().Q_Resumo.isActive());
    EXPECT_FALSE(j.w.relatorio().Q_ResumoFinal.isActive());
    EXPECT_FALSE(j.w.relatorio().Q_ResumoDias.isActive());
    // no entity footers outside the "Data, Entidade" ordering
    EXPECT_TRUE(j.textos("ppSumEntidadeVALOR_DESPESA").isEmpty());

    // printing from the preview lays the same run out again: the same balances
    Report& r = j.w.relatorio().ppReport3;
    r.generate();
    j.paginas = r.pages();
    EXPECT_EQ(j.textos("ppSaldoAnterior"), QStringList({"1.000,00", "1.150,00"}));
    EXPECT_EQ(j.textos("ppSaldoAtual"), QStringList({"1.150,00", "650,00"}));

    // with the summary: a day table after every group footer and the final table
    j.w.CheckGrupoFinanceiro->setChecked(true);
    j.w.rgOrdenacao->botao(2)->click();
    j.visualiza();
    EXPECT_EQ(j.textos("ppResumoLabelGrupo").size(), 2);
    // each day's table holds that day's groups only
    EXPECT_EQ(j.textos("ppResumoGRUPO_EMPENHO"),
              QStringList({"PAGAR", "RECEBER", "PAGAR", "PECUARISTA"}));
    EXPECT_EQ(j.textos("ppResumoTotal"), QStringList({"150,00", "-500,00"}));
    EXPECT_EQ(j.textos("ppResumoFinalLabelGrupo").size(), 1);
    // the final table has its title; the day tables none
    EXPECT_EQ(j.textos("ppResumoFinalLabelTitulo"),
              QStringList{"Resumo por Grupo Financeiro do Período"});
    EXPECT_TRUE(j.textos("ppResumoLabelTitulo").isEmpty());
    EXPECT_EQ(j.textos("ppResumoFinalTotal"), QStringList({"-350,00"}));
    EXPECT_EQ(j.textos("ppSaldoAtual"), QStringList({"1.150,00", "650,00"}));
    // "Data, Entidade": entity footers, a rule only over a non-zero sum
    // overdue: the supplier, then the customer; the day: one supplier per entry kind
    EXPECT_EQ(j.textos("ppSumEntidadeVALOR_RECEITA"), QStringList({"", "200,00", "", "", ""}));
    EXPECT_EQ(j.textos("ppSumEntidadeVALOR_DESPESA"), QStringList({"50,00", "", "400,00", "", ""}));
    EXPECT_EQ(j.textos("ppLineEntidadeVALOR_RECEITA").size(), 1);
    EXPECT_EQ(j.textos("ppLineEntidadeVALOR_DESPESA").size(), 2);
}

// A run reads its criteria once, when it starts: controls changed while its statements open
// (here by a step run before the analytic statement opens) reach neither the statements opened
// later (the day and final summaries) nor the layout's computations.
TEST(Janela, TheRunKeepsTheCriteriaReadAtItsStart) {
    FLUXO_REQUIRE_DB();
    Janela j;
    auto& w = j.w;
    j.f.exemploTrabalhado();
    j.exemplo(true);
    w.CheckGrupoFinanceiro->setChecked(true);
    w.rgOrdenacao->botao(2)->click();
    w.cbComprasGado->setChecked(true);
    int mudancas = 0;
    w.relatorio().Q_RelatorioAnalitico.addBeforeOpen([&](platform::Query&) {
        if (mudancas++) return;
        w.DBLookupComboBox2->setCurrentIndex(w.DBLookupComboBox2->findData(2));
        w.edtEmpresa->setPlainText("2");
        w.AdrockDateTimeEdit3->setDate(QDate(2020, 1, 1));
        w.AdrockDateTimeEdit2->setDate(QDate(2020, 1, 2));
        w.AdrockDateTimeEdit1->setDate(QDate(2020, 1, 1));
        w.NumEdit1->setValue(test::dinheiro("5"));
        w.rgFormato->setItemIndex(0);
        w.rgOrdenacao->setItemIndex(0);
        w.CheckGrupoFinanceiro->setChecked(false);
        for (QCheckBox* b : {w.cbIncluirValoresVencidos, w.cbComprasSuprimentos, w.cbComprasGado,
                             w.cbPrevisoesComissao, w.cbPrevisoesFrete})
            b->setChecked(!b->isChecked());
    });
    j.visualiza();
    ASSERT_EQ(mudancas, 1);
    ASSERT_TRUE(j.erros.isEmpty()) << j.erros.join('\n').toStdString();

    // the figures of the criteria the run started with
    EXPECT_EQ(j.layout, "ppReport3");
    EXPECT_EQ(j.textos("ppSaldoAnterior"), QStringList({"1.000,00", "1.150,00"}));
    EXPECT_EQ(j.textos("ppSaldoAtual"), QStringList({"1.150,00", "650,00"}));
    EXPECT_EQ(j.textos("ppResumoTotal"), QStringList({"150,00", "-500,00"}));
    EXPECT_EQ(j.textos("ppResumoFinalTotal"), QStringList({"-350,00"}));
    EXPECT_EQ(j.textos("ppSumEntidadeVALOR_DESPESA"), QStringList({"50,00", "", "400,00", "", ""}));
    ASSERT_FALSE(j.paginas.isEmpty());
    EXPECT_TRUE(j.paginas[0].find("myCheckBox3")->checked);   // overdue values
    EXPECT_FALSE(j.paginas[0].find("myCheckBox4")->checked);  // purchases
    EXPECT_TRUE(j.paginas[0].find("myCheckBox5")->checked);   // cattle

    // the summaries, opened after the change, bound the run's values
    RelatorioFluxoCaixa& rel = w.relatorio();
    for (platform::Query* q : {&rel.Q_ResumoDias, &rel.Q_ResumoFinal}) {
        auto valor = [q](const char* nome) { return q->paramByName(nome).value(); };
        EXPECT_EQ(valor("data_inicial").toDate(), QDate(2026, 12, 15));
        EXPECT_EQ(valor("data_final").toDate(), QDate(2027, 1, 14));
        EXPECT_EQ(valor("data_base").toDate(), QDate(2026, 12, 15));
        EXPECT_EQ(valor("empresa_local").toInt(), 1);
        EXPECT_EQ(valor("filtrarEmpresa").toInt(), 0);
        EXPECT_EQ(valor("inclui_vencidos").toInt(), 1);
        EXPECT_EQ(valor("previsao_compras").toString(), "N");
        EXPECT_EQ(valor("previsao_gado").toString(), "S");
    }
    EXPECT_EQ(rel.criterios().dataFinal, QDate(2027, 1, 14));
}

// Balances below zero print red in both layouts, as drawn on the page; the report ends naming
// the first day below zero and the lowest point.
TEST(Janela, NegativeBalancesInRedAndTheClosingLine) {
    FLUXO_REQUIRE_DB();
    Janela j;
    j.f.pagar(1, "2026-12-16", "300");
    j.f.receber(2, "2026-12-18", "500");
    j.f.pagar(3, "2026-12-21", "700");
    const QString linha =
        "Saldo Atual negativo a partir de 16/12/2026; menor saldo -400,00 em 21/12/2026.";
    // Red pixels inside an item's rectangle when the page is drawn.
    auto vermelho = [&](const Page& p, const platform::report::PageItem& it) {
        const double px = 8;
        QImage img(QSizeF(p.items.isEmpty() ? 0 : 300 * px, 300 * px).toSize(),
                   QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            QPainter painter(&img);
            Report::renderPage(painter, p, px);
        }
        const QRect area = QRectF(it.rect.topLeft() * px, it.rect.size() * px).toAlignedRect();
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = img.pixelColor(x, y);
                if (c.red() > 180 && c.green() < 90 && c.blue() < 90) ++n;
            }
        return n > 0;
    };
    struct Caso {
        bool analitico;
        const char* saldo;  // the running balance's element
        QStringList saldos;
    } casos[] = {{false, "SALDO_FINAL", {"-200,00", "300,00", "-400,00"}},
                 {true, "ppSaldoAtual", {"-200,00", "300,00", "-400,00"}}};
    for (const Caso& c : casos) {
        j.exemplo(c.analitico);
        j.w.NumEdit1->setValue(test::dinheiro("100"));
        j.visualiza();
        ASSERT_TRUE(j.erros.isEmpty()) << j.erros.join('\n').toStdString();
        EXPECT_EQ(j.textos(c.saldo), c.saldos) << c.saldo;
        for (const Page& p : j.paginas)
            for (const auto* it : p.findAll(c.saldo)) {
                const bool negativo = it->text.startsWith('-');
                EXPECT_EQ(it->color, negativo ? QColor(Qt::red) : QColor(Qt::black))
                    << c.saldo << " " << it->text.toStdString();
                EXPECT_EQ(vermelho(p, *it), negativo) << c.saldo << " " << it->text.toStdString();
            }
        // the day's own balance too; the amounts stay black
        const QString dia = c.analitico ? "ppSaldoDia" : "SALDO_DIA";
        for (const Page& p : j.paginas) {
            for (const auto* it : p.findAll(dia))
                EXPECT_EQ(it->color == QColor(Qt::red), it->text.startsWith('-'))
                    << dia.toStdString();
            for (const auto* it : p.findAll(c.analitico ? "ppCalcDespesa" : "VALOR_DESPESA"))
                EXPECT_EQ(it->color, QColor(Qt::black));
        }
        EXPECT_EQ(j.textos("ppLabelAlertaSaldo"), QStringList{linha});
        // it is the last thing of the report
        const Page& ultima = j.paginas.last();
        EXPECT_EQ(ultima.texts().filter(QRegularExpression("^Saldo Atual ")), QStringList{linha});
        j.w.rgFormato->botao(0)->click();
    }

    // a balance that never falls below zero says so
    j.exemplo(false);
    j.w.NumEdit1->setValue(test::dinheiro("1000"));
    j.visualiza();
    EXPECT_EQ(j.textos("ppLabelAlertaSaldo"),
              QStringList{"Saldo Atual sem valores negativos no período."});
}

TEST(Janela, FooterMovedToTheNextPageKeepsItsBalances) {
    FLUXO_REQUIRE_DB();
    Janela j;
    // 41 overdue receivables of 10.00 fill the first page so that their group footer does not
    // fit under them; then a payable of 100.00 on 16/12.
    for (int i = 1; i <= 41; ++i) j.f.receber(i, "2026-12-01", "10");
    j.f.pagar(100, "2026-12-16", "100");
    j.exemplo(true);
    j.visualiza();
    ASSERT_TRUE(j.erros.isEmpty()) << j.erros.join('\n').toStdString();
    EXPECT_EQ(j.pagina("ppDBTextDescricaoData", "VENCIDOS"), 2);
    EXPECT_EQ(j.textos("ppSaldoAnterior"), QStringList({"1.000,00", "1.410,00"}));
    EXPECT_EQ(j.textos("ppSaldoDia"), QStringList({"410,00", "-100,00"}));
    EXPECT_EQ(j.textos("ppSaldoAtual"), QStringList({"1.410,00", "1.310,00"}));
}

// A balance fetched from the accounts follows a change of company or base date: shown stale at
// once and fetched again before the run; a typed value is the user's and stays.
TEST(Janela, AStaleOpeningBalanceIsFetchedAgainBeforeTheRun) {
    FLUXO_REQUIRE_DB();
    Janela j;
    j.f.exec(
        "INSERT INTO kelvo_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, banco,"
        " agencia, numero_conta, descricao, saldo_inicial) VALUES (1, 1, '1', '1', '1', 'UM', "
        "1000), (2, 2, '1', '1', '2', 'DOIS', 7)");
    j.f.receber(1, "2026-12-16", "10");
    j.exemplo(false);
    auto empresa = [&](int codigo) {
        j.w.DBLookupComboBox2->setCurrentIndex(j.w.DBLookupComboBox2->findData(codigo));
    };
    auto saldoImpresso = [&] {
        j.visualiza();
        EXPECT_TRUE(j.erros.isEmpty()) << j.erros.join('\n').toStdString();
        return j.textos("P_SALDO_INICIAL").value(0);
    };
    empresa(1);
    j.w.BuscaSaldo();
    EXPECT_EQ(j.w.NumEdit1->Value(), test::dinheiro("1000"));
    EXPECT_FALSE(j.w.lblSaldoDesatualizado->isVisibleTo(&j.w));

    empresa(0);  // <Todas>
    EXPECT_TRUE(j.w.lblSaldoDesatualizado->isVisibleTo(&j.w));
    EXPECT_EQ(saldoImpresso(), "1.007,00");
    EXPECT_EQ(j.w.NumEdit1->Value(), test::dinheiro("1007"));
    EXPECT_FALSE(j.w.lblSaldoDesatualizado->isVisibleTo(&j.w));

    // the base date (and the period) count as well
    j.w.AdrockDateTimeEdit1->setDate(QDate(2026, 12, 16));
    EXPECT_TRUE(j.w.lblSaldoDesatualizado->isVisibleTo(&j.w));
    empresa(1);
    EXPECT_EQ(saldoImpresso(), "1.000,00");

    // typed over: kept as typed whatever changes
    j.w.NumEdit1->setValue(test::dinheiro("55"));
    empresa(0);
    EXPECT_FALSE(j.w.lblSaldoDesatualizado->isVisibleTo(&j.w));
    EXPECT_EQ(saldoImpresso(), "55,00");
    EXPECT_EQ(j.w.NumEdit1->Value(), test::dinheiro("55"));
}

// The opening balance as typed reaches the statement's parameter and comes back from its
// numeric column to the page to the cent, also where a double would lose digits or the cent:
// the synthetic report shows the server's running balance, the analytic one its own.
TEST(Janela, TypedOpeningBalanceReachesThePageExact) {
    FLUXO_REQUIRE_DB();
    Janela j;
    j.f.receber(1, "2026-12-16", "0.20");
    struct Caso {
        const char* digitado;
        const char* saldo;  // P_SALDO_INICIAL and the balance before the day
        const char* final;  // after the day's 0.20
    } casos[] = {
        {"12345678901234567,89", "12.345.678.901.234.567,89", "12.345.678.901.234.568,09"},
        {"99999999999999,99", "99.999.999.999.999,99", "100.000.000.000.000,19"},
        {"-0,01", "-0,01", "0,19"},
        {"0,1", "0,10", "0,30"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.digitado);
        j.exemplo(false);
        j.w.NumEdit1->setFocus();
        j.w.NumEdit1->selectAll();
        QTest::keyClicks(j.w.NumEdit1, QString::fromUtf8(c.digitado));
        ASSERT_EQ(j.w.NumEdit1->text(), QString::fromUtf8(c.digitado));
        j.visualiza();
        ASSERT_TRUE(j.erros.isEmpty()) << j.erros.join('\n').toStdString();
        EXPECT_EQ(j.textos("P_SALDO_INICIAL"), QStringList{c.saldo});
        EXPECT_EQ(j.textos("SALDO_FINAL"), QStringList{c.final});

        j.w.rgFormato->botao(1)->click();
        j.visualiza();
        ASSERT_TRUE(j.erros.isEmpty()) << j.erros.join('\n').toStdString();
        EXPECT_EQ(j.textos("ppSaldoAnterior"), QStringList{c.saldo});
        EXPECT_EQ(j.textos("ppSaldoAtual"), QStringList{c.final});
        j.w.rgFormato->botao(0)->click();
    }
}

TEST(Janela, RefusedCriteriaAndDatabaseErrorsKeepTheWindow) {
    FLUXO_REQUIRE_DB();
    Janela j;
    j.f.exemploTrabalhado();
    j.exemplo(false);
    // leaving the base date fetches the opening balance over a typed one (no accounts: 0)
    j.w.AdrockDateTimeEdit1->setFocus();
    j.w.DBLookupComboBox2->setFocus();
    EXPECT_EQ(j.w.NumEdit1->Value(), test::dinheiro("0"));
    j.w.NumEdit1->setValue(test::dinheiro("1000"));

    j.w.AdrockDateTimeEdit2->setDate(QDate(2026, 12, 14));
    j.visualiza();
    EXPECT_EQ(j.previews, 0);
    ASSERT_EQ(j.erros.size(), 1);
    EXPECT_TRUE(j.erros[0].startsWith("Período inválido")) << j.erros[0].toStdString();

    j.w.AdrockDateTimeEdit2->setDate(QDate(2027, 1, 14));
    j.w.AdrockDateTimeEdit3->setText("15/1");
    j.visualiza();
    EXPECT_EQ(j.previews, 0);
    ASSERT_EQ(j.erros.size(), 2);
    EXPECT_TRUE(j.erros[1].startsWith("Data inicial do período incompleta"))
        << j.erros[1].toStdString();

    j.w.AdrockDateTimeEdit3->setDate(QDate(2026, 12, 15));
    j.w.edtEmpresa->setPlainText("1");
    j.f.exec("ALTER TABLE kelvo_fin.titulo_receber RENAME TO titulo_receber_x");
    j.visualiza();
    EXPECT_EQ(j.erros.size(), 3);
    EXPECT_TRUE(j.paginas.isEmpty());
    EXPECT_EQ(j.w.edtEmpresa->toPlainText(), "1");
    EXPECT_EQ(j.w.NumEdit1->Value(), test::dinheiro("1000"));
    EXPECT_EQ(j.w.AdrockDateTimeEdit3->date(), QDate(2026, 12, 15));
    j.f.exec("ALTER TABLE kelvo_fin.titulo_receber_x RENAME TO titulo_receber");
    j.visualiza();  // the guard was released: the next click runs
    EXPECT_FALSE(j.paginas.isEmpty());
    EXPECT_EQ(j.erros.size(), 3);
}

// ---------------------------------------------------------------------------------------------
// The same cases without a screen.

namespace {

struct Saida {
    int status = -1;
    QString erro;
};

Saida executaFluxo(const QString& uri, const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(FLUXO_HOST_EXE), QStringList{"--db", uri, "relatorio"} + args);
    p.waitForFinished(300000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardError())};
}

QStringList csvLinhas(const QString& arquivo) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

}  // namespace

TEST(RelatorioSemTela, WorkedExampleAsPdfAndCsv) {
    FLUXO_REQUIRE_DB();
    test::FluxoFixture f;
    f.exemploTrabalhado();
    QTemporaryDir dir;
    const QStringList base = {"--de",       "15/12/2026",      "--ate",
                              "14/01/2027", "--data-base",     "15/12/2026",
                              "--vencidos", "--saldo-inicial", "1.000,00"};
    const QString pdf = dir.filePath("a.pdf"), csv = dir.filePath("a.csv");
    Saida s = executaFluxo(
        f.db().uri(), base + QStringList{"--formato", "analitico", "--pdf", pdf, "--csv", csv});
    ASSERT_EQ(s.status, 0) << s.erro.toStdString();
    EXPECT_TRUE(s.erro.contains("fluxo relatorio: relatório analítico gravado em " + pdf + "\n"))
        << s.erro.toStdString();
    const QString texto = pdfTexto(pdf);
    for (const QRegularExpression& linha :
         {QRegularExpression("VENCIDOS\\s+1\\.000,00\\s+200,00\\s+50,00\\s+0,00\\s+0,00\\s+0,00"
                             "\\s+150,00\\s+1\\.150,00"),
          // the pending sum sits on the caption row of its footer
          QRegularExpression("Saldo Atual\\s+30,00\\s*\\n\\s*16/12/2026\\s+1\\.150,00\\s+0,00\\s+"
                             "400,00\\s+100,00\\s+0,00\\s+0,00\\s+-500,00\\s+650,00\\s*\\n")})
        EXPECT_TRUE(linha.match(texto).hasMatch()) << linha.pattern().toStdString() << "\n"
                                                   << texto.toStdString();
    const QStringList linhas = csvLinhas(csv);
    ASSERT_EQ(linhas.size(), 6);
    EXPECT_TRUE(linhas[0].startsWith("tipo_lancamento,ordem,descricao_data,data,"));
    EXPECT_TRUE(linhas[0].endsWith(",saldo_anterior,saldo_dia,saldo_atual"));
    EXPECT_TRUE(linhas[1].contains(",VENCIDOS,2026-12-01,"));
    EXPECT_TRUE(linhas[1].endsWith(",1000.00,150.00,1150.00")) << linhas[1].toStdString();
    EXPECT_TRUE(linhas[5].endsWith(",1150.00,-500.00,650.00")) << linhas[5].toStdString();

    // the synthetic layout of the same run, one CSV row per statement line
    const QString pdf2 = dir.filePath("s.pdf"), csv2 = dir.filePath("s.csv");
    s = executaFluxo(f.db().uri(), base + QStringList{"--pdf", pdf2, "--csv", csv2});
    ASSERT_EQ(s.status, 0) << s.erro.toStdString();
    EXPECT_TRUE(s.erro.contains("fluxo relatorio: relatório sintético gravado em " + csv2 + "\n"))
        << s.erro.toStdString();
    EXPECT_TRUE(pdfTexto(pdf2).contains(QRegularExpression(
        "16/12/2026\\s+QUA\\s+0,00\\s+400,00\\s+100,00\\s+0,00\\s+0,00\\s+-500,00\\s+650,00\\s+"
        "30,00")));
    const QStringList sint = csvLinhas(csv2);
    ASSERT_EQ(sint.size(), 3);
    EXPECT_TRUE(sint[0].startsWith("semana,ordem,data,"));
    EXPECT_TRUE(sint[2].startsWith(
        "QUA,2,2026-12-16,2026-12-15,N,0,500.00,100.00,0,0,30.00,2,400.00,650.00,-500.00,"))
        << sint[2].toStdString();
}

// The fields of one CSV line (quoted fields with doubled quotes).
QStringList camposCsv(const QString& linha) {
    QStringList campos;
    QString atual;
    bool aspas = false;
    for (int i = 0; i < linha.size(); ++i) {
        const QChar ch = linha[i];
        if (aspas) {
            if (ch == '"' && i + 1 < linha.size() && linha[i + 1] == '"') {
                atual += '"';
                ++i;
            } else if (ch == '"') {
                aspas = false;
            } else {
                atual += ch;
            }
        } else if (ch == '"') {
            aspas = true;
        } else if (ch == ',') {
            campos << atual;
            atual.clear();
        } else {
            atual += ch;
        }
    }
    campos << atual;
    return campos;
}

TEST(RelatorioSemTela, SpreadsheetCellsMatchTheCsvLines) {
    FLUXO_REQUIRE_DB();
    test::FluxoFixture f;
    f.exemploTrabalhado();
    f.receber(6, "2026-12-20", "1234567.89");
    QTemporaryDir dir;
    const QStringList base = {"--de",       "15/12/2026",      "--ate",
                              "14/01/2027", "--data-base",     "15/12/2026",
                              "--vencidos", "--saldo-inicial", "1.000,00"};
    for (const char* formato : {"sintetico", "analitico"}) {
        SCOPED_TRACE(formato);
        const QString csv = dir.filePath(QString(formato) + ".csv");
        const QString xlsx = dir.filePath(QString(formato) + ".xlsx");
        const Saida s = executaFluxo(
            f.db().uri(), base + QStringList{"--formato", formato, "--csv", csv, "--xlsx", xlsx});
        ASSERT_EQ(s.status, 0) << s.erro.toStdString();
        const QStringList linhas = csvLinhas(csv);
        const test::Planilha p = test::lePlanilha(xlsx);
        ASSERT_TRUE(p.erro.isEmpty()) << p.erro.toStdString();
        EXPECT_EQ(p.abas, QStringList({"Fluxo de Caixa"}));
        ASSERT_GE(linhas.size(), 3);
        int celulas = 0;
        for (int r = 0; r < linhas.size(); ++r) {
            const QStringList campos = camposCsv(linhas[r]);
            for (int c = 0; c < campos.size(); ++c) {
                SCOPED_TRACE(QString("linha %1 coluna %2").arg(r).arg(c).toStdString());
                const QString& esperado = campos[c];
                const test::Celula* cel = p.celula(r, c);
                if (esperado.isEmpty()) {
                    EXPECT_EQ(cel, nullptr);
                    continue;
                }
                ASSERT_NE(cel, nullptr) << esperado.toStdString();
                ++celulas;
                // dates are date cells and amounts number cells, not texts
                static const QRegularExpression dataIso("^\\d{4}-\\d{2}-\\d{2}$");
                static const QRegularExpression valor("^-?\\d+\\.\\d+$");
                if (r > 0) {
                    EXPECT_EQ(cel->ehData(), dataIso.match(esperado).hasMatch());
                    if (valor.match(esperado).hasMatch())
                        EXPECT_EQ(cel->tipo, test::Celula::Tipo::Numero);
                }
                if (cel->ehData()) {
                    EXPECT_EQ(cel->formato, "dd/mm/yyyy");
                    EXPECT_EQ(cel->dataIso(), esperado);
                } else if (cel->tipo == test::Celula::Tipo::Numero) {
                    // the value to the last decimal the line gives; amounts shown with cents
                    const int ponto = esperado.indexOf('.');
                    const int casas = ponto < 0 ? 0 : int(esperado.size()) - ponto - 1;
                    EXPECT_EQ(QString::number(cel->valor.toDouble(), 'f', casas), esperado);
                    EXPECT_EQ(cel->formato, ponto < 0 ? "" : "#,##0.00");
                } else {
                    EXPECT_EQ(cel->valor, esperado);
                }
            }
            EXPECT_EQ(p.celula(r, int(campos.size())), nullptr);  // nothing past the last column
        }
        EXPECT_EQ(p.celula(int(linhas.size()), 0), nullptr);  // nothing past the last line
        EXPECT_EQ(celulas, p.celulas.size());
    }
    // the figures of the worked example, read from the analytic workbook
    const test::Planilha p = test::lePlanilha(dir.filePath("analitico.xlsx"));
    const QStringList cab = camposCsv(csvLinhas(dir.filePath("analitico.csv"))[0]);
    const int atual = int(cab.indexOf("saldo_atual")), data = int(cab.indexOf("data"));
    ASSERT_GE(atual, 0);
    ASSERT_GE(data, 0);
    EXPECT_EQ(p.celula(1, data)->dataIso(), "2026-12-01");
    EXPECT_EQ(p.celula(1, atual)->valor.toDouble(), 1150.0);
    EXPECT_EQ(p.celula(5, atual)->valor.toDouble(), 650.0);
    EXPECT_EQ(p.celula(6, atual)->valor, "1235217.89");
}

TEST(RelatorioSemTela, LongNamesStopAtTheirColumnInTheAnalyticPdf) {
    FLUXO_REQUIRE_DB();
    test::FluxoFixture f;
    const QString longo =
        "FORNECEDOR DE INSUMOS EMBALAGENS E TRANSPORTES DO NORTE E NORDESTE DO BRASIL LTDA";
    f.exec("INSERT INTO kelvo_mat.fornecedor (codigo_fornecedor, razao_social) VALUES (2, '" +
           longo + "')");
    f.pagar(7, "2026-12-16", "400", "codigo_fornecedor = 2");
    QTemporaryDir dir;
    const QString pdf = dir.filePath("a.pdf"), csv = dir.filePath("a.csv");
    const Saida s = executaFluxo(f.db().uri(), {"--formato", "analitico", "--de", "15/12/2026",
                                                "--ate", "14/01/2027", "--pdf", pdf, "--csv", csv});
    ASSERT_EQ(s.status, 0) << s.erro.toStdString();
    // the lines for machines keep the whole name
    EXPECT_TRUE(csvLinhas(csv).join('\n').contains(longo));

    // Words with their boxes (points); the name's column runs from 32.5 to 81.7 mm, the
    // document's starts at 84.1 mm, after the 6.35 mm margin.
    QProcess p;
    p.start("pdftotext", {"-bbox", pdf, "-"});
    p.waitForFinished(60000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    auto pt = [](double mm) { return (6.35 + mm) * 72 / 25.4; };
    const QRegularExpression palavra(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"[\\d.]+\">([^<]*)"
        "</word>");
    double linhaNome = -1;
    QStringList nome, depois;
    for (auto it = palavra.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        const double x0 = m.captured(1).toDouble(), y = m.captured(2).toDouble();
        const double x1 = m.captured(3).toDouble();
        if (linhaNome < 0 && m.captured(4) == "FORNECEDOR" && std::abs(x0 - pt(32.5)) < 2)
            linhaNome = y;
        if (linhaNome < 0 || std::abs(y - linhaNome) > 1) continue;
        if (x0 < pt(32.5) - 1) continue;
        if (x0 < pt(84.1) - 1) {
            nome << m.captured(4);
            EXPECT_LE(x1, pt(32.5 + 49.2) + 0.5) << m.captured(4).toStdString();
        } else {
            depois << m.captured(4);
        }
    }
    ASSERT_GE(linhaNome, 0) << html.toStdString();
    const QString impresso = nome.join(' ');
    EXPECT_TRUE(longo.startsWith(impresso)) << impresso.toStdString();
    EXPECT_GT(impresso.size(), 20);
    EXPECT_LT(impresso.size(), longo.size());
    // the document number stands whole in its own column
    EXPECT_EQ(depois.mid(0, 2), QStringList({"TIT", "P7"}));
}

TEST(RelatorioSemTela, BadInputIsRefusedWithAClearMessage) {
    FLUXO_REQUIRE_DB();
    test::FluxoFixture f;
    QTemporaryDir dir;
    const QString csv = dir.filePath("x.csv");
    struct Caso {
        QStringList args;
        int status;
        const char* mensagem;
    };
    const Caso casos[] = {
        {{"--de", "15/12/2026", "--ate", "01/12/2026", "--csv", csv}, 2, "Período inválido"},
        {{"--de", "15/12", "--csv", csv}, 2, "--de: data inicial incompleta"},
        {{"--empresas", "1,12a", "--csv", csv}, 2, "\"12a\""},
        {{"--formato", "diario", "--csv", csv}, 2, "--formato"},
        {{"--saldo-inicial", "10", "--saldo-automatico", "--csv", csv}, 2, "não os dois"},
        {{"--de", "15/12/2026"}, 2, "--pdf, --csv, --xlsx ou --grafico"},
        {{"--grafico", dir.filePath("x.pdf")},
         2,
         "--grafico: O gráfico é gravado como .png ou .svg"},
        {{"--empresa-local", "77", "--csv", csv},
         1,
         "A empresa local 77 não está cadastrada ou não é permitida para o usuário."},
        {{"--empresas", "1,99", "--csv", csv}, 1, "A empresa 99 da lista de empresas não está"},
        {{"--csv", dir.filePath("no/such/dir/x.csv")}, 1, "x.csv"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Saida s = executaFluxo(f.db().uri(), c.args);
        EXPECT_EQ(s.status, c.status) << s.erro.toStdString();
        EXPECT_TRUE(s.erro.contains(QString::fromUtf8(c.mensagem))) << s.erro.toStdString();
    }
    EXPECT_FALSE(QFile::exists(csv));
}

// ---------------------------------------------------------------------------------------------
// The balance chart

namespace fluxo::cashflow {
void PrintTo(const PontoSaldo& p, std::ostream* os) {
    *os << p.dia.toStdString() << " +" << p.receitasCents << " -" << p.pagamentosCents << " = "
        << p.saldoCents;
}
}  // namespace fluxo::cashflow

namespace {

// The worked example with a payment that takes the running balance below zero on 18/12 and a
// receipt that brings it back on 21/12.
void exemploComNegativo(test::FluxoFixture& f) {
    f.exemploTrabalhado();
    f.pagar(7, "2026-12-18", "900");
    f.receber(8, "2026-12-21", "1000");
}

qint64 centavos(const QString& impresso) {
    return Decimal::fromText(numero(impresso)).value_or(Decimal()).toCents();
}

// The points as the layout printed them: the day, its receipts, the four payment columns
// together and the running balance.
QList<PontoSaldo> pontosImpressos(const QList<Page>& paginas, bool analitico) {
    auto textos = [&](const QString& nome) {
        QStringList t;
        for (const Page& p : paginas)
            for (const auto* it : p.findAll(nome)) t << it->text;
        return t;
    };
    const QStringList dias = textos(analitico ? "ppDBTextDescricaoData" : "DATA");
    const QStringList receitas = textos(analitico ? "ppCalcReceita" : "VALOR_RECEITA");
    const QStringList saldos = textos(analitico ? "ppSaldoAtual" : "SALDO_FINAL");
    const QStringList colunasPagamento =
        analitico
            ? QStringList{"ppCalcDespesa", "ppCalcPecuarista", "ppCalcComissao", "ppCalcFrete"}
            : QStringList{"VALOR_DESPESA", "VALOR_PECUARISTA", "VALOR_COMISSAO", "VALOR_FRETE"};
    QList<QStringList> pagamentos;
    for (const QString& n : colunasPagamento) pagamentos << textos(n);
    QList<PontoSaldo> pontos;
    for (int i = 0; i < dias.size(); ++i) {
        PontoSaldo p;
        p.dia = dias[i];
        p.receitasCents = centavos(receitas.value(i));
        for (const QStringList& col : pagamentos) p.pagamentosCents += centavos(col.value(i));
        p.saldoCents = centavos(saldos.value(i));
        pontos << p;
    }
    return pontos;
}

int pixelsVermelhos(const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60) ++n;
        }
    return n;
}

}  // namespace

TEST(Grafico, ThePreviewsChartShowsTheReportsOwnFiguresAndSavesAsPngOrSvg) {
    FLUXO_REQUIRE_DB();
    Janela j(true);
    exemploComNegativo(j.f);
    QTemporaryDir dir;
    const QList<QString> diasSintetico = {"VENCIDOS", "16/12/2026", "18/12/2026", "21/12/2026"};
    for (const bool analitico : {false, true}) {
        SCOPED_TRACE(analitico ? "analitico" : "sintetico");
        j.exemplo(analitico);
        bool visto = false, botao = false, marcadoVermelho = false;
        QList<PontoSaldo> impressos;
        SerieSaldo serie;
        QList<QPointF> linha, marcas;
        QList<qreal> receitas, pagamentos;
        QString titulo;
        const QString png = dir.filePath(analitico ? "a.png" : "s.png");
        const QString svg = dir.filePath(analitico ? "a.svg" : "s.svg");
        quandoPreviewPronto([&](forms::TF_Preview* p) {
            visto = true;
            botao = p->B_Grafico->isVisible();
            impressos = pontosImpressos(p->ppViewer1->report()->pages(), analitico);
            p->B_Grafico->click();
            auto* g = p->findChild<JanelaGrafico*>();
            if (g) {
                EXPECT_TRUE(g->isVisible());
                serie = g->serie();
                titulo = g->grafico()->title();
                for (QAbstractSeries* s : g->grafico()->series()) {
                    if (s->name() == kSerieSaldo)
                        linha = static_cast<QLineSeries*>(s)->points();
                    else if (s->name() == kSerieNegativo)
                        marcas = static_cast<QScatterSeries*>(s)->points();
                    else if (auto* b = qobject_cast<QBarSeries*>(s))
                        for (QBarSet* set : b->barSets())
                            for (int i = 0; i < set->count(); ++i)
                                (set->label() == kSerieReceitas ? receitas : pagamentos)
                                    << set->at(i);
                }
                // the mark is drawn red where the day's balance stands
                const QImage tela = g->vista->grab().toImage();
                for (QAbstractSeries* s : g->grafico()->series())
                    if (s->name() == kSerieNegativo)
                        for (const QPointF& m : static_cast<QScatterSeries*>(s)->points()) {
                            const QPoint pos =
                                (g->grafico()->mapToPosition(m, s) * tela.devicePixelRatio())
                                    .toPoint();
                            const QColor c = tela.pixelColor(pos);
                            marcadoVermelho = c.red() > 200 && c.green() < 60 && c.blue() < 60;
                        }
                for (const QString& arq : {png, svg}) {
                    g->escolheArquivo = [arq] { return arq; };
                    g->B_Salvar->click();
                }
            }
            p->B_Sair->click();
        });
        j.w.B_Visualiza->click();
        ASSERT_TRUE(visto);
        EXPECT_TRUE(j.erros.isEmpty()) << j.erros.join('\n').toStdString();
        EXPECT_TRUE(botao);

        // the chart's points are the lines the layout printed
        ASSERT_EQ(impressos.size(), 4);
        QStringList dias;
        for (const PontoSaldo& p : impressos) dias << p.dia;
        EXPECT_EQ(dias, diasSintetico);
        EXPECT_EQ(impressos[1].pagamentosCents, 50000);  // payables and cattle together
        EXPECT_EQ(impressos[2].saldoCents, -25000);
        EXPECT_EQ(serie.pontos, impressos);
        EXPECT_EQ(titulo, "Saldo Atual de 15/12/2026 a 14/01/2027");
        ASSERT_EQ(linha.size(), impressos.size());
        ASSERT_EQ(receitas.size(), impressos.size());
        ASSERT_EQ(pagamentos.size(), impressos.size());
        for (int i = 0; i < impressos.size(); ++i) {
            EXPECT_EQ(linha[i], QPointF(i, impressos[i].saldoCents / 100.0));
            EXPECT_EQ(receitas[i], impressos[i].receitasCents / 100.0);
            EXPECT_EQ(pagamentos[i], impressos[i].pagamentosCents / 100.0);
        }
        // only the day below zero is marked
        EXPECT_EQ(marcas, QList<QPointF>{QPointF(2, -250.0)});
        EXPECT_TRUE(marcadoVermelho);

        // saved as a picture with the red mark, and as a drawing
        QImage imagem(png);
        ASSERT_FALSE(imagem.isNull());
        EXPECT_GT(imagem.width(), 700);
        EXPECT_GT(pixelsVermelhos(imagem), 20);
        QFile f(svg);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray desenho = f.readAll();
        EXPECT_TRUE(desenho.contains("<svg"));
        EXPECT_TRUE(desenho.contains("18/12/2026"));
        j.w.rgFormato->botao(0)->click();
    }

    // a balance that stays positive has no red mark, nor its legend
    SerieSaldo positivo;
    positivo.pontos = {{"16/12/2026", 100000, 0, 100000}, {"17/12/2026", 0, 50000, 50000}};
    const QString arquivo = dir.filePath("positivo.png");
    gravaGrafico(positivo, "t", arquivo);
    EXPECT_EQ(pixelsVermelhos(QImage(arquivo)), 0);
}

TEST(RelatorioSemTela, WritesTheBalanceChart) {
    FLUXO_REQUIRE_DB();
    test::FluxoFixture f;
    exemploComNegativo(f);
    QTemporaryDir dir;
    const QStringList base = {"--de",       "15/12/2026",      "--ate",
                              "14/01/2027", "--data-base",     "15/12/2026",
                              "--vencidos", "--saldo-inicial", "1.000,00"};
    for (const QString formato : {"sintetico", "analitico"}) {
        SCOPED_TRACE(formato.toStdString());
        const QString png = dir.filePath(formato + ".png"), svg = dir.filePath(formato + ".svg");
        for (const QString& arq : {png, svg}) {
            const Saida s = executaFluxo(
                f.db().uri(), base + QStringList{"--formato", formato, "--grafico", arq});
            ASSERT_EQ(s.status, 0) << s.erro.toStdString();
            EXPECT_TRUE(
                s.erro.contains("fluxo relatorio: gráfico do saldo gravado em " + arq + "\n"))
                << s.erro.toStdString();
        }
        const QImage imagem(png);
        ASSERT_FALSE(imagem.isNull());
        EXPECT_GT(pixelsVermelhos(imagem), 20);
        QFile desenho(svg);
        ASSERT_TRUE(desenho.open(QIODevice::ReadOnly));
        EXPECT_TRUE(desenho.readAll().contains("21/12/2026"));
    }
}

// ---------------------------------------------------------------------------------------------
// Drill-down from a line of the synthetic report

TEST(Janela, DoubleClickOnASyntheticLineOpensItsDocumentsWithTheLinesTotals) {
    FLUXO_REQUIRE_DB();
    Janela j(true);
    exemploComNegativo(j.f);
    j.f.pagar(9, "2026-12-12", "20");     // overdue by less than six days
    j.f.receber(10, "2027-02-10", "75");  // after the period
    j.exemplo(false);
    struct Caso {
        QString linha;
        QStringList grupos;  // the analytic groups the drill-down shows
    };
    const QList<Caso> casos = {{"VENCIDOS", {"VENCIDOS", "VENCIDOS 5 DIAS"}},
                               {"16/12/2026", {"16/12/2026"}},
                               {"18/12/2026", {"18/12/2026"}},
                               {"A VENCER", {"A VENCER"}}};
    struct Visto {
        PontoSaldo linha;  // as the synthetic report printed it
        QList<Page> detalhe;
        QString titulo;
    };
    QList<Visto> vistos;
    bool visto = false;
    quandoPreviewPronto([&](forms::TF_Preview* p) {
        visto = true;
        const QList<Page> paginas = p->ppViewer1->report()->pages();
        const QList<PontoSaldo> linhas = pontosImpressos(paginas, false);
        for (const Caso& c : casos) {
            Visto v;
            for (const PontoSaldo& l : linhas)
                if (l.dia == c.linha) v.linha = l;
            const platform::report::PageItem* item = nullptr;
            for (const Page& pg : paginas)
                for (const auto* it : pg.findAll("DATA"))
                    if (it->text == c.linha) {
                        item = it;
                        p->ppViewer1->gotoPage(pg.number);
                    }
            if (!item) continue;
            // the second preview, looked at and closed once it has laid out the report
            quandoPreviewPronto(
                [&, p](forms::TF_Preview* d) {
                    v.detalhe = d->ppViewer1->report()->pages();
                    v.titulo = d->windowTitle();
                    d->B_Sair->click();
                },
                p);
            // a point of the line away from its day field: the amounts' columns
            const QPointF ponto(item->rect.right() + 40, item->rect.center().y());
            QTest::mouseDClick(p->ppViewer1->widget(), Qt::LeftButton, {},
                               p->ppViewer1->widgetPos(ponto));
            vistos << v;
        }
        p->B_Sair->click();
    });
    j.w.B_Visualiza->click();
    ASSERT_TRUE(visto);
    EXPECT_TRUE(j.erros.isEmpty()) << j.erros.join('\n').toStdString();
    ASSERT_EQ(vistos.size(), casos.size());
    for (int i = 0; i < casos.size(); ++i) {
        const Caso& c = casos[i];
        const Visto& v = vistos[i];
        SCOPED_TRACE(c.linha.toStdString());
        EXPECT_EQ(v.linha.dia, c.linha);
        EXPECT_EQ(v.titulo, "Visualização - " + c.linha);
        QStringList grupos;
        for (const Page& pg : v.detalhe)
            for (const auto* it : pg.findAll("ppDBTextDescricaoData")) grupos << it->text;
        EXPECT_EQ(grupos, c.grupos);
        // the drill-down's totals and closing balance are the line's
        const QList<PontoSaldo> dias = pontosImpressos(v.detalhe, true);
        ASSERT_FALSE(dias.isEmpty());
        qint64 receitas = 0, pagamentos = 0;
        for (const PontoSaldo& d : dias) {
            receitas += d.receitasCents;
            pagamentos += d.pagamentosCents;
        }
        EXPECT_EQ(receitas, v.linha.receitasCents);
        EXPECT_EQ(pagamentos, v.linha.pagamentosCents);
        EXPECT_EQ(dias.last().saldoCents, v.linha.saldoCents);
        QStringList anterior;
        for (const Page& pg : v.detalhe)
            for (const auto* it : pg.findAll("ppSaldoAnterior")) anterior << it->text;
        ASSERT_FALSE(anterior.isEmpty());
        EXPECT_EQ(centavos(anterior.first()),
                  v.linha.saldoCents - v.linha.receitasCents + v.linha.pagamentosCents);
    }
    // the day of the line fell below zero; the overdue line holds both overdue groups
    EXPECT_EQ(vistos[2].linha.saldoCents, -27000);
    EXPECT_EQ(vistos[0].linha.pagamentosCents, 7000);
}

// On a read-only standby the window runs the same report: the company list travels in a
// setting of the session instead of rows, and the page footer says how fresh the data is.
TEST(Janela, RunsTheSameReportOnAHotStandby) {
    FLUXO_REQUIRE_DB();
    Janela j;
    j.f.exemploTrabalhado();
    j.exemplo(true);
    j.w.edtEmpresa->setPlainText("1\n12");
    const QStringList elementos = {"ppDBTextDescricaoData", "ppSaldoAnterior", "ppSaldoDia",
                                   "ppSaldoAtual",          "ppCalcDespesa",   "ppCalcPendente"};
    auto figuras = [&] {
        QStringList f;
        for (const QString& e : elementos) f << e + ": " + j.textos(e).join(' ');
        return f;
    };
    j.visualiza();
    ASSERT_TRUE(j.erros.isEmpty()) << j.erros.join('\n').toStdString();
    const QStringList noPrimario = figuras();
    EXPECT_TRUE(j.textos("ppLabelDadosAte").isEmpty());

    const QString replica = test::standbyUri(j.f.db().uri());
    test::esperaReplica(j.f.db(), replica);
    {
        QSqlDatabase con = platform::openDatabaseFromUri(replica, "janela_replica");
        QSqlQuery(con).exec("select pkg_kelvo.set_empresa(1)");
        j.f.usaConexao(con);
        j.visualiza();
        j.f.usaConexao(j.f.db().db());
    }
    QSqlDatabase::removeDatabase("janela_replica");
    ASSERT_TRUE(j.erros.isEmpty()) << j.erros.join('\n').toStdString();
    EXPECT_EQ(figuras(), noPrimario);
    const QStringList frescor = j.textos("ppLabelDadosAte");
    ASSERT_FALSE(frescor.isEmpty());
    EXPECT_TRUE(frescor.first().contains(
        QRegularExpression("^Dados até \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d$")))
        << frescor.first().toStdString();
}
