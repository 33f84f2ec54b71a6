-- The columns of the payable sources, read from their subquery v (one row per cost row), and
-- the opening of v with its columns but the value: the source goes on with its valor column and
-- its FROM over titulo_pagar t, cost rows c, budget items m and supplier f.
SELECT /*PRG #8142*/
--#if sintetico
       v.data AS data,
       'D' AS tipo,
       v.codigo_empenho AS codigo_empenho,
       CASE WHEN CAST(:incluir_titulo_pendente_fluxo AS integer) = 1 THEN 'A'
            WHEN v.situacao_titulo = 'A' THEN 'A'
            ELSE 'N' END AS situacao_aprovacao,
       v.valor AS valor,
--#else
       CASE WHEN CAST(:incluir_titulo_pendente_fluxo AS integer) = 0
                 AND v.situacao_titulo IS DISTINCT FROM 'A' THEN '07'
            WHEN v.coluna = 'P' THEN '03'
            WHEN v.coluna = 'O' THEN '04'
            WHEN v.coluna = 'F' THEN '05'
            ELSE '02' END AS tipo_lancamento,
       v.data AS data,
       CONCAT('TIT ', v.numero_titulo) AS documento,
       CASE WHEN v.codigo_favorecido IS NOT NULL AND (SELECT kelvo.visualiza_fornecedor_favorecid()) = 1
            THEN pkg_fornecedor.descricao_fornecedor(v.codigo_favorecido, 'R')
            ELSE v.razao_social END AS nome_entidade,
       'D' AS tipo,
       v.codigo_empenho AS codigo_empenho,
--#if resumo
       v.empenho_custo AS conta_contabil,
--#endif
       CASE WHEN CAST(:incluir_titulo_pendente_fluxo AS integer) = 1 THEN 'A'
            WHEN v.situacao_titulo = 'A' THEN 'A'
            ELSE 'N' END AS situacao_aprovacao,
       SUM(v.valor) AS valor,
--#endif
--#include classe_data
--#if analitico resumo
       , v.codigo_empresa AS codigo_empresa
--#endif
  FROM (
       SELECT t.data_vencimento AS data,
              t.situacao_aprovacao AS situacao_titulo,
              COALESCE(m.coluna_fluxo_caixa, 'X') AS coluna,
--#include coluna_fluxo +empenho
              c.codigo_empenho AS empenho_custo,
              t.numero_titulo,
              t.codigo_favorecido,
              t.codigo_empresa,
--#if analitico resumo
              f.razao_social,
--#endif
