-- Payables under an exchange contract: the updated value converted into the title's index
-- currency at the base date, less what the contract has moved so far, converted back at the
-- contract's rate. One row per cost row and contract; the analytic and summary forms sum the
-- rows of one document and budget item.
--#include colunas_titulo_pagar
              -- the share of the cost row in the title; a title of value 0 gives no share, an
              -- index without a usable quotation gives no value
              -- the updated value as of the base date: value less the settlements up to it,
              -- plus surcharge, less discount
              ROUND((ROUND(GREATEST(t.valor - COALESCE(bx.valor, 0) + COALESCE(t.valor_acrescimo, 0)
                                  - COALESCE(t.valor_desconto, 0), 0)
                           * CASE WHEN c.valor IS NULL THEN 1
                                  WHEN COALESCE(t.valor, 0) = 0 THEN 0
                                  ELSE ((c.valor * 100) / t.valor) / 100 END
                           / NULLIF(kelvo_fin.valor_indice(t.codigo_indice,
                                                           CAST(:data_base AS date)), 0), 2)
                     - COALESCE(a.valor, 0)) * o.valor_cambio, 2) AS valor
         FROM kelvo_fin.titulo_pagar t
         JOIN kelvo_fin.especie_titulo et ON et.sequencial_especie_titulo = t.sequencial_especie_titulo
         -- few titles here: their settlements are looked up title by title
         CROSS JOIN LATERAL (SELECT SUM(b.valor) AS valor
                               FROM kelvo_fin.baixa_titulo_pagar b
                              WHERE b.sequencial_titulo_pagar = t.sequencial_titulo_pagar
                                AND b.data_baixa <= CAST(:data_base AS date)) bx
         LEFT JOIN kelvo_fin.custo_titulo_pagar c ON c.sequencial_titulo_pagar = t.sequencial_titulo_pagar
         LEFT JOIN kelvo_ger.empenho m ON m.codigo_empenho = c.codigo_empenho
         JOIN kelvo_fin.contrato_cambio o ON o.sequencial_titulo_pagar = t.sequencial_titulo_pagar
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
