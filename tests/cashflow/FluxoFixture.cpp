/*
 * Fills a private test database with small cash-flow documents and reads the cash-flow statements
 * back as lines of text that a test can compare. The constructor writes the registers first,
 * because the insert helpers refer to them by fixed keys; composite scenarios are then built by
 * calling those helpers in order. Helpers write straight through the test database, while a run
 * goes through the access layer with the criteria held in the fixture, so criteria must be settled
 * before the run. Values are pasted into the SQL text as given, so callers pass valid literals and
 * quote what they write in an optional column list.
 */
#include "cashflow/FluxoFixture.h"

#include "access/Query.h"

namespace fluxo::test {

// The choice of registers settles three things together: the name given to the test database, the
// issue date that receber() and pagar() write, and the seed rows. The Janela branch returns early,
// so its criteria stay as default-constructed and a test that runs statements on it sets its own.
FluxoFixture::FluxoFixture(Cadastros cadastros)
    : tdb_(std::make_unique<TestDb>(cadastros == Cadastros::Janela ? QStringLiteral("janela")
                                                                   : QStringLiteral("fluxo"))),
      emissao_(cadastros == Cadastros::Janela ? QStringLiteral("2026-11-01")
                                              : QStringLiteral("2026-12-01")) {
    // The access layer works on the connection TestDb already opened, so tdb_ has to exist before
    // this point. exec() does not pass through here: after usaConexao() the helpers still write to
    // the fixture's own connection.
    database_ = std::make_unique<access::Database>(QStringLiteral("Data_Base"));
    database_->bindHandle(tdb_->db());
    if (cadastros == Cadastros::Janela) {
        // Company 12 gets no parametros row here. pendentes() is an UPDATE, so of the companies
        // inserted here it reaches 1 and 2 but not 12.
        exec(R"(
        INSERT INTO kelvo_fis.empresa (codigo_empresa, razao_social)
             VALUES (1, 'FRIGORIFICO UM'), (2, 'FRIGORIFICO DOIS'), (12, 'FRIGORIFICO DOZE');
        INSERT INTO kelvo_fin.parametros (codigo_empresa, incluir_titulo_pendente_fluxo)
             VALUES (1, 0), (2, 1);
        INSERT INTO kelvo_fin.especie_titulo (sequencial_especie_titulo, descricao) VALUES (1, 'DUP');
        INSERT INTO kelvo_ger.empenho (codigo_empenho, descricao, fluxo_caixa, coluna_fluxo_caixa)
             VALUES (100, 'VENDAS', 1, NULL), (190, 'GADO', 1, 'P');
        INSERT INTO kelvo_fin.cliente (codigo_cliente, razao_social) VALUES (1, 'CLIENTE UM');
        INSERT INTO kelvo_mat.fornecedor (codigo_fornecedor, razao_social)
             VALUES (1, 'FORNECEDOR UM');
        INSERT INTO kelvo_fin.indice (codigo_indice, descricao, moeda_local) VALUES (1, 'REAL', 1);
        SELECT pkg_kelvo.set_empresa(1);
    )");
        return;
    }
    // The helpers hard-code these keys: account 1 and movement kind 1 in chequePagar(), payment
    // term 1 in ordemCompra() and ordemGado(), entity kinds 4 and 6 in transportadora() and
    // assessor(). The Janela branch inserts none of them, so scenarios using those helpers belong
    // to this set. Change a key here and in its helper together.
    exec(R"(
        INSERT INTO kelvo_fis.empresa (codigo_empresa, razao_social)
             VALUES (1, 'FRIGORIFICO UM'), (2, 'FRIGORIFICO DOIS');
        INSERT INTO kelvo_fin.especie_titulo (sequencial_especie_titulo, descricao) VALUES (1, 'DUP');
        INSERT INTO kelvo_ger.empenho (codigo_empenho, descricao, fluxo_caixa, coluna_fluxo_caixa)
             VALUES (100, 'VENDAS', 1, NULL), (101, 'FORA', 0, NULL), (190, 'GADO', 1, 'P'),
                    (191, 'COMISSOES', 1, 'O'), (192, 'FRETES', 1, 'F'), (102, 'DIVERSOS', 1, NULL);
        INSERT INTO kelvo_fin.cliente (codigo_cliente, razao_social) VALUES (1, 'CLIENTE UM');
        INSERT INTO kelvo_mat.fornecedor (codigo_fornecedor, razao_social)
             VALUES (1, 'FORNECEDOR UM');
        INSERT INTO kelvo_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, banco,
                                              agencia, numero_conta, descricao)
             VALUES (1, 1, '001', '1', '1', 'CONTA UM');
        INSERT INTO kelvo_fin.especie_movimento (codigo_especie_movimento, descricao, tipo,
                                                 compensacao)
             VALUES (1, 'CHEQUE', 'D', 1);
        INSERT INTO kelvo_fin.indice (codigo_indice, descricao, moeda_local) VALUES (1, 'REAL', 1);
        INSERT INTO kelvo_mat.forma_pagamento (codigo_forma_pagamento, descricao, dias)
             VALUES (1, '30 DIAS', 30);
        INSERT INTO kelvo_ven.tipo_entidade (id_tipo_entidade, codigo_tipo_entidade, descricao)
             VALUES (4, 4, 'TRANSPORTADORA'), (6, 6, 'ASSESSOR PECUARIO');
    )");
    // Base date and first day coincide, so a title due 2026-12-01 lies before both and one due
    // 2026-12-16 falls on the second day. Counting both ends, the period has 31 days: 17 in
    // December and 14 in January.
    criteria.dataBase = QDate(2026, 12, 15);
    criteria.dataInicial = QDate(2026, 12, 15);
    criteria.dataFinal = QDate(2027, 1, 14);
    criteria.incluiVencidos = true;
    criteria.previsaoCompras = criteria.previsaoGado = true;
    criteria.previsaoComissao = criteria.previsaoFrete = true;
}

