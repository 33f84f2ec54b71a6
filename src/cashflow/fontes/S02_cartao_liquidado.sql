-- Card receipts settled when issued: no open value is left, so the title comes back at its face
-- value on its projected due date, the day the card company pays, as long as that day is not
-- before the base date (by then the card company has paid: the money is in the bank).
--#include colunas_titulo_receber
       t.valor AS valor,
--#include classe_data
--#if analitico resumo
       , t.codigo_empresa AS codigo_empresa
--#endif
  FROM kelvo_fin.titulo_receber t
  JOIN kelvo_fin.especie_titulo et ON et.sequencial_especie_titulo = t.sequencial_especie_titulo
  JOIN kelvo_ger.empenho m ON m.codigo_empenho = t.codigo_empenho
--#include tarifa_cupom
  LEFT JOIN kelvo_fin.bordero b ON b.sequencial_bordero = t.sequencial_bordero
  LEFT JOIN kelvo_fin.carteira ca ON ca.codigo_carteira = b.codigo_carteira
  LEFT JOIN kelvo_fin.especie_cobranca ec ON ec.id_especie_cobranca = t.id_especie_cobranca
  -- few titles here: their settlements are looked up title by title
  CROSS JOIN LATERAL (SELECT SUM(b.valor) AS valor
                        FROM kelvo_fin.baixa_titulo_receber b
                       WHERE b.sequencial_titulo_receber = t.sequencial_titulo_receber
                         AND b.data_baixa <= CAST(:data_base AS date)) bx
--#if analitico resumo
  JOIN kelvo_fin.cliente cl ON cl.codigo_cliente = t.codigo_cliente
--#endif
--#include vencimento_titulo_receber
--#include filtro_titulo_receber
   AND ct.data_liquidacao_titulo = 'E'
   AND v.data >= CAST(:data_base AS date)
   -- the raw due date bounded too, so the receipts of past years are skipped by the index
   AND t.data_vencimento >= (SELECT pkg_titulo_receber.vencimento_minimo(CAST(:data_base AS date)))
   AND GREATEST(t.valor - COALESCE(bx.valor, 0), 0) = 0
   AND NOT EXISTS (
       SELECT 1
         FROM kelvo_fin.relacionamento_titulo_receber r
         JOIN kelvo_ven.pedido p ON p.sequencial_pedido = r.sequencial_pedido
         JOIN kelvo_ven.container k ON k.sequencial_pedido = p.sequencial_pedido
        WHERE r.sequencial_titulo_receber = t.sequencial_titulo_receber)
