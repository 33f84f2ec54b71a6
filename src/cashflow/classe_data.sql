-- The date class of a movement line by its date v.data (the projected one where a source projects
-- it); the analytic and summary forms also tell the five days before the period. The last column
-- of the synthetic form.
--#if sintetico
       CASE WHEN v.data < CAST(:data_inicial AS date) THEN 'VC'
            WHEN v.data > CAST(:data_final AS date) THEN 'AV'
            ELSE 'PR' END AS tipo_data
--#else
       CASE WHEN v.data < CAST(:data_inicial AS date) - 5 THEN 'VC'
            WHEN v.data < CAST(:data_inicial AS date) THEN 'V5'
            WHEN v.data > CAST(:data_final AS date) THEN 'AV'
            ELSE 'PR' END AS tipo_data
--#endif
