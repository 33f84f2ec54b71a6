/*
 * Runs a modal search over the statement the caller left in parametrosPesquisa and returns the
 * chosen values as a new list. Open turns failures into nullptr and leaves the work to abre, which
 * opens the wrapped statement once to learn its fields, fits grid and search lists to them and
 * starts the modal loop. Showing the window runs B_LocalizaClick, which builds the text again from
 * the caller's SQL, so parametrosPesquisa must stay filled until the dialog ends. A search that
 * finds a single row presses OK by itself. The results are read from query_ after the loop and
 * before the model is closed.
 */
#include "search/TF_PesquisaGlobal5Report.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "access/QueryModel.h"
#include "platform/AppException.h"
#include "platform/BusyCursor.h"

namespace fluxo::search {

TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

using platform::guard;

namespace {

// Paints each cell in the colours the dialog gives its row.
class DelegateCores : public QStyledItemDelegate {
  public:
    // The window is the parent and so deletes the delegate; the view does not take ownership of
    // it.
    explicit DelegateCores(TF_PesquisaGlobal5Report* janela)
        : QStyledItemDelegate(janela), janela_(janela) {}

  protected:
    // The text colour goes into both palette roles because the style takes HighlightedText for
    // selected cells and Text for the others.
    void initStyleOption(QStyleOptionViewItem* op, const QModelIndex& i) const override {
        QStyledItemDelegate::initStyleOption(op, i);
        const bool selecionada = op->state & QStyle::State_Selected;
        const auto c = janela_->coresCelula(i.row(), selecionada);
        op->palette.setColor(QPalette::Text, c.texto);
        op->palette.setColor(QPalette::HighlightedText, c.texto);
        // An invalid background means the row keeps the brush and highlight set by the base class.
        if (c.fundo.isValid()) {
            op->palette.setColor(QPalette::Highlight, c.fundo);
            op->backgroundBrush = c.fundo;
        }
    }

