/*
 * Holds the fixed column tables of the cash-flow layouts: captions, data columns, horizontal
 * places, alignment and formats. Each function builds its tables on the first call and returns a
 * reference to a constant static list, so callers share one copy and can keep the reference while
 * the program runs. The places are absolute, so widening one column means moving its neighbours by
 * hand. The date-group cells are placed to fit the analytic table, and those two must be changed
 * together.
 */
#include "cashflow/ColunasFluxo.h"

namespace fluxo::cashflow {

const QList<ColunaLayout>& colunasLayout(Layout layout) {
    // In each table a column's start plus its width stays below the start of the next: Data ends
    // at 0.8 + 14.3 = 15.1 and Sem starts at 17.5. Here the last column ends at 176.7 + 18.3 =
    // 195.0.
    static const QList<ColunaLayout> comPendentes = {
        {"Data", "DATA", 0.8, 14.3, Qt::AlignHCenter, {}},
        {"Sem", "SEMANA", 17.5, 6.1, Qt::AlignHCenter, {}},
        {"Contas Receber", "VALOR_RECEITA", 26.7, 20.6, Qt::AlignRight, kFormatoMoeda},
        {"Contas Pagar", "VALOR_DESPESA", 50.5, 18.8, Qt::AlignRight, kFormatoMoeda},
        {"Pecuarista", "VALOR_PECUARISTA", 71.4, 18.3, Qt::AlignRight, kFormatoMoeda},
        {"Comissões", "VALOR_COMISSAO", 92.6, 18.3, Qt::AlignRight, kFormatoMoeda},
        {"Fretes", "VALOR_FRETE", 113.8, 15.1, Qt::AlignRight, kFormatoMoeda},
        {"Saldo do Dia", "SALDO_DIA", 130.7, 20.6, Qt::AlignRight, kFormatoMoeda},
        {"Saldo Atual", "SALDO_FINAL", 153.5, 20.6, Qt::AlignRight, kFormatoMoeda},
        {"Ag. Aprovação", "VALOR_DESPESA_PENDENTE", 176.7, 18.3, Qt::AlignRight, kFormatoMoeda}};
    // Without the pending column the money columns all widen to 22.2, and the table still ends at
    // 172.8 + 22.2 = 195.0, the same right edge as the one above.
    static const QList<ColunaLayout> semPendentes = {
        {"Data", "DATA", 0.8, 15.6, Qt::AlignHCenter, {}},
        {"Sem", "SEMANA", 18.3, 7.7, Qt::AlignHCenter, {}},
        {"Contas Receber", "VALOR_RECEITA", 30.7, 22.2, Qt::AlignRight, kFormatoMoeda},
        {"Contas Pagar", "VALOR_DESPESA", 54.5, 22.2, Qt::AlignRight, kFormatoMoeda},
        {"Pecuarista", "VALOR_PECUARISTA", 77.8, 22.2, Qt::AlignRight, kFormatoMoeda},
        {"Comissões", "VALOR_COMISSAO", 101.1, 22.2, Qt::AlignRight, kFormatoMoeda},
        {"Fretes", "VALOR_FRETE", 124.4, 22.2, Qt::AlignRight, kFormatoMoeda},
        {"Saldo do Dia", "SALDO_DIA", 148.2, 22.2, Qt::AlignRight, kFormatoMoeda},
        {"Saldo Atual", "SALDO_FINAL", 172.8, 22.2, Qt::AlignRight, kFormatoMoeda}};
    // Fretes ends at 197.9 + 21.4 = 219.3 but the next column starts only at 263.0. The gap is
    // where celulasGrupoData puts its two balances, so a detail column placed there would share
    // their space.
    static const QList<ColunaLayout> analitico = {
        {"Emp", "CODIGO_EMPRESA", 0.5, 6.6, Qt::AlignRight, kFormatoInteiro},
        {"Data", "DATA", 7.9, 14.3, Qt::AlignLeft, kFormatoData},
        {"Dias", "DIAS", 22.8, 8.5, Qt::AlignRight, kFormatoInteiro},
        {"Descrição", "NOME_ENTIDADE", 32.5, 49.2, Qt::AlignLeft, {}},
        {"Documento", "DOCUMENTO", 84.1, 23.8, Qt::AlignLeft, {}},
        {"Receber", "VALOR_RECEITA", 110.1, 20.6, Qt::AlignRight, kFormatoMoeda},
        {"Pagar", "VALOR_DESPESA", 131.5, 21.2, Qt::AlignRight, kFormatoMoeda},
        {"Pecuarista", "VALOR_PECUARISTA", 153.5, 21.2, Qt::AlignRight, kFormatoMoeda},
        {"Comissões", "VALOR_COMISSAO", 175.7, 21.2, Qt::AlignRight, kFormatoMoeda},
        {"Fretes", "VALOR_FRETE", 197.9, 21.4, Qt::AlignRight, kFormatoMoeda},
        {"Ag.Aprovação", "VALOR_DESPESA_PENDENTE", 263.0, 21.4, Qt::AlignRight, kFormatoMoeda}};
    // There is no default case, so a compiler that checks enum switches can point out a layout
    // added later. ppReport3 leaves the switch and shares the return below, which also gives a
    // result for a value outside the enum.
    switch (layout) {
        case Layout::ppReport1:
            return comPendentes;
        case Layout::ppReport2:
            return semPendentes;
        case Layout::ppReport3:
            break;
    }
    return analitico;
}

const QList<CelulaGrupoData>& celulasGrupoData() {
    // The cells with a data column repeat the start and width of that column in the analytic
    // table, so Receber at 110.1 with width 20.6 stands under its details. The three balances name
    // no data column. Saldo Dia and Saldo Atual fill the gap there: 228.6 + 11.4 = 240.0, then
    // 249.2 + 13.2 = 262.4, just short of 263.0.
    static const QList<CelulaGrupoData> celulas = {
        {"Saldo Inicial", "ppSaldoAnterior", {}, 89.4, 19.3},
        {"Receber", "ppCalcReceita", "VALOR_RECEITA", 110.1, 20.6},
        {"Pagar", "ppCalcDespesa", "VALOR_DESPESA", 131.5, 21.2},
        {"Pecuarista", "ppCalcPecuarista", "VALOR_PECUARISTA", 153.5, 21.2},
        {"Comissões", "ppCalcComissao", "VALOR_COMISSAO", 175.7, 21.2},
        {"Fretes", "ppCalcFrete", "VALOR_FRETE", 197.9, 21.4},
        {"Saldo Dia", "ppSaldoDia", {}, 228.6, 11.4},
        {"Saldo Atual", "ppSaldoAtual", {}, 249.2, 13.2}};
    return celulas;
}

const QList<ColunaLayout>& colunasRealizado() {
    // The money columns are evenly spaced, 22.2 from start to start with a width of 21.0, which
    // leaves 1.2 between them; the last ends at 174.0 + 21.0 = 195.0. Another column would need a
    // smaller step for all of them to keep that edge.
    static const QList<ColunaLayout> colunas = {
        {"Data", "DATA", 0.8, 16.0, Qt::AlignHCenter, kFormatoData},
        {"Receber", "VALOR_RECEITA", 18.6, 21.0, Qt::AlignRight, kFormatoMoeda},
        {"Pagar", "VALOR_DESPESA", 40.8, 21.0, Qt::AlignRight, kFormatoMoeda},
        {"Pecuarista", "VALOR_PECUARISTA", 63.0, 21.0, Qt::AlignRight, kFormatoMoeda},
        {"Comissões", "VALOR_COMISSAO", 85.2, 21.0, Qt::AlignRight, kFormatoMoeda},
        {"Fretes", "VALOR_FRETE", 107.4, 21.0, Qt::AlignRight, kFormatoMoeda},
        {"Outros", "VALOR_OUTROS", 129.6, 21.0, Qt::AlignRight, kFormatoMoeda},
        {"Saldo do dia", "SALDO_DIA", 151.8, 21.0, Qt::AlignRight, kFormatoMoeda},
        {"Saldo final", "SALDO_FINAL", 174.0, 21.0, Qt::AlignRight, kFormatoMoeda}};
    return colunas;
}

}  // namespace fluxo::cashflow
