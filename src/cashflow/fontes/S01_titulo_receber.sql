-- Receivable titles: the open value as of the base date, on the projected due date.
--#include colunas_titulo_receber
       -- the open value as of the base date: value less the settlements up to it, that is less
       -- the kept total of every settlement plus those dated after the base date
       GREATEST(t.valor - t.valor_baixado + COALESCE(bx.valor, 0), 0) AS valor,
--#include classe_data
--#if analitico resumo
       , t.codigo_empresa AS codigo_empresa
--#endif
  FROM kelvo_fin.titulo_receber t
--#include abertos_na_data_base doc=t chave=sequencial_titulo_receber documentos=kelvo_fin.titulo_receber baixas=kelvo_fin.baixa_titulo_receber
  JOIN kelvo_fin.especie_titulo et ON et.sequencial_especie_titulo = t.sequencial_especie_titulo
  JOIN kelvo_ger.empenho m ON m.codigo_empenho = t.codigo_empenho
  LEFT JOIN kelvo_fin.bordero b ON b.sequencial_bordero = t.sequencial_bordero
  LEFT JOIN kelvo_fin.carteira ca ON ca.codigo_carteira = b.codigo_carteira
  LEFT JOIN kelvo_fin.especie_cobranca ec ON ec.id_especie_cobranca = t.id_especie_cobranca
--#if analitico resumo
  JOIN kelvo_fin.cliente cl ON cl.codigo_cliente = t.codigo_cliente
--#endif
--#include vencimento_titulo_receber
--#include filtro_titulo_receber
--#include abertos_na_data_base +condicao doc=t chave=sequencial_titulo_receber documentos=kelvo_fin.titulo_receber baixas=kelvo_fin.baixa_titulo_receber
   AND NOT EXISTS (
       SELECT 1
         FROM kelvo_fin.relacionamento_titulo_receber r
         JOIN kelvo_ven.pedido p ON p.sequencial_pedido = r.sequencial_pedido
         JOIN kelvo_ven.container k ON k.sequencial_pedido = p.sequencial_pedido
        WHERE r.sequencial_titulo_receber = t.sequencial_titulo_receber)
