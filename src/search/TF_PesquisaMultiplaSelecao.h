#pragma once

// Multiple-selection search: wraps a caller's statement with a tick column SEL, lets the user
// narrow the rows by field, operator and value, tick rows, and returns the values of one
// column of the ticked rows.

#include <QList>
#include <QStringList>
#include <memory>

#include "access/Query.h"
#include "search/JanelaPesquisa.h"

class QPushButton;

namespace fluxo::access {
class QueryModel;
}

namespace fluxo::search {

class TF_PesquisaMultiplaSelecao : public JanelaPesquisa {
    Q_OBJECT
  public:
    explicit TF_PesquisaMultiplaSelecao(QWidget* parent = nullptr);
    ~TF_PesquisaMultiplaSelecao() override;

    // Positions count the tick column SEL as 0 and the caller's columns from 1; the operator
    // is 1-9 in the order of the operator list. Returns a new list owned by the caller (empty
    // when OK was pressed with nothing ticked), or nullptr when the user cancelled.
    // Database failures while opening reach the caller as exceptions.
    QStringList* Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                      const QString& OrderField);

    access::Query& QueryConsulta() { return query_; }
    access::QueryModel* modelo() const { return modelo_; }
    ColunaGrade* coluna(int posicao) const { return colunas_.value(posicao); }

    // Handlers.
    void B_LocalizaClick();
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();

  protected:
    void showEvent(QShowEvent* e) override;
    void localizar() override { B_LocalizaClick(); }

  private:
    void marcaTodos(int modo);  // 1 all, 0 none, -1 invert
    bool colunaTextual(const QString& campo) const;

    access::Query query_;
    access::QueryModel* modelo_ = nullptr;
    QTableView* cxGrid1DBTableView1 = nullptr;
    QList<ColunaGrade*> colunas_;
    QToolButton* B_Localiza = nullptr;
    QToolButton* b_SelecionarTodos = nullptr;
    QToolButton* b_DesmarcarTodos = nullptr;
    QToolButton* b_InverterSelecao = nullptr;
    QStringList campos_;
    QList<bool> textuais_;
    int posicaoSel_ = -1;
};

}  // namespace fluxo::search
