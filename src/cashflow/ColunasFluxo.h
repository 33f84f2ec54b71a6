#pragma once

// The columns of the cash-flow report's layouts, one table for the printed pages and the
// workbook: each column's title, the statement's field it shows, its format and its place on
// the page.

#include <QList>
#include <QString>
#include <Qt>

#include "cashflow/FluxoCaixaCriterios.h"

namespace fluxo::cashflow {

// The display formats of the layouts, in the report engine's codes.
inline const QString kFormatoMoeda = QStringLiteral("#,0.00;-#,0.00");
inline const QString kFormatoInteiro = QStringLiteral("#,0;-#,0");
inline const QString kFormatoData = QStringLiteral("dd/mm/yyyy");

struct ColunaLayout {
    QString titulo;
    QString campo;       // the statement's field
    double left, width;  // mm
    Qt::Alignment alinhamento;
    QString formato;  // one of the formats above; empty: the value as the statement delivers it
};

// The detail columns of a layout, left to right: the synthetic ones (ppReport1 with the column
// of payables pending approval, ppReport2 without) and the analytic one.
const QList<ColunaLayout>& colunasLayout(Layout layout);
// The realized cash flow's columns, of its page and of its workbook, left to right: "Data",
// "Receber", "Pagar", "Pecuarista", "Comissões", "Fretes", "Outros", "Saldo do dia", "Saldo final".
const QList<ColunaLayout>& colunasRealizado();

// The cells of the analytic layout's date-group footer, left to right: the group's balances
// (no field: computed as the group closes) and the sums of the amount columns.
struct CelulaGrupoData {
    QString legenda;
    QString nome;   // the layout's element
    QString campo;  // the summed field; empty for a balance
    double left, width;
};
const QList<CelulaGrupoData>& celulasGrupoData();

}  // namespace fluxo::cashflow
