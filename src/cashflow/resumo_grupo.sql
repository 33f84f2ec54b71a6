SELECT r.grupo_empenho,
       SUM(r.valor) AS valor
--#if Q_ResumoDias
       , r.ordem, r.descricao_data, r.data
--#endif
  FROM (
       SELECT CASE WHEN g.grupo IS NOT NULL THEN g.grupo
                   WHEN g.valor_receita <> 0 THEN 'RECEBER'
                   WHEN g.valor_despesa <> 0 THEN 'PAGAR'
                   WHEN g.valor_pecuarista <> 0 THEN 'PECUARISTA'
                   WHEN g.valor_comissao <> 0 THEN 'COMISSÕES'
                   WHEN g.valor_frete <> 0 THEN 'FRETE' END AS grupo_empenho,
              g.valor_receita - g.valor_despesa - g.valor_pecuarista - g.valor_comissao
              - g.valor_frete AS valor
--#if Q_ResumoDias
              , g.ordem, g.descricao_data, g.data
--#endif
         FROM (
              select --resumo
                     /*PRG #8142 */
                     gr.descricao AS grupo,
--#if Q_ResumoDias
--#include grupo_data
                     m.data,
--#endif
                     m.codigo_empenho,
                     m.conta_contabil,
                     SUM(m.valor_receita) AS valor_receita,
                     SUM(m.valor_despesa) AS valor_despesa,
                     SUM(m.valor_pecuarista) AS valor_pecuarista,
                     SUM(m.valor_comissao) AS valor_comissao,
                     SUM(m.valor_frete) AS valor_frete
                FROM (
                     -- the lines summed by company, item and account (and date group) before
                     -- the financial group is looked up: a few thousand rows meet it instead
                     -- of every document line
                     SELECT m.codigo_empresa,
--#if Q_ResumoDias
                            m.tipo_data,
                            -- the day of a day's group; none for the groups of several days
                            CASE WHEN m.tipo_data IN ('VC', 'V5', 'AV') THEN NULL ELSE m.data END
                                AS data,
--#endif
                            m.codigo_empenho,
                            m.conta_contabil,
--#include coluna_fluxo +somas
                       FROM (
--#movimentos
                            ) m
--#include coluna_fluxo +linha
                      WHERE m.valor > 0
                        AND m.data <= CAST(:data_final AS date)
                        AND (CAST(:inclui_vencidos AS numeric) = 1 OR m.tipo_data NOT IN ('VC', 'V5'))
--#if Q_Resumo
                        AND m.data = CAST(:data AS date)
--#endif
                      GROUP BY m.codigo_empresa, m.codigo_empenho, m.conta_contabil
--#if Q_ResumoDias
                               , m.tipo_data, 3
--#endif
                     ) m
                LEFT JOIN (
                     -- the financial group of an account in the chart of the company's chart
                     -- company (the company itself, or the group it is a branch of); should a
                     -- company have two chart companies, the lower code is taken
                     SELECT DISTINCT ON (p.codigo_empresa_filial, cc.conta)
                            p.codigo_empresa_filial,
                            cc.conta,
                            ge.descricao
                       FROM (SELECT f.codigo_empresa, f.codigo_empresa_filial
                               FROM kelvo_fis.filial f
                              WHERE f.coligada = 0
                                AND (CAST(:filtrarEmpresa AS integer) = 0
                                     OR (CAST(:filtrarEmpresa AS integer) = 1
                                         AND f.codigo_empresa IN (SELECT ci.numero
                                                                    FROM kelvo.clausula_in ci
                                                                   WHERE ci.chave = 2)))
                                AND f.codigo_empresa_filial IN (SELECT ep.codigo_empresa
                                                                  FROM kelvo.empresas_permitidas ep)
                             UNION
                             SELECT f.codigo_empresa, f.codigo_empresa_filial
                               FROM kelvo_fis.filial f
                              WHERE f.coligada = 1
                                AND (CAST(:filtrarEmpresa AS integer) = 0
                                     OR (CAST(:filtrarEmpresa AS integer) = 1
                                         AND f.codigo_empresa_filial IN (SELECT ci.numero
                                                                           FROM kelvo.clausula_in ci
                                                                          WHERE ci.chave = 2)))
                                AND f.codigo_empresa_filial IN (SELECT ep.codigo_empresa
                                                                  FROM kelvo.empresas_permitidas ep)
                             UNION
                             SELECT e.codigo_empresa, e.codigo_empresa
                               FROM kelvo_fis.empresa e
                              WHERE (CAST(:filtrarEmpresa AS integer) = 0
                                     OR (CAST(:filtrarEmpresa AS integer) = 1
                                         AND e.codigo_empresa IN (SELECT ci.numero
                                                                    FROM kelvo.clausula_in ci
                                                                   WHERE ci.chave = 2)))
                                AND e.codigo_empresa IN (SELECT ep.codigo_empresa
                                                           FROM kelvo.empresas_permitidas ep)) p
                       JOIN kelvo_fis.conta_contabil cc ON cc.codigo_empresa = p.codigo_empresa
                       JOIN kelvo_ger.grupo_empenho ge
                         ON ge.codigo_grupo_empenho = cc.codigo_grupo_empenho
                      ORDER BY p.codigo_empresa_filial, cc.conta, p.codigo_empresa
                     ) gr ON gr.codigo_empresa_filial = m.codigo_empresa
                         AND gr.conta = m.conta_contabil
               GROUP BY gr.descricao, m.codigo_empenho, m.conta_contabil
--#if Q_ResumoDias
                        -- the date group: its order, heading and day (columns 2 to 4)
                        , 2, 3, 4
--#endif
              ) g
       ) r
--#if Q_ResumoDias
 GROUP BY r.ordem, r.descricao_data, r.data, r.grupo_empenho
 ORDER BY r.ordem, r.data, r.grupo_empenho
--#else
 GROUP BY r.grupo_empenho
 ORDER BY r.grupo_empenho
--#endif
