/*
 * Builds the common frame of the search dialogs and routes their input. A derived constructor
 * calls the creation methods in the order in which the parts should stack, since panel and grid
 * are appended to one vertical layout. Mouse, menu and keys converge on B_OK, B_Cancela or the
 * virtual localizar(), run inside platform::guard. For a search, pesquisaAtual() gathers field,
 * operator, value and case option into a Pesquisa for the dialog to put into its query. Messages
 * pass through a replaceable function.
 */
#include "search/JanelaPesquisa.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "access/Query.h"
#include "core/FormatSettings.h"
#include "platform/AppException.h"

namespace fluxo::search {

namespace {
// The function sits in a local static, so it is constructed on first use, even if a static
// initializer elsewhere calls setMensageiro(). It starts empty, which makes mostraMensagem() fall
// back to QMessageBox.
Mensageiro& mensageiro() {
    static Mensageiro m;
    return m;
}
}  // namespace

void setMensageiro(Mensageiro m) {
    mensageiro() = std::move(m);
}

void mostraMensagem(QWidget* parent, QMessageBox::Icon icon, const QString& texto) {
    if (mensageiro()) {
        mensageiro()(parent, icon, texto);
        return;
    }
    QMessageBox box(icon, QString(), texto, QMessageBox::Ok, parent);
    box.exec();
}

QString textoValor(const access::Field& f) {
    using access::FieldType;
    if (f.isNull()) return QString();
    switch (f.type()) {
        case FieldType::Date:
            return f.asDate().toString(QStringLiteral("dd/MM/yyyy"));
        case FieldType::DateTime:
            return f.asDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        case FieldType::Numeric:
        case FieldType::Float: {
            QString t = f.asString();
            // Trailing zeros are cut only behind a decimal point: 12.500 becomes 12.5, 3.00 loses
            // its zeros and then the point to give 3, and 100 stays whole. Exponent forms are left
            // alone, as cutting 1.5e10 would give 1.5e1.
            if (t.contains(QLatin1Char('.')) &&
                !t.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
                while (t.endsWith(QLatin1Char('0'))) t.chop(1);
                if (t.endsWith(QLatin1Char('.'))) t.chop(1);
            }
            return t.replace(QLatin1Char('.'), core::formatLocale().decimalPoint());
        }
        default:
            return f.asString();
    }
}

ColunaGrade::ColunaGrade(const QString& nome, int posicao, QTableView* grade, QObject* parent)
    : QObject(parent), posicao_(posicao), grade_(grade) {
    setObjectName(nome);
}

// Only stores the index. A visibility recorded while the column was unbound is not applied to the
// view here; setVisivel() has to run after the binding for that.
void ColunaGrade::vincula(int colunaModelo) {
    coluna_ = colunaModelo;
}

void ColunaGrade::setVisivel(bool v, bool naGrade) {
    visivel_ = v;
    if (naGrade && coluna_ >= 0 && grade_) grade_->setColumnHidden(coluna_, !v);
}

// The index is compared with the model's column count before the view is asked, so a binding left
// from a wider result reads as not visible: with 3 columns, index 3 is already out.
bool ColunaGrade::isVisible() const {
    return visivel_ && coluna_ >= 0 && grade_ && grade_->model() &&
           coluna_ < grade_->model()->columnCount() && !grade_->isColumnHidden(coluna_);
}

QString ColunaGrade::titulo() const {
    if (coluna_ < 0 || !grade_ || !grade_->model()) return QString();
    return grade_->model()->headerData(coluna_, Qt::Horizontal).toString();
}

JanelaPesquisa::JanelaPesquisa(const QString& nome, int largura, int altura, QWidget* parent)
    : QDialog(parent) {
    setObjectName(nome);
    setWindowTitle(QStringLiteral("Pesquisa "));
    resize(largura, altura);

    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);

    Panel_ToolBar = new QFrame(this);
    Panel_ToolBar->setObjectName(QStringLiteral("Panel_ToolBar"));
    Panel_ToolBar->setAutoFillBackground(true);
    QPalette pal = Panel_ToolBar->palette();
    pal.setColor(QPalette::Window, Qt::white);
    Panel_ToolBar->setPalette(pal);
    Panel_ToolBar->setFixedHeight(37);
    barra_ = new QHBoxLayout(Panel_ToolBar);
    barra_->setContentsMargins(1, 5, 1, 3);
    barra_->setSpacing(0);
    layout_->addWidget(Panel_ToolBar);

