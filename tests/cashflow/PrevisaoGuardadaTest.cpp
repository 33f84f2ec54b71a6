// Stored forecasts through the report's own class, logged in as ordinary users under company
// grants: the worked example's synthetic run stored, listed and loaded back as it was issued;
// names as typed; a forecast covering a company the reader is not granted refused by name and
// never shown in part; the newest readable one of a name, the reader's own first; "fluxo
// relatorio --guardar" end to end; the window's "Guardar previsão".
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include "access/ConnectionUri.h"
#include "cashflow/DoisUsuarios.h"
#include "cashflow/FluxoFixture.h"
#include "cashflow/LinhasRelatorio.h"
#include "cashflow/PrevisaoGuardada.h"
#include "cashflow/RelatorioFluxoCaixa.h"
#include "cashflow/U_RFluxoCaixaFrigorifico.h"
#include "forms/NumEdit.h"
#include "platform/AppException.h"
#include "report/Report.h"
#include "support/Conexao.h"
#include "support/Dinheiro.h"
#include "support/RespostasMensagens.h"

using namespace fluxo;
using namespace fluxo::cashflow;
using test::dinheiro;

namespace {

// The worked example with the two ordinary logins.
struct Previsoes : test::DoisUsuarios {
    Previsoes() : DoisUsuarios("previsao_") {
        f.exemploTrabalhado();
        // the worked example's criteria
        f.criteria = CriteriosFluxo::padrao(QDate(2026, 12, 15), 1);
        f.criteria.incluiVencidos = true;
        f.criteria.previsaoCompras = f.criteria.previsaoGado = f.criteria.previsaoComissao =
            f.criteria.previsaoFrete = true;
        f.criteria.saldoInicial = dinheiro("1000");
    }
    // The synthetic run of the criteria, as the window and the command run it: its lines.
    LinhasRelatorio roda(const CriteriosFluxo& c) {
        RelatorioFluxoCaixa rel;
        rel.preparaExecucao(c);
        LinhasRelatorio l = rel.linhas();
        rel.terminaExecucao();
        return l;
    }
    static QString texto(const QList<LinhaPrevisao>& linhas) {
        QStringList t;
        for (const LinhaPrevisao& l : linhas)
            t << QStringLiteral("%1 %2 %3 %4")
                     .arg(l.ordem)
                     .arg(l.data.toString("dd/MM"), l.coluna, l.valor.toString(2));
        return t.join("; ");
    }
};

QString recusa(const std::function<void()>& faz) {
    try {
        faz();
    } catch (const ErroCriterio& e) {
        return e.mensagem();
    }
    return QStringLiteral("(aceito)");
}

}  // namespace

TEST(PrevisaoGuardada, StoresTheRunsLinesAndLoadsThemBackAsIssued) {
    FLUXO_REQUIRE_DB();
    Previsoes p;
    p.entra(p.ana);
    const LinhasRelatorio linhas = p.roda(p.f.criteria);
    const QList<LinhaPrevisao> esperadas = PrevisaoGuardada::linhasSinteticas(linhas);
    // the worked example by hand: overdue 200 in and 50 out; on 16/12 payables 400, cattle 100
    // and 30 awaiting approval; nothing else (zeros are not stored)
    EXPECT_EQ(Previsoes::texto(esperadas),
              "1  RECEBER 200.00; 1  PAGAR 50.00; 2 16/12 PAGAR 400.00; "
              "2 16/12 PECUARISTA 100.00; 2 16/12 PENDENTE 30.00");

    PrevisaoGuardada g;
    const PrevisaoGuardada::Guardada r = g.guarda("Dezembro", p.f.criteria, linhas);
    EXPECT_EQ(r.linhas, 5);
    const QList<ResumoPrevisao> lista = g.lista();
    ASSERT_EQ(lista.size(), 1);
    EXPECT_EQ(lista[0].nome, "Dezembro");
    EXPECT_EQ(lista[0].usuario, p.ana);
    EXPECT_EQ(lista[0].dataInicial, p.f.criteria.dataInicial);
    EXPECT_EQ(lista[0].dataFinal, p.f.criteria.dataFinal);
    EXPECT_TRUE(lista[0].criadoEm.isValid());

    const Previsao lida = g.carrega("Dezembro");
    EXPECT_EQ(lida.resumo.id, r.id);
    EXPECT_EQ(lida.linhas, esperadas);
    EXPECT_EQ(lida.empresas, (QList<int>{1, 2}));  // none chosen: all of ana's
    const CriteriosFluxo& c = lida.criterios;
    EXPECT_EQ(c.empresaLocal, 1);
    EXPECT_EQ(c.dataBase, p.f.criteria.dataBase);
    EXPECT_EQ(c.saldoInicial, dinheiro("1000"));
    EXPECT_TRUE(c.incluiVencidos);
    EXPECT_TRUE(c.previsaoCompras && c.previsaoGado && c.previsaoComissao && c.previsaoFrete);

    // companies chosen: those, once each, the memo kept as typed (the run itself refuses a
    // company the user may not see)
    CriteriosFluxo escolhidas = p.f.criteria;
    escolhidas.empresas = " 2\n\n2\n";
    g.guarda("Só a filial", escolhidas, p.roda(escolhidas));
    EXPECT_EQ(g.carrega("Só a filial").empresas, QList<int>{2});
    EXPECT_EQ(g.carrega("Só a filial").criterios.empresas, " 2\n\n2\n");
    EXPECT_EQ(g.lista().size(), 2);
}

