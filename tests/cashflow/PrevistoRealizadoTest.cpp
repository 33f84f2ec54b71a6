// "Previsto x Realizado" as a report: the worked example stored as a forecast on 15/12/2026 and
// partly realized afterwards (the receivable overdue at the base date settled on 16/12, the
// payable of 400 on 16/12, the cattle payment of 100 a day late on 17/12), logged in as ordinary
// users under company grants (ana: companies 1 and 2, bia: 1 only). The page read back from its
// PDF, the workbook, the CSV and the chart; the headless command with a stored forecast and with
// one recomputed at a past base date, and its refusals; on the demo, a forecast recomputed a
// week back against the synthetic and the realized runs themselves; the window's choice
// "Previsto x Realizado" with a stored and a recomputed forecast, and its refusals.
#include <gtest/gtest.h>

#include <QApplication>
#include <QChart>
#include <QFile>
#include <QLineSeries>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include <libpq-fe.h>

#include "access/ConnectionUri.h"
#include "access/Database.h"
#include "cashflow/ComandoRelatorio.h"
#include "cashflow/DoisUsuarios.h"
#include "cashflow/FluxoFixture.h"
#include "cashflow/FluxoRealizado.h"
#include "cashflow/GraficoSaldo.h"
#include "cashflow/LinhasRelatorio.h"
#include "cashflow/Planilha.h"
#include "cashflow/PlanilhaFluxo.h"
#include "cashflow/Previa.h"
#include "cashflow/PrevisaoGuardada.h"
#include "cashflow/RelatorioFluxoCaixa.h"
#include "cashflow/RelatorioPrevistoRealizado.h"
#include "cashflow/U_RFluxoCaixaFrigorifico.h"
#include "forms/NumEdit.h"
#include "forms/Preview.h"
#include "platform/AppException.h"
#include "support/Dinheiro.h"
#include "support/TestDb.h"

using namespace fluxo;
using namespace fluxo::cashflow;
using core::Decimal;
using test::dinheiro;

