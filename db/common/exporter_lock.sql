-- The export lock of the database. The exporting service (JVRWebOutSrvc on the web side,
-- JVRYDOutSrvc on the YD side) holds the view jvr_locks.jvr_exporter_lock locked in EXCLUSIVE mode,
-- in a transaction of a session of its own kept open for as long as it runs
-- (exchange/common/shell/ExporterLock.h): a second exporter of the database refuses to start instead
-- of clearing the first one's work files and taking its packages. The lock lives in the schema no
-- login may use (lock_schema.sql), so no login can name it, let alone hold it off; the services take
-- it through jvr_exporter_lock_take, which only the side's services' login may call
-- (095_*_logins.sql).
\ir lock_schema.sql
SELECT jvr_make_lock('jvr_exporter_lock');
-- Where the lock lay before, in the exchange schema, where every login could name it.
DO $$
BEGIN
  EXECUTE format('DROP VIEW IF EXISTS %I.jvr_exporter_lock', current_schema());
END
$$;

-- Takes the export lock for the rest of the caller's unit of work, never waiting: taken true; or,
-- when another session holds it, taken false and the server process of that session (NULL when it
-- ended meanwhile), the holder of the exporter's mode first.
CREATE OR REPLACE FUNCTION jvr_exporter_lock_take(OUT taken boolean, OUT holder_pid integer)
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
  BEGIN
    LOCK TABLE jvr_locks.jvr_exporter_lock IN EXCLUSIVE MODE NOWAIT;
    taken := true;
  EXCEPTION WHEN lock_not_available THEN
    taken := false;
    SELECT l.pid INTO holder_pid
      FROM pg_catalog.pg_locks l
     WHERE l.locktype = 'relation' AND l.granted AND l.pid <> pg_catalog.pg_backend_pid()
       AND l.database = (SELECT d.oid FROM pg_catalog.pg_database d WHERE d.datname = pg_catalog.current_database())
       AND l.relation = 'jvr_locks.jvr_exporter_lock'::pg_catalog.regclass
     ORDER BY l.mode = 'ExclusiveLock' DESC, l.pid
     LIMIT 1;
  END;
END
$$;
