// The analytic layout, one line per document under its date group, entry kind and entity,
// and its band code: the running balances of the date groups, the entity footers' rules, the
// day and period summaries by financial group and the closing line.

#include "cashflow/LayoutComum.h"
#include "cashflow/LayoutResumo.h"
#include "cashflow/RelatorioFluxoCaixa.h"

namespace fluxo::cashflow {

using namespace layouts;
using report::Band;
using report::Font;
using report::Group;
using report::mm;
using report::Region;
using report::Report;
using report::Sum;
using report::Variable;

namespace {

// The title and the criteria: companies, base date, period and the ticked ones.
void cabecalho(Band* h, double largura) {
    // Adds the header's static texts, fields and check boxes only. The fields print whatever the
    // statement's current row holds, while the boxes stay as created until ppReport3BeforePrint
    // ticks them.
    const Font it = fonte(8, false, true), normal8 = fonte(8);
    h->setHeight(32.8);
    h->addLabel(QStringLiteral("ppLabelTitulo"), mm(0, 4.0, largura, 6.5),
                QStringLiteral("Fluxo de Caixa Analítico"), fonte(16, true), Qt::AlignRight);
    h->addHLine(QStringLiteral("ppLineTitulo"), 0, 10.6, largura, 0.5);
    // Places one criterion: an optional caption and the field beside it. An empty rotulo leaves
    // the caption out, which lets P_DATA_FINAL share the row of P_DATA_INICIAL: the first date
    // ends at 27.8 + 18 = 45.8 mm and the second starts at 46.3.
    auto linha = [&](const QString& rotulo, double top, const QString& campo, double left,
                     double width, const QString& formato) {
        if (!rotulo.isEmpty())
            h->addLabel("ppLabel" + campo, mm(6.5, top, 20, 3.6), rotulo, it, Qt::AlignRight);
        h->addField(campo, mm(left, top, width, 3.6), campo, normal8, Qt::AlignLeft, formato);
    };
    linha(QStringLiteral("Empresa:"), 11.9, QStringLiteral("P_EMPRESA"), 27.8, 188.6, {});
    linha(QStringLiteral("Data Base:"), 16.1, QStringLiteral("P_DATA_BASE"), 27.8, 18, kData);
    linha(QStringLiteral("Período:"), 20.1, QStringLiteral("P_DATA_INICIAL"), 27.8, 18, kData);
    linha(QString(), 20.1, QStringLiteral("P_DATA_FINAL"), 46.3, 18, kData);
    // The names myCheckBox3 to myCheckBox7 are repeated in ppReport3BeforePrint, where their order
    // decides which criterion each box shows. A box renamed only here would be passed over by
    // copiaCaixas and never follow the criteria.
    caixaMarcada(*h, QStringLiteral("myCheckBox3"), 0, 23.5,
                 QStringLiteral("Incluir valores vencidos no saldo atual"), 70, it);
    h->addLabel(QStringLiteral("ppLabelPrevisoes"), mm(0, 27.8, 15, 3.8),
                QStringLiteral("Previsões:"), it);
    caixaMarcada(*h, QStringLiteral("myCheckBox4"), 16, 27.8, QStringLiteral("Compras Suprimentos"),
                 30, it);
    caixaMarcada(*h, QStringLiteral("myCheckBox5"), 52, 27.8, QStringLiteral("Compras Gado"), 22,
                 it);
    caixaMarcada(*h, QStringLiteral("myCheckBox6"), 80, 27.8, QStringLiteral("Comissões"), 18, it);
    caixaMarcada(*h, QStringLiteral("myCheckBox7"), 104, 27.8, QStringLiteral("Frete"), 14, it);
}

// The date group's header: the column titles, reprinted on every page the group runs on.
void titulosDasColunas(Band* gh, const QList<Coluna>& cols, double largura) {
    // Here and in the bands below, the yellow strip takes its place from the last column, so it
    // follows when that column moves or another is put last. The list must not be empty.
    const Coluna& ultima = cols.last();
    gh->setName(QStringLiteral("ppGroupHeaderBand1"));
    gh->setHeight(6.1);
    gh->addBox(QStringLiteral("ppShapeTitulosPrata"), mm(109.8, 0.3, 110.9, 5.5), kPrata);
    gh->addBox(QStringLiteral("ppShapeTituloPendente"), mm(ultima.left, 0.3, ultima.width, 5.5),
               kAmarelo);
    gh->addHLine(QStringLiteral("ppLineTitulosAcima"), 0, 0.2, largura, 0.5);
    gh->addHLine(QStringLiteral("ppLineTitulosAbaixo"), 0, 5.9, largura, 0.5);
    for (const Coluna& c : cols)
        gh->addLabel("ppLabel" + c.campo, mm(c.left, 1.3, c.width, 3.8), c.titulo, fonte(8, true),
                     c.alinhamento);
}

// One document per row. The column's format decides its look: money columns print at 7 points, the
// others at 8, and only columns without a format are clipped, so dates and amounts are left whole.
void detalhe(Band* d, const QList<Coluna>& cols) {
    const Coluna& ultima = cols.last();
    d->setName(QStringLiteral("ppDetailBand3"));
    d->setHeight(3.4);
    d->addBox(QStringLiteral("ppShapeDetalhePendente"), mm(ultima.left, 0, ultima.width, 3.4),
              kAmarelo);
    for (const Coluna& c : cols) {
        const bool valor = c.formato == kMoeda;
        auto* campo = d->addField(c.campo, mm(c.left, 0.1, c.width, 3.2), c.campo,
                                  fonte(valor ? 7 : 8), c.alinhamento, c.formato, valor);
        // A long name or document number stops at its column's edge.
        campo->setClipToWidth(c.formato.isEmpty());
    }
}

// Per entity: receivables and payables with a rule above each non-zero sum.
void rodapeEntidade(Band* f3, const QList<Coluna>& cols) {
    const Coluna& ultima = cols.last();
    f3->setName(QStringLiteral("ppGroupFooterBand3"));
    f3->setHeight(4.0);
    f3->addBox(QStringLiteral("ppShapeEntidadePendente"), mm(ultima.left, 0, ultima.width, 4.0),
               kAmarelo);
    // Positions 5 and 6 must be VALOR_RECEITA and VALOR_DESPESA: the element names are built from
    // the column's field, and ppGroupFooterBand3BeforePrint looks them up under those two names.
    // Reordering colunasLayout without changing these indexes breaks that lookup.
    for (int i : {5, 6}) {
        const Coluna& c = cols[i];
        f3->addHLine("ppLineEntidade" + c.campo, c.left, 0.2, c.width, 0.5);
        f3->addSum("ppSumEntidade" + c.campo, mm(c.left, 0.5, c.width, 3.2), c.campo,
                   fonte(7, true), Qt::AlignRight, kMoeda, true);
    }
}

// Per entry kind: the six sums.
void rodapeTipo(Band* f2, const QList<Coluna>& cols) {
    const Coluna& ultima = cols.last();
    f2->setName(QStringLiteral("ppGroupFooterBand2"));
    f2->setHeight(4.8);
    f2->addBox(QStringLiteral("ppShapeTipoPendente"), mm(ultima.left, 0, ultima.width, 4.8),
               kAmarelo);
    // The amounts start at position 5 and run to the end of the list, so a money column appended
    // there gets its sum by kind without a change here. A text column put after position 5 would
    // be summed too.
    for (int i = 5; i < cols.size(); ++i) {
        const Coluna& c = cols[i];
        f2->addSum("ppSumTipo" + c.campo, mm(c.left, 0.8, c.width, 3.2), c.campo, fonte(7, true),
                   Qt::AlignRight, kMoeda, true);
    }
}

// Per date group: the group's totals and balances, then the table of its day summary.
void rodapeData(Band* f1, const QList<Coluna>& cols, double largura, report::Pipeline* resumo) {
    const Coluna& ultima = cols.last();
    f1->setName(QStringLiteral("ppGroupFooterBand1"));
    f1->setHeight(15.6);
    f1->addHLine(QStringLiteral("ppLineDia"), 0, 0, largura, 0.5);
    f1->addBox(QStringLiteral("ppShapeDiaPrata"), mm(109.8, 0.3, 110.9, 9.5), kPrata);
    f1->addBox(QStringLiteral("ppShapeDia"), mm(87.0, 0.3, 176.5, 9.5), QColor(), 0.5);
    f1->addBox(QStringLiteral("ppShapeDiaPendente"), mm(ultima.left, 0.3, ultima.width, 9.5),
               kAmarelo);
    f1->addField(QStringLiteral("ppDBTextDescricaoData"), mm(20, 2.5, 65.7, 5),
                 QStringLiteral("DESCRICAO_DATA"), fonte(10, true), Qt::AlignRight);
    // The cells' names are a contract with the code below: ppSaldoAnterior, ppSaldoDia and
    // ppSaldoAtual have to be variables, and ppCalcReceita, ppCalcDespesa, ppCalcPecuarista,
    // ppCalcComissao and ppCalcFrete have to be sums, because they are fetched by name and type.
    for (const CelulaGrupoData& c : celulasGrupoData()) {
        f1->addLabel("ppLabelDia" + c.nome, mm(c.left, 0.5, c.width, 3.4), c.legenda, fonte(7),
                     Qt::AlignRight);
        // A cell without a field has nothing to add up: it becomes a variable that
        // ppGroupFooterBand1BeforePrint fills with a balance. Only these cells can turn red; a
        // cell with a field sums that field over the group.
        if (c.campo.isEmpty())
            f1->addVariable(c.nome, mm(c.left, 4.8, c.width, 3.4), fonte(7, true), Qt::AlignRight,
                            kMoeda)
                ->setNegativeColor(kNegativo);
        else
            f1->addSum(c.nome, mm(c.left, 4.8, c.width, 3.4), c.campo, fonte(7, true),
                       Qt::AlignRight, kMoeda);
    }
    // The pending total is printed but not handed to the balance: ppGroupFooterBand1BeforePrint
    // reads the other five sums only.
    f1->addSum(QStringLiteral("ppCalcPendente"), mm(ultima.left, 0.8, ultima.width, 3.4),
               ultima.campo, fonte(7, true), Qt::AlignRight, kMoeda, true);
    Region* r1 = f1->addRegion(QStringLiteral("ppRegion1"), mm(87.0, 10.3, 102.7, 4.5));
    tabelaGrupos(r1, QStringLiteral("ppResumo"), resumo, 0);
}

// SaldoDiaOnCalc: the day's net after every row; the footer assigns the same value (the sums
// are looked up once here: the calculation runs for every row).
void saldoDiaAcompanhaAsLinhas(Report& r) {
    // Needs the footer built by rodapeData. Without ppSaldoDia nothing is attached, but once that
    // variable exists the five sums must exist too, since they are read without a check.
    auto* v = r.findAs<Variable>(QStringLiteral("ppSaldoDia"));
    if (!v) return;
    auto soma = [&r](const char* n) { return r.findAs<Sum>(QString::fromLatin1(n)); };
    const Sum* receita = soma("ppCalcReceita");
    const Sum* pecuarista = soma("ppCalcPecuarista");
    const Sum* despesa = soma("ppCalcDespesa");
    const Sum* comissao = soma("ppCalcComissao");
    const Sum* frete = soma("ppCalcFrete");
    // The capture copies the pointers, not the amounts, so each call reads the sums as they stand
    // at that row. With receipts of 1000, cattle farmers 200, expenses 300, commission 50 and
    // freight 10 the variable shows 440.
    v->setOnCalc([=](Variable& var) {
        var.setDecimal(receita->value() - pecuarista->value() - despesa->value() -
                       comissao->value() - frete->value());
    });
}

// The period's summary by financial group and, under it, the closing line.
void sumario(Band* sm, double largura, report::Pipeline* resumoFinal) {
    sm->setName(QStringLiteral("ppSummaryBand3"));
    sm->setHeight(4.5);
    Region* r2 = sm->addRegion(QStringLiteral("ppRegion2"), mm(87.0, 0, 102.7, 4.5));
    tabelaGrupos(r2, QStringLiteral("ppResumoFinal"), resumoFinal, 9.3,
                 QStringLiteral("Resumo por Grupo Financeiro do Período"));
    sm->setHeight(9.5);
    // Starts empty and gets its text in ppSummaryBand3BeforePrint, when every date group has
    // reported its balance. It ends at 9.0 mm, inside the final band height of 9.5.
    sm->addLabel(QStringLiteral("ppLabelAlertaSaldo"), mm(0.5, 5.0, largura - 0.5, 4.0), QString(),
                 fonte(8, true));
}

}  // namespace

// Builds the design once and connects the events that fill it on each run. Paper and margins are
// set before printableSize is read, as all full-width rules and titles use that width. The fixed
// positions suit landscape A4: 297 mm less two margins of 6.35 leaves 284.3, exactly where the
// footer's page number ends.
void RelatorioFluxoCaixa::montaAnalitico() {
    Report& r = ppReport3;
    r.setA4(true);
    r.setMargins(QMarginsF(6.35, 6.35, 6.35, 6.35));
    r.setJobName(QStringLiteral("Report"));
    r.setTwoPass(false);
    r.setPipeline(&ppRelatorioAnalitico);
    const double largura = r.printableSize().width();
    cabecalho(r.pageHeader(), largura);

    const QList<Coluna>& cols = colunasLayout(Layout::ppReport3);
    // The order of the calls is the nesting: date, then kind, then entity. When a date closes, the
    // inner footers come first and the date's balances last, so the rows must arrive sorted by
    // date group before anything else.
    Group* g1 = r.addGroup(QStringLiteral("ppGroup1"), QStringLiteral("DESCRICAO_DATA"));
    Group* g2 = r.addGroup(QStringLiteral("ppGroup2"), QStringLiteral("TIPO_LANCAMENTO"));
    Group* g3 = r.addGroup(QStringLiteral("ppGroup3"), QStringLiteral("NOME_ENTIDADE"));
    g1->setReprintHeaderOnNewPage(true);
    titulosDasColunas(g1->header(), cols, largura);
    g2->header()->setHeight(0);
    g3->header()->setHeight(0);
    detalhe(r.detail(), cols);
    rodapeEntidade(g3->footer(), cols);
    g3->footer()->setBeforePrint([this](Band&) { ppGroupFooterBand3BeforePrint(); });
    rodapeTipo(g2->footer(), cols);
    rodapeData(g1->footer(), cols, largura, &ppBDEPipelineResumo);
    g1->footer()->setBeforePrint([this](Band&) { ppGroupFooterBand1BeforePrint(); });
    // Must follow rodapeData, because it looks up the variable and the sums which that function
    // adds.
    saldoDiaAcompanhaAsLinhas(r);
    sumario(r.summary(), largura, &ppBDEPipelineResumoFinal);
    r.summary()->setBeforePrint([this](Band&) { ppSummaryBand3BeforePrint(); });
    rodape(r, 7.4, largura, QStringLiteral("P_USUARIO"), true);

    // Runs before each generation and resets what the previous one left. The layout itself is not
    // built again.
    r.setBeforePrint([this](Report&) { ppReport3BeforePrint(); });
    // The opening balance is taken on whichever pipeline reaches its first row with the main
    // statement loaded. The handler returns at once when the balance is already set, so being
    // called from three pipelines, and again for every summary, changes nothing.
    for (auto* p : {&ppRelatorioAnalitico, &ppBDEPipelineResumo, &ppBDEPipelineResumoFinal})
        p->addOnFirst([this](report::Pipeline&) { ppRelatorioAnaliticoFirst(); });
}

void RelatorioFluxoCaixa::ppReport3BeforePrint() {
    // The list follows the fixed order of copiaCaixas: overdue values, purchases, cattle,
    // commissions, freight.
    copiaCaixas(ppReport3,
                {"myCheckBox3", "myCheckBox4", "myCheckBox5", "myCheckBox6", "myCheckBox7"},
                criterios_);
    const CriteriosFluxo& c = criterios_;
    // The balance and the alert gather values from group to group, so both have to start afresh
    // before the first footer; otherwise a second preview would carry on from the end of the
    // first.
    saldo.iniciaGeracao();
    alertaSaldo_.reinicia();
    // The date footer opens this statement only when it is not active. Left open, it would serve
    // the rows of the previous run's criteria.
    Q_ResumoDias.close();
    // Entity subtotals make sense only when a date's documents are sorted by entity. In the other
    // orderings one entity can come up several times within a date, and each stretch would print
    // its own partial sum.
    ppReport3.group(QStringLiteral("ppGroup3"))
        ->footer()
        ->setVisible(c.ordenacao == Ordenacao::DataEntidade);
    // Both regions are switched each time, so a run with the summary brings back what a run
    // without it hid. The footers test the same criterion before they open the summary statements.
    const bool resumo = c.resumo();
    ppReport3.find(QStringLiteral("ppRegion1"))->setVisible(resumo);
    ppReport3.find(QStringLiteral("ppRegion2"))->setVisible(resumo);
}

void RelatorioFluxoCaixa::ppRelatorioAnaliticoFirst() {
    // The first call that finds a row wins; later calls must not put the opening balance back over
    // one that has already moved on.
    if (saldo.saldoAtribuido()) return;
    // With no row loaded there is no balance to read. Nothing is marked as done, so a later call
    // can still set it.
    if (!Q_RelatorioAnalitico.isActive() || Q_RelatorioAnalitico.isEmpty()) return;
    saldo.primeiraLinha(
        Q_RelatorioAnalitico.fieldByName(QStringLiteral("P_SALDO_INICIAL")).asDecimal());
}

// Finds an element of the analytic layout by name and remembers the pointer, because the footers
// ask for the same ones again and again. The result is null when the element is not of type T, and
// the callers use it unchecked, so name and type must match the layout. The remembered pointers
// hold only while the layout's elements live.
template <class T>
T* RelatorioFluxoCaixa::analitico(const QString& nome) {
    auto it = elementosAnalitico_.constFind(nome);
    if (it == elementosAnalitico_.constEnd())
        it = elementosAnalitico_.insert(nome, ppReport3.find(nome));
    return dynamic_cast<T*>(*it);
}

void RelatorioFluxoCaixa::ppGroupFooterBand1BeforePrint() {
    // The heading comes from the query's current row, so this must run while the query still
    // stands in the group being closed. It serves both the alert and the choice of the summary's
    // rows below.
    const QString rotulo =
        Q_RelatorioAnalitico.fieldByName(QStringLiteral("DESCRICAO_DATA")).asString();
    // Rounds the finished sum, not each row: two rows of 10.004 add up to 20.008 and count as
    // 20.01. The balance is thus built from amounts in whole cents.
    auto soma = [this](const char* n) {
        return analitico<Sum>(QString::fromLatin1(n))->value().rounded(2);
    };
    SomasGrupo s;
    s.receita = soma("ppCalcReceita");
    s.despesa = soma("ppCalcDespesa");
    s.pecuarista = soma("ppCalcPecuarista");
    s.comissao = soma("ppCalcComissao");
    s.frete = soma("ppCalcFrete");
    // fechaGrupo gets the rounded sums and returns the three balances of this footer. Setting
    // ppSaldoDia replaces what the row-by-row calculation left there.
    const SaldosGrupo g = saldo.fechaGrupo(rotulo, s);
    analitico<Variable>(QStringLiteral("ppSaldoAnterior"))->setDecimal(g.anterior);
    analitico<Variable>(QStringLiteral("ppSaldoDia"))->setDecimal(g.dia);
    analitico<Variable>(QStringLiteral("ppSaldoAtual"))->setDecimal(g.atual);
    // Each group's closing balance is reported under its heading; the summary band turns these
    // reports into the closing line.
    alertaSaldo_.registra(rotulo, g.atual);

    if (criterios_.resumo()) {
        // The summary of the current date group, all of its documents (every day of an overdue
        // group): the summaries of every group come from one statement per layout, opened at
        // the first footer, split here by the group's heading.
        if (!Q_ResumoDias.isActive()) Q_ResumoDias.open();
        // Selects by text, so DESCRICAO_DATA in Q_ResumoDias must be spelled exactly as in the
        // main statement. A difference in wording would leave the group without its summary.
        ppBDEPipelineResumo.selectRun(QStringLiteral("DESCRICAO_DATA"), rotulo);
    }
}

void RelatorioFluxoCaixa::ppGroupFooterBand3BeforePrint() {
    // Runs for every entity: the sums and their rules are looked up once.
    if (!regrasEntidade_[0].soma) {
        int i = 0;
        for (const char* campo : {"VALOR_RECEITA", "VALOR_DESPESA"}) {
            const QString c = QString::fromLatin1(campo);
            regrasEntidade_[i].soma = analitico<Sum>("ppSumEntidade" + c);
            regrasEntidade_[i++].regra = analitico<report::Element>("ppLineEntidade" + c);
        }
    }
    // Sets the visibility both ways, since the elements keep the state of the previous entity. An
    // entity with 1500 to receive and nothing to pay gets a rule over the receivables only.
    for (const RegraEntidade& r : regrasEntidade_) r.regra->setVisible(!r.soma->value().isZero());
}

void RelatorioFluxoCaixa::ppSummaryBand3BeforePrint() {
    // Comes before the early return so that the closing line prints even when the summary is
    // switched off.
    analitico<report::Label>(QStringLiteral("ppLabelAlertaSaldo"))->setText(alertaSaldo_.texto());
    if (!criterios_.resumo()) return;
    // Closed first so that the statement runs again with the current criteria instead of keeping
    // an earlier result.
    Q_ResumoFinal.close();
    Q_ResumoFinal.open();
}

}  // namespace fluxo::cashflow