  private:
    TF_PesquisaGlobal5Report* janela_;
};

}  // namespace

// The model is created before the grid that shows it, and the grid before the ColunaGrade objects
// that point to it. abre addresses colunas_ by index, so the order of creation here is part of its
// contract.
TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent)
    : JanelaPesquisa(QStringLiteral("F_PesquisaGlobal5Report"), 526, 380, parent) {
    B_Localiza = botaoLocalizar();
    B_Tabela = botaoBarra(QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"));
    B_Tabela->setVisible(false);
    barra_->addStretch(1);

    criaPainelPesquisa(operadoresPesquisa());
    pnlAtivo = new QWidget(pnlPesquisa);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    auto* a = new QHBoxLayout(pnlAtivo);
    a->setContentsMargins(0, 0, 0, 0);
    chkAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    a->addWidget(chkAtivos);
    a->addWidget(chkInativos);
    // Inserting at count - 1 puts the panel before the last item already in the row instead of
    // after it.
    painelLinha2_->insertWidget(painelLinha2_->count() - 1, pnlAtivo);
    // The boxes are tied to clicked and not to toggled, so the setChecked calls in showEvent do
    // not start searches of their own.
    connect(chkAtivos, &QCheckBox::clicked, this,
            [this] { guard(this, [this] { B_LocalizaClick(); }); });  // chkAtivosClick
    connect(chkInativos, &QCheckBox::clicked, this,
            [this] { guard(this, [this] { B_LocalizaClick(); }); });  // chkInativosClick

    modelo_ = new access::QueryModel(&query_, this);
    cxGrid1DBTableView1 = criaGrade(QStringLiteral("cxGrid1DBTableView1"), modelo_);
    cxGrid1DBTableView1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid1DBTableView1->verticalHeader()->setVisible(false);
    cxGrid1DBTableView1->setItemDelegate(new DelegateCores(this));
    connect(cxGrid1DBTableView1, &QTableView::doubleClicked, this,
            [this] { guard(this, [this] { cxGrid1DBTableView1DblClick(); }); });
    colunas_ << new ColunaGrade(QStringLiteral("grdColunSelecionado"), 0, cxGrid1DBTableView1,
                                this);
    // Index and name differ by one: index 1 is called cxGrid1DBTableView1Column2 and index 9 is
    // called Column10. The flag column must come next, because abre expects it at index 10.
    for (int k = 1; k <= 9; ++k)
        colunas_ << new ColunaGrade(QStringLiteral("cxGrid1DBTableView1Column%1").arg(k + 1), k,
                                    cxGrid1DBTableView1, this);
    colunas_ << new ColunaGrade(QStringLiteral("grdAtivo"), 10, cxGrid1DBTableView1, this);

    pnlMultiplasSelecao = new QWidget(this);
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    auto* m = new QHBoxLayout(pnlMultiplasSelecao);
    b_SelecionarTodos = botao(QStringLiteral("b_SelecionarTodos"), QStringLiteral("Todos"),
                              QStringLiteral("Selecionar Todos"));
    b_DesmarcarTodos = botao(QStringLiteral("b_DesmarcarTodos"), QStringLiteral("Nenhum"),
                             QStringLiteral("Desmarcar Todos"));
    b_InverterSelecao = botao(QStringLiteral("b_InverterSelecao"), QStringLiteral("Inverter"),
                              QStringLiteral("Inverter Seleção"));
    m->addWidget(b_SelecionarTodos);
    m->addWidget(b_DesmarcarTodos);
    m->addWidget(b_InverterSelecao);
    m->addStretch(1);
    layout_->addWidget(pnlMultiplasSelecao);
    connect(b_SelecionarTodos, &QToolButton::clicked, this,
            [this] { guard(this, [this] { b_SelecionarTodosClick(); }); });
    connect(b_DesmarcarTodos, &QToolButton::clicked, this,
            [this] { guard(this, [this] { b_DesmarcarTodosClick(); }); });
    connect(b_InverterSelecao, &QToolButton::clicked, this,
            [this] { guard(this, [this] { b_InverterSelecaoClick(); }); });

    criaMenus();
    reinicia();  // FormCreate
}

// Members are destroyed before the child widgets, so query_ goes before the grid and the model.
// Taking the model away first keeps the grid from asking for rows of a query that no longer
// exists.
TF_PesquisaGlobal5Report::~TF_PesquisaGlobal5Report() {
    cxGrid1DBTableView1->setModel(nullptr);
}

// Looks the column up by object name, case included, and gives nullptr when no column has it.
ColunaGrade* TF_PesquisaGlobal5Report::coluna(const QString& nome) const {
    for (ColunaGrade* c : colunas_)
        if (c->objectName() == nome) return c;
    return nullptr;
}

// Whatever abre throws ends here as nullptr. The parameters are reset so that the next use does
// not inherit half-used ones, and the model is closed in its own try because closing may fail as
// well.
QStringList* TF_PesquisaGlobal5Report::Open() {
    QStringList* resultado = nullptr;
    try {
        resultado = abre();
    } catch (...) {
        // failures of opening are not shown; nothing half-filled is handed out
        delete resultado;
        resultado = nullptr;
        reinicia();
        try {
            modelo_->close();
        } catch (...) {
        }
    }
    return resultado;
}

// The order of steps matters: the fields are known only after the first open, the grid positions
// depend on the fields, and the defaults of the lists are set once the entries that cannot be
// searched are gone.
QStringList* TF_PesquisaGlobal5Report::abre() {
    multipla_ = parametrosPesquisa.utilizaMultiplasSelecao;
    pnlMultiplasSelecao->setVisible(multipla_);

    // With no flag column named by the caller, the choice rests on the text of the statement in
    // any letter case, since the result columns are not known before opening.
    if (parametrosPesquisa.nomeCampoAtivo.isEmpty() &&
        parametrosPesquisa.Sql.toUpper().contains(QLatin1String("ATIVO")))
        parametrosPesquisa.nomeCampoAtivo = QStringLiteral("ATIVO");
    const QString nomeAtivo = parametrosPesquisa.nomeCampoAtivo;
    comAtivo_ = !nomeAtivo.isEmpty();
    pnlAtivo->setVisible(comAtivo_);

    // The check field and the column titles belong to the previous statement, so they are cleared
    // before the new text is opened.
    modelo_->close();
    modelo_->setCheckField(QString());
    modelo_->setColumns({});
    modelo_->setSql(textoPesquisaReport(parametrosPesquisa.Sql));
    modelo_->open();
    B_Localiza->setVisible(true);
    pnlPesquisa->setVisible(true);
    Pesquisar1->setEnabled(true);

    leCampos(query_, campos_, textuais_);
    cbCampo->clear();
    cbCampo->addItems(campos_);
    posicaoAtivo_ = -1;
    int posicaoSel = -1;
    // The field name is raised to capitals but nomeAtivo is not, so a caller must give the flag
    // name in capitals for it to be found.
    for (int k = 0; k < campos_.size(); ++k) {
        if (comAtivo_ && campos_[k].toUpper() == nomeAtivo) posicaoAtivo_ = k;
        if (multipla_ && campos_[k].toUpper() == QLatin1String("SEL")) posicaoSel = k;
    }
    // The statement's own spelling is kept because B_LocalizaClick puts the name in double quotes,
    // and a quoted name is case-sensitive in PostgreSQL.
    campoAtivo_ = posicaoAtivo_ >= 0 ? campos_[posicaoAtivo_] : nomeAtivo;
    modelo_->setCheckField(posicaoSel >= 0 ? campos_[posicaoSel] : QString());
    if (posicaoSel >= 0) {
        QList<access::QueryModel::Column> cols;
        for (int k = 0; k < campos_.size(); ++k)
            cols << access::QueryModel::Column{campos_[k],
                                               k == posicaoSel ? QString("") : QString()};
        modelo_->setColumns(cols);
    }

    // grid positions: the caller's columns from 0 in multiple-selection mode, from 1 otherwise
    const int desloca = multipla_ ? 0 : 1;
    const int n = int(campos_.size());
    // A previous use may have hidden columns that this statement needs, so they are shown again
    // before the bindings are decided.
    for (int c = 0; c < n; ++c) cxGrid1DBTableView1->setColumnHidden(c, false);
    // With four fields in single mode, positions 1 to 4 take model columns 0 to 3 and the
    // remaining positions are unbound with -1. In multiple mode, position 0 takes column 0, where
    // SEL is expected.
    for (int k = 0; k < 10; ++k) {
        const int c = k - desloca;
        colunas_[k]->vincula(c >= 0 && c < n ? c : -1);
    }
    // Columns with no position left are hidden: from column 10 in multiple mode and from column 9
    // in single mode.
    for (int c = 10 - desloca; c < n; ++c) cxGrid1DBTableView1->setColumnHidden(c, true);
    colunas_[10]->vincula(posicaoAtivo_);
    colunas_[10]->setVisivel(false, false);

    // The flag has its own check boxes and leaves the field list. Its index is right only while
    // the list still matches campos_, so this must come before SEL is removed below.
    if (posicaoAtivo_ >= 0) cbCampo->removeItem(posicaoAtivo_);
    // Presumes that the flag is the last column. With four fields in single mode, removing the
    // flag leaves 3 entries and the limit is 3 + 1 = 4, so positions 1 to 3 stay visible and
    // position 4, the flag, is hidden.
    const int primeiraOculta = cbCampo->count() + desloca;
    for (int k = 0; k < 10; ++k)
        colunas_[k]->setVisivel(k < primeiraOculta && colunas_[k]->colunaModelo() >= 0);

    auto* cabecalho = cxGrid1DBTableView1->horizontalHeader();
    if (cbCampo->count() > 3) {
        cabecalho->setSectionResizeMode(QHeaderView::Interactive);
        cxGrid1DBTableView1->resizeColumnsToContents();
    } else {
        cabecalho->setSectionResizeMode(QHeaderView::Stretch);
    }
    // Must follow the calls above, which set the resize mode of the whole header and would undo
    // the fixed width of the tick column.
    if (posicaoSel >= 0) {
        cabecalho->setSectionResizeMode(posicaoSel, QHeaderView::Fixed);
        cxGrid1DBTableView1->setColumnWidth(posicaoSel, 41);
    }
    // Position 1 is the first data column in both modes: column 0 in single mode, and column 1,
    // just after SEL, in multiple mode.
    const int primeiraDados = colunas_[1]->colunaModelo();
    if (primeiraDados >= 0 && cxGrid1DBTableView1->columnWidth(primeiraDados) < 50)
        cxGrid1DBTableView1->setColumnWidth(primeiraDados, 50);

    // Goes backwards because removing an entry shifts the ones after it.
    for (int i = cbCampo->count() - 1; i >= 0; --i)
        if (cbCampo->itemText(i).toUpper() == QLatin1String("SEL")) cbCampo->removeItem(i);
    // The defaults are 1-based in the list as it stands now, without SEL and the flag. The reset
    // value 2 selects index 1, the second searchable field, and operator 3 selects index 2,
    // "Contendo".
    cbCampo->setCurrentIndex(parametrosPesquisa.DefaultField.toInt() - 1);
    cbOperador->setCurrentIndex(parametrosPesquisa.DefaultOperator.toInt() - 1);

    // showEvent reads this mark and puts the focus in the search text instead of the grid.
    setProperty("tag", 1);
    QStringList* resultado = nullptr;
    const int campoResultado = parametrosPesquisa.ResultField.toInt();
    if (exec() == QDialog::Accepted) {
        // The unique_ptr frees the list if reading a cell throws.
        std::unique_ptr<QStringList> lista(new QStringList);
        // ResultField does not count SEL. With ResultField 1, multiple mode reads cell 1, since
        // SEL takes cell 0, and single mode reads cell 0. A lone row is returned even when it is
        // not ticked, which lets the automatic OK work in multiple mode.
        if (multipla_) {
            query_.first();
            if (query_.recordCount() == 1) {
                *lista << textoValor(query_.cell(0, campoResultado));
            } else {
                for (int r = 0; r < query_.recordCount(); ++r)
                    if (modelo_->isChecked(r)) *lista << textoValor(query_.cell(r, campoResultado));
            }
        } else if (query_.recordCount() > 0) {
            // Falls back to the first row when the grid has no current one. With no rows at all,
            // the accepted list is empty, not nullptr.
            const QModelIndex i = cxGrid1DBTableView1->currentIndex();
            *lista << textoValor(query_.cell(i.isValid() ? i.row() : 0, campoResultado - 1));
        }
        resultado = lista.release();
        reinicia();
    }
    modelo_->close();
    return resultado;
}

// Both boxes go back to active rows only, and the search then runs with that filter, so the rows
// first seen are already narrowed.
void TF_PesquisaGlobal5Report::showEvent(QShowEvent* e) {
    JanelaPesquisa::showEvent(e);
    activateWindow();
    if (property("tag").toInt() == 1) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        cxGrid1DBTableView1->setFocus();
    }
    chkInativos->setChecked(false);
    chkAtivos->setChecked(true);
    mostrando_ = true;
    guard(this, [this] { B_LocalizaClick(); });
    mostrando_ = false;
}

