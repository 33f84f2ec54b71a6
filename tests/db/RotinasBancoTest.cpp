// Stored routines of the suite's database on small fixtures.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QSqlDriver>

#include "support/TestDb.h"

using fluxo::test::TestDb;

namespace {

// One SQL expression and the text it must yield. Since the comparison is on text, the number of
// decimals matters: 0 and 0.00 are different results.
struct Caso {
    const char* expressao;
    const char* esperado;  // "" for null
};

// Each expression runs as a statement of its own, and a mismatch is reported with its expression
// while the remaining cases still run.
void confere(TestDb& db, const std::vector<Caso>& casos) {
    for (const Caso& c : casos) {
        EXPECT_EQ(db.scalar(QStringLiteral("select %1").arg(c.expressao)), c.esperado)
            << c.expressao;
    }
}

// A company, a customer, a supplier, a budget item and a kind of title.
void cadastrosMinimos(TestDb& db) {
    // The tests refer to these codes from their own rows, so this runs before their inserts and
    // once for each TestDb. Some rows are cases in themselves: suppliers 21 and 22 have a null and
    // a blank trade name, company 1 serves the duplicate key, and company 2 the refused delete.
    db.exec(R"(
        insert into kelvo_fis.empresa (codigo_empresa, razao_social) values
            (1, 'Empresa Um'), (2, 'Empresa Dois');
        insert into kelvo_fin.cliente (codigo_cliente, razao_social) values (10, 'Cliente');
        insert into kelvo_mat.fornecedor (codigo_fornecedor, razao_social, nome_fantasia) values
            (20, 'Fornecedor Razão Ltda', 'Fantasia'), (21, 'Sem Fantasia Ltda', null),
            (22, 'Fantasia em Branco Ltda', '  ');
        insert into kelvo_ger.empenho (codigo_empenho, descricao) values (101, 'Vendas');
        insert into kelvo_fin.especie_titulo (sequencial_especie_titulo, descricao) values (1, 'DM');
    )");
}

}  // namespace

// Weekends and holidays carry the date over; national holidays apply to every company, a
// company's own only to it. 2026-12-25 is a Friday.
TEST(RotinasBanco, VencimentoProrrogadoSkipsWeekendsAndHolidays) {
    FLUXO_REQUIRE_DB();
    TestDb db;
    cadastrosMinimos(db);
    db.exec(R"(
        insert into kelvo_fin.feriado (data, codigo_empresa, descricao) values
            ('2026-12-25', null, 'Natal'), ('2026-12-28', 1, 'Municipal da empresa 1'),
            ('2027-01-01', null, 'Ano novo'), ('2026-12-31', 2, 'Ponto facultativo da empresa 2');
    )");
    // From Friday 25/12, company 1 passes the national holiday, the weekend of 26 and 27 and its
    // own holiday on Monday 28, and lands on 29; company 2 stops at 28. From Thursday 31/12,
    // company 2 passes its own holiday, the national one on Friday and the weekend, and lands on
    // Monday 04/01, while for company 1 the 31st is a working day.
    confere(
        db,
        {
            {"pkg_financeiro.vencimento_prorrogado(1, '2026-12-23')", "2026-12-23"},  // Wednesday
            {"pkg_financeiro.vencimento_prorrogado(1, '2026-12-19')", "2026-12-21"},  // Saturday
            {"pkg_financeiro.vencimento_prorrogado(1, '2026-12-20')", "2026-12-21"},  // Sunday
            // holiday, weekend, then the company's own holiday
            {"pkg_financeiro.vencimento_prorrogado(1, '2026-12-25')", "2026-12-29"},
            {"pkg_financeiro.vencimento_prorrogado(2, '2026-12-25')", "2026-12-28"},
            {"pkg_financeiro.vencimento_prorrogado(2, '2026-12-28')", "2026-12-28"},
            // company 2: its own holiday, then the national one, then the weekend
            {"pkg_financeiro.vencimento_prorrogado(2, '2026-12-31')", "2027-01-04"},
            {"pkg_financeiro.vencimento_prorrogado(1, '2026-12-31')", "2026-12-31"},
            // without a company only national holidays count
            {"pkg_financeiro.vencimento_prorrogado(null, '2026-12-28')", "2026-12-28"},
            {"pkg_financeiro.vencimento_prorrogado(null, '2026-12-25')", "2026-12-28"},
            {"pkg_financeiro.vencimento_prorrogado(1, null)", ""},
            // the argument types the statements pass: date arithmetic and numeric codes
            {"pkg_financeiro.vencimento_prorrogado(1.0, date '2026-12-18' + 1)", "2026-12-21"},
        });
    // a holiday entered later counts from the next statement on, also inside a transaction
    db.exec("insert into kelvo_fin.feriado (data, codigo_empresa) values ('2026-12-23', 1)");
    // The same call returned the 23rd above, on this same connection. A list of holidays
    // remembered from the earlier statements would give the old answer here.
    EXPECT_EQ(db.scalar("select pkg_financeiro.vencimento_prorrogado(1, '2026-12-23')"),
              "2026-12-24");
    // The first call inside the transaction matters: it gives the function the chance to keep the
    // old holidays before the insert that follows.
    db.exec("begin");
    EXPECT_EQ(db.scalar("select pkg_financeiro.vencimento_prorrogado(2, '2026-12-24')"),
              "2026-12-24");
    db.exec("insert into kelvo_fin.feriado (data, codigo_empresa) values ('2026-12-24', 2)");
    // Thursday 24 is now company 2's holiday, 25 is national and 26 and 27 are the weekend. Monday
    // 28 is a holiday of company 1 alone, so company 2 stops there.
    EXPECT_EQ(db.scalar("select pkg_financeiro.vencimento_prorrogado(2, '2026-12-24')"),
              "2026-12-28");
    db.exec("rollback");
    // The rollback takes the holiday of the 24th away, so nothing worked out from it inside the
    // transaction may outlive it.
    EXPECT_EQ(db.scalar("select pkg_financeiro.vencimento_prorrogado(2, '2026-12-24')"),
              "2026-12-24");
}

