/*
 * Builds the pieces that several report layouts place on their pages: captioned check boxes, the
 * title with company and period, and the page footer. These functions add named elements when a
 * layout is built, and the names are how later code reaches them. copiaCaixas is the exception: it
 * works on a finished layout and writes a run's criteria into its check boxes. Nothing is kept
 * here between calls; all elements go into the band or report passed in.
 */
#include "cashflow/LayoutComum.h"

namespace fluxo::cashflow::layouts {

using report::Band;
using report::Font;
using report::mm;
using report::Report;
using report::SystemVariable;

// The caption starts 4.5 mm from the box's left edge, which leaves 1 mm after the 3.5 mm box. It
// is named after the box with "Texto" added, so the box's name must be unique in the report.
void caixaMarcada(report::ElementContainer& b, const QString& nome, double left, double top,
                  const QString& texto, double larguraTexto, const Font& f) {
    b.addCheckBox(nome, mm(left, top, 3.5, 3.5));
    b.addLabel(nome + QStringLiteral("Texto"), mm(left + 4.5, top, larguraTexto, 3.8), texto, f);
}

void copiaCaixas(Report& r, const QStringList& nomes, const CriteriosFluxo& c) {
    // The order of this array is the meaning of the positions in nomes; a new criterion goes at
    // the end, with the limit of 5 below raised.
    const bool estados[] = {c.incluiVencidos, c.previsaoCompras, c.previsaoGado, c.previsaoComissao,
                            c.previsaoFrete};
    // A shorter list ticks only the first criteria, names beyond the fifth are ignored, and a name
    // that is not a check box of the report is skipped without an error.
    for (int i = 0; i < nomes.size() && i < 5; ++i)
        if (auto* cb = r.findAs<report::CheckBox>(nomes[i])) cb->setChecked(estados[i]);
}

void tituloEPeriodo(report::Band& b, const QString& titulo, double largura,
                    const report::Font& it) {
    using report::mm;
    report::Band* h = &b;
    // The title spans the full width and is right-aligned, so it follows the paper's width. The
    // line below it has fixed positions and ends at 118.5 mm.
    h->addLabel(QStringLiteral("ppLabelTitulo"), mm(0, 1.6, largura, 6.2), titulo, fonte(14, true),
                Qt::AlignRight);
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
}

// Builds the footer in one of two fixed designs. The analytic one reaches 284.3 mm and needs a
// landscape page; the other takes its right edge from largura.
void rodape(Report& r, double altura, double largura, const QString& campoUsuario, bool analitico) {
    Band* f = r.pageFooter();
    f->setHeight(altura);
    f->addHLine(QStringLiteral("ppLineRodape"), 0, 0, largura, 0.75);
    // How fresh the data is, on a line of its own below the footer, shown on a standby only
    // (RelatorioFluxoCaixa::marcaFrescor); the footer keeps its height on the primary.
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
        // Prints the page number alone, which is known while the page is being made, so a report
        // in a single pass can use this form.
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
    // "de %2" needs the number of pages, known only after the whole report is laid out, so a
    // report with this footer has to run in two passes. The field starts 40 mm before the right
    // edge and is 40 wide, so it ends on the margin.
    f->addSystemVariable(QStringLiteral("ppSystemVariablePagina"), mm(largura - 40, 1, 40, 4),
                         SystemVariable::Type::PageNoOfCount, fonte(8), Qt::AlignRight,
                         QStringLiteral("Página %1 de %2"));
}

}  // namespace fluxo::cashflow::layouts
