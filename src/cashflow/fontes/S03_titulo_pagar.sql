-- Payable titles: the updated value as of the base date on the nominal due date, split by the
-- title's cost rows (one row per cost row; a title without cost rows gives one row). The
-- analytic and summary forms sum the cost rows of one document and budget item.
--#include colunas_titulo_pagar
              -- the updated value as of the base date: value less the settlements up to it (the
              -- kept total of every settlement less those dated after the base date), plus
              -- surcharge, less discount; times the share of the cost row in the title, the same
              -- in every statement: the whole for a cost row without value, none for a cost row
              -- of 0 (the title's other rows carry it) or a title of value 0
              ROUND(GREATEST(t.valor - t.valor_baixado + COALESCE(bx.valor, 0)
                                  + COALESCE(t.valor_acrescimo, 0)
                                  - COALESCE(t.valor_desconto, 0), 0)
                    * CASE WHEN c.valor IS NULL THEN 1
                           WHEN COALESCE(t.valor, 0) = 0 THEN 0
                           ELSE ((c.valor * 100) / t.valor) / 100 END, 2) AS valor
         FROM kelvo_fin.titulo_pagar t
--#include abertos_na_data_base doc=t chave=sequencial_titulo_pagar documentos=kelvo_fin.titulo_pagar baixas=kelvo_fin.baixa_titulo_pagar
         JOIN kelvo_fin.especie_titulo et ON et.sequencial_especie_titulo = t.sequencial_especie_titulo
         LEFT JOIN kelvo_fin.custo_titulo_pagar c ON c.sequencial_titulo_pagar = t.sequencial_titulo_pagar
         LEFT JOIN kelvo_ger.empenho m ON m.codigo_empenho = c.codigo_empenho
--#if analitico resumo
         JOIN kelvo_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor
--#endif
--#include filtro_titulo_pagar
--#include abertos_na_data_base +condicao doc=t chave=sequencial_titulo_pagar documentos=kelvo_fin.titulo_pagar baixas=kelvo_fin.baixa_titulo_pagar
          AND NOT EXISTS (SELECT 1 FROM kelvo_fin.contrato_cambio o
                           WHERE o.sequencial_titulo_pagar = t.sequencial_titulo_pagar)
       ) v
--#include agrupa_titulo_pagar
