// The report's figures hold together whichever way it is cut, on the demo group (loaded for
// Tuesday 15/12/2026) and in both profiles (the defaults; overdue values and every forecast),
// for all local companies:
// - the report of all companies is the sum of the reports of each single company;
// - the daily report's line "A VENCER" holds what a run of the same report to 31/12/9999 has on
//   its later days;
// - a document's amounts do not move when only the period's end moves;
// - every line of the daily report ends exactly on its drill-down, every date group's summary
//   by financial group on the group's net, and the final summary on the report's last balance.
#include <gtest/gtest.h>

#include <QHash>
#include <QMap>
#include <QRegularExpression>

#include "access/Database.h"
#include "access/Query.h"
#include "cashflow/FluxoCaixaCriterios.h"
#include "cashflow/FluxoRealizado.h"
#include "cashflow/InstrucoesFluxo.h"
#include "cashflow/RelatorioFluxoCaixa.h"
#include "cashflow/VinculoCriterios.h"
#include "support/TestDb.h"

namespace fluxo::test {
namespace {

using cashflow::CriteriosFluxo;
using core::Decimal;

const QDate kHoje(2026, 12, 15);

// The flow columns of a daily line and of an analytic line, in the same order.
const QStringList kDiario = {"valor_receita",  "valor_despesa", "valor_pecuarista",
                             "valor_comissao", "valor_frete",   "valor_despesa_pendente"};
const QStringList& kAnalitico = kDiario;

// The rows of a statement: each row's columns by lower-case name, as the server's text.
using Linha = QHash<QString, QString>;

Decimal dec(const QString& texto) {
    return texto.isEmpty() ? Decimal() : Decimal::fromText(texto).value();
}

// Per key, the sums of some columns, written as text for readable failures.
using Somas = QMap<QString, QString>;

Somas soma(const QList<Linha>& linhas, const std::function<QString(const Linha&)>& chave,
           const QStringList& colunas) {
    QMap<QString, QList<Decimal>> s;
    for (const Linha& l : linhas) {
        const QString k = chave(l);
        if (k.isNull()) continue;
        QList<Decimal>& v = s[k];
        v.resize(colunas.size());
        for (int i = 0; i < colunas.size(); ++i) v[i] += dec(l.value(colunas[i]));
    }
    Somas r;
    for (auto it = s.cbegin(); it != s.cend(); ++it) {
        QStringList t;
        for (const Decimal& d : it.value()) t << d.toString(2);
        r[it.key()] = t.join(' ');
    }
    return r;
}

// The demo group with the library's database bound to it.
class Demo {
  public:
    explicit Demo(int escala) : tdb_(QStringLiteral("invariantes")) {
        tdb_.exec(QStringLiteral("select count(*) from kelvo_demo.carregar(%1, 1, '%2')")
                      .arg(escala)
                      .arg(kHoje.toString(Qt::ISODate)));
        database_.bindHandle(tdb_.db());
    }
    TestDb& db() { return tdb_; }

    QList<int> empresas() {
        QList<int> r;
        for (const QString& e :
             tdb_.rows("select codigo_empresa from kelvo_fis.empresa order by 1"))
            r << e.toInt();
        return r;
    }

    // A statement of the report run with the criteria, as a run binds them.
    QList<Linha> roda(const QString& texto, const CriteriosFluxo& c) {
        cashflow::GravaListaEmpresas(c.empresas);
        access::Query q;
        q.setSqlText(texto);
        cashflow::vinculaCriterios(q, c, 0);
        cashflow::aplicaAjustesInstrucao(q);
        q.open();
        QList<Linha> linhas;
        const QStringList nomes = q.fieldNames();
        for (int row = 0; row < q.recordCount(); ++row) {
            Linha l;
            for (int col = 0; col < nomes.size(); ++col)
                l[nomes[col].toLower()] = q.cell(row, col).asString();
            linhas << l;
        }
        return linhas;
    }
    QList<Linha> diario(const CriteriosFluxo& c) {
        return roda(cashflow::textoInstrucao("Q_Relatorio"), c);
    }
    QList<Linha> analitico(const CriteriosFluxo& c, bool detalhe = false) {
        return roda(cashflow::textoAnaliticoOrdenado(cashflow::Ordenacao::Documento, detalhe), c);
    }