// The statements call the projection from plans the server runs in parallel workers, and far
// outside the calendar's years it still works day by day. Every day of two years and every key
// agrees with the day-by-day rule.
TEST(RotinasBanco, VencimentoProrrogadoInParallelPlansAndOutsideTheCalendar) {
    FLUXO_REQUIRE_DB();
    TestDb db;
    cadastrosMinimos(db);
    // The table holds 730 days for 6 codes. Besides companies 1 and 2 there are null, two codes
    // without a company row or holiday (0 and 3) and a fractional one (1.4), since the argument is
    // numeric. The statistics from analyze and the zero costs make the planner favour a parallel
    // scan for a table this small; the settings last for this session.
    db.exec(R"(
        insert into kelvo_fin.feriado (data, codigo_empresa, descricao) values
            ('2026-12-25', null, 'Natal'), ('2026-12-28', 1, 'Municipal'), ('2027-01-01', null, 'Ano'),
            ('1999-12-31', null, 'Virada'), ('2101-01-03', 2, 'Longe');
        create table public.dias as
            select cast(g as date) as dia, e.codigo
              from generate_series(date '2026-01-01', date '2027-12-31', interval '1 day') g,
                   (values (null::numeric), (0), (1), (2), (3), (1.4)) e(codigo);
        analyze public.dias;
        set parallel_setup_cost = 0;
        set parallel_tuple_cost = 0;
        set min_parallel_table_scan_size = 0;
        set max_parallel_workers_per_gather = 2;
    )");
    // The result packs three checks into one text: the rows where the two functions differ, the
    // rows compared and the earliest projection. "Is distinct from" also counts a null against a
    // date as a difference, which "<>" would miss. 730 times 6 is 4380, so an empty table can't
    // pass, and Thursday 2026-01-01, with no holiday entered, projects onto itself.
    EXPECT_EQ(db.scalar(R"(
        select count(*) filter (where pkg_financeiro.vencimento_prorrogado(d.codigo, d.dia)
                                      is distinct from
                                      pkg_financeiro.vencimento_prorrogado_dia_a_dia(d.codigo, d.dia))
               || '/' || count(*)
               || '/' || min(pkg_financeiro.vencimento_prorrogado(d.codigo, d.dia))
          from public.dias d)"),
              "0/4380/2026-01-01");
    // Friday 31/12/1999 is a holiday here and the weekend follows, so Monday 03/01/2000 is the
    // answer. 01/01/2101 is a Saturday: company 1 stops on Monday the 3rd, company 2 has its
    // holiday that day and goes on to the 4th. Infinity has to come back unchanged, since stepping
    // day by day from it would never reach a working day.
    confere(db, {
                    {"pkg_financeiro.vencimento_prorrogado(1, '1999-12-31')", "2000-01-03"},
                    {"pkg_financeiro.vencimento_prorrogado(2, '2101-01-01')", "2101-01-04"},
                    {"pkg_financeiro.vencimento_prorrogado(1, '2101-01-01')", "2101-01-03"},
                    {"pkg_financeiro.vencimento_prorrogado(1, 'infinity')", "infinity"},
                });
}