// Names are data: stored and found exactly as typed; a blank one and one longer than the
// column are refused before anything is written.
TEST(PrevisaoGuardada, NamesAreStoredAndFoundAsTyped) {
    FLUXO_REQUIRE_DB();
    Previsoes p;
    p.entra(p.ana);
    const LinhasRelatorio linhas = p.roda(p.f.criteria);
    PrevisaoGuardada g;
    const QString cem = QString(99, QChar('a')) + QStringLiteral("ç");
    for (const QString& nome :
         {QStringLiteral("Previsão \"Natal\" 25/12"), QStringLiteral("x'; DROP TABLE y; --"),
          QStringLiteral("../a\\b;c/d"), QStringLiteral(" com espaços "), cem}) {
        g.guarda(nome, p.f.criteria, linhas);
        EXPECT_EQ(g.carrega(nome).resumo.nome, nome);
    }
    EXPECT_EQ(recusa([&] { g.carrega("com espaços"); }),
              "Não há previsão guardada com o nome \"com espaços\".");
    const struct {
        QString nome;
        const char* mensagem;
    } recusados[] = {
        {"", "Informe um nome para a previsão."},
        {" \t ", "Informe um nome para a previsão."},
        {cem + "b", "O nome da previsão pode ter até 100 caracteres (o informado tem 101)."},
    };
    for (const auto& k : recusados)
        EXPECT_EQ(recusa([&] { g.guarda(k.nome, p.f.criteria, linhas); }), k.mensagem);
    EXPECT_EQ(g.lista().size(), 5);
}

// A forecast covering company 2 is refused to bia (granted 1 only) by name, with the company
// she lacks; she neither lists it nor reads its lines directly. Of a name stored by both, each
// loads the newest one he may read, his own first.
TEST(PrevisaoGuardada, AForecastBeyondTheReadersGrantsIsRefusedNamingTheCompanies) {
    FLUXO_REQUIRE_DB();
    Previsoes p;
    p.entra(p.ana);
    PrevisaoGuardada g;
    g.guarda("Grupo", p.f.criteria, p.roda(p.f.criteria));
    p.entra(p.bia);
    EXPECT_EQ(recusa([&] { g.carrega("Grupo"); }),
              "A previsão \"Grupo\" abrange empresas que o usuário não pode ver: 2.");
    EXPECT_EQ(recusa([&] { g.carrega("Outra"); }),
              "Não há previsão guardada com o nome \"Outra\".");
    EXPECT_TRUE(g.lista().isEmpty());
    test::Conexao bia(p.f.db().uriAs(p.bia));
    EXPECT_EQ(bia.scalar("select count(*) from kelvo_fin.previsao_fluxo_linha"), "0");
    EXPECT_EQ(bia.scalar("select count(*) from kelvo_fin.previsao_fluxo"), "0");
    EXPECT_EQ(p.f.db().scalar("select count(*) from kelvo_fin.previsao_fluxo_linha"), "5");

    // bia's own "Grupo" (company 1 only), stored after ana's: hers for her, ana's for ana
    CriteriosFluxo so1 = p.f.criteria;
    so1.saldoInicial = dinheiro("7");
    g.guarda("Grupo", so1, p.roda(so1));
    EXPECT_EQ(g.carrega("Grupo").criterios.saldoInicial, dinheiro("7"));
    p.entra(p.ana);
    EXPECT_EQ(g.carrega("Grupo").criterios.saldoInicial, dinheiro("1000"));
    EXPECT_EQ(g.lista().size(), 2);  // ana reads both
}