// Accepting, rejecting and closing a QDialog pass through done. A refusal clears the parameters
// here; after OK, abre clears them once it has built the list.
void TF_PesquisaGlobal5Report::done(int r) {
    if (r != QDialog::Accepted) reinicia();
    JanelaPesquisa::done(r);
}

// Starts from the caller's SQL at each press, so earlier conditions do not pile up. With no rows
// found, the window stays open on an empty grid.
void TF_PesquisaGlobal5Report::B_LocalizaClick() {
    // With neither box ticked there is no state to filter by, so the search stops before the text
    // changes and the grid keeps its rows.
    if (comAtivo_ && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        mostraMensagem(this, QMessageBox::Information,
                       QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        return;
    }
    {
        const Pesquisa p = pesquisaAtual([this](const QString& campo) {
            const int i = campos_.indexOf(campo);
            return i >= 0 && textuais_.value(i);
        });
        platform::BusyCursor ocupado;
        QStringList texto =
            aplicaClausulaWhere(textoPesquisaReport(parametrosPesquisa.Sql), p.linhaWhere);
        // The flag test is appended after the order marker and still continues the WHERE line,
        // because textoPesquisaReport writes no ORDER BY line. Adding one there would break this.
        // With both boxes ticked, a blank line takes the place of the test.
        if (comAtivo_) {
            const QString coluna = identificador(campoAtivo_);
            if (chkAtivos->isChecked() && !chkInativos->isChecked())
                texto << QStringLiteral(" AND ") + coluna + QStringLiteral(" = 1 ");
            else if (chkInativos->isChecked() && !chkAtivos->isChecked())
                texto << QStringLiteral(" AND ") + coluna + QStringLiteral(" = 0 ");
            else
                texto << QString();
        }
        modelo_->setSql(texto);
        // The parameter belongs to the text just set, so the value is given after setSql and
        // before open. As a parameter, the typed text needs no quoting.
        query_.paramByName(kParametroValor).setText(p.valor);
        modelo_->open();
    }
    if (query_.recordCount() == 1) {
        // while the window is still being shown its modal loop has not started: closing now
        // would leave that loop waiting, so the press waits for it
        if (mostrando_)
            QTimer::singleShot(0, B_OK, &QToolButton::click);
        else
            B_OK->click();
    } else if (query_.recordCount() > 1) {
        query_.first();
        cxGrid1DBTableView1->setCurrentIndex(modelo_->index(0, 0));
    }
}

// In multiple mode the row is ticked first, so that it is returned along with rows ticked earlier.
void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick() {
    if (!query_.isActive() || query_.isEmpty()) return;
    if (multipla_) {
        const QModelIndex i = cxGrid1DBTableView1->currentIndex();
        modelo_->setChecked(i.isValid() ? i.row() : 0, true);
    }
    B_OK->click();
}

// Selection wins over the flag: white on dark blue even for an inactive row. Otherwise the flag is
// compared as text, so "1" gives black and "0", or a flag that could not be read, gives red.
// Statements without a flag stay black.
TF_PesquisaGlobal5Report::Cores TF_PesquisaGlobal5Report::coresCelula(int linha,
                                                                      bool selecionada) const {
    if (selecionada) return {Qt::white, QColor(10, 36, 106)};
    if (!comAtivo_) return {Qt::black, QColor()};
    QString ativo;
    if (posicaoAtivo_ >= 0 && query_.isActive() && linha >= 0 && linha < query_.recordCount())
        ativo = query_.cell(linha, posicaoAtivo_).asString();
    return {ativo == QLatin1String("1") ? QColor(Qt::black) : QColor(Qt::red), QColor()};
}

// This handler and the two below do nothing while the query is closed or has no rows.
void TF_PesquisaGlobal5Report::b_SelecionarTodosClick() {
    if (query_.isActive() && !query_.isEmpty()) modelo_->setAllChecked(true);
}
void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick() {
    if (query_.isActive() && !query_.isEmpty()) modelo_->setAllChecked(false);
}
void TF_PesquisaGlobal5Report::b_InverterSelecaoClick() {
    if (query_.isActive() && !query_.isEmpty()) modelo_->invertChecks();
}

}  // namespace fluxo::search