// The access layer holds a handle that belongs to tdb_, so it is released first. Spelling the
// order out keeps it right even if the members are declared in another order.
FluxoFixture::~FluxoFixture() {
    database_.reset();
    tdb_.reset();
}

void FluxoFixture::update(const QString& table, const QString& key, int seq, const QString& set) {
    if (!set.isEmpty())
        exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = %4").arg(table, set, key).arg(seq));
}

void FluxoFixture::empresa(int codigo, const QString& nome) {
    exec(QStringLiteral("INSERT INTO kelvo_fis.empresa (codigo_empresa, razao_social) "
                        "VALUES (%1, '%2')")
             .arg(codigo)
             .arg(nome));
}

void FluxoFixture::escolheEmpresas(const QList<int>& codigos) {
    // Any text in the company list switches the filter on; the statements read the rows
    // written here (none: the filter on over an empty list).
    QStringList linhas;
    for (int c : codigos) linhas << QString::number(c);
    // Codes 1 and 2 give the text "1\n2". For no codes the text must still be non-empty, otherwise
    // the filter would be off instead of matching nothing.
    criteria.empresas = codigos.isEmpty() ? QStringLiteral("nenhuma") : linhas.join('\n');
    // Clearing key 2 first makes a second call replace the earlier choice instead of adding to it.
    exec("DELETE FROM kelvo.clausula_in WHERE chave = 2");
    for (int c : codigos)
        exec(QStringLiteral("INSERT INTO kelvo.clausula_in (chave, numero) VALUES (2, %1)").arg(c));
}

// The single-value arg() fills %1 wherever it appears, so seq 1 becomes both the key and the
// number 'R1'; the three-value arg() then takes %2 to %4 in order. The amount is spliced unquoted,
// as a numeric literal such as "200" or "10.01".
void FluxoFixture::receber(int seq, const QString& vencimento, const QString& valor,
                           const QString& set) {
    exec(QStringLiteral(
             "INSERT INTO kelvo_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa,"
             " codigo_empresa_local, numero_titulo, sequencial_especie_titulo, codigo_cliente,"
             " codigo_empenho, data_emissao, data_vencimento, valor)"
             " VALUES (%1, 1, 1, 'R%1', 1, 1, 100, '%2', '%3', %4)")
             .arg(seq)
             .arg(emissao_, vencimento, valor));
    // Running after the INSERT lets the list override columns already written, such as the company
    // or the issue date, and not just those left at their defaults.
    update("kelvo_fin.titulo_receber", "sequencial_titulo_receber", seq, set);
}

