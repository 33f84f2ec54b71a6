// The database commands of the host program and the demo group.
#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "access/ConnectionUri.h"
#include "support/Hospedeiro.h"
#include "support/TestDb.h"

using fluxo::test::TestDb;

namespace {

using Saida = fluxo::test::SaidaHospedeiro;
const auto executa = fluxo::test::executaHospedeiro;

// Counts and sums over the demo's documents: equal fingerprints mean equal data for the report.
QString impressaoDigital(TestDb& db) {
    return db.scalar(R"(
        select concat_ws(' ',
            (select count(*) || ':' || sum(valor) from kelvo_fin.titulo_receber),
            (select count(*) || ':' || sum(valor) from kelvo_fin.baixa_titulo_receber),
            (select count(*) || ':' || sum(valor) || ':' || max(data_vencimento) from kelvo_fin.titulo_pagar),
            (select count(*) || ':' || sum(valor) from kelvo_fin.custo_titulo_pagar),
            (select count(*) || ':' || sum(valor) from kelvo_fin.baixa_titulo_pagar),
            (select count(*) || ':' || sum(valor) from kelvo_fin.cheque_pre),
            (select count(*) || ':' || sum(valor) from kelvo_fin.movimento_bancario),
            (select sum(valor_credito - valor_debito) from kelvo_fin.saldo_conta),
            (select count(*) || ':' || sum(valor) from kelvo_fin.movimento_contrato_cambio),
            (select count(*) || ':' || sum(valor) from kelvo_ven.conta_corrente_entidade),
            (select count(*) || ':' || sum(valor) from kelvo_fin.conta_corrente_agente),
            (select count(*) || ':' || sum(valor_total) from kelvo_mat.item_compra),
            (select count(*) || ':' || sum(porcentagem) from kelvo_pec.forma_pagamento_ordem_compra),
            (select count(*) || ':' || sum(peso_medio * valor_arroba * quantidade) from kelvo_pec.item_ordem_compra_gado),
            (select count(*) from kelvo_mat.nota_entrada),
            (select string_agg(nome, ',' order by id_entidade) from kelvo_ven.entidade where id_entidade % 97 = 1))
    )");
}

// The demo's past month loaded on `hoje`: "between hoje - 30 and hoje".
QString mesDemo(const QString& hoje) {
    return QStringLiteral("between date '%1' - 30 and date '%1'").arg(hoje);
}

// Per account and day of the month (days from `hoje`), where the daily totals differ from the
// movements: "conta dia diferença".
QString diasDesencontrados(const QString& hoje) {
    return QString(R"(
        with m as (select mb.sequencial_conta_corrente as conta, mb.data,
                          sum(case e.tipo when 'C' then mb.valor else -mb.valor end) as v
                     from kelvo_fin.movimento_bancario mb
                     join kelvo_fin.especie_movimento e using (codigo_especie_movimento)
                    where mb.data :mes group by 1, 2),
             s as (select sequencial_conta_corrente as conta, data,
                          sum(valor_credito - valor_debito) as v
                     from kelvo_fin.saldo_conta where data :mes group by 1, 2)
        select conta || ' ' || (data - date ':hoje') || ' ' || (coalesce(s.v, 0) - coalesce(m.v, 0))
          from m full join s using (conta, data)
         where coalesce(s.v, 0) <> coalesce(m.v, 0) order by conta, data)")
        .replace(":mes", mesDemo(hoje))
        .replace(":hoje", hoje);
}

// Every settlement with the day its money moved (a card receipt settled at issue: the card
// company's payment day), its company and its movement.
const QString liquidacoes = R"(
        select 'R' as fonte, b.sequencial_baixa_titulo_receber as baixa, b.valor, b.codigo_empresa,
               b.sequencial_movimento_bancario as movimento,
               case when t.id_cupom_recebimento is not null
                    then pkg_financeiro.vencimento_prorrogado(t.codigo_empresa_local,
                                                              t.data_vencimento)
                    else b.data_baixa end as dia
          from kelvo_fin.baixa_titulo_receber b join kelvo_fin.titulo_receber t
         using (sequencial_titulo_receber)
        union all
        select 'P', sequencial_baixa_titulo_pagar, valor, codigo_empresa,
               sequencial_movimento_bancario, data_baixa from kelvo_fin.baixa_titulo_pagar
        union all
        select 'C', sequencial_baixa_cheque_pre, valor, codigo_empresa,
               sequencial_movimento_bancario, data_baixa from kelvo_fin.baixa_cheque_pre)";

// The settlements of the month that moved through no movement: "fonte dia valor".
QString semMovimento(const QString& hoje) {
    return "select fonte || ' ' || (dia - date '" + hoje + "') || ' ' || valor from (" +
           liquidacoes + ") l where movimento is null and dia " + mesDemo(hoje);
}