    B_OK = botaoBarra(QStringLiteral("B_OK"), QStringLiteral("&OK"));
    B_Cancela = botaoBarra(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"));
    divisorBarra();
    // accept() and reject() are virtual, so a dialog's override also runs inside guard. Menu
    // actions and keys get the same treatment because they click these buttons.
    connect(B_OK, &QToolButton::clicked, this,
            [this] { platform::guard(this, [this] { accept(); }); });
    connect(B_Cancela, &QToolButton::clicked, this,
            [this] { platform::guard(this, [this] { reject(); }); });
}

// The button starts as a child of the window; adding it to a layout moves it to the widget that
// owns the layout, so one method serves both tool bar and search panel.
QToolButton* JanelaPesquisa::botao(const QString& nome, const QString& texto, const QString& dica) {
    auto* b = new QToolButton(this);
    b->setObjectName(nome);
    b->setText(texto);
    b->setToolTip(dica);
    b->setAutoRaise(true);
    b->setMinimumSize(65, 26);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    QPalette p = b->palette();
    p.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    b->setPalette(p);
    return b;
}

QToolButton* JanelaPesquisa::botaoBarra(const QString& nome, const QString& texto,
                                        const QString& dica) {
    QToolButton* b = botao(nome, texto, dica);
    barra_->addWidget(b);
    return b;
}

void JanelaPesquisa::divisorBarra() {
    barra_->addSpacing(8);
}

// Starts disabled to match an empty Word_Search; afterwards the textChanged handler of
// criaPainelPesquisa() switches it. That handler reads localizar_ when the signal arrives, so
// button and panel can be created in either order.
QToolButton* JanelaPesquisa::botaoLocalizar() {
    localizar_ = botaoBarra(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                            QStringLiteral("Localiza um registro"));
    localizar_->setEnabled(false);
    connect(localizar_, &QToolButton::clicked, this,
            [this] { platform::guard(this, [this] { localizar(); }); });
    return localizar_;
}

void JanelaPesquisa::leCampos(const access::Query& q, QStringList& campos, QList<bool>& textuais) {
    campos = q.fieldNames();
    textuais.clear();
    for (int k = 0; k < campos.size(); ++k) textuais << (q.fieldType(k) == access::FieldType::Text);
}

void JanelaPesquisa::criaPainelPesquisa(const QStringList& operadores) {
    pnlPesquisa = new QFrame(this);
    pnlPesquisa->setObjectName(QStringLiteral("Panel1"));
    auto* v = new QVBoxLayout(pnlPesquisa);
    v->setContentsMargins(4, 4, 4, 4);
    painelLinha1_ = new QHBoxLayout;
    painelLinha2_ = new QHBoxLayout;
    v->addLayout(painelLinha1_);
    v->addLayout(painelLinha2_);

    cbCampo = new QComboBox(pnlPesquisa);
    cbCampo->setObjectName(QStringLiteral("ComboBox1"));
    cbOperador = new QComboBox(pnlPesquisa);
    cbOperador->setObjectName(QStringLiteral("ComboBox2"));
    cbOperador->addItems(operadores);
    Word_Search = new QLineEdit(pnlPesquisa);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    Word_Search->installEventFilter(this);
    connect(Word_Search, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (localizar_) localizar_->setEnabled(!t.isEmpty());  // Word_SearchChange
    });
    painelLinha1_->addWidget(cbCampo, 2);
    painelLinha1_->addWidget(cbOperador, 1);
    painelLinha1_->addWidget(Word_Search, 3);

    RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), pnlPesquisa);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), pnlPesquisa);
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), pnlPesquisa);
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
    painelLinha2_->addWidget(RadioMaiuscula);
    painelLinha2_->addWidget(RadioMinuscula);
    painelLinha2_->addWidget(RadioIdentico);
    painelLinha2_->addStretch(1);
    layout_->addWidget(pnlPesquisa);
}

// Call it after criaPainelPesquisa(), because the value menu is added only when Word_Search
// exists. The shortcuts label the menu entries; while no menu is open, keyPressEvent() and
// eventFilter() carry out the keys.
void JanelaPesquisa::criaMenus(const QString& localizarTexto) {
    menuJanela = new QMenu(this);
    menuJanela->setObjectName(QStringLiteral("PopupMenu1"));
    Pesquisar1 = menuJanela->addAction(localizarTexto);
    Pesquisar1->setObjectName(QStringLiteral("Pesquisar1"));
    Pesquisar1->setShortcut(QKeySequence(Qt::Key_F3));
    OK1 = menuJanela->addAction(QStringLiteral("OK"));
    OK1->setObjectName(QStringLiteral("OK1"));
    OK1->setShortcut(QKeySequence(Qt::Key_Return));
    Cancela1 = menuJanela->addAction(QStringLiteral("Cancela"));
    Cancela1->setObjectName(QStringLiteral("Cancela1"));
    Cancela1->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(Pesquisar1, &QAction::triggered, this,
            [this] { platform::guard(this, [this] { localizar(); }); });
    connect(OK1, &QAction::triggered, B_OK, &QToolButton::click);
    connect(Cancela1, &QAction::triggered, B_Cancela, &QToolButton::click);

    if (Word_Search) {
        menuValor = new QMenu(this);
        menuValor->setObjectName(QStringLiteral("PopupMenu2"));
        Localizar1 = menuValor->addAction(QStringLiteral("Localizar"));
        Localizar1->setObjectName(QStringLiteral("Localizar1"));
        Localizar1->setShortcut(QKeySequence(Qt::Key_Return));
        connect(Localizar1, &QAction::triggered, this, [this] { localizarEFocarGrade(); });
        Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(Word_Search, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& p) { menuValor->exec(Word_Search->mapToGlobal(p)); });
    }
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { menuJanela->exec(mapToGlobal(p)); });
}

