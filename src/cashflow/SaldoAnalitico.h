#pragma once

// The running balance of the analytic cash-flow report, carried from date group to date group.
//
// Each run starts with iniciaExecucao(): the opening balance is not yet taken and the list of
// date groups already totalled (Q_Totalizacao) holds only its blank row. Each generation of the
// layout starts with iniciaGeracao(). The first row of the run brings the opening balance
// (primeiraLinha). Every time a group footer is laid out, fechaGrupo() gives the three balances
// it shows: the first time for a label the balance advances by the group's net and the values
// are kept in the list; any later layout of the same label in the run (a footer moved to the
// next page, a second generation for the printer) shows the kept values and advances nothing.
// Amounts are exact, in cents.

#include <QString>

#include "platform/Query.h"

namespace fluxo::cashflow {

// The sums of one date group (or of one row).
struct SomasGrupo {
    qint64 receita = 0;
    qint64 despesa = 0;
    qint64 pecuarista = 0;
    qint64 comissao = 0;
    qint64 frete = 0;
    qint64 pendente = 0;  // payables pending approval: shown, never part of a balance

    // receivables - payables - livestock - commissions - freight
    qint64 liquido() const { return receita - despesa - pecuarista - comissao - frete; }
    SomasGrupo& operator+=(const SomasGrupo& o);
};

struct SaldosGrupo {
    qint64 anterior = 0;    // "Saldo Inicial": balance before the group
    qint64 dia = 0;         // "Saldo Dia": the group's net
    qint64 atual = 0;       // "Saldo Atual": balance after the group
    bool repetido = false;  // the group had been totalled before in this run
};

class SaldoAnalitico {
  public:
    SaldoAnalitico();

    void iniciaExecucao();
    void iniciaGeracao(qint64 saldoJanelaCents);
    void primeiraLinha(qint64 pSaldoInicialCents);
    SaldosGrupo fechaGrupo(const QString& descricaoData, const SomasGrupo& somas);

    // True when the label was totalled in this run (exact, case-sensitive comparison).
    bool jaTotalizado(const QString& descricaoData);

    qint64 vSaldoInicial() const { return vSaldoInicial_; }
    qint64 vSaldoDia() const { return vSaldoDia_; }
    qint64 vSaldoFinal() const { return vSaldoFinal_; }
    bool saldoAtribuido() const { return v_saldo_atribuido_ != 0; }
    platform::MemDataSet& Q_Totalizacao() { return totalizacao_; }

  private:
    platform::MemDataSet totalizacao_;
    qint64 vSaldoInicial_ = 0;
    qint64 vSaldoDia_ = 0;
    qint64 vSaldoFinal_ = 0;
    int v_saldo_atribuido_ = 0;
};

}  // namespace fluxo::cashflow
