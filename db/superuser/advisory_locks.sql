-- Who may take advisory locks in this database, run by the superuser (scripts/db-install.sh). An
-- advisory key is no object with rights of its own: whoever may call pg_advisory_lock may take the
-- key a registration waits for (the routines' keys are readable in pg_proc) and hold it as long as
-- the session lasts. So PUBLIC may call none of the advisory functions, and each login only those
-- its work takes (advisory_grants.txt), named in :grants as "function role" pairs, separated by commas:
--   psql -v grants='pg_advisory_xact_lock(bigint) jvr_yd, ...' -f advisory_locks.sql
-- Every other grant of one of them is taken back, so running it again leaves the same rights.
SELECT pg_catalog.set_config('jvr.advisory_grants', :'grants', false);
DO $$
DECLARE
  r record;
  wanted text[] := ARRAY(SELECT pg_catalog.btrim(g)
                           FROM pg_catalog.unnest(pg_catalog.string_to_array(
                                  pg_catalog.current_setting('jvr.advisory_grants'), ',')) g
                          WHERE pg_catalog.btrim(g) <> '');
  pair text;
BEGIN
  FOR r IN SELECT p.oid::pg_catalog.regprocedure AS sig, p.proacl, p.proowner FROM pg_catalog.pg_proc p
            WHERE p.pronamespace = 'pg_catalog'::pg_catalog.regnamespace AND p.proname ~ '^pg_(try_)?advisory_' LOOP
    EXECUTE pg_catalog.format('REVOKE ALL ON FUNCTION %s FROM PUBLIC', r.sig);
    FOR pair IN SELECT pg_catalog.pg_get_userbyid(a.grantee) FROM pg_catalog.aclexplode(r.proacl) a
                 WHERE a.grantee <> 0 AND a.grantee <> r.proowner LOOP
      IF NOT (r.sig::text || ' ' || pair) = ANY (wanted) THEN
        EXECUTE pg_catalog.format('REVOKE ALL ON FUNCTION %s FROM %I', r.sig, pair);
      END IF;
    END LOOP;
  END LOOP;
  FOREACH pair IN ARRAY wanted LOOP
    EXECUTE pg_catalog.format('GRANT EXECUTE ON FUNCTION %s TO %I',
                              pg_catalog.split_part(pair, ' ', 1)::pg_catalog.regprocedure,
                              pg_catalog.split_part(pair, ' ', 2));
  END LOOP;
END
$$;
