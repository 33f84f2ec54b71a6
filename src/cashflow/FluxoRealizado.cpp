#include "cashflow/FluxoRealizado.h"

#include "access/Query.h"
#include "cashflow/InstrucoesFluxo.h"
#include "cashflow/VinculoCriterios.h"

namespace fluxo::cashflow {

namespace {

using core::Decimal;

// A statement of the realized cash flow, bound to the criteria and opened.
void abre(access::Query& q, const QString& nome, const CriteriosFluxo& c) {
    q.setSqlText(textoInstrucao(nome));
    aplicaAjustesInstrucao(q);
    vinculaCriterios(q, c, 0);
    q.open();
}

Decimal decimal(const access::Query& q, int row, int column) {
    return q.cell(row, column).asDecimal();
}

}  // namespace

QString FluxoRealizado::descricaoClasse(const QString& classe) {
    static const std::pair<const char*, const char*> nomes[] = {
        {"RECEBIMENTO", "Recebimentos"},
        {"CHEQUE_RECEBIDO", "Cheques recebidos"},
        {"PAGAMENTO", "Pagamentos"},
        {"CAMBIO", "Câmbio"},
        {"CHEQUE_EMITIDO", "Cheques emitidos compensados"},
        {"MOVIMENTO", "Outros movimentos"}};
    for (const auto& [codigo, nome] : nomes)
        if (classe == QLatin1String(codigo)) return QString::fromUtf8(nome);
    return classe;
}

CriteriosFluxo FluxoRealizado::validaPeriodo(const CriteriosFluxo& c, QString* aviso) const {
    if (aviso) aviso->clear();
    cashflow::validaPeriodo(c);
    if (c.dataInicial.daysTo(c.dataFinal) + 1 > kDiasMaximo)
        throw ErroCriterio(QStringLiteral("O período do realizado vai de no máximo um ano."));
    if (c.dataInicial > hoje_)
        throw ErroCriterio(
            QStringLiteral("O período começa depois de hoje (%1): nenhum dia dele foi realizado "
                           "ainda.")
                .arg(textoData(hoje_)));
    CriteriosFluxo r = c;
    if (r.dataFinal > hoje_) {
        r.dataFinal = hoje_;
        if (aviso)
            *aviso = QStringLiteral(
                         "Período limitado a hoje (%1): os dias seguintes ainda não foram "
                         "realizados.")
                         .arg(textoData(hoje_));
    }
    return r;
}

ResultadoRealizado FluxoRealizado::executa(const CriteriosFluxo& criterios) const {
    ResultadoRealizado r;
    r.criterios = validaPeriodo(criterios, &r.aviso);
    const CriteriosFluxo& c = r.criterios;
    GravaListaEmpresas(c.empresas);

    access::Query dias;
    abre(dias, QStringLiteral("Q_Realizado"), c);
    enum {
        kData,
        kReceita,
        kDespesa,
        kPecuarista,
        kComissao,
        kFrete,
        kOutros,
        kSaldoDia,
        kSaldoAnterior,
        kSaldoFinal,
        kContas,
        kCheques
    };
    DiaRealizado& t = r.totais;
    for (int row = 0; row < dias.recordCount(); ++row) {
        DiaRealizado d;
        d.data = dias.cell(row, kData).asDate();
        d.receita = decimal(dias, row, kReceita);
        d.despesa = decimal(dias, row, kDespesa);
        d.pecuarista = decimal(dias, row, kPecuarista);
        d.comissao = decimal(dias, row, kComissao);
        d.frete = decimal(dias, row, kFrete);
        d.outros = decimal(dias, row, kOutros);
        d.saldoDia = decimal(dias, row, kSaldoDia);
        d.saldoAnterior = decimal(dias, row, kSaldoAnterior);
        d.saldoFinal = decimal(dias, row, kSaldoFinal);
        d.contas = decimal(dias, row, kContas);
        d.chequesCompensar = decimal(dias, row, kCheques);
        if (row == 0) t.saldoAnterior = d.saldoAnterior;
        t.receita += d.receita;
        t.despesa += d.despesa;
        t.pecuarista += d.pecuarista;
        t.comissao += d.comissao;
        t.frete += d.frete;
        t.outros += d.outros;
        t.saldoDia += d.saldoDia;
        t.saldoFinal = d.saldoFinal;
        t.contas += d.contas;
        t.chequesCompensar += d.chequesCompensar;
        r.dias << d;
    }
    r.linhas = linhasDaConsulta(dias);
    dias.close();

    access::Query classes;
    abre(classes, QStringLiteral("Q_RealizadoClasses"), c);
    for (int row = 0; row < classes.recordCount(); ++row) {
        const QString classe = classes.cell(row, 0).asString();
        r.classes << ClasseRealizado{classe, descricaoClasse(classe), decimal(classes, row, 1)};
    }
    classes.close();

    r.saldoInicial = t.saldoAnterior;
    r.totalRealizado = t.saldoDia;
    r.movimentoContas = t.contas;
    r.chequesACompensar = t.chequesCompensar;
    r.diferencaConciliacao = r.movimentoContas - r.totalRealizado - r.chequesACompensar;
    return r;
}

}  // namespace fluxo::cashflow
