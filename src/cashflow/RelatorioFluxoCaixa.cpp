#include "cashflow/RelatorioFluxoCaixa.h"

#include <stdexcept>
#include <utility>

#include "cashflow/AlertaSaldo.h"
#include "cashflow/ColunasFluxo.h"
#include "cashflow/InstrucoesFluxo.h"
#include "cashflow/VinculoCriterios.h"
#include "data/Replica.h"

namespace fluxo::cashflow {

using platform::Query;
using platform::report::Band;
using platform::report::Decimal;
using platform::report::Font;
using platform::report::Group;
using platform::report::mm;
using platform::report::Region;
using platform::report::Report;
using platform::report::Sum;
using platform::report::SystemVariable;
using platform::report::Variable;

namespace {

const QString& kMoeda = kFormatoMoeda;
const QString& kData = kFormatoData;
const QColor kPrata(192, 192, 192);
const QColor kAmarelo(255, 255, 128);
const QColor kCinzaClaro(230, 230, 230);
// Balances below zero print in red.
const QColor kNegativo(Qt::red);

Font fonte(double pt, bool negrito = false, bool italico = false) {
    return Font(pt, negrito, italico);
}

using Coluna = ColunaLayout;

// The rule positions of a grid: before the first column, between neighbours, after the last.
QList<double> divisas(const QList<Coluna>& cols, double fim) {
    QList<double> x{0.0};
    for (int i = 1; i < cols.size(); ++i)
        x << (cols[i - 1].left + cols[i - 1].width + cols[i].left) / 2.0;
    x << fim;
    return x;
}

void regrasVerticais(platform::report::ElementContainer& b, const QString& prefixo,
                     const QList<double>& x, double top, double altura) {
    for (int i = 0; i < x.size(); ++i)
        b.addVLine(QStringLiteral("%1%2").arg(prefixo).arg(i), x[i], top, altura, 0.5);
}

const QString kDadosAte = QStringLiteral("ppLabelDadosAte");

void rodape(Report& r, double altura, double largura, const QString& campoUsuario, bool analitico) {
    Band* f = r.pageFooter();
    f->setHeight(altura);
    f->addHLine(QStringLiteral("ppLineRodape"), 0, 0, largura, 0.75);
    // How fresh the data is, on a line of its own below the footer, shown on a standby only
    // (marcaFrescor); the footer keeps its height on the primary.
    f->addLabel(kDadosAte, mm(0, altura, largura, 4), QString(), fonte(analitico ? 9 : 8))
        ->setVisible(false);
    if (analitico) {
        f->addLabel(QStringLiteral("ppLabelVantorra"), mm(0, 1.5, 60, 4.5),
                    QStringLiteral("VANTORRA Software"), fonte(9));
        f->addLabel(QStringLiteral("ppLabelUsuario"), mm(137.3, 1.5, 14, 4.5),
                    QStringLiteral("Usuário:"), fonte(9));
        f->addField(QStringLiteral("ppDBTextUsuario"), mm(151.5, 1.5, 55, 4.5), campoUsuario,
                    fonte(9));
        f->addLabel(QStringLiteral("ppLabelEmissao"), mm(214.6, 1.5, 16, 5),
                    QStringLiteral("Emissão:"), fonte(10));
        f->addSystemVariable(QStringLiteral("ppSystemVariableEmissao"), mm(231, 1.5, 34, 5),
                             SystemVariable::Type::DateTime, fonte(10), Qt::AlignLeft,
                             QStringLiteral("dd/mm/yyyy hh:nn"));
        f->addLabel(QStringLiteral("ppLabelPagina"), mm(267.5, 1.5, 12, 5),
                    QStringLiteral("Página"), fonte(10));
        f->addSystemVariable(QStringLiteral("ppSystemVariablePagina"), mm(280.0, 1.5, 4.3, 5),
                             SystemVariable::Type::PageNo, fonte(10), Qt::AlignLeft);
        return;
    }
    f->addLabel(QStringLiteral("ppLabelVantorra"), mm(0, 1, 40, 4),
                QStringLiteral("VANTORRA Software"), fonte(8));
    f->addLabel(QStringLiteral("ppLabelUsuario"), mm(45, 1, 12, 4), QStringLiteral("Usuário:"),
                fonte(8));
    f->addField(QStringLiteral("ppDBTextUsuario"), mm(57, 1, 45, 4), campoUsuario, fonte(8));
    f->addLabel(QStringLiteral("ppLabelEmissao"), mm(105, 1, 13, 4), QStringLiteral("Emissão:"),
                fonte(8));
    f->addSystemVariable(QStringLiteral("ppSystemVariableEmissao"), mm(118, 1, 30, 4),
                         SystemVariable::Type::DateTime, fonte(8), Qt::AlignLeft,
                         QStringLiteral("dd/mm/yyyy hh:nn"));
    f->addSystemVariable(QStringLiteral("ppSystemVariablePagina"), mm(largura - 40, 1, 40, 4),
                         SystemVariable::Type::PageNoOfCount, fonte(8), Qt::AlignRight,
                         QStringLiteral("Página %1 de %2"));
}

void caixaMarcada(platform::report::ElementContainer& b, const QString& nome, double left,
                  double top, const QString& texto, double larguraTexto, const Font& f) {
    b.addCheckBox(nome, mm(left, top, 3.5, 3.5));
    b.addLabel(nome + QStringLiteral("Texto"), mm(left + 4.5, top, larguraTexto, 3.8), texto, f);
}

// A boxed two-column table of the financial groups over a statement, inside a region; a title,
// when given, stands in the gap above it.
void tabelaGrupos(Region* regiao, const QString& prefixo, platform::report::Pipeline* p,
                  double topoTitulo, const QString& titulo = QString()) {
    auto* s = regiao->addSubReport(prefixo + QStringLiteral("SubReport"), mm(0, 0, 102.7, 4), p);
    const Font normal = fonte(7), negrito = fonte(7, true);
    Band* t = s->title();
    t->setHeight(topoTitulo + 4);
    if (!titulo.isEmpty())
        t->addLabel(prefixo + QStringLiteral("LabelTitulo"), mm(0, topoTitulo - 4.8, 102.7, 4.2),
                    titulo, fonte(8, true));
    t->addBox(prefixo + QStringLiteral("BoxTitulo"), mm(0, topoTitulo, 102.7, 4), QColor(), 0.5);
    t->addVLine(prefixo + QStringLiteral("VTitulo"), 67.5, topoTitulo, 4);
    t->addLabel(prefixo + QStringLiteral("LabelGrupo"), mm(1, topoTitulo + 0.4, 65, 3.2),
                QStringLiteral("Grupo Financeiro"), negrito);
    t->addLabel(prefixo + QStringLiteral("LabelValor"), mm(68.5, topoTitulo + 0.4, 33, 3.2),
                QStringLiteral("Valor"), negrito, Qt::AlignRight);
    Band* d = s->detail();
    d->setHeight(3.6);
    d->addBox(prefixo + QStringLiteral("BoxLinha"), mm(0, 0, 102.7, 3.6), QColor(), 0.5);
    d->addVLine(prefixo + QStringLiteral("VLinha"), 67.5, 0, 3.6);
    d->addField(prefixo + QStringLiteral("GRUPO_EMPENHO"), mm(1, 0.3, 65, 3.2),
                QStringLiteral("GRUPO_EMPENHO"), normal);
    d->addField(prefixo + QStringLiteral("VALOR"), mm(68.5, 0.3, 33, 3.2), QStringLiteral("VALOR"),
                normal, Qt::AlignRight, kMoeda);
    Band* sm = s->summary();
    sm->setHeight(3.8);
    sm->addBox(prefixo + QStringLiteral("BoxTotal"), mm(0, 0, 102.7, 3.8), QColor(), 0.5);
    sm->addVLine(prefixo + QStringLiteral("VTotal"), 67.5, 0, 3.8);
    sm->addSum(prefixo + QStringLiteral("Total"), mm(68.5, 0.3, 33, 3.2), QStringLiteral("VALOR"),
               negrito, Qt::AlignRight, kMoeda);
}

}  // namespace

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

platform::report::QueryPipeline& RelatorioFluxoCaixa::pipeline() {
    return layout_ == Layout::ppReport3 ? ppRelatorioAnalitico : ppRelatorio;
}

Decimal RelatorioFluxoCaixa::BuscaSaldo(const CriteriosFluxo& c) {
    Q_Saldo_Inicial.close();
    vinculaSaldoInicial(Q_Saldo_Inicial, c);
    Q_Saldo_Inicial.open();
    if (Q_Saldo_Inicial.isEmpty()) return Decimal();
    return Q_Saldo_Inicial.fieldByName(QStringLiteral("saldo")).asDecimal().rounded(2);
}

void RelatorioFluxoCaixa::marcaFrescor(const QString& linha) {
    for (Report* r : {&ppReport1, &ppReport2, &ppReport3}) {
        auto* rotulo = r->findAs<platform::report::Label>(kDadosAte);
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
    c.saldoInicial = valor("saldo_final") - valor("valor_receita") + valor("valor_despesa_bruta");
    return c;
}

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
    ppReport3.setFileTitle(
        QStringLiteral("Fluxo de Caixa Analítico %1").arg(QString(linha).replace(u'/', u'-')));
    return ppReport3;
}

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

void RelatorioFluxoCaixa::copiaCheckBoxes(Report& r, const QStringList& nomes) {
    const CriteriosFluxo& c = criterios_;
    const bool estados[] = {c.incluiVencidos, c.previsaoCompras, c.previsaoGado, c.previsaoComissao,
                            c.previsaoFrete};
    for (int i = 0; i < nomes.size() && i < 5; ++i)
        if (auto* cb = r.findAs<platform::report::CheckBox>(nomes[i])) cb->setChecked(estados[i]);
}

// ---------------------------------------------------------------------------------------------
// Synthetic layouts: ppReport1 carries the column of payables pending approval.

void RelatorioFluxoCaixa::montaSintetico(Report& r, bool comPendentes) {
    r.setA4(false);
    r.setMargins(QMarginsF(8.0, 6.35, 6.35, 6.35));
    r.setJobName(QStringLiteral("Relatório"));
    r.setTwoPass(true);
    r.setPipeline(&ppRelatorio);
    const double largura = r.printableSize().width();
    const double dy = comPendentes ? 1.6 : 0.0;
    const QString s = comPendentes ? QStringLiteral("2") : QString();
    const double ptColunas = comPendentes ? 7 : 8;

    const QList<Coluna>& cols = colunasLayout(comPendentes ? Layout::ppReport1 : Layout::ppReport2);
    const QList<double> x =
        divisas(cols, std::min(largura, cols.last().left + cols.last().width + 0.6));

    // Page header
    Band* h = r.pageHeader();
    h->setHeight(comPendentes ? 37.0 : 35.5);
    const Font it = fonte(8, false, true);
    h->addLabel(QStringLiteral("ppLabelTitulo"), mm(0, 1.6, largura, 6.2),
                QStringLiteral("Fluxo de Caixa"), fonte(14, true), Qt::AlignRight);
    h->addHLine(QStringLiteral("ppLineTitulo"), 0, 8.2, largura, 0.5);
    h->addLabel(QStringLiteral("ppLabelEmpresaLocal"), mm(0, 9.3, 20, 3.6),
                QStringLiteral("Empresa Local:"), it);
    h->addField(QStringLiteral("P_EMPRESA_LOCAL"), mm(20.5, 9.3, 48, 3.6),
                QStringLiteral("P_EMPRESA_LOCAL"), it);
    h->addLabel(QStringLiteral("ppLabelPeriodo"), mm(70.4, 9.3, 12.5, 3.6),
                QStringLiteral("Período: "), it);
    h->addField(QStringLiteral("P_DATA_INICIAL"), mm(83.0, 9.3, 16, 3.6),
                QStringLiteral("P_DATA_INICIAL"), it, Qt::AlignLeft, kData);
    h->addLabel(QStringLiteral("ppLabelA"), mm(99.3, 9.3, 3, 3.6), QStringLiteral("a"), it);
    h->addField(QStringLiteral("P_DATA_FINAL"), mm(102.5, 9.3, 16, 3.6),
                QStringLiteral("P_DATA_FINAL"), it, Qt::AlignLeft, kData);
    h->addLabel(QStringLiteral("ppLabelDataBase"), mm(152.4, 9.3, 15.5, 3.6),
                QStringLiteral("Data Base: "), it);
    h->addField(QStringLiteral("P_DATA_BASE"), mm(168.0, 9.3, 16, 3.6),
                QStringLiteral("P_DATA_BASE"), it, Qt::AlignLeft, kData);
    h->addLabel(QStringLiteral("ppLabelEmpresa"), mm(0, 13.2, 13, 3.6), QStringLiteral("Empresa:"),
                it);
    h->addField(QStringLiteral("P_EMPRESA"), mm(13.5, 13.2, comPendentes ? 149.2 : 142, 3.6),
                QStringLiteral("P_EMPRESA"), it);
    caixaMarcada(*h, comPendentes ? QStringLiteral("myCheckBox2") : QStringLiteral("myCheckBox1"),
                 0, 17 + dy, QStringLiteral("Incluir valores vencidos no saldo atual"), 70, it);
    h->addLabel(QStringLiteral("ppLabelPrevisoes"), mm(0, 21 + dy, 15, 3.8),
                QStringLiteral("Previsões:"), it);
    caixaMarcada(*h, "ppPrevisaoCompra" + s, 16, 21 + dy, QStringLiteral("Compras Suprimentos"), 30,
                 it);
    caixaMarcada(*h, "ppPrevisaoCompraGado" + s, 52, 21 + dy, QStringLiteral("Compras Gado"), 22,
                 it);
    caixaMarcada(*h, "ppPrevisaoComissao" + s, 80, 21 + dy, QStringLiteral("Comissões"), 18, it);
    caixaMarcada(*h, "ppPrevisaoFrete" + s, 104, 21 + dy, QStringLiteral("Frete"), 14, it);
    h->addHLine(QStringLiteral("ppLineSaldo"), 0, 25.7 + dy, largura, 1.5);
    h->addBox(QStringLiteral("ppShapeSaldo"), mm(0, 26.3 + dy, largura, 4.4), kCinzaClaro);
    h->addLabel(QStringLiteral("ppLabelSaldoDisponivel"), mm(1, 26.7 + dy, 26, 3.6),
                QStringLiteral("Saldo Disponível:"), fonte(8));
    h->addField(QStringLiteral("P_SALDO_INICIAL"), mm(27.5, 26.7 + dy, 30, 3.6),
                QStringLiteral("P_SALDO_INICIAL"), fonte(8), Qt::AlignLeft, kMoeda);
    const double topoTitulos = 31.3 + dy;
    const double alturaTitulos = h->height() - topoTitulos;
    h->addHLine(QStringLiteral("ppLineTitulosAcima"), 0, topoTitulos, x.last(), 0.5);
    h->addHLine(QStringLiteral("ppLineTitulosAbaixo"), 0, h->height() - 0.05, x.last(), 0.5);
    regrasVerticais(*h, QStringLiteral("ppLineTitulo"), x, topoTitulos, alturaTitulos);
    for (const Coluna& c : cols)
        h->addLabel("ppLabel" + c.campo,
                    mm(c.left, topoTitulos + 0.3, c.width, alturaTitulos - 0.4), c.titulo,
                    fonte(ptColunas, true),
                    c.alinhamento == Qt::AlignRight ? Qt::AlignRight : Qt::AlignHCenter);

    // Detail: one line per row, everything printed (zero as 0,00)
    Band* d = r.detail();
    d->setName(QStringLiteral("ppDetailBand") + (comPendentes ? "1" : "2"));
    d->setHeight(4.5);
    for (const Coluna& c : cols) {
        auto* campo = d->addField(c.campo, mm(c.left, 0.5, c.width, 3.6), c.campo, fonte(ptColunas),
                                  c.alinhamento, c.formato);
        if (c.campo.startsWith(QLatin1String("SALDO"))) campo->setNegativeColor(kNegativo);
    }
    regrasVerticais(*d, QStringLiteral("ppLineDetalhe"), x, 0, 4.5);
    d->addHLine(QStringLiteral("ppLineDetalheAbaixo"), 0, 4.45, x.last(), 0.25);

    // Summary: the sums of the amount columns; the two balances have none
    Band* sm = r.summary();
    sm->setHeight(4.5);
    double somaInicio = 0, somaFim = 0;
    for (const Coluna& c : cols) {
        if (c.formato.isEmpty() || c.campo.startsWith(QLatin1String("SALDO"))) continue;
        sm->addSum("ppSum" + c.campo, mm(c.left, 0.5, c.width, 3.6), c.campo,
                   fonte(ptColunas, true), Qt::AlignRight, kMoeda);
        if (somaInicio == 0) somaInicio = c.left;
        somaFim = c.left + c.width;
    }
    if (comPendentes) somaFim = cols.last().left + cols.last().width;
    regrasVerticais(*sm, QStringLiteral("ppLineTotal"), x, 0, 4.5);
    sm->addHLine(QStringLiteral("ppLineTotalAbaixo"), somaInicio, 4.45, somaFim - somaInicio, 0.5);
    // The closing line: where the running balance first falls below zero, and its lowest point.
    sm->setHeight(10.5);
    sm->addLabel(QStringLiteral("ppLabelAlertaSaldo"), mm(0.8, 6.0, largura - 0.8, 4.0), QString(),
                 fonte(8, true));
    sm->setBeforePrint([this](Band& b) {
        AlertaSaldo alerta;
        const int cData = Q_Relatorio.fieldIndex(QStringLiteral("DATA"));
        const int cSaldo = Q_Relatorio.fieldIndex(QStringLiteral("SALDO_FINAL"));
        if (Q_Relatorio.isActive() && cData >= 0 && cSaldo >= 0)
            for (int row = 0; row < Q_Relatorio.recordCount(); ++row)
                alerta.registra(Q_Relatorio.cell(row, cData).asString(),
                                Q_Relatorio.cell(row, cSaldo).asDecimal().rounded(2));
        static_cast<platform::report::Label*>(b.find(QStringLiteral("ppLabelAlertaSaldo")))
            ->setText(alerta.texto());
    });

    rodape(r, 5.3, largura, QStringLiteral("P_USERNAME"), false);

    const QStringList caixas =
        comPendentes ? QStringList{"myCheckBox2", "ppPrevisaoCompra2", "ppPrevisaoCompraGado2",
                                   "ppPrevisaoComissao2", "ppPrevisaoFrete2"}
                     : QStringList{"myCheckBox1", "ppPrevisaoCompra", "ppPrevisaoCompraGado",
                                   "ppPrevisaoComissao", "ppPrevisaoFrete"};
    // ppReport1BeforePrint / ppReport2BeforePrint
    r.setBeforePrint([this, caixas](Report& rep) { copiaCheckBoxes(rep, caixas); });
}

// ---------------------------------------------------------------------------------------------
// Analytic layout

void RelatorioFluxoCaixa::montaAnalitico() {
    Report& r = ppReport3;
    r.setA4(true);
    r.setMargins(QMarginsF(6.35, 6.35, 6.35, 6.35));
    r.setJobName(QStringLiteral("Report"));
    r.setTwoPass(false);
    r.setPipeline(&ppRelatorioAnalitico);
    const double largura = r.printableSize().width();
    const Font it = fonte(8, false, true), normal8 = fonte(8);

    Band* h = r.pageHeader();
    h->setHeight(32.8);
    h->addLabel(QStringLiteral("ppLabelTitulo"), mm(0, 4.0, largura, 6.5),
                QStringLiteral("Fluxo de Caixa Analítico"), fonte(16, true), Qt::AlignRight);
    h->addHLine(QStringLiteral("ppLineTitulo"), 0, 10.6, largura, 0.5);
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

    const QList<Coluna>& cols = colunasLayout(Layout::ppReport3);
    const Coluna& ultima = cols.last();

    Group* g1 = r.addGroup(QStringLiteral("ppGroup1"), QStringLiteral("DESCRICAO_DATA"));
    Group* g2 = r.addGroup(QStringLiteral("ppGroup2"), QStringLiteral("TIPO_LANCAMENTO"));
    Group* g3 = r.addGroup(QStringLiteral("ppGroup3"), QStringLiteral("NOME_ENTIDADE"));
    g1->setReprintHeaderOnNewPage(true);

    // Group 1 header: the column titles
    Band* gh = g1->header();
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
    g2->header()->setHeight(0);
    g3->header()->setHeight(0);

    // Detail
    Band* d = r.detail();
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

    // Group 3 footer: per entity, receivables and payables with a rule above each non-zero sum
    Band* f3 = g3->footer();
    f3->setName(QStringLiteral("ppGroupFooterBand3"));
    f3->setHeight(4.0);
    f3->addBox(QStringLiteral("ppShapeEntidadePendente"), mm(ultima.left, 0, ultima.width, 4.0),
               kAmarelo);
    for (int i : {5, 6}) {
        const Coluna& c = cols[i];
        f3->addHLine("ppLineEntidade" + c.campo, c.left, 0.2, c.width, 0.5);
        f3->addSum("ppSumEntidade" + c.campo, mm(c.left, 0.5, c.width, 3.2), c.campo,
                   fonte(7, true), Qt::AlignRight, kMoeda, true);
    }
    f3->setBeforePrint([this](Band&) { ppGroupFooterBand3BeforePrint(); });

    // Group 2 footer: per entry kind, the six sums
    Band* f2 = g2->footer();
    f2->setName(QStringLiteral("ppGroupFooterBand2"));
    f2->setHeight(4.8);
    f2->addBox(QStringLiteral("ppShapeTipoPendente"), mm(ultima.left, 0, ultima.width, 4.8),
               kAmarelo);
    for (int i = 5; i < cols.size(); ++i) {
        const Coluna& c = cols[i];
        f2->addSum("ppSumTipo" + c.campo, mm(c.left, 0.8, c.width, 3.2), c.campo, fonte(7, true),
                   Qt::AlignRight, kMoeda, true);
    }

    // Group 1 footer: the day's totals and balances, then the optional day summary
    Band* f1 = g1->footer();
    f1->setName(QStringLiteral("ppGroupFooterBand1"));
    f1->setHeight(15.6);
    f1->addHLine(QStringLiteral("ppLineDia"), 0, 0, largura, 0.5);
    f1->addBox(QStringLiteral("ppShapeDiaPrata"), mm(109.8, 0.3, 110.9, 9.5), kPrata);
    f1->addBox(QStringLiteral("ppShapeDia"), mm(87.0, 0.3, 176.5, 9.5), QColor(), 0.5);
    f1->addBox(QStringLiteral("ppShapeDiaPendente"), mm(ultima.left, 0.3, ultima.width, 9.5),
               kAmarelo);
    f1->addField(QStringLiteral("ppDBTextDescricaoData"), mm(20, 2.5, 65.7, 5),
                 QStringLiteral("DESCRICAO_DATA"), fonte(10, true), Qt::AlignRight);
    for (const CelulaGrupoData& c : celulasGrupoData()) {
        f1->addLabel("ppLabelDia" + c.nome, mm(c.left, 0.5, c.width, 3.4), c.legenda, fonte(7),
                     Qt::AlignRight);
        if (c.campo.isEmpty())
            f1->addVariable(c.nome, mm(c.left, 4.8, c.width, 3.4), fonte(7, true), Qt::AlignRight,
                            kMoeda)
                ->setNegativeColor(kNegativo);
        else
            f1->addSum(c.nome, mm(c.left, 4.8, c.width, 3.4), c.campo, fonte(7, true),
                       Qt::AlignRight, kMoeda);
    }
    f1->addSum(QStringLiteral("ppCalcPendente"), mm(ultima.left, 0.8, ultima.width, 3.4),
               ultima.campo, fonte(7, true), Qt::AlignRight, kMoeda, true);
    Region* r1 = f1->addRegion(QStringLiteral("ppRegion1"), mm(87.0, 10.3, 102.7, 4.5));
    tabelaGrupos(r1, QStringLiteral("ppResumo"), &ppBDEPipelineResumo, 0);
    f1->setBeforePrint([this](Band&) { ppGroupFooterBand1BeforePrint(); });

    // SaldoDiaOnCalc: the day's net after every row; the footer assigns the same value
    // (the sums are looked up once here: the calculation runs for every row)
    if (auto* v = r.findAs<Variable>(QStringLiteral("ppSaldoDia"))) {
        auto soma = [&r](const char* n) { return r.findAs<Sum>(QString::fromLatin1(n)); };
        const Sum* receita = soma("ppCalcReceita");
        const Sum* pecuarista = soma("ppCalcPecuarista");
        const Sum* despesa = soma("ppCalcDespesa");
        const Sum* comissao = soma("ppCalcComissao");
        const Sum* frete = soma("ppCalcFrete");
        v->setOnCalc([=](Variable& var) {
            var.setDecimal(receita->value() - pecuarista->value() - despesa->value() -
                           comissao->value() - frete->value());
        });
    }

    // Summary band: the final summary
    Band* sm = r.summary();
    sm->setName(QStringLiteral("ppSummaryBand3"));
    sm->setHeight(4.5);
    Region* r2 = sm->addRegion(QStringLiteral("ppRegion2"), mm(87.0, 0, 102.7, 4.5));
    tabelaGrupos(r2, QStringLiteral("ppResumoFinal"), &ppBDEPipelineResumoFinal, 9.3,
                 QStringLiteral("Resumo por Grupo Financeiro do Período"));
    // The closing line under the final summary.
    sm->setHeight(9.5);
    sm->addLabel(QStringLiteral("ppLabelAlertaSaldo"), mm(0.5, 5.0, largura - 0.5, 4.0), QString(),
                 fonte(8, true));
    sm->setBeforePrint([this](Band&) { ppSummaryBand3BeforePrint(); });

    rodape(r, 7.4, largura, QStringLiteral("P_USUARIO"), true);

    r.setBeforePrint([this](Report&) { ppReport3BeforePrint(); });
    for (auto* p : {&ppRelatorioAnalitico, &ppBDEPipelineResumo, &ppBDEPipelineResumoFinal})
        p->addOnFirst([this](platform::report::Pipeline&) { ppRelatorioAnaliticoFirst(); });
}

void RelatorioFluxoCaixa::ppReport3BeforePrint() {
    copiaCheckBoxes(ppReport3,
                    {"myCheckBox3", "myCheckBox4", "myCheckBox5", "myCheckBox6", "myCheckBox7"});
    const CriteriosFluxo& c = criterios_;
    saldo.iniciaGeracao();
    alertaSaldo_.reinicia();
    Q_ResumoDias.close();
    ppReport3.group(QStringLiteral("ppGroup3"))
        ->footer()
        ->setVisible(c.ordenacao == Ordenacao::DataEntidade);
    const bool resumo = c.resumo();
    ppReport3.find(QStringLiteral("ppRegion1"))->setVisible(resumo);
    ppReport3.find(QStringLiteral("ppRegion2"))->setVisible(resumo);
}

void RelatorioFluxoCaixa::ppRelatorioAnaliticoFirst() {
    if (saldo.saldoAtribuido()) return;
    if (!Q_RelatorioAnalitico.isActive() || Q_RelatorioAnalitico.isEmpty()) return;
    saldo.primeiraLinha(
        Q_RelatorioAnalitico.fieldByName(QStringLiteral("P_SALDO_INICIAL")).asDecimal());
}

template <class T>
T* RelatorioFluxoCaixa::analitico(const QString& nome) {
    auto it = elementosAnalitico_.constFind(nome);
    if (it == elementosAnalitico_.constEnd())
        it = elementosAnalitico_.insert(nome, ppReport3.find(nome));
    return dynamic_cast<T*>(*it);
}

void RelatorioFluxoCaixa::ppGroupFooterBand1BeforePrint() {
    const QString rotulo =
        Q_RelatorioAnalitico.fieldByName(QStringLiteral("DESCRICAO_DATA")).asString();
    auto soma = [this](const char* n) {
        return analitico<Sum>(QString::fromLatin1(n))->value().rounded(2);
    };
    SomasGrupo s;
    s.receita = soma("ppCalcReceita");
    s.despesa = soma("ppCalcDespesa");
    s.pecuarista = soma("ppCalcPecuarista");
    s.comissao = soma("ppCalcComissao");
    s.frete = soma("ppCalcFrete");
    const SaldosGrupo g = saldo.fechaGrupo(rotulo, s);
    analitico<Variable>(QStringLiteral("ppSaldoAnterior"))->setDecimal(g.anterior);
    analitico<Variable>(QStringLiteral("ppSaldoDia"))->setDecimal(g.dia);
    analitico<Variable>(QStringLiteral("ppSaldoAtual"))->setDecimal(g.atual);
    alertaSaldo_.registra(rotulo, g.atual);

    if (criterios_.resumo()) {
        // The summary of the current date group, all of its documents (every day of an overdue
        // group): the summaries of every group come from one statement per layout, opened at
        // the first footer, split here by the group's heading.
        if (!Q_ResumoDias.isActive()) Q_ResumoDias.open();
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
            regrasEntidade_[i++].regra = analitico<platform::report::Element>("ppLineEntidade" + c);
        }
    }
    for (const RegraEntidade& r : regrasEntidade_) r.regra->setVisible(!r.soma->value().isZero());
}

void RelatorioFluxoCaixa::ppSummaryBand3BeforePrint() {
    analitico<platform::report::Label>(QStringLiteral("ppLabelAlertaSaldo"))
        ->setText(alertaSaldo_.texto());
    if (!criterios_.resumo()) return;
    Q_ResumoFinal.close();
    Q_ResumoFinal.open();
}

}  // namespace fluxo::cashflow