// What the cash-flow accounts' daily totals of the month hold less what moved through them and
// what was settled without the bank (the card receipts aside).
QString diferencaDoMes(const QString& hoje) {
    return QString(R"(
        select (select sum(s.valor_credito - s.valor_debito) from kelvo_fin.saldo_conta s
                  join kelvo_fin.conta_corrente c using (sequencial_conta_corrente)
                 where c.incide_fluxo = 1 and c.ativa = 'S' and s.data :mes)
             - (select sum(case e.tipo when 'C' then mb.valor else -mb.valor end)
                  from kelvo_fin.movimento_bancario mb
                  join kelvo_fin.especie_movimento e using (codigo_especie_movimento)
                  join kelvo_fin.conta_corrente c using (sequencial_conta_corrente)
                 where c.incide_fluxo = 1 and c.ativa = 'S' and mb.data :mes)
             - (select sum(valor) from kelvo_fin.baixa_titulo_receber
                 where sequencial_movimento_bancario is null and data_baixa :mes
                   and sequencial_titulo_receber not in (select sequencial_titulo_receber
                         from kelvo_fin.titulo_receber where id_cupom_recebimento is not null)))")
        .replace(":mes", mesDemo(hoje));
}

// Each movement source's own tables hold rows that its filters keep for the default report:
// base date hoje, period hoje to hoje + 30, all companies, every forecast on.
void confereFontes(TestDb& db, const QString& hoje) {
    const QString h = QStringLiteral("date '%1'").arg(hoje);
    const QString f = QStringLiteral("(date '%1' + 30)").arg(hoje);
    const QString pr = "pkg_financeiro.vencimento_prorrogado";
    const QString fech = "pkg_fechamento_comissao_frete.retorna_data_fechamento";
    const QString naoFaturadoCe =
        "not exists (select 1 from kelvo_mat.nota_entrada n where n.id_conta_corrente_entidade = "
        "ce.id_conta_corrente_entidade)";
    const std::pair<const char*, QString> fontes[] = {
        {"S1 receivables",
         "from kelvo_fin.titulo_receber t join kelvo_ger.empenho m using (codigo_empenho) "
         "left join kelvo_fin.bordero b using (sequencial_bordero) "
         "left join kelvo_fin.carteira c using (codigo_carteira) "
         "where coalesce(c.deduz_fluxo_caixa, 1) = 1 and m.fluxo_caixa = 1 and t.origem <> 'A' "
         "and t.data_emissao <= :h and "
         "pkg_titulo_receber.valor_aberto(t.sequencial_titulo_receber, :h) > 0 "
         "and :pr(t.codigo_empresa_local, t.data_vencimento) between :h and :f "
         "and not exists (select 1 from kelvo_fin.relacionamento_titulo_receber r join "
         "kelvo_ven.container k using (sequencial_pedido) "
         "where r.sequencial_titulo_receber = t.sequencial_titulo_receber)"},
        {"S2 card receipts",
         "from kelvo_fin.titulo_receber t join kelvo_pdv.cupom_recebimento using "
         "(id_cupom_recebimento) "
         "join kelvo_pdv.cartao_tarifa ct using (id_cartao_tarifa) "
         "where ct.data_liquidacao_titulo = 'E' and t.data_emissao <= :h "
         "and pkg_titulo_receber.valor_aberto(t.sequencial_titulo_receber, :h) = 0 "
         "and :pr(t.codigo_empresa_local, t.data_vencimento) between :h and :f"},
        {"S3 payables",
         "from kelvo_fin.titulo_pagar t join kelvo_fin.custo_titulo_pagar c using "
         "(sequencial_titulo_pagar) "
         "join kelvo_ger.empenho m on m.codigo_empenho = c.codigo_empenho "
         "where t.situacao_aprovacao = 'A' and m.fluxo_caixa = 1 and t.data_emissao <= :h "
         "and t.data_vencimento between :h and :f "
         "and pkg_titulo_pagar.valor_atualizado(t.sequencial_titulo_pagar, :h) > 0 "
         "and not exists (select 1 from kelvo_fin.contrato_cambio o "
         "where o.sequencial_titulo_pagar = t.sequencial_titulo_pagar)"},
        {"S3 pending approval",
         "from kelvo_fin.titulo_pagar t where t.situacao_aprovacao = 'P' and t.data_emissao <= :h "
         "and t.data_vencimento between :h and :f "
         "and pkg_titulo_pagar.valor_atualizado(t.sequencial_titulo_pagar, :h) > 0"},
        {"S3 cattle, freight and commission columns",
         "from (select distinct m.coluna_fluxo_caixa from kelvo_fin.titulo_pagar t "
         "join kelvo_fin.custo_titulo_pagar c using (sequencial_titulo_pagar) "
         "join kelvo_ger.empenho m on m.codigo_empenho = c.codigo_empenho "
         "where m.coluna_fluxo_caixa in ('P', 'O', 'F') and t.data_emissao <= :h "
         "and t.data_vencimento between :h and :f "
         "and pkg_titulo_pagar.valor_atualizado(t.sequencial_titulo_pagar, :h) > 0) x "
         "having count(*) = 3"},
        {"S4 export receivables",
         "from kelvo_fin.titulo_receber t join kelvo_fin.relacionamento_titulo_receber using "
         "(sequencial_titulo_receber) join kelvo_ven.container k using (sequencial_pedido) "
         "join kelvo_fin.movimento_contrato_cambio a on a.id_invoice = k.id_invoice and a.data <= "
         ":h "
         "where pkg_titulo_receber.valor_aberto(t.sequencial_titulo_receber, :h) > 0 "
         "and :pr(t.codigo_empresa_local, t.data_vencimento) between :h and :f"},
        {"S5 payables under exchange contracts",
         "from kelvo_fin.titulo_pagar t join kelvo_fin.contrato_cambio o using "
         "(sequencial_titulo_pagar) "
         "where t.situacao_aprovacao <> 'R' and t.data_emissao <= :h and t.data_vencimento between "
         ":h and :f "
         "and kelvo_fin.valor_indice(t.codigo_indice, :h) is not null"},
        {"S6 cheques issued",
         "from kelvo_fin.movimento_bancario mb join kelvo_fin.especie_movimento e using "
         "(codigo_especie_movimento) join kelvo_fin.conta_corrente c using "
         "(sequencial_conta_corrente) "
         "where e.tipo = 'D' and e.compensacao = 1 and mb.data <= :h "
         "and (mb.situacao <> 'C' or mb.data_conciliacao > :h) and mb.data_vencimento >= :h "
         "and :pr(c.codigo_empresa, mb.data_vencimento) between :h and :f"},
        {"S7 cheques received",
         "from kelvo_fin.cheque_pre c join kelvo_ger.empenho m using (codigo_empenho) "
         "left join kelvo_fin.parametro_fluxo_caixa p using (codigo_empresa) "
         "where m.fluxo_caixa = 1 and c.data <= :h "
         "and pkg_cheque_pre.valor_aberto(c.sequencial_cheque_pre, :h) > 0 "
         "and :pr(c.codigo_empresa_local, c.vencimento + coalesce(p.floating_cheques, 0)) between "
         ":h and :f"},
        {"S8 carrier balances",
         "from kelvo_ven.transportadora t, kelvo_fis.empresa e "
         "where pkg_saldo_entidade.saldo_anterior(t.id_entidade, :fech(e.codigo_empresa, "
         "t.id_entidade, "
         "'FC', :h, 'SALDO'), e.codigo_empresa, 'FG') > 0 "
         "and :fech(e.codigo_empresa, t.id_entidade, 'FC', :h, 'DATA') is not null"},
        {"S9 closed purchase freight",
         "from kelvo_ven.conta_corrente_entidade ce join kelvo_ven.entidade using (id_entidade) "
         "join kelvo_ven.tipo_entidade te using (id_tipo_entidade) "
         "where ce.tipo = 'FG' and te.codigo_tipo_entidade = 4 and ce.data between :h and :f "
         "and (ce.id_historico_comissao_entidade is not null or ce.origem = 'E') "
         "and ce.sequencial_titulo_pagar is null and " +
             naoFaturadoCe},
        {"S10 sales freight",
         "from kelvo_mat.nota_saida ns join kelvo_ven.pedido pd using (sequencial_pedido) "
         "join kelvo_ven.romaneio r on r.sequencial_romaneio = pd.sequencial_romaneio "
         "join kelvo_ven.transportadora using (sequencial_transportadora) "
         "where r.codigo_modalidade_frete = 0 and ns.situacao = 'I' and pd.valor_frete_pagar > 0 "
         "and ns.data_emissao between :h and :f and not exists (select 1 from "
         "kelvo_mat.nota_entrada_documentos d where d.nota_saida_relacionada = "
         "ns.sequencial_nota_saida)"},
        {"S11 agent balances",
         "from kelvo_pec.assessor_pecuario a, kelvo_fis.empresa e "
         "where pkg_saldo_entidade.saldo_anterior(a.id_entidade, :fech(e.codigo_empresa, "
         "a.id_entidade, "
         "'CC', :h, 'SALDO'), e.codigo_empresa, 'CG') > 0"},
        {"S12 closed purchase commission",
         "from kelvo_ven.conta_corrente_entidade ce join kelvo_ven.entidade using (id_entidade) "
         "join kelvo_ven.tipo_entidade te using (id_tipo_entidade) "
         "join kelvo_pec.assessor_pecuario using (id_entidade) "
         "where ce.tipo = 'CG' and te.codigo_tipo_entidade = 6 and ce.data between :h and :f "
         "and (ce.id_historico_comissao_entidade is not null or ce.origem = 'E') "
         "and ce.sequencial_titulo_pagar is null and " +
             naoFaturadoCe},
        {"S13 representative balances",
         "from kelvo_fin.representante rp, kelvo_fis.empresa e "
         "where pkg_saldo_representante.saldo_anterior(rp.codigo_representante, "
         ":fech(e.codigo_empresa, "
         "rp.id_entidade, 'CV', :h, 'SALDO'), e.codigo_empresa) > 0"},
        {"S14 closed sales commission",
         "from kelvo_fin.conta_corrente_agente ca where ca.id_historico_calculo_comissao is not "
         "null "
         "and ca.data between :h and :f and not exists (select 1 from kelvo_mat.nota_entrada n "
         "where n.id_conta_corrente_agente = ca.id_conta_corrente_agente)"},
        {"S15 purchase orders (direct)",
         "from kelvo_mat.ordem_compra oc join kelvo_mat.pagamento_ordem using (ano_ordem_compra, "
         "numero_ordem_compra) where oc.enviada = 1 and oc.aprovado = 'S' and oc.data_baixa is "
         "null "
         "and exists (select 1 from kelvo_mat.item_compra i where i.ano_ordem_compra = "
         "oc.ano_ordem_compra "
         "and i.numero_ordem_compra = oc.numero_ordem_compra and i.aprovado = 1 "
         "and i.quantidade_recebida < i.quantidade)"},
        {"S15 purchase orders (process)",
         "from kelvo_mat.ordem_compra oc join kelvo_mat.pagamento_compra using (ano_processo, "
         "numero_processo, codigo_fornecedor) where oc.enviada = 1 and oc.aprovado = 'S' "
         "and oc.data_baixa is null"},
        {"S16 cattle orders",
         "from kelvo_pec.ordem_compra_gado o join kelvo_pec.forma_pagamento_ordem_compra f using "
         "(id_ordem_compra_gado) where o.situacao <> 'CA' and o.tipo_abate = 'P' "
         "and f.data between :h and :f "
         "and not exists (select 1 from kelvo_pec.acerto ac join kelvo_pec.acerto_forma_pagamento "
         "using (id_acerto) join kelvo_fin.titulo_pagar t using (sequencial_titulo_pagar) "
         "where ac.id_ordem_compra_gado = o.id_ordem_compra_gado and ac.cancelado = 0 "
         "and t.situacao_aprovacao = 'A') "
         "and not exists (select 1 from kelvo_mat.nota_entrada_ordem_compra_gado x "
         "where x.id_ordem_compra_gado = o.id_ordem_compra_gado) "
         "and not exists (select 1 from kelvo_mat.nota_entrada x "
         "where x.id_ordem_compra_animal = o.id_ordem_compra_gado)"},
        {"S16 farmer advances",
         "from kelvo_fin.titulo_pagar t join kelvo_pec.ordem_compra_gado o "
         "on o.id_entidade_proprietario = t.codigo_fornecedor and o.codigo_empresa = "
         "t.codigo_empresa "
         "where t.origem = 'A' and not exists (select 1 from kelvo_fin.historico_ocorrencia ho "
         "where ho.sequencial_titulo_pagar = t.sequencial_titulo_pagar)"},
        {"opening balance: electronic payments",
         "from kelvo_fin.pagamento_eletronico p where p.situacao = 'E' "
         "and p.data_pagamento between :h and :f and "
         "kelvo_fin.total_pagar_eletronico(p.sequencial_pagamento) > 0"},
    };
    for (const auto& [fonte, corpo] : fontes) {
        QString sql = "select count(*) " + corpo;
        sql.replace(":pr", pr).replace(":fech", fech).replace(":h", h).replace(":f", f);
        EXPECT_NE(db.scalar(sql), "0") << fonte << " on " << hoje.toStdString();
    }
}

