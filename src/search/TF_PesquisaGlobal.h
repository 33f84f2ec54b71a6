#pragma once

// First-generation single-record search: the caller prepares the statement (which may use a
// text parameter :WordSearch) and the result column; the user narrows the rows by a typed text
// and a mode, sorts them by a click on a column title (ascending, then descending), and OK
// returns one column of the current row and keeps every column of it for GetResults.

#include <QVariant>
#include <QVariantList>

#include "access/Query.h"
#include "search/JanelaPesquisa.h"

class QLabel;

namespace fluxo::access {
class QueryModel;
}

namespace fluxo::search {

class TF_PesquisaGlobal : public JanelaPesquisa {
    Q_OBJECT
  public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal() override;

    access::Query& Query() { return query_; }
    access::QueryModel* modelo() const { return modelo_; }
    QTableView* grade() const { return gradeResultados_; }

    // Set by the caller before Open: 1-based result column and whether the search panel shows.
    int ResultField = 1;
    bool WordSearch = false;
    QWidget* TableForm = nullptr;  // kept for callers; not used here

    // The result column's value of the accepted row, or a null QVariant on cancel.
    QVariant Open();
    // Column index (1-based) of the row accepted by the last Open.
    QVariant GetResults(int index) const;

    // Handlers.
    void B_PesquisaClick();
    void DBGrid1TitleClick(int coluna);

  protected:
    void showEvent(QShowEvent* e) override;
    void localizar() override { B_PesquisaClick(); }
    bool aceitaTecla(QWidget* foco) const override;

  private:
    void ligaWordSearch();

    access::Query query_;
    access::QueryModel* modelo_ = nullptr;
    QTableView* gradeResultados_ = nullptr;  // DBGrid1
    QToolButton* B_Pesquisa = nullptr;
    QLabel* lblModo_ = nullptr;                   // Label1
    QRadioButton* radioConteudo_ = nullptr;       // RadioButton1
    QRadioButton* radioIniciadoPor_ = nullptr;    // RadioButton2
    QRadioButton* radioFinalizadoPor_ = nullptr;  // RadioButton3
    QVariantList Results;
};

// The library's long-lived first-generation search window (null while none exists).
extern TF_PesquisaGlobal* F_PesquisaGlobal;

}  // namespace fluxo::search
