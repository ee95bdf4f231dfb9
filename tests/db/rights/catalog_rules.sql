-- What breaks the rules of the schema's rights, as rows of (rule, object); none when all hold. Run
-- in either database with the exchange schema first on the path. Read by CatalogRulesTest and by
-- the installer's test (tests/platform/db/schema_install_test.sh).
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
ORDER BY 1, 2;
