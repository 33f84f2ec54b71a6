#pragma once

// Search dialog of the report-criteria windows: the caller fills parametrosPesquisa and calls
// Open; the rows can be narrowed by field, operator and value and, when the statement carries
// an active flag, by active and inactive rows; OK returns one value, or in multiple-selection
// mode the values of every ticked row.

#include <QColor>
#include <QList>
#include <QStringList>
#include <QVariant>

#include "access/Query.h"
#include "search/JanelaPesquisa.h"

class QCheckBox;

namespace fluxo::access {
class QueryModel;
}

namespace fluxo::search {

struct TParametrosPesquisa {
    QString Sql;
    QVariant ResultField = 1;      // 1-based among the caller's data columns (SEL not counted)
    QVariant DefaultField = 2;     // 1-based in the search-field list
    QVariant DefaultOperator = 3;  // 1-based in the operator list ("Contendo")
    QString nomeCampoAtivo;        // active-flag column, in capitals; empty for none
    pgStyle Style = pgWordSearch;  // not read: the search panel always shows
    bool utilizaMultiplasSelecao = false;
};

class TF_PesquisaGlobal5Report : public JanelaPesquisa {
    Q_OBJECT
  public:
    explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal5Report() override;

    TParametrosPesquisa parametrosPesquisa;

    // A new list owned by the caller, or nullptr when the user cancelled or opening failed
    // (failures of Open are not shown). parametrosPesquisa is back to its reset values after
    // every use.
    QStringList* Open();

    access::Query& Query() { return query_; }
    access::QueryModel* modelo() const { return modelo_; }
    ColunaGrade* coluna(const QString& nome) const;

    // Colours of a cell of a row: text and background (an invalid background for the default).
    struct Cores {
        QColor texto;
        QColor fundo;
    };
    Cores coresCelula(int linha, bool selecionada) const;

    // Handlers.
    void B_LocalizaClick();
    void cxGrid1DBTableView1DblClick();
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();

  protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;  // FormCloseQuery
    void localizar() override { B_LocalizaClick(); }

  private:
    void reinicia() { parametrosPesquisa = TParametrosPesquisa(); }
    QStringList* abre();

    access::Query query_;
    access::QueryModel* modelo_ = nullptr;
    QTableView* cxGrid1DBTableView1 = nullptr;
    QList<ColunaGrade*> colunas_;  // positions 0 to 9, then grdAtivo
    QToolButton* B_Localiza = nullptr;
    QToolButton* B_Tabela = nullptr;
    QWidget* pnlAtivo = nullptr;
    QCheckBox* chkAtivos = nullptr;
    QCheckBox* chkInativos = nullptr;
    QWidget* pnlMultiplasSelecao = nullptr;
    QToolButton* b_SelecionarTodos = nullptr;
    QToolButton* b_DesmarcarTodos = nullptr;
    QToolButton* b_InverterSelecao = nullptr;

    QStringList campos_;
    QList<bool> textuais_;
    bool multipla_ = false;
    bool comAtivo_ = false;
    QString campoAtivo_;  // the active-flag column as the statement names it
    int posicaoAtivo_ = -1;
    bool mostrando_ = false;  // inside the search that showing the window runs
};

// The library's long-lived report search window (null while none exists).
extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;

}  // namespace fluxo::search
