-- The schema of the database's locks, jvr_locks: the relations that routines lock to take turns
-- (the export lock, the coupon archive's lease, the turns of the bonus ranges and the help items).
-- It is the owner's, and no login may use it. A statement takes the lock of a relation it names
-- while it is parsed, before any right of the caller is checked, and keeps it until its unit of
-- work ends (PREPARE is enough), so any login that could name a lock could hold it; but a name is
-- looked up only in a schema the caller may use. So nobody names these but the owner's routines,
-- and the routines that take turns lock one of these, never a table that logins may name.
CREATE SCHEMA IF NOT EXISTS jvr_locks;
DO $$
DECLARE
  r record;
BEGIN
  FOR r IN SELECT DISTINCT a.grantee FROM pg_catalog.pg_namespace n CROSS JOIN LATERAL pg_catalog.aclexplode(n.nspacl) a
            WHERE n.nspname = 'jvr_locks' AND a.grantee <> n.nspowner LOOP
    EXECUTE format('REVOKE ALL ON SCHEMA jvr_locks FROM %s',
                   CASE WHEN r.grantee = 0 THEN 'PUBLIC' ELSE quote_ident(pg_catalog.pg_get_userbyid(r.grantee)) END);
  END LOOP;
END
$$;

-- Makes the lock p_name in jvr_locks once: a view that shows no row. A view has no storage, so no
-- VACUUM, ANALYZE or freezing ever waits for its lock. It is never replaced, since replacing it
-- would wait for whoever holds it.
CREATE OR REPLACE FUNCTION jvr_make_lock(p_name text) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  IF to_regclass(format('jvr_locks.%I', p_name)) IS NULL THEN
    EXECUTE format('CREATE VIEW jvr_locks.%I AS SELECT NULL::integer AS unused WHERE false', p_name);
  END IF;
END
$$;
