-- The export lock of the database. The exporting service (JVRWebOutSrvc on the web side,
-- JVRYDOutSrvc on the YD side) holds this view locked in EXCLUSIVE mode, in a transaction of a
-- session of its own kept open for as long as it runs (exchange/common/shell/ExporterLock.h): a
-- second exporter of the database refuses to start instead of clearing the first one's work files
-- and taking its packages. Only the side's services' login may lock it, in any mode (095_*_logins.sql),
-- so no other login can take it or hold it off.
-- A view, not a table: it has no storage, so nothing vacuums, analyzes or freezes it, and no
-- maintenance waits for the lock (a table held so would stall a database-wide VACUUM or ANALYZE and
-- its own anti-wraparound vacuum for as long as the service runs). It shows no row. It is made once
-- and never replaced, since replacing it would wait for the running exporter.
DO $$
BEGIN
  IF to_regclass(format('%I.jvr_exporter_lock', current_schema())) IS NULL THEN
    CREATE VIEW jvr_exporter_lock AS SELECT NULL::integer AS unused WHERE false;
  END IF;
END
$$;
