/*
 * Carries a balance through the date groups of a run and files each group's three figures under
 * its label, so closing a label again reads them back instead of adding its sums twice. The filed
 * labels and the opening balance last for the whole run, while the working balance goes back to
 * the opening one at each generation. saldosPorLinha takes the same path over plain rows, with one
 * run and one generation per call, and hands each row the figures of its group.
 */
#include "cashflow/SaldoAnalitico.h"

namespace fluxo::cashflow {

namespace {
const QString kDataSaldo = QStringLiteral("data_saldo");
const QString kAnterior = QStringLiteral("saldo_anterior");
const QString kDia = QStringLiteral("saldo_dia");
const QString kAtual = QStringLiteral("saldo_atual");
}  // namespace

SomasGrupo& SomasGrupo::operator+=(const SomasGrupo& o) {
    receita += o.receita;
    despesa += o.despesa;
    pecuarista += o.pecuarista;
    comissao += o.comissao;
    frete += o.frete;
    pendente += o.pendente;
    return *this;
}

SaldoAnalitico::SaldoAnalitico() : totalizacao_({kDataSaldo, kAnterior, kDia, kAtual}) {
    iniciaExecucao();
}

// Leaves the working balances as they are: iniciaGeracao must follow before a group is closed.
void SaldoAnalitico::iniciaExecucao() {
    v_saldo_atribuido_ = 0;
    saldoAbertura_ = Decimal();
    totalizacao_.clear();
    // The list starts with one entry of fifteen blanks (the width of "VENCIDOS 5 DIAS"); an
    // empty label is compared exactly and so never matches it.
    const QVariant zero = QVariant::fromValue(Decimal());
    totalizacao_.append({QString(15, QLatin1Char(' ')), zero, zero, zero});
    totalizacao_.first();
}

void SaldoAnalitico::iniciaGeracao() {
    vSaldoFinal_ = Decimal();
    vSaldoDia_ = Decimal();
    vSaldoInicial_ = saldoAbertura_;
}

void SaldoAnalitico::primeiraLinha(const Decimal& pSaldoInicial) {
    // Only the first call of a run counts. A later one would throw the working balance back to the
    // opening value after groups had already moved it.
    if (v_saldo_atribuido_ != 0) return;
    saldoAbertura_ = pSaldoInicial;
    vSaldoInicial_ = pSaldoInicial;
    v_saldo_atribuido_ = 1;
}

bool SaldoAnalitico::jaTotalizado(const QString& descricaoData) {
    for (int r = 1; r < totalizacao_.recordCount(); ++r)
        if (totalizacao_.value(r, kDataSaldo).toString() == descricaoData) return true;
    return false;
}

SaldosGrupo SaldoAnalitico::fechaGrupo(const QString& descricaoData, const SomasGrupo& somas) {
    SaldosGrupo s;
    // Row 0 is the blank entry of the reset; labels found after it were totalled in this run.
    for (int r = 1; r < totalizacao_.recordCount(); ++r) {
        if (totalizacao_.value(r, kDataSaldo).toString() != descricaoData) continue;
        s.anterior = totalizacao_.value(r, kAnterior).value<Decimal>();
        s.dia = totalizacao_.value(r, kDia).value<Decimal>();
        s.atual = totalizacao_.value(r, kAtual).value<Decimal>();
        s.repetido = true;
        return s;
    }
    // With an opening balance of 100.00, receipts of 50.00 and payables of 30.00, the net is 20.00
    // and the group closes at 120.00, which the next new label gets as its anterior.
    const Decimal d = somas.liquido();
    s.anterior = vSaldoInicial_;
    vSaldoDia_ = d;
    vSaldoFinal_ = vSaldoInicial_ + d;
    s.dia = d;
    s.atual = vSaldoFinal_;
    vSaldoInicial_ = vSaldoFinal_;
    totalizacao_.append({descricaoData, QVariant::fromValue(s.anterior), QVariant::fromValue(s.dia),
                         QVariant::fromValue(s.atual)});
    return s;
}

QList<SaldosGrupo> saldosPorLinha(int linhas, const std::function<QString(int)>& grupo,
                                  const std::function<Decimal(int, const QString&)>& valor,
                                  const Decimal& abertura) {
    const auto somas = [&](int r) {
        SomasGrupo s;
        s.receita = valor(r, QStringLiteral("VALOR_RECEITA"));
        s.despesa = valor(r, QStringLiteral("VALOR_DESPESA"));
        s.pecuarista = valor(r, QStringLiteral("VALOR_PECUARISTA"));
        s.comissao = valor(r, QStringLiteral("VALOR_COMISSAO"));
        s.frete = valor(r, QStringLiteral("VALOR_FRETE"));
        return s;
    };
    SaldoAnalitico saldo;
    saldo.iniciaGeracao();
    saldo.primeiraLinha(abertura);
    QList<SaldosGrupo> out;
    out.reserve(linhas);
    int inicio = 0;
    while (inicio < linhas) {
        const QString rotulo = grupo(inicio);
        SomasGrupo total;
        int fim = inicio;
        // Rows of one label must be adjacent: a label that returns after another one gets the
        // figures filed for its first group.
        for (; fim < linhas && grupo(fim) == rotulo; ++fim) total += somas(fim);
        // Rounding waits for the full sum: two rows of 0.004 give 0.008 and so 0.01, where
        // rounding each row would give 0.00.
        for (Decimal* v : {&total.receita, &total.despesa, &total.pecuarista, &total.comissao,
                           &total.frete, &total.pendente})
            *v = v->rounded(2);
        const SaldosGrupo s = saldo.fechaGrupo(rotulo, total);
        // One entry per row keeps the result's indexes equal to the row numbers, and leaves inicio
        // at the next group.
        for (; inicio < fim; ++inicio) out << s;
    }
    return out;
}

}  // namespace fluxo::cashflow
