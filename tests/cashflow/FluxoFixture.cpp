#include "FluxoFixture.h"

namespace fluxo::test {

FluxoFixture::FluxoFixture() : tdb_(std::make_unique<TestDb>(QStringLiteral("janela"))) {
    database_ = std::make_unique<access::Database>(QStringLiteral("Data_Base"));
    database_->bindHandle(tdb_->db());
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
}

FluxoFixture::~FluxoFixture() {
    database_.reset();
    tdb_.reset();
}

void FluxoFixture::receber(int seq, const QString& vencimento, const QString& valor) {
    exec(QStringLiteral(
             "INSERT INTO kelvo_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa,"
             " codigo_empresa_local, numero_titulo, sequencial_especie_titulo, codigo_cliente,"
             " codigo_empenho, data_emissao, data_vencimento, valor)"
             " VALUES (%1, 1, 1, 'R%1', 1, 1, 100, '2026-11-01', '%2', %3)")
             .arg(seq)
             .arg(vencimento, valor));
}

void FluxoFixture::pagar(int seq, const QString& vencimento, const QString& valor,
                         const QString& set) {
    exec(QStringLiteral(
             "INSERT INTO kelvo_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa,"
             " codigo_empresa_local, numero_titulo, sequencial_especie_titulo,"
             " codigo_fornecedor, data_emissao, data_vencimento, valor)"
             " VALUES (%1, 1, 1, 'P%1', 1, 1, '2026-11-01', '%2', %3)")
             .arg(seq)
             .arg(vencimento, valor));
    if (!set.isEmpty())
        exec(QStringLiteral(
                 "UPDATE kelvo_fin.titulo_pagar SET %1 WHERE sequencial_titulo_pagar = %2")
                 .arg(set)
                 .arg(seq));
}

void FluxoFixture::custo(int seqTitulo, int empenho, const QString& valor) {
    exec(QStringLiteral("INSERT INTO kelvo_fin.custo_titulo_pagar (sequencial_titulo_pagar,"
                        " codigo_empenho, valor) VALUES (%1, %2, %3)")
             .arg(seqTitulo)
             .arg(empenho)
             .arg(valor));
}

void FluxoFixture::exemploTrabalhado() {
    receber(1, "2026-12-01", "200");
    pagar(2, "2026-12-01", "50");
    pagar(3, "2026-12-16", "400");
    pagar(4, "2026-12-16", "100");
    custo(4, 190, "100");
    pagar(5, "2026-12-16", "30", "situacao_aprovacao = 'P'");
}

}  // namespace fluxo::test
