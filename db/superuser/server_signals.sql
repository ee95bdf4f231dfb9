-- The server's signal functions in one of the two databases, run by the cluster's superuser from
-- scripts/db-install.sh on the path pg_catalog, pg_temp. PostgreSQL lets every role end or cancel the sessions of its own login
-- (pg_terminate_backend, pg_cancel_backend, open to PUBLIC), and a login shared by several people,
-- as the regional administrators' is, would end another region's session. No program of ours
-- signals a session (a program cancels its own statement through the protocol, PQcancel), so
-- nobody may but the superuser and the database's owner, whose sessions are the installer's and
-- the tests' and who reaches only sessions of its own role. The server's other signal functions
-- (pg_reload_conf, pg_rotate_logfile, pg_log_backend_memory_contexts, …) are the superuser's
-- already. The rights are the database's own, so this runs in each.
SELECT pg_catalog.pg_get_userbyid(d.datdba) AS owner
  FROM pg_catalog.pg_database d WHERE d.datname = pg_catalog.current_database() \gset
SELECT pg_catalog.format('REVOKE ALL ON FUNCTION %s FROM %s', p.oid::pg_catalog.regprocedure,
              CASE WHEN a.grantee = 0 THEN 'PUBLIC' ELSE pg_catalog.quote_ident(pg_catalog.pg_get_userbyid(a.grantee)) END)
  FROM pg_catalog.pg_proc p
 CROSS JOIN LATERAL pg_catalog.aclexplode(coalesce(p.proacl, pg_catalog.acldefault('f', p.proowner))) a
 WHERE p.oid IN ('pg_catalog.pg_cancel_backend(integer)'::pg_catalog.regprocedure,
                 'pg_catalog.pg_terminate_backend(integer, bigint)'::pg_catalog.regprocedure)
   AND a.grantee <> p.proowner AND pg_catalog.pg_get_userbyid(a.grantee) IS DISTINCT FROM :'owner' \gexec
GRANT EXECUTE ON FUNCTION pg_catalog.pg_cancel_backend(integer), pg_catalog.pg_terminate_backend(integer, bigint)
   TO :"owner";
