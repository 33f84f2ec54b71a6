/*
 * Builds a boxed table of financial groups and amounts as a subreport with its own pipeline inside
 * a region. The title band holds the optional heading and the column titles, the detail band
 * repeats one boxed line per row, and the summary band adds up VALOR over those rows. The element
 * names start with the caller's prefix, so several tables can stand in one report.
 */
#include "cashflow/LayoutResumo.h"

#include "cashflow/LayoutComum.h"

namespace fluxo::cashflow::layouts {

using report::Band;
using report::Font;
using report::mm;
using report::Region;

void tabelaGrupos(Region* regiao, const QString& prefixo, report::Pipeline* p, double topoTitulo,
                  const QString& titulo) {
    auto* s = regiao->addSubReport(prefixo + QStringLiteral("SubReport"), mm(0, 0, 102.7, 4), p);
    const Font normal = fonte(7), negrito = fonte(7, true);
    Band* t = s->title();
    // topoTitulo is the gap above the box. With 6.0 the heading starts at 1.2, the box at 6.0 and
    // the band ends at 10.0; a heading needs a gap of at least 4.8 to stay inside the band.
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
    // As high as the box in it, so the boxes of successive rows touch and read as one table.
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

}  // namespace fluxo::cashflow::layouts
