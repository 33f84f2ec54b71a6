-- The first columns of the receivable sources over titulo_receber t, client cl and projected
-- date v; the source adds its value, then the date class.
SELECT /*PRG #8142*/
--#if analitico resumo
       '01' AS tipo_lancamento,
--#endif
       v.data AS data,
--#if analitico resumo
       CONCAT('TIT ', t.numero_titulo) AS documento,
       cl.razao_social AS nome_entidade,
--#endif
       'R' AS tipo,
       t.codigo_empenho AS codigo_empenho,
--#if resumo
       t.codigo_empenho AS conta_contabil,
--#endif
       'A' AS situacao_aprovacao,
