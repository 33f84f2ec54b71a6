#pragma once

// The running balance of the analytic cash-flow report, carried from date group to date group.
//
// Each run starts with iniciaExecucao(): the opening balance is not yet taken and the list of
// date groups already totalled (Q_Totalizacao) holds only its blank row. Each generation of the
// layout starts with iniciaGeracao(). The opening balance has one way in: the first row of the
// run brings it (primeiraLinha, the statement's p_saldo_inicial, which is the bound opening
// balance of the criteria), and a later generation of the same run starts from it again. Every
// time a group footer is laid out, fechaGrupo() gives the three balances it shows: the first
// time for a label the balance advances by the group's net and the values are kept in the list;
// any later layout of the same label in the run (a footer moved to the next page, a second
// generation for the printer) shows the kept values and advances nothing. Amounts are exact
// (Decimal, the library's money type).

#include <QList>
#include <QString>
#include <functional>

#include "access/MemDataSet.h"
#include "core/Decimal.h"

namespace fluxo::cashflow {

using core::Decimal;

// The sums of one date group (or of one row).
struct SomasGrupo {
    Decimal receita;
    Decimal despesa;
    Decimal pecuarista;
    Decimal comissao;
    Decimal frete;
    Decimal pendente;  // payables pending approval: shown, never part of a balance

    // receivables - payables - livestock - commissions - freight
    Decimal liquido() const { return receita - despesa - pecuarista - comissao - frete; }
    SomasGrupo& operator+=(const SomasGrupo& o);
};

struct SaldosGrupo {
    Decimal anterior;       // "Saldo Inicial": balance before the group
    Decimal dia;            // "Saldo Dia": the group's net
    Decimal atual;          // "Saldo Atual": balance after the group
    bool repetido = false;  // the group had been totalled before in this run
};

class SaldoAnalitico {
  public:
    SaldoAnalitico();

    void iniciaExecucao();
    void iniciaGeracao();
    void primeiraLinha(const Decimal& pSaldoInicial);
    SaldosGrupo fechaGrupo(const QString& descricaoData, const SomasGrupo& somas);

    // True when the label was totalled in this run (exact, case-sensitive comparison).
    bool jaTotalizado(const QString& descricaoData);

    Decimal vSaldoInicial() const { return vSaldoInicial_; }
    bool saldoAtribuido() const { return v_saldo_atribuido_ != 0; }

  private:
    access::MemDataSet totalizacao_;
    Decimal saldoAbertura_;  // the opening balance taken in this run (0 until taken)
    Decimal vSaldoInicial_;
    Decimal vSaldoDia_;
    Decimal vSaldoFinal_;
    int v_saldo_atribuido_ = 0;
};

// The balances of each row's date group as the layout's group footers show them, for rows in
// the order the layout reads them: `grupo` gives a row's date group (consecutive rows of one
// label form a group), `valor` a row's amount of a column of the analytic statement
// (VALOR_RECEITA, VALOR_DESPESA, VALOR_PECUARISTA, VALOR_COMISSAO, VALOR_FRETE); each group's
// sums are taken exactly and rounded to the cent once, and the first group starts from
// `abertura`.
QList<SaldosGrupo> saldosPorLinha(int linhas, const std::function<QString(int)>& grupo,
                                  const std::function<Decimal(int, const QString&)>& valor,
                                  const Decimal& abertura);

}  // namespace fluxo::cashflow
