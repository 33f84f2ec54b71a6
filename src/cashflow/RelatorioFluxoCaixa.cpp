/*
 * Prepares a cash-flow run from one set of criteria and hands back the layout that prints it. Both
 * preparaExecucao and preparaDetalhe go through prepara, which passes the criteria to the
 * statements, clears what the last run left and chooses the layout. A drill-down then forces the
 * analytic layout, opens its statement and narrows the rows to one line of the synthetic report.
 * pipeline() and linhas() follow layout_, so they describe the run prepared last.
 */
#include "cashflow/RelatorioFluxoCaixa.h"

#include <stdexcept>
#include <utility>

#include "cashflow/InstrucoesFluxo.h"
#include "cashflow/LayoutComum.h"
#include "cashflow/VinculoCriterios.h"
#include "data/Replica.h"

namespace fluxo::cashflow {

using access::Query;
using core::Decimal;
using report::Report;

// The texts are set first because the loop then adjusts five of them in place; Q_Saldo_Inicial and
// Q_EmpresaLocal keep theirs as loaded. The default criteria already give the analytic statement
// an ordering before any run.
RelatorioFluxoCaixa::RelatorioFluxoCaixa()
    : ppRelatorio(Q_Relatorio, QStringLiteral("ppRelatorio")),
      ppRelatorioAnalitico(Q_RelatorioAnalitico, QStringLiteral("ppRelatorioAnalitico")),
      ppBDEPipelineResumo(Q_ResumoDias, QStringLiteral("ppBDEPipelineResumo")),
      ppBDEPipelineResumoFinal(Q_ResumoFinal, QStringLiteral("ppBDEPipelineResumoFinal")),
      ppReport1(QStringLiteral("ppReport1")),
      ppReport2(QStringLiteral("ppReport2")),
      ppReport3(QStringLiteral("ppReport3")),
      criterios_(CriteriosFluxo::padrao(QDate::currentDate(), 0)) {
    Q_Relatorio.setSqlText(textoInstrucao(QStringLiteral("Q_Relatorio")));
    Q_RelatorioAnalitico.setSqlText(textoInstrucao(QStringLiteral("Q_RelatorioAnalitico")));
    ordenaAnalitico(Q_RelatorioAnalitico, criterios_.ordenacao);
    Q_Resumo.setSqlText(textoInstrucao(QStringLiteral("Q_Resumo")));
    Q_ResumoFinal.setSqlText(textoInstrucao(QStringLiteral("Q_ResumoFinal")));
    Q_Saldo_Inicial.setSqlText(textoInstrucao(QStringLiteral("Q_Saldo_Inicial")));
    Q_EmpresaLocal.setSqlText(textoInstrucao(QStringLiteral("Q_EmpresaLocal")));
    Q_ResumoDias.setSqlText(textoInstrucao(QStringLiteral("Q_ResumoDias")));
    for (Query* q : {&Q_Relatorio, &Q_RelatorioAnalitico, &Q_Resumo, &Q_ResumoFinal, &Q_ResumoDias})
        aplicaAjustesInstrucao(*q);

    montaSintetico(ppReport1, true);
    montaSintetico(ppReport2, false);
    montaAnalitico();
}

RelatorioFluxoCaixa::~RelatorioFluxoCaixa() = default;

// ppReport3 leaves the switch by break, so the last return serves it and no path ends without a
// report.
Report& RelatorioFluxoCaixa::report(Layout l) {
    switch (l) {
        case Layout::ppReport1:
            return ppReport1;
        case Layout::ppReport2:
            return ppReport2;
        case Layout::ppReport3:
            break;
    }
    return ppReport3;
}

// The match is exact and case-sensitive. The result is the member itself, not a copy, so closing
// or rebinding it changes the run's own statement.
Query& RelatorioFluxoCaixa::instrucao(const QString& nome) {
    const std::pair<const char*, Query*> instrucoes[] = {
        {"Q_Relatorio", &Q_Relatorio},
        {"Q_RelatorioAnalitico", &Q_RelatorioAnalitico},
        {"Q_Resumo", &Q_Resumo},
        {"Q_ResumoFinal", &Q_ResumoFinal},
        {"Q_Saldo_Inicial", &Q_Saldo_Inicial},
        {"Q_EmpresaLocal", &Q_EmpresaLocal},
        {"Q_ResumoDias", &Q_ResumoDias}};
    for (const auto& [n, q] : instrucoes)
        if (nome == QLatin1String(n)) return *q;
    throw std::invalid_argument(("unknown cash-flow statement " + nome).toStdString());
}

report::QueryPipeline& RelatorioFluxoCaixa::pipeline() {
    return layout_ == Layout::ppReport3 ? ppRelatorioAnalitico : ppRelatorio;
}

// The query is closed before binding so that open() fetches rows for these criteria rather than
// keeping those of an earlier call. It is not among the statements prepara binds, so a prepared
// run stays as it was.
Decimal RelatorioFluxoCaixa::BuscaSaldo(const CriteriosFluxo& c) {
    Q_Saldo_Inicial.close();
    vinculaSaldoInicial(Q_Saldo_Inicial, c);
    Q_Saldo_Inicial.open();
    if (Q_Saldo_Inicial.isEmpty()) return Decimal();
    return Q_Saldo_Inicial.fieldByName(QStringLiteral("saldo")).asDecimal().rounded(2);
}

// The footer height is recomputed from the label's top, not from the current height, so repeated
// calls don't accumulate. With a label at top 10 and height 5, the footer is 15 with a text and 10
// without. A layout lacking the label is skipped.
void RelatorioFluxoCaixa::marcaFrescor(const QString& linha) {
    for (Report* r : {&ppReport1, &ppReport2, &ppReport3}) {
        auto* rotulo = r->findAs<report::Label>(layouts::kDadosAte);
        if (!rotulo) continue;
        rotulo->setText(linha);
        rotulo->setVisible(!linha.isEmpty());
        r->pageFooter()->setHeight(rotulo->geometry().top() +
                                   (linha.isEmpty() ? 0 : rotulo->geometry().height()));
    }
    dadosAte_ = linha;
}

Report& RelatorioFluxoCaixa::preparaExecucao(const CriteriosFluxo& c) {
    return prepara(c, false);
}

// The setting is read before aplicaCriterios and escolheLayout because both depend on it: the
// statements and the chosen layout must agree on pending payables. `detalhe` selects the
// drill-down form of the analytic statement.
Report& RelatorioFluxoCaixa::prepara(const CriteriosFluxo& c, bool detalhe) {
    criterios_ = c;
    vIncluirTituloPendenteFluxo = lerIncluirTituloPendenteFluxo(c.empresaLocal);
    // Every criterion reaches the statements here, and only here.
    aplicaCriterios(c, vIncluirTituloPendenteFluxo, detalhe, Q_RelatorioAnalitico,
                    {&Q_Relatorio, &Q_Resumo, &Q_ResumoFinal, &Q_ResumoDias});
    const data::FrescorDados frescor = data::LeFrescorDados();
    const QString aviso = frescor.aviso(data::atrasoMaximoMinutos());
    if (!aviso.isEmpty() && avisa) avisa(aviso);
    marcaFrescor(frescor.linha());
    saldo.iniciaExecucao();
    // Closing both statements makes the next open() use the new criteria. selectAll() lifts the
    // row selection a previous drill-down left on the analytic pipeline; without it an ordinary
    // analytic run would stay narrowed.
    Q_Relatorio.close();
    Q_RelatorioAnalitico.close();
    ppRelatorioAnalitico.selectAll();
    linhaDetalhe_.clear();
    layout_ = escolheLayout(c.formato, vIncluirTituloPendenteFluxo);
    // The name a print to a file or an export proposes.
    report(layout_).setFileTitle(QStringLiteral("Fluxo de Caixa %1 %2")
                                     .arg(c.formato == Formato::Analitico
                                              ? QStringLiteral("Analítico")
                                              : QStringLiteral("Sintético"),
                                          c.dataBase.toString(QStringLiteral("dd-MM-yyyy"))));
    return report(layout_);
}

// The line is found by its text in the "data" column of the rows already fetched, and the first
// match wins. A closed statement or an unknown line gives an empty result.
std::optional<CriteriosFluxo> RelatorioFluxoCaixa::criteriosDetalhe(const QString& linha) const {
    const Query& q = Q_Relatorio;
    if (!q.isActive()) return std::nullopt;
    const int cData = q.fieldIndex(QStringLiteral("data"));
    int row = 0;
    while (row < q.recordCount() && q.cell(row, cData).asString() != linha) ++row;
    if (row == q.recordCount()) return std::nullopt;
    auto valor = [&](const char* campo) {
        return q.cell(row, q.fieldIndex(QString::fromLatin1(campo))).asDecimal().rounded(2);
    };
    CriteriosFluxo c = criterios_;
    c.formato = Formato::Analitico;
    c.ordenacao = Ordenacao::Documento;
    c.resumoGrupoFinanceiro = false;
    // The balance before the line is its closing balance with the line's own movement undone. With
    // saldo_final 1500, receipts 800 and expenses 300, the detail starts from 1500 - 800 + 300 =
    // 1000.
    c.saldoInicial = valor("saldo_final") - valor("valor_receita") + valor("valor_despesa_bruta");
    return c;
}

// prepara must come first: it clears linhaDetalhe_, the row selection and layout_, which are then
// set here. The analytic layout is forced whatever format the criteria carry.
Report& RelatorioFluxoCaixa::preparaDetalhe(const CriteriosFluxo& criterios, const QString& linha) {
    prepara(criterios, true);
    layout_ = Layout::ppReport3;
    linhaDetalhe_ = linha;
    Q_RelatorioAnalitico.open();
    const QStringList grupos = linha == QLatin1String("VENCIDOS")
                                   ? QStringList{linha, QStringLiteral("VENCIDOS 5 DIAS")}
                                   : QStringList{linha};
    ppRelatorioAnalitico.selectRun(QStringLiteral("DESCRICAO_DATA"), [grupos](const QVariant& v) {
        return grupos.contains(v.toString());
    });
    // Replaces the title prepara gave. Slashes can't stand in a file name, so the line
    // "16/12/2026" becomes "16-12-2026".
    ppReport3.setFileTitle(
        QStringLiteral("Fluxo de Caixa Analítico %1").arg(QString(linha).replace(u'/', u'-')));
    return ppReport3;
}

// A statement that is already open is reused, so the lines come from the same rows the layout
// printed; otherwise it is opened here with the parameters bound by prepara.
LinhasRelatorio RelatorioFluxoCaixa::linhas() {
    if (layout_ == Layout::ppReport3) {
        if (!Q_RelatorioAnalitico.isActive()) Q_RelatorioAnalitico.open();
        // A drill-down's lines are its groups only, as its pages are.
        return linhasAnaliticas(Q_RelatorioAnalitico, ppRelatorioAnalitico.firstRow(),
                                ppRelatorioAnalitico.rowCount());
    }
    if (!Q_Relatorio.isActive()) Q_Relatorio.open();
    return linhasDaConsulta(Q_Relatorio);
}

}  // namespace fluxo::cashflow
