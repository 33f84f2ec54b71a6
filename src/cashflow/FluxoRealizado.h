#pragma once

// The realized cash flow ("Fluxo de Caixa Realizado"), without any widget: what came in and went
// out on each day of a past period, each piece of money counted once in one of the forecast's
// columns (receivables, payables, cattle, commissions, freight) or in OUTROS (the other bank
// movements), the running balance from the accounts' balance at the period's start, and the
// reconciliation with the accounts' own daily totals. The statements Q_Realizado (one line per
// day) and Q_RealizadoClasses (totals by kind of money) say which money counts where.
//
// A run reads the criteria's period, local company and company list only. Its statements go
// through the access layer as the report's do: with a StatementWaiter in force on the calling
// thread the window keeps answering, and the waiter's cancel() stops the run on the server (the
// run then fails with the access layer's DatabaseError, StatementWaiter::isCancellation).

#include <QDate>
#include <QList>
#include <QString>

#include "cashflow/FluxoCaixaCriterios.h"
#include "cashflow/LinhasRelatorio.h"
#include "core/Decimal.h"

namespace fluxo::cashflow {

// One day of the realized cash flow (a line of Q_Realizado). The receipts and the four payment
// columns are positive amounts, as the forecast shows them; outros is net (credits less debits).
struct DiaRealizado {
    QDate data;
    core::Decimal receita;     // "Receber"
    core::Decimal despesa;     // "Pagar"
    core::Decimal pecuarista;  // "Pecuarista"
    core::Decimal comissao;    // "Comissões"
    core::Decimal frete;       // "Fretes"
    core::Decimal outros;      // "Outros"
    core::Decimal saldoDia;    // receita - despesa - pecuarista - comissao - frete + outros
    core::Decimal saldoAnterior;
    core::Decimal saldoFinal;        // saldoAnterior + saldoDia
    core::Decimal contas;            // the accounts' own net of the day (daily balances)
    core::Decimal chequesCompensar;  // the issued cheques' timing of the day (see Q_Realizado)
};

// The total of one kind of money over the period (a line of Q_RealizadoClasses), net and signed.
struct ClasseRealizado {
    QString classe;  // RECEBIMENTO, CHEQUE_RECEBIDO, PAGAMENTO, CAMBIO, CHEQUE_EMITIDO, MOVIMENTO
    QString descricao;  // the kind for the user ("Recebimentos", ...)
    core::Decimal valor;
};

struct ResultadoRealizado {
    // The criteria as run: the period's end capped at today.
    CriteriosFluxo criterios;
    // "Período limitado a hoje (...)" when the end was capped, else empty.
    QString aviso;
    QList<DiaRealizado> dias;  // every day of the period, in order
    // The column sums of the days (data empty; saldoAnterior the opening, saldoFinal the last
    // running balance).
    DiaRealizado totais;
    QList<ClasseRealizado> classes;  // every kind, in the statement's order
    core::Decimal saldoInicial;
    core::Decimal totalRealizado;        // "Total realizado": the sum of the days' net
    core::Decimal movimentoContas;       // "Movimento das contas"
    core::Decimal chequesACompensar;     // "Cheques emitidos a compensar"
    core::Decimal diferencaConciliacao;  // "Diferença não conciliada"
    // The lines of Q_Realizado for machines (CSV): one per day, the statement's columns.
    LinhasRelatorio linhas;
};

class FluxoRealizado {
  public:
    // The period's longest length in days, both ends counted.
    static constexpr int kDiasMaximo = 366;

    // `hoje`: the day the run takes for today (the session's date in the window).
    explicit FluxoRealizado(const QDate& hoje) : hoje_(hoje) {}

    // The criteria a run would use: a missing date, a period whose end is before its start or
    // longer than kDiasMaximo days, and a period that starts after today raise ErroCriterio;
    // an end after today comes back as today, with the notice in `aviso` (else it is emptied).
    CriteriosFluxo validaPeriodo(const CriteriosFluxo& c, QString* aviso = nullptr) const;

    // Runs the statements for the criteria (validaPeriodo first; the company list is written as
    // the report writes it, and a bad one raises its ErroCriterio). Database errors propagate.
    ResultadoRealizado executa(const CriteriosFluxo& c) const;

    // The user's name of a kind of money ("Recebimentos", "Cheques recebidos", "Pagamentos",
    // "Câmbio", "Cheques emitidos compensados", "Outros movimentos"); the code itself for any
    // other.
    static QString descricaoClasse(const QString& classe);

  private:
    QDate hoje_;
};

}  // namespace fluxo::cashflow
