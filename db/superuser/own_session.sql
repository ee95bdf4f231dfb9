-- What the owner's routines may know of a server session, run by the superuser in each database
-- before its schema files (scripts/db-install.sh; variable owner: the database's owner). A
-- manager's proof and the coupon archive's lease hold for one server session: its process and the
-- time it started, which tells a later session that got the same process id apart. The server shows
-- a session's start only to its own login and to the members of pg_read_all_stats, who also read
-- the statement text of every session of the cluster (the superuser's too); no login or owner is a
-- member of that or of any predefined role. The owner's routines, which run as the owner whoever
-- calls them, ask these two instead: the caller's own session start, and whether the one session
-- named by both its process and its start is still there. Nothing else of any session.
CREATE SCHEMA IF NOT EXISTS jvr_session;
ALTER SCHEMA jvr_session OWNER TO CURRENT_USER;
SELECT pg_catalog.format('REVOKE ALL ON SCHEMA jvr_session FROM %s',
              CASE WHEN a.grantee = 0 THEN 'PUBLIC' ELSE pg_catalog.quote_ident(pg_catalog.pg_get_userbyid(a.grantee)) END)
  FROM pg_catalog.pg_namespace n, pg_catalog.aclexplode(n.nspacl) a
 WHERE n.nspname = 'jvr_session' AND a.grantee <> n.nspowner \gexec

-- When the caller's server session started.
CREATE OR REPLACE FUNCTION jvr_session.session_start() RETURNS timestamptz
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT a.backend_start FROM pg_catalog.pg_stat_get_activity(pg_catalog.pg_backend_pid()) a
$$;

-- Whether the server session of process p_pid that started at p_start is still connected.
CREATE OR REPLACE FUNCTION jvr_session.session_alive(p_pid integer, p_start timestamptz) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT EXISTS (SELECT 1 FROM pg_catalog.pg_stat_get_activity(p_pid) a
                  WHERE a.pid = p_pid AND a.backend_start = p_start)
$$;

-- The owner alone runs them (its routines do, for their callers); taken back from anyone else.
SELECT pg_catalog.format('REVOKE ALL ON FUNCTION %s FROM %s', p.oid::pg_catalog.regprocedure,
              CASE WHEN a.grantee = 0 THEN 'PUBLIC' ELSE pg_catalog.quote_ident(pg_catalog.pg_get_userbyid(a.grantee)) END)
  FROM pg_catalog.pg_proc p, pg_catalog.aclexplode(p.proacl) a
 WHERE p.pronamespace = 'jvr_session'::pg_catalog.regnamespace AND a.grantee <> p.proowner \gexec
REVOKE ALL ON FUNCTION jvr_session.session_start(), jvr_session.session_alive(integer, timestamptz) FROM PUBLIC;
GRANT USAGE ON SCHEMA jvr_session TO :"owner";
GRANT EXECUTE ON FUNCTION jvr_session.session_start(), jvr_session.session_alive(integer, timestamptz) TO :"owner";
