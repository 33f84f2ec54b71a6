#pragma once

// Single-record search dialogs of the fifth and second generation: the rows of a wrapped
// caller's statement in a read-only grid, narrowed by field, operator and value, sorted by a
// click on a column title; OK returns one column of the current row.

#include <QVariant>

#include "access/Query.h"
#include "search/JanelaPesquisa.h"

namespace fluxo::access {
class QueryModel;
}

namespace fluxo::search {

class PesquisaGlobalComum : public JanelaPesquisa {
    Q_OBJECT
  public:
    ~PesquisaGlobalComum() override;

    access::Query& Query() { return query_; }
    access::QueryModel* modelo() const { return modelo_; }
    QTableView* grade() const { return gradeResultados; }

    // Handlers.
    virtual void B_LocalizaClick() = 0;
    void DBGrid1TitleClick(int coluna);

  protected:
    PesquisaGlobalComum(const QString& nome, int largura, int altura, QWidget* parent);
    void criaGrade();
    // Opens the query and runs what follows every opening.
    void abre();
    virtual void depoisDeAbrir() {}
    // The search step shared by both generations; returns the number of rows found.
    int pesquisa();
    QVariant abreModal(int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                       bool omiteRowid);
    int linhaAtual() const;
    void showEvent(QShowEvent* e) override;
    void localizar() override { B_LocalizaClick(); }

    access::Query query_;
    access::QueryModel* modelo_ = nullptr;
    QTableView* gradeResultados = nullptr;  // DBGrid1
    QList<bool> textuais_;
    QStringList campos_;
};

class TF_PesquisaGlobal5 : public PesquisaGlobalComum {
    Q_OBJECT
  public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);

    // Positions are 1-based among the statement's result columns (a ROWID column counts
    // although it is never shown). Returns the result column's value of the accepted row,
    // or a null QVariant when the user cancelled.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                  pgStyle Style, const QString& OrderField);

    void B_LocalizaClick() override;

  protected:
    void depoisDeAbrir() override;

  private:
    QToolButton* B_Localiza = nullptr;
    QToolButton* B_Tabela = nullptr;
};

class TF_PesquisaGlobal2 : public PesquisaGlobalComum {
    Q_OBJECT
  public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);

    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                  pgStyle Style);

    void B_LocalizaClick() override;

  private:
    QToolButton* B_Pesquisa = nullptr;
};

// The library's long-lived search windows of these generations (null while none exists).
extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;

}  // namespace fluxo::search