// The due-date bounds the statements use to skip receivables: no raw due date outside the
// bounds can project onto the day, whatever the company and the collection's float, also across
// a company's long run of days off (25/12 to 03/01 for company 1).
TEST(RotinasBanco, ReceivableDueDateBoundsKeepEveryProjectionOfTheDay) {
    FLUXO_REQUIRE_DB();
    TestDb db;
    cadastrosMinimos(db);
    // The floats cover one below zero, zero, one above zero and null, which the query below counts
    // as zero. Company 1's run joins the national holidays, two weekends and its own four days
    // from 28/12 to 31/12.
    db.exec(R"(
        insert into kelvo_fin.feriado (data, codigo_empresa) values
            ('2026-12-25', null), ('2027-01-01', null), ('2026-12-28', 1), ('2026-12-29', 1),
            ('2026-12-30', 1), ('2026-12-31', 1);
        insert into kelvo_fin.especie_cobranca (id_especie_cobranca, descricao, floating) values
            (1, 'Antecipada', -1), (2, 'Simples', 0), (3, 'Caução', 3), (4, 'Sem prazo', null);
    )");
    // Every due date from 01/12 to 31/01 is projected for 4 floats and 2 companies, and the
    // projections that land on a day x are tested against that day's bounds. The second number
    // shows that the check had something to test. Shifted dates from Saturday 19/12 to Friday
    // 08/01 land within the days examined, which makes 21 dates, and 21 times 4 times 2 is 168.
    EXPECT_EQ(db.scalar(R"(
        select count(*) filter (where p.projetada = x.dia
                                  and (p.vencimento < pkg_titulo_receber.vencimento_minimo(x.dia)
                                       or p.vencimento > pkg_titulo_receber.vencimento_maximo(x.dia)))
               || '/' || count(*) filter (where p.projetada = x.dia)
          from (select cast(g as date) as dia
                  from generate_series(date '2026-12-20', date '2027-01-10', interval '1 day') g) x
         cross join (select v.vencimento,
                            pkg_financeiro.vencimento_prorrogado(e.codigo,
                                v.vencimento + coalesce(ec.floating, 0)) as projetada
                       from (select cast(g as date) as vencimento
                               from generate_series(date '2026-12-01', date '2027-01-31',
                                                    interval '1 day') g) v
                      cross join kelvo_fin.especie_cobranca ec
                      cross join (values (1), (2)) e(codigo)) p)"),
              "0/168");
    // For Monday 04/01 the earliest date that can be carried there is 25/12, through company 1's
    // run; less the largest float of 3 days it gives 22/12. The upper bound comes from the float
    // of -1: a due date of 05/01 shifts back to 04/01. A new float or a longer run of days off in
    // the fixture would move these dates.
    EXPECT_EQ(db.scalar("select pkg_titulo_receber.vencimento_minimo('2027-01-04') || ' ' || "
                        "pkg_titulo_receber.vencimento_maximo('2027-01-04')"),
              "2026-12-22 2027-01-05");
    // no lower bound where a carry could have started before the calendar, or after it
    EXPECT_EQ(db.scalar("select pkg_titulo_receber.vencimento_minimo('2000-01-10') || ' ' || "
                        "pkg_titulo_receber.vencimento_minimo('2100-01-04')"),
              "-infinity -infinity");
}

