-- The server's functions with which a caller writes as much as he likes to the write-ahead log or to
-- disk, run by the superuser in each database (scripts/db-install.sh, on the path pg_catalog,
-- pg_temp); safe to run again. PostgreSQL gives them to PUBLIC: pg_logical_emit_message writes a
-- message of any length into the log, and each call of pg_export_snapshot leaves a file of a few
-- kilobytes in the data folder until the transaction ends, as many as the caller calls it. No program
-- of ours calls either, so only the superuser may. The server's other
-- functions that write the log or files (pg_switch_wal, pg_create_restore_point, the backups,
-- pg_stat_reset*) are the superuser's already, the replication slots take the REPLICATION attribute
-- no login has, and large objects are extension_rights.sql's. pg_notify stays: NOTIFY, a statement
-- no right governs, queues the same.
SELECT pg_catalog.format('REVOKE ALL ON FUNCTION %s FROM %s', p.oid::pg_catalog.regprocedure,
              CASE WHEN a.grantee = 0 THEN 'PUBLIC' ELSE pg_catalog.quote_ident(pg_catalog.pg_get_userbyid(a.grantee)) END)
  FROM pg_catalog.pg_proc p
 CROSS JOIN LATERAL pg_catalog.aclexplode(coalesce(p.proacl, pg_catalog.acldefault('f', p.proowner))) a
 WHERE p.oid IN ('pg_catalog.pg_logical_emit_message(boolean, text, text)'::pg_catalog.regprocedure,
                 'pg_catalog.pg_logical_emit_message(boolean, text, bytea)'::pg_catalog.regprocedure,
                 'pg_catalog.pg_export_snapshot()'::pg_catalog.regprocedure)
   AND a.grantee <> p.proowner \gexec
