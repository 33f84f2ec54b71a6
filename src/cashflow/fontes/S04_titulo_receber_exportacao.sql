-- Export receivables: receivable titles of an order shipped in containers, each title once. A
-- title is worth its open value at the base date less, for every distinct invoice that its
-- orders' containers carry, that invoice's applied amount (what the exchange contracts applied to
-- it) in proportion to the title's share of the open value of all the invoice's titles at the
-- base date. That share is the same whatever the period, the overdue switch, the companies or the
-- statement, so a title's figure never depends on how the report is cut; each title's value is
-- rounded to the cent, never below 0. The outer query reads the titles as v, with their projected
-- date v.data.
WITH titulo AS (
       -- the titles the statement selects, with their open value at the base date
       SELECT t.sequencial_titulo_receber,
              v.data,
              t.codigo_empenho,
--#if analitico resumo
              t.numero_titulo,
              cl.razao_social,
              t.codigo_empresa,
--#endif
              GREATEST(t.valor - COALESCE(bx.valor, 0), 0) AS valor_titulo
         -- from the titles of orders shipped in containers: few titles ship in containers
         FROM (SELECT DISTINCT r.sequencial_titulo_receber
                 FROM kelvo_ven.container k
                 JOIN kelvo_fin.relacionamento_titulo_receber r
                   ON r.sequencial_pedido = k.sequencial_pedido
                 JOIN kelvo_ven.pedido p ON p.sequencial_pedido = r.sequencial_pedido) e
         -- each looked up by its key (not pulled up, so not joined by a scan of every title)
         CROSS JOIN LATERAL (SELECT t0.*
                               FROM kelvo_fin.titulo_receber t0
                              WHERE t0.sequencial_titulo_receber = e.sequencial_titulo_receber
                             OFFSET 0) t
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
--#include vencimento_titulo_receber
--#include filtro_titulo_receber
     ),
     -- every distinct invoice that the containers of each selected title's orders carry
     titulo_invoice AS (
       SELECT DISTINCT x.sequencial_titulo_receber, k.id_invoice
         FROM titulo x
         JOIN kelvo_fin.relacionamento_titulo_receber r
           ON r.sequencial_titulo_receber = x.sequencial_titulo_receber
         JOIN kelvo_ven.pedido p ON p.sequencial_pedido = r.sequencial_pedido
         JOIN kelvo_ven.container k ON k.sequencial_pedido = p.sequencial_pedido
     ),
     -- the open value at the base date of all the titles of those invoices (each title once per
     -- invoice), whichever the statement selects
     aberto_invoice AS (
       SELECT ti.id_invoice, SUM(GREATEST(t.valor - COALESCE(bx.valor, 0), 0)) AS valor
         FROM (SELECT DISTINCT r.sequencial_titulo_receber, k.id_invoice
                 FROM (SELECT DISTINCT i.id_invoice FROM titulo_invoice i) i
                 JOIN kelvo_ven.container k ON k.id_invoice = i.id_invoice
                 JOIN kelvo_ven.pedido p ON p.sequencial_pedido = k.sequencial_pedido
                 JOIN kelvo_fin.relacionamento_titulo_receber r
                   ON r.sequencial_pedido = p.sequencial_pedido) ti
         JOIN kelvo_fin.titulo_receber t ON t.sequencial_titulo_receber = ti.sequencial_titulo_receber
         CROSS JOIN LATERAL (SELECT SUM(b.valor) AS valor
                               FROM kelvo_fin.baixa_titulo_receber b
                              WHERE b.sequencial_titulo_receber = t.sequencial_titulo_receber
                                AND b.data_baixa <= CAST(:data_base AS date)) bx
        WHERE t.data_emissao <= CAST(:data_base AS date)
        GROUP BY ti.id_invoice
     )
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
       SUM(v.valor) AS valor,
--#include classe_data
--#if analitico resumo
       , v.codigo_empresa AS codigo_empresa
--#endif
  FROM (
       -- every title with the part of each invoice's applied amount that falls to it
       SELECT x.sequencial_titulo_receber, x.data, x.codigo_empenho,
--#if analitico resumo
              x.numero_titulo, x.razao_social, x.codigo_empresa,
--#endif
              ROUND(GREATEST(x.valor_titulo
                             - COALESCE(SUM(CASE WHEN ai.valor = 0 THEN 0
                                                 ELSE a.valor * (x.valor_titulo / ai.valor) END),
                                        0),
                             0), 2) AS valor
         FROM titulo x
         LEFT JOIN titulo_invoice i ON i.sequencial_titulo_receber = x.sequencial_titulo_receber
         LEFT JOIN aberto_invoice ai ON ai.id_invoice = i.id_invoice
         -- what the exchange contracts applied to the invoice
         LEFT JOIN LATERAL (SELECT SUM(mc.valor * mo.valor) AS valor
                              FROM kelvo_fin.movimento_contrato_cambio mc
                              JOIN kelvo_fin.contrato_cambio cc
                                ON cc.id_contrato_cambio = mc.id_contrato_cambio
--#include indice_na_data indice=cc.moeda data=:data_base nome=mo
                             WHERE mc.id_invoice = i.id_invoice
                               AND mc.data <= CAST(:data_base AS date)) a ON true
        GROUP BY x.sequencial_titulo_receber, x.data, x.codigo_empenho, x.valor_titulo
--#if analitico resumo
                 , x.numero_titulo, x.razao_social, x.codigo_empresa
--#endif
       ) v
 GROUP BY v.data, v.codigo_empenho
--#if analitico resumo
          , v.numero_titulo, v.razao_social, v.codigo_empresa
--#endif