// Open and updated values: settlements dated on or before the date count, never below zero.
TEST(RotinasBanco, OpenValuesCountSettlementsUpToTheDate) {
    FLUXO_REQUIRE_DB();
    TestDb db;
    cadastrosMinimos(db);
    // Receivable 2 is settled for more than its value, 150 against 100, to reach the floor at
    // zero. The settlement of payable 1 dated 2099 tells the functions that take a date from the
    // one that counts all settlements.
    db.exec(R"(
        insert into kelvo_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa,
            codigo_empresa_local, numero_titulo, sequencial_especie_titulo, codigo_cliente,
            codigo_empenho, data_emissao, data_vencimento, valor) values
            (1, 1, 1, 'R1', 1, 10, 101, '2026-01-01', '2026-02-01', 1000),
            (2, 1, 1, 'R2', 1, 10, 101, '2026-01-01', '2026-02-01', 100);
        insert into kelvo_fin.baixa_titulo_receber (sequencial_titulo_receber, data_baixa, valor)
            values (1, '2026-02-01', 300), (1, '2026-02-10', 200), (2, '2026-02-01', 150);
        insert into kelvo_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa,
            codigo_empresa_local, numero_titulo, sequencial_especie_titulo, codigo_fornecedor,
            data_emissao, data_vencimento, valor, valor_acrescimo, valor_desconto) values
            (1, 1, 1, 'P1', 1, 20, '2026-01-01', '2026-02-01', 1000, 50, 20),
            (2, 1, 1, 'P2', 1, 20, '2026-01-01', '2026-02-01', 100, null, 30);
        insert into kelvo_fin.baixa_titulo_pagar (sequencial_titulo_pagar, data_baixa, valor)
            values (1, '2026-02-01', 400), (1, '2099-01-01', 100), (2, '2026-02-01', 90);
        insert into kelvo_fin.cheque_pre (sequencial_cheque_pre, codigo_empresa,
            codigo_empresa_local, sequencial_especie_titulo, codigo_cliente, codigo_empenho,
            numero_cheque, data, vencimento, valor) values
            (1, 1, 1, 1, 10, 101, 123, '2026-01-01', '2026-02-01', 500);
        insert into kelvo_fin.baixa_cheque_pre (sequencial_cheque_pre, data_baixa, valor)
            values (1, '2026-02-05', 500);
    )");
    // Receivable 1 goes from 1000 to 700 and 500 as the settlements of 300 and 200 fall due.
    // Payable 1 is 1000 + 50 - 20 = 1030, then 630 after the 400. The one-argument
    // kelvo_fin.valor_aberto leaves surcharge and discount out: 1000 - 400 - 100 = 500 for title 1
    // and 100 - 90 = 10 for title 2. An amount held at the floor reads "0", while the cheque
    // settled exactly reads "0.00". An unknown title gives null, not zero.
    confere(db, {
                    {"pkg_titulo_receber.valor_aberto(1, '2026-01-31')", "1000.00"},
                    {"pkg_titulo_receber.valor_aberto(1, '2026-02-01')",
                     "700.00"},  // settled on the date
                    {"pkg_titulo_receber.valor_aberto(1, '2026-02-10')", "500.00"},
                    {"pkg_titulo_receber.valor_aberto(2, '2026-02-01')", "0"},  // over-settled
                    {"pkg_titulo_receber.valor_aberto(99, '2026-02-01')", ""},
                    {"pkg_titulo_receber.valor_aberto(null, '2026-02-01')", ""},
                    {"pkg_titulo_receber.valor_aberto(1, null)", ""},
                    // value - settlements + surcharge - discount
                    {"pkg_titulo_pagar.valor_atualizado(1, '2026-01-31')", "1030.00"},
                    {"pkg_titulo_pagar.valor_atualizado(1, '2026-02-01')", "630.00"},
                    {"pkg_titulo_pagar.valor_atualizado(2, '2026-02-01')", "0"},  // 100 - 90 - 30
                    {"pkg_titulo_pagar.valor_atualizado(1, null)", ""},
                    // every settlement, also those dated later
                    {"kelvo_fin.valor_aberto(1)", "500.00"},
                    {"kelvo_fin.valor_aberto(2)", "10.00"},
                    {"kelvo_fin.valor_aberto(null)", ""},
                    {"pkg_cheque_pre.valor_aberto(1, '2026-02-04')", "500.00"},
                    {"pkg_cheque_pre.valor_aberto(1, '2026-02-05')", "0.00"},
                    {"pkg_cheque_pre.valor_aberto(2, '2026-02-05')", ""},
                });
}

