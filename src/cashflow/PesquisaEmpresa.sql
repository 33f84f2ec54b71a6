select /*PRG #8142*/ e.codigo_empresa "código",
       '(' || to_char(e.codigo_empresa, '09') || ') ' || e.razao_social "Razão Social"
  from kelvo_fis.empresa e
 where kelvo.permissao_empresa(e.codigo_empresa) = 1
   and e.codigo_empresa not in (select c.numero
                                  from kelvo.clausula_in c
                                 where c.chave = 2
                                   and c.numero is not null)
 order by "Razão Social"
