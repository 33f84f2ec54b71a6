/*
 * Builds the analytic statement and hands a run's criteria to it and to the other statements.
 * aplicaCriterios drives the sequence: company list first, then the text, then its ordering, then
 * the parameters. Ordering works on the text the query already holds and binding asks the query
 * which parameters it has, so neither can come before setSqlText.
 */
#include "cashflow/VinculoCriterios.h"

#include <QSet>

#include "access/Query.h"
#include "cashflow/InstrucoesFluxo.h"
#include "data/Rotinas.h"

namespace fluxo::cashflow {

namespace {

QString textoAnalitico(bool detalhe) {
    return textoInstrucao(QStringLiteral("Q_RelatorioAnalitico"),
                          detalhe ? QSet<QString>{QStringLiteral("detalhe")} : QSet<QString>{});
}

}  // namespace

void ordenaAnalitico(access::Query& q, Ordenacao ordenacao) {
    // Switching all three off first leaves one ordering on even when the text was ordered before:
    // going from ENTIDADE to DATA would otherwise keep both.
    data::AlternaBlocosSQL(q, {"DOCUMENTO", "ENTIDADE", "DATA"}, false);
    const char* escolhido = ordenacao == Ordenacao::Documento  ? "DOCUMENTO"
                            : ordenacao == Ordenacao::Entidade ? "ENTIDADE"
                                                               : "DATA";
    data::AlternaBlocosSQL(q, {escolhido}, true);
}

QString textoAnaliticoOrdenado(Ordenacao ordenacao, bool detalhe) {
    access::Query q;
    q.setSqlText(textoAnalitico(detalhe));
    ordenaAnalitico(q, ordenacao);
    // the composed texts end with a line break
    return q.sqlText() + QLatin1Char('\n');
}

void vinculaCriterios(access::Query& q, const CriteriosFluxo& c, int incluirTituloPendenteFluxo,
                      const QDate& dataResumo) {
    auto integer = [&](const char* name, qint64 v) {
        if (q.hasParam(name)) q.paramByName(name).setInteger(v);
    };
    auto date = [&](const char* name, const QDate& d) {
        if (q.hasParam(name)) q.paramByName(name).setDate(d);
    };
    auto text = [&](const char* name, bool yes) {
        if (q.hasParam(name)) q.paramByName(name).setText(yes ? "S" : "N");
    };
    integer("filtrarEmpresa", c.filtraEmpresas() ? 1 : 0);
    integer("empresa_local", c.empresaLocal);
    if (q.hasParam("saldo_inicial")) q.paramByName("saldo_inicial").setDecimal(c.saldoInicial);
    date("data_inicial", c.dataInicial);
    date("data_final", c.dataFinal);
    date("data_base", c.dataBase);
    integer("incluir_titulo_pendente_fluxo", incluirTituloPendenteFluxo);
    integer("inclui_vencidos", c.incluiVencidos ? 1 : 0);
    text("previsao_compras", c.previsaoCompras);
    text("previsao_gado", c.previsaoGado);
    text("previsao_comissao", c.previsaoComissao);
    text("previsao_frete", c.previsaoFrete);
    // aplicaCriterios passes no dataResumo, so a statement with this parameter gets an invalid
    // date until vinculaCriterios is called for it with a day.
    date("data", dataResumo);
}

// Does not ask hasParam, unlike vinculaCriterios, so the query's text must already hold all four
// names.
void vinculaSaldoInicial(access::Query& q, const CriteriosFluxo& c) {
    q.paramByName("codigo_empresa_local").setInteger(c.empresaLocal);
    q.paramByName("data_base").setDate(c.dataBase);
    q.paramByName("data_inicial").setDate(c.dataInicial);
    q.paramByName("data_final").setDate(c.dataFinal);
}

void aplicaCriterios(const CriteriosFluxo& c, int incluirTituloPendenteFluxo, bool detalhe,
                     access::Query& analitico, const QList<access::Query*>& outras) {
    // Comes first because it can raise: the analytic query then still has its previous text and
    // values.
    GravaListaEmpresas(c.empresas);
    analitico.close();
    analitico.setSqlText(textoAnalitico(detalhe));
    ordenaAnalitico(analitico, c.ordenacao);
    vinculaCriterios(analitico, c, incluirTituloPendenteFluxo);
    // These queries are only bound; their texts must have been set by the caller.
    for (access::Query* q : outras) vinculaCriterios(*q, c, incluirTituloPendenteFluxo);
}

}  // namespace fluxo::cashflow