// Bank balances, quotations and electronic payment batches.
TEST(RotinasBanco, BalancesIndexesAndBatches) {
    FLUXO_REQUIRE_DB();
    TestDb db;
    cadastrosMinimos(db);
    // Index 2 has no quotation for 03/03, between two quoted days, and account 2 has no daily
    // rows. Batch 2 has no items. Each gap is a case in the list below.
    db.exec(R"(
        insert into kelvo_fin.indice (codigo_indice, descricao, moeda_local) values
            (1, 'Real', 1), (2, 'Dólar', 0), (3, 'Libra', 0);
        insert into kelvo_fin.cotacao_indice (codigo_indice, data, valor) values
            (2, '2026-03-02', 5.0), (2, '2026-03-04', 5.2);
        insert into kelvo_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, banco,
            agencia, numero_conta, descricao, saldo_inicial) values
            (1, 1, '001', '1', '1', 'Conta', 1000), (2, 1, '001', '1', '2', 'Sem saldos', 50);
        insert into kelvo_fin.saldo_conta (sequencial_conta_corrente, data, valor_debito,
            valor_credito) values (1, '2026-03-02', 300, 100), (1, '2026-03-03', 0, 40);
        insert into kelvo_fin.pagamento_eletronico (sequencial_pagamento,
            sequencial_conta_corrente, data_geracao, data_pagamento) values
            (1, 1, '2026-03-01', '2026-03-05'), (2, 1, '2026-03-01', '2026-03-05');
        insert into kelvo_fin.item_pagamento_eletronico (sequencial_pagamento, valor)
            values (1, 10.5), (1, 20.25);
    )");
    // The balance is the opening one plus credits less debits of the days before the date: 1000 -
    // 300 + 100 = 800 on 03/03, and 840 once the 40 of that day counts. Account 2 falls back to
    // its opening 50, but the unknown account 9 gives null. An index takes its latest quotation up
    // to the date, so 03/03 uses the 5.0 of 02/03; no index, or the local currency, gives 1. The
    // empty batch totals 0, although an SQL sum over no rows is null.
    confere(db,
            {
                {"kelvo_fin.saldo_anterior(1, '2026-03-02')", "1000.00"},  // the day itself not yet
                {"kelvo_fin.saldo_anterior(1, '2026-03-03')", "800.00"},
                {"kelvo_fin.saldo_anterior(1, '2026-03-10')", "840.00"},
                {"kelvo_fin.saldo_anterior(2, '2026-03-10')", "50.00"},
                {"kelvo_fin.saldo_anterior(9, '2026-03-10')", ""},
                {"kelvo_fin.saldo_anterior(1, null)", ""},
                {"kelvo_fin.valor_indice(null, '2026-03-03')", "1"},
                {"kelvo_fin.valor_indice(1, '2026-03-03')", "1"},
                {"kelvo_fin.valor_indice(2, '2026-03-01')", ""},  // before the first quotation
                {"kelvo_fin.valor_indice(2, '2026-03-03')", "5.00000000"},
                {"kelvo_fin.valor_indice(2, '2026-03-04')", "5.20000000"},
                {"kelvo_fin.valor_indice(3, '2026-03-04')", ""},  // index without quotation
                {"kelvo_fin.valor_indice(2, null)", ""},
                {"kelvo_fin.total_pagar_eletronico(1)", "30.75"},
                {"kelvo_fin.total_pagar_eletronico(2)", "0"},
            });
}

// Current-account balances of representatives and entities: signed entries of the company (and
// kind) up to and including the date.
TEST(RotinasBanco, CommissionAndFreightBalances) {
    FLUXO_REQUIRE_DB();
    TestDb db;
    cadastrosMinimos(db);
    // Each owner also has an entry of company 2, and the entity one of another kind, on the same
    // first day. A filter left out would therefore change the sums: 7, 11 and 13 would slip into
    // the balances of company 1 or kind FG.
    db.exec(R"(
        insert into kelvo_ven.tipo_entidade values (4, 4, 'Transportadora');
        insert into kelvo_ven.entidade (id_entidade, nome, id_tipo_entidade) values
            (5, 'Transportadora', 4), (6, 'Representante', null);
        insert into kelvo_fin.representante (codigo_representante, id_entidade, razao_social)
            values (1, 6, 'Representante');
        insert into kelvo_fin.conta_corrente_agente (id_conta_corrente_agente,
            codigo_representante, codigo_empresa, data, valor) values
            (1, 1, 1, '2026-03-01', 100), (2, 1, 1, '2026-03-05', -30), (3, 1, 2, '2026-03-01', 7);
        insert into kelvo_ven.conta_corrente_entidade (id_conta_corrente_entidade, id_entidade,
            codigo_empresa, tipo, data, valor) values
            (1, 5, 1, 'FG', '2026-03-01', 200), (2, 5, 1, 'FG', '2026-03-05', -50),
            (3, 5, 1, 'CG', '2026-03-01', 11), (4, 5, 2, 'FG', '2026-03-01', 13);
    )");
    // Representative 1 has 100 and then 100 - 30 = 70, the entity 200 and then 200 - 50 = 150. The
    // entry of 05/03 counts on 05/03 itself, unlike kelvo_fin.saldo_anterior for bank accounts,
    // which stops at the day before. No entries up to the date gives 0, but a null date gives
    // null.
    confere(db, {
                    {"pkg_saldo_representante.saldo_anterior(1, '2026-02-28', 1)", "0"},
                    {"pkg_saldo_representante.saldo_anterior(1, '2026-03-04', 1)", "100.00"},
                    {"pkg_saldo_representante.saldo_anterior(1, '2026-03-05', 1)", "70.00"},
                    {"pkg_saldo_representante.saldo_anterior(1, '2026-03-05', 2)", "7.00"},
                    {"pkg_saldo_representante.saldo_anterior(1, null, 1)", ""},
                    {"pkg_saldo_entidade.saldo_anterior(5, '2026-03-05', 1, 'FG')", "150.00"},
                    {"pkg_saldo_entidade.saldo_anterior(5, '2026-03-04', 1, 'FG')", "200.00"},
                    {"pkg_saldo_entidade.saldo_anterior(5, '2026-03-05', 1, 'CG')", "11.00"},
                    {"pkg_saldo_entidade.saldo_anterior(5, '2026-03-05', 2, 'FG')", "13.00"},
                    {"pkg_saldo_entidade.saldo_anterior(5, null, 1, 'FG')", ""},
                });
}

