select --analitico
       /*PRG #8142 */
       a.tipo_lancamento,
       a.ordem,
       a.descricao_data,
       a.data,
       a.documento,
       a.nome_entidade,
       a.tipo,
       a.codigo_empresa,
       a.situacao_aprovacao,
       a.valor_receita,
       a.valor_despesa,
       a.valor_pecuarista,
       a.valor_comissao,
       a.valor_frete,
       a.valor_despesa_pendente,
       ABS(a.data - CAST(:data_base AS date)) AS dias,
       CAST(:saldo_inicial AS numeric) AS p_saldo_inicial,
--#include p_empresa
       CAST(:data_base AS date) AS p_data_base,
       CAST(:data_inicial AS date) AS p_data_inicial,
       CAST(:data_final AS date) AS p_data_final,
       TRIM(CAST(SESSION_USER AS varchar)) AS p_usuario
  FROM (
       SELECT m.tipo_lancamento,
              m.tipo_data,
--#include grupo_data
              m.data,
              m.documento,
              m.nome_entidade,
              m.tipo,
              m.codigo_empresa,
              m.situacao_aprovacao,
--#include coluna_fluxo +somas
         FROM (
--#movimentos
              ) m
--#include coluna_fluxo +linha
        WHERE m.valor > 0
--#if detalhe
          -- the documents of a line of the daily report: also those after the period
          AND m.data IS NOT NULL
--#else
          AND m.data <= CAST(:data_final AS date)
--#endif
          AND (CAST(:inclui_vencidos AS numeric) = 1 OR m.tipo_data NOT IN ('VC', 'V5'))
        GROUP BY m.tipo_lancamento, m.tipo_data, m.data, m.documento, m.nome_entidade, m.tipo,
                 m.codigo_empresa, m.situacao_aprovacao
       ) a
 ORDER BY a.ordem,
          -- the day within the dated class (ordem 3); the other classes hold one label each
          CASE WHEN a.tipo_data IN ('VC', 'V5', 'AV') THEN NULL ELSE a.data END,
          /*DOCUMENTO(I)*/ a.tipo_lancamento, a.data, a.documento, a.nome_entidade /*DOCUMENTO(F)*/
          /*ENTIDADE(I)*/ CASE WHEN a.tipo_data IN ('VC', 'V5') THEN a.nome_entidade
                               ELSE TO_CHAR(a.data, 'YYYY/MM/DD') END,
                          CASE WHEN a.tipo_data IN ('VC', 'V5') THEN TO_CHAR(a.data, 'YYYY/MM/DD')
                               ELSE a.nome_entidade END,
                          a.documento /*ENTIDADE(F)*/
          /*DATA(I)*/ a.data, a.tipo, a.nome_entidade /*DATA(F)*/
