-- The local-company filter on the column {{local}}: the chosen local company, or with 0 (all)
-- any row whose local company is filled.
   AND ({{local}} = CAST(:empresa_local AS integer)
        OR (CAST(:empresa_local AS integer) = 0 AND {{local}} IS NOT NULL))
