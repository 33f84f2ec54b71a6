/*
 * Drives the search dialogs against a PostgreSQL database, reaching their widgets by object name
 * and using them as a user would. The steps are handed to quandoAberto before Open is called,
 * because Open comes back only when the dialog is done; the steps type, tick and click, and
 * usually end by closing the dialog. What Open returns, a list of codes or a single value, is then
 * compared with the seven companies of the fixture or, in one test, with a demo group. A null
 * result means nothing was accepted, while an empty list means OK without ticks. Message and
 * exception handlers are set globally, so tests that replace them clear them again.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "Fixture.h"
#include "access/QueryModel.h"
#include "platform/AppException.h"
#include "search/TF_PesquisaGlobal.h"
#include "search/TF_PesquisaGlobal5.h"
#include "search/TF_PesquisaGlobal5Report.h"
#include "search/TF_PesquisaMultiplaSelecao.h"

using namespace fluxo::search;
using fluxo::test::quandoAberto;
using fluxo::test::SearchDb;

namespace {

// The order by matters: codes run from 1 to 7, so grid row n holds company n + 1, and the tests
// pick rows by that rule.
const QString kEmpresas = QStringLiteral(
    "select codigo_empresa, razao_social from kelvo_fis.empresa order by codigo_empresa");

// Finds a widget by its object name. A missing one is reported with EXPECT, since ASSERT cannot be
// used in a function that returns a value.
template <class T = QWidget>
T* filho(QObject* janela, const char* nome) {
    T* w = janela->findChild<T*>(QString::fromLatin1(nome));
    EXPECT_NE(w, nullptr) << nome;
    return w;
}

void clica(QObject* janela, const char* nome) {
    filho<QToolButton>(janela, nome)->click();
}

// Types a value and presses Enter in the value box.
void pesquisa(QWidget* janela, const QString& valor) {
    auto* ws = filho<QLineEdit>(janela, "Word_Search");
    ws->setText(valor);
    QTest::keyClick(ws, Qt::Key_Return);
}

// Ticks a row, counted from 0, through the model instead of the mouse. The tick column is looked
// up by the model's check field because its position depends on the statement.
void marca(fluxo::access::QueryModel* m, int linha) {
    const int c = m->columnOfField(m->checkField());
    ASSERT_GE(c, 0);
    m->setData(m->index(linha, c), Qt::Checked, Qt::CheckStateRole);
}

// Records the messages of the dialogs while it lives.
struct Mensagens {
    // The installed callback captures this object, so the destructor has to remove it; otherwise a
    // later message would write into a destroyed list.
    QStringList textos;
    Mensagens() {
        setMensageiro([this](QWidget*, QMessageBox::Icon, const QString& t) { textos << t; });
    }
    ~Mensagens() { setMensageiro({}); }
};

using Lista = std::unique_ptr<QStringList>;

// The company statement of the cash-flow window: permitted companies not yet in its list.
const QString kEmpresasFluxo = QStringLiteral(
    "select e.codigo_empresa \"código\",\n"
    "       '(' || to_char(e.codigo_empresa, '09') || ') ' || e.razao_social \"Razão Social\"\n"
    "  from kelvo_fis.empresa e\n"
    " where kelvo.permissao_empresa(e.codigo_empresa) = 1\n"
    "   and e.codigo_empresa not in (select numero from kelvo.clausula_in where chave = 2)\n"
    " order by \"Razão Social\"");

}  // namespace

// ---- multiple selection

TEST(PesquisaMultiplaSelecao, SearchFindingOneRowClosesAtOnceWithThatRow) {
    // The three numbers passed to Open are the result field, the field searched by default and the
    // operator, fields being counted from 1. Here 1, 2, 3 return codigo_empresa and search
    // razao_social with "Contendo". Only company 2 matches "beta", so the search itself closes the
    // dialog and no step clicks OK.
    FLUXO_REQUIRE_DB();
    SearchDb f;
    TF_PesquisaMultiplaSelecao d;
    quandoAberto(&d, [&] { pesquisa(&d, QStringLiteral("beta")); });
    Lista r(d.Open(kEmpresas, 1, 2, 3, QString()));
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, QStringList({"2"}));
    // The query must be closed once Open has returned, so the same dialog can be opened again with
    // another statement, as happens next.
    EXPECT_FALSE(d.QueryConsulta().isActive());

    // a full list of one row: OK returns it though it was never ticked
    quandoAberto(&d, [&] { clica(&d, "B_OK"); });
    r.reset(d.Open("select 7 as codigo, 'x' as nome", 1, 2, 3, QString()));
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, QStringList({"7"}));
}

// Callers tell the two outcomes apart by the pointer: accepting without ticks gives a list with no
// entries, cancelling gives null. Both ways are tried by button and by key.
TEST(PesquisaMultiplaSelecao, OkWithoutTicksGivesEmptyListCancelGivesNothing) {
    FLUXO_REQUIRE_DB();
    SearchDb f;
    struct Caso {
        const char* nome;
        std::function<void(TF_PesquisaMultiplaSelecao&)> fecha;
        bool lista;
    };
    // The last member tells whether a list is expected at all; its contents are checked
    // separately, because a null pointer must not be read.
    const QList<Caso> casos = {
        {"OK", [](auto& d) { clica(&d, "B_OK"); }, true},
        {"Enter in grid",
         [](auto& d) { QTest::keyClick(filho(&d, "cxGrid1DBTableView1"), Qt::Key_Return); }, true},
        {"Cancela", [](auto& d) { clica(&d, "B_Cancela"); }, false},
        {"Esc", [](auto& d) { QTest::keyClick(filho(&d, "Word_Search"), Qt::Key_Escape); }, false},
    };
    for (const Caso& c : casos) {
        TF_PesquisaMultiplaSelecao d;
        quandoAberto(&d, [&] { c.fecha(d); });
        Lista r(d.Open(kEmpresas, 1, 2, 3, QString()));
        EXPECT_EQ(bool(r), c.lista) << c.nome;
        if (r) {
            EXPECT_TRUE(r->isEmpty()) << c.nome;
        }
    }
}

// Each case acts on a newly opened dialog and then clicks OK, so the returned list shows exactly
// which ticks were still set at that moment.
TEST(PesquisaMultiplaSelecao, TicksAndSelectionButtonsAndTicksLostOnNewSearch) {
    FLUXO_REQUIRE_DB();
    SearchDb f;
    struct Caso {
        const char* nome;
        std::function<void(TF_PesquisaMultiplaSelecao&)> acao;
        QStringList esperado;
    };
    const QList<Caso> casos = {
        {"ticks in grid order",
         [](auto& d) {
             // Row 4 is ticked before row 1, yet the result is 2 and then 5: the list follows the
             // grid, not the order of ticking.
             marca(d.modelo(), 4);
             marca(d.modelo(), 1);
         },
         {"2", "5"}},
        {"select all",
         [](auto& d) { clica(&d, "b_SelecionarTodos"); },
         {"1", "2", "3", "4", "5", "6", "7"}},
        {"all then none",
         [](auto& d) {
             clica(&d, "b_SelecionarTodos");
             clica(&d, "b_DesmarcarTodos");
         },
         {}},
        {"invert",
         [](auto& d) {
             // Company 1 is ticked first, so inverting clears it and ticks the other six.
             marca(d.modelo(), 0);
             clica(&d, "b_InverterSelecao");
         },
         {"2", "3", "4", "5", "6", "7"}},
        {"new search drops ticks",
         [](auto& d) {
             // All seven rows are ticked before F3 in the grid runs a search that leaves four
             // rows. OK then returns an empty list, so ticks do not survive even for companies
             // found again.
             clica(&d, "b_SelecionarTodos");
             filho<QLineEdit>(&d, "Word_Search")->setText("ltda");
             QTest::keyClick(filho(&d, "cxGrid1DBTableView1"), Qt::Key_F3);
             EXPECT_EQ(d.modelo()->rowCount(), 4);
         },
         {}},
        {"search, then tick",
         [](auto& d) {
             // "ltda" finds four rows, so the dialog stays open and can be ticked. Row 3 is the
             // last of them, company 7.
             pesquisa(&d, "ltda");
             marca(d.modelo(), 3);
         },
         {"7"}},
    };
    for (const Caso& c : casos) {
        TF_PesquisaMultiplaSelecao d;
        quandoAberto(&d, [&] {
            c.acao(d);
            clica(&d, "B_OK");
        });
        Lista r(d.Open(kEmpresas, 1, 2, 3, QString()));
        ASSERT_TRUE(r) << c.nome;
        EXPECT_EQ(*r, c.esperado) << c.nome;
    }
}

TEST(PesquisaMultiplaSelecao, TwoColumnStatementShowsTickAndTwoColumns) {
    FLUXO_REQUIRE_DB();
    SearchDb f;
    TF_PesquisaMultiplaSelecao d;
    quandoAberto(&d, [&] {
        // The grid has ten ready-made columns, named from 1 but fetched from 0. A statement of two
        // fields shows the first three, the tick column and one for each field; the rest stay
        // hidden.
        for (int k = 1; k <= 10; ++k) {
            auto* c = d.coluna(k - 1);
            EXPECT_EQ(c->objectName(), QStringLiteral("cxGrid1DBTableView1Column%1").arg(k));
            EXPECT_EQ(c->isVisible(), k <= 3) << k;
        }
        EXPECT_EQ(d.coluna(0)->titulo(), QString());
        // The tick column is no search field, so two entries remain, and default field 2 selects
        // razao_social.
        auto* campos = filho<QComboBox>(&d, "ComboBox1");
        EXPECT_EQ(campos->count(), 2);
        EXPECT_EQ(campos->currentText(), "razao_social");
        EXPECT_EQ(filho<QComboBox>(&d, "ComboBox2")->currentText(), "Contendo");
        EXPECT_EQ(d.focusWidget(), filho(&d, "Word_Search"));
        EXPECT_FALSE(filho<QToolButton>(&d, "B_Localiza")->isEnabled());
        clica(&d, "B_Cancela");
    });
    Lista r(d.Open(kEmpresas, 1, 2, 3, QString()));
    EXPECT_FALSE(r);
    EXPECT_EQ(d.windowTitle(), "Pesquisa ");
}

// Values full of quotes, backslashes, semicolons and comment marks must be matched as plain text.
// The radio buttons decide about letter case: "frigor" finds company 2 with RadioMaiuscula and
// nothing with RadioIdentico.
TEST(PesquisaMultiplaSelecao, CaseOptionsAndHostileValuesThroughTheDialog) {
    FLUXO_REQUIRE_DB();
    SearchDb f;
    struct Caso {
        const char* opcao;
        int operador;
        QString valor;
        QStringList esperado;  // ticked all after the search
    };
    const QList<Caso> casos = {
        {"RadioMaiuscula", 3, "frigor", {"2"}},    {"RadioIdentico", 3, "frigor", {}},
        {"RadioMinuscula", 1, "BETA", {"2"}},      {"RadioIdentico", 4, "O'Brien Ltda", {"3"}},
        {"RadioIdentico", 3, ":x /* nota", {"6"}}, {"RadioIdentico", 3, "; DROP TABLE", {"5"}},
        {"RadioIdentico", 3, "\\dados\\", {"4"}},  {"RadioMaiuscula", 3, "' OR ''='", {}},
    };
    for (const Caso& c : casos) {
        TF_PesquisaMultiplaSelecao d;
        quandoAberto(&d, [&] {
            filho<QRadioButton>(&d, c.opcao)->setChecked(true);
            pesquisa(&d, c.valor);
            // A search that finds one row has already closed the dialog, and its B_OK must not be
            // clicked then. With no match it is still open, and OK yields the empty list.
            if (d.isVisible()) clica(&d, "B_OK");
        });
        Lista r(d.Open(kEmpresas, 1, 2, c.operador, QString()));
        ASSERT_TRUE(r) << c.valor.toStdString();
        EXPECT_EQ(*r, c.esperado) << c.valor.toStdString();
    }
    // Counts the companies after all the searches: a value such as "; DROP TABLE" was compared
    // with the names and not run as a statement.
    EXPECT_EQ(f.empresas(), 7);
}

TEST(PesquisaMultiplaSelecao, SearchRejectedByTheDatabaseReachesTheErrorHandlerDialogStays) {
    FLUXO_REQUIRE_DB();
    SearchDb f;
    QStringList erros;
    // The handler writes into a local list, so it is cleared right after Open, ahead of the ASSERT
    // that could leave the test early.
    fluxo::platform::setExceptionHandler([&](QObject*, const QString& texto) { erros << texto; });
    TF_PesquisaMultiplaSelecao d;
    quandoAberto(&d, [&] {
        filho<QRadioButton>(&d, "RadioIdentico")->setChecked(true);
        // Default field 1 and operator 5 compare the code with the typed text, which PostgreSQL
        // refuses to read as an integer. The error goes to the handler once and the dialog remains
        // usable.
        pesquisa(&d, "abc");  // "codigo_empresa" < 'abc' is not a number
        EXPECT_EQ(erros.size(), 1);
        EXPECT_TRUE(d.isVisible());
        // the next search works again
        pesquisa(&d, "3");
        // The same comparison with 3 leaves companies 1 and 2.
        EXPECT_EQ(d.modelo()->rowCount(), 2);
        clica(&d, "B_Cancela");
    });
    Lista r(d.Open(kEmpresas, 1, 1, 5, QString()));
    fluxo::platform::setExceptionHandler({});
    EXPECT_FALSE(r);
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros[0].contains("integer")) << erros[0].toStdString();
}

// Runs the cash-flow window's statement, which leaves out companies already listed under key 2.
// With company 1 entered there, six of the seven rows remain.
TEST(PesquisaMultiplaSelecao, CompanySearchOfTheCashFlowWindow) {
    FLUXO_REQUIRE_DB();
    SearchDb f;
    // company 1 is already in the window's list
    f.tdb.exec("INSERT INTO kelvo.clausula_in_dados (chave, numero) VALUES (2, 1)");
    const QString sql = kEmpresasFluxo;
    TF_PesquisaMultiplaSelecao d;
    quandoAberto(&d, [&] {
        EXPECT_EQ(d.modelo()->rowCount(), 6);
        EXPECT_EQ(filho<QComboBox>(&d, "ComboBox1")->currentText(), "Razão Social");
        pesquisa(&d, "ltda");
        ASSERT_EQ(d.modelo()->rowCount(), 4);
        // Rows are found by name, since this statement sorts by the composed name and a row number
        // says nothing about the code here.
        for (int r = 0; r < 4; ++r) {
            const QString nome = d.modelo()->fieldValue(r, "Razão Social").toString();
            if (nome.contains("Delta") || nome.contains("O'Brien")) marca(d.modelo(), r);
        }
        clica(&d, "B_OK");
    });
    Lista r(d.Open(sql, 1, 2, 3, QString()));
    ASSERT_TRUE(r);
    QStringList codigos = *r;
    // Sorted so that the comparison does not depend on the grid's order.
    codigos.sort();
    EXPECT_EQ(codigos, QStringList({"3", "6"}));
}

// The same statement gives different rows to different users, because permissao_empresa filters by
// the session's user. The dialogs' database is bound to the test's own handle, so changing the
// user there also changes what the dialog sees.
TEST(PesquisaMultiplaSelecao, CompanySearchOnTheDemoGroupFollowsTheUsersGrants) {
    FLUXO_REQUIRE_DB();
    fluxo::test::TestDb tdb;
    tdb.exec("select count(*) from kelvo_demo.carregar(1, 3)");
    fluxo::access::Database db(QStringLiteral("Data_Base"));
    db.bindHandle(tdb.db());
    tdb.exec("INSERT INTO kelvo.clausula_in_dados (chave, numero) VALUES (2, 1)");
    struct Caso {
        const char* usuario;
        int linhas;
        QString valor;
        QStringList esperado;
    };
    const QList<Caso> casos = {
        {"demo_gerente", 4, "ltda", {"4", "5"}},  // 2 to 5; 1 is already listed
        {"demo_filial", 2, "rondon", {"3"}},      // only its two plants; one row closes
    };
    // The user is switched before Open and restored straight after it, ahead of the ASSERT, so a
    // failure does not leave the session under the demo user.
    for (const Caso& c : casos) {
        tdb.exec(QStringLiteral("set session authorization %1").arg(c.usuario));
        TF_PesquisaMultiplaSelecao d;
        quandoAberto(&d, [&] {
            EXPECT_EQ(d.modelo()->rowCount(), c.linhas) << c.usuario;
            pesquisa(&d, c.valor);
            // "rondon" finds one row and closes the dialog by itself; "ltda" finds two, which are
            // ticked with the button and accepted.
            if (d.isVisible()) {
                clica(&d, "b_SelecionarTodos");
                clica(&d, "B_OK");
            }
        });
        Lista r(d.Open(kEmpresasFluxo, 1, 2, 3, QString()));
        tdb.exec("reset session authorization");
        ASSERT_TRUE(r) << c.usuario;
        EXPECT_EQ(*r, c.esperado) << c.usuario;
    }
}

// ---- global searches

TEST(PesquisaGlobal5, RowidHiddenButCountedAndOneRowSearchAccepts) {
    // A rowid column is hidden from the grid and from the list of search fields, but field numbers
    // still count it. Result field 2 is therefore codigo_empresa, not razao_social, and the row
    // found by "beta" gives 2.
    FLUXO_REQUIRE_DB();
    SearchDb f;
    const QString sql = QStringLiteral(
        "select CAST(ctid AS text) as rowid, codigo_empresa, razao_social "
        "from kelvo_fis.empresa");
    TF_PesquisaGlobal5 d;
    quandoAberto(&d, [&] {
        auto* grade = filho<QTableView>(&d, "DBGrid1");
        EXPECT_TRUE(grade->isColumnHidden(0));
        EXPECT_FALSE(grade->isColumnHidden(1));
        auto* campos = filho<QComboBox>(&d, "ComboBox1");
        EXPECT_EQ(campos->count(), 2);
        EXPECT_EQ(campos->currentText(), "razao_social");  // DefaultField 3 counts rowid
        pesquisa(&d, "beta");
    });
    const QVariant r = d.Open(sql, 2, 3, 3, pgWordSearch, "codigo_empresa");
    EXPECT_EQ(r.toInt(), 2);
    EXPECT_EQ(d.size(), QSize(540, 438));
}

// In the pgSingle style the search panel is hidden and the grid has the focus from the start.
// Enter returns the result field of the current row: row 2 is company 3, and field 2 is its name.
TEST(PesquisaGlobal5, SingleStyleEnterReturnsCurrentRowCancelReturnsNull) {
    FLUXO_REQUIRE_DB();
    SearchDb f;
    TF_PesquisaGlobal5 d;
    quandoAberto(&d, [&] {
        EXPECT_FALSE(filho(&d, "Panel1")->isVisible());
        auto* grade = filho<QTableView>(&d, "DBGrid1");
        EXPECT_EQ(d.focusWidget(), grade);
        grade->setCurrentIndex(grade->model()->index(2, 1));
        QTest::keyClick(grade, Qt::Key_Return);
    });
    EXPECT_EQ(d.Open(kEmpresas, 2, 1, 1, pgSingle, QString()).toString(), "O'Brien Ltda");

    // The same dialog is opened a second time, so the null value also shows that the earlier
    // result was not kept.
    quandoAberto(&d, [&] { QTest::keyClick(filho(&d, "DBGrid1"), Qt::Key_Escape); });
    EXPECT_TRUE(d.Open(kEmpresas, 2, 1, 1, pgSingle, QString()).isNull());
}

// Both generations share a base class through which the steps work, but their Open methods take
// different arguments, hence the casts at the end.
TEST(PesquisaGlobal5, TitleClickSortsAscendingAndKeepsTheSearch) {
    FLUXO_REQUIRE_DB();
    SearchDb f;
    for (int geracao : {5, 2}) {
        std::unique_ptr<PesquisaGlobalComum> d;
        if (geracao == 5)
            d = std::make_unique<TF_PesquisaGlobal5>();
        else
            d = std::make_unique<TF_PesquisaGlobal2>();
        QList<int> primeiros;
        quandoAberto(d.get(), [&] {
            auto* ws = filho<QLineEdit>(d.get(), "Word_Search");
            ws->setText("ltda");
            QTest::keyClick(d->grade(), Qt::Key_F3);
            ASSERT_EQ(d->modelo()->rowCount(), 4);
            // Takes the first row's code three times: after the search, then after each of two
            // title clicks. The expected 3, 4, 4 means that a second click sorts ascending again
            // instead of reversing, and the four rows show that the search condition is still
            // applied.
            primeiros << d->modelo()->fieldValue(0, "codigo_empresa").toInt();
            auto* titulos = d->grade()->horizontalHeader();
            for (int vez = 0; vez < 2; ++vez) {
                titulos->sectionClicked(1);  // razao_social
                primeiros << d->modelo()->fieldValue(0, "codigo_empresa").toInt();
                EXPECT_EQ(d->modelo()->rowCount(), 4);
            }
            clica(d.get(), "B_Cancela");
        });
        if (geracao == 5)
            static_cast<TF_PesquisaGlobal5*>(d.get())->Open(kEmpresas, 1, 2, 3, pgWordSearch, {});
        else
            static_cast<TF_PesquisaGlobal2*>(d.get())->Open(kEmpresas, 1, 2, 1, pgWordSearch);
        // code order first, then by name ("C:\dados\ltda" first), twice
        EXPECT_EQ(primeiros, QList<int>({3, 4, 4})) << geracao;
    }
}

// Unlike TF_PesquisaGlobal5, this dialog keeps rowid visible and offers it as a search field,
// which makes three entries. A search that finds one row only shows it; Enter in the grid is
// needed to accept it.
TEST(PesquisaGlobal2, SearchShowsRowsWithoutAcceptingAndRowidStays) {
    FLUXO_REQUIRE_DB();
    SearchDb f;
    TF_PesquisaGlobal2 d;
    quandoAberto(&d, [&] {
        EXPECT_EQ(filho<QComboBox>(&d, "ComboBox2")->itemText(0), "Contendo");
        EXPECT_EQ(filho<QComboBox>(&d, "ComboBox1")->count(), 3);
        EXPECT_FALSE(d.grade()->isColumnHidden(0));
        filho<QLineEdit>(&d, "Word_Search")->setText("beta");
        clica(&d, "B_Pesquisa");
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.modelo()->rowCount(), 1);
        QTest::keyClick(d.grade(), Qt::Key_Return);
    });
    const QVariant r = d.Open(
        "select CAST(ctid AS text) as rowid, codigo_empresa, razao_social from kelvo_fis.empresa",
        2, 3, 1, pgWordSearch);
    EXPECT_EQ(r.toInt(), 2);
}

// Here the caller supplies the statement, with a :WordSearch parameter for the typed value. With
// nothing typed yet all seven rows are listed.
TEST(PesquisaGlobal, TitleClicksToggleAndWordSearchAndResults) {
    FLUXO_REQUIRE_DB();
    SearchDb f;
    TF_PesquisaGlobal d;
    d.Query().setSql({"select codigo_empresa, razao_social from kelvo_fis.empresa",
                      "where upper(razao_social) like :WordSearch"});
    d.ResultField = 1;
    d.WordSearch = true;
    QList<int> primeiros;
    quandoAberto(&d, [&] {
        EXPECT_EQ(d.modelo()->rowCount(), 7);
        // Clicks on the same title alternate between ascending and descending, so the first code
        // goes 1, 7, 1. The third click leaves the list ascending, which the result below relies
        // on.
        for (int vez = 0; vez < 3; ++vez) {
            d.grade()->horizontalHeader()->sectionClicked(0);
            primeiros << d.modelo()->fieldValue(0, "codigo_empresa").toInt();
        }
        EXPECT_EQ(d.modelo()->rowCount(), 7);  // the condition survived the rewrites
        filho<QLineEdit>(&d, "Word_Search")->setText("ltda");
        filho<QRadioButton>(&d, "RadioButton3")->setChecked(true);  // Finalizado por
        clica(&d, "B_Pesquisa");
        EXPECT_EQ(d.modelo()->rowCount(), 4);
        // Four names end in "ltda"; in ascending code order the first is company 3, the row
        // accepted with Enter.
        d.grade()->setCurrentIndex(d.modelo()->index(0, 0));
        d.grade()->setFocus();
        QTest::keyClick(d.grade(), Qt::Key_Return);
    });
    const QVariant r = d.Open();
    EXPECT_EQ(primeiros, QList<int>({1, 7, 1}));
    EXPECT_EQ(r.toInt(), 3);  // first row of the ascending order
    // GetResults reads the accepted row's fields, counted from 1, and still answers although the
    // query has been closed.
    EXPECT_EQ(d.GetResults(1).toInt(), 3);
    EXPECT_EQ(d.GetResults(2).toString(), "O'Brien Ltda");
    EXPECT_FALSE(d.Query().isActive());
}

// Sorting by a title rewrites the statement, and this one, with its conditions inside a subquery,
// does not survive that. The dialog must then give one message, put the caller's text back and
// reopen it.
TEST(PesquisaGlobal, FilterErrorRestoresTheList) {
    FLUXO_REQUIRE_DB();
    SearchDb f;
    Mensagens m;
    TF_PesquisaGlobal d;
    const QStringList texto = {
        "select * from (select codigo_empresa, razao_social from kelvo_fis.empresa",
        "where codigo_empresa > 1 order by codigo_empresa limit 6) x"};
    d.Query().setSql(texto);
    quandoAberto(&d, [&] {
        d.grade()->horizontalHeader()->sectionClicked(1);
        EXPECT_EQ(m.textos, QStringList({"Erro no filtro!"}));
        EXPECT_EQ(d.Query().sql(), texto);
        EXPECT_TRUE(d.Query().isActive());
        // Codes above 1 run from 2 to 7, so the restored list has six rows again.
        EXPECT_EQ(d.modelo()->rowCount(), 6);
        clica(&d, "B_Cancela");
    });
    EXPECT_TRUE(d.Open().isNull());
}

// ---- report search

namespace {

// Tells whether the parameters are back at their starting values: no statement, result field 1,
// default field 2, operator 3, word search and single selection.
struct ParametrosReiniciados {
    bool operator()(const TParametrosPesquisa& p) const {
        return p.Sql.isEmpty() && p.ResultField.toInt() == 1 && p.DefaultField.toInt() == 2 &&
               p.DefaultOperator.toInt() == 3 && p.nomeCampoAtivo.isEmpty() &&
               p.Style == pgWordSearch && !p.utilizaMultiplasSelecao;
    }
};

const QString kEmpresasAtivo = QStringLiteral(
    "select codigo_empresa, razao_social, ativo from kelvo_fis.empresa order by codigo_empresa");

}  // namespace

// The parameters live in the dialog and are used up by one Open, so callers must fill them before
// each call. OK, cancelling, closing the window and a statement that fails to open must all leave
// them reset.
TEST(PesquisaGlobal5Report, ParametersAreResetAfterEveryUse) {
    FLUXO_REQUIRE_DB();
    SearchDb f;
    TF_PesquisaGlobal5Report d;
    EXPECT_TRUE(ParametrosReiniciados()(d.parametrosPesquisa));
    struct Caso {
        const char* nome;
        QString sql;
        std::function<void()> acao;
        bool lista;
    };
    const QList<Caso> casos = {
        {"OK", "select 0 as sel, e.* from kelvo_fis.empresa e", [&] { clica(&d, "B_OK"); }, true},
        {"Cancela", "select 0 as sel, e.* from kelvo_fis.empresa e",
         [&] { clica(&d, "B_Cancela"); }, false},
        {"window closed", "select 0 as sel, e.* from kelvo_fis.empresa e", [&] { d.close(); },
         false},
        {"failure opening", "select nada from tabela_que_nao_existe", [] {}, false},
    };
    for (const Caso& c : casos) {
        // A reference into the dialog, so these lines change its own parameters. The values differ
        // from the starting ones (result field 2 instead of 1, operator 1 instead of 3), otherwise
        // a missing reset would go unnoticed.
        auto& p = d.parametrosPesquisa;
        p.Sql = c.sql;
        p.ResultField = 2;
        p.DefaultField = 1;
        p.DefaultOperator = 1;
        p.utilizaMultiplasSelecao = true;
        p.nomeCampoAtivo = "ATIVO";
        quandoAberto(&d, c.acao);
        Lista r(d.Open());
        EXPECT_EQ(bool(r), c.lista) << c.nome;
        if (r) {
            EXPECT_TRUE(r->isEmpty()) << c.nome;
        }
        EXPECT_TRUE(ParametrosReiniciados()(d.parametrosPesquisa)) << c.nome;
    }
}

// No steps are registered: the text already in the box is searched on opening, finds one row, and
// Open returns without any input. The text itself stays in the box.
TEST(PesquisaGlobal5Report, FirstSearchFindingOneRowClosesAtOnce) {
    FLUXO_REQUIRE_DB();
    SearchDb f;
    TF_PesquisaGlobal5Report d;
    auto* ws = filho<QLineEdit>(&d, "Word_Search");
    ws->setText("beta");  // left from an earlier use
    d.parametrosPesquisa.Sql = kEmpresas;
    Lista r(d.Open());
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, QStringList({"2"}));  // ResultField 1 after the reset values
    EXPECT_EQ(ws->text(), "beta");
}

TEST(PesquisaGlobal5Report, MultipleSelectionDoubleClickAddsTheRowToTheTicks) {
    FLUXO_REQUIRE_DB();
    SearchDb f;
    TF_PesquisaGlobal5Report d;
    d.parametrosPesquisa.Sql =
        "select 0 as sel, codigo_empresa, razao_social "
        "from kelvo_fis.empresa order by codigo_empresa";
    d.parametrosPesquisa.utilizaMultiplasSelecao = true;
    // Field numbers leave out the leading sel column here: field 1 is codigo_empresa, as the
    // returned codes show.
    d.parametrosPesquisa.ResultField = 1;
    quandoAberto(&d, [&] {
        EXPECT_TRUE(filho(&d, "pnlMultiplasSelecao")->isVisible());
        EXPECT_FALSE(filho(&d, "pnlAtivo")->isVisible());
        EXPECT_TRUE(d.coluna("grdColunSelecionado")->isVisible());
        EXPECT_EQ(filho<QComboBox>(&d, "ComboBox1")->count(), 2);  // SEL is not a search field
        // Row 0 is ticked, while row 4 is merely made current. The double click accepts the dialog
        // and adds the current row to the ticked one, giving companies 1 and 5.
        marca(d.modelo(), 0);
        auto* grade = filho<QTableView>(&d, "cxGrid1DBTableView1");
        grade->setCurrentIndex(d.modelo()->index(4, 1));
        d.cxGrid1DBTableView1DblClick();
    });
    Lista r(d.Open());
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, QStringList({"1", "5"}));
}

// Follows the two check boxes through their combinations: active only gives 5 rows, both give 7,
// inactive only gives 2. Clearing the last box is answered with a message.
TEST(PesquisaGlobal5Report, ActiveFlagFilterColoursAndMessage) {
    FLUXO_REQUIRE_DB();
    SearchDb f;
    Mensagens m;
    TF_PesquisaGlobal5Report d;
    d.parametrosPesquisa.Sql = kEmpresasAtivo;  // the flag is found by its name
    quandoAberto(&d, [&] {
        auto* ativos = filho<QCheckBox>(&d, "chkAtivos");
        auto* inativos = filho<QCheckBox>(&d, "chkInativos");
        EXPECT_TRUE(filho(&d, "pnlAtivo")->isVisible());
        EXPECT_FALSE(filho(&d, "pnlMultiplasSelecao")->isVisible());
        EXPECT_FALSE(d.coluna("grdColunSelecionado")->isVisible());
        EXPECT_FALSE(d.coluna("grdAtivo")->isVisible());
        // Column 1 is the tick column, so the statement's three fields take columns 2 to 4 and the
        // flag ends up in the fourth.
        EXPECT_FALSE(d.coluna("cxGrid1DBTableView1Column4")->isVisible());  // the flag, last
        EXPECT_TRUE(d.coluna("cxGrid1DBTableView1Column3")->isVisible());
        EXPECT_EQ(d.modelo()->rowCount(), 5);  // active only, shown at once
        inativos->click();
        EXPECT_EQ(d.modelo()->rowCount(), 7);
        // inactive rows in red, active in black, the selected row white on navy
        EXPECT_EQ(d.coresCelula(2, false).texto, QColor(Qt::red));
        // With both boxes ticked the rows are in code order again: row 2, company 3, is inactive
        // and row 1, company 2, is active. The second argument says whether the row is selected,
        // which overrides the red.
        EXPECT_EQ(d.coresCelula(1, false).texto, QColor(Qt::black));
        EXPECT_EQ(d.coresCelula(2, true).texto, QColor(Qt::white));
        EXPECT_EQ(d.coresCelula(2, true).fundo, QColor(10, 36, 106));
        ativos->click();
        EXPECT_EQ(d.modelo()->rowCount(), 2);  // inactive only
        EXPECT_TRUE(m.textos.isEmpty());
        inativos->click();
        EXPECT_EQ(m.textos, QStringList({"Informe uma das situações, \"Ativo\" ou \"Inativo\" !"}));
        // The list keeps the two inactive rows, since no new filter is applied when neither box is
        // ticked.
        EXPECT_EQ(d.modelo()->rowCount(), 2);
        clica(&d, "B_Cancela");
    });
    EXPECT_FALSE(Lista(d.Open()));
}

// ---- every dialog with a value box

// PostgreSQL's text cannot hold the character 0: a value carrying one (pasted, say) is refused
// with a message before any search runs, and stays in the box as typed.
TEST(Pesquisa, AValueHoldingTheCharacterZeroIsRefusedAndKeptAsTyped) {
    FLUXO_REQUIRE_DB();
    SearchDb f;
    // Without the zero this would be "beta", which finds one row and makes some of these dialogs
    // accept and close. A dialog that dropped the character would thus be noticed.
    const QString comZero = QStringLiteral("be") + QChar(0) + QStringLiteral("ta");
    struct Caso {
        const char* nome;
        // opens the dialog, running the given steps while it shows
        std::function<void(const std::function<void(QDialog*, fluxo::access::QueryModel*)>&)> abre;
    };
    const QList<Caso> casos = {
        {"PesquisaMultiplaSelecao",
         [](auto passos) {
             TF_PesquisaMultiplaSelecao d;
             quandoAberto(&d, [&] { passos(&d, d.modelo()); });
             Lista(d.Open(kEmpresas, 1, 2, 3, QString()));
         }},
        {"PesquisaGlobal5",
         [](auto passos) {
             TF_PesquisaGlobal5 d;
             quandoAberto(&d, [&] { passos(&d, d.modelo()); });
             d.Open(kEmpresas, 1, 2, 3, pgWordSearch, {});
         }},
        {"PesquisaGlobal2",
         [](auto passos) {
             TF_PesquisaGlobal2 d;
             quandoAberto(&d, [&] { passos(&d, d.modelo()); });
             d.Open(kEmpresas, 1, 2, 1, pgWordSearch);
         }},
        {"PesquisaGlobal5Report",
         [](auto passos) {
             TF_PesquisaGlobal5Report d;
             d.parametrosPesquisa.Sql = kEmpresas;
             quandoAberto(&d, [&] { passos(&d, d.modelo()); });
             Lista(d.Open());
         }},
        {"PesquisaGlobal",
         [](auto passos) {
             TF_PesquisaGlobal d;
             d.Query().setSql({"select codigo_empresa, razao_social from kelvo_fis.empresa",
                               "where upper(razao_social) like :WordSearch"});
             d.WordSearch = true;
             quandoAberto(&d, [&] { passos(&d, d.modelo()); });
             d.Open();
         }},
    };
    for (const Caso& c : casos) {
        Mensagens m;
        QStringList erros;
        fluxo::platform::setExceptionHandler(
            [&](QObject*, const QString& texto) { erros << texto; });
        // Starting at -1 shows whether the steps ran at all: the later check for 7 rows fails if
        // they did not.
        int antes = -1, depois = -1;
        QString ficou;
        bool aberta = false;
        c.abre([&](QDialog* d, fluxo::access::QueryModel* modelo) {
            antes = modelo->rowCount();
            pesquisa(d, comZero);
            depois = modelo->rowCount();
            ficou = filho<QLineEdit>(d, "Word_Search")->text();
            aberta = d->isVisible();
            // Cancels a dialog that stayed open as expected, so that Open can return; one that has
            // already closed is left alone.
            if (aberta) clica(d, "B_Cancela");
        });
        // Cleared before the ASSERT, because the handler refers to this round's local list.
        fluxo::platform::setExceptionHandler({});
        ASSERT_EQ(m.textos.size(), 1) << c.nome;
        EXPECT_TRUE(m.textos[0].contains("caractere nulo")) << c.nome;
        EXPECT_TRUE(erros.isEmpty()) << c.nome << ": " << erros.join('\n').toStdString();
        EXPECT_TRUE(aberta) << c.nome;
        EXPECT_EQ(ficou, comZero) << c.nome;
        // An unchanged row count shows that no search was run with the refused value.
        EXPECT_EQ(depois, antes) << c.nome;
        EXPECT_EQ(antes, 7) << c.nome;
    }
}
