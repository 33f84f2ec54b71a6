// The preview as a finance user meets it: the search that marks its hits and walks them, the
// Cancel that keeps the pages laid out, and the file a print to a file proposes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "forms/NumEdit.h"
#include "forms/Preview.h"
#include "platform/AppException.h"
#include "report/Report.h"
#include "report/TextSearch.h"
#include "support/RelatorioLinhas.h"
#include "support/RespostasMensagens.h"

using namespace fluxo;
using namespace fluxo::forms;
using namespace fluxo::report;

namespace {

// The preview window over a report, shown without the modal loop.
struct PreviewFixture {
    test::RelatorioLinhas report;
    TF_Preview w;
    QStringList erros;
    explicit PreviewFixture(int linhas) : report(linhas, true) {
        platform::setExceptionHandler([this](QObject*, const QString& m) { erros << m; });
        w.assignReport(&report.r);
        w.show();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        QApplication::processEvents();
    }
    ~PreviewFixture() { platform::setExceptionHandler(nullptr); }
    ReportViewer* viewer() { return w.visualizador; }
    void tecla(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), m);
        QApplication::processEvents();
    }
    // The box of the value of line n on screen: its page is the one shown, the mark holds it
    // and the viewport shows the mark whole.
    void marcaVisivel(int n) {
        const auto [pagina, caixa] = report.valor(n);
        ASSERT_GE(pagina, 0);
        EXPECT_EQ(viewer()->absolutePageNo(), pagina + 1);
        EXPECT_EQ(viewer()->markPage(), pagina);
        const QRect marca = viewer()->markRect();
        ASSERT_FALSE(marca.isEmpty());
        const QRect texto(viewer()->widgetPos(caixa.topLeft()),
                          viewer()->widgetPos(caixa.bottomRight()));
        EXPECT_TRUE(marca.contains(texto)) << n;
        EXPECT_TRUE(viewer()->visibleRect().contains(marca)) << n;
    }
};

