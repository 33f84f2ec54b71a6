// The realized cash flow's page ("Fluxo de Caixa Realizado"), in the synthetic layouts' look: the
// header with the title, the local company, the period, the companies and the opening balance
// (and the notice of a period capped at today under them), one line per day, a line of totals,
// then the totals per kind of money and the reconciliation with the accounts; the common footer.

#include "cashflow/LayoutComum.h"
#include "cashflow/RelatorioRealizado.h"

namespace fluxo::cashflow {

using namespace layouts;
using report::Band;
using report::Font;
using report::mm;
using report::Report;

namespace {

// Shared by the day lines and the totals line, whose vertical rules must join up; the end block is
// placed from it too, so a change moves everything below.
constexpr double kAlturaLinha = 4.5;
constexpr double kPt = 7.5;  // the columns' font
// The kinds of money the end block has a line for (Q_RealizadoClasses gives six).
constexpr int kClasses = 6;
// The end block's captions and values.
constexpr double kLegendaLeft = 85.2, kLegendaWidth = 66.0;
constexpr double kValorLeft = 151.8, kValorWidth = 21.0;

// The rules stand at 0, halfway across the gap between neighbours, and 0.6 past the last column. A
// column at 1.0 of width 20.0 with the next at 22.0 gives (1.0 + 20.0 + 22.0) / 2 = 21.5. The
// result has one entry more than there are columns; cols must not be empty, as last() is called on
// it.
QList<double> divisas(const QList<Coluna>& cols) {
    QList<double> x{0.0};
    for (int i = 1; i < cols.size(); ++i)
        x << (cols[i - 1].left + cols[i - 1].width + cols[i].left) / 2.0;
    x << cols.last().left + cols.last().width + 0.6;
    return x;
}

void regrasVerticais(report::ElementContainer& b, const QString& prefixo, const QList<double>& x,
                     double top, double altura) {
    // The names are the prefix and an index from 0, so each band passes its own prefix to keep its
    // rules distinct from those of other bands.
    for (int i = 0; i < x.size(); ++i)
        b.addVLine(QStringLiteral("%1%2").arg(prefixo).arg(i), x[i], top, altura, 0.5);
}

void cabecalho(Band* h, double largura, const QList<double>& x) {
    const Font it = fonte(8, false, true);
    // Set before the titles are placed, because they read h->height() back: 34.0 less the 27.2
    // where the grid starts leaves 6.8 for them.
    h->setHeight(34.0);
    tituloEPeriodo(*h, QStringLiteral("Fluxo de Caixa Realizado"), largura, it);
    h->addLabel(QStringLiteral("ppLabelEmpresa"), mm(0, 13.2, 13, 3.6), QStringLiteral("Empresa:"),
                it);
    h->addField(QStringLiteral("P_EMPRESA"), mm(13.5, 13.2, 160, 3.6), QStringLiteral("P_EMPRESA"),
                it);
    // The notice of a period capped at today; empty otherwise.
    h->addLabel(QStringLiteral("ppLabelAviso"), mm(0, 17.2, largura, 3.8), QString(),
                fonte(8, true));

    h->addHLine(QStringLiteral("ppLineSaldo"), 0, 21.6, largura, 1.5);
    h->addBox(QStringLiteral("ppShapeSaldo"), mm(0, 22.2, largura, 4.4), kCinzaClaro);
    h->addLabel(QStringLiteral("ppLabelSaldoInicial"), mm(1, 22.6, 26, 3.6),
                QStringLiteral("Saldo Inicial:"), fonte(8));
    h->addField(QStringLiteral("P_SALDO_INICIAL"), mm(27.5, 22.6, 30, 3.6),
                QStringLiteral("P_SALDO_INICIAL"), fonte(8), Qt::AlignLeft, kMoeda)
        ->setNegativeColor(kNegativo);

    const double topo = 27.2;
    const double altura = h->height() - topo;
    // The horizontal rules stop at x.last(), the last vertical rule, and not at the page width, so
    // that the grid closes at its corner.
    h->addHLine(QStringLiteral("ppLineTitulosAcima"), 0, topo, x.last(), 0.5);
    h->addHLine(QStringLiteral("ppLineTitulosAbaixo"), 0, h->height() - 0.05, x.last(), 0.5);
    regrasVerticais(*h, QStringLiteral("ppLineTitulo"), x, topo, altura);
    // A right-aligned column keeps its title over the figures; any other title is centred,
    // whatever the alignment of its data.
    for (const Coluna& c : colunasRealizado())
        h->addLabel("ppLabel" + c.campo, mm(c.left, topo + 0.3, c.width, altura - 0.4), c.titulo,
                    fonte(kPt, true),
                    c.alinhamento == Qt::AlignRight ? Qt::AlignRight : Qt::AlignHCenter);
}

void detalhe(Band* d, const QList<double>& x) {
    d->setName(QStringLiteral("ppDetailBandRealizado"));
    d->setHeight(kAlturaLinha);
    for (const Coluna& c : colunasRealizado()) {
        // The column's name serves both as the element's name and as the data field it prints, so
        // the column list alone decides titles, lines and totals.
        auto* campo = d->addField(c.campo, mm(c.left, 0.5, c.width, 3.6), c.campo, fonte(kPt),
                                  c.alinhamento, c.formato);
        // The prefix takes in SALDO_DIA and SALDO_FINAL alike; the remaining columns get no colour
        // for negatives.
        if (c.campo.startsWith(QLatin1String("SALDO"))) campo->setNegativeColor(kNegativo);
    }
    regrasVerticais(*d, QStringLiteral("ppLineDetalhe"), x, 0, kAlturaLinha);
    d->addHLine(QStringLiteral("ppLineDetalheAbaixo"), 0, kAlturaLinha - 0.05, x.last(), 0.25);
}

// A caption and its amount in the end block.
void linhaFechamento(Band* b, const QString& nome, double top, const QString& legenda,
                     bool negrito = false) {
    // The caption is named ppLabel plus nome and the amount pp plus nome. preencheFechamento looks
    // both up by these names and casts the result unchecked, so a rename has to be made there as
    // well.
    b->addLabel("ppLabel" + nome, mm(kLegendaLeft, top, kLegendaWidth, 3.6), legenda,
                fonte(8, negrito));
    // A variable and not a field: its amount comes from the result and not from a row of the
    // pipeline, and is set just before the band prints.
    b->addVariable("pp" + nome, mm(kValorLeft, top, kValorWidth, 3.6), fonte(8, negrito),
                   Qt::AlignRight, kMoeda);
}

// The totals of the columns, then the end block.
void fechamento(Band* sm, const QList<double>& x) {
    const QList<Coluna>& cols = colunasRealizado();
    // The word takes the place of the first column, which therefore must be one that gets no sum
    // below.
    sm->addLabel(QStringLiteral("ppLabelTotais"), mm(cols[0].left, 0.5, cols[0].width, 3.6),
                 QStringLiteral("Totais"), fonte(kPt, true), Qt::AlignHCenter);
    for (const Coluna& c : cols) {
        // A day cannot be added up, and a sum of closing balances would count the same money again
        // for each day. SALDO_DIA does get a total here, unlike in the synthetic layouts.
        if (c.campo == QLatin1String("DATA") || c.campo == QLatin1String("SALDO_FINAL")) continue;
        sm->addSum("ppSum" + c.campo, mm(c.left, 0.5, c.width, 3.6), c.campo, fonte(kPt, true),
                   Qt::AlignRight, kMoeda)
            ->setNegativeColor(c.campo == QLatin1String("SALDO_DIA") ? kNegativo : QColor());
    }
    // The rules cover the first 4.5 of the band, the totals line; the end block under it has no
    // grid.
    regrasVerticais(*sm, QStringLiteral("ppLineTotal"), x, 0, kAlturaLinha);
    sm->addHLine(QStringLiteral("ppLineTotalAbaixo"), 0, kAlturaLinha - 0.05, x.last(), 0.5);

    // top runs down the block: 8.5 for the first heading, 13.5 to 33.5 for the six kinds, 40.5 for
    // the second heading, then 45.5, 49.5 and 53.5 for the amounts and 58.1 for the difference.
    double top = kAlturaLinha + 4.0;
    sm->addLabel(QStringLiteral("ppLabelTituloClasses"), mm(kLegendaLeft, top, 88, 4),
                 QStringLiteral("Realizado por tipo"), fonte(9, true));
    top += 5.0;
    // All the lines are made with empty captions, as the kinds are not known while the layout is
    // built; preencheFechamento names the used ones and hides the rest.
    for (int i = 1; i <= kClasses; ++i, top += 4.0)
        linhaFechamento(sm, QStringLiteral("Classe%1").arg(i), top, QString());
    top += 3.0;
    sm->addLabel(QStringLiteral("ppLabelTituloConciliacao"), mm(kLegendaLeft, top, 88, 4),
                 QStringLiteral("Conciliação com as contas"), fonte(9, true));
    top += 5.0;
    linhaFechamento(sm, QStringLiteral("TotalRealizado"), top, QStringLiteral("Total realizado"));
    // From here the step is taken inside the argument, so each call depends on the one before it
    // and moving one shifts the lines after it.
    linhaFechamento(sm, QStringLiteral("MovimentoContas"), top += 4.0,
                    QStringLiteral("Movimento das contas"));
    linhaFechamento(sm, QStringLiteral("ChequesCompensar"), top += 4.0,
                    QStringLiteral("Cheques emitidos a compensar"));
    sm->addHLine(QStringLiteral("ppLineDiferenca"), kLegendaLeft, top + 4.2,
                 kValorLeft + kValorWidth - kLegendaLeft, 0.5);
    linhaFechamento(sm, QStringLiteral("Diferenca"), top += 4.6,
                    QStringLiteral("Diferença não conciliada"), true);
    // Set last, when top is final: 58.1 + 5.0 = 63.1.
    sm->setHeight(top + 5.0);
}

}  // namespace

// Paper and margins come first because the printable width read after them places the elements.
// The band contents are then built once, while the texts that depend on the result are filled in
// by the two hooks at print time.
void RelatorioRealizado::montaLayout() {
    Report& r = ppReportRealizado;
    r.setA4(false);
    r.setMargins(QMarginsF(8.0, 6.35, 6.35, 6.35));
    r.setJobName(QStringLiteral("Relatório"));
    r.setTwoPass(true);
    // The report gets a plain pointer, so linhas_ must already exist here and stay alive as long
    // as the report reads from it.
    r.setPipeline(linhas_.get());
    const double largura = r.printableSize().width();
    const QList<double> x = divisas(colunasRealizado());

    cabecalho(r.pageHeader(), largura, x);
    detalhe(r.detail(), x);
    fechamento(r.summary(), x);
    // The hook reads resultado_ when the summary prints, so the layout can be built before there
    // is a result. It captures this, which must outlive the report's printing.
    r.summary()->setBeforePrint([this](Band& b) { preencheFechamento(b); });
    rodape(r, 5.3, largura, QStringLiteral("P_USERNAME"), false);
    r.setBeforePrint([this](Report& rep) {
        rep.findAs<report::Label>(QStringLiteral("ppLabelAviso"))->setText(aviso_);
    });
}

void RelatorioRealizado::preencheFechamento(Band& b) {
    // Without a result the block keeps what fechamento laid out: empty captions for the kinds and
    // amounts not yet set.
    if (!resultado_) return;
    const ResultadoRealizado& r = *resultado_;
    // Returns the variable so that a caller can go on to set its visibility or font. The name must
    // be one that linhaFechamento created.
    auto valor = [&b](const QString& nome, const core::Decimal& v) {
        auto* var = static_cast<report::Variable*>(b.find("pp" + nome));
        var->setDecimal(v);
        return var;
    };
    for (int i = 0; i < kClasses; ++i) {
        const QString nome = QStringLiteral("Classe%1").arg(i + 1);
        // With four kinds in the result, Classe1 to Classe4 are filled, while Classe5 and Classe6
        // get an empty caption and a hidden zero. Both cases are set on every run, so a line
        // hidden once comes back when it has a value again.
        const bool tem = i < r.classes.size();
        auto* legenda = static_cast<report::Label*>(b.find("ppLabel" + nome));
        legenda->setText(tem ? r.classes[i].descricao : QString());
        valor(nome, tem ? r.classes[i].valor : core::Decimal())->setVisible(tem);
    }
    valor(QStringLiteral("TotalRealizado"), r.totalRealizado);
    valor(QStringLiteral("MovimentoContas"), r.movimentoContas);
    valor(QStringLiteral("ChequesCompensar"), r.chequesACompensar);
    // What the movements do not explain stands out whenever there is any.
    Font f = fonte(8, true);
    // The test is for zero and not for the sign, so a surplus is coloured just as a shortfall is.
    // The font is built afresh each time, which brings the plain colour back once the difference
    // is gone.
    if (!r.diferencaConciliacao.isZero()) f.color = kNegativo;
    valor(QStringLiteral("Diferenca"), r.diferencaConciliacao)->setFont(f);
    static_cast<report::Label*>(b.find(QStringLiteral("ppLabelDiferenca")))->setFont(f);
}

}  // namespace fluxo::cashflow