// The closing calendar: the latest closing date on or before the date ("SALDO"), plus the days
// to payment ("DATA"); a closing day beyond the month's end closes on its last day.
TEST(RotinasBanco, ClosingDatesOfFreightAndCommission) {
    FLUXO_REQUIRE_DB();
    TestDb db;
    cadastrosMinimos(db);
    // A null entity makes the row the company's general calendar for that kind. Entity 6 has its
    // own for CC, with another closing day and another payment term, so the results show which row
    // was used.
    db.exec(R"(
        insert into kelvo_ven.entidade (id_entidade, nome) values (5, 'A'), (6, 'B');
        insert into kelvo_fin.fechamento_comissao_frete (codigo_empresa, tipo, id_entidade,
            dia_fechamento, dias_pagamento) values
            (1, 'FC', null, 31, 10), (1, 'CC', null, 10, 5), (1, 'CC', 6, 20, 1);
    )");
    const char* f = "pkg_fechamento_comissao_frete.retorna_data_fechamento";
    // Joins the function name and one case's argument list, so the table below holds just the
    // arguments, quoted as SQL.
    auto q = [&](const char* args) { return QStringLiteral("%1(%2)").arg(f, args); };
    // "SALDO" on 27/02 goes back to 31/01, because February closes on the 28th and that is not
    // reached yet. "DATA" counts from that closing: on 15/03 the last FC closing is 28/02, and 10
    // days later is 10/03, so the payment date can lie before the date asked about. For CC on
    // 09/03 it is 10/02 plus 5 days, 15/02. Kind and mode are accepted in lower case; an unknown
    // kind or mode gives null and no error.
    struct {
        const char* args;
        const char* esperado;
    } casos[] = {
        {"1, 5, 'FC', '2026-02-15', 'SALDO'", "2026-01-31"},
        {"1, 5, 'FC', '2026-02-28', 'SALDO'", "2026-02-28"},  // day 31 in February
        {"1, 5, 'FC', '2026-02-27', 'SALDO'", "2026-01-31"},
        {"1, 5, 'FC', '2028-02-29', 'SALDO'", "2028-02-29"},  // leap year
        {"1, 5, 'FC', '2026-03-15', 'DATA'", "2026-03-10"},
        {"1, 5, 'CC', '2026-03-10', 'SALDO'", "2026-03-10"},  // on the closing day
        {"1, 5, 'CC', '2026-03-09', 'DATA'", "2026-02-15"},
        {"1, 5, 'CC', '2026-01-05', 'SALDO'", "2025-12-10"},  // across the year
        {"1, 6, 'CC', '2026-03-25', 'SALDO'", "2026-03-20"},  // the entity's own calendar
        {"1, 6, 'CC', '2026-03-25', 'DATA'", "2026-03-21"},
        {"1, 5, 'cc', '2026-03-25', 'saldo'", "2026-03-10"},
        {"1, 5, 'FV', '2026-03-15', 'DATA'", ""},  // no calendar of the kind
        {"2, 5, 'FC', '2026-03-15', 'DATA'", ""},  // no calendar of the company
        {"1, 5, 'FC', null, 'DATA'", ""},
        {"1, 5, 'FC', '2026-03-15', 'OUTRO'", ""},
    };
    for (const auto& c : casos) EXPECT_EQ(db.scalar("select " + q(c.args)), c.esperado) << c.args;
}

