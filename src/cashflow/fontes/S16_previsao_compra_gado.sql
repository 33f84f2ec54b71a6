-- Cattle purchase forecast: the payment lines of cattle orders not yet settled, net of the
-- owner's advance balance. Per owner, all the lines take their turn in order of slaughter date
-- and each one pays only what it adds beyond the advance balance, so the advance is netted once
-- whatever the period: the period only tells each line's class.
SELECT /*PRG #8142*/
--#if analitico resumo
       '03' AS tipo_lancamento,
--#endif
       n.data AS data,
--#if analitico resumo
       CONCAT('OC(Gado) ', TO_CHAR(n.id_ordem_compra_gado, '999999999')) AS documento,
       n.nome AS nome_entidade,
--#endif
       'D' AS tipo,
       -9 AS codigo_empenho,
--#if resumo
       0 AS conta_contabil,
--#endif
       'A' AS situacao_aprovacao,
       SUM(n.valor) AS valor,
       CASE WHEN n.data < CAST(:data_inicial AS date) THEN 'VC'
            WHEN n.data > CAST(:data_final AS date) THEN 'AV'
            ELSE 'PR' END AS tipo_data
--#if analitico resumo
       , n.codigo_empresa AS codigo_empresa
--#endif
  FROM (
       -- netting: with S the owner's running sum of the forecast up to this line and ADV the
       -- advance balance, the line pays what lies above ADV
       SELECT a.*,
              GREATEST(a.acumulado - a.adiantamento, 0)
              - GREATEST(a.acumulado - a.previsto - a.adiantamento, 0) AS valor
         FROM (
              SELECT fl.*,
                     adv.adiantamento,
                     SUM(fl.previsto) OVER (
                         PARTITION BY fl.id_entidade_proprietario
                         ORDER BY fl.data_abate, fl.data, fl.codigo_empresa
--#if analitico resumo
                                  , fl.id_ordem_compra_gado
--#endif
                         ROWS UNBOUNDED PRECEDING) AS acumulado
                FROM (
                     -- forecast lines
                     SELECT pl.codigo_empresa,
                            pl.data_linha AS data,
                            pl.data_abate,
                            pl.id_entidade_proprietario,
                            pl.nome,
--#if analitico resumo
                            pl.id_ordem_compra_gado,
--#endif
                            SUM(ROUND(pl.valor_linha * pl.porcentagem / 100, 2)) AS previsto
                       FROM (
                            -- payment lines
                            SELECT o.id_ordem_compra_gado,
                                   o.codigo_empresa,
                                   o.data_abate,
                                   o.id_entidade_proprietario,
                                   en.nome,
                                   v.data AS data_linha,
                                   f.porcentagem,
                                   SUM(ov.valor) AS valor_linha
                              FROM kelvo_pec.ordem_compra_gado o
                              JOIN kelvo_fis.empresa e ON e.codigo_empresa = o.codigo_empresa
                              JOIN kelvo_pec.forma_pagamento_ordem_compra f
                                ON f.id_ordem_compra_gado = o.id_ordem_compra_gado
                              JOIN kelvo_mat.forma_pagamento fp
                                ON fp.codigo_forma_pagamento = f.codigo_forma_pagamento
                              JOIN kelvo_ven.entidade en ON en.id_entidade = o.id_entidade_proprietario
                             CROSS JOIN LATERAL (
                                   SELECT ROUND(SUM(i.peso_medio * i.valor_arroba * i.quantidade), 2)
                                              AS valor
                                     FROM kelvo_pec.item_ordem_compra_gado i
                                    WHERE i.id_ordem_compra_gado = o.id_ordem_compra_gado) ov
                             -- the line's date carried past the days off of the order's company
                             CROSS JOIN LATERAL (
                                   SELECT COALESCE(CAST(f.data AS date),
                                                   CAST(o.data_abate AS date)
                                                   + CAST(fp.dias AS integer)) AS data
                                          OFFSET 0) vb
--#include dia_util chave=o.codigo_empresa
                             WHERE CAST(:previsao_gado AS varchar) = 'S'
                               AND o.situacao IS DISTINCT FROM 'CA'
                               AND o.tipo_abate = 'P'
--#include filtro_empresa empresa=o.codigo_empresa +todas_locais
                               -- a line without a date of its own takes its turn by the
                               -- slaughter date plus the payment term
                               AND COALESCE(f.data, CAST(o.data_abate AS date)
                                                    + CAST(fp.dias AS integer)) IS NOT NULL
                               AND NOT EXISTS (
                                   SELECT 1
                                     FROM kelvo_pec.acerto ac
                                     JOIN kelvo_pec.acerto_forma_pagamento af ON af.id_acerto = ac.id_acerto
                                     JOIN kelvo_fin.titulo_pagar tp
                                       ON tp.sequencial_titulo_pagar = af.sequencial_titulo_pagar
                                    WHERE ac.id_ordem_compra_gado = o.id_ordem_compra_gado
                                      AND ac.cancelado = 0
                                      AND ac.data <= CAST(:data_base AS date)
                                      AND tp.situacao_aprovacao = 'A')
                               AND NOT EXISTS (
                                   SELECT 1
                                     FROM kelvo_pec.acerto ac
                                     JOIN kelvo_pec.acerto_nota_fiscal an ON an.id_acerto = ac.id_acerto
                                     JOIN kelvo_mat.vencimentos_nota vn
                                       ON vn.sequencial_nota_entrada = an.sequencial_nota_entrada
                                     JOIN kelvo_fin.titulo_pagar tp
                                       ON tp.sequencial_titulo_pagar = vn.sequencial_titulo_pagar
                                    WHERE ac.id_ordem_compra_gado = o.id_ordem_compra_gado
                                      AND ac.cancelado = 0
                                      AND ac.data <= CAST(:data_base AS date)
                                      AND an.tipo_nota IS DISTINCT FROM 'C'
                                      AND tp.situacao_aprovacao = 'A')
                               AND NOT EXISTS (
                                   SELECT 1 FROM kelvo_mat.nota_entrada_ordem_compra_gado no
                                    WHERE no.id_ordem_compra_gado = o.id_ordem_compra_gado)
                               AND NOT EXISTS (
                                   SELECT 1 FROM kelvo_mat.nota_entrada ne
                                    WHERE ne.id_ordem_compra_animal = o.id_ordem_compra_gado)
                             GROUP BY o.id_ordem_compra_gado, o.codigo_empresa, o.data_abate,
                                      o.id_entidade_proprietario, en.nome, f.data, fp.dias,
                                      f.porcentagem, e.razao_social, v.data
                            ) pl
                      GROUP BY pl.codigo_empresa, pl.data_linha,
                               pl.data_abate, pl.id_entidade_proprietario, pl.nome
--#if analitico resumo
                               , pl.id_ordem_compra_gado
--#endif
                     ) fl
               CROSS JOIN LATERAL (
                     -- the owner's advance balance in the company: advances not yet matched
                     -- to an entry invoice, plus what was paid of those already matched
                     SELECT COALESCE(SUM(CASE WHEN t.data_emissao <= CAST(:data_final AS date)
                                               AND t.sequencial_nota_entrada IS NULL
                                              THEN t.valor END), 0)
                            + COALESCE(SUM(CASE WHEN t.sequencial_nota_entrada IS NOT NULL
                                                 AND va.valor_aberto > 0
                                                THEN t.valor - va.valor_aberto END), 0)
                                AS adiantamento
                       FROM kelvo_fin.titulo_pagar t
                       -- its open value now: its value less all its settlements
                       CROSS JOIN LATERAL (
                             SELECT GREATEST(t.valor - COALESCE(SUM(b.valor), 0), 0) AS valor_aberto
                               FROM kelvo_fin.baixa_titulo_pagar b
                              WHERE b.sequencial_titulo_pagar = t.sequencial_titulo_pagar) va
                       JOIN kelvo_mat.fornecedor fo ON fo.codigo_fornecedor = t.codigo_fornecedor
                       JOIN kelvo_fis.empresa em ON em.codigo_empresa = t.codigo_empresa
                      WHERE t.origem = 'A'
                        AND t.codigo_empresa = fl.codigo_empresa
                        AND t.codigo_fornecedor = fl.id_entidade_proprietario
                        AND NOT EXISTS (
                            SELECT 1
                              FROM kelvo_fin.historico_ocorrencia h
                              JOIN kelvo_fin.parametros pa ON pa.codigo_empresa = t.codigo_empresa
                             WHERE h.sequencial_titulo_pagar = t.sequencial_titulo_pagar
                               AND h.id_ocorrencia_pagar = pa.ocorrencia_adiantamento)
                        AND EXISTS (
                            SELECT 1
                              FROM kelvo_fin.custo_titulo_pagar c
                              JOIN kelvo_ger.empenho m ON m.codigo_empenho = c.codigo_empenho
                             WHERE c.sequencial_titulo_pagar = t.sequencial_titulo_pagar)) adv
              ) a
       ) n
 GROUP BY n.data
--#if analitico resumo
          , n.id_ordem_compra_gado, n.nome, n.codigo_empresa
--#endif
