-- What breaks the rules of the schema's rights, as rows of (rule, object); none when all hold. Run
-- in either database with the exchange schema first on the path and the side's advisory grants
-- (db/superuser/advisory_grants.txt, as "function login" pairs separated by commas) in the setting
-- jvr.advisory_grants. Read by CatalogRulesTest and by the installer's test
-- (tests/platform/db/schema_install_test.sh).
WITH s AS (
  SELECT n.oid, n.nspname, n.nspowner FROM pg_catalog.pg_namespace n WHERE n.nspname = pg_catalog.current_schema()
), routine AS (
  SELECT p.oid, p.oid::regprocedure::text AS name, p.proname, p.prosecdef, p.prosrc, p.proacl, p.proowner,
         (SELECT c FROM unnest(p.proconfig) c WHERE c LIKE 'search\_path=%') AS path
    FROM pg_catalog.pg_proc p JOIN s ON p.pronamespace = s.oid
   WHERE NOT EXISTS (SELECT 1 FROM pg_catalog.pg_depend d
                      WHERE d.classid = 'pg_catalog.pg_proc'::regclass AND d.objid = p.oid AND d.deptype = 'e')
)
SELECT 'runs with its owner''s rights on a path that does not end in pg_temp' AS rule, r.name AS object
  FROM routine r WHERE r.prosecdef AND (r.path IS NULL OR r.path !~ ',\s*pg_temp$')
UNION ALL
SELECT 'decides who its caller is on a path that does not end in pg_temp', r.name
  FROM routine r
 WHERE r.prosrc ~ '\m(session_user|current_user|current_role|pg_backend_pid)\M'
   AND (r.path IS NULL OR r.path !~ ',\s*pg_temp$')
UNION ALL
SELECT 'may be run by PUBLIC', r.name
  FROM routine r
 WHERE r.proacl IS NULL OR EXISTS (SELECT 1 FROM pg_catalog.aclexplode(r.proacl) a WHERE a.grantee = 0)
UNION ALL
-- A routine that runs statements it builds, making or changing objects, is an install-time tool. The
-- staging table of the set-based import is the one such statement a login runs, a temporary table
-- of its own of a type the schema defines.
SELECT 'builds SQL from text and may be run by ' || pg_catalog.pg_get_userbyid(a.grantee), r.name
  FROM routine r CROSS JOIN LATERAL pg_catalog.aclexplode(r.proacl) a
 WHERE r.prosrc ~* '\mEXECUTE\M' AND r.prosrc ~* '\m(CREATE|ALTER|DROP|GRANT|REVOKE|COMMENT|TRUNCATE)\M'
   AND a.grantee <> r.proowner AND a.grantee <> (SELECT nspowner FROM s)
   AND r.proname <> 'jvr_exp_utils__open_stage'
   AND r.proowner = (SELECT nspowner FROM s)
UNION ALL
SELECT 'holds CREATEROLE', r.rolname::text
  FROM pg_catalog.pg_roles r
 WHERE r.rolcreaterole AND NOT r.rolsuper AND r.rolcanlogin
UNION ALL
SELECT 'PUBLIC may ' || priv, pg_catalog.current_database()::text
  FROM unnest(ARRAY['CONNECT', 'TEMPORARY', 'CREATE']) priv
 WHERE pg_catalog.has_database_privilege('public', pg_catalog.current_database(), priv)
