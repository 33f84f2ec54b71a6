/*
 * Exercises the base windows that other forms derive from: toolbar captions and hints, the
 * keyboard rules, the exit button and ordering a grid by a clicked title. Small derived windows
 * add just the controls a rule needs, and the tests send real key presses and mouse clicks to
 * them. Failures inside handlers are expected to reach the application's exception hook, which
 * CaughtErrors collects. The ordering is tested twice, first as a pure rewrite of the SQL lines
 * and then through a grid with a live query.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyleOption>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "access/Database.h"
#include "access/QueryModel.h"
#include "forms/Consult_Form5.h"
#include "forms/NumEdit.h"
#include "platform/AppException.h"
#include "support/Dinheiro.h"
#include "support/TestDb.h"

using namespace fluxo::forms;
using fluxo::access::Query;
using fluxo::access::QueryModel;
using fluxo::test::dinheiro;

namespace {

// Keyboard focus exists only in the active window, so the tests that check hasFocus or send keys
// to the focused control must wait for activation first.
void showActive(QWidget* w) {
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

// Collects what reaches the application's exception hook during one test.
struct CaughtErrors {
    QStringList messages;
    // The hook holds a pointer to this object, so the destructor has to remove it. It resets the
    // hook to none instead of restoring an earlier one, so two of these must not overlap.
    CaughtErrors() {
        fluxo::platform::setExceptionHandler([this](QObject*, const QString& m) { messages << m; });
    }
    ~CaughtErrors() { fluxo::platform::setExceptionHandler(nullptr); }
};

TEST(BaseWindows, ToolbarButtonsCaptionsHintsAndPositions) {
    TF_Consult_Form5 w;
    w.show();
    struct Button {
        const char* name;
        const char* caption;
        const char* hint;
        int left;
        bool tooltip;
    };
    const Button buttons[] = {
        {"B_Sair", "&Sair", "Fechar a janela", 1, true},
        {"B_Localiza", "&Localizar", "Localiza um registro", 74, false},
        {"b_detalhe", "&Detalhes", "Exibir detalhes do item selecionado", 139, true},
        {"b_imprime", "&Imprime", "Imprimir os dados da consulta", 204, true},
    };
    for (const auto& b : buttons) {
        auto* tb = w.findChild<QToolButton*>(b.name);
        ASSERT_NE(tb, nullptr) << b.name;
        EXPECT_EQ(tb->text(), QString::fromUtf8(b.caption));
        EXPECT_EQ(tb->property("hint").toString(), QString::fromUtf8(b.hint));
        // The hint is kept as a property on each button, but only some of them show it as a
        // tooltip: B_Localiza has the hint and an empty tooltip.
        EXPECT_EQ(tb->toolTip().isEmpty(), !b.tooltip) << b.name;
        EXPECT_EQ(tb->x(), b.left) << b.name;
        EXPECT_EQ(tb->size(), QSize(65, 26));
        EXPECT_TRUE(tb->isVisible());
    }
    // The positions follow from the width of 65: B_Sair covers 1 to 65, this separator starts at
    // 66, and the others stand side by side at 74, 139 and 204.
    EXPECT_EQ(w.findChild<QWidget*>("ToolButton1")->x(), 66);
    EXPECT_FALSE(w.b_grafico->isVisible());
    EXPECT_EQ(w.b_grafico->text(), QString::fromUtf8("&Gráfico"));
    EXPECT_EQ(w.windowTitle(), "F_Consult_Form5");
    EXPECT_EQ(w.Panel_ToolBar->height(), 37);

    TF_Single_Form5 s;
    EXPECT_EQ(s.B_Sair->property("hint").toString(), "Fechar a tela");
    // Without a title of its own the single form shows this placeholder, while the consult form
    // above shows its name.
    EXPECT_EQ(s.windowTitle(), QString::fromUtf8("<Inserir um Título>"));
    EXPECT_EQ(s.size(), QSize(398, 210));
    EXPECT_EQ(s.menuJanela->actions(), QList<QAction*>{s.actSair});
    EXPECT_EQ(s.actSair->shortcut(), QKeySequence(Qt::Key_Escape));
}

namespace {

// The rows of `img` that hold the caption's ink (the navy of the captions, antialiased).
std::pair<int, int> linhasDeTinta(const QImage& img) {
    // Both stay at -1 when the picture has no ink, which the caller must rule out before comparing
    // spans.
    int primeira = -1, ultima = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            // Tells navy from the background by colour, not darkness: white has blue minus red of
            // 0 and is skipped, while pure navy (0, 0, 128) gives 128 and counts. The margin lets
            // partly blended edge pixels count too.
            if (c.blue() - c.red() > 60 && c.green() < 120) {
                if (primeira < 0) primeira = y;
                ultima = y;
                // One pixel of ink is enough for the row, so the rest of it is skipped.
                break;
            }
        }
    return {primeira, ultima};
}

}  // namespace

// A caption is drawn whole in its 65 x 26 button, descenders included: the ink of the button's
// caption spans as many rows as the same caption drawn with room to spare.
TEST(BaseWindows, ToolbarCaptionsKeepTheirDescenders) {
    TF_Consult_Form5 w;
    w.show();
    for (QToolButton* b : {w.b_imprime, w.B_Localiza, w.b_detalhe}) {
        SCOPED_TRACE(b->text().toStdString());
        // a clear picture of the same size: the caption's ink alone, laid out as with its own
        QPixmap clara(b->iconSize());
        clara.fill(Qt::transparent);
        b->setIcon(QIcon(clara));
        const QImage botao = b->grab().toImage();
        // Three times the button's height leaves room above and below, so nothing of the reference
        // caption can be cut off.
        QImage livre(b->width(), 3 * b->height(), QImage::Format_ARGB32);
        livre.fill(Qt::white);
        {
            QPainter p(&livre);
            p.setFont(b->font());
            QStyleOption opt;
            opt.initFrom(b);
            // The underline of the shortcut letter is ink as well and may reach below the letters.
            // The reference must draw or hide it just as the style does for the button, or the
            // spans would differ for that reason alone.
            const bool mnemonico = b->style()->styleHint(QStyle::SH_UnderlineShortcut, &opt, b);
            b->style()->drawItemText(
                &p, livre.rect(),
                Qt::AlignCenter | (mnemonico ? Qt::TextShowMnemonic : Qt::TextHideMnemonic),
                b->palette(), true, b->text(), QPalette::ButtonText);
        }
        const auto [topo, base] = linhasDeTinta(botao);
        const auto [topoLivre, baseLivre] = linhasDeTinta(livre);
        // Two pictures without ink would both span -1 - (-1) = 0 rows and compare as equal, so ink
        // is required in each first.
        ASSERT_GE(topoLivre, 0);
        ASSERT_GE(topo, 0);
        // Only the number of rows is compared, since the caption lies at different heights in the
        // two pictures.
        EXPECT_EQ(base - topo, baseLivre - topoLivre);
    }
}

TEST(BaseWindows, CaptionsAndHintsFollowTheLanguage) {
    // The dispatcher is shared by the whole process, so the test ends on language 1, whose
    // captions the other tests expect.
    auto& d = fluxo::platform::LanguageDispatcher::instance();
    TF_Consult_Form5 w;
    // The window already exists here; its captions, hints and tooltips must change in place.
    d.setLanguage(3);
    EXPECT_EQ(w.B_Sair->text(), "E&xit");
    EXPECT_EQ(w.B_Sair->property("hint").toString(), "Close the window");
    EXPECT_EQ(w.actSair->text(), "E&xit");
    EXPECT_EQ(w.b_imprime->toolTip(), "Print the query data");
    // A change of language must not give this button the tooltip it was built without.
    EXPECT_TRUE(w.B_Localiza->toolTip().isEmpty());
    d.setLanguage(2);
    EXPECT_EQ(w.B_Sair->property("hint").toString(), "Cerrar la ventana");
    d.setLanguage(1);
    EXPECT_EQ(w.B_Sair->text(), "&Sair");
    EXPECT_EQ(w.B_Sair->property("hint").toString(), "Fechar a janela");
    EXPECT_EQ(w.b_grafico->property("hint").toString(),
              QString::fromUtf8("Exibir o gráfico da consulta"));
}

// A window with one control of each kind the Enter rule tells apart.
class EnterWindow : public TF_Single_Form5 {
  public:
    // Qt's default tab order is the order of creation, so Enter is expected to walk from edit to
    // num to memo. Creating the controls in another order would change what the test checks.
    EnterWindow() {
        auto* l = new QVBoxLayout(clientArea());
        edit = new QLineEdit(clientArea());
        num = new TNumEdit(clientArea());
        memo = new QPlainTextEdit(clientArea());
        grid = new QTableView(clientArea());
        model = new QStandardItemModel(2, 3, this);
        grid->setModel(model);
        l->addWidget(edit);
        l->addWidget(num);
        l->addWidget(memo);
        l->addWidget(grid);
        setClientSize(400, 400);
    }
    QLineEdit* edit;
    TNumEdit* num;
    QPlainTextEdit* memo;
    QTableView* grid;
    QStandardItemModel* model;
};

TEST(BaseWindows, EnterMovesOnWrapsGridColumnsAndLeavesMemosAlone) {
    EnterWindow w;
    showActive(&w);

    w.edit->setFocus();
    QSignalSpy returnPressed(w.edit, &QLineEdit::returnPressed);
    // The key goes to whatever holds the focus, as with a real keyboard, and the filter moves the
    // focus on before the field handles it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(w.num->hasFocus());
    EXPECT_EQ(returnPressed.count(), 0);  // consumed before the control saw it

    QSignalSpy beeps(w.num, &TNumEdit::beeped);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);  // keypad Enter too
    EXPECT_TRUE(w.memo->hasFocus());
    // A beep would mean the number field had received the key as input it rejects.
    EXPECT_EQ(beeps.count(), 0);

    w.memo->setPlainText("a");
    w.memo->moveCursor(QTextCursor::End);
    QTest::keyClick(w.memo, Qt::Key_Return);
    EXPECT_TRUE(w.memo->hasFocus());
    // In a memo Return is text: it adds a line break and the focus stays.
    EXPECT_EQ(w.memo->toPlainText(), "a\n");

    w.grid->setFocus();
    // Starts in the middle column of three: the first Return goes from 1 to 2, the second back to
    // 0. The row stays 1 throughout, so wrapping does not move down.
    w.grid->setCurrentIndex(w.model->index(1, 1));
    QTest::keyClick(w.grid, Qt::Key_Return);
    EXPECT_EQ(w.grid->currentIndex(), w.model->index(1, 2));
    QTest::keyClick(w.grid, Qt::Key_Return);
    EXPECT_EQ(w.grid->currentIndex(), w.model->index(1, 0));  // wrapped to the first column
    EXPECT_TRUE(w.grid->hasFocus());
}

TEST(BaseWindows, EscapeDoesWhatTheExitButtonDoesNow) {
    EnterWindow w;
    showActive(&w);
    w.num->setFocus();
    w.num->setMinValue(dinheiro("1"));
    w.num->setMaxValue(dinheiro("10"));
    w.num->setValue(dinheiro("50"));  // out of range: the window still closes

    int custom = 0;
    // Binding replaces the button's own handler, so the window stays open and only the counter
    // moves. Escape and the menu action must both look up the handler bound at that moment, giving
    // 1 and then 2.
    w.bindClick(w.B_Sair, [&] { ++custom; });
    QTest::keyClick(w.num, Qt::Key_Escape);
    EXPECT_EQ(custom, 1);
    EXPECT_TRUE(w.isVisible());
    w.actSair->trigger();
    EXPECT_EQ(custom, 2);

    // Binds a handler that calls the form's own exit method, so the same key now closes the window
    // despite the value 50 outside 1 to 10.
    w.bindClick(w.B_Sair, [&] { w.B_SairClick(w.B_Sair); });
    QTest::keyClick(w.num, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

TEST(BaseWindows, ExitButtonHandlerFailuresReachTheExceptionHook) {
    CaughtErrors caught;
    TF_Single_Form5 w;
    w.bindClick(w.B_Sair, [] { throw std::runtime_error("boom"); });
    w.B_Sair->click();
    // SilentAbort ends the handler without a message: after both failures the hook has seen only
    // "boom". The first goes through the button and the second through the menu action, so both
    // routes are covered.
    w.bindClick(w.B_Sair, [] { throw fluxo::platform::SilentAbort(); });
    w.actSair->trigger();
    EXPECT_EQ(caught.messages, QStringList{"boom"});
}

class LocalizaWindow : public TF_Consult_Form5 {
  public:
    LocalizaWindow() {
        auto* l = new QVBoxLayout(clientArea());
        num = new TNumEdit(clientArea());
        l->addWidget(num);
    }
    TNumEdit* num;
};

// Clicking Localizar must process the field being edited first, as if the user had left it, so
// that a search would see its final value.
TEST(BaseWindows, LocalizarRunsTheFocusedFieldsExitProcessing) {
    LocalizaWindow w;
    showActive(&w);
    w.num->setFocus();
    w.num->QLineEdit::setText("5");
    int outOfRange = 0;
    w.num->OnOutOfRange = [&](TNumEdit*) { ++outOfRange; };
    QSignalSpy exited(w.num, &TNumEdit::exited);

    QTest::mouseClick(w.B_Localiza, Qt::LeftButton);
    EXPECT_EQ(exited.count(), 1);
    // After a successful exit no control of the window keeps the focus, which is why the field is
    // focused again before the second click.
    EXPECT_EQ(w.focusWidget(), nullptr);

    w.num->setFocus();
    w.num->setMinValue(dinheiro("1"));
    // The field still holds 5, now above the maximum of 2: the click reports it once and the focus
    // returns to the field.
    w.num->setMaxValue(dinheiro("2"));
    QTest::mouseClick(w.B_Localiza, Qt::LeftButton);
    EXPECT_EQ(outOfRange, 1);
    EXPECT_TRUE(w.num->hasFocus());
}

// ---- ordering by a clicked title -----------------------------------------------------------

TEST(CliqueTitulo, ReplacesOnlyTheOrderingTail) {
    struct Case {
        const char* name;
        QStringList sql;
        const char* field;
        QStringList expected;
    };
    // The last line containing the ordering marker is replaced together with everything after it,
    // even when it is the first line and holds other text. When no such line exists, the WHERE
    // marker and the ordering marker are both appended before the new ORDER BY. Text before the
    // marker stays untouched, which keeps conditions added there.
    const QString W = kClausulaWhere, O = kClausulaOrderBy;
    const Case cases[] = {
        {"no markers",
         {"select *", "from t"},
         "RAZAO_SOCIAL",
         {"select *", "from t", W, O, "ORDER BY \"RAZAO_SOCIAL\""}},
        {"second click keeps the WHERE marker",
         {"select *", "from t", W, "WHERE x = 1", O, "ORDER BY \"A\""},
         "B",
         {"select *", "from t", W, "WHERE x = 1", O, "ORDER BY \"B\""}},
        {"multi-line tail",
         {"select *", "from t", "  " + O + " --", "ORDER BY", "  a,", "  b"},
         "c",
         {"select *", "from t", O, "ORDER BY \"c\""}},
        {"two markers: the later counts",
         {"select *", O, "x", O, "ORDER BY 1"},
         "n",
         {"select *", O, "x", O, "ORDER BY \"n\""}},
        {"marker on the first line", {O + " select 1"}, "n", {O, "ORDER BY \"n\""}},
        {"quotes in the name are doubled",
         {"select 1"},
         "a\"b",
         {"select 1", W, O, "ORDER BY \"a\"\"b\""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TF_Consult_Form5::ordenarPorCampo(c.sql, c.field), c.expected) << c.name;
}

class ConsultWindow : public TF_Consult_Form5 {
  public:
    explicit ConsultWindow(Query* q) {
        auto* l = new QVBoxLayout(clientArea());
        cxGrid1 = new QTableView(clientArea());
        cxGrid1->setObjectName("cxGrid1");
        // The model belongs to the window but works on the caller's query, which must therefore be
        // declared before the window and outlive it.
        model = new QueryModel(q, this);
        cxGrid1->setModel(model);
        l->addWidget(cxGrid1);
        bindTitleClick(cxGrid1);
        setClientSize(500, 300);
    }
    void clickTitle(int column) {
        // A header receives its mouse events on the viewport, so the point is computed in viewport
        // coordinates. The middle of the section keeps clear of the edges, where a press would
        // start resizing the column.
        QHeaderView* h = cxGrid1->horizontalHeader();
        const QPoint p(h->sectionViewportPosition(column) + h->sectionSize(column) / 2,
                       h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, p);
    }
    QTableView* cxGrid1;
    QueryModel* model;
};

QStringList column(const QueryModel& m, int c) {
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r) out << m.index(r, c).data().toString();
    return out;
}

TEST(CliqueTitulo, OrdersTheGridsQueryByTheClickedTitle) {
    FLUXO_REQUIRE_DB();
    fluxo::test::TestDb tdb;
    fluxo::access::Database db(QStringLiteral("Data_Base"));
    db.bindHandle(tdb.db());
    CaughtErrors caught;

    Query q;
    // The rows are written into the query itself, so no table has to be filled. Neither the names
    // nor their codes share an order with the other column, so each click gives a different
    // result.
    q.setSql({"select codigo, nome", "from (values (1, 'Zeta'), (2, 'Alfa'), (3, 'Meio'))",
              "  as t(codigo, nome)"});
    ConsultWindow w(&q);
    w.model->open();
    showActive(&w);

    w.clickTitle(1);
    EXPECT_EQ(column(*w.model, 1), (QStringList{"Alfa", "Meio", "Zeta"}));
    w.clickTitle(0);
    EXPECT_EQ(column(*w.model, 1), (QStringList{"Zeta", "Alfa", "Meio"}));
    // Skips the query's three original lines. After two clicks there is a single tail, for the
    // last title clicked, so the orderings do not pile up.
    EXPECT_EQ(q.sql().mid(3),
              (QStringList{kClausulaWhere, kClausulaOrderBy, "ORDER BY \"codigo\""}));
    EXPECT_TRUE(caught.messages.isEmpty());
    // No override cursor may remain after a click, whether it succeeded or, as below, failed; a
    // leftover one would keep covering the whole application.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A column the query does not return: the database refuses, the error reaches the hook,
    // the cursor is back and the text keeps its new tail.
    w.model->setColumns({{"codigo", "Código"}, {"calculado", "Calculado"}});
    w.clickTitle(1);
    ASSERT_EQ(caught.messages.size(), 1);
    EXPECT_TRUE(caught.messages[0].contains("calculado")) << caught.messages[0].toStdString();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The rewritten text is not rolled back when opening fails; a later click replaces this tail
    // as it would any other.
    EXPECT_EQ(q.sql().last(), "ORDER BY \"calculado\"");

    // A grid over anything but a query is not re-ordered.
    QStandardItemModel plain(2, 2);
    w.cxGrid1->setModel(&plain);
    w.clickTitle(0);
    // Still the one message from the failed click, so clicking a title over a plain model is
    // ignored and raises no error.
    EXPECT_EQ(caught.messages.size(), 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
