#pragma once

// What the layouts of the cash-flow report share: the formats, colours and fonts, the ticked
// criteria in the page header and the page footer (LayoutSintetico.cpp, LayoutAnalitico.cpp).

#include <QColor>
#include <QString>
#include <QStringList>

#include "cashflow/ColunasFluxo.h"
#include "cashflow/FluxoCaixaCriterios.h"
#include "report/Report.h"

namespace fluxo::cashflow::layouts {

inline const QString& kMoeda = kFormatoMoeda;
inline const QString& kData = kFormatoData;
inline const QColor kPrata(192, 192, 192);
inline const QColor kAmarelo(255, 255, 128);
inline const QColor kCinzaClaro(230, 230, 230);
// Balances below zero print in red.
inline const QColor kNegativo(Qt::red);
// The footer's line "Dados até ...", shown on a standby only (RelatorioFluxoCaixa::marcaFrescor).
inline const QString kDadosAte = QStringLiteral("ppLabelDadosAte");

using Coluna = ColunaLayout;

inline report::Font fonte(double pt, bool negrito = false, bool italico = false) {
    return report::Font(pt, negrito, italico);
}

// A check box with its caption to the right.
void caixaMarcada(report::ElementContainer& b, const QString& nome, double left, double top,
                  const QString& texto, double larguraTexto, const report::Font& f);

// Ticks the header's check boxes, named in the order: overdue values, then the forecasts of
// purchases, cattle, commissions and freight, as the run's criteria have them.
void copiaCaixas(report::Report& r, const QStringList& nomes, const CriteriosFluxo& c);

// The page header's first lines: the title on the right above a rule, then the local company
// and the period (the fields P_EMPRESA_LOCAL, P_DATA_INICIAL and P_DATA_FINAL).
void tituloEPeriodo(report::Band& h, const QString& titulo, double largura, const report::Font& it);

// The page footer: the vendor, the user (the statement's field campoUsuario), the time of
// issue and the page, in the analytic or the synthetic form, with the line "Dados até" below.
void rodape(report::Report& r, double altura, double largura, const QString& campoUsuario,
            bool analitico);

}  // namespace fluxo::cashflow::layouts
