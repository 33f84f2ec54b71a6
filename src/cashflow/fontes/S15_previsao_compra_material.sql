-- Material purchase forecast: every payment line of an open, sent and approved purchase order
-- (payment lines of the order itself and of its purchase process) gets its share of what is
-- left to receive of the order.
SELECT /*PRG #8142*/
--#if analitico resumo
       '07' AS tipo_lancamento,
--#endif
       v.data AS data,
--#if analitico resumo
       CONCAT('OC(Supr) ', TO_CHAR(oc.numero_ordem_compra, '999999999')) AS documento,
       fo.razao_social AS nome_entidade,
--#endif
       'D' AS tipo,
       -1 AS codigo_empenho,
--#if resumo
       oc.codigo_empenho AS conta_contabil,
--#endif
       'A' AS situacao_aprovacao,
       ROUND(r.valor * p.percentual_pagamento / 100, 2) AS valor,
       CASE WHEN v.data < CAST(:data_inicial AS date) THEN 'VC'
            WHEN v.data > CAST(:data_final AS date) THEN 'AV'
            ELSE 'PR' END AS tipo_data
--#if analitico resumo
       , oc.codigo_empresa AS codigo_empresa
--#endif
  FROM kelvo_mat.ordem_compra oc
 CROSS JOIN LATERAL (
       SELECT po.data, po.percentual_pagamento, po.codigo_forma_pagamento
         FROM kelvo_mat.pagamento_ordem po
        WHERE po.ano_ordem_compra = oc.ano_ordem_compra
          AND po.numero_ordem_compra = oc.numero_ordem_compra
       UNION ALL
       SELECT pc.data, pc.percentual_pagamento, pc.codigo_forma_pagamento
         FROM kelvo_mat.pagamento_compra pc
        WHERE pc.ano_processo = oc.ano_processo
          AND pc.numero_processo = oc.numero_processo
          AND pc.codigo_fornecedor = oc.codigo_fornecedor) p
  JOIN kelvo_mat.forma_pagamento f ON f.codigo_forma_pagamento = p.codigo_forma_pagamento
--#if analitico resumo
  JOIN kelvo_mat.fornecedor fo ON fo.codigo_fornecedor = oc.codigo_fornecedor
--#endif
 CROSS JOIN LATERAL (
       -- what is left to receive: an item over-received or without a received quantity counts
       -- in full
       SELECT SUM(CASE WHEN i.quantidade_recebida = 0 THEN i.valor_total
                       WHEN i.quantidade_recebida <= i.quantidade
                            THEN (i.quantidade - i.quantidade_recebida) * i.valor_unitario
                       ELSE i.valor_total END) AS valor
         FROM kelvo_mat.item_compra i
        WHERE i.ano_ordem_compra = oc.ano_ordem_compra
          AND i.numero_ordem_compra = oc.numero_ordem_compra) r
 -- the payment date carried past the days off of the order's company
 CROSS JOIN LATERAL (
       SELECT COALESCE(p.data, oc.previsao_entrega + CAST(f.dias AS integer)) AS data
              OFFSET 0) vb
--#include dia_util chave=oc.codigo_empresa
 WHERE CAST(:previsao_compras AS varchar) = 'S'
   AND oc.enviada = 1
   AND oc.aprovado = 'S'
   AND oc.data_baixa IS NULL
--#include filtro_empresa empresa=oc.codigo_empresa local=oc.codigo_empresa
   AND EXISTS (SELECT 1
                 FROM kelvo_mat.item_compra i
                WHERE i.ano_ordem_compra = oc.ano_ordem_compra
                  AND i.numero_ordem_compra = oc.numero_ordem_compra
                  AND i.aprovado = 1
                  AND i.quantidade_recebida < i.quantidade)