TEST(RotinasBanco, SupplierDescriptionAndFavouredPartySetting) {
    FLUXO_REQUIRE_DB();
    TestDb db;
    cadastrosMinimos(db);
    // 'R' asks for the registered name and 'F' for the trade name. The registered name also stands
    // in where the trade name is null (21) or just spaces (22). With no row in parametro_sistema
    // yet, the setting reads 0.
    confere(db, {
                    {"pkg_fornecedor.descricao_fornecedor(20, 'R')", "Fornecedor Razão Ltda"},
                    {"pkg_fornecedor.descricao_fornecedor(20, 'F')", "Fantasia"},
                    {"pkg_fornecedor.descricao_fornecedor(21, 'F')", "Sem Fantasia Ltda"},
                    {"pkg_fornecedor.descricao_fornecedor(22, 'F')", "Fantasia em Branco Ltda"},
                    {"pkg_fornecedor.descricao_fornecedor(99, 'R')", ""},
                    {"pkg_fornecedor.descricao_fornecedor(null, 'R')", ""},
                    {"kelvo.visualiza_fornecedor_favorecid()", "0"},
                });
    db.exec(
        "insert into kelvo.parametro_sistema (nome, valor) values "
        "('VISUALIZA_FORNECEDOR_FAVORECID', '1')");
    EXPECT_EQ(db.scalar("select kelvo.visualiza_fornecedor_favorecid()"), "1");
    // A value that is not a number has to count as off and not raise a conversion error inside the
    // statements that read the setting.
    db.exec("update kelvo.parametro_sistema set valor = 'sim'");
    EXPECT_EQ(db.scalar("select kelvo.visualiza_fornecedor_favorecid()"), "0");
}

// The error texts come from the server itself, so the patterns are checked against what the
// server really says.
TEST(RotinasBanco, ErrorMessagesTranslateRealServerErrors) {
    FLUXO_REQUIRE_DB();
    TestDb db;
    cadastrosMinimos(db);
    // The driver's handle is a QVariant holding the PGconn pointer, so data() points to that
    // pointer and is read through once more. The connection still belongs to the Qt driver and
    // must not be closed here. Sharing it matters: a "set role" or "begin" sent through db applies
    // to the statements sent through c.
    PGconn* c = *static_cast<PGconn* const*>(db.db().driver()->handle().data());
    // Goes through libpq to get the server's message as sent, prefix included. The message lives
    // inside the result, so it is copied before PQclear. A statement that succeeds gives an empty
    // text.
    auto erro = [&](const char* sql) {
        PGresult* r = PQexec(c, sql);
        QString m = QString::fromUtf8(PQresultErrorMessage(r));
        PQclear(r);
        return m;
    };
    // The message travels as a bound parameter, so the quotes that server messages contain need no
    // escaping. The v array holds just a pointer into t, which therefore has to live until the
    // call returns.
    auto traduz = [&](const QString& texto) {
        const QByteArray t = texto.toUtf8();
        const char* v[] = {t.constData()};
        PGresult* r = PQexecParams(c, "select pkg_erro.mensagem_erro($1)", 1, nullptr, v, nullptr,
                                   nullptr, 0);
        QString m = QString::fromUtf8(PQgetvalue(r, 0, 0));
        PQclear(r);
        return m;
    };
    // Roles belong to the whole server and not to one database, so the database name is added to
    // keep tests running side by side from colliding. For the same reason the role has to be
    // dropped by hand at the end.
    db.exec("create role fluxo_teste_sem_direitos_" + db.name() + " nologin");
    // Each statement breaks one rule: a key already inserted by cadastrosMinimos, a company 77
    // that does not exist, a value outside a check, a missing required column, a division and two
    // conversions.
    struct {
        const char* sql;
        const char* contem;
    } casos[] = {
        {"insert into kelvo_fis.empresa (codigo_empresa, razao_social) values (1, 'x')",
         "Registro duplicado"},
        {"insert into kelvo_fis.filial values (1, 77, 0)", "Registro relacionado não encontrado"},
        {"insert into kelvo_fin.carteira values (1, 'c', 5)", "Valor não permitido"},
        {"insert into kelvo_fin.carteira values (2, null, 1)",
         "Campo obrigatório não preenchido: descricao"},
        {"select 1 / 0", "Divisão por zero"},
        {"select cast('abc' as integer)", "formato inválido (integer)"},
        {"select cast('31/02/2026' as date)", "formato inválido"},
    };
    for (const auto& caso : casos) {
        const QString bruto = erro(caso.sql);
        // An empty text means the statement did not fail, so there would be no error to translate
        // and the fixture no longer fits the case.
        ASSERT_FALSE(bruto.isEmpty()) << caso.sql;
        EXPECT_TRUE(traduz(bruto).contains(QString::fromUtf8(caso.contem)))
            << caso.sql << " -> " << traduz(bruto).toStdString();
    }
    // a row still referenced elsewhere
    db.exec("insert into kelvo_fis.filial values (1, 2, 0)");
    // The branch row just inserted refers to company 2, so the delete breaks a foreign key, as the
    // insert with company 77 did. The wording must differ: there the related row was missing, here
    // it stands in the way.
    EXPECT_TRUE(traduz(erro("delete from kelvo_fis.empresa where codigo_empresa = 2"))
                    .startsWith("O registro não pode ser alterado nem excluído"));
    // rights and time limits
    db.exec("set role fluxo_teste_sem_direitos_" + db.name());
    // The error is captured while the role without rights is active but translated after the
    // reset, so that the call to pkg_erro runs with the connection's usual rights.
    const QString negado = erro("select * from kelvo.usuario_empresa");
    db.exec("reset role");
    EXPECT_TRUE(traduz(negado).startsWith("Acesso negado")) << negado.toStdString();
    db.exec("begin; set local statement_timeout = 1");
    // "Set local" confines the limit of 1 millisecond to the open transaction, and the sleep of
    // 200 runs well past it. The failure leaves the transaction aborted, so the rollback has to
    // come before the drop and before the translation, which would otherwise be refused.
    const QString tempo = erro("select pg_sleep(0.2)");
    db.exec("rollback; drop role fluxo_teste_sem_direitos_" + db.name());
    EXPECT_TRUE(traduz(tempo).contains("tempo limite")) << tempo.toStdString();
    // texts of the client library
    EXPECT_TRUE(traduz("server closed the connection unexpectedly\n\tThis probably means ...")
                    .startsWith("A conexão com o banco de dados foi perdida"));
    // nothing matches: the raw text without the driver's prefixes
    EXPECT_EQ(
        traduz("ERROR:  estoque insuficiente para o pedido 12\nQPSQL: Unable to create query"),
        "estoque insuficiente para o pedido 12");
    EXPECT_EQ(traduz(""), "");
    // The comparison is made in SQL because a null and an empty text look the same once read into
    // a QString; null = '' would be null and not "t".
    EXPECT_EQ(db.scalar("select pkg_erro.mensagem_erro(null) = ''"), "t");  // never null
}

