// The synthetic layouts, one line per day: ppReport1 carries the column of payables pending
// approval, ppReport2 does not.

#include <algorithm>

#include "cashflow/AlertaSaldo.h"
#include "cashflow/LayoutComum.h"
#include "cashflow/RelatorioFluxoCaixa.h"

namespace fluxo::cashflow {

using namespace layouts;
using report::Band;
using report::Font;
using report::mm;
using report::Report;

namespace {

// What sets the two synthetic layouts apart, and the grid of their columns.
struct FormaSintetica {
    // The pending layout is ppReport1, yet its suffix is "2" and the plain layout's is empty. It
    // also takes a smaller font, 7 against 8, and moves its lines down by 1.6.
    FormaSintetica(bool comPendentes, double largura)
        : comPendentes(comPendentes),
          largura(largura),
          dy(comPendentes ? 1.6 : 0.0),
          sufixo(comPendentes ? QStringLiteral("2") : QString()),
          ptColunas(comPendentes ? 7 : 8),
          cols(colunasLayout(comPendentes ? Layout::ppReport1 : Layout::ppReport2)) {}

    bool comPendentes;
    double largura;
    double dy;       // the lines below the company name move down with the pending column
    QString sufixo;  // of the forecasts' check boxes
    double ptColunas;
    // A reference to the list colunasLayout returns, not a copy; that list must outlive this
    // object.
    const QList<Coluna>& cols;
};

// The rule positions of a grid: before the first column, between neighbours, after the last.
QList<double> divisas(const QList<Coluna>& cols, double fim) {
    // The right end is passed in, as the caller limits it to the printable width. The list has one
    // position more than there are columns.
    QList<double> x{0.0};
    for (int i = 1; i < cols.size(); ++i)
        x << (cols[i - 1].left + cols[i - 1].width + cols[i].left) / 2.0;
    x << fim;
    return x;
}

void regrasVerticais(report::ElementContainer& b, const QString& prefixo, const QList<double>& x,
                     double top, double altura) {
    for (int i = 0; i < x.size(); ++i)
        b.addVLine(QStringLiteral("%1%2").arg(prefixo).arg(i), x[i], top, altura, 0.5);
}

// The title, the local company, the period, the base date and the companies.
void criteriosDoCabecalho(Band* h, const FormaSintetica& f, const Font& it) {
    tituloEPeriodo(*h, QStringLiteral("Fluxo de Caixa"), f.largura, it);
    h->addLabel(QStringLiteral("ppLabelDataBase"), mm(152.4, 9.3, 15.5, 3.6),
                QStringLiteral("Data Base: "), it);
    h->addField(QStringLiteral("P_DATA_BASE"), mm(168.0, 9.3, 16, 3.6),
                QStringLiteral("P_DATA_BASE"), it, Qt::AlignLeft, kData);
    h->addLabel(QStringLiteral("ppLabelEmpresa"), mm(0, 13.2, 13, 3.6), QStringLiteral("Empresa:"),
                it);
    h->addField(QStringLiteral("P_EMPRESA"), mm(13.5, 13.2, f.comPendentes ? 149.2 : 142, 3.6),
                QStringLiteral("P_EMPRESA"), it);
}

// The ticked criteria: overdue values and the four forecasts.
void caixasDoCabecalho(Band* h, const FormaSintetica& f, const Font& it) {
    // Everything in the header from here down is shifted by dy: the first box stands at 17.0 in
    // the plain layout and at 18.6 in the pending one.
    const double dy = f.dy;
    const QString& s = f.sufixo;
    // This box has a name of its own in each layout and does not follow the suffix. The names
    // given in this method must match the lists in montaSintetico, through which the boxes receive
    // their state.
    caixaMarcada(*h, f.comPendentes ? QStringLiteral("myCheckBox2") : QStringLiteral("myCheckBox1"),
                 0, 17 + dy, QStringLiteral("Incluir valores vencidos no saldo atual"), 70, it);
    h->addLabel(QStringLiteral("ppLabelPrevisoes"), mm(0, 21 + dy, 15, 3.8),
                QStringLiteral("Previsões:"), it);
    caixaMarcada(*h, "ppPrevisaoCompra" + s, 16, 21 + dy, QStringLiteral("Compras Suprimentos"), 30,
                 it);
    caixaMarcada(*h, "ppPrevisaoCompraGado" + s, 52, 21 + dy, QStringLiteral("Compras Gado"), 22,
                 it);
    caixaMarcada(*h, "ppPrevisaoComissao" + s, 80, 21 + dy, QStringLiteral("Comissões"), 18, it);
    caixaMarcada(*h, "ppPrevisaoFrete" + s, 104, 21 + dy, QStringLiteral("Frete"), 14, it);
}

// The opening balance on a grey strip.
void saldoDoCabecalho(Band* h, const FormaSintetica& f) {
    const double dy = f.dy;
    // The rule, the strip and its texts move together by dy, so the strip keeps its distance from
    // the check boxes above and the titles below.
    h->addHLine(QStringLiteral("ppLineSaldo"), 0, 25.7 + dy, f.largura, 1.5);
    h->addBox(QStringLiteral("ppShapeSaldo"), mm(0, 26.3 + dy, f.largura, 4.4), kCinzaClaro);
    h->addLabel(QStringLiteral("ppLabelSaldoDisponivel"), mm(1, 26.7 + dy, 26, 3.6),
                QStringLiteral("Saldo Disponível:"), fonte(8));
    h->addField(QStringLiteral("P_SALDO_INICIAL"), mm(27.5, 26.7 + dy, 30, 3.6),
                QStringLiteral("P_SALDO_INICIAL"), fonte(8), Qt::AlignLeft, kMoeda);
}

// The column titles in their grid, at the foot of the page header.
void titulosDasColunas(Band* h, const FormaSintetica& f, const QList<double>& x) {
    const double topoTitulos = 31.3 + f.dy;
    // Taken from the band's height, which must be set by now: 35.5 - 31.3 = 4.2 in the plain
    // layout and 37.0 - 32.9 = 4.1 in the pending one.
    const double alturaTitulos = h->height() - topoTitulos;
    h->addHLine(QStringLiteral("ppLineTitulosAcima"), 0, topoTitulos, x.last(), 0.5);
    h->addHLine(QStringLiteral("ppLineTitulosAbaixo"), 0, h->height() - 0.05, x.last(), 0.5);
    regrasVerticais(*h, QStringLiteral("ppLineTitulo"), x, topoTitulos, alturaTitulos);
    for (const Coluna& c : f.cols)
        h->addLabel("ppLabel" + c.campo,
                    mm(c.left, topoTitulos + 0.3, c.width, alturaTitulos - 0.4), c.titulo,
                    fonte(f.ptColunas, true),
                    c.alinhamento == Qt::AlignRight ? Qt::AlignRight : Qt::AlignHCenter);
}

void cabecalho(Band* h, const FormaSintetica& f, const QList<double>& x) {
    // Has to come first, since titulosDasColunas fills the space left down to the band's foot.
    h->setHeight(f.comPendentes ? 37.0 : 35.5);
    const Font it = fonte(8, false, true);
    criteriosDoCabecalho(h, f, it);
    caixasDoCabecalho(h, f, it);
    saldoDoCabecalho(h, f);
    titulosDasColunas(h, f, x);
}

// One line per row, everything printed (zero as 0,00).
void detalhe(Band* d, const FormaSintetica& f, const QList<double>& x) {
    // The band's number follows the report's, 1 with the pending column and 2 without, the reverse
    // of the check boxes' suffix.
    d->setName(QStringLiteral("ppDetailBand") + (f.comPendentes ? "1" : "2"));
    d->setHeight(4.5);
    for (const Coluna& c : f.cols) {
        auto* campo = d->addField(c.campo, mm(c.left, 0.5, c.width, 3.6), c.campo,
                                  fonte(f.ptColunas), c.alinhamento, c.formato);
        // The prefix picks out the balances, the one place in these layouts where a negative
        // amount changes colour.
        if (c.campo.startsWith(QLatin1String("SALDO"))) campo->setNegativeColor(kNegativo);
    }
    regrasVerticais(*d, QStringLiteral("ppLineDetalhe"), x, 0, 4.5);
    d->addHLine(QStringLiteral("ppLineDetalheAbaixo"), 0, 4.45, x.last(), 0.25);
}

// The sums of the amount columns; the two balances have none.
void totais(Band* sm, const FormaSintetica& f, const QList<double>& x) {
    sm->setHeight(4.5);
    // The left and right ends of the rule under the totals, gathered from the summed columns as
    // they pass.
    double somaInicio = 0, somaFim = 0;
    for (const Coluna& c : f.cols) {
        // A column without a format holds text and has nothing to add; balances are skipped
        // because they already accumulate from line to line.
        if (c.formato.isEmpty() || c.campo.startsWith(QLatin1String("SALDO"))) continue;
        sm->addSum("ppSum" + c.campo, mm(c.left, 0.5, c.width, 3.6), c.campo,
                   fonte(f.ptColunas, true), Qt::AlignRight, kMoeda);
        // Zero means not yet set, so the first summed column fixes the start; this relies on that
        // column standing to the right of 0.
        if (somaInicio == 0) somaInicio = c.left;
        somaFim = c.left + c.width;
    }
    // With the pending column the rule runs on to the right edge of the last column, even when
    // that one has no sum.
    if (f.comPendentes) somaFim = f.cols.last().left + f.cols.last().width;
    regrasVerticais(*sm, QStringLiteral("ppLineTotal"), x, 0, 4.5);
    sm->addHLine(QStringLiteral("ppLineTotalAbaixo"), somaInicio, 4.45, somaFim - somaInicio, 0.5);
}

}  // namespace

// Builds one of the two layouts into r. The page setup precedes everything, because the printable
// width goes into the shape and through it into every band.
void RelatorioFluxoCaixa::montaSintetico(Report& r, bool comPendentes) {
    r.setA4(false);
    r.setMargins(QMarginsF(8.0, 6.35, 6.35, 6.35));
    r.setJobName(QStringLiteral("Relatório"));
    r.setTwoPass(true);
    r.setPipeline(&ppRelatorio);
    const FormaSintetica f(comPendentes, r.printableSize().width());
    // The last rule stands 0.6 past the last column but not beyond the paper: with a column ending
    // at 190.0 and a width of 190.2, it is drawn at 190.2 and not at 190.6.
    const QList<double> x =
        divisas(f.cols, std::min(f.largura, f.cols.last().left + f.cols.last().width + 0.6));

    cabecalho(r.pageHeader(), f, x);
    detalhe(r.detail(), f, x);
    Band* sm = r.summary();
    // totais sets the band to its own 4.5, so the larger height must follow it; 10.5 then holds
    // the closing line from 6.0 to 10.0.
    totais(sm, f, x);
    // The closing line: where the running balance first falls below zero, and its lowest point.
    sm->setHeight(10.5);
    sm->addLabel(QStringLiteral("ppLabelAlertaSaldo"), mm(0.8, 6.0, f.largura - 0.8, 4.0),
                 QString(), fonte(8, true));
    // The alert is a local, so each run starts afresh and a second pass does not count the rows
    // twice. It walks the query's rows itself, since it needs the whole period and not the row
    // being printed.
    sm->setBeforePrint([this](Band& b) {
        AlertaSaldo alerta;
        const int cData = Q_Relatorio.fieldIndex(QStringLiteral("DATA"));
        const int cSaldo = Q_Relatorio.fieldIndex(QStringLiteral("SALDO_FINAL"));
        // If the query is closed or lacks one of the columns, no row is registered and the label
        // gets the text of an empty alert. Balances go in rounded to the cent, so -0.004 counts as
        // zero, as it is printed.
        if (Q_Relatorio.isActive() && cData >= 0 && cSaldo >= 0)
            for (int row = 0; row < Q_Relatorio.recordCount(); ++row)
                alerta.registra(Q_Relatorio.cell(row, cData).asString(),
                                Q_Relatorio.cell(row, cSaldo).asDecimal().rounded(2));
        static_cast<report::Label*>(b.find(QStringLiteral("ppLabelAlertaSaldo")))
            ->setText(alerta.texto());
    });

    rodape(r, 5.3, f.largura, QStringLiteral("P_USERNAME"), false);

    // The names repeat those given in caixasDoCabecalho, in the same order; a box added there
    // needs its entry here.
    const QStringList caixas =
        comPendentes ? QStringList{"myCheckBox2", "ppPrevisaoCompra2", "ppPrevisaoCompraGado2",
                                   "ppPrevisaoComissao2", "ppPrevisaoFrete2"}
                     : QStringList{"myCheckBox1", "ppPrevisaoCompra", "ppPrevisaoCompraGado",
                                   "ppPrevisaoComissao", "ppPrevisaoFrete"};
    // ppReport1BeforePrint / ppReport2BeforePrint
    r.setBeforePrint([this, caixas](Report& rep) { copiaCaixas(rep, caixas, criterios_); });
}

}  // namespace fluxo::cashflow