// The synthetic report that fluxo relatorio writes as CSV with the given options: per line its
// date class (ordem: 1 overdue, 2 a day of the period, 3 after it) and the amounts of its columns.
struct LinhaSintetica {
    int ordem;
    QHash<QString, double> valor;
};

QList<LinhaSintetica> sintetico(const QString& uri, const QStringList& opcoes) {
    QTemporaryDir dir;
    const QString csv = dir.filePath("s.csv");
    const Saida s = executa(uri, QStringList{"relatorio", "--csv", csv} + opcoes);
    EXPECT_EQ(s.status, 0) << s.texto.toStdString();
    QFile f(csv);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QStringList linhas = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    if (linhas.isEmpty()) return {};
    // the columns read here come before the only one that may be quoted (the company list)
    const QStringList cabecalho = linhas.first().split(',');
    QList<LinhaSintetica> r;
    for (const QString& linha : linhas.mid(1)) {
        const QStringList campos = linha.split(',');
        LinhaSintetica l{campos.value(cabecalho.indexOf("ordem")).toInt(), {}};
        for (const char* coluna :
             {"valor_receita", "valor_despesa_bruta", "valor_despesa", "valor_pecuarista",
              "valor_comissao", "valor_frete", "saldo_final"})
            l.valor[coluna] = campos.value(cabecalho.indexOf(coluna)).toDouble();
        r << l;
    }
    return r;
}

}  // namespace

