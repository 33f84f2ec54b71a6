/*
 * Feeds in-memory rows through the report engine and checks the resulting pages item by item:
 * texts, positions in millimetres from the page corner, and the order of bands. Pages are laid out
 * when first asked for and then kept, so a test that changes rows or settings calls generate()
 * again, or print(), which lays them out itself. PagedFixture supplies a report with round band
 * heights, so that page breaks can be worked out by hand. The last test writes a PDF and reads it
 * back with the pdfinfo and pdftotext programs.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "report/Report.h"

using namespace fluxo::core;
using namespace fluxo::report;

namespace {

// The pattern is written with a comma for thousands and a dot for decimals, but the printed text
// has them swapped: 1234.5 comes out as 1.234,50.
const QString kMoney = "#,0.00;-#,0.00";

// Texts of the items of one element over all pages, in order.
QStringList textsOf(Report& r, const QString& name) {
    QStringList out;
    for (const Page& p : r.pages())
        for (const PageItem* it : p.findAll(name)) out << it->text;
    return out;
}

// The band names of the text items of a page, in layout order, squeezing repeats.
QStringList bandSequence(const Page& p) {
    // Two detail rows in succession give a single "Detail", and a band without items does not show
    // up at all.
    QStringList out;
    for (const PageItem& it : p.items)
        if (out.isEmpty() || out.last() != it.band) out << it.band;
    return out;
}

// Rows (region, kind, amount): two groups over region and kind.
void fillSales(MemoryPipeline& p, const QList<QVariantList>& rows) {
    // The values of a row are matched to these names by position, so rows must list region, kind
    // and amount in this order.
    p.setFieldNames({"REGIAO", "TIPO", "VALOR"});
    for (const auto& r : rows) p.append(r);
}

// Sums restart with their own group. Norte/A gives 10.10 + 0.20 = 10,30 and Norte/B gives 5,00, so
// Norte closes with 15,30; Sul adds 1.00 + 2.00 = 3,00 and the summary shows 18,30. At an outer
// break the inner footer prints first, then the outer one.
TEST(ReportEngine, GroupsBreakOuterClosesInnerAndSumsPerScope) {
    MemoryPipeline data;
    // The inner value stays "A" across the outer break: the inner group must close anyway.
    fillSales(data, {{"Norte", "A", "10.10"},
                     {"Norte", "A", "0.20"},
                     {"Norte", "B", "5.00"},
                     {"Sul", "B", "1.00"},
                     {"Sul", "B", "2.00"}});
    Report r("vendas");
    r.setPipeline(&data);
    r.pageHeader()->setHeight(10);
    r.pageHeader()->addLabel("titulo", mm(0, 0, 50, 5), "Vendas");
    Group* g1 = r.addGroup("gRegiao", "REGIAO");
    Group* g2 = r.addGroup("gTipo", "TIPO");
    g1->header()->setHeight(5);
    g1->header()->addField("cabRegiao", mm(0, 0, 40, 5), "REGIAO");
    g1->footer()->setHeight(5);
    g1->footer()->addSum("somaRegiao", mm(100, 0, 30, 5), "VALOR", Font(), Qt::AlignRight, kMoney);
    g2->footer()->setHeight(5);
    g2->footer()->addField("rodTipo", mm(0, 0, 20, 5), "TIPO");
    g2->footer()->addSum("somaTipo", mm(100, 0, 30, 5), "VALOR", Font(), Qt::AlignRight, kMoney);
    r.detail()->setHeight(4);
    r.detail()->addField("valor", mm(100, 0, 30, 4), "VALOR", Font(), Qt::AlignRight, kMoney);
    r.summary()->setHeight(6);
    r.summary()->addSum("total", mm(100, 0, 30, 5), "VALOR", Font(), Qt::AlignRight, kMoney);

    ASSERT_EQ(r.pageCount(), 1);
    EXPECT_EQ(textsOf(r, "cabRegiao"), QStringList({"Norte", "Sul"}));
    // The inner footer shows the inner value of the group it closes (the last row of it).
    EXPECT_EQ(textsOf(r, "rodTipo"), QStringList({"A", "B", "B"}));
    EXPECT_EQ(textsOf(r, "somaTipo"), QStringList({"10,30", "5,00", "3,00"}));
    EXPECT_EQ(textsOf(r, "somaRegiao"), QStringList({"15,30", "3,00"}));
    EXPECT_EQ(textsOf(r, "total"), QStringList({"18,30"}));
    EXPECT_EQ(bandSequence(r.pages()[0]),
              QStringList({"Header", "gRegiaoHeader", "Detail", "gTipoFooter", "Detail",
                           "gTipoFooter", "gRegiaoFooter", "gRegiaoHeader", "Detail", "gTipoFooter",
                           "gRegiaoFooter", "Summary"}));

    // Positions: the bands stack from the top margin down.
    const Page& p = r.pages()[0];
    const double top = r.margins().top();
    EXPECT_DOUBLE_EQ(p.find("titulo")->rect.top(), top);
    EXPECT_DOUBLE_EQ(p.find("cabRegiao")->rect.top(), top + 10);
    // Index 1 is the second row: it lies below the page header (10), the region header (5) and the
    // first detail row (4).
    EXPECT_DOUBLE_EQ(p.findAll("valor")[1]->rect.top(), top + 10 + 5 + 4);
    EXPECT_DOUBLE_EQ(p.find("valor")->rect.left(), r.margins().left() + 100);

    // A second generation starts every sum from zero again.
    r.generate();
    EXPECT_EQ(textsOf(r, "total"), QStringList({"18,30"}));
}

// The margins read back are the ones set, side by side, and the page body sits inside them.
TEST(ReportEngine, MarginsReadBackAsSetAndPlaceTheBody) {
    MemoryPipeline data({"VALOR"});
    data.append({1});
    Report r;
    // False gives the upright sheet, 210 by 297 mm; true gives the sideways one, as the PDF test
    // shows.
    r.setA4(false);
    r.setPipeline(&data);
    const QMarginsF margens(8.0, 6.0, 5.0, 19.0);  // left, top, right, bottom: all different
    r.setMargins(margens);
    EXPECT_EQ(r.margins(), margens);
    // With these margins that is 197 by 272 mm. Four different values make any swapped pair of
    // sides show up.
    EXPECT_EQ(r.printableSize(), QSizeF(210 - 8 - 5, 297 - 6 - 19));
    r.detail()->setHeight(4);
    r.detail()->addField("valor", mm(0, 0, 30, 4), "VALOR", Font());
    r.pageFooter()->setHeight(5);
    r.pageFooter()->addLabel("rodape", mm(0, 0, 30, 5), "fim");
    ASSERT_EQ(r.pageCount(), 1);
    const Page& p = r.pages()[0];
    EXPECT_DOUBLE_EQ(p.find("valor")->rect.left(), 8.0);
    EXPECT_DOUBLE_EQ(p.find("valor")->rect.top(), 6.0);
    // The page footer ends at the bottom margin (278 mm) although a single 4 mm row leaves most of
    // the page empty.
    EXPECT_DOUBLE_EQ(p.find("rodape")->rect.bottom(), 297 - 19.0);
}

TEST(ReportEngine, SumsAreExactWhereDoublesDrift) {
    MemoryPipeline data({"VALOR"});
    // The exact total is 12345678901234.57 + 0.01 + 10 x 0.1 = 12345678901235.58. Any rounding of
    // the large amount or of the tenths would show in the cents.
    data.append({QString("12345678901234.57")});
    data.append({QString("0.01")});
    for (int i = 0; i < 10; ++i) data.append({0.1});  // doubles are taken by their decimal text
    Report r;
    r.setPipeline(&data);
    r.summary()->setHeight(5);
    r.summary()->addSum("total", mm(0, 0, 60, 5), "VALOR", Font(), Qt::AlignRight, kMoney);
    EXPECT_EQ(textsOf(r, "total"), QStringList({"12.345.678.901.235,58"}));

    // A text that is no number makes the generation fail instead of counting as zero.
    data.append({QString("abc")});
    EXPECT_THROW(r.generate(), ReportError);
}

// A report whose rows span pages: page header, repeated group header, page footer.
struct PagedFixture {
    // Declared before the report that points to it, so it is destroyed after the report.
    MemoryPipeline data{{"GRUPO", "N", "VALOR"}};
    Report r{"paginas"};
    // Counts runs of the footer's before-print event, not printed footers: a footer that is moved
    // to the next page counts twice.
    int footerRuns = 0;

    // Without groupOf all rows fall into one group "G". N counts from 1, and each amount is 1.00,
    // so a sum equals the number of rows it covers. Zero rows leave the pipeline empty.
    PagedFixture(int rows, const QString& groupOf = QString()) {
        for (int i = 0; i < rows; ++i)
            data.append({groupOf.isEmpty() ? QString("G") : groupOf, i + 1, QString("1.00")});
        r.setA4(false);
        r.setMargins(QMarginsF(10, 10, 10, 10));  // printable height 277
        r.setPipeline(&data);
        r.pageHeader()->setHeight(10);
        r.pageHeader()->addLabel("cab", mm(0, 0, 50, 5), "Cabecalho");
        Group* g = r.addGroup("g", "GRUPO");
        g->setReprintHeaderOnNewPage(true);
        g->header()->setHeight(7);
        g->header()->addLabel("colunas", mm(0, 0, 50, 5), "Colunas");
        g->footer()->setHeight(20);
        g->footer()->addSum("somaGrupo", mm(0, 0, 30, 5), "VALOR", Font(), Qt::AlignRight, kMoney);
        // The lambda keeps the address of this fixture, so the object must not be copied or moved
        // while its report is in use.
        g->footer()->setBeforePrint([this](Band&) { ++footerRuns; });
        r.detail()->setHeight(10);
        r.detail()->addField("n", mm(0, 0, 20, 10), "N");
        r.pageFooter()->setHeight(8);
        r.pageFooter()->addSystemVariable("pagina", mm(150, 2, 40, 5),
                                          SystemVariable::Type::PageNoOfCount);
    }
};

// Sixty rows split into 25, 25 and 10. The last page has 252 - 100 = 152 mm left, so the 20 mm
// group footer fits there and adds no fourth page.
TEST(ReportEngine, PagesRepeatGroupHeaderAndPrintFooterAtBottom) {
    // Body room: 277 - 8 (footer) - 10 (header) - 7 (group header) = 252 -> 25 rows a page.
    PagedFixture f(60);
    // The total page count is known only after a full layout, so "1 de 3" on the first page takes
    // a second pass.
    f.r.setTwoPass(true);
    ASSERT_EQ(f.r.pageCount(), 3);
    EXPECT_EQ(textsOf(f.r, "colunas").size(), 3);
    EXPECT_EQ(textsOf(f.r, "pagina"),
              QStringList({"Página 1 de 3", "Página 2 de 3", "Página 3 de 3"}));
    const Page& p2 = f.r.pages()[1];
    // Page 1 holds rows 1 to 25, so page 2 starts with row 26, right below the repeated page and
    // group headers.
    EXPECT_EQ(p2.find("n")->text, "26");
    EXPECT_DOUBLE_EQ(p2.find("n")->rect.top(), 10 + 10 + 7);
    // The page footer starts at 10 + 277 - 8 = 279 mm, and the text sits 2 mm inside it.
    EXPECT_DOUBLE_EQ(p2.find("pagina")->rect.top(), 10 + 277 - 8 + 2);

    // With one pass the first page is finished before the count is known, so a question mark
    // stands in its place.
    f.r.setTwoPass(false);
    f.r.generate();
    EXPECT_EQ(textsOf(f.r, "pagina").first(), "Página 1 de ?");
}

// The rows take 250 of the 252 mm, which leaves 2 mm for a footer of 20. Its before-print event
// runs for the attempt on page 1 and again on page 2, and the sum must survive both: 25,00,
// neither cleared nor doubled.
TEST(ReportEngine, FooterThatDoesNotFitMovesAndKeepsItsValues) {
    // 25 rows fill page 1 exactly; the 20 mm group footer goes to page 2 and runs again.
    PagedFixture f(25);
    ASSERT_EQ(f.r.pageCount(), 2);
    EXPECT_EQ(f.footerRuns, 2);
    EXPECT_EQ(f.r.pages()[0].find("somaGrupo"), nullptr);
    const Page& p2 = f.r.pages()[1];
    ASSERT_NE(p2.find("somaGrupo"), nullptr);
    EXPECT_EQ(p2.find("somaGrupo")->text, "25,00");
    // The group goes on on page 2, so its header is repeated above the footer.
    EXPECT_EQ(bandSequence(p2), QStringList({"Header", "gHeader", "gFooter", "Footer"}));
}

// With no rows no group opens, so neither its header nor its footer prints and the footer event
// does not run. The page header, summary and page footer still appear, and a sum over nothing
// prints as 0,00.
TEST(ReportEngine, NoRowsPrintsHeadersAndAnEmptyBody) {
    PagedFixture f(0);
    f.r.summary()->setHeight(5);
    f.r.summary()->addSum("total", mm(0, 0, 30, 5), "VALOR", Font(), Qt::AlignRight, kMoney);
    ASSERT_EQ(f.r.pageCount(), 1);
    EXPECT_EQ(bandSequence(f.r.pages()[0]), QStringList({"Header", "Summary", "Footer"}));
    EXPECT_EQ(textsOf(f.r, "total"), QStringList({"0,00"}));
    EXPECT_EQ(f.footerRuns, 0);
}

TEST(ReportEngine, EventsChangeTextsValuesAndVisibility) {
    MemoryPipeline data({"N", "VALOR"});
    for (int i = 1; i <= 4; ++i) data.append({i, QString::number(i * 10)});
    Report r;
    r.setPipeline(&data);
    r.pageHeader()->setHeight(5);
    Label* empresa = r.pageHeader()->addLabel("empresa", mm(0, 0, 50, 5), "-");
    r.detail()->setHeight(5);
    r.detail()->addField("n", mm(0, 0, 10, 5), "N");
    Variable* acumulado =
        r.detail()->addVariable("acumulado", mm(20, 0, 20, 5), Font(), Qt::AlignRight, kMoney);
    // Adds the amount of the row being read to the variable's own value. The rows carry 10, 20, 30
    // and 40, so row 1 prints 10 and row 3 prints 10 + 20 + 30 = 60.
    acumulado->setOnCalc(
        [&](Variable& v) { v.setDecimal(v.decimal() + data.decimal(data.currentRow(), "VALOR")); });
    CheckBox* marca = r.detail()->addCheckBox("marca", mm(50, 0, 4, 4));
    int starts = 0;
    // Runs before any row is read, so it is the place to fill the header label and to clear the
    // running total, which would otherwise carry over into another generation.
    r.setBeforePrint([&](Report&) {
        ++starts;
        empresa->setText("EMPRESA X");
        acumulado->setDecimal(Decimal());
    });
    // Odd rows only; the check box follows the row.
    r.detail()->setBeforePrint([&](Band& b) {
        const int n = data.fieldValue("N").toInt();
        // Visibility is set on each row, both ways, because a band that was hidden for row 2 has
        // to come back for row 3.
        b.setVisible(n % 2 == 1);
        marca->setChecked(n == 3);
    });
    EXPECT_EQ(textsOf(r, "empresa"), QStringList({"EMPRESA X"}));
    EXPECT_EQ(textsOf(r, "n"), QStringList({"1", "3"}));
    // The variable is calculated on every row read, printed or not.
    EXPECT_EQ(textsOf(r, "acumulado"), QStringList({"10,00", "60,00"}));
    const auto boxes = r.pages()[0].findAll("marca");
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_FALSE(boxes[0]->checked);
    EXPECT_TRUE(boxes[1]->checked);
    // The hidden row 2 takes no room: row 3 lies directly below the header (5) and row 1 (5).
    EXPECT_DOUBLE_EQ(r.pages()[0].findAll("n")[1]->rect.top(), r.margins().top() + 5 + 5);
    // The page requests above share one generation, so the start event has run once.
    EXPECT_EQ(starts, 1);
}

TEST(ReportEngine, MemoAndRegionStretchTheirBand) {
    MemoryPipeline data({"ID", "TEXTO"});
    data.append({1, QString("curto")});
    // Eighty words cannot fit on one line of 60 mm, so this row's memo wraps and its band grows.
    data.append({2, QString("palavra ").repeated(80).trimmed()});
    data.append({3, QString("fim")});
    MemoryPipeline resumo({"GRUPO", "VALOR"});
    resumo.append({QString("Vendas"), QString("100.50")});
    resumo.append({QString("Compras"), QString("-40.25")});
    int firstCalls = 0;
    // Counts how often the inner table starts on its rows, which shows whether the region was run
    // at all.
    resumo.addOnFirst([&](Pipeline&) { ++firstCalls; });

    Report r;
    r.setPipeline(&data);
    r.detail()->setHeight(4);
    r.detail()->addField("id", mm(0, 0, 10, 4), "ID");
    r.detail()->addMemoField("texto", mm(10, 0, 60, 4), "TEXTO");
    r.detail()->addLabel("abaixo", mm(10, 4, 30, 4), "abaixo");  // under the memo: moves
    r.detail()->addLabel("lado", mm(80, 1, 30, 4), "lado");      // beside it: stays
    r.summary()->setHeight(10);
    Region* region = r.summary()->addRegion("regiao", mm(20, 2, 100, 5));
    // The inner table walks its own pipeline, independent of the rows of the outer report. Its
    // designed height is 0, and its real height comes from the bands it prints.
    SubReport* tabela = region->addSubReport("tabela", mm(0, 0, 100, 0), &resumo);
    tabela->title()->setHeight(4);
    tabela->title()->addLabel("tit", mm(0, 0, 60, 4), "Grupo Financeiro");
    tabela->detail()->setHeight(4);
    tabela->detail()->addField("grupo", mm(0, 0, 60, 4), "GRUPO");
    tabela->summary()->setHeight(4);
    tabela->summary()->addSum("soma", mm(60, 0, 30, 4), "VALOR", Font(), Qt::AlignRight, kMoney);
    // Placed below the designed end of the region (2 + 5 = 7 mm), so it moves down by as much as
    // the region grows.
    r.summary()->addLabel("depois", mm(0, 8, 20, 4), "depois");

    const Page& p = r.pages()[0];
    const double top = r.margins().top();
    const PageItem* memo = p.findAll("texto")[1];
    // The text on the page item is already wrapped, with a line break between lines, so the breaks
    // give the line count.
    const int lines = memo->text.count('\n') + 1;
    ASSERT_GT(lines, 3);
    EXPECT_NEAR(memo->rect.height(), lines * memo->lineHeight, 1e-9);
    const double row2 = top + 8;  // row 1: the one-line memo fits, the label below ends at 8 mm
    // The label was designed at 4 mm, the bottom of the memo. A memo of height h pushes it down by
    // h - 4, to exactly h below the top of the row.
    EXPECT_DOUBLE_EQ(p.findAll("abaixo")[1]->rect.top(), row2 + memo->rect.height());
    EXPECT_DOUBLE_EQ(p.findAll("lado")[1]->rect.top(), row2 + 1);
    // The second row ends with the moved label, at h + 4, and the third row begins there.
    EXPECT_DOUBLE_EQ(p.findAll("id")[2]->rect.top(), row2 + memo->rect.height() + 4);

    EXPECT_EQ(textsOf(r, "grupo"), QStringList({"Vendas", "Compras"}));
    EXPECT_EQ(textsOf(r, "soma"), QStringList({"60,25"}));
    // The title is the first thing in the region, which starts 2 mm into the summary; going back 2
    // mm gives the summary's top.
    const double summaryTop = p.find("tit")->rect.top() - 2;
    // Above the sum lie the title and two rows of 4 mm, 12 mm in all.
    EXPECT_DOUBLE_EQ(p.find("soma")->rect.top(), summaryTop + 2 + 12);
    // The table is 16 mm (title, two rows, total) in a region designed 5 mm high.
    EXPECT_DOUBLE_EQ(p.find("depois")->rect.top(), summaryTop + 8 + (16 - 5));
    EXPECT_EQ(firstCalls, 1);

    // A hidden region takes no room and runs nothing.
    region->setVisible(false);
    r.generate();
    EXPECT_TRUE(textsOf(r, "grupo").isEmpty());
    EXPECT_EQ(firstCalls, 1);
    // Fetched again because generate() has laid the report out anew, while p belongs to the
    // earlier layout.
    const Page& q = r.pages()[0];
    // Row 3 is 8 mm (the label under the memo ends at 8 mm); "depois" sits 8 mm into the summary.
    EXPECT_NEAR(q.find("depois")->rect.top() - q.findAll("id")[2]->rect.top(), 8 + 8, 1e-9);
}

// Clipping drops characters from the side opposite the alignment: left-aligned text keeps its
// start, right-aligned text its end, and centred text loses some at both ends.
TEST(ReportEngine, TextClippedToItsElementKeepsTheAlignedSide) {
    const QString longo = "FORNECEDOR DE INSUMOS E EMBALAGENS DO NORTE LTDA";
    struct Caso {
        const char* nome;
        Qt::Alignment alinhamento;
        bool corta;
    };
    const Caso casos[] = {{"esq", Qt::AlignLeft, true},
                          {"dir", Qt::AlignRight, true},
                          {"meio", Qt::AlignHCenter, true},
                          {"livre", Qt::AlignLeft, false}};
    // No pipeline is set; the report still lays out a page with its header.
    Report r;
    r.pageHeader()->setHeight(30);
    double y = 0;
    for (const Caso& c : casos) {
        r.pageHeader()
            ->addLabel(c.nome, mm(0, y, 30, 4), longo, Font(8), c.alinhamento)
            ->setClipToWidth(c.corta);
        y += 5;
    }
    // Clipping is on here as well, but the text is short enough and must come through unchanged.
    r.pageHeader()->addLabel("cabe", mm(0, y, 30, 4), "CURTO", Font(8))->setClipToWidth(true);

    const Page& p = r.pages()[0];
    auto texto = [&](const char* nome) { return p.find(nome)->text; };
    const QFontMetricsF fm(p.find("esq")->font);
    // The font on a page item is scaled to layout units, 7200 to the inch, so the 30 mm width has
    // to be converted before comparing: about 8504 units.
    const double largura = 30 * 7200.0 / 25.4;  // layout units
    for (const char* nome : {"esq", "dir", "meio"}) {
        SCOPED_TRACE(nome);
        EXPECT_LE(fm.horizontalAdvance(texto(nome)), largura);
    }
    // the longest piece that fits: one more character would not
    EXPECT_GT(fm.horizontalAdvance(longo.left(texto("esq").size() + 1)), largura);
    // Counted from the end, since right-aligned text grows towards its beginning.
    EXPECT_GT(fm.horizontalAdvance(longo.right(texto("dir").size() + 1)), largura);
    EXPECT_TRUE(longo.startsWith(texto("esq")));
    EXPECT_TRUE(longo.endsWith(texto("dir")));
    EXPECT_TRUE(longo.contains(texto("meio")));
    EXPECT_FALSE(longo.startsWith(texto("meio")) || longo.endsWith(texto("meio")));
    EXPECT_EQ(texto("livre"), longo);
    EXPECT_EQ(texto("cabe"), "CURTO");
}

// pdftotext / pdfinfo of a file.
QString run(const QString& program, const QStringList& args) {
    // Waits up to 60 seconds. If the program cannot be started the result is an empty text, so the
    // checks on it fail.
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(ReportEngine, PdfFileHoldsThePagesAndKeepsAGoodFileOnFailure) {
    QTemporaryDir dir;
    PagedFixture f(60);
    f.r.setTwoPass(true);
    // Turns the sheet on its side, 210 mm high instead of 297, so the 60 rows that took three
    // pages upright need more than three here.
    f.r.setA4(true);
    f.r.setJobName("Relatório");
    f.r.detail()->addField("valor", mm(40, 0, 30, 5), "VALOR", Font(8), Qt::AlignRight,
                           "#,0.00;-#,0.00");
    const QString file = dir.filePath("rel.pdf");
    // With this device type print() writes to the file named below, so both have to be set before
    // the call.
    f.r.setDeviceType("PDFFile");
    f.r.setOutputFileName(file);
    f.r.print();

    const QString info = run("pdfinfo", {file});
    const int pages = f.r.pageCount();
    EXPECT_GT(pages, 3);
    EXPECT_TRUE(info.contains(QRegularExpression(QString("Pages:\\s+%1\\n").arg(pages))))
        << info.toStdString();
    EXPECT_TRUE(info.contains("842 x 595 pts (A4)")) << info.toStdString();
    // Extracts page 2 alone and sends the text to standard output, where run() picks it up.
    const QString text = run("pdftotext", {"-layout", "-f", "2", "-l", "2", file, "-"});
    EXPECT_TRUE(text.contains("Cabecalho"));
    EXPECT_TRUE(text.contains(QString("Página 2 de %1").arg(pages))) << text.toStdString();
    EXPECT_TRUE(text.contains("1,00"));

    // A failing generation leaves the earlier file untouched.
    QFile before(file);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    // The whole content is kept, so the comparison after the failed print covers every byte.
    const QByteArray good = before.readAll();
    before.close();
    // The group footer sums VALOR, and "x" is no number, so the generation fails part of the way
    // through.
    f.data.append({QString("G"), 61, QString("x")});
    EXPECT_THROW(f.r.print(), ReportError);
    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), good);
    // The folder holds the earlier file and nothing else, so the failed print left no partial file
    // beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"rel.pdf"}));

    // A folder that does not exist: an error and no file.
    f.r.setOutputFileName(dir.filePath("nao/existe/rel.pdf"));
    // Removes the row with "x" as well, so the error expected next can come only from the output
    // path. An empty report still has a page to write.
    f.data.clear();
    EXPECT_THROW(f.r.print(), ReportError);
    EXPECT_FALSE(QFile::exists(dir.filePath("nao/existe/rel.pdf")));
}

}  // namespace
