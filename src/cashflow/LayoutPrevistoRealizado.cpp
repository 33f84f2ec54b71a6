// The page design of "Previsto x Realizado": which forecast against which period and companies
// in the page header; per day a block with one row per column (previsto, realizado, diferença,
// diferença %) under the day and its two running balances; at the end the period's totals per
// column and the accuracy per column and overall.

#include "cashflow/LayoutComum.h"
#include "cashflow/RelatorioPrevistoRealizado.h"

namespace fluxo::cashflow {

using namespace layouts;
using report::Band;
using report::Font;
using report::mm;

namespace {

// The grid of the day rows and of the totals: the column's name, then the amounts.
struct Grade {
    // Position and width are in millimetres. campo is both the pipeline's column and the tail of
    // the element's name; titulo is the printed heading.
    double left, width;
    const char* campo;
    const char* titulo;
};
// Titles, day rows and totals all read this table, so a change here moves them together. The first
// entry is the only one left of 10 mm, and the functions below take that as the sign of a text
// column.
const Grade kGrade[] = {
    {2, 30, "COLUNA", "Coluna"},
    {34, 32, "PREVISTO", "Previsto"},
    {68, 32, "REALIZADO", "Realizado"},
    {102, 32, "DIFERENCA", "Diferença"},
    {136, 24, "DIFERENCA_PERCENTUAL", "Diferença %"},
};
// The right edge of the boxes and rules: the last column ends at 136 + 24 = 160, plus the same 2
// mm that the first column keeps on the left. It has to be changed along with the table.
constexpr double kFimGrade = 162;

// Draws one row of headings at the given height. The prefix keeps names apart, as the row appears
// once in the page header and once above the totals. Headings align like the values under them:
// left for the name, right for the amounts.
void titulos(report::ElementContainer& b, const QString& prefixo, double top, double altura,
             const Font& f) {
    b.addBox(prefixo + QStringLiteral("Fundo"), mm(0, top, kFimGrade, altura), kPrata);
    // The headings hold accented letters and are read as UTF-8; the field names are plain ASCII,
    // for which Latin-1 gives the same text.
    for (const Grade& g : kGrade)
        b.addLabel(prefixo + QString::fromLatin1(g.campo), mm(g.left, top + 0.4, g.width, 3.6),
                   QString::fromUtf8(g.titulo), f, g.left < 10 ? Qt::AlignLeft : Qt::AlignRight);
}

// Places one row of fields on the grid, for the day rows (no prefix, so the elements carry the
// bare field names) and for the totals (prefix ppTotal). The percentage column uses the money
// format like the amounts.
void valores(report::ElementContainer& b, const QString& prefixo, const Font& f) {
    for (const Grade& g : kGrade) {
        const QString campo = QString::fromLatin1(g.campo);
        auto* e = b.addField(prefixo + campo, mm(g.left, 0.4, g.width, 3.6), campo, f,
                             g.left < 10 ? Qt::AlignLeft : Qt::AlignRight,
                             g.left < 10 ? QString() : kMoeda);
        // A negative difference or percentage prints in red. The name column is text and keeps its
        // colour.
        if (g.left >= 10) e->setNegativeColor(kNegativo);
    }
}

}  // namespace

void RelatorioPrevistoRealizado::montaLayout() {
    report::Report& r = report_;
    r.setA4(false);
    r.setMargins(QMarginsF(8.0, 6.35, 6.35, 6.35));
    r.setJobName(QStringLiteral("Previsto x Realizado"));
    r.setFileTitle(QStringLiteral("Previsto x Realizado"));
    // The footer chosen at the end prints "Página %1 de %2", and the page count is known only
    // after a first pass.
    r.setTwoPass(true);
    r.setPipeline(&ppDias);
    // Read after the margins are set, because they reduce the width.
    const double largura = r.printableSize().width();
    const Font it = fonte(8, false, true);

    Band* h = r.pageHeader();
    h->setHeight(27);
    h->addLabel(QStringLiteral("ppLabelTitulo"), mm(0, 1.6, largura, 6.2),
                QStringLiteral("Previsto x Realizado"), fonte(14, true), Qt::AlignRight);
    h->addHLine(QStringLiteral("ppLineTitulo"), 0, 8.2, largura, 0.5);
    // These labels are created empty, and preencheCabecalho fills them by name for each run. Their
    // names must stay the same in both places.
    h->addLabel(QStringLiteral("ppLabelPrevisao"), mm(0, 9.3, largura, 3.6), QString(), it);
    h->addLabel(QStringLiteral("ppLabelPeriodo"), mm(0, 13.2, 70, 3.6), QString(), it);
    h->addLabel(QStringLiteral("ppLabelEmpresaLocal"), mm(72, 13.2, 60, 3.6), QString(), it);
    // The list of companies can be longer than the line, so it is cut at the right edge instead of
    // running past it.
    h->addLabel(QStringLiteral("ppLabelEmpresas"), mm(0, 17.1, largura, 3.6), QString(), it)
        ->setClipToWidth(true);
    h->addHLine(QStringLiteral("ppLineCabecalho"), 0, 21.4, largura, 0.5);
    // The headings end at 22.5 + 4.4 = 26.9 mm, just inside the header's 27. Being part of the
    // page header they repeat on every page, so the day blocks need none of their own.
    titulos(*h, QStringLiteral("ppTitulo"), 22.5, 4.4, fonte(8, true));

    // First page only: what is not compared and, when the period was capped, why.
    Band* t = r.title();
    t->setHeight(9);
    t->addLabel(QStringLiteral("ppLabelSemComparacao"), mm(0, 0.5, largura, 3.6), kSemComparacao,
                fonte(7, false, true));
    // Stays blank when aviso() has nothing to say; the band keeps its 9 mm either way.
    t->addLabel(QStringLiteral("ppLabelAviso"), mm(0, 4.5, largura, 3.6), QString(),
                fonte(8, true));

    // A new block starts whenever DIA changes, so the rows of a day must come together; a day
    // split in two would print two headers.
    report::Group* g = r.addGroup(QStringLiteral("ppGroupDia"), QStringLiteral("DIA"));
    Band* gh = g->header();
    gh->setHeight(5.6);
    gh->addBox(QStringLiteral("ppShapeDia"), mm(0, 0.6, kFimGrade, 4.4), kCinzaClaro);
    gh->addField(QStringLiteral("DIA"), mm(2, 1.0, 22, 3.6), QStringLiteral("DIA"), fonte(8, true),
                 Qt::AlignLeft, kData);
    gh->addLabel(QStringLiteral("ppLabelSaldoPrevisto"), mm(40, 1.0, 26, 3.6),
                 QStringLiteral("Saldo previsto:"), fonte(7));
    // The header prints ahead of the day's rows, so both balances must already be present on the
    // day's first row. They are read from the pipeline, not added up here.
    gh->addField(QStringLiteral("SALDO_PREVISTO"), mm(62, 1.0, 30, 3.6),
                 QStringLiteral("SALDO_PREVISTO"), fonte(7), Qt::AlignRight, kMoeda)
        ->setNegativeColor(kNegativo);
    gh->addLabel(QStringLiteral("ppLabelSaldoRealizado"), mm(100, 1.0, 26, 3.6),
                 QStringLiteral("Saldo realizado:"), fonte(7));
    gh->addField(QStringLiteral("SALDO_REALIZADO"), mm(124, 1.0, 36, 3.6),
                 QStringLiteral("SALDO_REALIZADO"), fonte(7), Qt::AlignRight, kMoeda)
        ->setNegativeColor(kNegativo);
    // Empty; it only sets the days 1.5 mm apart.
    g->footer()->setHeight(1.5);

    Band* d = r.detail();
    d->setHeight(4.4);
    valores(*d, QString(), fonte(8));
    // Drawn at 4.35 in a band of 4.4, so the line closes each row without touching the next.
    d->addHLine(QStringLiteral("ppLineDetalhe"), 0, 4.35, kFimGrade, 0.25);

    // The period's totals per column, then the accuracy per column and overall.
    Band* sm = r.summary();
    sm->setHeight(12);
    // The 4 mm are only a starting height, since the title band inside already takes 9.4. The
    // design relies on the region growing with its rows and on the accuracy region, placed at 7,
    // moving down below it.
    auto* rt = sm->addRegion(QStringLiteral("ppRegionTotais"), mm(0, 2, kFimGrade, 4));
    // Runs over a pipeline of its own, ppTotais, so the totals are ready-made rows and not sums of
    // the printed day rows.
    auto* st =
        rt->addSubReport(QStringLiteral("ppSubReportTotais"), mm(0, 0, kFimGrade, 4), &ppTotais);
    Band* stt = st->title();
    stt->setHeight(9.4);
    stt->addLabel(QStringLiteral("ppLabelTotais"), mm(0, 0, kFimGrade, 4.2),
                  QStringLiteral("Totais do período"), fonte(9, true));
    titulos(*stt, QStringLiteral("ppTituloTotal"), 5, 4.4, fonte(8, true));
    // The trailing underscore keeps the variable from hiding the namespace std.
    Band* std_ = st->detail();
    std_->setHeight(4.4);
    // Uses the same grid as the day rows, in bold, so each total stands under its column.
    valores(*std_, QStringLiteral("ppTotal"), fonte(8, true));
    std_->addHLine(QStringLiteral("ppLineTotal"), 0, 4.35, kFimGrade, 0.25);

    auto* ra = sm->addRegion(QStringLiteral("ppRegionAcuracia"), mm(0, 7, kFimGrade, 4));
    auto* sa = ra->addSubReport(QStringLiteral("ppSubReportAcuracia"), mm(0, 0, kFimGrade, 4),
                                &ppAcuracia);
    Band* sat = sa->title();
    // The caption starts at 4 mm to leave space after the totals, and the grey heading row from 9
    // to 13.4 fills the band to its end.
    sat->setHeight(13.4);
    sat->addLabel(QStringLiteral("ppLabelAcuracia"), mm(0, 4, kFimGrade, 4.2),
                  QStringLiteral("Acurácia da previsão"), fonte(9, true));
    sat->addBox(QStringLiteral("ppAcuraciaFundo"), mm(0, 9, kFimGrade, 4.4), kPrata);
    sat->addLabel(QStringLiteral("ppAcuraciaColuna"), mm(2, 9.4, 30, 3.6), QStringLiteral("Coluna"),
                  fonte(8, true));
    // WAPE, as commonly defined, divides the sum of the absolute errors by the sum of the actual
    // values. A day forecast too high therefore does not cancel out one forecast too low, as it
    // would in the totals above.
    sat->addLabel(QStringLiteral("ppAcuraciaWape"), mm(34, 9.4, 90, 3.6),
                  QStringLiteral("Erro percentual absoluto ponderado (WAPE)"), fonte(8, true),
                  Qt::AlignRight);
    sat->addLabel(QStringLiteral("ppAcuraciaAcuracia"), mm(128, 9.4, 32, 3.6),
                  QStringLiteral("Acurácia"), fonte(8, true), Qt::AlignRight);
    Band* sad = sa->detail();
    sad->setHeight(4.4);
    sad->addField(QStringLiteral("ppAcuraciaCOLUNA"), mm(2, 0.4, 30, 3.6), QStringLiteral("COLUNA"),
                  fonte(8));
    // Both percentages arrive calculated in ppAcuracia. Their positions repeat those of the
    // headings above (34 and 128 mm) and have to be moved with them.
    sad->addField(QStringLiteral("ppAcuraciaWAPE"), mm(34, 0.4, 90, 3.6), QStringLiteral("WAPE"),
                  fonte(8), Qt::AlignRight, kMoeda);
    sad->addField(QStringLiteral("ppAcuraciaACURACIA"), mm(128, 0.4, 32, 3.6),
                  QStringLiteral("ACURACIA"), fonte(8), Qt::AlignRight, kMoeda);
    sad->addHLine(QStringLiteral("ppLineAcuracia"), 0, 4.35, kFimGrade, 0.25);

    // The user's name comes from the field P_USERNAME here, whereas the analytic report passes
    // P_USUARIO; the name has to match a column of the report's own data.
    rodape(r, 5.3, largura, QStringLiteral("P_USERNAME"), false);
}

// Writes the run's criteria into the labels made by montaLayout, which must have run before. Every
// label is written each time, so nothing of an earlier run stays behind.
void RelatorioPrevistoRealizado::preencheCabecalho() {
    auto texto = [this](const char* nome, const QString& t) {
        // A name that is not in the layout is skipped, so a misspelt one shows up only as an empty
        // place in the header.
        if (auto* l = report_.findAs<report::Label>(QString::fromLatin1(nome))) l->setText(t);
    };
    const CriteriosFluxo& c = criterios_;
    texto("ppLabelPrevisao", descricaoPrevisao());
    texto("ppLabelPeriodo",
          QStringLiteral("Período: %1 a %2").arg(textoData(c.dataInicial), textoData(c.dataFinal)));
    texto("ppLabelEmpresaLocal", QStringLiteral("Empresa Local: %1").arg(textoEmpresaLocal(c)));
    // The chosen companies are kept one per line and joined here for a single line: "A", line
    // break, "B" becomes "A, B". The replacement works on a copy, which leaves the criteria as
    // they were. Without a company filter the text says that all are included.
    texto("ppLabelEmpresas",
          QStringLiteral("Empresas: %1")
              .arg(c.filtraEmpresas() ? QString(c.empresas).replace(u'\n', QStringLiteral(", "))
                                      : QStringLiteral("< Todas >")));
    texto("ppLabelAviso", aviso());
}

}  // namespace fluxo::cashflow
