-- The projected due date v.data of a receivable t (collection ec): the first business day on or
-- after its due date plus the collection's float, on the calendar of its local company.
 CROSS JOIN LATERAL (
       SELECT t.data_vencimento + CAST(COALESCE(ec.floating, 0) AS integer) AS data OFFSET 0) vb
--#include dia_util chave=t.codigo_empresa_local
