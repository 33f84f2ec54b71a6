-- Export receivables: receivable titles of an order shipped in a container, reduced by what the
-- exchange contracts have already applied to the container's invoice, in proportion to each
-- group's share of the invoice's open value. A title in several containers enters once per
-- container. The outer query reads the titles grouped by invoice as v, with their projected
-- date v.data.
SELECT /*PRG #8142*/
--#if analitico resumo
       '01' AS tipo_lancamento,
--#endif
       v.data AS data,
--#if analitico resumo
       CONCAT('TIT ', v.numero_titulo) AS documento,
       v.razao_social AS nome_entidade,
--#endif
       'R' AS tipo,
       v.codigo_empenho AS codigo_empenho,
--#if resumo
       v.codigo_empenho AS conta_contabil,
--#endif
       'A' AS situacao_aprovacao,
       CASE WHEN SUM(v.valor_titulo) OVER (PARTITION BY v.id_invoice) = 0 THEN 0
            ELSE ROUND(v.valor_titulo
                       - v.valor_aplicacao
                         * (v.valor_titulo / SUM(v.valor_titulo) OVER (PARTITION BY v.id_invoice)),
                       2) END AS valor,
--#include classe_data
--#if analitico resumo
       , v.codigo_empresa AS codigo_empresa
--#endif
  FROM (
       SELECT v.data,
              t.codigo_empenho,
              k.id_invoice,
--#if analitico resumo
              t.numero_titulo,
              cl.razao_social,
              t.codigo_empresa,
--#endif
              SUM(GREATEST(t.valor - COALESCE(bx.valor, 0), 0)) AS valor_titulo,
              COALESCE(MAX(a.valor), 0) AS valor_aplicacao
         -- from the containers to their titles: few titles ship in containers
         FROM kelvo_ven.container k
         JOIN kelvo_ven.pedido p ON p.sequencial_pedido = k.sequencial_pedido
         JOIN kelvo_fin.relacionamento_titulo_receber r ON r.sequencial_pedido = p.sequencial_pedido
         JOIN kelvo_fin.titulo_receber t ON t.sequencial_titulo_receber = r.sequencial_titulo_receber
         JOIN kelvo_fin.especie_titulo et ON et.sequencial_especie_titulo = t.sequencial_especie_titulo
         JOIN kelvo_ger.empenho m ON m.codigo_empenho = t.codigo_empenho
         LEFT JOIN kelvo_fin.bordero b ON b.sequencial_bordero = t.sequencial_bordero
         LEFT JOIN kelvo_fin.carteira ca ON ca.codigo_carteira = b.codigo_carteira
         LEFT JOIN kelvo_fin.especie_cobranca ec ON ec.id_especie_cobranca = t.id_especie_cobranca
--#if analitico resumo
         JOIN kelvo_fin.cliente cl ON cl.codigo_cliente = t.codigo_cliente
--#endif
         -- their settlements, title by title
         CROSS JOIN LATERAL (SELECT SUM(b.valor) AS valor
                               FROM kelvo_fin.baixa_titulo_receber b
                              WHERE b.sequencial_titulo_receber = t.sequencial_titulo_receber
                                AND b.data_baixa <= CAST(:data_base AS date)) bx
         -- what the exchange contracts applied to the container's invoice
         CROSS JOIN LATERAL (SELECT SUM(mc.valor * kelvo_fin.valor_indice(cc.moeda,
                                                                          CAST(:data_base AS date)))
                                        AS valor
                               FROM kelvo_fin.movimento_contrato_cambio mc
                               JOIN kelvo_fin.contrato_cambio cc
                                 ON cc.id_contrato_cambio = mc.id_contrato_cambio
                              WHERE mc.id_invoice = k.id_invoice
                                AND mc.data <= CAST(:data_base AS date)) a
--#include vencimento_titulo_receber
--#include filtro_titulo_receber
        GROUP BY v.data, t.codigo_empenho, k.id_invoice
--#if analitico resumo
                 , t.numero_titulo, cl.razao_social, t.codigo_empresa
--#endif
       ) v
