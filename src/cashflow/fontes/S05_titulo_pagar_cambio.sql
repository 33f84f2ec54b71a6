-- Payables under an exchange contract: the updated value converted into the title's index
-- currency at the base date, split across the title's contracts, each part less what its
-- contract has moved so far, converted back at the contract's rate. One row per cost row and
-- contract; the analytic and summary forms sum the rows of one document and budget item.
--#include colunas_titulo_pagar
              -- the title's foreign amount (its updated value as of the base date times the
              -- cost row's share, converted at the index's quotation of the base date) split
              -- across its contracts by their amounts; each contract's moved amount comes off its
              -- own part (in proportion to the share when the title has several cost rows), and
              -- the rest is converted at the contract's rate; never below 0. An index without a
              -- usable quotation gives no value.
              ROUND(GREATEST(ROUND(GREATEST(t.valor - COALESCE(bx.valor, 0)
                                            + COALESCE(t.valor_acrescimo, 0)
                                            - COALESCE(t.valor_desconto, 0), 0)
                                   * s.fator
                                   / NULLIF(ti.valor, 0)
                                   * COALESCE(o.valor / NULLIF(ct.valor, 0), 1.0 / ct.contratos),
                                   2)
                             - COALESCE(a.valor, 0) * CASE WHEN cu.custos > 1 THEN s.fator
                                                           ELSE 1 END,
                             0) * o.valor_cambio, 2) AS valor
         FROM kelvo_fin.titulo_pagar t
         JOIN kelvo_fin.especie_titulo et ON et.sequencial_especie_titulo = t.sequencial_especie_titulo
--#include indice_na_data indice=t.codigo_indice data=:data_base nome=ti
         -- few titles here: their settlements are looked up title by title
         CROSS JOIN LATERAL (SELECT SUM(b.valor) AS valor
                               FROM kelvo_fin.baixa_titulo_pagar b
                              WHERE b.sequencial_titulo_pagar = t.sequencial_titulo_pagar
                                AND b.data_baixa <= CAST(:data_base AS date)) bx
         LEFT JOIN kelvo_fin.custo_titulo_pagar c ON c.sequencial_titulo_pagar = t.sequencial_titulo_pagar
         LEFT JOIN kelvo_ger.empenho m ON m.codigo_empenho = c.codigo_empenho
         -- the share of the cost row in the title; a title of value 0 gives no share
         CROSS JOIN LATERAL (SELECT CASE WHEN c.valor IS NULL THEN 1
                                         WHEN COALESCE(t.valor, 0) = 0 THEN 0
                                         ELSE ((c.valor * 100) / t.valor) / 100 END AS fator) s
         CROSS JOIN LATERAL (SELECT COUNT(*) AS custos
                               FROM kelvo_fin.custo_titulo_pagar c2
                              WHERE c2.sequencial_titulo_pagar = t.sequencial_titulo_pagar) cu
         JOIN kelvo_fin.contrato_cambio o ON o.sequencial_titulo_pagar = t.sequencial_titulo_pagar
         -- the amounts of all the title's contracts
         CROSS JOIN LATERAL (SELECT SUM(o2.valor) AS valor, COUNT(*) AS contratos
                               FROM kelvo_fin.contrato_cambio o2
                              WHERE o2.sequencial_titulo_pagar = t.sequencial_titulo_pagar) ct
         LEFT JOIN (SELECT mc.id_contrato_cambio, SUM(mc.valor) AS valor
                      FROM kelvo_fin.movimento_contrato_cambio mc
                     WHERE mc.data <= CAST(:data_base AS date)
                     GROUP BY mc.id_contrato_cambio) a ON a.id_contrato_cambio = o.id_contrato_cambio
--#if analitico resumo
         JOIN kelvo_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor
--#endif
--#include filtro_titulo_pagar
       ) v
--#include agrupa_titulo_pagar
