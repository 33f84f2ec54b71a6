// The composed texts and the criteria binding.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "access/Query.h"
#include "cashflow/FluxoFixture.h"
#include "cashflow/InstrucoesFluxo.h"
#include "cashflow/VinculoCriterios.h"

namespace fluxo::test {
namespace {

using cashflow::compoeTexto;
using cashflow::textoInstrucao;

TEST(StatementText, SectionsKeptByFormAndStatement) {
    const QString text =
        "a\n--#if sintetico\nb\n--#else\nc\n--#if !Q_Resumo\nd\n--#endif\n--#endif\ne";
    EXPECT_EQ(compoeTexto(text, {"sintetico", "Q_Relatorio"}), "a\nb\ne");
    EXPECT_EQ(compoeTexto(text, {"resumo", "Q_ResumoFinal"}), "a\nc\nd\ne");
    EXPECT_EQ(compoeTexto(text, {"resumo", "Q_Resumo"}), "a\nc\ne");
    EXPECT_THROW(compoeTexto("--#if x\na", {}), std::runtime_error);
    EXPECT_THROW(compoeTexto("--#endif", {}), std::runtime_error);
    EXPECT_THROW(compoeTexto("--#whatever", {}), std::runtime_error);
    EXPECT_THROW(textoInstrucao("Q_Nada"), std::invalid_argument);
    // an included text composed with other words than the including one
    const QString analytic = compoeTexto("--#include classe_data", {"analitico"});
    EXPECT_TRUE(analytic.contains("'V5'"));
    EXPECT_EQ(compoeTexto("--#include classe_data -sintetico +analitico", {"sintetico"}), analytic);
    EXPECT_THROW(compoeTexto("--#include classe_data analitico", {}), std::runtime_error);
}

// What reaches the database: one statement per name with the program tag, no composer markers,
// no "::" (a literal colon for the access layer) and, for the analytic one, the three ordering
// blocks on.
TEST(StatementText, ComposedTextsAreWhatTheWindowSends) {
    for (const QString& name : cashflow::nomesInstrucoes()) {
        const QString t = textoInstrucao(name);
        EXPECT_FALSE(t.contains("--#")) << qPrintable(name);
        EXPECT_FALSE(t.contains("::")) << qPrintable(name);
        EXPECT_TRUE(t.contains(name == "Q_EmpresaLocal" ? "/*PRG #8142*/" : "/*PRG #8142 */"))
            << qPrintable(name);
    }
    EXPECT_TRUE(textoInstrucao("Q_Relatorio").startsWith("--sintetico\n"));
    EXPECT_TRUE(textoInstrucao("Q_RelatorioAnalitico").startsWith("select --analitico\n"));
    EXPECT_TRUE(textoInstrucao("Q_Resumo").contains("select --resumo\n"));
    const QString a = textoInstrucao("Q_RelatorioAnalitico");
    for (const char* block : {"DOCUMENTO", "ENTIDADE", "DATA"}) {
        EXPECT_EQ(a.count(QStringLiteral("/*%1(I)*/").arg(block)), 1) << block;
        EXPECT_EQ(a.count(QStringLiteral("/*%1(F)*/").arg(block)), 1) << block;
    }
    const QString entidade = cashflow::textoAnaliticoOrdenado(cashflow::Ordenacao::Entidade);
    EXPECT_TRUE(entidade.contains("/*DOCUMENTO(R)") && entidade.contains("DOCUMENTO(R)*/"));
    EXPECT_TRUE(entidade.contains("/*ENTIDADE(I)*/") && entidade.contains("/*DATA(R)"));
}

// One name, one value: the criteria fill every spelling of a parameter, and each statement
// asks exactly for the parameters it documents.
TEST(StatementText, ParametersOfEachStatement) {
    const QStringList common = {"data_base",
                                "data_inicial",
                                "data_final",
                                "empresa_local",
                                "filtrarempresa",
                                "inclui_vencidos",
                                "incluir_titulo_pendente_fluxo",
                                "previsao_compras",
                                "previsao_gado",
                                "previsao_comissao",
                                "previsao_frete"};
    auto names = [](const QString& statement) {
        access::Query q;
        q.setSqlText(statement == "Q_RelatorioAnalitico"
                         ? cashflow::textoAnaliticoOrdenado(cashflow::Ordenacao::DataEntidade)
                         : textoInstrucao(statement));
        QStringList n;
        for (const auto& p : q.params()) n << p.name().toLower();
        n.sort();
        return n;
    };
    QStringList withBalance = common + QStringList{"saldo_inicial"};
    withBalance.sort();
    QStringList withDay = common + QStringList{"data"};
    withDay.sort();
    QStringList plain = common;
    plain.sort();
    EXPECT_EQ(names("Q_Relatorio"), withBalance);
    EXPECT_EQ(names("Q_RelatorioAnalitico"), withBalance);
    EXPECT_EQ(names("Q_Resumo"), withDay);
    EXPECT_EQ(names("Q_ResumoFinal"), plain);
    EXPECT_EQ(names("Q_ResumoDias"), plain);
    EXPECT_EQ(names("Q_Saldo_Inicial"),
              (QStringList{"codigo_empresa_local", "data_base", "data_final", "data_inicial"}));
    EXPECT_TRUE(names("Q_EmpresaLocal").isEmpty());
    const QStringList realizado = {"data_final", "data_inicial", "empresa_local", "filtrarempresa"};
    EXPECT_EQ(names("Q_Realizado"), realizado);
    EXPECT_EQ(names("Q_RealizadoClasses"), realizado);
}

// A payable of value 0 whose cost row has a value gives no share: no statement fails on it.
TEST(StatementText, PayableOfValueZeroWithAValuedCostRowFailsNoStatement) {
    FLUXO_REQUIRE_DB();
    FluxoFixture f;
    f.pagar(1, "2026-12-16", "0");
    f.custo(1, 100, "50");
    f.exec(
        "INSERT INTO kelvo_fin.contrato_cambio (id_contrato_cambio, codigo_empresa,"
        " numero_contrato, sequencial_titulo_pagar, moeda, data_contrato, valor, valor_cambio)"
        " VALUES (1, 1, 'C', 1, 1, '2026-12-01', 10, 1)");
    f.pagar(2, "2026-12-16", "0");
    f.custo(2, 100, "50");
    f.receber(3, "2026-12-16", "10");
    f.dataResumo = QDate(2026, 12, 16);
    EXPECT_EQ(f.run("Q_Relatorio", {"data", "valor_despesa_bruta"}),
              QStringList{"16/12/2026|0.00"});
    EXPECT_EQ(f.run("Q_RelatorioAnalitico", {"documento"}), QStringList{"TIT R3"});
    EXPECT_EQ(f.run("Q_Resumo", {"grupo_empenho", "valor"}), QStringList{"RECEBER|10.00"});
    EXPECT_EQ(f.run("Q_ResumoFinal", {"grupo_empenho", "valor"}), QStringList{"RECEBER|10.00"});
}

// Named values of an included text: every {{name}} takes its value; one left without fails.
TEST(StatementText, IncludedTextTakesNamedValues) {
    const QString t = compoeTexto(
        "--#include fechamento_comissao_frete empresa=e.codigo_empresa entidade=x.id_entidade "
        "tipo=FC nome=f",
        {});
    EXPECT_TRUE(t.contains("fc.codigo_empresa = e.codigo_empresa AND fc.tipo = 'FC'"));
    EXPECT_TRUE(t.contains(") f_cal ON true"));
    EXPECT_FALSE(t.contains("{{"));
    EXPECT_THROW(compoeTexto("--#include fechamento_comissao_frete empresa=e.codigo_empresa "
                             "entidade=x.id_entidade tipo=FC",
                             {}),
                 std::runtime_error);
    // a value handed on to a text that the included text includes in its turn
    const QString forecast = compoeTexto(
        "--#include previsao_conta_entidade +assessor lancamento=04 empenho=-11 fechamento=CC "
        "previsao=previsao_comissao movimento=CG tipo_entidade=6",
        {});
    EXPECT_TRUE(forecast.contains("fc.tipo = 'CC'"));
    EXPECT_TRUE(forecast.contains("ce.tipo = 'CG'"));
    EXPECT_TRUE(forecast.contains("JOIN kelvo_pec.assessor_pecuario"));
    EXPECT_FALSE(forecast.contains("{{"));
    try {
        compoeTexto(
            "--#include previsao_conta_entidade lancamento=04 empenho=-11 "
            "previsao=previsao_comissao movimento=CG tipo_entidade=6",
            {});
        ADD_FAILURE() << "a text without its closing calendar's kind was composed";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString(e.what()).contains("no value for fechamento")) << e.what();
    }
}

// The closing calendar as the statements join it gives what the routine gives, on every day
// from late January to early April (a closing day past the month's end clamped to its last day,
// February, the base date on the closing day and the day before), with an entity's own calendar
// taking precedence over its company's, and nothing for a company or kind without one.
TEST(StatementText, JoinedClosingCalendarIsTheRoutines) {
    FLUXO_REQUIRE_DB();
    FluxoFixture f;
    f.empresa(3, "SEM CALENDARIO");
    f.entidade(7, "COM CALENDARIO PROPRIO");
    f.entidade(8, "DA EMPRESA");
    f.exec(
        "INSERT INTO kelvo_fin.fechamento_comissao_frete (codigo_empresa, tipo, id_entidade,"
        " dia_fechamento, dias_pagamento) VALUES (1, 'FC', NULL, 31, 5), (1, 'FC', 7, 10, 3),"
        " (1, 'CV', NULL, 1, 0), (1, 'CC', 8, 29, 2)");
    int compared = 0;
    for (const char* tipo : {"FC", "CV", "CC", "FV"}) {
        access::Query q;
        q.setSqlText(compoeTexto(
            QStringLiteral(
                "SELECT k.empresa, k.entidade, f.data_saldo, f.data_pagamento,\n"
                "       pkg_fechamento_comissao_frete.retorna_data_fechamento(k.empresa,\n"
                "           k.entidade, '%1', CAST(:data_base AS date), 'SALDO'),\n"
                "       pkg_fechamento_comissao_frete.retorna_data_fechamento(k.empresa,\n"
                "           k.entidade, '%1', CAST(:data_base AS date), 'DATA')\n"
                "  FROM (VALUES (1, 7), (1, 8), (1, NULL), (3, 8)) k(empresa, entidade)\n"
                "--#include fechamento_comissao_frete empresa=k.empresa entidade=k.entidade "
                "tipo=%1 nome=f")
                .arg(tipo),
            {}));
        for (int dia = 0; dia < 75; ++dia) {
            const QDate base = QDate(2027, 1, 25).addDays(dia);
            q.close();
            q.paramByName("data_base").setDate(base);
            q.open();
            for (; !q.eof(); q.next(), ++compared) {
                const QString where = QStringLiteral("%1 on %2, company %3, entity %4")
                                          .arg(tipo, base.toString(Qt::ISODate),
                                               q.field(0).asString(), q.field(1).asString());
                EXPECT_EQ(q.field(2).asString(), q.field(4).asString()) << qPrintable(where);
                EXPECT_EQ(q.field(3).asString(), q.field(5).asString()) << qPrintable(where);
            }
        }
    }
    EXPECT_EQ(compared, 4 * 75 * 4);
}

}  // namespace
}  // namespace fluxo::test
