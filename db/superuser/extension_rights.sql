-- What the extensions and the server bring into a database that no login may reach, run by the
-- superuser in each database after its schema (scripts/db-install.sh, on the path pg_catalog, pg_temp);
-- safe to run again:
--   * of orafce the project uses the `oracle` schema alone: PUBLIC loses its USAGE on every other
--     schema of an extension (dbms_*, utl_file, plunit, plv*);
--   * no routine that runs with its owner's rights and is not the project's (one of an extension, or
--     a superuser's) may be run by anyone but its owner: such a routine fixes no path, so a caller's
--     temporary table could stand in for one it writes and run the caller's trigger as its owner.
--     The installer's own in jvr_session (own_session.sql), on the path pg_catalog, pg_temp, keep the
--     database owner's right to them;
--   * nobody makes large objects (the project keeps none).
DO $$
DECLARE
  r record;
BEGIN
  FOR r IN SELECT n.nspname, a.grantee
             FROM pg_catalog.pg_namespace n
             JOIN pg_catalog.pg_depend d ON d.classid = 'pg_catalog.pg_namespace'::pg_catalog.regclass AND d.objid = n.oid
                                        AND d.deptype = 'e'
             CROSS JOIN LATERAL pg_catalog.aclexplode(n.nspacl) a
            WHERE n.nspname <> 'oracle' AND a.grantee <> n.nspowner LOOP
    EXECUTE pg_catalog.format('REVOKE ALL ON SCHEMA %I FROM %s', r.nspname,
                   CASE WHEN r.grantee = 0 THEN 'PUBLIC' ELSE pg_catalog.quote_ident(pg_catalog.pg_get_userbyid(r.grantee)) END);
  END LOOP;

  FOR r IN SELECT DISTINCT p.oid::pg_catalog.regprocedure AS sig, a.grantee
             FROM pg_catalog.pg_proc p
             CROSS JOIN LATERAL pg_catalog.aclexplode(coalesce(p.proacl, pg_catalog.acldefault('f', p.proowner))) a
            WHERE p.prosecdef AND a.grantee <> p.proowner
              AND NOT (p.pronamespace = pg_catalog.to_regnamespace('jvr_session')
                       AND p.proconfig OPERATOR(pg_catalog.@>) ARRAY['search_path=pg_catalog, pg_temp']::text[])
              AND ((SELECT o.rolsuper FROM pg_catalog.pg_roles o WHERE o.oid = p.proowner)
                   OR EXISTS (SELECT 1 FROM pg_catalog.pg_depend d
                               WHERE d.classid = 'pg_catalog.pg_proc'::pg_catalog.regclass AND d.objid = p.oid AND d.deptype = 'e')) LOOP
    EXECUTE pg_catalog.format('REVOKE ALL ON ROUTINE %s FROM %s', r.sig,
                   CASE WHEN r.grantee = 0 THEN 'PUBLIC' ELSE pg_catalog.quote_ident(pg_catalog.pg_get_userbyid(r.grantee)) END);
  END LOOP;
END
$$;
REVOKE ALL ON FUNCTION pg_catalog.lo_creat(integer), pg_catalog.lo_create(oid), pg_catalog.lo_from_bytea(oid, bytea),
  pg_catalog.lo_import(text), pg_catalog.lo_import(text, oid) FROM PUBLIC;
