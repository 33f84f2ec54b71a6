#pragma once

// The figures of the balance chart: one point per line of the report (the overdue line, each
// day, the line of what falls due after the period), with the day's receipts, its payments (the
// payables, cattle, commissions and freight columns together) and the running balance ("Saldo
// Atual") as the report prints them. Built from the lines of the layout's statement, so the
// chart shows the report's own figures.

#include <QList>
#include <QString>
#include <optional>

#include "cashflow/LinhasRelatorio.h"

namespace fluxo::cashflow {

struct PontoSaldo {
    QString dia;  // as the report writes it: "VENCIDOS", "16/12/2026", "A VENCER"
    qint64 receitasCents = 0;
    qint64 pagamentosCents = 0;
    qint64 saldoCents = 0;  // the running balance at the end of the line
    // Of a forecast set against what was realized (RelatorioPrevistoRealizado::serie): the
    // realized running balance of the day, saldoCents being the forecast's; the chart then draws
    // the two balances as lines and no bars.
    std::optional<qint64> saldoRealizadoCents;
    // Of the realized cash flow (lines with valor_outros): the day's other bank movements, net
    // (below zero when more went out than came in), so that receipts - payments + others is
    // the day's net; the chart then draws them as a third bar.
    std::optional<qint64> outrosCents;

    bool negativo() const { return saldoCents < 0; }
    bool operator==(const PontoSaldo&) const = default;
};

class SerieSaldo {
  public:
    // The synthetic lines (one per day: data, valor_receita, valor_despesa, valor_pecuarista,
    // valor_comissao, valor_frete, saldo_final; the realized ones add valor_outros) or the
    // analytic ones (one per document, grouped
    // by descricao_data, with saldo_atual added); the kind is told by the columns. Throws
    // std::runtime_error when the lines carry neither running balance.
    static SerieSaldo dasLinhas(const LinhasRelatorio& linhas);

    QList<PontoSaldo> pontos;
};

}  // namespace fluxo::cashflow