// Writes titles only and leaves the criteria alone, so the opening balance must come from the
// caller. With 1,000 typed, the arithmetic is 1,000 + 200 - 50 - 400 - 100 = 650, or 620 if the
// pending 30 is counted too. The sequence numbers are fixed, so other payables in the same fixture
// need numbers outside 2 to 5.
void FluxoFixture::exemploTrabalhado() {
    receber(1, "2026-12-01", "200");
    pagar(2, "2026-12-01", "50");
    pagar(3, "2026-12-16", "400");
    pagar(4, "2026-12-16", "100");
    // The cost row on item 190 is what makes payable 4 a cattle payment; its amount equals the
    // title's, so the whole title belongs to that item.
    custo(4, 190, "100");
    pagar(5, "2026-12-16", "30", "situacao_aprovacao = 'P'");
}

// Records the settlement as a separate row and leaves the title's own amount as it was, so what
// remains open is the title less its settlements.
void FluxoFixture::baixaReceber(int seq, const QString& data, const QString& valor) {
    exec(QStringLiteral("INSERT INTO kelvo_fin.baixa_titulo_receber (sequencial_titulo_receber,"
                        " data_baixa, valor) VALUES (%1, '%2', %3)")
             .arg(seq)
             .arg(data, valor));
}

// Unlike a receivable, a payable carries no budget item in its own row. A case that needs one
// calls custo() with the same sequence number.
void FluxoFixture::pagar(int seq, const QString& vencimento, const QString& valor,
                         const QString& set) {
    exec(QStringLiteral(
             "INSERT INTO kelvo_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa,"
             " codigo_empresa_local, numero_titulo, sequencial_especie_titulo,"
             " codigo_fornecedor, data_emissao, data_vencimento, valor)"
             " VALUES (%1, 1, 1, 'P%1', 1, 1, '%2', '%3', %4)")
             .arg(seq)
             .arg(emissao_, vencimento, valor));
    update("kelvo_fin.titulo_pagar", "sequencial_titulo_pagar", seq, set);
}

// The amount is independent of the title's and nothing here compares them, so a case that splits a
// title among items must make the parts add up itself.
void FluxoFixture::custo(int seqTitulo, int empenho, const QString& valor) {
    exec(QStringLiteral("INSERT INTO kelvo_fin.custo_titulo_pagar (sequencial_titulo_pagar,"
                        " codigo_empenho, valor) VALUES (%1, %2, %3)")
             .arg(seqTitulo)
             .arg(empenho)
             .arg(valor));
}

// The received date is fixed here and does not follow emissao_, so cheques keep 2026-12-01 even
// with the Janela registers.
void FluxoFixture::chequeReceber(int seq, const QString& vencimento, const QString& valor,
                                 const QString& set) {
    exec(QStringLiteral(
             "INSERT INTO kelvo_fin.cheque_pre (sequencial_cheque_pre, codigo_empresa,"
             " codigo_empresa_local, sequencial_especie_titulo, codigo_cliente, codigo_empenho,"
             " numero_cheque, data, vencimento, valor)"
             " VALUES (%1, 1, 1, 1, 1, 100, %1, '2026-12-01', '%2', %3)")
             .arg(seq)
             .arg(vencimento, valor));
    update("kelvo_fin.cheque_pre", "sequencial_cheque_pre", seq, set);
}

// The row names no company: it is tied to company 1 through account 1. For seq 7 the document is
// '7' and the nominal text 'NOMINAL 7', which tells cheques apart in the results.
void FluxoFixture::chequePagar(int seq, const QString& vencimento, const QString& valor,
                               const QString& set) {
    exec(QStringLiteral(
             "INSERT INTO kelvo_fin.movimento_bancario (sequencial_movimento_bancario,"
             " sequencial_conta_corrente, codigo_especie_movimento, data, data_vencimento,"
             " valor, documento, nominal) VALUES (%1, 1, 1, '2026-12-01', '%2', %3, '%1',"
             " 'NOMINAL %1')")
             .arg(seq)
             .arg(vencimento, valor));
    update("kelvo_fin.movimento_bancario", "sequencial_movimento_bancario", seq, set);
}