// The stretch of 1 gives the grid the height left over by the other parts. The view does not own
// the model, so whoever does must keep it alive or detach it first.
QTableView* JanelaPesquisa::criaGrade(const QString& nome, QAbstractItemModel* modelo) {
    auto* grade = new QTableView(this);
    grade->setObjectName(nome);
    grade_ = grade;
    grade->setModel(modelo);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout_->addWidget(grade, 1);
    return grade;
}

// Call it after criaGrade(), as grade_ is used at once. The position is mapped through viewport()
// because Qt's scroll areas report it in viewport coordinates.
void JanelaPesquisa::menuNaGrade() {
    grade_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grade_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { menuJanela->exec(grade_->viewport()->mapToGlobal(p)); });
}

// A dialog without these radio buttons leaves the pointers null and gets Maiusculas, the option
// that is also checked at the start.
Caixa JanelaPesquisa::caixa() const {
    if (RadioMinuscula && RadioMinuscula->isChecked()) return Caixa::Minusculas;
    if (RadioIdentico && RadioIdentico->isChecked()) return Caixa::Identico;
    return Caixa::Maiusculas;
}

// The field is passed by name and not by its index in the combo box, because a dialog may remove
// entries from the list, which shifts the indexes.
Pesquisa JanelaPesquisa::pesquisaAtual(const std::function<bool(const QString&)>& textual) const {
    const QString campo = cbCampo->currentText();
    return montaPesquisa(campo, textual(campo), cbOperador->currentText(), valorDigitado(),
                         caixa());
}

// Callers must run inside guard, and should fetch the value before they change the query, so that
// the abort leaves the query as it was.
QString JanelaPesquisa::valorDigitado() const {
    const QString valor = Word_Search->text();
    if (valor.contains(QChar(0))) {
        mostraMensagem(const_cast<JanelaPesquisa*>(this), QMessageBox::Warning,
                       QString::fromUtf8("O valor pesquisado contém um caractere nulo (código "
                                         "0), que não pode ser pesquisado. Apague-o e tente "
                                         "de novo."));
        throw platform::SilentAbort();
    }
    return valor;
}

void JanelaPesquisa::localizarEFocarGrade() {
    platform::guard(this, [this] {
        localizar();
        // localizar() may already have accepted the dialog, for instance on a single row; the
        // window is then hidden and the focus is left alone. An exception skips this line, so the
        // focus stays where it was.
        if (isVisible() && grade_) grade_->setFocus();
    });
}

bool JanelaPesquisa::aceitaTecla(QWidget*) const {
    return true;
}

// Return typed in the value box triggers Localizar1 and stops here. Passed on, it would reach
// keyPressEvent() and could press OK on a row of the previous result.
bool JanelaPesquisa::eventFilter(QObject* o, QEvent* e) {
    if (o == Word_Search && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
            k->modifiers() == Qt::NoModifier && Localizar1 && Localizar1->isEnabled()) {
            Localizar1->trigger();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void JanelaPesquisa::keyPressEvent(QKeyEvent* e) {
    // The actions are null until criaMenus() has run, so the key goes to QDialog. The same happens
    // where aceitaTecla() refuses it, and QDialog still closes the window on Esc.
    if (!menuJanela || !aceitaTecla(focusWidget())) {
        QDialog::keyPressEvent(e);
        return;
    }
    // KeypadModifier is masked out, so Enter on the numeric keypad counts as unmodified;
    // Ctrl+Enter or Shift+F3 go to QDialog.
    if (e->modifiers() & ~Qt::KeypadModifier) {
        QDialog::keyPressEvent(e);
        return;
    }
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (OK1->isEnabled()) OK1->trigger();
            return;
        case Qt::Key_Escape:
            if (Cancela1->isEnabled()) Cancela1->trigger();
            return;
        case Qt::Key_F3:
            // The key is consumed even when the action is disabled, so F3 does nothing in a dialog
            // that has switched its search off.
            if (Pesquisar1->isEnabled()) Pesquisar1->trigger();
            return;
        default:
            QDialog::keyPressEvent(e);
    }
}

}  // namespace fluxo::search