// fluxo db demo loads the group once, refuses a second load, reloads it with --replace; the same
// seed gives the same data, another seed other data; db init leaves loaded data alone.
TEST(DemoBanco, DemoCommandLoadsRefusesAndReplaces) {
    FLUXO_REQUIRE_DB();
    TestDb db;
    Saida s = executa(db.uri(), {"db", "demo", "--seed", "7"});
    ASSERT_EQ(s.status, 0) << s.texto.toStdString();
    EXPECT_TRUE(s.texto.contains("títulos a receber")) << s.texto.toStdString();
    const QString primeira = impressaoDigital(db);
    // the load leaves statistics behind, so the first report is planned on the loaded rows
    EXPECT_EQ(db.scalar("select last_analyze is not null from pg_stat_user_tables"
                        " where relid = 'kelvo_fin.titulo_receber'::regclass"),
              "t");
    const QString hoje = db.scalar("select current_date");
    confereFontes(db, hoje);

    s = executa(db.uri(), {"db", "demo", "--seed", "7"});
    EXPECT_NE(s.status, 0);
    EXPECT_TRUE(s.texto.contains("já está carregada")) << s.texto.toStdString();

    // the role that owns the suite's objects (not a superuser under scripts/test.sh) applies the
    // scripts again to its database
    const QString dono =
        db.scalar("select nspowner::regrole from pg_namespace where nspname = 'kelvo'");
    db.exec("alter database " + db.name() + " owner to " + dono);
    for (int i = 0; i < 2; ++i) {
        s = executa(db.uriAs(dono), {"db", "init"});
        ASSERT_EQ(s.status, 0) << s.texto.toStdString();
    }
    EXPECT_EQ(impressaoDigital(db), primeira);

    s = executa(db.uri(), {"db", "demo", "--replace", "--seed", "7"});
    ASSERT_EQ(s.status, 0) << s.texto.toStdString();
    EXPECT_EQ(impressaoDigital(db), primeira);

    s = executa(db.uri(), {"db", "demo", "--replace", "--seed", "8"});
    ASSERT_EQ(s.status, 0) << s.texto.toStdString();
    EXPECT_NE(impressaoDigital(db), primeira);

    // the two demo users: one sees the whole group, the other the two branch plants
    db.exec("set session authorization demo_gerente");
    EXPECT_EQ(db.scalar("select string_agg(codigo_empresa::text, ',' order by 1) "
                        "from kelvo.empresas_permitidas"),
              "1,2,3,4,5");
    db.exec("reset session authorization; set session authorization demo_filial");
    EXPECT_EQ(db.scalar("select string_agg(codigo_empresa::text, ',' order by 1) "
                        "from kelvo.empresas_permitidas"),
              "2,3");
    db.exec("reset session authorization");
}

