-- The date class of a receivable line by its projected date v.data (the analytic and summary
-- forms also tell the five days before the period and carry the company).
--#if sintetico
       CASE WHEN v.data < CAST(:data_inicial AS date) THEN 'VC'
            WHEN v.data > CAST(:data_final AS date) THEN 'AV'
            ELSE 'PR' END AS tipo_data
--#else
       CASE WHEN v.data < CAST(:data_inicial AS date) - 5 THEN 'VC'
            WHEN v.data < CAST(:data_inicial AS date) THEN 'V5'
            WHEN v.data > CAST(:data_final AS date) THEN 'AV'
            ELSE 'PR' END AS tipo_data,
       t.codigo_empresa AS codigo_empresa
--#endif