// The item has quantity 10 and nothing received, so the whole order is still to come. Dividing by
// 10.0 instead of 10 keeps the unit value exact: "25" gives 2.5, where integer division would give
// 2. The payment date marker has no quotes around it because an empty date must arrive as a bare
// NULL.
void FluxoFixture::ordemCompra(int numero, const QString& valorItem, const QString& dataPagamento,
                               const QString& percentual) {
    exec(QStringLiteral(
             "INSERT INTO kelvo_mat.ordem_compra (ano_ordem_compra, numero_ordem_compra,"
             " codigo_empresa, codigo_fornecedor, data_emissao, previsao_entrega, enviada,"
             " aprovado) VALUES (2026, %1, 1, 1, '2026-12-01', '2026-12-10', 1, 'S');"
             "INSERT INTO kelvo_mat.item_compra (ano_ordem_compra, numero_ordem_compra,"
             " sequencial_item, descricao, quantidade, quantidade_recebida, valor_unitario,"
             " valor_total, aprovado) VALUES (2026, %1, 1, 'ITEM', 10, 0, %2 / 10.0, %2, 1);"
             "INSERT INTO kelvo_mat.pagamento_ordem (ano_ordem_compra, numero_ordem_compra,"
             " sequencial_pagamento, codigo_forma_pagamento, data, percentual_pagamento)"
             " VALUES (2026, %1, 1, 1, %3, %4)")
             .arg(numero)
             .arg(valorItem,
                  dataPagamento.isEmpty() ? QStringLiteral("NULL") : "'" + dataPagamento + "'",
                  percentual));
}

// The owner is inserted as an entity and as a supplier under the same number. ON CONFLICT DO
// NOTHING lets several orders share one owner, and an owner created earlier keeps the name it had.
// Quantity and average weight are both 1, leaving valor_arroba to carry the item's value.
void FluxoFixture::ordemGado(int id, int dono, const QString& dataAbate, const QString& valor,
                             const QList<QPair<QString, QString>>& pagamentos) {
    exec(QStringLiteral(
             "INSERT INTO kelvo_ven.entidade (id_entidade, nome) VALUES (%2, 'DONO %2')"
             " ON CONFLICT DO NOTHING;"
             "INSERT INTO kelvo_mat.fornecedor (codigo_fornecedor, razao_social)"
             " VALUES (%2, 'DONO %2') ON CONFLICT DO NOTHING;"
             "INSERT INTO kelvo_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa,"
             " id_entidade_proprietario, data_compra, data_abate)"
             " VALUES (%1, 1, %2, '2026-12-01', '%3');"
             "INSERT INTO kelvo_pec.item_ordem_compra_gado (id_ordem_compra_gado, categoria,"
             " quantidade, peso_medio, valor_arroba) VALUES (%1, 'BOI', 1, 1, %4)")
             .arg(id)
             .arg(dono)
             .arg(dataAbate, valor));
    // An empty list leaves the order without payment lines. Percentages are stored as given, so a
    // case meant to pay the whole order must make them total 100.
    for (const auto& p : pagamentos)
        exec(QStringLiteral("INSERT INTO kelvo_pec.forma_pagamento_ordem_compra"
                            " (id_ordem_compra_gado, codigo_forma_pagamento, data, porcentagem)"
                            " VALUES (%1, 1, %2, %3)")
                 .arg(id)
                 .arg(p.first.isEmpty() ? QStringLiteral("NULL") : "'" + p.first + "'", p.second));
}

void FluxoFixture::adiantamento(int seq, int dono, const QString& valor) {
    // paid when issued, so that it is no payable of the cash flow itself
    exec(QStringLiteral("INSERT INTO kelvo_ven.entidade (id_entidade, nome) VALUES (%1, 'DONO %1')"
                        " ON CONFLICT DO NOTHING;"
                        "INSERT INTO kelvo_mat.fornecedor (codigo_fornecedor, razao_social)"
                        " VALUES (%1, 'DONO %1') ON CONFLICT DO NOTHING")
             .arg(dono));
    // pagar() first writes supplier 1 and the list then switches it to the owner, which is why the
    // owner's supplier row is inserted beforehand.
    pagar(seq, "2026-11-20", valor,
          QStringLiteral("origem = 'A', codigo_fornecedor = %1").arg(dono));
    custo(seq, 190, valor);
    // The settlement equals the title's amount, leaving nothing open, and the cost row above still
    // ties the full amount to item 190.
    exec(QStringLiteral("INSERT INTO kelvo_fin.baixa_titulo_pagar (sequencial_titulo_pagar,"
                        " data_baixa, valor) VALUES (%1, '2026-11-20', %2)")
             .arg(seq)
             .arg(valor));
}

