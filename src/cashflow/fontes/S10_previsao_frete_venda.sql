-- Freight forecast: freight to pay on the sales invoices of the period (freight paid by the
-- sender) that no invoiced entry invoice carries yet.
SELECT /*PRG #8142*/
--#if analitico resumo
       '05' AS tipo_lancamento,
--#endif
       v.data AS data,
--#if analitico resumo
       'PREVISAO' AS documento,
       tr.razao_social AS nome_entidade,
--#endif
       'D' AS tipo,
       -10 AS codigo_empenho,
--#if resumo
       0 AS conta_contabil,
--#endif
       'A' AS situacao_aprovacao,
       pd.valor_frete_pagar AS valor,
       'PR' AS tipo_data
--#if analitico resumo
       , ns.codigo_empresa AS codigo_empresa
--#endif
  FROM kelvo_mat.nota_saida ns
  JOIN kelvo_ven.pedido pd ON pd.sequencial_pedido = ns.sequencial_pedido
  JOIN kelvo_ven.romaneio r ON r.sequencial_romaneio = pd.sequencial_romaneio
  -- a load list without a carrier still owes its freight, in every statement alike
  LEFT JOIN kelvo_ven.transportadora tr ON tr.sequencial_transportadora = r.sequencial_transportadora
--#include fechamento_comissao_frete empresa=ns.codigo_empresa entidade=tr.id_entidade tipo=FV nome=f
 -- the payment date carried past the days off of the company
 CROSS JOIN LATERAL (SELECT f.data_pagamento AS data OFFSET 0) vb
--#include dia_util chave=ns.codigo_empresa
 WHERE CAST(:previsao_frete AS varchar) = 'S'
   AND r.codigo_modalidade_frete = 0
   AND ns.situacao = 'I'
   AND COALESCE(pd.valor_frete_pagar, 0) > 0
--#include filtro_empresa empresa=ns.codigo_empresa local=ns.codigo_empresa
   AND ns.data_emissao BETWEEN CAST(:data_inicial AS date) AND CAST(:data_final AS date)
   AND NOT EXISTS (
       SELECT 1
         FROM kelvo_mat.nota_entrada_documentos nd
         JOIN kelvo_mat.nota_entrada ne ON ne.sequencial_nota_entrada = nd.sequencial_nota_entrada
        WHERE nd.nota_saida_relacionada = ns.sequencial_nota_saida
--#include nota_faturada
       )