namespace {

struct SaidaFluxo {
    int status = -1;
    QString erro;
};

SaidaFluxo relatorio(const QString& uri, const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(FLUXO_HOST_EXE), QStringList{"--db", uri, "relatorio"} + args);
    p.waitForFinished(300000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace

TEST(PrevisaoGuardada, TheHeadlessCommandStoresTheRunItMade) {
    FLUXO_REQUIRE_DB();
    Previsoes p;
    QTemporaryDir dir;
    const QString csv = dir.filePath("s.csv");
    const QStringList base = {
        "--empresa-local", "1",          "--de",       "15/12/2026",      "--ate",   "14/01/2027",
        "--data-base",     "15/12/2026", "--vencidos", "--saldo-inicial", "1.000,00"};
    SaidaFluxo s = relatorio(p.f.db().uriAs(p.ana),
                             base + QStringList{"--guardar", "Fim de ano; \"1\"", "--csv", csv});
    ASSERT_EQ(s.status, 0) << s.erro.toStdString();
    EXPECT_TRUE(
        s.erro.contains("fluxo relatorio: Previsão \"Fim de ano; \"1\"\" guardada: 5 linhas.\n"))
        << s.erro.toStdString();
    EXPECT_TRUE(QFile::exists(csv));
    p.entra(p.ana);
    const Previsao lida = PrevisaoGuardada().carrega("Fim de ano; \"1\"");
    EXPECT_EQ(lida.resumo.usuario, p.ana);
    EXPECT_EQ(Previsoes::texto(lida.linhas),
              "1  RECEBER 200.00; 1  PAGAR 50.00; 2 16/12 PAGAR 400.00; "
              "2 16/12 PECUARISTA 100.00; 2 16/12 PENDENTE 30.00");
    EXPECT_EQ(lida.criterios.saldoInicial, dinheiro("1000"));

    // the forecast alone, without a file
    s = relatorio(p.f.db().uriAs(p.ana), base + QStringList{"--guardar=Só ela"});
    ASSERT_EQ(s.status, 0) << s.erro.toStdString();
    EXPECT_EQ(PrevisaoGuardada().lista().size(), 2);

    const struct {
        QStringList args;
        const char* mensagem;
    } recusados[] = {
        {{"--guardar", "  "}, "--guardar: Informe um nome para a previsão."},
        {{"--guardar", "x", "--formato", "analitico"},
         "--guardar vale só para o formato sintético"},
        {{"--guardar"}, "--guardar"},
    };
    for (const auto& k : recusados) {
        s = relatorio(p.f.db().uriAs(p.ana), k.args);
        EXPECT_EQ(s.status, 2) << s.erro.toStdString();
        EXPECT_TRUE(s.erro.contains(k.mensagem)) << s.erro.toStdString();
    }
    EXPECT_EQ(PrevisaoGuardada().lista().size(), 2);
}

// "Guardar previsão" in the criteria window: refused before a synthetic run; after one, the
// name asked for stores its lines; a refused name is offered again as typed.
TEST(PrevisaoGuardada, TheWindowsButtonStoresTheLastSyntheticRun) {
    FLUXO_REQUIRE_DB();
    Previsoes p;
    p.entra(p.ana);
    QStringList erros;
    platform::setExceptionHandler([&](QObject*, const QString& m) { erros << m; });
    {
        TF_RFluxoCaixaFrigorifico w;
        w.visualizaLayout = [](QObject*, report::Report& r) { r.generate(); };
        QStringList oferecidos;
        QStringList digitar = {"   ", "Da janela"};
        w.pedeNomePrevisao = [&](QString& nome) {
            oferecidos << nome;
            nome = digitar.takeFirst();
            return true;
        };
        w.show();
        // the existing toolbar buttons keep their places; the new one comes after them
        EXPECT_GT(w.B_GuardarPrevisao->x(), w.B_Sair->x());

        w.B_GuardarPrevisao->click();
        EXPECT_EQ(erros.value(0),
                  "Visualize ou imprima o relatório sintético antes de guardar a previsão.");

        w.edtDataInicial->setDate(QDate(2026, 12, 15));
        w.edtDataFinal->setDate(QDate(2027, 1, 14));
        w.edtDataBase->setDate(QDate(2026, 12, 15));
        w.edtSaldoInicial->setValue(dinheiro("1000"));
        w.cbIncluirValoresVencidos->setChecked(true);
        w.B_Visualiza->click();
        ASSERT_TRUE(w.ultimaSintetica());

        w.B_GuardarPrevisao->click();  // a blank name: refused, kept
        EXPECT_EQ(erros.value(1), "Informe um nome para a previsão.");
        test::RespostasMensagens respostas({QMessageBox::Ok});
        w.B_GuardarPrevisao->click();
        EXPECT_EQ(oferecidos, (QStringList{"", "   "}));
        EXPECT_EQ(respostas.textos, QStringList{"Previsão \"Da janela\" guardada: 5 linhas."});
        EXPECT_EQ(erros.size(), 2) << erros.join('\n').toStdString();
    }
    platform::setExceptionHandler({});
    QList<ResumoPrevisao> lista = PrevisaoGuardada().lista();
    ASSERT_EQ(lista.size(), 1);
    EXPECT_EQ(lista[0].nome, "Da janela");
    EXPECT_EQ(Previsoes::texto(PrevisaoGuardada().carrega("Da janela").linhas),
              "1  RECEBER 200.00; 1  PAGAR 50.00; 2 16/12 PAGAR 400.00; "
              "2 16/12 PECUARISTA 100.00; 2 16/12 PENDENTE 30.00");
}