// Kind 0 is stored as NULL. This INSERT has no ON CONFLICT clause, unlike the one in ordemGado(),
// so each id is created once and before any order that names it as owner.
void FluxoFixture::entidade(int id, const QString& nome, int tipo) {
    exec(QStringLiteral("INSERT INTO kelvo_ven.entidade (id_entidade, nome, id_tipo_entidade)"
                        " VALUES (%1, '%2', %3)")
             .arg(id)
             .arg(nome, tipo ? QString::number(tipo) : QStringLiteral("NULL")));
}

// Two keys are in play: the entity's id and the carrier's own sequence. freteVenda() expects the
// sequence, so after transportadora(1, 600, ...) the freight refers to carrier 1, not 600.
void FluxoFixture::transportadora(int seq, int idEntidade, const QString& nome) {
    entidade(idEntidade, nome, 4);
    exec(QStringLiteral("INSERT INTO kelvo_ven.transportadora (sequencial_transportadora,"
                        " id_entidade, razao_social) VALUES (%1, %2, '%3')")
             .arg(seq)
             .arg(idEntidade)
             .arg(nome));
}

// The agent reuses the entity's id as its own, so entries for agent 700 are posted to entity 700.
void FluxoFixture::assessor(int idEntidade, const QString& nome) {
    entidade(idEntidade, nome, 6);
    exec(QStringLiteral("INSERT INTO kelvo_pec.assessor_pecuario (id_assessor_pecuario,"
                        " id_entidade) VALUES (%1, %1)")
             .arg(idEntidade));
}

// The entity is created without a kind. Entries refer to the representative by codigo, not by
// entity id, so lancamentoRepresentante() takes 1 where the entity is 800.
void FluxoFixture::representante(int codigo, int idEntidade, const QString& nome) {
    entidade(idEntidade, nome);
    exec(QStringLiteral("INSERT INTO kelvo_fin.representante (codigo_representante, id_entidade,"
                        " razao_social) VALUES (%1, %2, '%3')")
             .arg(codigo)
             .arg(idEntidade)
             .arg(nome));
}

// Stores just the two day counts. The actual dates depend on the base date too, so a case that
// changes criteria.dataBase also moves its cut-off and payment dates.
void FluxoFixture::fechamento(const QString& tipo, int diaFechamento, int diasPagamento,
                              int empresa) {
    exec(QStringLiteral("INSERT INTO kelvo_fin.fechamento_comissao_frete (codigo_empresa, tipo,"
                        " dia_fechamento, dias_pagamento) VALUES (%1, '%2', %3, %4)")
             .arg(empresa)
             .arg(tipo)
             .arg(diaFechamento)
             .arg(diasPagamento));
}

// The fixed calculation reference, 1, is what makes the entry count as closed; a case needing an
// open entry can clear that column through the list.
void FluxoFixture::lancamentoEntidade(int id, int idEntidade, const QString& tipo,
                                      const QString& data, const QString& valor,
                                      const QString& set) {
    exec(QStringLiteral("INSERT INTO kelvo_ven.conta_corrente_entidade"
                        " (id_conta_corrente_entidade, id_entidade, codigo_empresa, tipo, data,"
                        " valor, id_historico_comissao_entidade) VALUES (%1, %2, 1, '%3', '%4',"
                        " %5, 1)")
             .arg(id)
             .arg(idEntidade)
             .arg(tipo, data, valor));
    update("kelvo_ven.conta_corrente_entidade", "id_conta_corrente_entidade", id, set);
}