// The demo's dates follow the day of loading: every source has rows whatever the day, here a
// Saturday at the end of February and the last day of a year.
TEST(DemoBanco, EverySourceHasRowsOnAnyDay) {
    FLUXO_REQUIRE_DB();
    for (const char* hoje : {"2027-02-27", "2026-12-31"}) {
        TestDb db;
        db.exec(QStringLiteral("select count(*) from kelvo_demo.carregar(1, 3, '%1')").arg(hoje));
        confereFontes(db, hoje);
        // removing the demo leaves no demo rows behind
        db.exec("select kelvo_demo.remover()");
        EXPECT_EQ(db.scalar("select (select count(*) from kelvo_fis.empresa) + "
                            "(select count(*) from kelvo_fin.titulo_pagar) + "
                            "(select count(*) from kelvo_ven.entidade) + "
                            "(select count(*) from kelvo_fin.feriado)"),
                  "0");
    }
}

// db verificar lists a settled amount changed by hand and fails; db init mends it.
TEST(DemoBanco, VerifyFindsATamperedSettledAmountAndInitMendsIt) {
    FLUXO_REQUIRE_DB();
    TestDb db;
    ASSERT_EQ(executa(db.uri(), {"db", "demo", "--seed", "7"}).status, 0);
    Saida s = executa(db.uri(), {"db", "verificar"});
    EXPECT_EQ(s.status, 0) << s.texto.toStdString();
    const QString titulo =
        db.scalar("select min(sequencial_titulo_receber) from kelvo_fin.baixa_titulo_receber");
    db.exec(
        "update kelvo_fin.titulo_receber set valor_baixado = valor_baixado + 0.01"
        " where sequencial_titulo_receber = " +
        titulo);
    s = executa(db.uri(), {"db", "verificar"});
    EXPECT_EQ(s.status, 1);
    EXPECT_TRUE(s.texto.contains("titulo_receber " + titulo + ": guardado"))
        << s.texto.toStdString();
    EXPECT_TRUE(s.texto.contains("difere das baixas em 1 título(s)")) << s.texto.toStdString();
    ASSERT_EQ(executa(db.uri(), {"db", "init"}).status, 0);
    s = executa(db.uri(), {"db", "verificar"});
    EXPECT_EQ(s.status, 0) << s.texto.toStdString();
}

