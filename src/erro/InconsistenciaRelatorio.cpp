/*
 * Lays out and prints the list of inconsistencies that a TF_ProcessarContabilizacaoInconsistencia
 * window holds. montaRelatorioInconsistencia puts a pipeline over the window's query and builds a
 * report whose captions and detail fields come from one column table, so they stay aligned.
 * imprimeRelatorioInconsistencia builds that report afresh for each printing and drops it
 * afterwards. At load time this function is handed to the window class, which can then print
 * without depending on the report engine. The report keeps a pointer to the window, so the window
 * has to outlive it.
 */
#include "erro/InconsistenciaRelatorio.h"

#include "erro/ProcessarContabilizacaoInconsistencia.h"

namespace fluxo::erro {

using namespace report;

RelatorioInconsistencia montaRelatorioInconsistencia(TF_ProcessarContabilizacaoInconsistencia& w) {
    RelatorioInconsistencia out;
    out.Q_Relatorio = std::make_unique<QueryPipeline>(*w.Q_Inconsistencia, "Q_Relatorio");
    out.Relatorio = std::make_unique<Report>("Relatorio");
    Report& r = *out.Relatorio;
    r.setA4(false);
    r.setMargins(QMarginsF(6.35, 6.35, 6.35, 19.05));
    r.setJobName(QStringLiteral("Relação Inconsistências Contabilização"));
    r.setPipeline(out.Q_Relatorio.get());
    // Paper and margins have to be set before this is read. A4's 210 mm less two side margins of
    // 6.35 leaves 197.3, so the description column below gets 197.3 - 117 = 80.3 mm.
    const double width = r.printableSize().width();  // 197.3

    // Columns: left, width.
    const struct {
        const char* caption;
        const char* field;
        // In millimetres. A right-aligned column leaves 3 mm before its neighbour (Empresa ends at
        // 14, Data starts at 17), a left-aligned one only 1 mm (Data ends at 35, Chave starts at
        // 36).
        double left, width;
        Qt::Alignment align;
    } cols[] = {{"Empresa", "CODIGO_EMPRESA", 0, 14, Qt::AlignRight},
                {"Data", "DATA", 17, 18, Qt::AlignLeft},
                {"Chave", "CHAVE", 36, 16, Qt::AlignRight},
                {"Espécie", "ESPECIE", 55, 28, Qt::AlignLeft},
                {"Documento", "DOCUMENTO", 84, 32, Qt::AlignLeft},
                {"Descrição", "DESCRICAO_ERRO", 117, width - 117, Qt::AlignLeft}};

    Band* h = r.pageHeader();
    h->setHeight(24);
    h->addLabel("ppLabel1", mm(0, 1, width, 7),
                QStringLiteral("Relação Inconsistências Contabilização"), Font(12, true),
                Qt::AlignHCenter);
    h->addLabel("ppLabel2", mm(0, 9, 14, 4.5), QStringLiteral("Empresa:"), Font(9, false, true));
    h->addLabel("pplbEmpresa", mm(15, 9, 120, 4.5), QStringLiteral("-"), Font(9, false, true));
    h->addLabel("ppLabel3", mm(0, 13.5, 14, 4.5), QStringLiteral("Período:"), Font(9, false, true));
    h->addLabel("pplbPeriodo", mm(15, 13.5, 120, 4.5), QStringLiteral("-"), Font(9, false, true));
    h->addHLine("ppLine1", 0, 18.5, width, 0.75);
    for (const auto& c : cols)
        h->addLabel(QStringLiteral("ppTitulo_%1").arg(c.field), mm(c.left, 19.2, c.width, 4),
                    QString::fromUtf8(c.caption), Font(8, true), c.align);
    h->addHLine("ppLine2", 0, 23.5, width, 0.75);

    Band* d = r.detail();
    d->setHeight(4.2);
    for (const auto& c : cols) {
        // The error text can need several lines, so it is the one column made a memo. The top
        // offset of 0.3 plus the height of 3.9 fills the band's 4.2 exactly.
        if (QLatin1String(c.field) == QLatin1String("DESCRICAO_ERRO"))
            d->addMemoField("ppDBMemo1", mm(c.left, 0.3, c.width, 3.9), c.field, Font(8));
        else
            d->addField(QStringLiteral("ppDB_%1").arg(c.field), mm(c.left, 0.3, c.width, 3.9),
                        c.field, Font(8), c.align,
                        c.field == QLatin1String("DATA") ? "dd/mm/yyyy" : "");
    }

    Band* f = r.pageFooter();
    f->setHeight(6);
    f->addHLine("ppLine3", 0, 0.5, width, 0.75);
    f->addLabel("ppLabel4", mm(0, 1.5, 60, 4), QStringLiteral("VANTORRA Software"), Font(8));
    f->addLabel("ppLabel5", mm(95, 1.5, 15, 4), QStringLiteral("Emissão:"), Font(8));
    f->addSystemVariable("ppSystemVariable1", mm(110, 1.5, 20, 4), SystemVariable::Type::Date,
                         Font(8));
    // Placed from the right edge: the caption starts at 172.3 and the number's box runs from 182.3
    // to 197.3, flush with the margin.
    f->addLabel("ppLabel6", mm(width - 25, 1.5, 10, 4), QStringLiteral("Pag.:"), Font(8));
    f->addSystemVariable("ppSystemVariable2", mm(width - 15, 1.5, 15, 4),
                         SystemVariable::Type::PageNo, Font(8), Qt::AlignRight);

    // RelatorioBeforePrint.
    auto* empresa = h->findAs<Label>("pplbEmpresa");
    auto* periodo = h->findAs<Label>("pplbPeriodo");
    // The callback runs after this function has returned, so it captures plain pointers by value.
    // Capturing w itself with [=] would try to copy the window.
    TF_ProcessarContabilizacaoInconsistencia* window = &w;
    r.setBeforePrint([=](Report&) {
        empresa->setText(window->sEmpresaContabil);
        periodo->setText(window->sPeriodoContabil);
    });
    return out;
}

void imprimeRelatorioInconsistencia(TF_ProcessarContabilizacaoInconsistencia& w) {
    RelatorioInconsistencia rel = montaRelatorioInconsistencia(w);
    rel.Relatorio->setDeviceType(QStringLiteral("Printer"));
    rel.Relatorio->print();
}

namespace {
// Installs the printing when the library loads (no database work here).
const bool installed = [] {
    TF_ProcessarContabilizacaoInconsistencia::setImpressao(imprimeRelatorioInconsistencia);
    return true;
}();
}  // namespace

}  // namespace fluxo::erro