void FluxoFixture::lancamentoRepresentante(int id, int codigo, const QString& data,
                                           const QString& valor, const QString& set) {
    exec(QStringLiteral("INSERT INTO kelvo_fin.conta_corrente_agente (id_conta_corrente_agente,"
                        " codigo_representante, codigo_empresa, data, valor,"
                        " id_historico_calculo_comissao) VALUES (%1, %2, 1, '%3', %4, 1)")
             .arg(id)
             .arg(codigo)
             .arg(data, valor));
    update("kelvo_fin.conta_corrente_agente", "id_conta_corrente_agente", id, set);
}

// One number serves as the key of the load list, the order and the invoice, which are linked in a
// chain: invoice to order, order to load list, load list to carrier. The freight amount sits on
// the order. The optional list changes the invoice alone, so a change to the order or the load
// list needs its own exec().
void FluxoFixture::freteVenda(int seq, int transportadora, const QString& valorFrete,
                              const QString& set) {
    exec(QStringLiteral(
             "INSERT INTO kelvo_ven.romaneio (sequencial_romaneio, codigo_empresa,"
             " sequencial_transportadora, codigo_modalidade_frete, data)"
             " VALUES (%1, 1, %2, 0, '2026-12-15');"
             "INSERT INTO kelvo_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente,"
             " numero_pedido, data_pedido, sequencial_romaneio, valor_frete_pagar)"
             " VALUES (%1, 1, 1, %1, '2026-12-15', %1, %3);"
             "INSERT INTO kelvo_mat.nota_saida (sequencial_nota_saida, codigo_empresa,"
             " sequencial_pedido, numero_nota, data_emissao) VALUES (%1, 1, %1, %1, '2026-12-15')")
             .arg(seq)
             .arg(transportadora ? QString::number(transportadora) : QStringLiteral("NULL"),
                  valorFrete));
    update("kelvo_mat.nota_saida", "sequencial_nota_saida", seq, set);
}

void FluxoFixture::notaEntrada(int seq, const QString& set) {
    exec(QStringLiteral("INSERT INTO kelvo_mat.nota_entrada (sequencial_nota_entrada,"
                        " codigo_empresa, codigo_fornecedor, numero_nota, data_emissao,"
                        " data_entrada) VALUES (%1, 1, 1, %1, '2026-12-01', '2026-12-01')")
             .arg(seq));
    update("kelvo_mat.nota_entrada", "sequencial_nota_entrada", seq, set);
}

// Title and settlement are both 1, so nothing stays open. The list should leave the amount alone:
// with "valor = 5" there would be 4 still to pay.
void FluxoFixture::pagarQuitado(int seq, const QString& set) {
    pagar(seq, "2026-12-16", "1", set);
    exec(QStringLiteral("INSERT INTO kelvo_fin.baixa_titulo_pagar (sequencial_titulo_pagar,"
                        " data_baixa, valor) VALUES (%1, '2026-12-01', 1)")
             .arg(seq));
}

// Date and amount match the payable pagarQuitado() writes, so the two can stand for the same
// installment. Title 0 is stored as NULL, an installment with no payable yet.
void FluxoFixture::parcelaNota(int nota, int seqTitulo) {
    exec(QStringLiteral("INSERT INTO kelvo_mat.vencimentos_nota (sequencial_nota_entrada,"
                        " data_vencimento, valor, sequencial_titulo_pagar)"
                        " VALUES (%1, '2026-12-16', 1, %2)")
             .arg(nota)
             .arg(seqTitulo ? QString::number(seqTitulo) : QStringLiteral("NULL")));
}

// Since each freight is a distinct power of two, a total reveals which invoices went into it: the
// expected 1 + 4 gives 5, while 13 would mean that the 8 without a carrier was counted as well.
void FluxoFixture::fretesVenda() {
    transportadora(1, 600, "TRANSPORTES");
    fechamento("FV", 10, 8);
    freteVenda(1, 1, "1");
    freteVenda(2, 1, "2");
    notaEntrada(1);
    // Entry invoice 1 gets a payable and entry invoice 2 does not. With the links below, that is
    // the sole difference between the billing of freight 2 and that of freight 4.
    pagarQuitado(50, "sequencial_nota_entrada = 1");
    freteVenda(3, 1, "4");
    notaEntrada(2);
    exec(
        "INSERT INTO kelvo_mat.nota_entrada_documentos (sequencial_nota_entrada,"
        " nota_saida_relacionada) VALUES (1, 2), (2, 3)");
    freteVenda(4, 0, "8");
    freteVenda(5, 1, "16");
    // The freight modality is on the load list, which the optional list of freteVenda() does not
    // reach.
    exec("UPDATE kelvo_ven.romaneio SET codigo_modalidade_frete = 1 WHERE sequencial_romaneio = 5");
    freteVenda(6, 1, "32", "data_emissao = '2026-12-14'");
    freteVenda(7, 1, "64", "situacao = 'C'");
}