// Recorded inconsistencies: the current company's pending rows go to this connection's list;
// clearing removes only what was recorded.
TEST(RotinasBanco, AccountingInconsistenciesOfTheCurrentCompany) {
    FLUXO_REQUIRE_DB();
    TestDb db;
    cadastrosMinimos(db);
    // Company 2's pending row must stay out of each step below. The current company is set in the
    // session before the recording, which takes no argument and depends on it.
    db.exec(R"(
        insert into kelvo_fis.inconsistencia_pendente (codigo_empresa, data, chave, especie,
            documento, descricao_erro) values
            (1, '2026-03-01', '11', 'NF', '123', 'Conta sem grupo'),
            (1, '2026-03-02', '12', 'NF', '124', 'Centro de custo inválido'),
            (2, '2026-03-02', '13', 'TIT', '9', 'Outra empresa');
        select pkg_kelvo.set_empresa(1);
        select pkg_inconsistencia_contabil.grava_inconsistencia();
    )");
    // Recording copies company 1's two rows to the list; they remain pending until
    // zera_inconsistencia is called.
    EXPECT_EQ(db.rows("select codigo_empresa, chave from kelvo_fis.inconsistencia_contabilizacao "
                      "order by data, especie"),
              QStringList({"1|11", "1|12"}));
    db.exec("select pkg_inconsistencia_contabil.zera_inconsistencia()");
    EXPECT_EQ(db.rows("select codigo_empresa from kelvo_fis.inconsistencia_pendente"),
              QStringList({"2"}));
    // Empties the connection's list by hand, and the count confirms it, so that rows found after
    // the second recording could come from that call alone.
    db.exec("delete from kelvo_fis.inconsistencia_contabilizacao");
    EXPECT_EQ(db.scalar("select count(*) from kelvo_fis.inconsistencia_contabilizacao"), "0");
    // with nothing pending nothing is recorded
    db.exec("select pkg_inconsistencia_contabil.grava_inconsistencia()");
    // Company 2's row is still pending at this point, so zero also shows that the second recording
    // keeps to the current company.
    EXPECT_EQ(db.scalar("select count(*) from kelvo_fis.inconsistencia_contabilizacao"), "0");
}
