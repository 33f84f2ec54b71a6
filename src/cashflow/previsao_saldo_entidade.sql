-- A forecast of a balance: every {{tabela}} p (a carrier; +assessor: a livestock agent, named by
-- his entity; +representante: a sales representative) in every company, with his current-account
-- balance up to the cut-off of the company's closing calendar {{fechamento}}, due on the
-- calendar's payment date; switched on by the criterion {{previsao}}, as lines {{lancamento}} of
-- budget item {{empenho}}, named {{nome}}. The balance sums the entries of the entity's current
-- account of the kind the source names (movimento: FG freight, CG commission), or those of the
-- representative's own current account.
SELECT /*PRG #8142*/
--#if analitico resumo
       '{{lancamento}}' AS tipo_lancamento,
--#endif
       v.data AS data,
--#if analitico resumo
       'PREVISAO' AS documento,
       {{nome}} AS nome_entidade,
--#endif
       'D' AS tipo,
       {{empenho}} AS codigo_empenho,
--#if resumo
--#if assessor
       0 AS conta_contabil,
--#else
       cc.conta AS conta_contabil,
--#endif
--#endif
       'A' AS situacao_aprovacao,
       -- the balance up to the cut-off
--#if representante
       CASE WHEN p.codigo_representante IS NOT NULL AND f.data_saldo IS NOT NULL THEN
           COALESCE((SELECT SUM(c.valor) FROM kelvo_fin.conta_corrente_agente c
                      WHERE c.codigo_representante = p.codigo_representante
                        AND c.codigo_empresa = e.codigo_empresa
                        AND c.data <= f.data_saldo), 0) END AS valor,
--#else
       CASE WHEN p.id_entidade IS NOT NULL AND f.data_saldo IS NOT NULL THEN
           COALESCE((SELECT SUM(c.valor) FROM kelvo_ven.conta_corrente_entidade c
                      WHERE c.id_entidade = p.id_entidade AND c.codigo_empresa = e.codigo_empresa
                        AND c.tipo = '{{movimento}}' AND c.data <= f.data_saldo), 0) END AS valor,
--#endif
       'PR' AS tipo_data
--#if analitico resumo
       , e.codigo_empresa AS codigo_empresa
--#endif
  FROM {{tabela}} p
 CROSS JOIN kelvo_fis.empresa e
--#if assessor
--#if analitico resumo
  JOIN kelvo_ven.entidade en ON en.id_entidade = p.id_entidade
--#endif
--#else
--#if resumo
  LEFT JOIN kelvo_fis.conta_contabil cc ON cc.codigo_conta_contabil = p.codigo_conta_contabil
--#endif
--#endif
--#include fechamento_comissao_frete empresa=e.codigo_empresa entidade=p.id_entidade tipo={{fechamento}} nome=f
 -- the payment date carried past the days off of the company
 CROSS JOIN LATERAL (SELECT f.data_pagamento AS data OFFSET 0) vb
--#include dia_util chave=e.codigo_empresa
 WHERE CAST(:{{previsao}} AS varchar) = 'S'
--#include filtro_empresa empresa=e.codigo_empresa local=e.codigo_empresa