// Bad databases: one line, non-zero status.
TEST(DemoBanco, CommandsExplainWhatIsWrongWithTheDatabase) {
    FLUXO_REQUIRE_DB();
    const QString semObjetos =
        fluxo::access::uriWithDatabase(TestDb::templateUri(), QStringLiteral("postgres"));
    struct {
        QString uri;
        QStringList args;
        const char* texto;
    } casos[] = {
        {semObjetos, {"db", "demo"}, "não tem os objetos da suíte"},
        {fluxo::access::uriWithDatabase(TestDb::templateUri(), "banco_que_nao_existe"),
         {"db", "init"},
         "Não foi possível conectar ao banco de dados: "},
        {"host=/nonexistent/socket dbname=fluxo", {"db", "demo"}, "Não foi possível conectar"},
        {fluxo::access::uriWithDatabase(TestDb::templateUri(), "postgres") +
             " user=usuario_que_nao_existe",
         {"db", "init"},
         "Não foi possível conectar"},
        {semObjetos, {"db", "demo", "--scale", "0"}, "--scale"},
        {semObjetos, {"db", "verificar"}, "não tem os objetos da suíte"},
    };
    for (const auto& c : casos) {
        const Saida s = executa(c.uri, c.args);
        EXPECT_NE(s.status, 0) << c.args.join(' ').toStdString();
        const QStringList linhas =
            s.texto.split('\n', Qt::SkipEmptyParts).filter(QRegularExpression("^fluxo:"));
        ASSERT_EQ(linhas.size(), 1) << s.texto.toStdString();
        EXPECT_TRUE(linhas.first().contains(c.texto)) << s.texto.toStdString();
    }
}

// The demo group reads like a meat-packer's month in the synthetic report, with the criteria that
// fluxo relatorio takes by default and with overdue values and every forecast: receipts exceed
// the payments, cattle is the largest outflow, the overdue line is a small part of the month,
// and the running balance stands above zero on most days and below it on a few.
TEST(DemoBanco, RunningBalanceDipsBelowZeroOnAFewDaysAndCattleLeadsThePayments) {
    FLUXO_REQUIRE_DB();
    for (int escala : {1, 10}) {
        TestDb db;
        db.exec(QStringLiteral("select count(*) from kelvo_demo.carregar(%1, 1)").arg(escala));
        for (const QStringList& opcoes :
             {QStringList{},
              QStringList{"--vencidos", "--previsoes", "compras,gado,comissao,frete"}}) {
            const std::string caso =
                "scale " + std::to_string(escala) + " " + opcoes.join(' ').toStdString();
            const QList<LinhaSintetica> linhas = sintetico(db.uri(), opcoes);
            QHash<QString, double> mes, vencidos;
            int negativos = 0, positivos = 0;
            for (const LinhaSintetica& l : linhas) {
                if (l.ordem == 1) vencidos = l.valor;
                if (l.ordem != 2) continue;
                for (auto c = l.valor.cbegin(); c != l.valor.cend(); ++c) mes[c.key()] += c.value();
                (l.valor["saldo_final"] < 0 ? negativos : positivos)++;
            }
            EXPECT_GT(negativos, 0) << caso;
            EXPECT_GT(positivos, negativos) << caso;
            const double gado = mes["valor_pecuarista"];
            for (const char* outra : {"valor_despesa", "valor_comissao", "valor_frete"})
                EXPECT_GT(gado, mes[outra]) << caso << " " << outra;
            EXPECT_GT(mes["valor_receita"], mes["valor_despesa_bruta"]) << caso;
            EXPECT_LT(vencidos["valor_receita"], mes["valor_receita"] / 4) << caso;
            EXPECT_LT(vencidos["valor_pecuarista"], gado / 4) << caso;
        }
    }
}

