-- A forecast of closed purchase freight or commission of the period: the current-account
-- entries of kind {{movimento}} of the entities of kind {{tipo_entidade}} (+assessor: only the
-- livestock agents) that no payable and no invoiced entry invoice carries yet, paid at the
-- closing calendar {{fechamento}}, switched on by the criterion {{previsao}}, as lines
-- {{lancamento}} of budget item {{empenho}}.
SELECT /*PRG #8142*/
--#if analitico resumo
       '{{lancamento}}' AS tipo_lancamento,
--#endif
       v.data AS data,
--#if analitico resumo
       'PREVISAO' AS documento,
       et.nome AS nome_entidade,
--#endif
       'D' AS tipo,
       {{empenho}} AS codigo_empenho,
--#if resumo
       0 AS conta_contabil,
--#endif
       'A' AS situacao_aprovacao,
       ce.valor AS valor,
       'PR' AS tipo_data
--#if analitico resumo
       , e.codigo_empresa AS codigo_empresa
--#endif
  FROM kelvo_ven.conta_corrente_entidade ce
  JOIN kelvo_ven.entidade et ON et.id_entidade = ce.id_entidade
  JOIN kelvo_ven.tipo_entidade te ON te.id_tipo_entidade = et.id_tipo_entidade
--#if assessor
  JOIN kelvo_pec.assessor_pecuario ap ON ap.id_entidade = et.id_entidade
--#endif
  JOIN kelvo_fis.empresa e ON e.codigo_empresa = ce.codigo_empresa
--#include fechamento_comissao_frete empresa=e.codigo_empresa entidade=et.id_entidade tipo={{fechamento}} nome=f
 -- the payment date carried past the days off of the company
 CROSS JOIN LATERAL (SELECT f.data_pagamento AS data OFFSET 0) vb
--#include dia_util chave=e.codigo_empresa
 WHERE CAST(:{{previsao}} AS varchar) = 'S'
   AND ce.tipo = '{{movimento}}'
   AND te.codigo_tipo_entidade = {{tipo_entidade}}
--#include filtro_empresa empresa=e.codigo_empresa local=e.codigo_empresa
   AND ce.data BETWEEN CAST(:data_inicial AS date) AND CAST(:data_final AS date)
   AND (ce.id_historico_comissao_entidade IS NOT NULL OR ce.origem = 'E')
   AND ce.sequencial_titulo_pagar IS NULL
   AND NOT EXISTS (
       SELECT 1
         FROM kelvo_mat.nota_entrada ne
        WHERE ne.id_conta_corrente_entidade = ce.id_conta_corrente_entidade
--#include nota_faturada
       )
