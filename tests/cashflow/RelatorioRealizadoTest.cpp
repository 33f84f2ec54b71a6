// The realized cash flow as a report: its page read back from the PDF, its workbook and CSV, the
// headless command's outputs and refusals, and the window's choice "Realizado" with its preview
// and Cancel. Small data: account 1 of company 1, 01/12/2026 .. 05/12/2026 (RealizadoTest's
// reconciliation case), today 15/12/2026 where the run is given its day.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QValueAxis>
#include <cmath>
#include <memory>

#include <libpq-fe.h>

#include "Planilha.h"
#include "cashflow/ComandoRelatorio.h"
#include "cashflow/FluxoFixture.h"
#include "cashflow/GraficoSaldo.h"
#include "cashflow/LayoutComum.h"
#include "cashflow/Previa.h"
#include "cashflow/RelatorioRealizado.h"
#include "cashflow/U_RFluxoCaixaFrigorifico.h"
#include "forms/NumEdit.h"
#include "forms/Preview.h"
#include "platform/AppException.h"
#include "report/Report.h"

namespace fluxo::test {
namespace {

using cashflow::CriteriosFluxo;
using cashflow::RelatorioRealizado;
using core::Decimal;

const QDate kHoje(2026, 12, 15);

QString pdfTexto(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString dataBr(const QDate& d) {
    return d.toString("dd/MM/yyyy");
}

// Account 1 of company 1 with 1 000.00 of its own; on 02/12 an issued cheque booked on 20/11
// clears (40.00), on 03/12 a deposit of 250.00 that carries a receivable settlement and a cheque
// of 70.00 clears, on 04/12 a fee of 12.50 and a receivable settled in cash (30.00); a cheque of
// 80.00 booked on 01/12 is not cleared. The accounts' daily totals have 7.77 of debit on 04/12
// that no movement explains: "Diferença não conciliada" is -37.77 (the cash 30.00 and the 7.77).
void conciliacao(FluxoFixture& f) {
    f.criteria.dataInicial = QDate(2026, 12, 1);
    f.criteria.dataFinal = QDate(2026, 12, 5);
    f.criteria.empresaLocal = 1;
    f.exec(
        "INSERT INTO kelvo_fin.especie_movimento (codigo_especie_movimento, descricao, tipo,"
        " compensacao) VALUES (2, 'TARIFA', 'D', 0), (3, 'DEPOSITO', 'C', 0)");
    f.exec("UPDATE kelvo_fin.conta_corrente SET saldo_inicial = 1000");
    f.chequePagar(7, "2026-12-02", "40",
                  "data = '2026-11-20', situacao = 'C', data_conciliacao = '2026-12-02'");
    f.chequePagar(5, "2026-12-03", "70", "situacao = 'C', data_conciliacao = '2026-12-03'");
    f.chequePagar(6, "2026-12-20", "80");
    f.exec(
        "INSERT INTO kelvo_fin.movimento_bancario (sequencial_movimento_bancario,"
        " sequencial_conta_corrente, codigo_especie_movimento, data, valor)"
        " VALUES (1, 1, 3, '2026-12-03', 250), (2, 1, 2, '2026-12-04', 12.50)");
    f.receber(1, "2026-12-03", "250");
    f.receber(2, "2026-12-03", "30");
    f.exec(
        "INSERT INTO kelvo_fin.baixa_titulo_receber (sequencial_titulo_receber, data_baixa, valor,"
        " sequencial_movimento_bancario) VALUES (1, '2026-12-03', 250, 1),"
        " (2, '2026-12-04', 30, NULL)");
    f.exec(
        "INSERT INTO kelvo_fin.saldo_conta (sequencial_conta_corrente, data, valor_debito,"
        " valor_credito) VALUES (1, '2026-11-20', 40, 0), (1, '2026-12-01', 150, 0),"
        " (1, '2026-12-03', 0, 250), (1, '2026-12-04', 20.27, 0)");
}

// The page's lines as pdftotext lays them out, for the worked data.
const QStringList kLinhasDaPagina = {
    "Fluxo de Caixa Realizado",
    "03/12/2026\\s+250,00\\s+70,00\\s+0,00\\s+0,00\\s+0,00\\s+0,00\\s+180,00\\s+1\\.140,00",
    "04/12/2026\\s+30,00\\s+0,00\\s+0,00\\s+0,00\\s+0,00\\s+-12,50\\s+17,50\\s+1\\.157,50",
    "Totais\\s+280,00\\s+110,00\\s+0,00\\s+0,00\\s+0,00\\s+-12,50\\s+157,50\\s*\\n",
    "Recebimentos\\s+280,00",
    "Cheques emitidos compensados\\s+-110,00",
    "Outros movimentos\\s+-12,50",
    "Total realizado\\s+157,50",
    "Movimento das contas\\s+79,73",
    "Cheques emitidos a compensar\\s+-40,00",
    "Diferença não conciliada\\s+-37,77",
    "Saldo Inicial:\\s+1\\.000,00",
    "Usuário:\\s+\\S+",
};

const report::PageItem* item(const QList<report::Page>& paginas, const QString& nome) {
    for (const report::Page& p : paginas)
        if (const report::PageItem* it = p.find(nome)) return it;
    return nullptr;
}

// The page, read back from its PDF: the days, the totals and the end block as the run figured
// them, the notice of the capped period under the header; the difference in red when there is
// one, and printed (in black) when there is none.
TEST(RelatorioRealizado, ThePageShowsTheDaysTotalsAndTheReconciliationOfTheRun) {
    FLUXO_REQUIRE_DB();
    struct Caso {
        const char* nome;
        bool dados;
        QDate ate;
        QStringList linhas;
        QString aviso;
        QString diferenca;  // as printed
        QColor cor;
    };
    const Caso casos[] = {
        {"worked data, period to 20/12 capped at today", true, QDate(2026, 12, 20), kLinhasDaPagina,
         "Período limitado a hoje (15/12/2026): os dias seguintes ainda não foram realizados.",
         "-37,77", QColor(Qt::red)},
        {"no money at all",
         false,
         QDate(2026, 12, 5),
         {"Diferença não conciliada\\s+0,00", "Total realizado\\s+0,00",
          "05/12/2026(\\s+0,00){7}\\s+0,00\\s*\\n"},
         QString(),
         "0,00",
         QColor(Qt::black)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        FluxoFixture f;
        if (c.dados) conciliacao(f);
        f.criteria.dataInicial = QDate(2026, 12, 1);
        f.criteria.dataFinal = c.ate;
        RelatorioRealizado rel(kHoje);
        report::Report& r = rel.preparaExecucao(f.criteria);
        EXPECT_EQ(rel.aviso(), c.aviso);
        r.setDeviceType("Screen");
        r.generate();
        ASSERT_TRUE(rel.resultado());
        QTemporaryDir dir;
        const QString pdf = dir.filePath("realizado.pdf");
        r.writePdf(pdf);
        const QString texto = pdfTexto(pdf);
        for (const QString& l : c.linhas)
            EXPECT_TRUE(QRegularExpression(l).match(texto).hasMatch()) << l.toStdString() << "\n"
                                                                       << texto.toStdString();
        // every day of the period once, up to today
        const int dias = int(QDate(2026, 12, 1).daysTo(std::min(c.ate, kHoje)) + 1);
        EXPECT_EQ(
            texto.count(QRegularExpression("(?m)^[ \\t]*\\d\\d/12/2026[ \\t]+-?[\\d.]+,\\d\\d")),
            dias);
        if (!c.aviso.isEmpty()) {
            const int titulo = int(texto.indexOf("Fluxo de Caixa Realizado"));
            const int aviso = int(texto.indexOf(c.aviso));
            EXPECT_GT(aviso, titulo);
            EXPECT_LT(aviso, texto.indexOf("Saldo do dia"));
        }
        // the end block's difference is the statement's, coloured by whether there is one
        const report::PageItem* dif = item(r.pages(), "ppDiferenca");
        ASSERT_NE(dif, nullptr);
        EXPECT_EQ(dif->text, c.diferenca);
        EXPECT_EQ(QString(dif->text).replace(',', '.'),
                  rel.resultado()->diferencaConciliacao.toString(2));
        EXPECT_EQ(dif->color, c.cor);
    }
}

// The chart draws each day's other bank movements (no title behind them) as a bar of their own,
// "Outros", net: below zero on the day of the fee, above it on the day of a deposit with no
// title. Each day's bars, receipts less payments plus others, are the day's net, and the value
// axis reaches down to the lowest bar. The forecast's chart, whose lines have no such column,
// has no such bar.
TEST(RelatorioRealizado, TheChartsBarsOfEachDayAddUpToItsNetWithTheOtherMovements) {
    FLUXO_REQUIRE_DB();
    FluxoFixture f;
    conciliacao(f);
    f.exec(
        "INSERT INTO kelvo_fin.movimento_bancario (sequencial_movimento_bancario,"
        " sequencial_conta_corrente, codigo_especie_movimento, data, valor)"
        " VALUES (3, 1, 3, '2026-12-05', 5.25)");
    RelatorioRealizado rel(kHoje);
    rel.preparaExecucao(f.criteria);
    const cashflow::SerieSaldo serie = rel.serie();
    ASSERT_TRUE(rel.resultado());
    const QList<cashflow::DiaRealizado>& dias = rel.resultado()->dias;
    ASSERT_EQ(dias.size(), 5);

    auto barrasDe = [](QChart* grafico) {
        QHash<QString, QBarSet*> conjuntos;
        for (QAbstractSeries* s : grafico->series())
            if (auto* b = qobject_cast<QBarSeries*>(s))
                for (QBarSet* c : b->barSets()) conjuntos[c->label()] = c;
        return conjuntos;
    };
    const std::unique_ptr<QChart> grafico(cashflow::montaGrafico(serie, rel.tituloGrafico()));
    const QHash<QString, QBarSet*> barras = barrasDe(grafico.get());
    QStringList nomes = barras.keys();
    nomes.sort();
    ASSERT_EQ(nomes, QStringList({cashflow::kSerieOutros, cashflow::kSeriePagamentos,
                                  cashflow::kSerieReceitas}));
    auto cents = [](double v) { return qint64(std::llround(v * 100)); };
    QList<qint64> outros;
    for (int i = 0; i < dias.size(); ++i) {
        SCOPED_TRACE(dataBr(dias[i].data).toStdString());
        ASSERT_EQ(barras[cashflow::kSerieOutros]->count(), dias.size());
        const qint64 liquido = cents(barras[cashflow::kSerieReceitas]->at(i)) -
                               cents(barras[cashflow::kSeriePagamentos]->at(i)) +
                               cents(barras[cashflow::kSerieOutros]->at(i));
        EXPECT_EQ(liquido, dias[i].saldoDia.toCents());
        outros << cents(barras[cashflow::kSerieOutros]->at(i));
    }
    EXPECT_EQ(outros, QList<qint64>({0, 0, 0, -1250, 525}));
    const QList<QAbstractAxis*> eixos = grafico->axes(Qt::Vertical);
    ASSERT_EQ(eixos.size(), 1);
    EXPECT_LE(qobject_cast<QValueAxis*>(eixos[0])->min(), -12.5);

    cashflow::SerieSaldo previsto;
    previsto.pontos << cashflow::PontoSaldo{"16/12/2026", 20000, 5000, 15000, {}, {}};
    const std::unique_ptr<QChart> semOutros(cashflow::montaGrafico(previsto, "Saldo Atual"));
    EXPECT_FALSE(barrasDe(semOutros.get()).contains(cashflow::kSerieOutros));
}

// The workbook: a row per day under the page's titles, the amount columns summing to the
// page's totals, the last balance the page's, and the totals per kind and the reconciliation
// on a sheet of their own.
TEST(RelatorioRealizado, TheWorkbookSumsToThePagesTotals) {
    FLUXO_REQUIRE_DB();
    FluxoFixture f;
    conciliacao(f);
    RelatorioRealizado rel(kHoje);
    rel.preparaExecucao(f.criteria);
    QTemporaryDir dir;
    const QString xlsx = dir.filePath("realizado.xlsx");
    cashflow::escrevePlanilha(rel.planilha(), xlsx);
    const PlanilhaLida p = lePlanilhaOpenpyxl(xlsx);
    ASSERT_TRUE(p.erro.isEmpty()) << p.erro.toStdString();
    EXPECT_EQ(p.abas, (QStringList{"Fluxo de Caixa Realizado", "Critérios", "Resumo"}));
    const FolhaLida& t = p.folhas["Fluxo de Caixa Realizado"];
    EXPECT_EQ(t.cabecalho(), (QStringList{"Data", "Receber", "Pagar", "Pecuarista", "Comissões",
                                          "Fretes", "Outros", "Saldo do dia", "Saldo final"}));
    EXPECT_TRUE(defeitosDaTabela(t).isEmpty()) << defeitosDaTabela(t).join('\n').toStdString();
    ASSERT_EQ(t.linhas.size(), 6);  // the header and 01/12 .. 05/12
    auto soma = [&](const QString& titulo) {
        Decimal s;
        for (int r = 1; r < t.linhas.size(); ++r)
            if (const CelulaLida* c = t.celula(r, t.coluna(titulo)))
                s += Decimal::fromDouble(c->valor.toDouble());
        return s.toString(2);
    };
    const QList<std::pair<QString, QString>> totais = {
        {"Receber", "280.00"},     {"Pagar", "110.00"}, {"Pecuarista", "0.00"},
        {"Comissões", "0.00"},     {"Fretes", "0.00"},  {"Outros", "-12.50"},
        {"Saldo do dia", "157.50"}};
    for (const auto& [titulo, total] : totais)
        EXPECT_EQ(soma(titulo), total) << titulo.toStdString();
    EXPECT_EQ(t.celula(5, t.coluna("Saldo final"))->mostrado, "1,157.50");
    EXPECT_EQ(t.celula(3, 0)->mostrado, "03/12/2026");

    QHash<QString, QString> resumo;
    const FolhaLida& r = p.folhas["Resumo"];
    for (int i = 0; i < r.linhas.size(); ++i)
        resumo[r.celula(i, 0)->valor.toString()] = r.celula(i, 1)->mostrado;
    EXPECT_EQ(resumo["Total realizado"], "157.50");
    EXPECT_EQ(resumo["Diferença não conciliada"], "-37.77");
    EXPECT_EQ(resumo["Recebimentos"], "280.00");
    EXPECT_EQ(resumo["Saldo inicial"], "1,000.00");
}

// ---------------------------------------------------------------------------------------------
// fluxo relatorio --formato realizado

using test::executaFluxo;
using test::linhasDoArquivo;
using test::Saida;

TEST(RelatorioSemTelaRealizado, WritesEveryOutputAndTellsACappedPeriod) {
    FLUXO_REQUIRE_DB();
    FluxoFixture f;
    conciliacao(f);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("r.pdf"), csv = dir.filePath("r.csv"),
                  xlsx = dir.filePath("r.xlsx"), png = dir.filePath("r.png");
    Saida s = executaFluxo(f.db().uri(), {"--formato", "realizado", "--empresa-local", "1", "--de",
                                          "01/12/2026", "--ate", "05/12/2026", "--pdf", pdf,
                                          "--csv", csv, "--xlsx", xlsx, "--grafico", png});
    ASSERT_EQ(s.status, 0) << s.erro.toStdString();
    EXPECT_TRUE(s.erro.contains("fluxo relatorio: relatório realizado gravado em " + pdf + "\n"))
        << s.erro.toStdString();
    EXPECT_FALSE(s.erro.contains("Período limitado"));
    const QString texto = pdfTexto(pdf);
    for (const QString& l : kLinhasDaPagina)
        EXPECT_TRUE(QRegularExpression(l).match(texto).hasMatch()) << l.toStdString();
    // the CSV: the statement's columns, one line a day with the figures the page prints
    const QStringList linhas = linhasDoArquivo(csv);
    ASSERT_EQ(linhas.size(), 6);
    EXPECT_EQ(linhas[0],
              "data,valor_receita,valor_despesa,valor_pecuarista,valor_comissao,valor_frete,"
              "valor_outros,saldo_dia,saldo_anterior,saldo_final,valor_contas,"
              "valor_cheques_compensar");
    EXPECT_TRUE(linhas[3].startsWith("2026-12-03,250.00,70.00,0,0,0,0,180.00,960.00,1140.00,"))
        << linhas[3].toStdString();
    EXPECT_TRUE(QFile::exists(xlsx));
    EXPECT_GT(QFile(png).size(), 0);

    // a period beyond today runs up to today and says so
    const QDate hoje = QDate::currentDate();
    const QString csv2 = dir.filePath("r2.csv");
    s = executaFluxo(f.db().uri(), {"--formato", "realizado", "--de", dataBr(hoje.addDays(-2)),
                                    "--ate", dataBr(hoje.addDays(3)), "--csv", csv2});
    ASSERT_EQ(s.status, 0) << s.erro.toStdString();
    EXPECT_TRUE(s.erro.contains("fluxo relatorio: Período limitado a hoje (" + dataBr(hoje) +
                                "): os dias seguintes ainda não foram realizados.\n"))
        << s.erro.toStdString();
    EXPECT_EQ(linhasDoArquivo(csv2).size(), 4);  // the header and three days
}

// What the realized report cannot run is refused before any statement, as the other refusals
// are (status 2), and so are the forecast's own options: they would be silently ignored.
TEST(RelatorioSemTelaRealizado, RefusesAPeriodItCannotRunAndTheForecastsOptions) {
    FLUXO_REQUIRE_DB();
    FluxoFixture f;
    QTemporaryDir dir;
    const QString csv = dir.filePath("x.csv");
    const QDate hoje = QDate::currentDate();
    const QStringList base = {"--formato", "realizado", "--csv", csv};
    struct Caso {
        QStringList args;
        QString mensagem;
    };
    const Caso casos[] = {
        {{"--de", "10/12/2026", "--ate", "09/12/2026"},
         "Período inválido: a data final (09/12/2026) é anterior à data inicial (10/12/2026)."},
        {{"--de", "01/12/2025", "--ate", "02/12/2026"},
         "O período do realizado vai de no máximo um ano."},
        {{"--de", dataBr(hoje.addDays(1)), "--ate", dataBr(hoje.addDays(5))},
         "O período começa depois de hoje (" + dataBr(hoje) +
             "): nenhum dia dele foi realizado ainda."},
        {{"--vencidos"}, "--vencidos não vale para o formato realizado"},
        {{"--previsoes", "gado"}, "--previsoes não vale para o formato realizado"},
        {{"--data-base", "01/12/2026"}, "--data-base não vale para o formato realizado"},
        {{"--saldo-inicial", "10"}, "--saldo-inicial não vale para o formato realizado"},
        {{"--saldo-automatico"}, "--saldo-automatico não vale para o formato realizado"},
        {{"--ordenacao", "data"}, "--ordenacao não vale para o formato realizado"},
        {{"--guardar", "X"}, "--guardar não vale para o formato realizado"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Saida s = executaFluxo(f.db().uri(), base + c.args);
        EXPECT_EQ(s.status, 2) << s.erro.toStdString();
        EXPECT_TRUE(s.erro.startsWith("fluxo relatorio: " + c.mensagem)) << s.erro.toStdString();
    }
    const Saida s = executaFluxo(f.db().uri(), {"--formato", "realizado"});
    EXPECT_EQ(s.status, 2);
    EXPECT_TRUE(s.erro.contains("Informe ao menos uma saída: --pdf, --csv, --xlsx ou --grafico."))
        << s.erro.toStdString();
    EXPECT_FALSE(QFile::exists(csv));
}

// ---------------------------------------------------------------------------------------------
// The window

struct Janela {
    FluxoFixture f{FluxoFixture::Cadastros::Janela};
    cashflow::TF_RFluxoCaixaFrigorifico w;
    QStringList erros;
    Janela() {
        platform::setExceptionHandler([this](QObject*, const QString& m) { erros << m; });
        w.show();
        QApplication::setActiveWindow(&w);
        // a receivable settled on 02/12
        f.receber(1, "2026-12-02", "123.45");
        f.exec(
            "INSERT INTO kelvo_fin.baixa_titulo_receber (sequencial_titulo_receber, data_baixa,"
            " valor) VALUES (1, '2026-12-02', 123.45)");
        w.edtDataInicial->setDate(QDate(2026, 12, 1));
        w.edtDataFinal->setDate(QDate(2026, 12, 5));
    }
    ~Janela() { platform::setExceptionHandler({}); }
};

TEST(JanelaRealizado, ChoosingRealizadoDisablesWhatDoesNotApplyAndOpensItsPreview) {
    FLUXO_REQUIRE_DB();
    Janela j;
    auto& w = j.w;
    const QRect formato = w.rgFormato->geometry();
    EXPECT_EQ(w.cmbRelatorio->currentText(), "Previsto");
    w.cmbRelatorio->setCurrentIndex(w.cmbRelatorio->findText("Realizado"));
    QWidget* const naoValem[] = {w.rgFormato,       w.edtDataBase,
                                 w.edtSaldoInicial, w.cbIncluirValoresVencidos,
                                 w.cbComprasGado,   w.CheckGrupoFinanceiro};
    for (QWidget* c : naoValem) EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    for (QWidget* c :
         {static_cast<QWidget*>(w.edtEmpresa), static_cast<QWidget*>(w.btnEmpresa),
          static_cast<QWidget*>(w.edtDataInicial), static_cast<QWidget*>(w.cmbEmpresaLocal)})
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_EQ(w.rgFormato->geometry(), formato);
    EXPECT_EQ(w.gbOpcaoDeImpressao->height(), 200);
    // an incomplete base date does not matter to the realized report
    w.edtDataBase->setText("12/");

    bool visto = false;
    QString titulo, nome;
    QStringList dias;
    fluxo::test::quandoPreviewPronto([&](forms::TF_Preview* p) {
        visto = true;
        nome = p->visualizador->report()->name();
        for (const report::Page& pg : p->visualizador->report()->pages()) {
            if (const auto* it = pg.find("ppLabelTitulo")) titulo = it->text;
            for (const auto* it : pg.findAll("VALOR_RECEITA")) dias << it->text;
        }
        EXPECT_TRUE(p->B_Exportar->isVisible());
        EXPECT_TRUE(p->B_Grafico->isVisible());
        p->B_Sair->click();
    });
    w.B_Visualiza->click();
    ASSERT_TRUE(visto);
    EXPECT_EQ(nome, cashflow::kLayoutRealizado);
    EXPECT_EQ(titulo, "Fluxo de Caixa Realizado");
    EXPECT_EQ(dias, (QStringList{"0,00", "123,45", "0,00", "0,00", "0,00"}));
    ASSERT_NE(w.realizado(), nullptr);
    EXPECT_EQ(w.realizado()->criterios().dataFinal, QDate(2026, 12, 5));
    EXPECT_TRUE(j.erros.isEmpty()) << j.erros.join('\n').toStdString();

    // a period starting after today is refused with the run's message, no preview
    w.edtDataInicial->setDate(QDate::currentDate().addDays(1));
    w.edtDataFinal->setDate(QDate::currentDate().addDays(2));
    w.B_Visualiza->click();
    ASSERT_EQ(j.erros.size(), 1);
    EXPECT_TRUE(j.erros[0].startsWith("O período começa depois de hoje"))
        << j.erros[0].toStdString();

    // back to the forecast, its controls as they were
    w.cmbRelatorio->setCurrentIndex(w.cmbRelatorio->findText("Previsto"));
    for (QWidget* c : naoValem) {
        if (c != w.CheckGrupoFinanceiro) {
            EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
        }
    }
    EXPECT_FALSE(w.CheckGrupoFinanceiro->isEnabled());  // synthetic format
}

// Cancel while the realized statement waits on the server stops it there: the preview closes
// with no page and the run keeps no result, nothing is half-shown.
TEST(JanelaRealizado, CancelWhileTheStatementRunsLeavesNothing) {
    FLUXO_REQUIRE_DB();
    Janela j;
    auto& w = j.w;
    w.cmbRelatorio->setCurrentIndex(w.cmbRelatorio->findText("Realizado"));
    // another program holds the receivables locked, so the statement waits
    PGconn* outra = PQconnectdb(j.f.db().uri().toUtf8().constData());
    ASSERT_EQ(PQstatus(outra), CONNECTION_OK);
    PQclear(PQexec(outra, "BEGIN; LOCK TABLE kelvo_fin.titulo_receber IN ACCESS EXCLUSIVE MODE"));
    auto esperando = [outra] { return fluxo::test::sessoesEsperandoBloqueio(outra); };
    const auto [cancelado, gerado, paginas] =
        fluxo::test::visualizaECancela(w.B_Visualiza, esperando);
    PQclear(PQexec(outra, "ROLLBACK"));
    PQfinish(outra);
    EXPECT_TRUE(cancelado);
    EXPECT_FALSE(gerado);
    EXPECT_EQ(paginas, 0);
    ASSERT_NE(w.realizado(), nullptr);
    EXPECT_FALSE(w.realizado()->resultado().has_value());
    EXPECT_TRUE(j.erros.isEmpty()) << j.erros.join('\n').toStdString();
}

}  // namespace
}  // namespace fluxo::test