// Years of settled history before the demo month: each year a settled copy of the month's
// ordinary and card receivables, payables with their cost rows, cheques received and the bank
// movements that carry no settlement (the history's settlements carry none); no report line
// changes, and loading the demo again removes them.
TEST(DemoBanco, HistoryAddsSettledYearsAndChangesNoReportLine) {
    FLUXO_REQUIRE_DB();
    TestDb db;
    ASSERT_EQ(executa(db.uri(), {"db", "demo"}).status, 0);
    const QString semHistorico = impressaoDigital(db);
    QTemporaryDir dir;
    auto relatorios = [&](const QString& sufixo) {
        QStringList saidas;
        for (const char* formato : {"sintetico", "analitico"}) {
            const QString csv = dir.filePath(QStringLiteral("%1%2.csv").arg(formato, sufixo));
            const Saida s = executa(
                db.uri(), {"relatorio", "--formato", formato, "--empresa-local", "0", "--vencidos",
                           "--previsoes", "compras,gado,comissao,frete", "--csv", csv});
            EXPECT_EQ(s.status, 0) << s.texto.toStdString();
            QFile f(csv);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            saidas << QString::fromUtf8(f.readAll());
        }
        return saidas;
    };
    const QStringList antes = relatorios("0");

    const Saida s = executa(db.uri(), {"db", "demo", "--replace", "--historico", "2"});
    ASSERT_EQ(s.status, 0) << s.texto.toStdString();
    EXPECT_TRUE(s.texto.contains("anos de histórico")) << s.texto.toStdString();
    // what the month holds of each copied kind (its ordinary and card receivables, its ordinary
    // payables: the first keys), and what the history holds: twice as much, due long before the
    // month's oldest, every title and cheque settled in full
    const QString contagens = db.scalar(R"(
        with h as (select hoje - 200 as limite from kelvo_demo.carga)
        select concat_ws(' ',
            (select count(*) filter (where data_vencimento < h.limite)
                    = 2 * count(*) filter (where sequencial_titulo_receber <= 4600 + 250)
               from kelvo_fin.titulo_receber, h),
            (select bool_and(not aberto and valor_baixado = valor)
               from kelvo_fin.titulo_receber, h where data_vencimento < h.limite),
            (select count(*) filter (where data_vencimento < h.limite)
                    = 2 * count(*) filter (where sequencial_titulo_pagar <= 4400)
               from kelvo_fin.titulo_pagar, h),
            (select bool_and(not aberto) from kelvo_fin.titulo_pagar, h
              where data_vencimento < h.limite),
            (select count(*) from kelvo_fin.custo_titulo_pagar c
               join kelvo_fin.titulo_pagar t using (sequencial_titulo_pagar), h
              where t.data_vencimento < h.limite) > 0,
            (select bool_and(valor_baixado = valor) and count(*) = 240 from kelvo_fin.cheque_pre, h
              where vencimento < h.limite),
            (select bool_and(situacao = 'C') and count(*) = 2 * (
                        select count(*) from kelvo_fin.movimento_bancario m, h
                         where m.data >= h.limite
                           and not exists (select 1 from kelvo_fin.baixa_titulo_receber b where
                                   b.sequencial_movimento_bancario = m.sequencial_movimento_bancario)
                           and not exists (select 1 from kelvo_fin.baixa_titulo_pagar b where
                                   b.sequencial_movimento_bancario = m.sequencial_movimento_bancario)
                           and not exists (select 1 from kelvo_fin.baixa_cheque_pre b where
                                   b.sequencial_movimento_bancario = m.sequencial_movimento_bancario))
               from kelvo_fin.movimento_bancario, h where data < h.limite),
            (select count(*) = 0 from kelvo_fin.baixa_titulo_receber b, h
              where b.data_baixa < h.limite and b.sequencial_movimento_bancario is not null))
    )");
    EXPECT_EQ(contagens.toStdString(), "t t t t t t t t");
    EXPECT_EQ(executa(db.uri(), {"db", "verificar"}).status, 0);
    EXPECT_EQ(relatorios("2"), antes);

    ASSERT_EQ(executa(db.uri(), {"db", "demo", "--replace"}).status, 0);
    EXPECT_EQ(impressaoDigital(db), semHistorico);
}

// The past month of the demo through the bank: on the 30 days before the day of loading and on
// that day, the daily totals of every account are the sums of its movements but for the
// differences left on purpose (the interest of account 1 booked a day late, an unrecorded charge
// of 150.00 on account 2); every settlement of those days went through a movement of a
// cash-flow account of its company on its day (a card receipt on the day the card company pays
// it), but the sale paid in cash and the card receipts paid after today; no movement carries
// settlements of two companies; what the accounts hold today is what their drawn daily totals
// gave; and two loads with the same seed hold the same rows.
TEST(DemoBanco, PastMonthGoesThroughTheBankButForThePlantedDifferences) {
    FLUXO_REQUIRE_DB();
    TestDb db;
    db.exec("select count(*) from kelvo_demo.carregar(1, 1, '2026-12-15')");
    const QString mes = mesDemo("2026-12-15");
    EXPECT_EQ(db.rows(diasDesencontrados("2026-12-15")),
              QStringList({"1 -12 -8765.43", "1 -11 8765.43", "2 -4 -150.00"}));

    // the settlements of the month without a movement: the sale paid in cash on today - 6
    EXPECT_EQ(db.rows(semMovimento("2026-12-15")), QStringList{"R -6 2345.67"});
    // the others: through a movement of their day, of a cash-flow account of their company; the
    // card receipts the card company pays after today have none yet
    const QString desencontros = db.scalar(
        "select count(*) filter (where l.dia " + mes +
        " and l.movimento is not null and (mb.data <> l.dia"
        " or c.codigo_empresa <> l.codigo_empresa or c.incide_fluxo <> 1 or c.ativa <> 'S'))"
        " || ' ' || count(*) filter (where l.dia > date '2026-12-15' and l.movimento is not null)"
        " || ' ' || count(*) filter (where l.dia > date '2026-12-15' and l.fonte = 'R')"
        " from (" +
        liquidacoes +
        ") l left join kelvo_fin.movimento_bancario mb"
        " on mb.sequencial_movimento_bancario = l.movimento"
        " left join kelvo_fin.conta_corrente c using (sequencial_conta_corrente)"
        " where l.dia " +
        mes + " or l.dia > date '2026-12-15'");
    EXPECT_TRUE(desencontros.startsWith("0 0 ")) << desencontros.toStdString();
    EXPECT_NE(desencontros, "0 0 0");
    // a movement carries the settlements of one company, and carries them whole
    EXPECT_EQ(db.scalar("select count(*) from (select l.movimento from (" + liquidacoes +
                        ") l join kelvo_fin.movimento_bancario mb"
                        " on mb.sequencial_movimento_bancario = l.movimento"
                        " group by l.movimento, mb.valor"
                        " having count(distinct l.codigo_empresa) > 1 or sum(l.valor) <> mb.valor)"
                        " x"),
              "0");
    // over the month the cash-flow accounts hold 2 495.67 less than the money that moved: the
    // cash sale (2 345.67) and the unrecorded charge (150.00)
    EXPECT_EQ(db.scalar(diferencaDoMes("2026-12-15")), "-2495.67");
    // each account's month adds up to its drawn daily totals of those days, so the opening
    // balance of the coming month is the one the drawn totals gave
    db.exec("set kelvo_demo.semente = '1'");
    EXPECT_EQ(db.scalar(QString(R"(
        select count(*) from kelvo_fin.conta_corrente c
         where c.ativa = 'S' and coalesce((select sum(valor_credito - valor_debito)
                 from kelvo_fin.saldo_conta s where s.sequencial_conta_corrente =
                      c.sequencial_conta_corrente and s.data :mes), 0)
             <> (select sum(round(kelvo_demo.rv('sc' || c.sequencial_conta_corrente, g, 25000, 270000) * f, 2)
                            - round(kelvo_demo.rv('sd' || c.sequencial_conta_corrente, g, 20000, 260000) * f, 2))
                   from generate_series(-30, 0) g,
                        lateral (select case c.sequencial_conta_corrente when 12 then 0.05 else 1 end as f) x
                  where extract(isodow from date '2026-12-15' + g) < 6))")
                            .replace(":mes", mes)),
              "0");

    // the same seed, the same rows
    const QString linhas = R"(
        select md5(concat_ws('|',
            (select string_agg(m::text, ',' order by sequencial_movimento_bancario)
               from kelvo_fin.movimento_bancario m),
            (select string_agg(s::text, ',' order by sequencial_conta_corrente, data)
               from kelvo_fin.saldo_conta s),
            (select string_agg(sequencial_baixa_titulo_receber || ':' || coalesce(sequencial_movimento_bancario, 0),
                               ',' order by sequencial_baixa_titulo_receber) from kelvo_fin.baixa_titulo_receber),
            (select string_agg(sequencial_baixa_titulo_pagar || ':' || coalesce(sequencial_movimento_bancario, 0),
                               ',' order by sequencial_baixa_titulo_pagar) from kelvo_fin.baixa_titulo_pagar),
            (select string_agg(sequencial_baixa_cheque_pre || ':' || coalesce(sequencial_movimento_bancario, 0),
                               ',' order by sequencial_baixa_cheque_pre) from kelvo_fin.baixa_cheque_pre))))";
    TestDb outro;
    outro.exec("select count(*) from kelvo_demo.carregar(1, 1, '2026-12-15')");
    EXPECT_EQ(outro.scalar(linhas), db.scalar(linhas));
}