UNION ALL
-- The whole database, extensions included: a login reaches a routine with another role's rights
-- (it may use the routine's schema and run it) only when the routine is the project's (neither an
-- extension's nor a superuser's) and its path ends in pg_temp.
SELECT 'runs with the rights of ' || o.rolname || ', is not the project''s or has no path ending in pg_temp, '
       || 'and may be run by ' || l.rolname, p.oid::regprocedure::text
  FROM pg_catalog.pg_proc p
  JOIN pg_catalog.pg_roles o ON o.oid = p.proowner
  CROSS JOIN pg_catalog.pg_roles l
 WHERE p.prosecdef AND l.rolcanlogin AND NOT l.rolsuper AND NOT pg_catalog.pg_has_role(l.oid, p.proowner, 'USAGE')
   AND pg_catalog.has_schema_privilege(l.oid, p.pronamespace, 'USAGE')
   AND pg_catalog.has_function_privilege(l.oid, p.oid, 'EXECUTE')
   AND (o.rolsuper
        OR EXISTS (SELECT 1 FROM pg_catalog.pg_depend d
                    WHERE d.classid = 'pg_catalog.pg_proc'::regclass AND d.objid = p.oid AND d.deptype = 'e')
        OR NOT EXISTS (SELECT 1 FROM unnest(p.proconfig) c WHERE c ~ '^search_path=.*,\s*pg_temp$'))
UNION ALL
-- Each database has logins of its own: no login but the superuser connects both to this database and
-- to one of another owner (the other side's), so that what one side's owner makes a login run never
-- signs in to the other side.
SELECT 'may connect to ' || pg_catalog.current_database() || ' and to ' || d.datname, l.rolname::text
  FROM pg_catalog.pg_roles l CROSS JOIN pg_catalog.pg_database d
 WHERE l.rolcanlogin AND NOT l.rolsuper AND d.datallowconn
   AND d.datdba <> (SELECT c.datdba FROM pg_catalog.pg_database c WHERE c.datname = pg_catalog.current_database())
   AND pg_catalog.has_database_privilege(l.oid, pg_catalog.current_database(), 'CONNECT')
   AND pg_catalog.has_database_privilege(l.oid, d.oid, 'CONNECT')
UNION ALL
-- The databases every cluster has are the superuser's alone (the checkout's cluster is the
-- installer's), and nobody makes large objects.
SELECT 'PUBLIC may ' || priv, d::text
  FROM unnest(ARRAY['postgres', 'template1']) d CROSS JOIN unnest(ARRAY['CONNECT', 'TEMPORARY']) priv
 WHERE pg_catalog.has_database_privilege('public', d, priv)
UNION ALL
SELECT 'PUBLIC may make large objects with', f::regprocedure::text
  FROM unnest(ARRAY['pg_catalog.lo_creat(integer)', 'pg_catalog.lo_create(oid)', 'pg_catalog.lo_from_bytea(oid, bytea)',
                    'pg_catalog.lo_import(text)', 'pg_catalog.lo_import(text, oid)']) f
 WHERE pg_catalog.has_function_privilege('public', f::regprocedure, 'EXECUTE')
UNION ALL
-- The exchange parameters hold the services' secrets (their mail passwords): no login reads their
-- table but the YD services' and the owner (and a login standing in for either, their member), who
-- use the secrets kept there; every other login reads the parameters through the routines and
-- views that keep a secret from all but the login that uses it.
SELECT 'reads the table of the exchange parameters', r.rolname::text
  FROM pg_catalog.pg_roles r, pg_catalog.pg_class c JOIN s ON c.relnamespace = s.oid
 WHERE c.relname = 'jvr_exchange_params' AND r.rolcanlogin AND NOT r.rolsuper
   AND NOT pg_catalog.pg_has_role(r.oid, s.nspowner, 'MEMBER')
   AND pg_catalog.has_any_column_privilege(r.oid, c.oid, 'SELECT')
   AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles x
                    WHERE x.rolname = 'jvr_yd_exch' AND pg_catalog.pg_has_role(r.oid, x.oid, 'MEMBER'))
UNION ALL
-- Locks. A statement locks what it names before its rights are checked (PREPARE keeps the lock), so
-- a lock that routines take to go in turn lies where no login may name it: in the schema of locks,
-- which only its owner (and a login that is the owner's member) uses; and no login may take advisory
-- keys but those its work, or the role it is a member of, takes.
(WITH lock_schema AS (
   SELECT n.oid, n.nspowner FROM pg_catalog.pg_namespace n WHERE n.nspname = 'jvr_locks'
 ), login AS (
   SELECT r.oid, r.rolname::text AS rolname FROM pg_catalog.pg_roles r WHERE r.rolcanlogin AND NOT r.rolsuper
 ), advisory_grants AS (
   SELECT coalesce(pg_catalog.current_setting('jvr.advisory_grants', true), '') AS list
 ), advisory_need (rolname, fn) AS (
   SELECT pg_catalog.split_part(pair, ' ', 2), pg_catalog.split_part(pair, ' ', 1)::pg_catalog.regprocedure
     FROM advisory_grants CROSS JOIN LATERAL pg_catalog.unnest(pg_catalog.string_to_array(list, ',')) g
    CROSS JOIN LATERAL pg_catalog.btrim(g) pair
    WHERE pair <> ''
 )
 SELECT 'has no schema of locks', pg_catalog.current_database()::text
  WHERE NOT EXISTS (SELECT 1 FROM lock_schema)
 UNION ALL
 SELECT 'is checked without the list of advisory grants', pg_catalog.current_database()::text
   FROM advisory_grants WHERE pg_catalog.btrim(list) = ''
 UNION ALL
 SELECT 'may use the schema of locks', l.rolname
   FROM login l CROSS JOIN lock_schema n
  WHERE NOT pg_catalog.pg_has_role(l.oid, n.nspowner, 'USAGE')
    AND (pg_catalog.has_schema_privilege(l.oid, n.oid, 'USAGE') OR pg_catalog.has_schema_privilege(l.oid, n.oid, 'CREATE'))
 UNION ALL
 SELECT 'locks a relation that logins may name', r.name
   FROM routine r
  WHERE r.prosrc ~* '\mLOCK\s+TABLE\s+(ONLY\s+)?(?!jvr_locks\.)'
     OR r.prosrc ~* '\mLOCK\s+(ONLY\s+)?(?!TABLE\M)(?!jvr_locks\.)\S+\s+IN\s+\w+(\s+\w+)?\s+MODE\M'
 UNION ALL
 SELECT 'is a lock outside the schema of locks', c.oid::regclass::text
   FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
  WHERE c.relname IN ('jvr_exporter_lock', 'jvr_web_coupon_archive_lease')
    AND n.nspname <> 'jvr_locks' AND n.nspname !~ '^pg_(toast_)?temp_'
 UNION ALL
 SELECT 'may take advisory locks with ' || p.oid::regprocedure::text, l.rolname
   FROM pg_catalog.pg_proc p CROSS JOIN login l
  WHERE p.pronamespace = 'pg_catalog'::regnamespace AND p.proname ~ '^pg_(try_)?advisory_'
    AND pg_catalog.has_function_privilege(l.oid, p.oid, 'EXECUTE')
    AND NOT EXISTS (SELECT 1 FROM advisory_need a JOIN pg_catalog.pg_roles r ON r.rolname = a.rolname
                     WHERE pg_catalog.pg_has_role(l.oid, r.oid, 'USAGE') AND a.fn = p.oid))
UNION ALL
-- A view that a login reads and that hides rows by who its caller is (its text names the session's
-- user, or it calls a routine that decides who its caller is, such as the manager of the session,
-- or it reads such a view) is a security barrier: no condition of the caller runs on a row it
-- hides. Every schema a login may use counts, but the server's own catalogs.
SELECT 'hides rows by its caller and is no security barrier', x.name
  FROM (WITH RECURSIVE caller_view(oid) AS (
          SELECT w.ev_class
            FROM pg_catalog.pg_rewrite w
            JOIN pg_catalog.pg_class v ON v.oid = w.ev_class AND v.relkind = 'v'
           WHERE pg_catalog.pg_get_viewdef(v.oid) ~* '\m(session_user|current_user|current_role|pg_backend_pid)\M'
              OR EXISTS (SELECT 1 FROM pg_catalog.pg_depend d JOIN pg_catalog.pg_proc p ON p.oid = d.refobjid
                          WHERE d.classid = 'pg_catalog.pg_rewrite'::regclass AND d.objid = w.oid
                            AND d.refclassid = 'pg_catalog.pg_proc'::regclass
                            AND p.prosrc ~ '\m(session_user|current_user|current_role|pg_backend_pid)\M')
          UNION
          SELECT w.ev_class
            FROM caller_view cv
            JOIN pg_catalog.pg_depend d ON d.refobjid = cv.oid AND d.refclassid = 'pg_catalog.pg_class'::regclass
                                       AND d.classid = 'pg_catalog.pg_rewrite'::regclass
            JOIN pg_catalog.pg_rewrite w ON w.oid = d.objid AND w.ev_class <> cv.oid
        )
        SELECT v.oid::regclass::text AS name
          FROM caller_view cv
          JOIN pg_catalog.pg_class v ON v.oid = cv.oid
          JOIN pg_catalog.pg_namespace n ON n.oid = v.relnamespace
         WHERE n.nspname NOT IN ('pg_catalog', 'information_schema')
           AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_options_to_table(v.reloptions) o
                            WHERE o.option_name = 'security_barrier' AND o.option_value::boolean)
           AND EXISTS (SELECT 1 FROM pg_catalog.pg_roles r
                        WHERE r.rolcanlogin AND NOT r.rolsuper AND r.oid <> v.relowner
                          AND pg_catalog.has_schema_privilege(r.oid, v.relnamespace, 'USAGE')
                          AND pg_catalog.has_table_privilege(r.oid, v.oid, 'SELECT'))) x
UNION ALL
-- A view that hides rows from the regional login (a security barrier, above) and that it reads
-- gives it its rows only through the view's routine of the owner's (jvr_rows__<view>, fixed path),
-- the planner keeping that branch alone for its sessions (db/web/195_regional_rows.sql): a
-- condition of its own, leakproof or not, then runs on no row it may not see, and neither EXPLAIN
-- (ANALYZE) nor the planner's estimates count one.
SELECT 'the regional login counts its hidden rows through', v.oid::regclass::text
  FROM pg_catalog.pg_class v
  JOIN pg_catalog.pg_roles r ON r.rolname = 'wge_sfehxqn'
 WHERE v.relkind = 'v'
   AND v.relnamespace NOT IN ('pg_catalog'::regnamespace, 'information_schema'::regnamespace)
   AND pg_catalog.has_schema_privilege(r.oid, v.relnamespace, 'USAGE')
   AND pg_catalog.has_table_privilege(r.oid, v.oid, 'SELECT')
   AND EXISTS (SELECT 1 FROM pg_catalog.pg_options_to_table(v.reloptions) o
                WHERE o.option_name = 'security_barrier' AND o.option_value::boolean)
   AND NOT (SELECT pg_catalog.count(DISTINCT p.proname) = 2
              FROM pg_catalog.pg_rewrite w
              JOIN pg_catalog.pg_depend d ON d.classid = 'pg_catalog.pg_rewrite'::regclass AND d.objid = w.oid
                                         AND d.refclassid = 'pg_catalog.pg_proc'::regclass
              JOIN pg_catalog.pg_proc p ON p.oid = d.refobjid AND p.pronamespace = v.relnamespace
             WHERE w.ev_class = v.oid
               AND ((p.proname = 'jvr_rows__' || v.relname AND p.pronargs = 0 AND p.prosecdef AND p.proretset
                     AND EXISTS (SELECT 1 FROM pg_catalog.unnest(p.proconfig) c WHERE c ~ '^search_path=.*pg_temp$'))
                    OR (p.proname = 'jvr_utils__regional_session' AND p.provolatile = 'i')))
UNION ALL
-- The server's signal functions: the superuser's and the database owner's alone.
SELECT 'ends or cancels sessions and may be run by '
       || CASE WHEN a.grantee = 0 THEN 'PUBLIC' ELSE pg_catalog.pg_get_userbyid(a.grantee)::text END,
       p.oid::regprocedure::text
  FROM pg_catalog.pg_proc p
 CROSS JOIN LATERAL pg_catalog.aclexplode(coalesce(p.proacl, pg_catalog.acldefault('f', p.proowner))) a
 WHERE p.oid IN ('pg_catalog.pg_cancel_backend(integer)'::regprocedure,
                 'pg_catalog.pg_terminate_backend(integer, bigint)'::regprocedure)
   AND a.grantee <> p.proowner
   AND a.grantee <> (SELECT d.datdba FROM pg_catalog.pg_database d WHERE d.datname = pg_catalog.current_database())
UNION ALL
-- The server's functions with which a caller writes to the log or to disk at will: the superuser's.
SELECT 'writes to the log or to disk at a caller''s will and may be run by '
       || CASE WHEN a.grantee = 0 THEN 'PUBLIC' ELSE pg_catalog.pg_get_userbyid(a.grantee)::text END,
       p.oid::regprocedure::text
  FROM pg_catalog.pg_proc p
 CROSS JOIN LATERAL pg_catalog.aclexplode(coalesce(p.proacl, pg_catalog.acldefault('f', p.proowner))) a
 WHERE p.oid IN ('pg_catalog.pg_logical_emit_message(boolean, text, text)'::regprocedure,
                 'pg_catalog.pg_logical_emit_message(boolean, text, bytea)'::regprocedure,
                 'pg_catalog.pg_export_snapshot()'::regprocedure)
   AND a.grantee <> p.proowner
ORDER BY 1, 2;
