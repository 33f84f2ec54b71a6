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

void SaldoAnalitico::iniciaExecucao() {
    v_saldo_atribuido_ = 0;
    totalizacao_.clear();
    // The list starts with one entry of fifteen blanks (the width of "VENCIDOS 5 DIAS"); an
    // empty label is compared exactly and so never matches it.
    totalizacao_.append({QString(15, QLatin1Char(' ')), 0, 0, 0});
    totalizacao_.first();
}

void SaldoAnalitico::iniciaGeracao(qint64 saldoJanelaCents) {
    vSaldoFinal_ = 0;
    vSaldoDia_ = 0;
    vSaldoInicial_ = saldoJanelaCents;
}

void SaldoAnalitico::primeiraLinha(qint64 pSaldoInicialCents) {
    if (v_saldo_atribuido_ != 0) return;
    vSaldoInicial_ = pSaldoInicialCents;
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
        s.anterior = totalizacao_.value(r, kAnterior).toLongLong();
        s.dia = totalizacao_.value(r, kDia).toLongLong();
        s.atual = totalizacao_.value(r, kAtual).toLongLong();
        s.repetido = true;
        return s;
    }
    const qint64 d = somas.liquido();
    s.anterior = vSaldoInicial_;
    vSaldoDia_ = d;
    vSaldoFinal_ = vSaldoInicial_ + d;
    s.dia = d;
    s.atual = vSaldoFinal_;
    vSaldoInicial_ = vSaldoFinal_;
    totalizacao_.append({descricaoData, s.anterior, s.dia, s.atual});
    return s;
}

}  // namespace fluxo::cashflow
