-- The date group of a movement line m by its class and date: its order among the groups and its
-- heading ("VENCIDOS", "VENCIDOS 5 DIAS", the day, "A VENCER"), as the analytic report groups
-- its lines.
              CASE m.tipo_data WHEN 'VC' THEN 1 WHEN 'V5' THEN 2 WHEN 'AV' THEN 4 ELSE 3 END
                  AS ordem,
              CASE m.tipo_data WHEN 'VC' THEN 'VENCIDOS'
                               WHEN 'V5' THEN 'VENCIDOS 5 DIAS'
                               WHEN 'AV' THEN 'A VENCER'
                               ELSE TO_CHAR(m.data, 'DD/MM/YYYY') END AS descricao_data,
