DO $$
BEGIN
  PERFORM pkg_inconsistencia_contabil.zera_inconsistencia();
  DELETE FROM kelvo_fis.inconsistencia_contabilizacao;
END
$$
