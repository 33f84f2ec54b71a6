-- The default opening balance: what the company's active cash-flow accounts hold, plus their
-- credit limits and the issued cheques not yet cleared, less the electronic payments sent for
-- the period. Empty when no account qualifies. Only the accounts of the companies the user may
-- work with count, also for all local companies.
SELECT /*PRG #8142 */
       SUM(u.saldo_anterior)
       - COALESCE(SUM(u.debito), 0)
       + COALESCE(SUM(u.credito), 0)
       + COALESCE(SUM(u.cheques), 0)
       + COALESCE(SUM(u.limite), 0)
       - COALESCE(SUM(u.pagamentos), 0) AS saldo
  FROM (
       -- the account's balance before the earlier of the base date and the period's start
       SELECT (c.saldo_inicial
               + COALESCE((SELECT SUM(s.valor_credito - s.valor_debito)
                             FROM kelvo_fin.saldo_conta s
                            WHERE s.sequencial_conta_corrente = c.sequencial_conta_corrente
                              AND s.data < LEAST(CAST(:data_base AS date),
                                                 CAST(:data_inicial AS date))), 0))
              * i.valor AS saldo_anterior,
              CAST(NULL AS numeric) AS debito,
              CAST(NULL AS numeric) AS credito,
              CAST(NULL AS numeric) AS cheques,
              CAST(NULL AS numeric) AS limite,
              CAST(NULL AS numeric) AS pagamentos
         FROM kelvo_fin.conta_corrente c
--#include indice_na_data indice=c.codigo_indice data=:data_base nome=i
        WHERE c.incide_fluxo = 1
          AND c.ativa = 'S'
          AND (CAST(:codigo_empresa_local AS integer) = 0
               OR c.codigo_empresa = CAST(:codigo_empresa_local AS integer))
          AND c.codigo_empresa IN (SELECT ep.codigo_empresa FROM kelvo.empresas_permitidas ep)
       UNION ALL
       SELECT NULL,
              SUM(s.valor_debito * i.valor),
              SUM(s.valor_credito * i.valor),
              NULL,
              c.valor_limite,
              NULL
         FROM kelvo_fin.conta_corrente c
--#include indice_na_data indice=c.codigo_indice data=:data_base nome=i
         JOIN kelvo_fin.saldo_conta s ON s.sequencial_conta_corrente = c.sequencial_conta_corrente
        WHERE c.incide_fluxo = 1
          AND c.ativa = 'S'
          AND (CAST(:codigo_empresa_local AS integer) = 0
               OR c.codigo_empresa = CAST(:codigo_empresa_local AS integer))
          AND c.codigo_empresa IN (SELECT ep.codigo_empresa FROM kelvo.empresas_permitidas ep)
          AND s.data BETWEEN CAST(:data_inicial AS date) AND CAST(:data_final AS date)
          AND s.data <= CAST(:data_base AS date)
        GROUP BY c.sequencial_conta_corrente, c.valor_limite
       UNION ALL
       SELECT NULL, NULL, NULL, SUM(mb.valor), NULL, NULL
         FROM kelvo_fin.movimento_bancario mb
         JOIN kelvo_fin.especie_movimento e
           ON e.codigo_especie_movimento = mb.codigo_especie_movimento
          AND e.tipo = 'D'
          AND e.compensacao = 1
         JOIN kelvo_fin.conta_corrente c ON c.sequencial_conta_corrente = mb.sequencial_conta_corrente
        WHERE c.incide_fluxo = 1
          AND c.ativa = 'S'
          AND (CAST(:codigo_empresa_local AS integer) = 0
               OR c.codigo_empresa = CAST(:codigo_empresa_local AS integer))
          AND c.codigo_empresa IN (SELECT ep.codigo_empresa FROM kelvo.empresas_permitidas ep)
          AND (mb.situacao IS DISTINCT FROM 'C'
               OR (mb.situacao = 'C' AND mb.data_conciliacao > CAST(:data_base AS date)))
          AND mb.data <= CAST(:data_base AS date)
          AND mb.data_vencimento > CAST(:data_base AS date)
       UNION ALL
       SELECT NULL, NULL, NULL, NULL, NULL,
              (SELECT COALESCE(SUM(ip.valor), 0) FROM kelvo_fin.item_pagamento_eletronico ip
                WHERE ip.sequencial_pagamento = p.sequencial_pagamento)
         FROM kelvo_fin.pagamento_eletronico p
         JOIN kelvo_fin.conta_corrente c ON c.sequencial_conta_corrente = p.sequencial_conta_corrente
        WHERE c.incide_fluxo = 1
          AND c.ativa = 'S'
          AND (CAST(:codigo_empresa_local AS integer) = 0
               OR c.codigo_empresa = CAST(:codigo_empresa_local AS integer))
          AND c.codigo_empresa IN (SELECT ep.codigo_empresa FROM kelvo.empresas_permitidas ep)
          AND p.situacao = 'E'
          AND p.data_pagamento BETWEEN CAST(:data_inicial AS date) AND CAST(:data_final AS date)
       ) u
