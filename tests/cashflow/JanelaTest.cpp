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
#include <QHash>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScatterSeries>
#include <QSqlQuery>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>

#include <libpq-fe.h>

#include "Planilha.h"
#include "access/ConnectionUri.h"
#include "cashflow/ComandoRelatorio.h"
#include "cashflow/FluxoFixture.h"
#include "cashflow/GraficoSaldo.h"
#include "cashflow/PlanilhaFluxo.h"
#include "cashflow/Previa.h"
#include "cashflow/RelatorioFluxoCaixa.h"
#include "cashflow/U_RFluxoCaixaFrigorifico.h"
#include "forms/NumEdit.h"
#include "forms/Preview.h"
#include "platform/AppException.h"
#include "platform/LanguageDispatcher.h"
#include "report/Report.h"
#include "support/Dinheiro.h"
#include "support/Replica.h"

using namespace fluxo;
using namespace fluxo::cashflow;
using core::Decimal;
using report::Page;
using report::Report;

namespace {

using test::quandoPreviewPronto;

// Returns the text of a PDF through the external tool pdftotext. The -layout option keeps what
// stands side by side on the page in one line of text, which the callers' patterns rely on to
// match a whole printed row; "-" sends the text to standard output. If the tool does not start or
// prints nothing the result is empty, and the caller's pattern fails to match.
QString pdfTexto(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The window under test with its database and everything a run leaves behind. Member order
// matters: the fixture is built before the window and destroyed after it, so the window has its
// database for its whole life. Messages pile up in erros, and each collected layout adds to
// previews; paginas and layout describe the latest run.
struct Janela {
    test::FluxoFixture f{test::FluxoFixture::Cadastros::Janela};
    TF_RFluxoCaixaFrigorifico w;
    QStringList erros;
    QList<Page> paginas;
    QString layout;
    int previews = 0;

    // janelaDePreview: the layout goes to the real preview window instead of being collected.
    explicit Janela(bool janelaDePreview = false) {
        // The handler is global and captures this object, so messages that would reach the user
        // land in erros instead. The destructor takes it away again; otherwise a later message
        // would be written into a destroyed object.
        platform::setExceptionHandler([this](QObject*, const QString& m) { erros << m; });
        // Replacing this hook keeps the preview window from opening: the report is laid out here
        // and its pages are copied, so a test can read them after the click has returned. With
        // janelaDePreview the hook is left alone and the test has to handle the real preview
        // itself, through quandoPreviewPronto.
        if (!janelaDePreview)
            w.visualizaLayout = [this](QObject*, Report& r) {
                ++previews;
                layout = r.name();
                r.generate();
                paginas = r.pages();
            };
        // Several tests move the focus or send keys, and leaving a field is what triggers the
        // company list and the balance fetch. Qt gives the focus to a widget of the active window,
        // hence the explicit activation after showing it.
        w.show();
        QApplication::setActiveWindow(&w);
        w.activateWindow();
    }
    ~Janela() { platform::setExceptionHandler({}); }

    // The criteria of the worked example, typed over the defaults.
    void exemplo(bool analitico) {
        // Sets the dates, the opening balance and the overdue option, and leaves the local
        // company, the company memo and the other options as they are. The format is switched only
        // towards analytic: with analitico false it stays as it was, so a test that ran the
        // analytic report must click botao(0) before it comes back here for a synthetic one.
        w.edtDataInicial->setDate(QDate(2026, 12, 15));
        w.edtDataFinal->setDate(QDate(2027, 1, 14));
        w.edtDataBase->setDate(QDate(2026, 12, 15));
        w.edtSaldoInicial->setValue(test::dinheiro("1000"));
        w.cbIncluirValoresVencidos->setChecked(true);
        if (analitico) w.rgFormato->botao(1)->click();
    }
    // Clears the pages and the layout name before the click, so that a refused or failed run shows
    // as empty and not as the previous report. erros and previews are not cleared: tests that run
    // several times compare running counts.
    void visualiza() {
        paginas.clear();
        layout.clear();
        w.B_Visualiza->click();
    }
    // Collects the printed texts of one layout element, page by page. There is one entry for each
    // time the element was printed, blank ones included: a pending sum of zero gives "", while an
    // element that was not printed at all gives an empty list. Comparing whole lists therefore
    // checks the number and the order of the lines too.
    QStringList textos(const QString& elemento) const {
        QStringList t;
        for (const Page& p : paginas)
            for (const auto* it : p.findAll(elemento)) t << it->text;
        return t;
    }
    // Number of the first page on which the element shows exactly this text, or 0 when it shows it
    // nowhere.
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
    EXPECT_EQ(w.edtDataInicial->date(), hoje);
    EXPECT_EQ(w.edtDataFinal->date(), hoje.addDays(30));
    EXPECT_EQ(w.edtDataBase->date(), hoje);
    EXPECT_EQ(w.edtSaldoInicial->Value(), test::dinheiro("0"));
    EXPECT_EQ(w.cmbEmpresaLocal->currentData().toInt(), 1);  // the current company
    EXPECT_EQ(w.cmbEmpresaLocal->itemData(w.cmbEmpresaLocal->findText("<Todas>")).toInt(), 0);
    // The caption begins as "< Todas >" with inner blanks, whereas leaving an emptied memo writes
    // "<Todas>" (see CompanyMemoSearchAndExit). Both spellings are expected as they are, so the
    // two literals must not be unified in the tests alone.
    EXPECT_EQ(w.lblCaptionEmpresa->text(), "< Todas >");
    EXPECT_EQ(w.rgFormato->itemIndex(), 0);
    EXPECT_FALSE(w.pnlOrdenacao->isVisibleTo(&w));
    EXPECT_FALSE(w.CheckGrupoFinanceiro->isEnabled());
    EXPECT_EQ(w.gbOpcaoDeImpressao->height(), 200);
    EXPECT_EQ(w.height(), 450);
    for (QCheckBox* c : {w.cbIncluirValoresVencidos, w.cbComprasSuprimentos, w.cbComprasGado,
                         w.cbPrevisoesComissao, w.cbPrevisoesFrete})
        EXPECT_FALSE(c->isChecked()) << c->objectName().toStdString();

    w.rgFormato->botao(1)->click();
    EXPECT_TRUE(w.pnlOrdenacao->isVisibleTo(&w));
    EXPECT_EQ(w.rgOrdenacao->itemIndex(), 0);
    EXPECT_TRUE(w.CheckGrupoFinanceiro->isEnabled());
    EXPECT_FALSE(w.CheckGrupoFinanceiro->isChecked());
    // The analytic format needs room for the ordering panel: the group box goes from 200 to 225
    // and the window from 450 to 475, the same 25 pixels, so nothing else in the window changes
    // its size for it.
    EXPECT_EQ(w.gbOpcaoDeImpressao->height(), 225);
    EXPECT_EQ(w.height(), 475);

    // Leaves an ordering and a summary option that are not the defaults and goes through the
    // synthetic format, to show what does not survive: the summary is cleared on the way out, the
    // ordering on the way back in.
    w.rgOrdenacao->botao(2)->click();
    w.CheckGrupoFinanceiro->setChecked(true);
    w.rgFormato->botao(0)->click();
    EXPECT_FALSE(w.CheckGrupoFinanceiro->isChecked());
    EXPECT_FALSE(w.CheckGrupoFinanceiro->isEnabled());
    w.rgFormato->botao(1)->click();
    EXPECT_EQ(w.rgOrdenacao->itemIndex(), 0);  // every switch to analytic resets the ordering

    // Enter moves on from a field; in the memo it starts a new line
    w.edtDataInicial->setFocus();
    QTest::keyClick(w.edtDataInicial, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.edtDataFinal);
    w.edtEmpresa->setFocus();
    QTest::keyClicks(w.edtEmpresa, "1");
    QTest::keyClick(w.edtEmpresa, Qt::Key_Return);
    QTest::keyClicks(w.edtEmpresa, "2");
    EXPECT_EQ(w.edtEmpresa->toPlainText(), "1\n2");

    // The window system showing the window again (restored from the task bar) keeps the
    // criteria; showing the window anew starts from the defaults
    w.edtDataInicial->setDate(QDate(2026, 1, 2));
    // A show event built by hand is not spontaneous; the helper from Qt's test library sets the
    // flag that Qt puts on events coming from the window system. That flag is the whole difference
    // between this event and the one that hide() and show() cause below, and the criteria must
    // survive the first and not the second.
    QShowEvent restaurada;
    QSpontaneKeyEvent::setSpontaneous(&restaurada);
    // event() is protected in QWidget but public in QObject, so the call goes through the base
    // class; being virtual, it still reaches the window's own handling.
    static_cast<QObject&>(w).event(&restaurada);  // as delivered by the window system
    EXPECT_EQ(w.edtDataInicial->date(), QDate(2026, 1, 2));
    EXPECT_EQ(w.rgFormato->itemIndex(), 1);
    w.hide();
    w.show();
    EXPECT_EQ(w.edtDataInicial->date(), hoje);
    EXPECT_EQ(w.rgFormato->itemIndex(), 1);  // the format stays; its layout is laid out again
    EXPECT_TRUE(w.pnlOrdenacao->isVisibleTo(&w));
    EXPECT_TRUE(j.erros.isEmpty()) << j.erros.join('\n').toStdString();
}

TEST(Janela, ToolbarKeysAndLanguageOfTheReportBase) {
    FLUXO_REQUIRE_DB();
    Janela j;
    auto& w = j.w;
    EXPECT_EQ(w.windowTitle(), "Relatório Fluxo de Caixa");
    for (QToolButton* b : {w.B_Visualiza, w.B_Imprime, w.B_Sair})
        EXPECT_TRUE(b->isVisibleTo(&w)) << b->objectName().toStdString();
    // The toolbar of the criteria window offers view, print and exit. Export belongs to the
    // preview, where there is a report to export, so the button of the same name is expected to be
    // hidden here.
    EXPECT_FALSE(w.B_Exportar->isVisibleTo(&w));
    EXPECT_FALSE(w.B_Envia->isVisibleTo(&w));
    EXPECT_EQ(w.B_Visualiza->text(), "&Visualiza");

    // Enter in the last field goes round to the first; Escape leaves the window open
    w.cbPrevisoesFrete->setFocus();
    // The freight option is the last stop and the local company the first, so Enter must wrap
    // around rather than stay where it is. Escape is then sent to the field that has just received
    // the focus.
    QTest::keyClick(w.cbPrevisoesFrete, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.cmbEmpresaLocal);
    QTest::keyClick(w.cmbEmpresaLocal, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());

    // A switch of language reaches the toolbar; the window's own captions stay Portuguese
    auto& idioma = platform::LanguageDispatcher::instance();
    // The dispatcher is one instance for the whole process. The language is put back to Portuguese
    // at the end of the test, since the other tests compare Portuguese texts and would find the
    // English ones.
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
    // With true the real preview opens. Its callback copies what it needs into local variables,
    // because by the time the click on B_Visualiza returns the preview has been closed, and the
    // checks come after that.
    Janela j(true);
    auto& w = j.w;
    j.f.exemploTrabalhado();
    j.exemplo(true);
    // The print dialog answers by printing to a PDF file of its own each time
    QTemporaryDir dir;
    QStringList impressos;
    // Stands in for the print dialog and accepts by returning true. The file name counts the
    // printouts made so far, so the first goes to impresso1.pdf and the second to impresso2.pdf,
    // and neither overwrites the other. The handler refers to local variables, so it is removed
    // before the end of the test.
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
        // The page field holds a decimal: page 1 is 100 cents, and dividing by 100 gives the page
        // number back.
        paginaMostrada = int(p->edtPagina->Value().toCents() / 100);
        paginas = p->visualizador->pageCount();
        for (const Page& pg : p->visualizador->report()->pages())
            for (const auto* it : pg.findAll("ppSaldoAtual")) saldos << it->text;
        // The run that opened this preview has not ended, so the guard must swallow the click. If
        // it started a second run, the print handler would add a file of its own and the count
        // taken two lines below would be 2 instead of 1.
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
    // Closing the preview must end the run completely: the guard is released, which lets the next
    // click work, and the statement is closed.
    EXPECT_FALSE(w.BotaoClicado);
    EXPECT_FALSE(w.relatorio().instrucao("Q_Relatorio").isActive());
    // Imprime: a run of its own straight to the printer
    w.B_Imprime->click();
    Report::setPrintDialogHandler(nullptr);
    // One file from the preview's own button and one from Imprime. The click dropped during the
    // preview must not have been queued and carried out later, which would make a third.
    ASSERT_EQ(impressos.size(), 2);
    // both printouts show the balances of the preview
    const QRegularExpression grupos(
        "VENCIDOS\\s+1\\.000,00\\s.*150,00\\s+1\\.150,00\\s*\\n"
        "(.*\\n)*.*16/12/2026\\s+1\\.150,00\\s.*-500,00\\s+650,00");
    // The pattern follows the balances through both groups: 1.000,00 + 150,00 = 1.150,00 on the
    // overdue row, and 1.150,00 - 500,00 = 650,00 on the row of 16/12. A dot does not match a line
    // break here, so each half has to match within one printed row, and the part between them
    // skips whole lines.
    for (const QString& pdf : impressos)
        EXPECT_TRUE(grupos.match(pdfTexto(pdf)).hasMatch()) << pdfTexto(pdf).toStdString();
    EXPECT_TRUE(j.erros.isEmpty()) << j.erros.join('\n').toStdString();
}

// A report total as a plain number ("1.150,00" -> "1150.00").
QString numero(QString texto) {
    // The order counts: the dots that separate thousands go first, and then the comma becomes the
    // decimal point. The other way round the new point would be removed as well, and "1.150,00"
    // would become "115000".
    return texto.remove('.').replace(',', '.');
}

// The cells of the criteria sheet by caption.
QHash<QString, test::CelulaLida> criteriosLidos(const test::PlanilhaLida& p) {
    // Reads captions from the first column and values from the second; a row that lacks either is
    // passed over. Looking up a caption that is not there gives an empty cell, so a missing
    // criterion shows up as a failed comparison in the caller.
    QHash<QString, test::CelulaLida> c;
    for (int r = 0; r < p.folhas.value("Critérios").linhas.size(); ++r) {
        const test::FolhaLida& f = p.folhas["Critérios"];
        if (f.celula(r, 0) && f.celula(r, 1)) c[f.celula(r, 0)->valor.toString()] = *f.celula(r, 1);
    }
    return c;
}

// Brings an exact number to two decimals so that the same amount compares equal however it was
// written: "0" becomes "0.00". An empty text stays empty and is not turned into a zero.
QString doisDecimais(const QString& exato) {
    return exato.isEmpty() ? QString() : Decimal::fromText(exato).value().toString(2);
}

// The sum of a column of the workbook's table, to the cent.
QString somaDaColuna(const test::FolhaLida& f, const QString& titulo) {
    // Starts at row 1 because row 0 holds the titles, and passes over missing cells, which is how
    // a blank amount appears in the workbook. Each value is turned into a decimal before it is
    // added, so the sum does not gather binary rounding errors.
    Decimal soma;
    const int c = f.coluna(titulo);
    for (int r = 1; r < f.linhas.size(); ++r)
        if (const test::CelulaLida* cel = f.celula(r, c))
            soma += Decimal::fromDouble(cel->valor.toDouble());
    return soma.toString(2);
}

TEST(Janela, ThePreviewExportsTheWorkbookOfTheReportOnScreen) {
    FLUXO_REQUIRE_DB();
    Janela j(true);
    j.f.exemploTrabalhado();
    QTemporaryDir dir;
    // One case per format. The two layouts print their totals, their payables and their running
    // balance in elements of different names, and the workbook gives the columns different titles,
    // so each case carries its own set.
    struct Caso {
        bool analitico;
        // the layout's elements that total the receivables and the payables and that print
        // the running balance, and the workbook's titles of those columns
        const char *receitas, *despesas, *saldo;
        QString tituloReceitas, tituloDespesas;
        QString arquivo;
    } casos[] = {{false, "ppSumVALOR_RECEITA", "ppSumVALOR_DESPESA", "SALDO_FINAL",
                  "Contas Receber", "Contas Pagar", dir.filePath("sintetico.xlsx")},
                 {true, "ppCalcReceita", "ppCalcDespesa", "ppSaldoAtual", "Receber", "Pagar",
                  dir.filePath("analitico.xlsx")}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.arquivo.toStdString());
        j.exemplo(c.analitico);
        bool visto = false, botao = false;
        QString status;
        Decimal receitas, despesas;
        QString saldo;
        // Reads the printed figures and exports in the same callback, so both come from the same
        // run. Receipts and payables are added up because the analytic layout prints a total for
        // each date group; the balance is overwritten by each one found, which leaves the last
        // printed one, 650.00.
        quandoPreviewPronto([&](forms::TF_Preview* p) {
            visto = true;
            botao = p->B_Exportar->isVisible();
            for (const Page& pg : p->visualizador->report()->pages()) {
                for (const auto* it : pg.findAll(c.receitas))
                    receitas += *Decimal::fromText(numero(it->text));
                for (const auto* it : pg.findAll(c.despesas))
                    despesas += *Decimal::fromText(numero(it->text));
                for (const auto* it : pg.findAll(c.saldo)) saldo = numero(it->text);
            }
            // Replaces the file dialog with a fixed answer, so the export button can be clicked
            // without anybody there to choose a name.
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
        const test::PlanilhaLida p = test::lePlanilhaOpenpyxl(c.arquivo);
        ASSERT_TRUE(p.erro.isEmpty()) << p.erro.toStdString();
        const test::FolhaLida& f = p.folhas["Fluxo de Caixa"];
        EXPECT_EQ(test::defeitosDaTabela(f), QStringList());
        // the columns sum to the printed totals; the last balance is the printed one
        EXPECT_EQ(somaDaColuna(f, c.tituloReceitas), receitas.toString(2));
        EXPECT_EQ(somaDaColuna(f, c.tituloDespesas), despesas.toString(2));
        EXPECT_EQ(receitas.toString(2), "200.00");
        const test::CelulaLida* ultimo =
            f.celula(int(f.linhas.size()) - 1, f.coluna("Saldo Atual"));
        ASSERT_NE(ultimo, nullptr);
        EXPECT_EQ(QString::number(ultimo->valor.toDouble(), 'f', 2), saldo);
        EXPECT_EQ(saldo, "650.00");
        EXPECT_EQ(criteriosLidos(p).value("Formato").valor.toString(),
                  c.analitico ? "Analítico" : "Sintético");
        // Back to synthetic, because exemplo() does not switch in that direction.
        j.w.rgFormato->botao(0)->click();
    }
}

TEST(Janela, CompanyMemoSearchAndExit) {
    FLUXO_REQUIRE_DB();
    Janela j;
    auto& w = j.w;
    w.edtEmpresa->setFocus();
    // Blanks around a code and empty lines are not codes: of these four lines two rows with 12 are
    // expected. The repetition is kept in the stored list, and it is removed only in the names
    // shown beside the memo.
    w.edtEmpresa->setPlainText(" 12\n\n12\n  ");
    w.edtDataInicial->setFocus();  // leaving the memo writes the list
    EXPECT_EQ(j.lista(), QStringList({"12", "12"}));
    EXPECT_EQ(w.lblCaptionEmpresa->text(), "");

    // F5 searches the permitted companies not yet listed and appends the ones picked
    QString sqlPesquisa;
    // Takes the place of the search dialog: it receives the statement the dialog would run, fills
    // in the chosen codes and returns true for a confirmed choice. The statement is kept so that
    // it can be run further down.
    w.pesquisaEmpresas = [&](const QString& sql, QStringList& escolhidos) {
        sqlPesquisa = sql;
        escolhidos = {"2", "1"};
        return true;
    };
    w.edtEmpresa->setFocus();
    QTest::keyClick(w.edtEmpresa, Qt::Key_F5);
    // The picks are appended below the text as typed, blanks and empty line included; the memo is
    // not tidied up. The stored list is rewritten at once, without waiting for the focus to leave
    // the memo.
    EXPECT_EQ(w.edtEmpresa->toPlainText(), " 12\n\n12\n  \n2\n1");
    EXPECT_EQ(j.lista(), QStringList({"1", "2", "12", "12"}));
    // beside the memo of codes, each company listed once by code and name, in the memo's order
    EXPECT_EQ(w.lblNomesEmpresas->text(),
              "12 - FRIGORIFICO DOZE; 2 - FRIGORIFICO DOIS; 1 - FRIGORIFICO UM");
    {
        // the search statement offers the permitted companies not in the list yet
        access::Query q;
        // The text was captured while the list held nothing but 12, but it is opened after 2 and 1
        // were added. No rows come back, so the statement reads the stored list when it is opened,
        // and with 1, 2 and 12 listed there is no permitted company left to offer.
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
    w.edtDataInicial->setFocus();
    ASSERT_EQ(j.erros.size(), 1);
    EXPECT_TRUE(j.erros[0].contains("linha 2")) << j.erros[0].toStdString();
    EXPECT_TRUE(j.erros[0].contains("12a"));
    EXPECT_EQ(j.lista(), QStringList({"1"}));
    EXPECT_EQ(w.lblNomesEmpresas->text(), "1 - FRIGORIFICO UM");
    w.edtEmpresa->setFocus();
    // An unknown number is a well-formed code: it keeps its place in the order of names, marked as
    // not registered or not permitted, beside the name of company 2.
    w.edtEmpresa->setPlainText("99\n2");
    w.edtDataInicial->setFocus();
    EXPECT_EQ(w.lblNomesEmpresas->text(),
              "99 - não cadastrada ou não permitida; 2 - FRIGORIFICO DOIS");
    j.erros.clear();
    w.edtEmpresa->setFocus();
    w.edtEmpresa->setPlainText("1\n12a");
    w.edtDataInicial->setFocus();
    // The faulty memo is reported twice: once when the focus leaves it and once more when the
    // report is asked for, hence two messages after the clear. The run stops there, before the
    // preview.
    j.visualiza();
    EXPECT_EQ(j.previews, 0);
    EXPECT_EQ(j.erros.size(), 2);
    EXPECT_EQ(w.edtEmpresa->toPlainText(), "1\n12a");

    w.edtEmpresa->setFocus();
    // A memo with nothing but blanks and line breaks counts as empty: the stored list loses its
    // rows, which stands for all companies.
    w.edtEmpresa->setPlainText(" \n ");
    w.edtDataInicial->setFocus();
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
    j.w.cmbEmpresaLocal->setCurrentIndex(j.w.cmbEmpresaLocal->findData(1));
    // A second connection, opened directly with libpq, is needed because a session is not held up
    // by its own locks. Access exclusive mode conflicts even with plain reads, so the balance
    // query has to wait until this session ends its transaction.
    PGconn* outra = PQconnectdb(j.f.db().uri().toUtf8().constData());
    ASSERT_EQ(PQstatus(outra), CONNECTION_OK);
    PQclear(PQexec(outra, "begin; lock table kelvo_fin.conta_corrente in access exclusive mode"));
    bool durante = false;
    QString nota;
    // The timer can fire only if events are still handled while the window waits for the server.
    // It is started before the focus moves, reads the note in the middle of the fetch and then
    // rolls back, which releases the lock and lets the fetch finish. If the wait did not handle
    // events, the rollback would never come.
    QTimer::singleShot(0, [&] {
        durante = true;
        // The text is taken only when the label is showing, so a label that has its text but stays
        // hidden gives an empty note and fails the comparison below.
        nota = j.w.lblBuscandoSaldo->isVisibleTo(&j.w) ? j.w.lblBuscandoSaldo->text() : QString();
        PQclear(PQexec(outra, "rollback"));
    });
    // The fetch is tied to leaving the field, so the base date has to receive the focus first
    // before it can lose it.
    j.w.edtDataBase->setFocus();
    j.w.edtDataInicial->setFocus();  // leaving the base date
    PQfinish(outra);
    EXPECT_TRUE(j.erros.isEmpty()) << j.erros.join('\n').toStdString();
    EXPECT_TRUE(durante);
    EXPECT_EQ(nota, "buscando saldo das contas…");
    EXPECT_FALSE(j.w.lblBuscandoSaldo->isVisibleTo(&j.w));
    EXPECT_EQ(j.w.edtSaldoInicial->Value(), test::dinheiro("1000"));
    EXPECT_FALSE(j.w.lblSaldoDesatualizado->isVisibleTo(&j.w));
}

// The format's strip holds its controls whole and apart in the window's font, whichever
// platform draws it: none overlaps another or leaves the strip, the strip stays inside its
// group box and the box inside the window, and the report list, closed, shows its longest item
// ("Previsto x Realizado") whole, as it is painted (the style's text field, a pixel in from
// each side).
TEST(Janela, TheFormatStripShowsTheReportListWholeBesideTheFormat) {
    FLUXO_REQUIRE_DB();
    Janela j;
    auto& w = j.w;
    // Direct children only: a widget's geometry is relative to its parent, so the rectangles of
    // controls nested deeper could not be compared with these or with the strip's.
    const QList<QWidget*> controles =
        w.pnlFormato->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    ASSERT_GE(controles.size(), 3);
    // Each pair is tested once, as b starts after a. Rectangles that merely touch do not
    // intersect, so controls may stand edge to edge.
    for (int a = 0; a < controles.size(); ++a) {
        const QRect ga = controles[a]->geometry();
        const std::string nome = controles[a]->objectName().toStdString();
        EXPECT_TRUE(w.pnlFormato->rect().contains(ga)) << nome;
        for (int b = a + 1; b < controles.size(); ++b)
            EXPECT_FALSE(ga.intersects(controles[b]->geometry()))
                << nome << " / " << controles[b]->objectName().toStdString();
    }
    EXPECT_TRUE(w.gbOpcaoDeImpressao->rect().contains(w.pnlFormato->geometry()));
    EXPECT_TRUE(w.clientArea()->rect().contains(w.gbOpcaoDeImpressao->geometry()));

    QComboBox* const lista = w.cmbRelatorio;
    // Measures every item in the list's own font. The check that follows ties the widest one to
    // the named item; if a longer one is added, this test is where it shows.
    int maior = 0;
    for (int i = 0; i < lista->count(); ++i)
        maior = std::max(maior, lista->fontMetrics().horizontalAdvance(lista->itemText(i)));
    EXPECT_EQ(maior, lista->fontMetrics().horizontalAdvance("Previsto x Realizado"));
    for (int i = 0; i < lista->count(); ++i) {
        lista->setCurrentIndex(i);
        // The style is asked for the rectangle in which it paints the closed list's text, and it
        // needs an option that describes the control. It is filled in by hand, since the combo
        // box's own method for that is protected. Leaving out a pixel on each side, an item 120
        // pixels wide needs a field of at least 122.
        QStyleOptionComboBox opcao;
        opcao.initFrom(lista);
        opcao.editable = false;
        opcao.frame = true;
        opcao.subControls = QStyle::SC_All;
        opcao.currentText = lista->currentText();
        const QRect campo = lista->style()->subControlRect(QStyle::CC_ComboBox, &opcao,
                                                           QStyle::SC_ComboBoxEditField, lista);
        EXPECT_GE(campo.width() - 2, maior) << lista->currentText().toStdString();
        // nothing of the strip moved with the choice
        EXPECT_TRUE(w.pnlFormato->rect().contains(lista->geometry()));
    }
}

TEST(Janela, LayoutByFormatAndPendingSetting) {
    FLUXO_REQUIRE_DB();
    Janela j;
    j.f.exemploTrabalhado();
    j.exemplo(false);
    // A case pairs the local company with a format. The synthetic format has two layouts, chosen
    // by the company's setting: 0 gives ppReport1 and 1 gives ppReport2. The analytic format gives
    // ppReport3 for company 2, whose setting is 1.
    struct Caso {
        int empresaLocal;
        int formato;
        const char* layout;
    };
    // company 1 has the setting 0, company 2 has 1; "<Todas>" reads the current company (1)
    for (const Caso& c : {Caso{1, 0, "ppReport1"}, Caso{2, 0, "ppReport2"}, Caso{0, 0, "ppReport1"},
                          Caso{2, 1, "ppReport3"}}) {
        SCOPED_TRACE(c.layout);
        // Chosen by the company's code stored with the item and not by its position, so the order
        // of the companies in the list does not matter.
        j.w.cmbEmpresaLocal->setCurrentIndex(j.w.cmbEmpresaLocal->findData(c.empresaLocal));
        j.w.rgFormato->botao(c.formato)->click();
        j.visualiza();
        EXPECT_EQ(j.layout, c.layout);
        EXPECT_TRUE(j.erros.isEmpty()) << j.erros.join('\n').toStdString();
    }
    // company 2 has no documents: no lines; with company 1 the synthetic lines show
    j.w.rgFormato->botao(0)->click();
    j.w.cmbEmpresaLocal->setCurrentIndex(j.w.cmbEmpresaLocal->findData(1));
    j.visualiza();
    EXPECT_EQ(j.textos("DATA"), QStringList({"VENCIDOS", "16/12/2026"}));
    // Opening balance 1.000,00, plus 200,00 and less 50,00 overdue, gives 1.150,00; on 16/12
    // 400,00 of payables and 100,00 of cattle leave 650,00. The 30,00 awaiting approval has its
    // own column and is not taken off the balance.
    EXPECT_EQ(j.textos("SALDO_FINAL"), QStringList({"1.150,00", "650,00"}));
    EXPECT_EQ(j.textos("VALOR_DESPESA_PENDENTE"), QStringList({"0,00", "30,00"}));
    EXPECT_EQ(j.textos("ppLabelVALOR_DESPESA_PENDENTE"), QStringList({"Ag. Aprovação"}));
    // 50,00 + 400,00. The 100,00 paid for cattle is in a column of its own and stays out of this
    // total.
    EXPECT_EQ(j.textos("ppSumVALOR_DESPESA"), QStringList({"450,00"}));
    EXPECT_EQ(j.textos("ppSystemVariablePagina"), QStringList({"Página 1 de 1"}));
    // exemplo() ticks the overdue option and no forecast, so the report's printed boxes must show
    // the first as checked and the freight one as not.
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
    // The overdue group has 200,00 of receipts less 50,00 of payables; the day has 400,00 and
    // 100,00 going out. Each group's closing balance is the opening balance of the next, 1.150,00
    // here.
    EXPECT_EQ(j.textos("ppSaldoDia"), QStringList({"150,00", "-500,00"}));
    EXPECT_EQ(j.textos("ppSaldoAtual"), QStringList({"1.150,00", "650,00"}));
    // A pending sum of zero prints as blank even in the footer, unlike the commission total below,
    // which prints 0,00.
    EXPECT_EQ(j.textos("ppCalcPendente"), QStringList({"", "30,00"}));
    EXPECT_EQ(j.textos("ppCalcDespesa"), QStringList({"50,00", "400,00"}));
    // blank when zero in the lines, a zero in the group footers
    EXPECT_EQ(j.textos("ppCalcComissao"), QStringList({"0,00", "0,00"}));
    EXPECT_TRUE(j.textos("VALOR_COMISSAO").filter(QRegularExpression("\\d")).isEmpty());
    // no summary asked: neither table, neither statement
    EXPECT_TRUE(j.textos("ppResumoLabelGrupo").isEmpty());
    // A summary that was not asked for must not cost a query either: its three statements stay
    // closed, besides the tables being absent from the pages.
    EXPECT_FALSE(j.w.relatorio().instrucao("Q_Resumo").isActive());
    EXPECT_FALSE(j.w.relatorio().instrucao("Q_ResumoFinal").isActive());
    EXPECT_FALSE(j.w.relatorio().instrucao("Q_ResumoDias").isActive());
    // no entity footers outside the "Data, Entidade" ordering
    EXPECT_TRUE(j.textos("ppSumEntidadeVALOR_DESPESA").isEmpty());

    // printing from the preview lays the same run out again: the same balances
    Report& r = j.w.relatorio().report(cashflow::Layout::ppReport3);
    // The running balance is built up while the pages are laid out, so a second pass has to begin
    // again from the opening balance. If it went on from the first pass, it would start at 650,00
    // and end at 300,00.
    r.generate();
    j.paginas = r.pages();
    EXPECT_EQ(j.textos("ppSaldoAnterior"), QStringList({"1.000,00", "1.150,00"}));
    EXPECT_EQ(j.textos("ppSaldoAtual"), QStringList({"1.150,00", "650,00"}));

    // with the summary: a day table after every group footer and the final table
    j.w.CheckGrupoFinanceiro->setChecked(true);
    // Picks the ordering by date and entity, the one that prints entity footers, so that the same
    // run can check them together with the summary tables.
    j.w.rgOrdenacao->botao(2)->click();
    j.visualiza();
    EXPECT_EQ(j.textos("ppResumoLabelGrupo").size(), 2);
    // each day's table holds that day's groups only
    EXPECT_EQ(j.textos("ppResumoGRUPO_EMPENHO"),
              QStringList({"PAGAR", "RECEBER", "PAGAR", "PECUARISTA"}));
    // Each table ends on the net of its group, and the final table on that of the whole period:
    // 150,00 - 500,00 = -350,00, which is also the last balance less the first, 650,00 - 1.000,00.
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
    // The rules follow the footers with an amount: one for the receipts (200,00) and two for the
    // payables (50,00 and 400,00). The blank footers get none.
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
    // Cattle forecasts are switched on, and overdue values already are, so that the run starts
    // with a mixture of ticked and clear options. Inverting them all later makes a late read
    // visible whichever option it concerns.
    w.cbComprasGado->setChecked(true);
    int mudancas = 0;
    // The step runs after the run has started and before its main statement opens, the earliest
    // point at which a late read of the controls would do harm. The counter limits the change to
    // the first opening; the later check for 1 also shows that the statement was opened once.
    w.relatorio().instrucao("Q_RelatorioAnalitico").addBeforeOpen([&](access::Query&) {
        if (mudancas++) return;
        // Touches every criterion: company, list, dates, balance, format, ordering, summary and
        // the five options. The period moves to 2020 and the format to synthetic, so a value read
        // again from the window would give other figures or another layout.
        w.cmbEmpresaLocal->setCurrentIndex(w.cmbEmpresaLocal->findData(2));
        w.edtEmpresa->setPlainText("2");
        w.edtDataInicial->setDate(QDate(2020, 1, 1));
        w.edtDataFinal->setDate(QDate(2020, 1, 2));
        w.edtDataBase->setDate(QDate(2020, 1, 1));
        w.edtSaldoInicial->setValue(test::dinheiro("5"));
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
    // The printed boxes are those of the start: overdue and cattle ticked, purchases clear. After
    // the step the window shows the opposite of all three.
    EXPECT_TRUE(j.paginas[0].find("myCheckBox3")->checked);   // overdue values
    EXPECT_FALSE(j.paginas[0].find("myCheckBox4")->checked);  // purchases
    EXPECT_TRUE(j.paginas[0].find("myCheckBox5")->checked);   // cattle

    // the summaries, opened after the change, bound the run's values
    RelatorioFluxoCaixa& rel = w.relatorio();
    for (access::Query* q : {&rel.instrucao("Q_ResumoDias"), &rel.instrucao("Q_ResumoFinal")}) {
        // Reads back the value a parameter was bound to when its statement opened. Both summaries
        // open after the controls changed, so the parameters show directly which criteria they
        // were given, even where the figures would happen to agree.
        auto valor = [q](const char* nome) { return q->paramByName(nome).value(); };
        EXPECT_EQ(valor("data_inicial").toDate(), QDate(2026, 12, 15));
        EXPECT_EQ(valor("data_final").toDate(), QDate(2027, 1, 14));
        EXPECT_EQ(valor("data_base").toDate(), QDate(2026, 12, 15));
        EXPECT_EQ(valor("empresa_local").toInt(), 1);
        // Zero because the company memo was empty when the run started; it has held "2" since the
        // step.
        EXPECT_EQ(valor("filtrarEmpresa").toInt(), 0);
        EXPECT_EQ(valor("inclui_vencidos").toInt(), 1);
        // The forecast options travel as "S" or "N", the overdue option as 1 or 0.
        EXPECT_EQ(valor("previsao_compras").toString(), "N");
        EXPECT_EQ(valor("previsao_gado").toString(), "S");
    }
    EXPECT_EQ(rel.criterios().dataFinal, QDate(2027, 1, 14));
}

// The controls hold criteria only while the window shows them: a window that is not showing
// starts no run, so it writes no company list and opens no statement; shown again, it runs.
TEST(Janela, AWindowThatIsNotShowingStartsNoRun) {
    FLUXO_REQUIRE_DB();
    Janela j;
    j.f.exemploTrabalhado();
    j.exemplo(false);
    const QStringList lista = j.lista();
    // The text is set without the focus entering or leaving the memo, so nothing is stored at this
    // point. The list can change only through a run, which is what the comparison after the click
    // looks for.
    j.w.edtEmpresa->setPlainText("1");
    j.w.hide();
    // click() on a button works even if its window is hidden, so the window itself has to turn the
    // run down. It does so silently: no preview, no message.
    j.visualiza();
    EXPECT_EQ(j.previews, 0);
    EXPECT_EQ(j.lista(), lista);
    EXPECT_TRUE(j.erros.isEmpty()) << j.erros.join('\n').toStdString();

    // Shown anew, the dates go back to their defaults, but the memo keeps its "1" and the format
    // is still synthetic. The run now goes through and stores the list.
    j.w.show();
    j.visualiza();
    EXPECT_EQ(j.previews, 1);
    EXPECT_EQ(j.layout, "ppReport1");
    EXPECT_EQ(j.lista(), QStringList{"1"});
    EXPECT_TRUE(j.erros.isEmpty()) << j.erros.join('\n').toStdString();
}

// Balances below zero print red in both layouts, as drawn on the page; the report ends naming
// the first day below zero and the lowest point.
TEST(Janela, NegativeBalancesInRedAndTheClosingLine) {
    FLUXO_REQUIRE_DB();
    Janela j;
    // With the opening balance of 100,00 set below: 100 - 300 = -200 on 16/12, + 500 = 300 on
    // 18/12, - 700 = -400 on 21/12. The balance goes below zero twice, so the first negative day
    // and the lowest point are different days, and the closing line has to tell them apart.
    j.f.pagar(1, "2026-12-16", "300");
    j.f.receber(2, "2026-12-18", "500");
    j.f.pagar(3, "2026-12-21", "700");
    const QString linha =
        "Saldo Atual negativo a partir de 16/12/2026; menor saldo -400,00 em 21/12/2026.";
    // Red pixels inside an item's rectangle when the page is drawn.
    auto vermelho = [&](const Page& p, const report::PageItem& it) {
        // Draws the page at 8 pixels per unit on a white square of 300 units, 2400 pixels a side,
        // and then looks inside the item's rectangle on the same scale. The colour is judged on
        // the drawn page, so an item that carries red but is painted otherwise does not pass.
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
                // Asks for strong red with little green and blue. The pink pixels at the smoothed
                // edges of letters are too light to count, and black text has no red at all.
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
        // Replaces the 1.000,00 that exemplo() has just typed, with which the balance would stay
        // above zero.
        j.w.edtSaldoInicial->setValue(test::dinheiro("100"));
        j.visualiza();
        ASSERT_TRUE(j.erros.isEmpty()) << j.erros.join('\n').toStdString();
        EXPECT_EQ(j.textos(c.saldo), c.saldos) << c.saldo;
        for (const Page& p : j.paginas)
            for (const auto* it : p.findAll(c.saldo)) {
                const bool negativo = it->text.startsWith('-');
                // Two separate checks for each balance: the colour set on the item, and whether
                // red really appears where it is drawn. The positive 300,00 must fail both tests
                // for red.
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
        // The pattern ends in a blank on purpose: the column title "Saldo Atual" stands alone and
        // does not match, while the closing sentence goes on after the words. Looking on the last
        // page shows that the sentence is there.
        EXPECT_EQ(ultima.texts().filter(QRegularExpression("^Saldo Atual ")), QStringList{linha});
        j.w.rgFormato->botao(0)->click();
    }

    // a balance that never falls below zero says so
    j.exemplo(false);
    // With 1.000,00 the same documents give 700,00, 1.200,00 and 500,00, none of them below zero.
    j.w.edtSaldoInicial->setValue(test::dinheiro("1000"));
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
    // Confirms the situation the test depends on: the overdue footer really did move to the second
    // page. If a change of layout made it fit on the first, the balances below would no longer
    // prove anything about a moved footer.
    EXPECT_EQ(j.pagina("ppDBTextDescricaoData", "VENCIDOS"), 2);
    // 41 times 10,00 is 410,00, so the group closes at 1.410,00 and the payable leaves 1.310,00. A
    // footer counted both where it did not fit and where it was printed would give 1.820,00.
    EXPECT_EQ(j.textos("ppSaldoAnterior"), QStringList({"1.000,00", "1.410,00"}));
    EXPECT_EQ(j.textos("ppSaldoDia"), QStringList({"410,00", "-100,00"}));
    EXPECT_EQ(j.textos("ppSaldoAtual"), QStringList({"1.410,00", "1.310,00"}));
}

// A balance fetched from the accounts follows a change of company or base date: shown stale at
// once and fetched again before the run; a typed value is the user's and stays.
TEST(Janela, AStaleOpeningBalanceIsFetchedAgainBeforeTheRun) {
    FLUXO_REQUIRE_DB();
    Janela j;
    // The two accounts have balances that cannot be confused: 1.000 for company 1, 7 for company
    // 2, and so 1.007 for all companies.
    j.f.exec(
        "INSERT INTO kelvo_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, banco,"
        " agencia, numero_conta, descricao, saldo_inicial) VALUES (1, 1, '1', '1', '1', 'UM', "
        "1000), (2, 2, '1', '1', '2', 'DOIS', 7)");
    j.f.receber(1, "2026-12-16", "10");
    j.exemplo(false);
    auto empresa = [&](int codigo) {
        j.w.cmbEmpresaLocal->setCurrentIndex(j.w.cmbEmpresaLocal->findData(codigo));
    };
    // Runs the report and returns the opening balance it printed, or an empty text if there is
    // none. Reading the page rather than the field shows which balance the run really used.
    auto saldoImpresso = [&] {
        j.visualiza();
        EXPECT_TRUE(j.erros.isEmpty()) << j.erros.join('\n').toStdString();
        return j.textos("P_SALDO_INICIAL").value(0);
    };
    empresa(1);
    // exemplo() typed a balance, and a typed one never turns stale. Fetching it here makes it the
    // accounts' balance, so that the changes below affect it.
    j.w.BuscaSaldo();
    EXPECT_EQ(j.w.edtSaldoInicial->Value(), test::dinheiro("1000"));
    EXPECT_FALSE(j.w.lblSaldoDesatualizado->isVisibleTo(&j.w));

    // The change marks the balance as stale and fetches nothing yet. The fetch comes with the run,
    // before the criteria are read, and brings 1.007,00 to the page and the field alike and
    // removes the mark.
    empresa(0);  // <Todas>
    EXPECT_TRUE(j.w.lblSaldoDesatualizado->isVisibleTo(&j.w));
    EXPECT_EQ(saldoImpresso(), "1.007,00");
    EXPECT_EQ(j.w.edtSaldoInicial->Value(), test::dinheiro("1007"));
    EXPECT_FALSE(j.w.lblSaldoDesatualizado->isVisibleTo(&j.w));

    // the base date (and the period) count as well
    j.w.edtDataBase->setDate(QDate(2026, 12, 16));
    EXPECT_TRUE(j.w.lblSaldoDesatualizado->isVisibleTo(&j.w));
    empresa(1);
    EXPECT_EQ(saldoImpresso(), "1.000,00");

    // typed over: kept as typed whatever changes
    j.w.edtSaldoInicial->setValue(test::dinheiro("55"));
    empresa(0);
    EXPECT_FALSE(j.w.lblSaldoDesatualizado->isVisibleTo(&j.w));
    EXPECT_EQ(saldoImpresso(), "55,00");
    EXPECT_EQ(j.w.edtSaldoInicial->Value(), test::dinheiro("55"));
}

// The opening balance as typed reaches the statement's parameter and comes back from its
// numeric column to the page to the cent, also where a double would lose digits or the cent:
// the synthetic report shows the server's running balance, the analytic one its own.
TEST(Janela, TypedOpeningBalanceReachesThePageExact) {
    FLUXO_REQUIRE_DB();
    Janela j;
    // A small receipt that forces a carry: 0,20 added to a balance ending in ,89 or ,99 changes
    // the units too, so a lost cent or digit shows in the final balance as well as in the opening
    // one.
    j.f.receber(1, "2026-12-16", "0.20");
    // The first amount has 19 digits. A double holds about 15 to 17, and at that size its steps
    // are larger than a cent. The others try a carry through fourteen nines, a negative cent that
    // turns into 0,19, and an entry with one decimal that has to print as 0,10.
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
        // Goes through the keyboard and not through setValue, so that the field's own reading of
        // the text is part of the test. Selecting everything first makes the new digits replace
        // the value left by exemplo().
        j.w.edtSaldoInicial->setFocus();
        j.w.edtSaldoInicial->selectAll();
        QTest::keyClicks(j.w.edtSaldoInicial, QString::fromUtf8(c.digitado));
        // Checks that the field took every key before anything is printed; a digit refused by the
        // field would otherwise look like a loss further along.
        ASSERT_EQ(j.w.edtSaldoInicial->text(), QString::fromUtf8(c.digitado));
        j.visualiza();
        ASSERT_TRUE(j.erros.isEmpty()) << j.erros.join('\n').toStdString();
        EXPECT_EQ(j.textos("P_SALDO_INICIAL"), QStringList{c.saldo});
        EXPECT_EQ(j.textos("SALDO_FINAL"), QStringList{c.final});

        // The same entry is run again in the analytic format, where the layout adds up the balance
        // itself instead of taking the server's. The switch back at the end of the round prepares
        // the synthetic run of the next case.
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
    j.w.edtDataBase->setFocus();
    j.w.cmbEmpresaLocal->setFocus();
    EXPECT_EQ(j.w.edtSaldoInicial->Value(), test::dinheiro("0"));
    j.w.edtSaldoInicial->setValue(test::dinheiro("1000"));

    // One day before the start of the period. The refusal comes before any preview and as a
    // message of its own; the messages are counted across the whole test, so each step adds
    // exactly one.
    j.w.edtDataFinal->setDate(QDate(2026, 12, 14));
    j.visualiza();
    EXPECT_EQ(j.previews, 0);
    ASSERT_EQ(j.erros.size(), 1);
    EXPECT_TRUE(j.erros[0].startsWith("Período inválido")) << j.erros[0].toStdString();

    j.w.edtDataFinal->setDate(QDate(2027, 1, 14));
    // Text that is not a whole date must be named as an incomplete start date and not be read as
    // some other day.
    j.w.edtDataInicial->setText("15/1");
    j.visualiza();
    EXPECT_EQ(j.previews, 0);
    ASSERT_EQ(j.erros.size(), 2);
    EXPECT_TRUE(j.erros[1].startsWith("Data inicial do período incompleta"))
        << j.erros[1].toStdString();

    j.w.edtDataInicial->setDate(QDate(2026, 12, 15));
    j.w.edtEmpresa->setPlainText("1");
    // Renaming a table the report reads makes the server reject the statement in the middle of a
    // run, with criteria that are in order. The message arrives, no page is produced, and the
    // memo, the balance and the date stay as they were.
    j.f.exec("ALTER TABLE kelvo_fin.titulo_receber RENAME TO titulo_receber_x");
    j.visualiza();
    EXPECT_EQ(j.erros.size(), 3);
    EXPECT_TRUE(j.paginas.isEmpty());
    EXPECT_EQ(j.w.edtEmpresa->toPlainText(), "1");
    EXPECT_EQ(j.w.edtSaldoInicial->Value(), test::dinheiro("1000"));
    EXPECT_EQ(j.w.edtDataInicial->date(), QDate(2026, 12, 15));
    // The name has to be restored before the next click, which then runs on the same window and
    // adds no message: the failed run left neither the guard set nor a statement in the way.
    j.f.exec("ALTER TABLE kelvo_fin.titulo_receber_x RENAME TO titulo_receber");
    j.visualiza();  // the guard was released: the next click runs
    EXPECT_FALSE(j.paginas.isEmpty());
    EXPECT_EQ(j.erros.size(), 3);
}

// ---------------------------------------------------------------------------------------------
// The same cases without a screen.

namespace {

using test::executaFluxo;
using test::Saida;
const auto& csvLinhas = test::linhasDoArquivo;

}  // namespace

TEST(RelatorioSemTela, WorkedExampleAsPdfAndCsv) {
    FLUXO_REQUIRE_DB();
    test::FluxoFixture f{test::FluxoFixture::Cadastros::Janela};
    f.exemploTrabalhado();
    QTemporaryDir dir;
    const QStringList base = {"--de",       "15/12/2026",      "--ate",
                              "14/01/2027", "--data-base",     "15/12/2026",
                              "--vencidos", "--saldo-inicial", "1.000,00"};
    const QString pdf = dir.filePath("a.pdf"), csv = dir.filePath("a.csv");
    // One call writes both files, so the PDF and the CSV describe the same run and can be compared
    // with each other.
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
    // A title line and five documents: two overdue and three on 16/12. In the CSV the dates are in
    // ISO form and the amounts have a decimal point, unlike the printed page.
    ASSERT_EQ(linhas.size(), 6);
    EXPECT_TRUE(linhas[0].startsWith("tipo_lancamento,ordem,descricao_data,data,"));
    EXPECT_TRUE(linhas[0].endsWith(",saldo_anterior,saldo_dia,saldo_atual"));
    EXPECT_TRUE(linhas[1].contains(",VENCIDOS,2026-12-01,"));
    // The balances belong to the date group and are repeated on its documents: the first overdue
    // document already carries the group's 1000.00, 150.00 and 1150.00, not a balance after that
    // one document.
    EXPECT_TRUE(linhas[1].endsWith(",1000.00,150.00,1150.00")) << linhas[1].toStdString();
    EXPECT_TRUE(linhas[5].endsWith(",1150.00,-500.00,650.00")) << linhas[5].toStdString();

    // the synthetic layout of the same run, one CSV row per statement line
    const QString pdf2 = dir.filePath("s.pdf"), csv2 = dir.filePath("s.csv");
    // No format is given here, so this also checks that the command falls back to the synthetic
    // report.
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
    // Splits one line character by character and remembers whether it is inside quotes, where a
    // comma is plain text. The input a,"b ""c"", d",e gives the three fields a, then b "c", d as
    // one, and e.
    QStringList campos;
    QString atual;
    bool aspas = false;
    for (int i = 0; i < linha.size(); ++i) {
        const QChar ch = linha[i];
        if (aspas) {
            // The doubled quote has to be tested before the single one: it stands for one quote
            // character and the field goes on. The extra step of the index skips the second quote,
            // which would otherwise end the field.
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
    // The last field has no comma after it, so it is added here. A line that ends in a comma gets
    // an empty last field, and the positions still agree with the title line.
    campos << atual;
    return campos;
}

TEST(RelatorioSemTela, TheWorkbookShowsTheLinesUnderTheLayoutsTitlesWithTheCriteriaApart) {
    FLUXO_REQUIRE_DB();
    test::FluxoFixture f{test::FluxoFixture::Cadastros::Janela};
    f.exemploTrabalhado();
    // Amounts large enough to show the thousands separators and a negative balance: 650.00 +
    // 1,234,567.89 = 1,235,217.89, and less 2,500,000.00 that is -1,264,782.11.
    f.receber(6, "2026-12-20", "1234567.89");
    f.pagar(20, "2026-12-22", "2500000.00");  // a balance of -1.264.782,11
    QTemporaryDir dir;
    const QStringList base = {"--de",       "15/12/2026",      "--ate",
                              "14/01/2027", "--data-base",     "15/12/2026",
                              "--vencidos", "--saldo-inicial", "1.000,00"};
    const QStringList sintetico = {"Data",         "Grupo",      "Sem",       "Contas Receber",
                                   "Contas Pagar", "Pecuarista", "Comissões", "Fretes",
                                   "Saldo do Dia", "Saldo Atual"};
    // Per title, the statement's column it shows (the CSV's); "Data" and "Grupo" share one.
    const QHash<QString, QString> colunaSintetica = {{"Sem", "semana"},
                                                     {"Contas Receber", "valor_receita"},
                                                     {"Contas Pagar", "valor_despesa"},
                                                     {"Pecuarista", "valor_pecuarista"},
                                                     {"Comissões", "valor_comissao"},
                                                     {"Fretes", "valor_frete"},
                                                     {"Saldo do Dia", "saldo_dia"},
                                                     {"Saldo Atual", "saldo_final"},
                                                     {"Ag. Aprovação", "valor_despesa_pendente"}};
    // "Grupo" is missing from this table because it is checked separately, against descricao_data.
    // The title of the pending column is written here without a blank, "Ag.Aprovação", and with
    // one in the synthetic layout, so each format needs its own key.
    const QHash<QString, QString> colunaAnalitica = {{"Emp", "codigo_empresa"},
                                                     {"Data", "data"},
                                                     {"Dias", "dias"},
                                                     {"Descrição", "nome_entidade"},
                                                     {"Documento", "documento"},
                                                     {"Receber", "valor_receita"},
                                                     {"Pagar", "valor_despesa"},
                                                     {"Pecuarista", "valor_pecuarista"},
                                                     {"Comissões", "valor_comissao"},
                                                     {"Fretes", "valor_frete"},
                                                     {"Ag.Aprovação", "valor_despesa_pendente"},
                                                     {"Saldo Inicial", "saldo_anterior"},
                                                     {"Saldo Dia", "saldo_dia"},
                                                     {"Saldo Atual", "saldo_atual"}};
    struct Caso {
        const char* formato;
        int pendentes;  // the company's setting: 1 leaves the column of pending payables out
        QStringList titulos;
    } casos[] = {{"sintetico", 0, sintetico + QStringList{"Ag. Aprovação"}},
                 {"sintetico", 1, sintetico},
                 {"analitico",
                  0,
                  {"Emp", "Data", "Dias", "Descrição", "Documento", "Receber", "Pagar",
                   "Pecuarista", "Comissões", "Fretes", "Ag.Aprovação", "Grupo", "Saldo Inicial",
                   "Saldo Dia", "Saldo Atual"}}};
    static const QRegularExpression dataIso("^\\d{4}-\\d{2}-\\d{2}$");
    for (const Caso& c : casos) {
        SCOPED_TRACE(QString("%1, ajuste %2").arg(c.formato).arg(c.pendentes).toStdString());
        // Set anew for every case, so the analytic case runs with 0 again after the synthetic one
        // with 1.
        f.pendentes(1, c.pendentes);
        const bool analitico = QString(c.formato) == "analitico";
        // The names are the same in every round and each round writes over the last. The analytic
        // case comes last, and the checks after the loop read its workbook, so the order of the
        // cases must be kept.
        const QString csv = dir.filePath("a.csv"), xlsx = dir.filePath("a.xlsx");
        const Saida s = executaFluxo(
            f.db().uri(), base + QStringList{"--formato", c.formato, "--csv", csv, "--xlsx", xlsx});
        ASSERT_EQ(s.status, 0) << s.erro.toStdString();
        const test::PlanilhaLida p = test::lePlanilhaOpenpyxl(xlsx);
        ASSERT_TRUE(p.erro.isEmpty()) << p.erro.toStdString();
        EXPECT_EQ(p.abas, QStringList({"Fluxo de Caixa", "Critérios"}));
        const test::FolhaLida& folha = p.folhas["Fluxo de Caixa"];
        const QStringList titulos = folha.cabecalho();
        ASSERT_EQ(titulos, c.titulos);
        EXPECT_EQ(test::defeitosDaTabela(folha), QStringList());

        // line by line, the statement's line as the layout shows it
        const QStringList linhas = csvLinhas(csv);
        const QStringList cab = camposCsv(linhas.value(0));
        // Both files begin with a line of titles, so equal counts mean that row r of the sheet is
        // line r of the CSV, which the comparison below relies on.
        ASSERT_EQ(folha.linhas.size(), linhas.size());
        const QHash<QString, QString>& coluna = analitico ? colunaAnalitica : colunaSintetica;
        QHash<QString, Decimal> somaCsv, somaPlanilha;
        for (int r = 1; r < linhas.size(); ++r) {
            SCOPED_TRACE(linhas[r].toStdString());
            const QStringList campos = camposCsv(linhas[r]);
            // Finds a field by its column name, so the order of the CSV's columns does not matter.
            // An unknown name gives an empty text.
            auto csvDe = [&](const QString& nome) { return campos.value(cab.indexOf(nome)); };
            for (int k = 0; k < titulos.size(); ++k) {
                const QString& t = titulos[k];
                SCOPED_TRACE(t.toStdString());
                const test::CelulaLida* cel = folha.celula(r, k);
                const QString grupo = csvDe(analitico ? "descricao_data" : "data");
                // The synthetic sheet splits one column of the statement in two: a day goes to
                // "Data" as a real date and leaves "Grupo" empty, a text such as "VENCIDOS" does
                // the opposite. In the analytic sheet only "Grupo" is handled here; its "Data" is
                // the document's own date and is compared further down.
                if (t == "Grupo" || (t == "Data" && !analitico)) {
                    // a day as a date, "VENCIDOS" and "A VENCER" beside it as texts
                    const bool dia = QDate::fromString(grupo, "dd/MM/yyyy").isValid() ||
                                     dataIso.match(grupo).hasMatch();
                    if (t == "Grupo" && dia) EXPECT_EQ(cel, nullptr);
                    if (t == "Grupo" && !dia) EXPECT_EQ(cel ? cel->valor.toString() : "", grupo);
                    if (t == "Data" && !dia) EXPECT_EQ(cel, nullptr);
                    if (t == "Data" && dia) {
                        ASSERT_NE(cel, nullptr);
                        EXPECT_EQ(cel->valor.toDateTime().date().toString(Qt::ISODate), grupo);
                    }
                    continue;
                }
                const QString esperado = csvDe(coluna.value(t));
                // Empty on both sides is a match. An empty cell against a value is accepted just
                // for a zero amount in the analytic sheet; anything else would be a figure lost in
                // the export.
                if (!cel && esperado.isEmpty()) continue;
                if (!cel) {
                    // the analytic layout leaves a zero amount blank
                    EXPECT_TRUE(analitico && !esperado.isEmpty() &&
                                Decimal::fromText(esperado).value().isZero())
                        << esperado.toStdString();
                    continue;
                }
                // The cell's number format decides how it is compared. Amounts must be stored as
                // numbers and agree to the cent with the CSV; they are also added up per column on
                // both sides for the check of the totals.
                if (cel->formato == "#,##0.00") {
                    EXPECT_TRUE(cel->numero());
                    EXPECT_EQ(QString::number(cel->valor.toDouble(), 'f', 2),
                              doisDecimais(esperado));
                    somaPlanilha[t] += Decimal::fromDouble(cel->valor.toDouble());
                    somaCsv[t] += Decimal::fromText(esperado).value();
                } else if (cel->tipo == "datetime") {
                    EXPECT_EQ(cel->formato, "dd/mm/yyyy");
                    EXPECT_EQ(cel->valor.toDateTime().date().toString(Qt::ISODate), esperado);
                } else if (cel->tipo == "int") {
                    // Whole numbers, such as the company code, must be stored as integers, so
                    // their text has no decimals to remove before comparing.
                    EXPECT_EQ(QString::number(cel->valor.toLongLong()), esperado);
                } else {
                    EXPECT_EQ(cel->tipo, "str");
                    EXPECT_EQ(cel->valor.toString(), esperado);
                }
            }
        }
        // the amount columns sum to the statement's totals, which the report prints
        for (const QString& t : {"Contas Receber", "Contas Pagar", "Receber", "Pagar", "Pecuarista",
                                 "Ag. Aprovação", "Ag.Aprovação"})
            if (titulos.contains(t))
                EXPECT_EQ(somaPlanilha.value(t).toString(2), somaCsv.value(t).toString(2))
                    << t.toStdString();

        // the criteria once, on their own sheet
        const QHash<QString, test::CelulaLida> cr = criteriosLidos(p);
        auto texto = [&](const char* nome) { return cr.value(nome).valor.toString(); };
        // Joins the cell's format and its date in one text, so a single comparison catches both a
        // wrong day and a date that would be shown in another form.
        auto dia = [&](const char* nome) {
            const test::CelulaLida cel = cr.value(nome);
            return cel.formato + " " + cel.valor.toDateTime().date().toString(Qt::ISODate);
        };
        EXPECT_EQ(texto("Formato"), analitico ? "Analítico" : "Sintético");
        EXPECT_EQ(texto("Empresa Local"), "1");
        EXPECT_EQ(texto("Empresas"), "< Todas >");
        EXPECT_EQ(dia("Data Inicial"), "dd/mm/yyyy 2026-12-15");
        EXPECT_EQ(dia("Data Final"), "dd/mm/yyyy 2027-01-14");
        EXPECT_EQ(dia("Data Base"), "dd/mm/yyyy 2026-12-15");
        EXPECT_EQ(cr.value("Saldo Inicial").mostrado, "1,000.00");
        EXPECT_EQ(texto("Incluir valores vencidos no saldo atual"), "Sim");
        EXPECT_EQ(texto("Previsões"), "Nenhuma");
        // The ordering applies to the analytic report, so the criteria sheet must name it there
        // and leave it out for the synthetic one.
        EXPECT_EQ(cr.contains("Ordenação"), analitico);
        EXPECT_EQ(texto("Usuário"), f.db().rows("select session_user").value(0));
        EXPECT_EQ(cr.value("Emissão").tipo, "datetime");
        // Each column has to be at least as wide as its longest text as shown, so that no caption
        // or value of the criteria is cut off when the sheet is opened.
        const test::FolhaLida& fc = p.folhas["Critérios"];
        for (int r = 0; r < fc.linhas.size(); ++r)
            for (int k : {0, 1})
                if (fc.celula(r, k))
                    EXPECT_GE(fc.larguras.value(k), fc.celula(r, k)->mostrado.size())
                        << fc.celula(r, k)->mostrado.toStdString();
    }
    // the worked example's balances and the large ones, from the analytic workbook
    const test::FolhaLida folha =
        test::lePlanilhaOpenpyxl(dir.filePath("a.xlsx")).folhas["Fluxo de Caixa"];
    const int atual = folha.coluna("Saldo Atual"), data = folha.coluna("Data");
    // Row 1 is the first overdue document, with its own due date. Rows 5, 6 and 7 are the last
    // document of 16/12, the receipt of 20/12 and the payment of 22/12, which together show the
    // balance going on from group to group.
    EXPECT_EQ(folha.celula(1, data)->valor.toDateTime().date(), QDate(2026, 12, 1));
    EXPECT_EQ(folha.celula(1, atual)->mostrado, "1,150.00");
    EXPECT_EQ(folha.celula(5, atual)->mostrado, "650.00");
    EXPECT_EQ(folha.celula(6, atual)->mostrado, "1,235,217.89");
    EXPECT_EQ(folha.celula(7, atual)->mostrado, "-1,264,782.11");
}

TEST(RelatorioSemTela, LongNamesStopAtTheirColumnInTheAnalyticPdf) {
    FLUXO_REQUIRE_DB();
    test::FluxoFixture f{test::FluxoFixture::Cadastros::Janela};
    // Far longer than the column for names, and made of whole words, so that the part printed can
    // be compared with the beginning of the full name.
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
    // With -bbox the tool returns every word with the corners of its box, in points, which shows
    // where a word ends on the page and not only that it was printed.
    p.start("pdftotext", {"-bbox", pdf, "-"});
    p.waitForFinished(60000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // Turns a position in the layout into points on the page by adding the margin: 32.5 mm gives
    // (6.35 + 32.5) * 72 / 25.4, about 110.1 points.
    auto pt = [](double mm) { return (6.35 + mm) * 72 / 25.4; };
    const QRegularExpression palavra(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"[\\d.]+\">([^<]*)"
        "</word>");
    // Height of the printed line that holds the name, negative until it is found. The line is
    // recognised by the word FORNECEDOR starting within two points of the name column's left edge,
    // so the same word elsewhere on the page is not mistaken for it.
    double linhaNome = -1;
    QStringList nome, depois;
    for (auto it = palavra.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        const double x0 = m.captured(1).toDouble(), y = m.captured(2).toDouble();
        const double x1 = m.captured(3).toDouble();
        if (linhaNome < 0 && m.captured(4) == "FORNECEDOR" && std::abs(x0 - pt(32.5)) < 2)
            linhaNome = y;
        // Keeps the words of that one line, with a point of tolerance in height, and drops
        // whatever stands to the left of the name. The start of the document column then separates
        // the words of the name from those after it.
        if (linhaNome < 0 || std::abs(y - linhaNome) > 1) continue;
        if (x0 < pt(32.5) - 1) continue;
        if (x0 < pt(84.1) - 1) {
            nome << m.captured(4);
            // The column is 49.2 mm wide, so a word of the name may end at 81.7 mm at the latest,
            // plus half a point for rounding. One that runs on would reach towards the document
            // number at 84.1 mm.
            EXPECT_LE(x1, pt(32.5 + 49.2) + 0.5) << m.captured(4).toStdString();
        } else {
            depois << m.captured(4);
        }
    }
    ASSERT_GE(linhaNome, 0) << html.toStdString();
    const QString impresso = nome.join(' ');
    // What was printed has to be the beginning of the name, with the cut allowed to fall inside a
    // word. The two limits on its length rule out a name that is nearly all gone and one that was
    // not cut at all.
    EXPECT_TRUE(longo.startsWith(impresso)) << impresso.toStdString();
    EXPECT_GT(impresso.size(), 20);
    EXPECT_LT(impresso.size(), longo.size());
    // the document number stands whole in its own column
    EXPECT_EQ(depois.mid(0, 2), QStringList({"TIT", "P7"}));
}

TEST(RelatorioSemTela, BadInputIsRefusedWithAClearMessage) {
    FLUXO_REQUIRE_DB();
    test::FluxoFixture f{test::FluxoFixture::Cadastros::Janela};
    QTemporaryDir dir;
    const QString csv = dir.filePath("x.csv");
    struct Caso {
        QStringList args;
        int status;
        const char* mensagem;
    };
    // Status 2 stands for arguments that are wrong in themselves: a reversed period, an incomplete
    // date, a bad code, options that exclude each other, no output asked for. Status 1 is for
    // arguments that read well but cannot be carried out, such as an unregistered company or a
    // folder that does not exist.
    const Caso casos[] = {
        {{"--de", "15/12/2026", "--ate", "01/12/2026", "--csv", csv}, 2, "Período inválido"},
        {{"--de", "15/12", "--csv", csv}, 2, "--de: data inicial incompleta"},
        {{"--empresas", "1,12a", "--csv", csv}, 2, "\"12a\""},
        {{"--formato", "diario", "--csv", csv}, 2, "--formato"},
        {{"--saldo-inicial", "10", "--saldo-automatico", "--csv", csv}, 2, "não os dois"},
        {{"--de", "15/12/2026"}, 2, "--pdf, --csv, --xlsx, --grafico ou --guardar"},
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
    // Most of the cases name this same file; none of the refusals may leave it behind, not even
    // empty.
    EXPECT_FALSE(QFile::exists(csv));
}

// ---------------------------------------------------------------------------------------------
// The balance chart

namespace fluxo::cashflow {
// GoogleTest finds this function through the namespace of its argument, so it has to stand in the
// one of PontoSaldo. A failed comparison then shows, in cents, "16/12/2026 +0 -50000 = 65000"
// instead of raw bytes.
void PrintTo(const PontoSaldo& p, std::ostream* os) {
    *os << p.dia.toStdString() << " +" << p.receitasCents << " -" << p.pagamentosCents << " = "
        << p.saldoCents;
}
}  // namespace fluxo::cashflow

namespace {

// The worked example with a payment that takes the running balance below zero on 18/12 and a
// receipt that brings it back on 21/12.
void exemploComNegativo(test::FluxoFixture& f) {
    // With an opening balance of 1.000,00 the balance runs 1.150,00, 650,00, -250,00 and 750,00:
    // four points, of which the third alone is below zero.
    f.exemploTrabalhado();
    f.pagar(7, "2026-12-18", "900");
    f.receber(8, "2026-12-21", "1000");
}

qint64 centavos(const QString& impresso) {
    // Turns a printed amount into cents, "1.150,00" into 115000. A text that is no number, such as
    // a blank, counts as zero, since the layouts print some zeros as blanks.
    return Decimal::fromText(numero(impresso)).value_or(Decimal()).toCents();
}

// The points as the layout printed them: the day, its receipts, the four payment columns
// together and the running balance.
QList<PontoSaldo> pontosImpressos(const QList<Page>& paginas, bool analitico) {
    // Rebuilds the chart's points from the printed pages alone, so they can be compared with what
    // the chart was given. The elements are matched by position: the i-th day goes with the i-th
    // text of each amount, which holds because a line prints its elements even when they are
    // blank. The analytic layout is read from its group footers.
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
        // Payables, cattle, commission and freight become one payment figure: on 16/12 that is
        // 400,00 + 100,00, or 50000 cents.
        for (const QStringList& col : pagamentos) p.pagamentosCents += centavos(col.value(i));
        p.saldoCents = centavos(saldos.value(i));
        pontos << p;
    }
    return pontos;
}

int pixelsVermelhos(const QImage& img) {
    // Counts pixels of nearly pure red over the whole picture. The limits are narrow, so that the
    // other colours of the chart do not count and any result above zero comes from the mark.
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
        // The chart belongs to the preview and is closed with it, so its series, title and picture
        // are all copied or checked in here, before B_Sair is clicked.
        quandoPreviewPronto([&](forms::TF_Preview* p) {
            visto = true;
            botao = p->B_Grafico->isVisible();
            impressos = pontosImpressos(p->visualizador->report()->pages(), analitico);
            p->B_Grafico->click();
            auto* g = p->findChild<JanelaGrafico*>();
            if (g) {
                EXPECT_TRUE(g->isVisible());
                serie = g->serie();
                titulo = g->grafico()->title();
                // The line and the marks are recognised by the name of their series, which also
                // tells their type for the cast. The bars are one series with two sets, told apart
                // by label: receipts go to one list and payments to the other.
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
                            // mapToPosition gives the place of a point in the chart's own units,
                            // while the grabbed picture has more pixels than that on a screen with
                            // scaling; the ratio brings the two together before the pixel under
                            // the mark is read.
                            const QPoint pos =
                                (g->grafico()->mapToPosition(m, s) * tela.devicePixelRatio())
                                    .toPoint();
                            const QColor c = tela.pixelColor(pos);
                            marcadoVermelho = c.red() > 200 && c.green() < 60 && c.blue() < 60;
                        }
                for (const QString& arq : {png, svg}) {
                    // Answers the file dialog with the name for this round. The same button writes
                    // both kinds of file, and the ending of the name decides between picture and
                    // drawing.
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
        // 650,00 less the payment of 900,00 is -250,00, the one point the chart has to mark.
        EXPECT_EQ(impressos[2].saldoCents, -25000);
        EXPECT_EQ(serie.pontos, impressos);
        EXPECT_EQ(titulo, "Saldo Atual de 15/12/2026 a 14/01/2027");
        ASSERT_EQ(linha.size(), impressos.size());
        ASSERT_EQ(receitas.size(), impressos.size());
        ASSERT_EQ(pagamentos.size(), impressos.size());
        for (int i = 0; i < impressos.size(); ++i) {
            // Points stand at their position in the list, 0, 1, 2 and 3, and not at their calendar
            // distance; the amounts are drawn in units of currency, not in cents.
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
        // Days are written as text in the drawing, so a date on the axis can be searched for in
        // the file.
        EXPECT_TRUE(desenho.contains("18/12/2026"));
        j.w.rgFormato->botao(0)->click();
    }

    // a balance that stays positive has no red mark, nor its legend
    SerieSaldo positivo;
    // Saved directly, without a window. Not one red pixel may remain, which covers the legend as
    // well: an entry for negative balances would bring its red sample along.
    positivo.pontos = {{"16/12/2026", 100000, 0, 100000}, {"17/12/2026", 0, 50000, 50000}};
    const QString arquivo = dir.filePath("positivo.png");
    gravaGrafico(positivo, "t", arquivo);
    EXPECT_EQ(pixelsVermelhos(QImage(arquivo)), 0);
}

TEST(RelatorioSemTela, WritesTheBalanceChart) {
    FLUXO_REQUIRE_DB();
    test::FluxoFixture f{test::FluxoFixture::Cadastros::Janela};
    exemploComNegativo(f);
    QTemporaryDir dir;
    const QStringList base = {"--de",       "15/12/2026",      "--ate",
                              "14/01/2027", "--data-base",     "15/12/2026",
                              "--vencidos", "--saldo-inicial", "1.000,00"};
    for (const QString formato : {"sintetico", "analitico"}) {
        SCOPED_TRACE(formato.toStdString());
        const QString png = dir.filePath(formato + ".png"), svg = dir.filePath(formato + ".svg");
        for (const QString& arq : {png, svg}) {
            // One call per file, as the ending of the name chooses the kind. No PDF or CSV is
            // asked for: the chart alone is enough output for the command.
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
    // Three days overdue puts this payable in the analytic group "VENCIDOS 5 DIAS". The synthetic
    // report has a single overdue line, so its drill-down must open two groups.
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
    // What one double click produced, gathered while the second preview is open and checked after
    // both have been closed.
    struct Visto {
        PontoSaldo linha;  // as the synthetic report printed it
        QList<Page> detalhe;
        QString titulo;
        bool exportaEGrafico = false;  // the drill-down's preview shows both buttons
        QString planilha;              // what its "Exportar" wrote
        SerieSaldo grafico;            // what its "Gráfico" drew
        QString tituloGrafico;
    };
    QTemporaryDir dir;
    QList<Visto> vistos;
    bool visto = false;
    quandoPreviewPronto([&](forms::TF_Preview* p) {
        visto = true;
        const QList<Page> paginas = p->visualizador->report()->pages();
        const QList<PontoSaldo> linhas = pontosImpressos(paginas, false);
        for (const Caso& c : casos) {
            Visto v;
            for (const PontoSaldo& l : linhas)
                if (l.dia == c.linha) v.linha = l;
            // Looks for the printed day field of the line and turns the viewer to its page, since
            // the mouse position worked out below must fall on what is shown. The pointer stays
            // valid because paginas is a copy kept for the whole callback.
            const report::PageItem* item = nullptr;
            for (const Page& pg : paginas)
                for (const auto* it : pg.findAll("DATA"))
                    if (it->text == c.linha) {
                        item = it;
                        p->visualizador->gotoPage(pg.number);
                    }
            // A line that was not printed is left out, and the comparison of the two sizes after
            // the run then reports it.
            if (!item) continue;
            // the second preview, looked at and closed once it has laid out the report
            quandoPreviewPronto(
                [&, p](forms::TF_Preview* d) {
                    // Must be in place before the double click, because the click comes back only
                    // after the second preview has been closed. For the same reason v can be
                    // filled by reference here and stored afterwards.
                    v.detalhe = d->visualizador->report()->pages();
                    v.titulo = d->windowTitle();
                    v.exportaEGrafico = d->B_Exportar->isVisible() && d->B_Grafico->isVisible();
                    // The number of lines already seen makes the name different each time, so
                    // every drill-down keeps its own workbook for the checks at the end.
                    v.planilha = dir.filePath(QString("detalhe%1.xlsx").arg(vistos.size()));
                    d->escolheArquivoPlanilha = [&v] { return v.planilha; };
                    d->B_Exportar->click();
                    d->B_Grafico->click();
                    if (auto* g = d->findChild<JanelaGrafico*>()) {
                        v.grafico = g->serie();
                        v.tituloGrafico = g->grafico()->title();
                    }
                    d->B_Sair->click();
                },
                p);
            // a point of the line away from its day field: the amounts' columns
            const QPointF ponto(item->rect.right() + 40, item->rect.center().y());
            // Clicks 40 units to the right of the day field, at the same height: the whole line
            // has to respond and not just its date.
            QTest::mouseDClick(p->visualizador->widget(), Qt::LeftButton, {},
                               p->visualizador->widgetPos(ponto));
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
        // Works back from the line's closing balance to the one before it. For the overdue line
        // that is 1.130,00 - 200,00 + 70,00 = 1.000,00, the opening balance of the whole report.
        EXPECT_EQ(centavos(anterior.first()),
                  v.linha.saldoCents - v.linha.receitasCents + v.linha.pagamentosCents);
        // Its own "Exportar" and "Gráfico": the drill-down's documents and date groups.
        EXPECT_TRUE(v.exportaEGrafico);
        EXPECT_EQ(v.grafico.pontos, dias);
        EXPECT_EQ(v.tituloGrafico, "Saldo Atual - " + c.linha);
        const test::PlanilhaLida pl = test::lePlanilhaOpenpyxl(v.planilha);
        ASSERT_TRUE(pl.erro.isEmpty()) << pl.erro.toStdString();
        const test::FolhaLida& fl = pl.folhas["Fluxo de Caixa"];
        const int cGrupo = fl.coluna("Grupo"), cData = fl.coluna("Data");
        const int cReceita = fl.coluna("Receber");
        ASSERT_GE(cGrupo, 0);
        ASSERT_GE(cData, 0);
        ASSERT_GE(cReceita, 0);
        QStringList gruposPlanilha;
        qint64 receitasPlanilha = 0;
        int documentos = 0;
        // Each row after the titles is one document, so documentos grows with the row. The groups
        // are listed once each, in order of appearance, to compare with the groups printed.
        for (int lin = 1; lin < fl.linhas.size(); ++lin, ++documentos) {
            // the date group: an overdue class in "Grupo", else the day in "Data"
            const test::CelulaLida* g = fl.celula(lin, cGrupo);
            const test::CelulaLida* d = fl.celula(lin, cData);
            const QString grupo = g   ? g->valor.toString()
                                  : d ? d->valor.toDateTime().date().toString("dd/MM/yyyy")
                                      : QString();
            if (!gruposPlanilha.contains(grupo)) gruposPlanilha << grupo;
            if (const test::CelulaLida* r = fl.celula(lin, cReceita))
                receitasPlanilha += std::llround(r->valor.toDouble() * 100);
        }
        EXPECT_EQ(gruposPlanilha, c.grupos);
        EXPECT_EQ(receitasPlanilha, v.linha.receitasCents);
        int impressos = 0;
        for (const Page& pg : v.detalhe)
            for (const auto* it : pg.findAll("DOCUMENTO")) impressos += it->band == "ppDetailBand3";
        EXPECT_EQ(documentos, impressos);
    }
    // the day of the line fell below zero; the overdue line holds both overdue groups
    EXPECT_EQ(vistos[2].linha.saldoCents, -27000);
    EXPECT_EQ(vistos[0].linha.pagamentosCents, 7000);
}

// A drill-down's workbook holds the documents of its line only, from the balance before the
// line to the line's, and names the line among its criteria.
TEST(Janela, TheDrillDownsWorkbookHoldsItsLineOnly) {
    FLUXO_REQUIRE_DB();
    test::FluxoFixture f{test::FluxoFixture::Cadastros::Janela};
    exemploComNegativo(f);
    f.pagar(9, "2026-12-12", "20");  // overdue by less than six days
    CriteriosFluxo c = CriteriosFluxo::padrao(QDate(2026, 12, 15), 1);
    c.dataFinal = QDate(2027, 1, 14);
    c.saldoInicial = test::dinheiro("1000");
    c.incluiVencidos = true;
    RelatorioFluxoCaixa relatorio;
    relatorio.preparaExecucao(c);
    // The synthetic statement is opened before criteriosDetalhe is asked for a line, since the
    // drill-down starts from the balance that precedes that line in it.
    relatorio.instrucao("Q_Relatorio").open();
    QTemporaryDir dir;
    struct Caso {
        QString linha;
        QStringList grupos;  // the "Grupo" of each line of the workbook, "" for a day
        QString saldo;       // the line's "Saldo Atual" in the synthetic report
    } casos[] = {{"VENCIDOS", {"VENCIDOS", "VENCIDOS", "VENCIDOS 5 DIAS"}, "1130.00"},
                 {"18/12/2026", {""}, "-270.00"}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.linha.toStdString());
        RelatorioFluxoCaixa detalhe;
        // The criteria come as an optional: value() throws if the report has no such line, so a
        // wrong name ends the test here instead of exporting something else.
        detalhe.preparaDetalhe(relatorio.criteriosDetalhe(k.linha).value(), k.linha);
        const QString arquivo = dir.filePath("detalhe.xlsx");
        TF_RFluxoCaixaFrigorifico::exportaPlanilha(detalhe, arquivo);
        const test::PlanilhaLida p = test::lePlanilhaOpenpyxl(arquivo);
        ASSERT_TRUE(p.erro.isEmpty()) << p.erro.toStdString();
        const test::FolhaLida& fl = p.folhas["Fluxo de Caixa"];
        EXPECT_EQ(test::defeitosDaTabela(fl), QStringList());
        QStringList grupos;
        for (int r = 1; r < fl.linhas.size(); ++r) {
            const test::CelulaLida* g = fl.celula(r, fl.coluna("Grupo"));
            grupos << (g ? g->valor.toString() : QString());
        }
        EXPECT_EQ(grupos, k.grupos);
        // The last document of the sheet carries the closing balance of its group, which has to be
        // the balance of the line that was opened: 1130.00 for the overdue line, -270.00 for
        // 18/12.
        const test::CelulaLida* ultimo =
            fl.celula(int(fl.linhas.size()) - 1, fl.coluna("Saldo Atual"));
        ASSERT_NE(ultimo, nullptr);
        EXPECT_EQ(QString::number(ultimo->valor.toDouble(), 'f', 2), k.saldo);
        EXPECT_EQ(criteriosLidos(p).value("Linha detalhada").valor.toString(), k.linha);
    }
}

// On a read-only standby the window runs the same report: the company list travels in a
// setting of the session instead of rows, and the page footer says how fresh the data is.
TEST(Janela, RunsTheSameReportOnAHotStandby) {
    FLUXO_REQUIRE_DB();
    Janela j;
    j.f.exemploTrabalhado();
    j.exemplo(true);
    // Two companies in the memo, because the list is what travels differently on a standby, where
    // no rows can be written. An empty memo would leave that path unused.
    j.w.edtEmpresa->setPlainText("1\n12");
    const QStringList elementos = {"ppDBTextDescricaoData", "ppSaldoAnterior", "ppSaldoDia",
                                   "ppSaldoAtual",          "ppCalcDespesa",   "ppCalcPendente"};
    // One text per element, with its name in front, so that the two runs are compared in one step
    // and a difference shows which element it is in.
    auto figuras = [&] {
        QStringList f;
        for (const QString& e : elementos) f << e + ": " + j.textos(e).join(' ');
        return f;
    };
    j.visualiza();
    ASSERT_TRUE(j.erros.isEmpty()) << j.erros.join('\n').toStdString();
    const QStringList noPrimario = figuras();
    // The primary's own data is current, so its pages carry no line about freshness.
    EXPECT_TRUE(j.textos("ppLabelDadosAte").isEmpty());

    const QString replica = test::standbyUri(j.f.db().uri());
    // Waits until the standby has received what the fixture wrote. Without this the second run
    // could read an earlier state and give other figures.
    test::esperaReplica(j.f.db(), replica);
    {
        QSqlDatabase con = access::openDatabaseFromUri(replica, "janela_replica");
        // The current company belongs to the session, and this connection is a new one, so it has
        // to be set again here.
        QSqlQuery(con).exec("select pkg_kelvo.set_empresa(1)");
        j.f.usaConexao(con);
        j.visualiza();
        // Goes back to the fixture's own connection before con is destroyed. The inner block ends
        // before removeDatabase, because Qt expects no QSqlDatabase object to hold a connection
        // that is being removed.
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
