/*
 * Runs a caller's statement in a modal window and returns one column of the chosen row. Open()
 * starts the modal loop, showEvent() opens the query, and B_PesquisaClick() opens it again with a
 * new :WordSearch value. A title click rewrites the ordering and reopens it too. Return in the
 * text box searches and moves the focus to the grid, where the next Return accepts the row. Its
 * values are copied into Results before the model is closed.
 */
#include "search/TF_PesquisaGlobal.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "access/QueryModel.h"
#include "platform/AppException.h"
#include "platform/BusyCursor.h"

namespace fluxo::search {

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

using platform::guard;

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent)
    : JanelaPesquisa(QStringLiteral("F_PesquisaGlobal"), 426, 336, parent) {
    barra_->addStretch(1);

    pnlPesquisa = new QFrame(this);
    pnlPesquisa->setObjectName(QStringLiteral("Panel1"));
    auto* v = new QVBoxLayout(pnlPesquisa);
    auto* linha1 = new QHBoxLayout;
    auto* linha2 = new QHBoxLayout;
    v->addLayout(linha1);
    v->addLayout(linha2);
    Word_Search = new QLineEdit(QStringLiteral("%"), pnlPesquisa);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    Word_Search->installEventFilter(this);
    B_Pesquisa = botao(QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"));
    linha1->addWidget(Word_Search, 1);
    linha1->addWidget(B_Pesquisa);
    lblModo_ = new QLabel(QStringLiteral("Modo de Pesquisa:"), pnlPesquisa);
    lblModo_->setObjectName(QStringLiteral("Label1"));
    radioConteudo_ = new QRadioButton(QStringLiteral("Conteúdo"), pnlPesquisa);
    radioConteudo_->setObjectName(QStringLiteral("RadioButton1"));
    radioConteudo_->setChecked(true);
    radioIniciadoPor_ = new QRadioButton(QStringLiteral("Iniciado por"), pnlPesquisa);
    radioIniciadoPor_->setObjectName(QStringLiteral("RadioButton2"));
    radioFinalizadoPor_ = new QRadioButton(QStringLiteral("Finalizado por"), pnlPesquisa);
    radioFinalizadoPor_->setObjectName(QStringLiteral("RadioButton3"));
    linha2->addWidget(lblModo_);
    linha2->addWidget(radioConteudo_);
    linha2->addWidget(radioIniciadoPor_);
    linha2->addWidget(radioFinalizadoPor_);
    linha2->addStretch(1);
    layout_->addWidget(pnlPesquisa);
    connect(B_Pesquisa, &QToolButton::clicked, this,
            [this] { guard(this, [this] { B_PesquisaClick(); }); });

    modelo_ = new access::QueryModel(&query_, this);
    gradeResultados_ = criaGrade(QStringLiteral("DBGrid1"), modelo_);
    gradeResultados_->setSelectionMode(QAbstractItemView::SingleSelection);
    gradeResultados_->horizontalHeader()->setSectionsClickable(true);
    connect(gradeResultados_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { guard(this, [this, c] { DBGrid1TitleClick(c); }); });
    connect(gradeResultados_, &QTableView::doubleClicked, this,
            [this] { guard(this, [this] { B_OK->click(); }); });

    // the grid's menu: "&Pesquisar" (F3), "OK" (Enter), "Cancela" (Esc)
    criaMenus(QStringLiteral("&Pesquisar"));
    // criaMenus() gave the window a context menu of its own; this takes it away again, so it has
    // to follow that call.
    setContextMenuPolicy(Qt::NoContextMenu);
    menuNaGrade();
    menuValor->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar1->setObjectName(QStringLiteral("Pesquisar2"));
    Localizar1->setText(QStringLiteral("&Localizar"));
}

TF_PesquisaGlobal::~TF_PesquisaGlobal() {
    // query_ is destroyed before the child widgets and the model, which the base class deletes.
    // Detaching the view keeps the grid from asking the model for rows of a query that is gone.
    gradeResultados_->setModel(nullptr);
}

bool TF_PesquisaGlobal::aceitaTecla(QWidget* foco) const {
    return foco == gradeResultados_;  // the keys belong to the grid's menu
}

// A statement without the parameter is left as it is. valorDigitado() can throw; the old value
// then stays bound, and the callers, which bind before they close the model, keep the rows they
// had.
void TF_PesquisaGlobal::ligaWordSearch() {
    if (!query_.hasParam(QStringLiteral("WordSearch"))) return;
    ModoPesquisa modo = ModoPesquisa::Conteudo;
    if (radioIniciadoPor_->isChecked()) modo = ModoPesquisa::IniciadoPor;
    if (radioFinalizadoPor_->isChecked()) modo = ModoPesquisa::FinalizadoPor;
    query_.paramByName(QStringLiteral("WordSearch"))
        .setText(padraoWordSearch(valorDigitado(), modo));
}

void TF_PesquisaGlobal::showEvent(QShowEvent* e) {
    JanelaPesquisa::showEvent(e);
    guard(this, [this] {
        Pesquisar1->setEnabled(WordSearch);
        Word_Search->clear();
        activateWindow();
        if (WordSearch) {
            pnlPesquisa->setVisible(true);
            Word_Search->setFocus();
            ligaWordSearch();
        } else {
            // Nothing is bound on this path, so a :WordSearch in the statement keeps whatever
            // value the caller gave it.
            pnlPesquisa->setVisible(false);
            gradeResultados_->setFocus();
        }
        modelo_->close();
        modelo_->open();
        gradeResultados_->resizeColumnsToContents();
        if (query_.recordCount() > 0) gradeResultados_->setCurrentIndex(modelo_->index(0, 0));
    });
}

void TF_PesquisaGlobal::B_PesquisaClick() {
    ligaWordSearch();
    modelo_->close();
    modelo_->open();
    if (query_.recordCount() > 0) gradeResultados_->setCurrentIndex(modelo_->index(0, 0));
}

QVariant TF_PesquisaGlobal::Open() {
    // Cleared first, so that after a cancel GetResults() gives null values and not the row of an
    // earlier call.
    Results.clear();
    QVariant resultado;
    if (exec() == QDialog::Accepted && query_.isActive() && !query_.isEmpty()) {
        const QModelIndex i = gradeResultados_->currentIndex();
        // Without a current row the first one is taken; the isEmpty() test above ensures that it
        // exists.
        const int linha = i.isValid() ? i.row() : 0;
        for (int c = 0; c < query_.fieldCount(); ++c) Results << query_.cell(linha, c).asVariant();
        // ResultField counts from 1, so 3 reads Results[2]. A number outside the row gives an
        // invalid QVariant, as value() checks the range.
        resultado = Results.value(ResultField - 1);
    }
    modelo_->close();
    return resultado;
}

QVariant TF_PesquisaGlobal::GetResults(int index) const {
    return Results.value(index - 1);
}

void TF_PesquisaGlobal::DBGrid1TitleClick(int coluna) {
    const QString campo = modelo_->fieldName(coluna);
    if (campo.isEmpty()) return;
    platform::BusyCursor ocupado;
    const QStringList anterior = query_.sql();
    const QString novo = ordenaAlternando(juntaLinhas(anterior), campo);
    // If the statement fails with the new order, its original lines are put back and opened again,
    // so that the grid returns to the former order. SilentAbort then ends the click, the user
    // having already seen the message.
    try {
        modelo_->setSql({novo});  // parameter values survive the change of text
        modelo_->open();
    } catch (const std::exception&) {
        mostraMensagem(this, QMessageBox::Critical, QStringLiteral("Erro no filtro!"));
        modelo_->setSql(anterior);
        modelo_->open();
        throw platform::SilentAbort();
    }
    if (query_.recordCount() > 0) gradeResultados_->setCurrentIndex(modelo_->index(0, 0));
}

}  // namespace fluxo::search
