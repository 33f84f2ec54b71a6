-- Post-dated cheques receivable: the open value as of the base date on the projected due date,
-- carried by the company's floating days for cheques.
SELECT /*PRG #8142*/
--#if analitico resumo
       '01' AS tipo_lancamento,
--#endif
       v.data AS data,
--#if analitico resumo
       CONCAT('CHE ', CAST(ch.numero_cheque AS varchar)) AS documento,
       cl.razao_social AS nome_entidade,
--#endif
       'R' AS tipo,
       -5 AS codigo_empenho,
--#if resumo
       ch.codigo_empenho AS conta_contabil,
--#endif
       'A' AS situacao_aprovacao,
       -- the open value as of the base date: value less the settlements up to it, that is less
       -- the kept total of every settlement plus those dated after the base date
       GREATEST(ch.valor - ch.valor_baixado + COALESCE(bx.valor, 0), 0) AS valor,
--#include classe_data
--#if analitico resumo
       , ch.codigo_empresa AS codigo_empresa
--#endif
  FROM kelvo_fin.cheque_pre ch
--#include abertos_na_data_base doc=ch chave=sequencial_cheque_pre documentos=kelvo_fin.cheque_pre baixas=kelvo_fin.baixa_cheque_pre
  JOIN kelvo_fin.especie_titulo et ON et.sequencial_especie_titulo = ch.sequencial_especie_titulo
  JOIN kelvo_ger.empenho m ON m.codigo_empenho = ch.codigo_empenho
  -- a company without cash-flow parameters has no floating days (in every statement alike, so
  -- a line of the daily report and its documents hold the same cheques)
  LEFT JOIN kelvo_fin.parametro_fluxo_caixa p ON p.codigo_empresa = ch.codigo_empresa
--#if analitico resumo
  JOIN kelvo_fin.cliente cl ON cl.codigo_cliente = ch.codigo_cliente
--#endif
 -- the due date plus the company's floating days for cheques, carried past the days off of
 -- the local company
 CROSS JOIN LATERAL (
       SELECT ch.vencimento + CAST(COALESCE(p.floating_cheques, 0) AS integer) AS data OFFSET 0) vb
--#include dia_util chave=ch.codigo_empresa_local
 WHERE m.fluxo_caixa = 1
   AND ch.data <= CAST(:data_base AS date)
   AND (CAST(:inclui_vencidos AS numeric) = 1
        OR (CAST(:inclui_vencidos AS numeric) = 0 AND v.data >= CAST(:data_inicial AS date)))
--#if analitico resumo
--#if !detalhe
   AND v.data <= CAST(:data_final AS date)
--#endif
--#endif
--#include filtro_empresa empresa=ch.codigo_empresa local=ch.codigo_empresa_local
--#include abertos_na_data_base +condicao doc=ch chave=sequencial_cheque_pre documentos=kelvo_fin.cheque_pre baixas=kelvo_fin.baixa_cheque_pre