namespace {

const QDate kHoje(2026, 12, 18);

struct Comparacao : test::DoisUsuarios {
    Comparacao() : DoisUsuarios("comparacao_") {
        f.exemploTrabalhado();
        f.criteria = CriteriosFluxo::padrao(QDate(2026, 12, 15), 1);
        f.criteria.incluiVencidos = true;
        f.criteria.saldoInicial = dinheiro("1000");
        // what happened after the base date
        f.baixaReceber(1, "2026-12-16", "200");
        for (const auto& [seq, data, valor] :
             {std::tuple{3, "2026-12-16", "400"}, std::tuple{4, "2026-12-17", "100"}})
            f.exec(QStringLiteral("INSERT INTO kelvo_fin.baixa_titulo_pagar "
                                  "(sequencial_titulo_pagar, data_baixa, valor) "
                                  "VALUES (%1, '%2', %3)")
                       .arg(seq)
                       .arg(data, valor));
    }
    // ana stores the worked example's synthetic run as "Dezembro".
    void guarda() {
        entra(ana);
        RelatorioFluxoCaixa rel;
        rel.preparaExecucao(f.criteria);
        PrevisaoGuardada().guarda("Dezembro", f.criteria, rel.linhas());
        rel.terminaExecucao();
    }
};

QString pdfTexto(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The page's line that starts with `inicio` (blanks aside), its words.
QStringList linhaDoPdf(const QString& texto, const QString& inicio, int depoisDe = 0) {
    const QStringList linhas = texto.split('\n');
    for (int i = depoisDe; i < linhas.size(); ++i)
        if (linhas[i].trimmed().startsWith(inicio)) return linhas[i].simplified().split(' ');
    return {};
}

QString pct(const std::optional<Decimal>& d) {
    return d ? d->toString(2).replace('.', ',') : QStringLiteral("-");
}

// The figures of a comparison as text: per column "previsto realizado WAPE acurácia".
QStringList totais(const ComparacaoPrevistoRealizado& c) {
    QStringList r;
    for (int i = 0; i < c.totais().size(); ++i) {
        const TotalComparacao& t = c.totais()[i];
        r << QStringLiteral("%1 %2 %3 %4 %5")
                 .arg(ComparacaoPrevistoRealizado::colunas()[i], t.soma.previsto.toString(2),
                      t.soma.realizado.toString(2), pct(t.wape), pct(t.acuracia));
    }
    r << "geral " + pct(c.geral().wape) + " " + pct(c.geral().acuracia);
    return r;
}

const QStringList kTotaisExemplo = {"RECEBER 0.00 200.00 100,00 0,00",
                                    "PAGAR 400.00 400.00 0,00 100,00",
                                    "PECUARISTA 100.00 100.00 200,00 0,00",
                                    "COMISSÕES 0.00 0.00 - -",
                                    "FRETE 0.00 0.00 - -",
                                    "OUTROS 0.00 0.00 - -",
                                    "geral 57,14 42,86"};

using test::Saida;
const auto& comando = test::executaFluxo;

QByteArray conteudo(const QString& arquivo) {
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// The stored forecast against what was realized, on every output: the figures, the page (title,
// the forecast named, the capped period's notice, the day 16/12 row by row, the accuracy block
// as the comparison has it), the workbook (its amounts sum to the totals), the CSV (one line per
// day and column) and the chart (the two balances).
TEST(PrevistoRealizado, AStoredForecastAgainstWhatWasRealizedOnEveryOutput) {
    FLUXO_REQUIRE_DB();
    Comparacao k;
    k.guarda();
    RelatorioPrevistoRealizado rel(kHoje);
    rel.preparaGuardada("Dezembro");
    rel.executa();
    const ComparacaoPrevistoRealizado& c = rel.comparacao();
    EXPECT_EQ(totais(c), kTotaisExemplo);
    // the stored period up to today, said so
    EXPECT_EQ(rel.criterios().dataInicial, QDate(2026, 12, 15));
    EXPECT_EQ(rel.criterios().dataFinal, kHoje);
    EXPECT_EQ(
        rel.aviso(),
        "Período limitado a hoje (18/12/2026): os dias seguintes ainda não foram realizados.");
    // the forecast's balance as the synthetic report's: 1000 + overdue 200 − 50, then 16/12
    // less 400 and 100 (the 30 awaiting approval stays out); the realized one from the accounts
    ASSERT_EQ(c.dias().size(), 4);
    EXPECT_EQ(c.dias()[0].saldoPrevisto, dinheiro("1150"));
    EXPECT_EQ(c.dias()[1].saldoPrevisto, dinheiro("650"));
    const Decimal r0 = rel.realizado().saldoInicial;
    EXPECT_EQ(c.dias()[1].saldoRealizado, r0 + dinheiro("200") - dinheiro("400"));
    EXPECT_EQ(c.dias()[3].saldoRealizado, r0 - dinheiro("300"));

    QTemporaryDir dir;
    const QString pdf = dir.filePath("c.pdf");
    rel.report().generate();
    rel.report().writePdf(pdf);
    const QString texto = pdfTexto(pdf);
    EXPECT_TRUE(texto.contains("Previsto x Realizado")) << texto.toStdString();
    EXPECT_TRUE(
        texto.contains(QStringLiteral("Previsão \"Dezembro\" de %1, guardada em").arg(k.ana)));
    EXPECT_TRUE(texto.contains("data-base 15/12/2026"));
    EXPECT_TRUE(texto.contains("Período: 15/12/2026 a 18/12/2026"));
    EXPECT_TRUE(texto.contains("Empresas: 1, 2"));
    EXPECT_TRUE(texto.contains("Período limitado a hoje (18/12/2026)"));
    EXPECT_TRUE(texto.contains("As linhas VENCIDOS e A VENCER da previsão não têm dia"));
    const int dia16 = int(texto.left(texto.indexOf("16/12/2026")).count('\n'));
    EXPECT_EQ(linhaDoPdf(texto, "16/12/2026"),
              QStringList({"16/12/2026", "Saldo", "previsto:", "650,00", "Saldo",
                           "realizado:", (r0 - dinheiro("200")).toString(2).replace('.', ',')}));
    EXPECT_EQ(linhaDoPdf(texto, "Receber", dia16),
              QStringList({"Receber", "0,00", "200,00", "200,00"}));
    EXPECT_EQ(linhaDoPdf(texto, "Pagar", dia16),
              QStringList({"Pagar", "400,00", "400,00", "0,00", "0,00"}));
    EXPECT_EQ(linhaDoPdf(texto, "Pecuarista", dia16),
              QStringList({"Pecuarista", "100,00", "0,00", "-100,00", "-100,00"}));
    // the accuracy block: the comparison's own figures
    const int acuracia =
        int(texto.left(texto.indexOf(QStringLiteral("Acurácia da previsão"))).count('\n'));
    EXPECT_TRUE(texto.contains("Erro percentual absoluto ponderado (WAPE)"));
    for (int i = 0; i < c.totais().size(); ++i) {
        QStringList esperado = {RelatorioPrevistoRealizado::nomeColuna(i)};
        if (c.totais()[i].wape) esperado << pct(c.totais()[i].wape) << pct(c.totais()[i].acuracia);
        EXPECT_EQ(linhaDoPdf(texto, RelatorioPrevistoRealizado::nomeColuna(i), acuracia), esperado);
    }
    EXPECT_EQ(linhaDoPdf(texto, "Geral", acuracia), QStringList({"Geral", "57,14", "42,86"}));

    // the workbook: a row per day and column, amounts that sum to the totals
    const QString xlsx = dir.filePath("c.xlsx");
    escrevePlanilha(rel.planilha(), xlsx);
    const test::PlanilhaLida lida = test::lePlanilhaOpenpyxl(xlsx);
    ASSERT_TRUE(lida.erro.isEmpty()) << lida.erro.toStdString();
    EXPECT_EQ(lida.abas, QStringList({"Previsto x Realizado", "Critérios"}));
    const test::FolhaLida& folha = lida.folhas["Previsto x Realizado"];
    EXPECT_EQ(test::defeitosDaTabela(folha), QStringList());
    ASSERT_EQ(folha.linhas.size(), 1 + 4 * 6);
    const int cColuna = folha.coluna("Coluna"), cPrev = folha.coluna("Previsto"),
              cReal = folha.coluna("Realizado"), cDif = folha.coluna("Diferença");
    for (int i = 0; i < c.totais().size(); ++i) {
        double p = 0, r = 0, d = 0;
        for (int l = 1; l < folha.linhas.size(); ++l) {
            if (folha.celula(l, cColuna)->valor.toString() !=
                RelatorioPrevistoRealizado::nomeColuna(i))
                continue;
            p += folha.celula(l, cPrev)->valor.toDouble();
            r += folha.celula(l, cReal)->valor.toDouble();
            d += folha.celula(l, cDif)->valor.toDouble();
        }
        const TotalComparacao& t = c.totais()[i];
        EXPECT_DOUBLE_EQ(p, t.soma.previsto.toString(2).toDouble()) << i;
        EXPECT_DOUBLE_EQ(r, t.soma.realizado.toString(2).toDouble()) << i;
        EXPECT_DOUBLE_EQ(d, t.soma.diferenca.toString(2).toDouble()) << i;
    }

    // the CSV: one line per day and column, the comparison's own lines
    const QString csv = dir.filePath("c.csv");
    escreveCsv(rel.linhas(), csv);
    const QStringList csvLinhas = QString::fromUtf8(conteudo(csv)).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(csvLinhas.size(), 1 + 4 * 6);
    EXPECT_EQ(csvLinhas[0],
              "dia,coluna,previsto,realizado,diferenca,diferenca_percentual,"
              "saldo_previsto,saldo_realizado");
    EXPECT_TRUE(csvLinhas.contains(
        QStringLiteral("2026-12-16,PECUARISTA,100.00,0.00,-100.00,-100.00,650.00,%1")
            .arg((r0 - dinheiro("200")).toString(2))));

    // the chart: the two running balances, day by day, and nothing else
    const SerieSaldo serie = rel.serie();
    ASSERT_EQ(serie.pontos.size(), 4);
    EXPECT_EQ(serie.pontos[1].saldoCents, 65000);
    std::unique_ptr<QChart> grafico(montaGrafico(serie, rel.tituloGrafico()));
    QStringList series;
    for (QAbstractSeries* s : grafico->series()) {
        series << s->name();
        EXPECT_EQ(static_cast<QLineSeries*>(s)->count(), 4);
    }
    EXPECT_EQ(series, QStringList({kSerieSaldoPrevisto, kSerieSaldoRealizado}));
    const QString png = dir.filePath("c.png");
    gravaGrafico(serie, rel.tituloGrafico(), png);
    EXPECT_TRUE(conteudo(png).startsWith("\x89PNG"));
}

// bia, granted company 1 only, is refused ana's forecast that covers company 2, by name, before
// any figure; a period asked for outside the stored one is refused too.
TEST(PrevistoRealizado, RefusesAForecastBeyondTheReadersGrantsOrPeriod) {
    FLUXO_REQUIRE_DB();
    Comparacao k;
    k.guarda();
    auto recusa = [](const std::function<void()>& faz) -> QString {
        try {
            faz();
        } catch (const ErroCriterio& e) {
            return e.mensagem();
        }
        return "(aceito)";
    };
    RelatorioPrevistoRealizado rel(kHoje);
    EXPECT_EQ(recusa([&] { rel.preparaGuardada("Dezembro", QDate(2026, 12, 14)); }),
              "O período 14/12/2026 a 14/01/2027 sai do período da previsão \"Dezembro\" "
              "(15/12/2026 a 14/01/2027).");
    k.entra(k.bia);
    EXPECT_EQ(recusa([&] { rel.preparaGuardada("Dezembro"); }),
              "A previsão \"Dezembro\" abrange empresas que o usuário não pode ver: 2.");
    EXPECT_FALSE(rel.executado());
    EXPECT_EQ(recusa([&] { rel.executa(); }),
              "Escolha a previsão guardada ou a data-base da previsão a comparar.");
}

// The command: the stored forecast narrowed to 15/12 .. 17/12, and the same forecast recomputed
// at 15/12, give the same CSV; the outputs are named; the refusals end with status 2 and one
// line, and write nothing.
TEST(PrevistoRealizado, TheHeadlessCommandComparesAndRefusesInOneLine) {
    FLUXO_REQUIRE_DB();
    Comparacao k;
    k.guarda();
    k.entra(QString());
    QTemporaryDir dir;
    const QString uri = k.f.db().uriAs(k.ana);
    auto arq = [&](const QString& nome) { return dir.filePath(nome); };
    const QStringList periodo = {"--de", "15/12/2026", "--ate", "17/12/2026"};
    Saida s = comando(
        uri, QStringList{"--formato", "previsto-realizado", "--previsao", "Dezembro"} + periodo +
                 QStringList{"--csv", arq("g.csv"), "--pdf", arq("g.pdf"), "--xlsx", arq("g.xlsx"),
                             "--grafico", arq("g.png")});
    ASSERT_EQ(s.status, 0) << s.erro.toStdString();
    EXPECT_TRUE(s.erro.contains("fluxo relatorio: relatório previsto x realizado gravado em " +
                                arq("g.pdf")))
        << s.erro.toStdString();
    EXPECT_TRUE(s.erro.contains("fluxo relatorio: gráfico do saldo gravado em " + arq("g.png")));
    EXPECT_TRUE(pdfTexto(arq("g.pdf")).contains("Período: 15/12/2026 a 17/12/2026"));
    EXPECT_FALSE(test::lePlanilhaOpenpyxl(arq("g.xlsx")).abas.isEmpty());
    EXPECT_TRUE(conteudo(arq("g.png")).startsWith("\x89PNG"));
    const QByteArray guardada = conteudo(arq("g.csv"));
    EXPECT_EQ(guardada.count('\n'), 1 + 3 * 6);

    s = comando(uri, QStringList{"--formato", "previsto-realizado", "--previsto-em", "15/12/2026",
                                 "--empresa-local", "1", "--vencidos", "--saldo-inicial",
                                 "1.000,00", "--csv", arq("r.csv")} +
                         periodo);
    ASSERT_EQ(s.status, 0) << s.erro.toStdString();
    EXPECT_EQ(conteudo(arq("r.csv")), guardada);

    const QString csv = arq("x.csv");
    const struct {
        QStringList args;
        const char* mensagem;
    } recusados[] = {
        {{"--previsao", "Nenhuma"}, "--previsao: Não há previsão guardada com o nome \"Nenhuma\"."},
        {{"--previsao", "Dezembro", "--de", "01/12/2026"},
         "--previsao: O período 01/12/2026 a 14/01/2027 sai do período da previsão"},
        {{"--previsao", "Dezembro", "--previsto-em", "15/12/2026"},
         "Use --previsao ou --previsto-em, não as duas."},
        {{},
         "informe a previsão guardada (--previsao NOME) ou a data-base da previsão "
         "recalculada (--previsto-em DD/MM/AAAA)."},
        {{"--previsto-em", "01/01/2099"},
         "A data-base da previsão (01/01/2099) é posterior a hoje"},
        {{"--previsto-em", "17/12/2026", "--de", "15/12/2026", "--ate", "17/12/2026"},
         "A data-base da previsão (17/12/2026) deve ser anterior ao fim do período (17/12/2026)."},
        {{"--previsto-em", "32/12/2026"}, "--previsto-em: data-base da previsão"},
        {{"--previsao", "Dezembro", "--empresas", "1"},
         "--empresas não vale com --previsao: a previsão guardada traz os seus critérios."},
        {{"--previsto-em", "15/12/2026", "--data-base", "15/12/2026"},
         "--data-base não vale com --formato previsto-realizado (use --previsto-em)."},
        {{"--previsto-em", "15/12/2026", "--guardar", "x"},
         "--guardar não vale com --formato previsto-realizado."},
    };
    for (const auto& r : recusados) {
        s = comando(uri, QStringList{"--formato", "previsto-realizado"} + r.args +
                             QStringList{"--csv", csv});
        EXPECT_EQ(s.status, 2) << r.mensagem << " / " << s.erro.toStdString();
        EXPECT_TRUE(s.erro.contains(QString::fromUtf8(r.mensagem))) << s.erro.toStdString();
        EXPECT_EQ(s.erro.count('\n'), 2) << s.erro.toStdString();  // the line and the hint
        EXPECT_FALSE(QFile::exists(csv));
    }
    // its options belong to its format
    s = comando(uri, {"--previsao", "Dezembro", "--csv", csv});
    EXPECT_EQ(s.status, 2);
    EXPECT_TRUE(s.erro.contains("--previsao vale só com --formato previsto-realizado."));
    // bia is refused ana's forecast as an option
    s = comando(k.f.db().uriAs(k.bia),
                {"--formato", "previsto-realizado", "--previsao", "Dezembro", "--csv", csv});
    EXPECT_EQ(s.status, 2);
    EXPECT_TRUE(s.erro.contains("abrange empresas que o usuário não pode ver: 2."));
    EXPECT_FALSE(QFile::exists(csv));
}

// On the demo (loaded for 15/12/2026): a forecast recomputed at 08/12 over 08/12 .. 15/12 for
// all local companies with overdue values and every forecast. Its "Realizado" per column is
// the realized run's column totals, and its "Previsto" the synthetic run's day lines summed.
TEST(PrevistoRealizado, OnTheDemoTheSidesAreTheRunsThemselves) {
    FLUXO_REQUIRE_DB();
    const QDate hoje(2026, 12, 15);
    test::TestDb tdb(QStringLiteral("previsto_realizado"));
    tdb.exec(QStringLiteral("select count(*) from kelvo_demo.carregar(1, 1, '%1')")
                 .arg(hoje.toString(Qt::ISODate)));
    access::Database base(QStringLiteral("Data_Base"));
    base.bindHandle(tdb.db());

    CriteriosFluxo c = CriteriosFluxo::padrao(QDate(2026, 12, 8), 0);
    c.dataFinal = hoje;
    c.incluiVencidos = c.previsaoCompras = c.previsaoGado = c.previsaoComissao = c.previsaoFrete =
        true;
    RelatorioPrevistoRealizado rel(hoje);
    rel.preparaRecalculada(c);
    rel.executa();
    const ComparacaoPrevistoRealizado& comp = rel.comparacao();

    const ResultadoRealizado real = FluxoRealizado(hoje).executa(c);
    const DiaRealizado& t = real.totais;
    const QList<Decimal> realizado = {t.receita,  t.despesa, t.pecuarista,
                                      t.comissao, t.frete,   t.outros};
    RelatorioFluxoCaixa sintetico;
    sintetico.preparaExecucao(c);
    const LinhasRelatorio linhas = sintetico.linhas();
    sintetico.terminaExecucao();
    const QStringList campos = {"valor_receita", "valor_despesa", "valor_pecuarista",
                                "valor_comissao", "valor_frete"};
    QList<Decimal> previsto(6);
    int dias = 0;
    for (const QStringList& l : linhas.linhas) {
        if (l[linhas.coluna("ordem")] != "2") continue;
        const QDate d = QDate::fromString(l[linhas.coluna("data")], Qt::ISODate);
        // a forecast dated outside the period is no day of it
        if (d < c.dataInicial || d > c.dataFinal) continue;
        ++dias;
        for (int i = 0; i < campos.size(); ++i)
            previsto[i] += Decimal::fromText(l[linhas.coluna(campos[i])]).value().rounded(2);
    }
    EXPECT_GT(dias, 5);  // the days with money
    // the realized days as the comparison takes them, to the cent
    QList<Decimal> realizadoDias(6);
    for (const DiaRealizado& d : real.dias) {
        const Decimal v[] = {d.receita, d.despesa, d.pecuarista, d.comissao, d.frete, d.outros};
        for (int i = 0; i < 6; ++i) realizadoDias[i] += v[i].rounded(2);
    }
    const Decimal centavoPorDia = Decimal::fromCents(real.dias.size());
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(comp.totais()[i].soma.realizado, realizadoDias[i]) << i;
        EXPECT_LE((comp.totais()[i].soma.realizado - realizado[i]).abs(), centavoPorDia) << i;
        EXPECT_EQ(comp.totais()[i].soma.previsto, previsto[i]) << i;
    }
    EXPECT_FALSE(realizado[0].isZero());
    EXPECT_FALSE(previsto[0].isZero());
    // the forecast's running balance is the synthetic report's "Saldo Atual" on the last day,
    // and the realized one the realized run's, to the cent a day
    const QStringList& ultimo = *std::find_if(
        linhas.linhas.cbegin(), linhas.linhas.cend(),
        [&](const QStringList& l) { return l[linhas.coluna("data")] == "2026-12-15"; });
    EXPECT_EQ(comp.dias().last().saldoPrevisto,
              Decimal::fromText(ultimo[linhas.coluna("saldo_final")]).value().rounded(2));
    EXPECT_LE((comp.dias().last().saldoRealizado - t.saldoFinal).abs(), centavoPorDia);
    base.unbind();
}

// ---------------------------------------------------------------------------------------------
// The window

namespace {

// The window logged in as ana, shown after she stored "Dezembro"; the messages it gives
// collected.
struct JanelaComparacao {
    Comparacao k;
    std::unique_ptr<TF_RFluxoCaixaFrigorifico> janela;
    QStringList erros;
    JanelaComparacao() {
        platform::setExceptionHandler([this](QObject*, const QString& m) { erros << m; });
        k.guarda();
        janela = std::make_unique<TF_RFluxoCaixaFrigorifico>();
        janela->show();
        QApplication::setActiveWindow(janela.get());
    }
    ~JanelaComparacao() {
        janela.reset();
        platform::setExceptionHandler({});
    }
    void escolhe() {
        janela->cmbRelatorio->setCurrentIndex(
            janela->cmbRelatorio->findText("Previsto x Realizado"));
    }
    // The example's criteria typed (local company 1, 15/12/2026 to 14/01/2027, base date
    // 15/12/2026, opening 1.000,00 with the overdue), then the comparison chosen.
    void escolheComOsCriteriosDoExemplo() {
        auto& w = *janela;
        w.cmbEmpresaLocal->setCurrentIndex(w.cmbEmpresaLocal->findData(1));
        w.edtDataInicial->setDate(QDate(2026, 12, 15));
        w.edtDataFinal->setDate(QDate(2027, 1, 14));
        w.edtDataBase->setDate(QDate(2026, 12, 15));
        w.edtSaldoInicial->setValue(dinheiro("1000"));
        w.cbIncluirValoresVencidos->setChecked(true);
        escolhe();
    }
};

}  // namespace

// "Previsto x Realizado" lists ana's stored forecasts beside the recomputed one, in a place of
// its own (no control moves); the one chosen (an older one of the same name too) disables the
// criteria it brings, and its page opens in the preview with the workbook and the two balances
// of the chart; back to the forecast, every control as it was.
TEST(JanelaPrevistoRealizado, AStoredForecastChosenInTheListOpensItsPageInThePreview) {
    FLUXO_REQUIRE_DB();
    JanelaComparacao j;
    auto& w = *j.janela;
    QHash<QWidget*, QRect> lugares;
    for (QWidget* c : w.findChildren<QWidget*>())
        if (!c->objectName().isEmpty() && !c->objectName().startsWith("qt_"))
            lugares[c] = c->geometry();
    w.edtSaldoInicial->setValue(dinheiro("123.45"));
    const QString base = w.edtDataBase->text(), inicio = w.edtDataInicial->text();
    EXPECT_FALSE(w.cmbPrevisao->isVisibleTo(&w));
    // a newer "Dezembro" without the opening balance, stored while the window is open
    CriteriosFluxo semSaldo = j.k.f.criteria;
    semSaldo.saldoInicial = Decimal();
    RelatorioFluxoCaixa rel;
    rel.preparaExecucao(semSaldo);
    PrevisaoGuardada().guarda("Dezembro", semSaldo, rel.linhas());
    rel.terminaExecucao();

    j.escolhe();
    ASSERT_TRUE(w.cmbPrevisao->isVisibleTo(&w));
    ASSERT_EQ(w.cmbPrevisao->count(), 3);
    EXPECT_EQ(w.cmbPrevisao->itemText(0), "(recalcular na Data Base)");
    const QRegularExpression item(
        QStringLiteral("^Dezembro — %1 — \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d$").arg(j.k.ana));
    for (int i : {1, 2})
        EXPECT_TRUE(item.match(w.cmbPrevisao->itemText(i)).hasMatch())
            << w.cmbPrevisao->itemText(i).toStdString();
    // recomputed: the forecast's criteria apply, the format does not
    EXPECT_TRUE(w.edtDataBase->isEnabled());
    EXPECT_TRUE(w.cbIncluirValoresVencidos->isEnabled());
    EXPECT_FALSE(w.rgFormato->isEnabled());
    w.cmbPrevisao->setCurrentIndex(2);  // the older one, with the opening balance
    QWidget* const trazidos[] = {w.edtDataBase,   w.edtSaldoInicial, w.cbIncluirValoresVencidos,
                                 w.cbComprasGado, w.cmbEmpresaLocal, w.edtEmpresa,
                                 w.btnEmpresa,    w.edtDataInicial,  w.edtDataFinal,
                                 w.rgFormato};
    for (QWidget* c : trazidos) EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    for (auto it = lugares.cbegin(); it != lugares.cend(); ++it)
        EXPECT_EQ(it.key()->geometry(), it.value()) << it.key()->objectName().toStdString();

    QTemporaryDir dir;
    const QString xlsx = dir.filePath("c.xlsx");
    bool visto = false;
    QString nome, titulo, previsao;
    QStringList series;
    fluxo::test::quandoPreviewPronto([&](forms::TF_Preview* p) {
        visto = true;
        nome = p->visualizador->report()->name();
        for (const report::Page& pg : p->visualizador->report()->pages()) {
            if (const auto* it = pg.find("ppLabelTitulo")) titulo = it->text;
            if (const auto* it = pg.find("ppLabelPrevisao")) previsao = it->text;
        }
        EXPECT_TRUE(p->B_Exportar->isVisible());
        EXPECT_TRUE(p->B_Grafico->isVisible());
        p->exportaPlanilha(xlsx);
        p->mostraGrafico(p);
        if (auto* g = p->findChild<JanelaGrafico*>())
            for (QAbstractSeries* s : g->grafico()->series()) series << s->name();
        p->B_Sair->click();
    });
    w.B_Visualiza->click();
    ASSERT_TRUE(visto);
    EXPECT_TRUE(j.erros.isEmpty()) << j.erros.join('\n').toStdString();
    EXPECT_EQ(nome, "ppReportPrevistoRealizado");
    EXPECT_EQ(titulo, "Previsto x Realizado");
    EXPECT_TRUE(previsao.startsWith(
        QStringLiteral("Previsão \"Dezembro\" de %1, guardada em").arg(j.k.ana)))
        << previsao.toStdString();
    ASSERT_NE(w.previstoRealizado(), nullptr);
    EXPECT_EQ(totais(w.previstoRealizado()->comparacao()), kTotaisExemplo);
    // 1000 + the overdue 200 − 50: the forecast chosen, not the newest of its name
    EXPECT_EQ(w.previstoRealizado()->entrada().saldoInicialPrevisto, dinheiro("1150"));
    EXPECT_EQ(test::lePlanilhaOpenpyxl(xlsx).abas,
              QStringList({"Previsto x Realizado", "Critérios"}));
    EXPECT_EQ(series, QStringList({kSerieSaldoPrevisto, kSerieSaldoRealizado}));

    // back to the forecast: what the comparison disabled is enabled again, as it was
    w.cmbRelatorio->setCurrentIndex(w.cmbRelatorio->findText("Previsto"));
    EXPECT_FALSE(w.cmbPrevisao->isVisibleTo(&w));
    for (QWidget* c : trazidos) EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_EQ(w.edtDataBase->text(), base);
    EXPECT_EQ(w.edtDataInicial->text(), inicio);
    EXPECT_EQ(w.edtSaldoInicial->Value(), dinheiro("123.45"));
    // and the forecast chosen stays chosen for the next comparison
    j.escolhe();
    EXPECT_EQ(w.cmbPrevisao->currentIndex(), 2);
}

// "(recalcular na Data Base)" recomputes the forecast at the window's base date over its period
// and criteria: at 15/12/2026 it is the forecast ana stored that day, figure for figure. A
// comparison that cannot run is refused with its message before any preview opens, and the
// controls keep what was typed: a base date not before the period's end, an incomplete one, and
// the stored forecast once ana no longer sees every company it covers.
TEST(JanelaPrevistoRealizado, TheRecomputedForecastIsTheWindowsDataBasesAndRefusalsOpenNoPreview) {
    FLUXO_REQUIRE_DB();
    JanelaComparacao j;
    auto& w = *j.janela;
    int previews = 0;
    QString previsao;
    w.visualizaLayout = [&](QObject*, report::Report& r) {
        ++previews;
        r.generate();
        for (const report::Page& pg : r.pages())
            if (const auto* it = pg.find("ppLabelPrevisao")) previsao = it->text;
    };
    j.escolheComOsCriteriosDoExemplo();
    ASSERT_EQ(w.cmbPrevisao->currentIndex(), 0);
    w.B_Visualiza->click();
    EXPECT_TRUE(j.erros.isEmpty()) << j.erros.join('\n').toStdString();
    ASSERT_EQ(previews, 1);
    EXPECT_EQ(previsao, "Previsão recalculada na data-base 15/12/2026");
    ASSERT_NE(w.previstoRealizado(), nullptr);
    EXPECT_EQ(totais(w.previstoRealizado()->comparacao()), kTotaisExemplo);

    struct Caso {
        const char* oque;
        std::function<void()> prepara;
        QString mensagem;
    };
    const Caso casos[] = {
        {"base date on the period's end",
         [&] {
             w.edtDataFinal->setDate(QDate(2026, 12, 17));
             w.edtDataBase->setDate(QDate(2026, 12, 17));
         },
         "A data-base da previsão (17/12/2026) deve ser anterior ao fim do período "
         "(17/12/2026)."},
        {"incomplete base date", [&] { w.edtDataBase->setText("12/"); },
         "Data base incompleta ou inválida"},
        {"stored forecast beyond the grants",
         [&] {
             j.k.f.exec(QStringLiteral("DELETE FROM kelvo.usuario_empresa WHERE usuario = '%1' "
                                       "AND codigo_empresa = 2")
                            .arg(j.k.ana));
             w.cmbPrevisao->setCurrentIndex(1);
         },
         "A previsão \"Dezembro\" abrange empresas que o usuário não pode ver: 2."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.oque);
        c.prepara();
        const QString base = w.edtDataBase->text(), fim = w.edtDataFinal->text();
        j.erros.clear();
        w.B_Visualiza->click();
        ASSERT_EQ(j.erros.size(), 1);
        EXPECT_TRUE(j.erros[0].startsWith(c.mensagem)) << j.erros[0].toStdString();
        EXPECT_EQ(previews, 1);
        EXPECT_EQ(w.edtDataBase->text(), base);
        EXPECT_EQ(w.edtDataFinal->text(), fim);
    }
}

// Cancel in the preview while a statement of the comparison waits on the server (another program
// holds the receivables locked), with the forecast recomputed (the synthetic statement waits)
// and with the stored one (the realized statement waits): the preview closes with nothing laid
// out, the statement no longer waits on the server while the lock is still held, no message
// comes, the criteria stay as typed, and the same comparison runs whole once the lock is gone.
TEST(JanelaPrevistoRealizado, CancelWhileAStatementRunsLeavesNothingAndTheWindowRunsAgain) {
    FLUXO_REQUIRE_DB();
    JanelaComparacao j;
    auto& w = *j.janela;
    j.escolheComOsCriteriosDoExemplo();
    ASSERT_EQ(w.cmbPrevisao->count(), 2);

    PGconn* outra = PQconnectdb(j.k.f.db().uri().toUtf8().constData());
    ASSERT_EQ(PQstatus(outra), CONNECTION_OK);
    auto esperando = [outra] { return fluxo::test::sessoesEsperandoBloqueio(outra); };
    auto criterios = [&w] {
        return QStringList{w.cmbRelatorio->currentText(),
                           w.cmbPrevisao->currentText(),
                           w.cmbEmpresaLocal->currentText(),
                           w.edtDataInicial->text(),
                           w.edtDataFinal->text(),
                           w.edtDataBase->text(),
                           w.edtSaldoInicial->text(),
                           w.cbIncluirValoresVencidos->isChecked() ? "vencidos" : ""};
    };

    for (int previsao : {0, 1}) {
        SCOPED_TRACE(previsao == 0 ? "recomputed" : "stored");
        w.cmbPrevisao->setCurrentIndex(previsao);
        const QStringList antes = criterios();
        PQclear(
            PQexec(outra, "BEGIN; LOCK TABLE kelvo_fin.titulo_receber IN ACCESS EXCLUSIVE MODE"));
        const auto [cancelado, gerado, paginas] =
            fluxo::test::visualizaECancela(w.B_Visualiza, esperando);
        EXPECT_TRUE(cancelado);
        EXPECT_FALSE(gerado);
        EXPECT_EQ(paginas, 0);
        EXPECT_EQ(esperando(), 0);  // the lock is still held: the statement was stopped
        PQclear(PQexec(outra, "ROLLBACK"));
        ASSERT_NE(w.previstoRealizado(), nullptr);
        EXPECT_FALSE(w.previstoRealizado()->executado());
        EXPECT_TRUE(j.erros.isEmpty()) << j.erros.join('\n').toStdString();
        EXPECT_EQ(criterios(), antes);
        EXPECT_TRUE(w.B_Visualiza->isEnabled());

        // the same comparison again, to its end
        bool visto = false;
        fluxo::test::quandoPreviewPronto([&](forms::TF_Preview* p) {
            visto = p->visualizador->report()->pageStore().size() > 0;
            p->B_Sair->click();
        });
        w.B_Visualiza->click();
        EXPECT_TRUE(visto);
        EXPECT_TRUE(j.erros.isEmpty()) << j.erros.join('\n').toStdString();
        ASSERT_NE(w.previstoRealizado(), nullptr);
        ASSERT_TRUE(w.previstoRealizado()->executado());
        EXPECT_EQ(totais(w.previstoRealizado()->comparacao()), kTotaisExemplo);
        EXPECT_EQ(criterios(), antes);
    }
    PQfinish(outra);
}