  private:
    TestDb tdb_;
    access::Database database_{QStringLiteral("Data_Base")};
};

struct Perfil {
    const char* nome;
    bool completo;  // overdue values and every forecast
};
const Perfil kPerfis[] = {{"defaults", false}, {"overdue and forecasts", true}};

CriteriosFluxo criterios(const Perfil& p) {
    CriteriosFluxo c = CriteriosFluxo::padrao(kHoje, 0);
    c.empresaLocal = 0;
    c.incluiVencidos = c.previsaoCompras = c.previsaoGado = p.completo;
    c.previsaoComissao = c.previsaoFrete = p.completo;
    return c;
}

// The synthetic line's flows in the analytic columns' terms (its payables without cattle,
// commission and freight).
QString chaveDiaria(const Linha& l) {
    return l.value("data");
}

// An analytic line: one document of one date group.
QString chaveDocumento(const Linha& l) {
    return QStringList{l.value("descricao_data"), l.value("tipo_lancamento"),
                       l.value("documento"),      l.value("nome_entidade"),
                       l.value("codigo_empresa"), l.value("situacao_aprovacao")}
        .join('|');
}

class Invariantes : public ::testing::TestWithParam<int> {};

TEST_P(Invariantes, AllCompaniesAreTheSumOfEachCompany) {
    FLUXO_REQUIRE_DB();
    Demo demo(GetParam());
    const QList<int> empresas = demo.empresas();
    ASSERT_GE(empresas.size(), 2);
    for (const Perfil& p : kPerfis) {
        SCOPED_TRACE(p.nome);
        CriteriosFluxo c = criterios(p);
        const QList<Linha> todasDiario = demo.diario(c);
        const QList<Linha> todasAnalitico = demo.analitico(c);
        QList<Linha> cadaDiario, cadaAnalitico;
        for (int e : empresas) {
            c.empresas = QString::number(e);
            const QList<Linha> d = demo.diario(c);
            const QList<Linha> a = demo.analitico(c);
            for (const Linha& l : a) EXPECT_EQ(l.value("codigo_empresa"), QString::number(e));
            cadaDiario += d;
            cadaAnalitico += a;
        }
        EXPECT_EQ(soma(cadaDiario, chaveDiaria, kDiario), soma(todasDiario, chaveDiaria, kDiario));
        EXPECT_EQ(soma(cadaAnalitico, chaveDocumento, kAnalitico),
                  soma(todasAnalitico, chaveDocumento, kAnalitico));
    }
}

// The cheques issued have a window of their own, the period (the cheques that a run to 9999
// forecasts after the period stay out of the daily report's line after it); they are left out
// here. Forecasts of every day are day lines in both runs.
TEST_P(Invariantes, TheLineAfterThePeriodIsTheLaterDaysOfARunToTheEnd) {
    FLUXO_REQUIRE_DB();
    Demo demo(GetParam());
    demo.db().exec(
        "delete from kelvo_fin.movimento_bancario mb using kelvo_fin.especie_movimento e"
        " where e.codigo_especie_movimento = mb.codigo_especie_movimento and e.tipo = 'D'"
        " and e.compensacao = 1");
    for (const Perfil& p : kPerfis) {
        SCOPED_TRACE(p.nome);
        const CriteriosFluxo c = criterios(p);
        CriteriosFluxo ateOFim = c;
        ateOFim.dataFinal = QDate(9999, 12, 31);
        const QString fim = c.dataFinal.toString("yyyy-MM-dd");
        auto depois = [&](const Linha& l) {
            const QDate d = QDate::fromString(l.value("data"), "dd/MM/yyyy");
            return l.value("data") == "A VENCER" || (d.isValid() && d > c.dataFinal)
                       ? QStringLiteral("after ") + fim
                       : QString();
        };
        const Somas esperado = soma(demo.diario(c), depois, kDiario);
        ASSERT_FALSE(esperado.isEmpty());
        EXPECT_EQ(soma(demo.diario(ateOFim), depois, kDiario), esperado);
    }
}

TEST_P(Invariantes, ADocumentsAmountsDoNotMoveWithThePeriodsEnd) {
    FLUXO_REQUIRE_DB();
    Demo demo(GetParam());
    for (const Perfil& p : kPerfis) {
        SCOPED_TRACE(p.nome);
        const CriteriosFluxo c = criterios(p);
        CriteriosFluxo maisLongo = c;
        maisLongo.dataFinal = c.dataFinal.addDays(30);
        // freight and commission forecasts sum a carrier's or agent's entries of the period
        auto documento = [](const Linha& l) {
            return l.value("documento") == "PREVISAO" ? QString() : chaveDocumento(l);
        };
        const Somas antes = soma(demo.analitico(c), documento, kAnalitico);
        const Somas depois = soma(demo.analitico(maisLongo), documento, kAnalitico);
        ASSERT_GT(antes.size(), 10);
        Somas mesmos;
        for (auto it = antes.cbegin(); it != antes.cend(); ++it)
            mesmos[it.key()] = depois.value(it.key(), "absent");
        EXPECT_EQ(mesmos, antes);
    }
}

TEST_P(Invariantes, EveryLineEndsOnItsDrillDownAndEverySummaryOnItsGroup) {
    FLUXO_REQUIRE_DB();
    Demo demo(GetParam());
    for (const Perfil& p : kPerfis) {
        SCOPED_TRACE(p.nome);
        CriteriosFluxo c = criterios(p);
        c.saldoInicial = Decimal::fromCents(123456);

        // the drill-down of each line: its documents, through the window's own path for the
        // lines that open one group or several, grouped by line for the others
        cashflow::RelatorioFluxoCaixa relatorio;
        relatorio.preparaExecucao(c);
        relatorio.instrucao("Q_Relatorio").open();
        const QList<Linha> diario = demo.diario(c);
        ASSERT_GT(diario.size(), 20);
        Somas linhas;
        for (const Linha& l : diario) {
            QStringList t;
            for (const QString& col : kDiario) t << dec(l.value(col)).toString(2);
            linhas[l.value("data")] = t.join(' ');
        }
        const QList<Linha> detalhes =
            demo.analitico(relatorio.criteriosDetalhe("A VENCER").value(), true);
        const Somas porGrupo = soma(
            detalhes,
            [](const Linha& l) {
                const QString g = l.value("descricao_data");
                return g == "VENCIDOS 5 DIAS" ? QStringLiteral("VENCIDOS") : g;
            },
            kAnalitico);
        EXPECT_EQ(porGrupo, linhas);

        for (const QString& linha :
             {diario.first().value("data"), diario[1].value("data"), diario.last().value("data")}) {
            SCOPED_TRACE(linha.toStdString());
            const std::optional<CriteriosFluxo> cd = relatorio.criteriosDetalhe(linha);
            ASSERT_TRUE(cd.has_value());
            cashflow::RelatorioFluxoCaixa detalhe;
            detalhe.preparaDetalhe(*cd, linha);
            const auto& pipeline = detalhe.pipeline();
            QList<int> campos;
            for (const QString& col : kAnalitico)
                campos << int(pipeline.fieldNames().indexOf(QRegularExpression(
                    "^" + col + "$", QRegularExpression::CaseInsensitiveOption)));
            QList<Decimal> s(kAnalitico.size());
            Decimal liquido;
            for (int row = 0; row < pipeline.rowCount(); ++row) {
                for (int i = 0; i < kAnalitico.size(); ++i) {
                    const Decimal v = pipeline.decimal(row, campos[i]);
                    s[i] += v;
                    if (i == 0)
                        liquido += v;
                    else if (i < 5)
                        liquido -= v;
                }
            }
            QStringList t;
            for (const Decimal& d : s) t << d.toString(2);
            EXPECT_EQ(t.join(' '), linhas.value(linha));
            // from the balance before the line to the line's balance
            for (const Linha& l : diario)
                if (l.value("data") == linha)
                    EXPECT_EQ((cd->saldoInicial + liquido).toString(2),
                              dec(l.value("saldo_final")).toString(2));
        }

        // every date group's summary sums to the group's net; the final summary to the last
        // balance less the opening one
        const QList<Linha> analitico = demo.analitico(c);
        CriteriosFluxo cr = c;
        cr.formato = cashflow::Formato::Analitico;
        cr.resumoGrupoFinanceiro = true;
        auto liquidoDe = [](const QList<Linha>& ls, const std::function<QString(const Linha&)>& k) {
            QMap<QString, QString> r;
            QMap<QString, Decimal> s;
            for (const Linha& l : ls) {
                const QString chave = k(l);
                s[chave] += dec(l.value("valor_receita")) - dec(l.value("valor_despesa")) -
                            dec(l.value("valor_pecuarista")) - dec(l.value("valor_comissao")) -
                            dec(l.value("valor_frete"));
            }
            for (auto it = s.cbegin(); it != s.cend(); ++it) r[it.key()] = it.value().toString(2);
            return r;
        };
        const auto grupo = [](const Linha& l) { return l.value("descricao_data"); };
        const Somas resumoDias =
            soma(demo.roda(cashflow::textoInstrucao("Q_ResumoDias"), cr), grupo, {"valor"});
        EXPECT_EQ(resumoDias, liquidoDe(analitico, grupo));
        const auto tudo = [](const Linha&) { return QStringLiteral("total"); };
        EXPECT_EQ(soma(demo.roda(cashflow::textoInstrucao("Q_ResumoFinal"), cr), tudo, {"valor"}),
                  liquidoDe(analitico, tudo));
    }
}

// The realized cash flow of the demo's past month, for all companies and for each one: every day
// of the period once and in order, the days' columns summing to the kinds' totals and to "Total
// realizado", each day's running balance the one before plus its net, the last one the opening
// plus the period's net; and the report of all companies the sum of each company's.
TEST(InvariantesRealizado, DaysKindsAndTotalsAgreeOnTheDemo) {
    FLUXO_REQUIRE_DB();
    Demo demo(1);
    CriteriosFluxo c;
    c.dataInicial = kHoje.addDays(-30);
    c.dataFinal = kHoje;
    const cashflow::FluxoRealizado realizado(kHoje);
    Decimal somaEmpresas, somaAbertura;
    int comMovimento = 0;
    for (int empresa : QList<int>{0} + demo.empresas()) {
        c.empresas = empresa ? QString::number(empresa) : QString();
        const cashflow::ResultadoRealizado r = realizado.executa(c);
        SCOPED_TRACE(empresa);
        ASSERT_EQ(r.dias.size(), 31);
        Decimal colunas, saldo = r.saldoInicial;
        for (int i = 0; i < r.dias.size(); ++i) {
            const cashflow::DiaRealizado& d = r.dias[i];
            EXPECT_EQ(d.data, c.dataInicial.addDays(i));
            const Decimal liquido =
                d.receita - d.despesa - d.pecuarista - d.comissao - d.frete + d.outros;
            EXPECT_EQ(liquido, d.saldoDia) << qPrintable(d.data.toString(Qt::ISODate));
            EXPECT_EQ(d.saldoAnterior, saldo);
            saldo += d.saldoDia;
            EXPECT_EQ(d.saldoFinal, saldo);
            colunas += liquido;
        }
        Decimal classes;
        for (const auto& k : r.classes) classes += k.valor;
        EXPECT_EQ(colunas, r.totalRealizado);
        EXPECT_EQ(classes, r.totalRealizado);
        EXPECT_EQ(r.dias.last().saldoFinal, r.saldoInicial + r.totalRealizado);
        EXPECT_EQ(r.diferencaConciliacao,
                  r.movimentoContas - r.totalRealizado - r.chequesACompensar);
        if (empresa == 0) {
            somaEmpresas = -r.totalRealizado;
            somaAbertura = -r.saldoInicial;
            for (const auto& k : r.classes)
                if (!k.valor.isZero()) ++comMovimento;
        } else {
            somaEmpresas += r.totalRealizado;
            somaAbertura += r.saldoInicial;
        }
    }
    EXPECT_TRUE(somaEmpresas.isZero()) << qPrintable(somaEmpresas.toString(2));
    EXPECT_TRUE(somaAbertura.isZero()) << qPrintable(somaAbertura.toString(2));
    EXPECT_GE(comMovimento, 3);  // the month has money of several kinds
}

INSTANTIATE_TEST_SUITE_P(Demo, Invariantes, ::testing::Values(1, 10),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return "Scale" + std::to_string(i.param);
                         });

}  // namespace
}  // namespace fluxo::test
