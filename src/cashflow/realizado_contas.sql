-- The accounts of the realized cash flow, as rows: the qualifying accounts of the opening balance
-- (incide_fluxo 1, active, of the local company or of all of them with 0, of a company the user
-- may work with), narrowed to the chosen companies when the report is filtered by company, each
-- with its factor to the local currency at the period's start (1 for no index or the local
-- currency, else the index's latest quotation on or before that day; null without one, and the
-- account's amounts then add nothing, as in Q_Saldo_Inicial).
SELECT c.sequencial_conta_corrente,
       c.saldo_inicial,
       i.valor AS fator
  FROM kelvo_fin.conta_corrente c
--#include indice_na_data indice=c.codigo_indice data=:data_inicial nome=i
 WHERE c.incide_fluxo = 1
   AND c.ativa = 'S'
--#include filtro_empresa empresa=c.codigo_empresa local=c.codigo_empresa