// Banks move no money on Saturdays, Sundays and national holidays. Loaded on a Friday (today - 6
// and today - 12, the days of the cash sale and of the interest, are a Saturday and a Sunday;
// the month holds the holiday of 20/11, a Friday) and on a Sunday (today and yesterday no bank
// days): no movement of the month is booked or cleared on a weekend or a national holiday, no
// settlement of the month that went through the bank is dated on one (a card receipt settled at
// issue keeps the day of the sale), nor a daily total; the three differences land on bank days,
// a weekend one on the Monday after it, the interest booked the bank day after its credit; and
// the month still comes to -2 495.67.
TEST(DemoBanco, NoMoneyMovesOnAWeekendOrHolidayAndThePlantedDifferencesLandOnBankDays) {
    FLUXO_REQUIRE_DB();
    struct Caso {
        QString hoje;
        QStringList diferencas;
        QString dinheiro;
    };
    const Caso casos[] = {
        {"2026-12-18", {"1 -11 -8765.43", "1 -10 8765.43", "2 -4 -150.00"}, "R -4 2345.67"},
        {"2026-12-20", {"1 -12 -8765.43", "1 -11 8765.43", "2 -4 -150.00"}, "R -6 2345.67"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.hoje.toStdString());
        TestDb db;
        db.exec("select count(*) from kelvo_demo.carregar(1, 1, '" + c.hoje + "')");
        const QString mes = mesDemo(c.hoje);
        auto fimDeSemana = [&mes](const QString& dia) {
            return QStringLiteral(
                       "(%1 %2 and (extract(isodow from %1) >= 6 or exists (select 1 from"
                       " kelvo_fin.feriado f where f.data = %1 and f.codigo_empresa is null)))")
                .arg(dia, mes);
        };
        EXPECT_EQ(db.scalar("select count(*) from kelvo_fin.movimento_bancario m where " +
                            fimDeSemana("m.data") + " or " + fimDeSemana("m.data_conciliacao")),
                  "0");
        EXPECT_EQ(db.scalar("select count(*) from (" + liquidacoes +
                            ") l where l.movimento is not null and " + fimDeSemana("l.dia")),
                  "0");
        EXPECT_EQ(db.scalar("select count(*) from kelvo_fin.saldo_conta s where " +
                            fimDeSemana("s.data")),
                  "0");
        EXPECT_EQ(db.rows(diasDesencontrados(c.hoje)), c.diferencas);
        EXPECT_EQ(db.rows(semMovimento(c.hoje)), QStringList{c.dinheiro});
        EXPECT_EQ(db.scalar(diferencaDoMes(c.hoje)), "-2495.67");
    }
}
