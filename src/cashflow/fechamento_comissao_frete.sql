-- The closing calendar of freight and commission of kind {{tipo}} for company {{empresa}} and
-- entity {{entidade}}, at the base date, as pkg_fechamento_comissao_frete.retorna_data_fechamento
-- gives it ("SALDO" and "DATA"), but joined within the statement rather than called per row:
-- {{nome}}.data_saldo is the latest closing date on or before the base date (the closing day
-- clamped to its month's last day, in the base date's month or the month before) and
-- {{nome}}.data_pagamento that date plus the days to payment; both null when the company has no
-- calendar of the kind. An entity's own calendar takes precedence over the company's.
  LEFT JOIN LATERAL (
       SELECT fc.dia_fechamento, fc.dias_pagamento
         FROM kelvo_fin.fechamento_comissao_frete fc
        WHERE fc.codigo_empresa = {{empresa}} AND fc.tipo = '{{tipo}}'
          AND (fc.id_entidade IS NULL OR fc.id_entidade = {{entidade}})
        ORDER BY fc.id_entidade IS NULL, fc.id_fechamento_comissao_frete
        LIMIT 1) {{nome}}_cal ON true
 CROSS JOIN LATERAL (
       SELECT s.data_saldo, s.data_saldo + {{nome}}_cal.dias_pagamento AS data_pagamento
         FROM (SELECT CASE WHEN {{nome}}_cal.dia_fechamento IS NOT NULL THEN
                          GREATEST(CASE WHEN m.atual <= CAST(:data_base AS date) THEN m.atual END,
                                   CASE WHEN m.anterior <= CAST(:data_base AS date)
                                        THEN m.anterior END) END AS data_saldo
                 FROM (SELECT LEAST(i.mes + ({{nome}}_cal.dia_fechamento - 1),
                                    CAST(i.mes + interval '1 month' - interval '1 day' AS date))
                                  AS atual,
                              LEAST(i.antes + ({{nome}}_cal.dia_fechamento - 1),
                                    CAST(i.antes + interval '1 month' - interval '1 day' AS date))
                                  AS anterior
                         FROM (SELECT CAST(date_trunc('month', CAST(:data_base AS date)) AS date)
                                          AS mes,
                                      CAST(date_trunc('month', CAST(:data_base AS date))
                                           - interval '1 month' AS date) AS antes) i) m) s) {{nome}}
