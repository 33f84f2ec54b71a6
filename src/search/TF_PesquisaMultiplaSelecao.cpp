/*
 * Lets the user tick rows of a caller's statement and returns one column of them. Open wraps the
 * statement so that a SEL column comes first, binds up to ten grid positions, runs the modal loop
 * and collects the values before closing the model. B_LocalizaClick changes the text query_ holds
 * at that moment instead of building it anew, which keeps the order chosen in Open. A search that
 * leaves one row accepts the dialog at once.
 */
#include "search/TF_PesquisaMultiplaSelecao.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

#include "access/QueryModel.h"
#include "platform/AppException.h"
#include "platform/BusyCursor.h"

namespace fluxo::search {

using platform::guard;

TF_PesquisaMultiplaSelecao::TF_PesquisaMultiplaSelecao(QWidget* parent)
    : JanelaPesquisa(QStringLiteral("F_PesquisaMultiplaSelecao"), 516, 368, parent) {
    B_Localiza = botaoLocalizar();
    barra_->addStretch(1);

    criaPainelPesquisa(operadoresPesquisa());
    b_SelecionarTodos = botao(QStringLiteral("b_SelecionarTodos"), QStringLiteral("Todos"),
                              QStringLiteral("Selecionar Todos"));
    b_DesmarcarTodos = botao(QStringLiteral("b_DesmarcarTodos"), QStringLiteral("Nenhum"),
                             QStringLiteral("Desmarcar Todos"));
    b_InverterSelecao = botao(QStringLiteral("b_InverterSelecao"), QStringLiteral("Inverter"),
                              QStringLiteral("Inverter Seleção"));
    painelLinha2_->addWidget(b_SelecionarTodos);
    painelLinha2_->addWidget(b_DesmarcarTodos);
    painelLinha2_->addWidget(b_InverterSelecao);
    connect(b_SelecionarTodos, &QToolButton::clicked, this,
            [this] { guard(this, [this] { b_SelecionarTodosClick(); }); });
    connect(b_DesmarcarTodos, &QToolButton::clicked, this,
            [this] { guard(this, [this] { b_DesmarcarTodosClick(); }); });
    connect(b_InverterSelecao, &QToolButton::clicked, this,
            [this] { guard(this, [this] { b_InverterSelecaoClick(); }); });

    modelo_ = new access::QueryModel(&query_, this);
    cxGrid1DBTableView1 = criaGrade(QStringLiteral("cxGrid1DBTableView1"), modelo_);
    cxGrid1DBTableView1->verticalHeader()->setVisible(false);
    // The ten positions are created once; Open binds them again to the columns of each statement.
    for (int k = 0; k < 10; ++k)
        colunas_ << new ColunaGrade(QStringLiteral("cxGrid1DBTableView1Column%1").arg(k + 1), k,
                                    cxGrid1DBTableView1, this);

    criaMenus();
}

// query_ is destroyed before the child widgets, so the grid lets go of the model first and cannot
// read rows through it afterwards.
TF_PesquisaMultiplaSelecao::~TF_PesquisaMultiplaSelecao() {
    cxGrid1DBTableView1->setModel(nullptr);
}

// An unknown field counts as not textual.
bool TF_PesquisaMultiplaSelecao::colunaTextual(const QString& campo) const {
    const int i = campos_.indexOf(campo);
    return i >= 0 && textuais_.value(i);
}

// Nothing is caught here, so a failure to open reaches the caller before the window is shown.
QStringList* TF_PesquisaMultiplaSelecao::Open(const QString& SQL, int ResultField, int DefaultField,
                                              int DefaultOperator, const QString& OrderField) {
    modelo_->close();
    // The old check field names a column of the previous statement and must not be applied to the
    // new one.
    modelo_->setCheckField(QString());
    modelo_->setSql(textoMultiplaSelecao(SQL, OrderField));
    modelo_->open();

    B_Localiza->setVisible(true);
    pnlPesquisa->setVisible(true);
    Pesquisar1->setEnabled(true);

    // field list, bindings and the position of SEL
    leCampos(query_, campos_, textuais_);
    cbCampo->clear();
    cbCampo->addItems(campos_);
    posicaoSel_ = -1;
    for (int k = 0; k < campos_.size(); ++k)
        if (campos_[k].toUpper() == QLatin1String("SEL")) posicaoSel_ = k;
    const QString sel = posicaoSel_ >= 0 ? campos_[posicaoSel_] : QString();
    modelo_->setCheckField(sel);
    // the check column has no title; the others show their names, centred
    QList<access::QueryModel::Column> cols;
    for (int k = 0; k < campos_.size(); ++k)
        cols << access::QueryModel::Column{campos_[k], k == posicaoSel_ ? QString("") : QString()};
    modelo_->setColumns(cols);

    const int n = int(campos_.size());
    for (int k = 0; k < 10; ++k) {
        colunas_[k]->vincula(k < n ? k : -1);
        colunas_[k]->setVisivel(k < n);
    }
    // Columns past the tenth are hidden in the grid, but their names stay in the field list and
    // can be searched.
    for (int k = 10; k < n; ++k) cxGrid1DBTableView1->setColumnHidden(k, true);
    cxGrid1DBTableView1->resizeColumnsToContents();
    // Set after resizeColumnsToContents, which would replace this width.
    if (posicaoSel_ >= 0) cxGrid1DBTableView1->setColumnWidth(posicaoSel_, 41);

    // DefaultField counts SEL as 0, so it is applied while SEL is still in the list. With
    // DefaultField 2, the second caller column is selected at index 2 and stays selected, now at
    // index 1, once SEL is removed.
    cbCampo->setCurrentIndex(DefaultField);
    if (posicaoSel_ >= 0) cbCampo->removeItem(posicaoSel_);
    cbOperador->setCurrentIndex(DefaultOperator - 1);

    setProperty("tag", 1);
    QStringList* resultado = nullptr;
    if (exec() == QDialog::Accepted) {
        resultado = new QStringList;
        query_.first();
        // A ResultField outside the columns gives an empty list, not nullptr, which is kept for a
        // cancelled dialog.
        if (query_.isActive() && ResultField >= 0 && ResultField < query_.fieldCount()) {
            // A lone row is returned whether ticked or not, because the search presses OK before
            // the user can tick it.
            if (query_.recordCount() == 1) {
                *resultado << textoValor(query_.cell(0, ResultField));
            } else {
                for (int r = 0; r < modelo_->rowCount(); ++r)
                    if (modelo_->isChecked(r))
                        *resultado << textoValor(query_.cell(r, ResultField));
            }
        }
    }
    modelo_->close();
    return resultado;
}

// Starts no search of its own: the rows opened by Open are shown as they are.
void TF_PesquisaMultiplaSelecao::showEvent(QShowEvent* e) {
    JanelaPesquisa::showEvent(e);
    activateWindow();
    Word_Search->setFocus();
    Word_Search->selectAll();
}

void TF_PesquisaMultiplaSelecao::B_LocalizaClick() {
    {
        const Pesquisa p = pesquisaAtual([this](const QString& c) { return colunaTextual(c); });
        platform::BusyCursor ocupado;
        // The new condition replaces the one between the two markers, so repeated searches do not
        // add up and the ORDER BY line after the second marker survives.
        modelo_->setSql(aplicaClausulaWhere(query_.sql(), p.linhaWhere));
        query_.paramByName(kParametroValor).setText(p.valor);
        modelo_->open();
    }
    if (query_.recordCount() == 1) {
        B_OK->click();
    } else if (query_.recordCount() > 1) {
        query_.first();
        cxGrid1DBTableView1->setCurrentIndex(modelo_->index(0, 0));
    }
}

// Keeps the current cell across the change, so the user stays on the same row. Does nothing on a
// closed or empty query.
void TF_PesquisaMultiplaSelecao::marcaTodos(int modo) {
    if (!query_.isActive() || query_.isEmpty()) return;
    const QModelIndex atual = cxGrid1DBTableView1->currentIndex();
    if (modo < 0)
        modelo_->invertChecks();
    else
        modelo_->setAllChecked(modo == 1);
    cxGrid1DBTableView1->setCurrentIndex(atual);
}

void TF_PesquisaMultiplaSelecao::b_SelecionarTodosClick() {
    marcaTodos(1);
}
void TF_PesquisaMultiplaSelecao::b_DesmarcarTodosClick() {
    marcaTodos(0);
}
void TF_PesquisaMultiplaSelecao::b_InverterSelecaoClick() {
    marcaTodos(-1);
}

}  // namespace fluxo::search
