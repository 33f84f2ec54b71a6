#pragma once

// Pieces shared by the search dialogs: the tool bar, the search panel (field, operator, value
// and the case options), the grid's named columns, the window menus and the message seam.

#include <QDialog>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <functional>

#include "search/TextoPesquisa.h"

class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QRadioButton;
class QAbstractItemModel;
class QTableView;
class QToolButton;
class QVBoxLayout;
class QHBoxLayout;

namespace fluxo::access {
class Field;
class Query;
}  // namespace fluxo::access

namespace fluxo::search {

// Shows a message box of the search dialogs. Replaceable (tests record the messages instead).
using Mensageiro =
    std::function<void(QWidget* parent, QMessageBox::Icon icon, const QString& texto)>;
void setMensageiro(Mensageiro m);  // an empty function restores the message box
void mostraMensagem(QWidget* parent, QMessageBox::Icon icon, const QString& texto);

// The text form of a value returned by the dialogs: dates as dd/mm/yyyy, numbers with the
// locale's decimal separator and without thousands separators, texts as they are.
QString textoValor(const access::Field& f);

// One named column of a grid: a position that may be bound to a column of the view's model
// (-1 for none) and shown or hidden.
class ColunaGrade : public QObject {
    Q_OBJECT
  public:
    ColunaGrade(const QString& nome, int posicao, QTableView* grade, QObject* parent);
    int posicao() const { return posicao_; }
    int colunaModelo() const { return coluna_; }
    void vincula(int colunaModelo);
    // Shows or hides the column; naGrade false only records it (a second column on the same
    // field, never shown, leaves the view alone).
    void setVisivel(bool v, bool naGrade = true);
    bool isVisible() const;  // bound, shown and not hidden in the view
    QString titulo() const;

  private:
    int posicao_;
    int coluna_ = -1;
    bool visivel_ = true;
    QTableView* grade_;
};

class JanelaPesquisa : public QDialog {
    Q_OBJECT
  public:
    Caixa caixa() const;

  protected:
    JanelaPesquisa(const QString& nome, int largura, int altura, QWidget* parent);

    // Tool bar: B_OK, B_Cancela, a divider, then the buttons the dialog adds.
    QToolButton* botao(const QString& nome, const QString& texto, const QString& dica = {});
    QToolButton* botaoBarra(const QString& nome, const QString& texto, const QString& dica = {});
    void divisorBarra();
    // The tool button B_Localiza "&Localizar": off until a value is typed into Word_Search,
    // runs localizar().
    QToolButton* botaoLocalizar();
    // Search panel with ComboBox1, ComboBox2 (operators), Word_Search and the case options.
    void criaPainelPesquisa(const QStringList& operadores);
    // Window menu PopupMenu1 (Pesquisar1 "&Localizar" F3, OK1 "OK" Enter, Cancela1 "Cancela"
    // Esc) and the value box's menu PopupMenu2 (Localizar1 "Localizar" Enter).
    void criaMenus(const QString& localizarTexto = QStringLiteral("&Localizar"));
    // The result grid `nome` over `modelo`, last in the window: whole rows selected, nothing
    // edited. It becomes grade_.
    QTableView* criaGrade(const QString& nome, QAbstractItemModel* modelo);
    // The grid's context menu is PopupMenu1.
    void menuNaGrade();

    // The result's column names and which of them are of text type.
    static void leCampos(const access::Query& q, QStringList& campos, QList<bool>& textuais);

    // The WHERE line of the current search (field, operator, typed value, case option) and the
    // value to bind to :pesquisa_valor; textual says whether a column is of text type.
    Pesquisa pesquisaAtual(const std::function<bool(const QString&)>& textual) const;
    // The value typed into Word_Search. A value holding the character 0 (which the database
    // cannot take) is refused before any search: a message, the value left as typed and the
    // search stopped without a further message.
    QString valorDigitado() const;

    // Key handling: Enter in Word_Search searches and focuses the grid; Enter elsewhere
    // presses OK; F3 searches; Esc cancels. acceptaTecla() tells whether the window takes the
    // key where the focus is now.
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    virtual bool aceitaTecla(QWidget* foco) const;
    virtual void localizar() = 0;  // the dialog's search
    void localizarEFocarGrade();

    QVBoxLayout* layout_ = nullptr;
    QFrame* Panel_ToolBar = nullptr;
    QHBoxLayout* barra_ = nullptr;
    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    QFrame* pnlPesquisa = nullptr;  // Panel1
    QHBoxLayout* painelLinha1_ = nullptr;
    QHBoxLayout* painelLinha2_ = nullptr;
    QComboBox* cbCampo = nullptr;     // ComboBox1
    QComboBox* cbOperador = nullptr;  // ComboBox2
    QLineEdit* Word_Search = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    QMenu* menuJanela = nullptr;  // PopupMenu1
    QAction* Pesquisar1 = nullptr;
    QAction* OK1 = nullptr;
    QAction* Cancela1 = nullptr;
    QMenu* menuValor = nullptr;  // PopupMenu2
    QAction* Localizar1 = nullptr;
    QTableView* grade_ = nullptr;       // set by each dialog
    QToolButton* localizar_ = nullptr;  // B_Localiza, when the dialog has one
};

}  // namespace fluxo::search