void FluxoFixture::previsoesComissao() {
    assessor(700, "ASSESSOR");
    // With 0 days to payment the due date is the cut-off itself, 10/12, which falls before the
    // period start of 15/12.
    fechamento("CC", 10, 0);
    lancamentoEntidade(1, 700, "CG", "2026-12-16", "1");
    representante(1, 800, "REPRESENTANTE UM");
    representante(2, 801, "REPRESENTANTE DOIS");
    fechamento("CV", 10, 8);
    // The two entries lie on either side of the 10/12 cut-off: 70 on 01/12 belongs to the balance
    // up to it, and 4 on 16/12 comes after it.
    lancamentoRepresentante(1, 1, "2026-12-01", "70");
    lancamentoRepresentante(2, 2, "2026-12-16", "4");
}

// Half of 10.01 is 5.005, which is not a whole number of cents. Two orders sharing the same dates
// show when rounding happens: summed first, a day gives 10.01; with each half rounded up first, it
// gives 5.01 + 5.01 = 10.02.
void FluxoFixture::gadoEmDuasParcelas() {
    for (int id : {1, 2})
        ordemGado(id, 500, "2026-12-16", "10.01", {{"2026-12-18", "50"}, {"2026-12-21", "50"}});
}

// The text must be set before the parameters are bound, and both before the query opens. The
// ordering matters for Q_RelatorioAnalitico alone; the other statements ignore it.
QStringList FluxoFixture::run(const QString& statement, const QStringList& columns, int ordering) {
    access::Query q;
    q.setSqlText(statement == "Q_RelatorioAnalitico"
                     ? cashflow::textoAnaliticoOrdenado(cashflow::ordenacaoDoIndice(ordering))
                     : cashflow::textoInstrucao(statement));
    cashflow::aplicaAjustesInstrucao(q);  // as the window runs them (no JIT compilation)
    // The opening balance statement is bound from the criteria alone, while the others also take
    // the pending-approval flag and the summary day, so a case sets those two members before
    // running.
    if (statement == "Q_Saldo_Inicial")
        cashflow::vinculaSaldoInicial(q, criteria);
    else
        cashflow::vinculaCriterios(q, criteria, incluirTituloPendenteFluxo, dataResumo);
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next()) {
        QStringList cells;
        for (const QString& c : columns) {
            // Null is tested before the type, so an empty value of whatever type becomes "".
            // Integers are written without decimals and numerics with two: 3 against 3.00. A
            // case's expected text has to follow the column's type.
            const access::Field f = q.fieldByName(c);
            if (f.isNull())
                cells << QString();
            else if (f.type() == access::FieldType::Numeric ||
                     f.type() == access::FieldType::Integer)
                cells << (f.type() == access::FieldType::Integer ? QString::number(f.asInteger())
                                                                 : f.asDecimal().toString(2));
            else if (f.type() == access::FieldType::Date)
                cells << f.asDate().toString(Qt::ISODate);
            else
                cells << f.asString();
        }
        // An empty cell keeps its place between separators, as in "2026-12-16||100.00", so a
        // missing value cannot shift the columns after it.
        out << cells.join('|');
    }
    return out;
}

// The setup may be empty, for a case over the registers alone. It runs before the statement and
// receives the whole fixture, so it can change criteria as well as insert data. Comparing the
// lists checks the number and order of rows as well as their content.
void FluxoFixture::check(const StatementCase& c) {
    FluxoFixture f;
    if (c.setup) c.setup(f);
    EXPECT_EQ(f.run(c.statement, c.columns, c.ordering), c.expected);
}

// The database requirement comes first because constructing the fixture inside check() already
// needs a database.
TEST_P(StatementCases, Lines) {
    FLUXO_REQUIRE_DB();
    FluxoFixture::check(GetParam());
}

}  // namespace fluxo::test