TEST(Preview, SearchMarksEachHitScrollsItIntoViewAndWalksThemRound) {
    PreviewFixture f(5 * 27);
    f.tecla(Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(QApplication::focusWidget(), f.w.edtLocalizar);
    QTest::keyClicks(f.w.edtLocalizar, "9,50");
    f.viewer()->gotoPage(5);
    ASSERT_GT(f.viewer()->verticalScrollBar()->maximum(), 0);  // the page is taller than the view
    // 13 hits: lines 9, 19, ..., 129; page 5 holds 109, 119 and 129
    const struct {
        const char* como;
        std::function<void()> faz;
        int linha;
        int ocorrencia;
    } passos[] = {
        {"Enter", [&] { f.tecla(Qt::Key_Return); }, 109, 11},
        {"Enter", [&] { f.tecla(Qt::Key_Return); }, 119, 12},
        {"F3", [&] { f.tecla(Qt::Key_F3); }, 129, 13},
        {"Enter, round to the start", [&] { f.tecla(Qt::Key_Return); }, 9, 1},
        {"Shift+Enter, round to the end", [&] { f.tecla(Qt::Key_Return, Qt::ShiftModifier); }, 129,
         13},
        {"Shift+F3", [&] { f.tecla(Qt::Key_F3, Qt::ShiftModifier); }, 119, 12},
        {"button: previous", [&] { f.w.B_LocalizarAnterior->click(); }, 109, 11},
        {"button: next", [&] { f.w.B_LocalizarProxima->click(); }, 119, 12},
    };
    for (const auto& p : passos) {
        SCOPED_TRACE(p.como);
        p.faz();
        f.marcaVisivel(p.linha);
        const auto [pagina, caixa] = f.report.valor(p.linha);
        EXPECT_EQ(f.w.L_Status->text(),
                  QString("\"9,50\" encontrado na página %1 (ocorrência %2 de 13)")
                      .arg(pagina + 1)
                      .arg(p.ocorrencia));
    }
    // A new text starts from the page shown.
    f.viewer()->gotoPage(2);
    f.w.edtLocalizar->clear();
    QTest::keyClicks(f.w.edtLocalizar, "100,50");
    f.tecla(Qt::Key_Return);
    f.marcaVisivel(100);
    // Nowhere: the page stays, the mark goes, the status line says so.
    f.w.edtLocalizar->clear();
    QTest::keyClicks(f.w.edtLocalizar, "fornecedor");
    f.tecla(Qt::Key_Return);
    EXPECT_EQ(f.viewer()->absolutePageNo(), 4);
    EXPECT_TRUE(f.viewer()->markRect().isEmpty());
    EXPECT_EQ(f.w.L_Status->text(), "\"fornecedor\" não encontrado no relatório");
    EXPECT_TRUE(f.erros.isEmpty()) << f.erros.join('\n').toStdString();
}

// One page, the hit at its foot, out of the view: found "on page 1", and brought into view.
TEST(Preview, SearchOnAOnePageReportBringsTheHitIntoView) {
    PreviewFixture f(25);
    ASSERT_EQ(f.report.r.pageCount(), 1);
    QScrollBar* v = f.viewer()->verticalScrollBar();
    ASSERT_GT(v->maximum(), 0);
    ASSERT_EQ(v->value(), 0);
    const auto [pagina, caixa] = f.report.valor(25);
    ASSERT_FALSE(f.viewer()->visibleRect().contains(f.viewer()->widgetPos(caixa.bottomRight())));
    EXPECT_TRUE(f.w.localiza("25,50"));
    EXPECT_EQ(f.w.L_Status->text(), "\"25,50\" encontrado na página 1 (ocorrência 1 de 1)");
    EXPECT_GT(v->value(), 0);
    f.marcaVisivel(25);
    // A zoom that moves the page keeps the hit in view.
    f.viewer()->setZoomPercentage(150);
    QApplication::processEvents();
    f.marcaVisivel(25);
    // The mark is drawn on the page.
    const QImage tela = f.viewer()->widget()->grab().toImage();
    const QColor meio = tela.pixelColor(f.viewer()->markRect().center() * tela.devicePixelRatio());
    EXPECT_GT(meio.red(), 200);
    EXPECT_LT(meio.blue(), meio.green());  // yellow over the white page
}

// Cancel during the layout keeps the pages laid out; printing or exporting them asks first.
TEST(Preview, CancelKeepsThePagesLaidOutAsAnIncompleteReport) {
    test::RelatorioLinhas rep(27 * 3000, true);
    TF_Preview w;
    QStringList erros;
    platform::setExceptionHandler([&](QObject*, const QString& m) { erros << m; });
    int exportadas = 0;
    w.exportaPlanilha = [&](const QString&) { ++exportadas; };
    w.escolheArquivoPlanilha = [] { return QStringLiteral("/tmp/nao-usado.xlsx"); };
    w.setWindowTitle("Visualização");
    w.assignReport(&rep.r);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rep.r.pagesReady() >= 3; }, 60000));
    ASSERT_FALSE(w.visualizador->isGenerated());
    w.B_Cancelar->click();
    QApplication::processEvents();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.B_Cancelar->isVisible());
    EXPECT_FALSE(rep.r.isGenerating());
    ASSERT_TRUE(rep.r.isIncomplete());
    const int n = rep.r.pageCount();
    EXPECT_GE(n, 3);
    EXPECT_LT(n, 3000);
    EXPECT_TRUE(w.visualizador->isIncomplete());
    EXPECT_EQ(w.L_Status->text(),
              QString("Relatório incompleto: geração cancelada na página %1").arg(n));
    EXPECT_EQ(w.windowTitle(), "Visualização - relatório incompleto");
    // Every page kept is whole: its last line and its footer are there.
    const Page ultima = rep.r.page(n - 1);
    const PageItem* rodape = ultima.find("pagina");
    ASSERT_NE(rodape, nullptr);
    EXPECT_EQ(rodape->text, QString::number(n));
    EXPECT_EQ(ultima.findAll("n").size(), 27);
    // Nothing goes on in the background.
    QTest::qWait(100);
    EXPECT_EQ(rep.r.pageCount(), n);
    // The pages can be walked; the status line keeps saying what is missing.
    w.visualizador->lastPage();
    EXPECT_EQ(
        w.L_Status->text(),
        QString("Página %1 de %1 (relatório incompleto: geração cancelada na página %1)").arg(n));

    int dialogos = 0;
    Report::setPrintDialogHandler([&](Report& r, QPrinter&) {
        ++dialogos;
        EXPECT_EQ(r.pageCount(), n);
        return false;
    });
    {
        test::RespostasMensagens respostas({QMessageBox::No, QMessageBox::No}, QMessageBox::No);
        w.B_Imprime->click();
        w.B_Exportar->click();
        ASSERT_EQ(respostas.textos.size(), 2);
        EXPECT_EQ(respostas.textos[0],
                  QString("O relatório está incompleto: a geração foi cancelada na página %1.\n"
                          "Imprimir só as %1 páginas geradas?")
                      .arg(n));
        EXPECT_TRUE(respostas.textos[1].startsWith(
            QString("O relatório está incompleto: a geração foi cancelada na página %1.\n")
                .arg(n)));
        EXPECT_EQ(dialogos, 0);
        EXPECT_EQ(exportadas, 0);
    }
    {
        test::RespostasMensagens respostas({QMessageBox::Yes, QMessageBox::Yes}, QMessageBox::No);
        w.B_Imprime->click();
        w.B_Exportar->click();
        EXPECT_EQ(respostas.textos.size(), 2);
        EXPECT_EQ(dialogos, 1);
        EXPECT_EQ(exportadas, 1);
    }
    Report::setPrintDialogHandler(nullptr);
    // The search looks through the pages kept.
    w.visualizador->firstPage();
    EXPECT_TRUE(w.localiza("10,50"));
    EXPECT_EQ(w.visualizador->absolutePageNo(), 1);
    platform::setExceptionHandler(nullptr);
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// Printing to a file proposes the report's own name in the folder last printed to.
TEST(Preview, PrintToAFileProposesTheReportsNameInTheLastFolder) {
    test::RelatorioLinhas rep(30, true);
    rep.r.setFileTitle("Fluxo de Caixa Sintético 15/12/2026");
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    Report::rememberFolderOf(pasta.filePath("antes.pdf"));
    const QString proposto = pasta.filePath("Fluxo de Caixa Sintético 15-12-2026.pdf");
    EXPECT_EQ(rep.r.suggestedFile(), proposto);
    EXPECT_EQ(rep.r.suggestedFile("xlsx"),
              pasta.filePath("Fluxo de Caixa Sintético 15-12-2026.xlsx"));

    TF_Preview w;
    w.assignReport(&rep.r);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.visualizador->isGenerated(); }, 30000));
    // The real print dialog: what it proposes, then printing to a file in another folder.
    QTemporaryDir outra;
    const QString escolhido = outra.filePath("escolhido.pdf");
    QStringList propostas;
    auto responde = [&](bool imprime) {
        QTimer::singleShot(50, [&, imprime] {
            auto* d = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            if (!d) return;
            auto* arquivo = d->findChild<QLineEdit*>("filename");
            propostas << (arquivo ? arquivo->text() : QString());
            if (!imprime || !arquivo) {
                d->reject();
                return;
            }
            auto* impressoras = d->findChild<QComboBox*>("printers");
            impressoras->setCurrentIndex(impressoras->count() - 1);  // "Print to File (PDF)"
            arquivo->setText(escolhido);
            d->accept();
        });
    };
    responde(true);
    w.B_Imprime->click();
    responde(false);
    w.B_Imprime->click();
    ASSERT_EQ(propostas.size(), 2);
    EXPECT_EQ(propostas[0], proposto);
    EXPECT_TRUE(QFile::exists(escolhido));
    EXPECT_EQ(propostas[1], outra.filePath("Fluxo de Caixa Sintético 15-12-2026.pdf"));
}

}  // namespace
