--sintetico
SELECT /*PRG #8142 */
       CASE WHEN d.ordem = 2 THEN
            CASE CAST(EXTRACT(ISODOW FROM d.dia) AS integer)
                 WHEN 1 THEN 'SEG' WHEN 2 THEN 'TER' WHEN 3 THEN 'QUA' WHEN 4 THEN 'QUI'
                 WHEN 5 THEN 'SEX' WHEN 6 THEN 'SÁB' ELSE 'DOM' END
       END AS semana,
       d.ordem,
       d.data,
       d.primeira_data,
       d.primeira_linha,
       d.valor_receita,
       d.valor_despesa_bruta,
       d.valor_pecuarista,
       d.valor_comissao,
       d.valor_frete,
       d.valor_despesa_pendente,
       d.ordem_movimentos,
       d.valor_despesa_bruta - (d.valor_pecuarista + d.valor_comissao + d.valor_frete)
           AS valor_despesa,
       CAST(:saldo_inicial AS numeric)
       + SUM(d.valor_receita - d.valor_despesa_bruta)
             OVER (ORDER BY d.ordem, d.dia ROWS UNBOUNDED PRECEDING) AS saldo_final,
       d.valor_receita
       - (d.valor_despesa_bruta - (d.valor_pecuarista + d.valor_comissao + d.valor_frete))
       - d.valor_pecuarista - d.valor_comissao - d.valor_frete AS saldo_dia,
       CASE WHEN CAST(:empresa_local AS integer) = 0 THEN '< Todas >'
            ELSE CAST(CAST(:empresa_local AS integer) AS varchar) END AS p_empresa_local,
--#include p_empresa
       CAST(:data_base AS date) AS p_data_base,
       CAST(:data_inicial AS date) AS p_data_inicial,
       CAST(:data_final AS date) AS p_data_final,
       CAST(SESSION_USER AS varchar) AS p_username,
       CAST(:saldo_inicial AS numeric) AS p_saldo_inicial
  FROM (
       -- the lines, numbered before the overdue line may be left out
       SELECT l.*,
              ROW_NUMBER() OVER (ORDER BY l.ordem, l.dia) AS ordem_movimentos
         FROM (
              -- grouped by the day itself; its text is made once per line
              SELECT m.ordem,
                     CASE m.ordem WHEN 1 THEN 'VENCIDOS'
                                  WHEN 3 THEN 'A VENCER'
                                  ELSE TO_CHAR(m.dia, 'DD/MM/YYYY') END AS data,
                     m.dia,
                     TO_CHAR(CAST(:data_inicial AS date), 'DD/MM/YYYY') AS primeira_data,
                     CASE WHEN m.ordem = 1 THEN 'S' ELSE 'N' END AS primeira_linha,
--#include coluna_fluxo +somas
                FROM (
                     SELECT CASE mv.tipo_data WHEN 'VC' THEN 1 WHEN 'AV' THEN 3 ELSE 2 END
                                AS ordem,
                            CASE mv.tipo_data WHEN 'VC' THEN NULL
                                              WHEN 'AV' THEN NULL
                                              ELSE mv.data END AS dia,
                            mv.tipo,
                            mv.codigo_empenho,
                            mv.situacao_aprovacao,
                            mv.valor
                       FROM (
--#movimentos
                            ) mv
                      -- a forecast whose closing calendar gives no date has no day to go on
                      WHERE mv.valor > 0
                        AND mv.data IS NOT NULL
                     ) m
--#include coluna_fluxo +linha
               GROUP BY m.ordem, m.dia
              ) l
       ) d
 WHERE NOT (CAST(:inclui_vencidos AS numeric) = 0 AND d.data = 'VENCIDOS')
 ORDER BY d.ordem, d.dia
