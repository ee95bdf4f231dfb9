-- The server's statistics counters, run by the superuser in each database after its schema
-- (scripts/db-install.sh); safe to run again. A count of the rows a table's scans fetched, of its
-- index's reads or of the database's returned tuples moves with the rows a caller's condition
-- matched, also rows its login may not see; no program reads them. PUBLIC keeps the sessions' list
-- (pg_stat_activity: the export lock names its holder from it, the services' and owners' routines
-- find their own session in it), which counts nothing.
SET search_path = pg_catalog, pg_temp;
DO $$
DECLARE
  r record;
BEGIN
  FOR r IN SELECT c.oid::regclass AS rel
             FROM pg_catalog.pg_class c
            WHERE c.relnamespace = 'pg_catalog'::regnamespace AND c.relkind = 'v'
              AND (c.relname LIKE 'pg\_stat\_%' OR c.relname LIKE 'pg\_statio\_%')
              AND c.relname <> 'pg_stat_activity' LOOP
    EXECUTE pg_catalog.format('REVOKE ALL ON %s FROM PUBLIC', r.rel);
  END LOOP;
  FOR r IN SELECT p.oid::regprocedure AS sig
             FROM pg_catalog.pg_proc p
            WHERE p.pronamespace = 'pg_catalog'::regnamespace
              AND p.proname LIKE 'pg\_stat\_get\_%' AND p.proname <> 'pg_stat_get_activity' LOOP
    EXECUTE pg_catalog.format('REVOKE ALL ON FUNCTION %s FROM PUBLIC', r.sig);
  END LOOP;
END
$$;
