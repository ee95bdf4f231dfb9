-- The logins files grant every routine of the owner anew at each install, so what a login was given
-- once and is given no longer goes first: a database of an earlier version ends with the rights of
-- a new one. The routines of other owners (the services' password routine) keep theirs.
DO $$
DECLARE
  r record;
BEGIN
  FOR r IN SELECT DISTINCT p.oid::regprocedure AS sig, pg_catalog.pg_get_userbyid(a.grantee) AS grantee
             FROM pg_catalog.pg_proc p
             JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace
             CROSS JOIN LATERAL pg_catalog.aclexplode(p.proacl) a
            WHERE n.nspname = current_schema() AND p.proowner = n.nspowner
              AND a.grantee <> 0 AND a.grantee <> p.proowner LOOP
    EXECUTE format('REVOKE ALL ON ROUTINE %s FROM %I', r.sig, r.grantee);
  END LOOP;
END
$$;
