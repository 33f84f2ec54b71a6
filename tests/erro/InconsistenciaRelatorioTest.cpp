/*
 * Checks the printed report of accounting inconsistencies from the rows to the finished PDF. The
 * rows go into the table first, because the list window built next supplies the report with its
 * company and period. The laid-out page is then examined item by item, and the same report is
 * printed to a file whose text is read back with pdftotext, which must be installed.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include "access/Database.h"
#include "erro/InconsistenciaRelatorio.h"
#include "erro/ProcessarContabilizacaoInconsistencia.h"
#include "support/TestDb.h"

using namespace fluxo;
using namespace fluxo::report;

namespace {

TEST(InconsistenciaRelatorio, ListsEveryInconsistencyWithTheWholeErrorText) {
    FLUXO_REQUIRE_DB();
    test::TestDb tdb;
    access::Database db(QStringLiteral("Data_Base"));
    db.bindHandle(tdb.db());
    tdb.exec(
        "insert into kelvo_fis.empresa (codigo_empresa, razao_social) values (5, 'Frigorifico "
        "Cinco'); select pkg_kelvo.set_empresa(5);"
        "insert into kelvo_fis.inconsistencia_contabilizacao_dados "
        "(codigo_empresa, data, chave, especie, documento, descricao_erro) values "
        "(5, '2024-03-02', '11', 'NF', '100', 'Conta contabil sem plano'),"
        "(5, '2024-03-01', '12', 'TITULO', '7/1', repeat('erro ', 120) || 'FIM')");
    EXPECT_TRUE(erro::TF_ProcessarContabilizacaoInconsistencia::hasImpressao());
    erro::TF_ProcessarContabilizacaoInconsistencia w;
    erro::RelatorioInconsistencia rel = erro::montaRelatorioInconsistencia(w);
    // The reference points into rel, which therefore has to live as long as r is used.
    Report& r = *rel.Relatorio;
    ASSERT_EQ(r.pageCount(), 1);
    const Page& p = r.pages()[0];
    EXPECT_EQ(p.find("pplbEmpresa")->text, w.sEmpresaContabil);
    EXPECT_EQ(p.find("pplbEmpresa")->text, "FRIGORIFICO CINCO");
    EXPECT_EQ(p.find("pplbPeriodo")->text, w.sPeriodoContabil);
    // The row of 1 March was inserted second but prints first, so the report orders by date.
    const auto datas = p.findAll("ppDB_DATA");
    ASSERT_EQ(datas.size(), 2);
    EXPECT_EQ(datas[0]->text, "01/03/2024");
    // The whole text (beyond the grid's 250 characters), wrapped; the next line moves down.
    const auto memos = p.findAll("ppDBMemo1");
    QString whole = memos[0]->text;
    // Each of the 120 repeats of "erro " has 5 characters and FIM adds 3, giving 603. Wrapping
    // puts line breaks in the text, so they are turned back into spaces before counting.
    EXPECT_EQ(whole.replace('\n', ' ').simplified().size(), 120 * 5 + 3);
    EXPECT_GT(memos[0]->rect.height(), 3 * memos[0]->lineHeight);
    EXPECT_NEAR(datas[1]->rect.top(), memos[0]->rect.bottom() + 0.3, 1e-9);
    // The label's top is 271.95, a fixed place on the page that does not depend on how far the
    // rows grew.
    EXPECT_DOUBLE_EQ(p.find("ppLabel4")->rect.top(), 297 - 19.05 - 6 + 1.5);

    QTemporaryDir dir;
    r.setDeviceType("PDFFile");
    r.setOutputFileName(dir.filePath("inc.pdf"));
    r.print();
    QProcess pdf;
    pdf.start("pdftotext", {"-layout", dir.filePath("inc.pdf"), "-"});
    pdf.waitForFinished(30000);
    const QString text = QString::fromUtf8(pdf.readAllStandardOutput());
    for (const char* s :
         {"Relação Inconsistências Contabilização", "Empresa:", "FRIGORIFICO CINCO",
          "Conta contabil sem plano", "TITULO", "FIM", "Pag.:", "VANTORRA Software"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
}

}  // namespace
