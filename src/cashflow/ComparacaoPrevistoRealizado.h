#pragma once

// "Previsto x Realizado" without the database or a widget: a forecast's amounts per day and
// column against what was realized, over a period. Each day x column gives previsto,
// realizado, diferença = realizado − previsto and diferença % = diferença / |previsto| × 100
// (none when previsto is 0); each column its totals and its weighted absolute percentage error,
// WAPE = Σ|realizado − previsto| / Σ|realizado| × 100 over the days (none when Σ|realizado| is
// 0), with "Acurácia" = max(0, 100 − WAPE); the same over every column; and the two running
// balances per day. The columns are the forecast's: RECEBER, PAGAR, PECUARISTA, COMISSÕES, FRETE,
// and OUTROS, which only the realized has (the forecast's is 0). PENDENTE (payables awaiting
// approval) is not compared: realized money is never pending, and its forecast lines are left
// out. Amounts are exact to the cent; a percentage is computed from the exact cents and rounded
// once, half away from zero, to two decimals.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "cashflow/LinhasRelatorio.h"
#include "core/Decimal.h"

namespace fluxo::cashflow {

// An amount of one column on one day. Amounts are as the reports print them: a receipt and a
// payment both positive; OUTROS is the day's net of the other bank movements (credit +, debit −).
struct ValorDia {
    QDate dia;
    QString coluna;
    core::Decimal valor;
};

struct EntradaComparacao {
    QDate de, ate;  // the period, both inclusive
    // The forecast's days (a stored forecast's day lines, or a recomputed run's) and its opening
    // balance; the "VENCIDOS" and "A VENCER" lines have no day and stay out.
    QList<ValorDia> previsto;
    core::Decimal saldoInicialPrevisto;
    QList<ValorDia> realizado;
    core::Decimal saldoInicialRealizado;
};

struct CelulaComparacao {
    core::Decimal previsto, realizado, diferenca;
    std::optional<core::Decimal> diferencaPercentual;  // none when previsto is 0
};

struct DiaComparacao {
    QDate dia;
    QList<CelulaComparacao> colunas;  // in the order of ComparacaoPrevistoRealizado::colunas()
    // The running balances at the day's end: opening balance + the cumulative net of
    // RECEBER + OUTROS − PAGAR − PECUARISTA − COMISSÕES − FRETE.
    core::Decimal saldoPrevisto, saldoRealizado;
};

// A column's (or every column's) figures over the period.
struct TotalComparacao {
    CelulaComparacao soma;                  // the period's sums and their difference
    core::Decimal erroAbsoluto;             // Σ over the days of |realizado − previsto|
    core::Decimal realizadoAbsoluto;        // Σ over the days of |realizado|
    std::optional<core::Decimal> wape;      // none when realizadoAbsoluto is 0
    std::optional<core::Decimal> acuracia;  // max(0, 100 − WAPE), as WAPE
};

class ComparacaoPrevistoRealizado {
  public:
    // RECEBER, PAGAR, PECUARISTA, COMISSÕES, FRETE, OUTROS.
    static const QStringList& colunas();

    // ErroCriterio for a period that is missing or reversed and for a column that is none of
    // the above (PENDENTE is left out, not refused). Amounts outside the period are left out;
    // several of one day and column add up.
    explicit ComparacaoPrevistoRealizado(const EntradaComparacao& entrada);

    const QList<DiaComparacao>& dias() const { return dias_; }
    // Per column, in the order of colunas().
    const QList<TotalComparacao>& totais() const { return totais_; }
    // Over every column and day.
    const TotalComparacao& geral() const { return geral_; }

    // One line per day and column (dia, coluna, previsto, realizado, diferenca,
    // diferenca_percentual, saldo_previsto, saldo_realizado: the day's balances on each of its
    // lines), the figures as the page prints them, for CSV.
    LinhasRelatorio linhas() const;

    // numerador / |denominador| × 100, rounded half away from zero to two decimals, from the
    // exact cents; none when the denominator is 0.
    static std::optional<core::Decimal> percentual(const core::Decimal& numerador,
                                                   const core::Decimal& denominador);

  private:
    QList<DiaComparacao> dias_;
    QList<TotalComparacao> totais_;
    TotalComparacao geral_;
};

}  // namespace fluxo::cashflow
