/*
 * Holds two generations of a modal search over a caller's statement, and the base they share.
 * Open() sets the statement and opens it through abre(); abreModal() then fills the field list,
 * runs the window and reads one cell of the accepted row before closing the model. Inside the
 * window, pesquisa() and DBGrid1TitleClick() edit the query's current text, not the text given to
 * Open(), and reopen it through abre().
 */
#include "search/TF_PesquisaGlobal5.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

#include "access/QueryModel.h"
#include "platform/AppException.h"
#include "platform/BusyCursor.h"

namespace fluxo::search {

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;
TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

using platform::guard;

PesquisaGlobalComum::PesquisaGlobalComum(const QString& nome, int largura, int altura,
                                         QWidget* parent)
    : JanelaPesquisa(nome, largura, altura, parent) {}

PesquisaGlobalComum::~PesquisaGlobalComum() {
    // The model outlives query_ during destruction, so the view lets go of it first. The pointer
    // is still null if a derived constructor throws before criaGrade().
    if (gradeResultados) gradeResultados->setModel(nullptr);
}

// Comes after criaPainelPesquisa(), to sit below the panel, and before menuNaGrade(), which uses
// grade_. The base method needs its full name because this one hides it.
void PesquisaGlobalComum::criaGrade() {
    modelo_ = new access::QueryModel(&query_, this);
    gradeResultados = JanelaPesquisa::criaGrade(QStringLiteral("DBGrid1"), modelo_);
    gradeResultados->setSelectionMode(QAbstractItemView::SingleSelection);
    gradeResultados->horizontalHeader()->setSectionsClickable(true);
    gradeResultados->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    connect(gradeResultados->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { guard(this, [this, c] { DBGrid1TitleClick(c); }); });
    connect(gradeResultados, &QTableView::doubleClicked, this, [this] {
        guard(this, [this] { B_OK->click(); });  // DBGrid1DblClick
    });
}

void PesquisaGlobalComum::abre() {
    modelo_->open();
    // Runs between opening and selecting, so a dialog can adjust the columns of each new result
    // before a row becomes current.
    depoisDeAbrir();
    if (query_.recordCount() > 0) gradeResultados->setCurrentIndex(modelo_->index(0, 0));
}

int PesquisaGlobalComum::linhaAtual() const {
    const QModelIndex i = gradeResultados->currentIndex();
    return i.isValid() ? i.row() : 0;
}

int PesquisaGlobalComum::pesquisa() {
    // Done before the wait cursor and setSql(): a refused value throws here, leaving the query
    // untouched. The name is looked up in campos_, which keeps ROWID even when the combo box has
    // dropped it; an unknown name counts as not textual.
    const Pesquisa p = pesquisaAtual([this](const QString& campo) {
        const int i = campos_.indexOf(campo);
        return i >= 0 && textuais_.value(i);
    });
    platform::BusyCursor ocupado;
    modelo_->setSql(aplicaClausulaWhere(query_.sql(), p.linhaWhere));
    query_.paramByName(kParametroValor).setText(p.valor);
    abre();
    return query_.recordCount();
}

void PesquisaGlobalComum::DBGrid1TitleClick(int coluna) {
    const QString campo = modelo_->fieldName(coluna);
    if (campo.isEmpty()) return;
    platform::BusyCursor ocupado;
    modelo_->setSql(ordenaPorColuna(query_.sql(), campo));
    abre();
}

QVariant PesquisaGlobalComum::abreModal(int ResultField, int DefaultField, int DefaultOperator,
                                        pgStyle Style, bool omiteRowid) {
    leCampos(query_, campos_, textuais_);
    gradeResultados->resizeColumnsToContents();

    const bool comPesquisa = Style == pgWordSearch;
    pnlPesquisa->setVisible(comPesquisa);
    Pesquisar1->setEnabled(comPesquisa);
    if (comPesquisa) {
        cbCampo->clear();
        cbCampo->addItems(campos_);
        int rowid = -1;
        for (int k = 0; k < campos_.size(); ++k)
            if (campos_[k].toUpper() == QLatin1String("ROWID")) rowid = k;
        // DefaultField counts ROWID too, so it is applied before the removal. With ROWID, NOME and
        // DefaultField 2, index 1 is chosen; removing index 0 shifts the choice to 0, still NOME.
        // A DefaultField of 0 selects nothing.
        cbCampo->setCurrentIndex(DefaultField - 1);
        if (omiteRowid && rowid >= 0) cbCampo->removeItem(rowid);
        cbOperador->setCurrentIndex(DefaultOperator - 1);
    }
    // showEvent() runs inside exec() and reads this to choose the focus, so it must be set first.
    setProperty("tag", comPesquisa ? 1 : 0);

    QVariant resultado;
    if (exec() == QDialog::Accepted && query_.isActive() && !query_.isEmpty() && ResultField >= 1 &&
        ResultField <= query_.fieldCount())
        resultado = query_.cell(linhaAtual(), ResultField - 1).asVariant();
    modelo_->close();
    return resultado;
}

void PesquisaGlobalComum::showEvent(QShowEvent* e) {
    JanelaPesquisa::showEvent(e);
    activateWindow();
    if (property("tag").toInt() == 1 && pnlPesquisa->isVisible()) {
        Word_Search->setFocus();
        // abreModal() keeps the text typed in an earlier use; selecting it lets new typing replace
        // it.
        Word_Search->selectAll();
    } else {
        gradeResultados->setFocus();
    }
}

// --- fifth generation

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent)
    : PesquisaGlobalComum(QStringLiteral("F_PesquisaGlobal5"), 540, 438, parent) {
    B_Localiza = botaoLocalizar();
    B_Tabela = botaoBarra(QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"));
    B_Tabela->setVisible(false);
    barra_->addStretch(1);
    criaPainelPesquisa(operadoresPesquisa());
    criaGrade();
    criaMenus();
    menuNaGrade();
}

void TF_PesquisaGlobal5::depoisDeAbrir() {
    // Repeated after each abre(). The column is hidden only in the view and stays in the query, so
    // ResultField still counts it.
    for (int c = 0; c < modelo_->columnCount(); ++c)
        gradeResultados->setColumnHidden(c,
                                         modelo_->fieldName(c).toUpper() == QLatin1String("ROWID"));
}

QVariant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField,
                                  int DefaultOperator, pgStyle Style, const QString& OrderField) {
    modelo_->close();
    modelo_->setSql(textoPesquisaGlobal5(SQL, OrderField));
    abre();
    B_Localiza->setVisible(Style == pgWordSearch);
    return abreModal(ResultField, DefaultField, DefaultOperator, Style, true);
}

void TF_PesquisaGlobal5::B_LocalizaClick() {
    const int linhas = pesquisa();
    // A single row is accepted at once; none or several leave the window open for another try.
    if (linhas == 1) B_OK->click();
}

// --- second generation

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent)
    : PesquisaGlobalComum(QStringLiteral("F_PesquisaGlobal2"), 705, 440, parent) {
    barra_->addStretch(1);
    criaPainelPesquisa(operadoresPesquisa2());
    B_Pesquisa = botao(QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"));
    painelLinha2_->addWidget(B_Pesquisa);
    connect(B_Pesquisa, &QToolButton::clicked, this,
            [this] { guard(this, [this] { B_LocalizaClick(); }); });
    criaGrade();
    criaMenus();
    menuNaGrade();
}

QVariant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField,
                                  int DefaultOperator, pgStyle Style) {
    modelo_->close();
    modelo_->setSql(textoPesquisaGlobal2(SQL));
    abre();
    // The false keeps a ROWID field in the field list, unlike in TF_PesquisaGlobal5.
    return abreModal(ResultField, DefaultField, DefaultOperator, Style, false);
}

void TF_PesquisaGlobal2::B_LocalizaClick() {
    pesquisa();
}

}  // namespace fluxo::search
