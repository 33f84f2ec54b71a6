#pragma once

// The list of accounting inconsistencies recorded for an on-line accounting failure, with a
// row-count footer and printing of the list.

#include <QString>
#include <functional>
#include <memory>

#include "access/Query.h"
#include "access/QueryModel.h"
#include "forms/Single_Form5.h"

class QLabel;
class QTableView;
class QToolButton;

namespace fluxo::erro {

class TF_ProcessarContabilizacaoInconsistencia : public forms::TF_Single_Form5 {
    Q_OBJECT
  public:
    // Opens Q_Inconsistencia and fills the header texts; database failures reach the caller.
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    QToolButton* B_Imprime = nullptr;
    std::unique_ptr<access::Query> Q_Inconsistencia;
    access::QueryModel* DS_Inconsistencia = nullptr;
    QTableView* cxGrid1 = nullptr;
    QLabel* Total = nullptr;  // the grid's footer: "Total:" and the row count

    QString sEmpresaContabil;  // company name for the report header
    QString sPeriodoContabil;  // period text for the report header

    void B_ImprimeClick(QObject* sender);

    // Printing of the list. The printed layout (report "Relatorio": A4 portrait, header with
    // sEmpresaContabil and sPeriodoContabil, one band per inconsistency with the whole
    // DESCRICAO_ERRO) is built with the report engine, which installs itself here; it prints
    // on the printer without a preview.
    using Impressao = std::function<void(TF_ProcessarContabilizacaoInconsistencia&)>;
    static void setImpressao(Impressao impressao);
    static bool hasImpressao();

    // The footer text for a row count ("Total:" and the count with thousands separators).
    static QString textoTotal(int linhas);

  protected:
    void FormCreate(QObject* sender) override;
    void FormShow(QObject* sender) override {}

  private:
    void atualizaTotal();
};

}  // namespace fluxo::erro
