-- Post-dated cheques payable: cheques the company issued that the bank has not cleared as of
-- the base date, on their projected due date within the period, in every statement alike (so a
-- line of the daily report and its documents hold the same cheques). A cheque already due
-- before the base date is worth nothing here (the balance of the account holds it).
SELECT /*PRG #8142*/
--#if analitico resumo
       '06' AS tipo_lancamento,
--#endif
       v.data AS data,
--#if analitico resumo
       CONCAT('CHE ', mb.documento) AS documento,
       mb.nominal AS nome_entidade,
--#endif
       'D' AS tipo,
       -2 AS codigo_empenho,
--#if resumo
       mb.codigo_empenho AS conta_contabil,
--#endif
       'A' AS situacao_aprovacao,
       CASE WHEN mb.data_vencimento < CAST(:data_base AS date) THEN 0
            ELSE mb.valor END AS valor,
       'PR' AS tipo_data
--#if analitico resumo
       , c.codigo_empresa AS codigo_empresa
--#endif
  FROM kelvo_fin.movimento_bancario mb
  JOIN kelvo_fin.especie_movimento e
    ON e.codigo_especie_movimento = mb.codigo_especie_movimento
   AND e.tipo = 'D'
   AND e.compensacao = 1
  JOIN kelvo_fin.conta_corrente c ON c.sequencial_conta_corrente = mb.sequencial_conta_corrente
 -- the due date carried past the days off of the account's company
 CROSS JOIN LATERAL (SELECT mb.data_vencimento AS data OFFSET 0) vb
--#include dia_util chave=c.codigo_empresa
 WHERE v.data BETWEEN CAST(:data_inicial AS date) AND CAST(:data_final AS date)
   -- the raw due date bounded too (the projection only carries it forward past days off, never
   -- further than the receivables' bound allows), so the cheques of past years are skipped by
   -- the account's index before their projection is worked out
   AND mb.data_vencimento BETWEEN (SELECT pkg_titulo_receber.vencimento_minimo(
                                              CAST(:data_inicial AS date)))
                              AND CAST(:data_final AS date)
--#include filtro_empresa empresa=c.codigo_empresa local=c.codigo_empresa
   AND mb.data <= CAST(:data_base AS date)
   AND (mb.situacao IS DISTINCT FROM 'C'
        OR (mb.situacao = 'C' AND mb.data_conciliacao > CAST(:data_base AS date)))
