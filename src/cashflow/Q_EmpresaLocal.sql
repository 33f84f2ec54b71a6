-- The local companies the user may choose, and "<Todas>" (code 0) for all of them.
SELECT /*PRG #8142*/
       x.codigo_empresa,
       x.razao_social
  FROM (SELECT e.codigo_empresa,
               CONCAT('(', TO_CHAR(e.codigo_empresa, '09'), ') ', e.razao_social) AS razao_social
          FROM kelvo_fis.empresa e
         WHERE e.codigo_empresa IN (SELECT ep.codigo_empresa FROM kelvo.empresas_permitidas ep)
        UNION ALL
        SELECT 0, '<Todas>') x
 ORDER BY x.razao_social COLLATE "C"
