-- The routine that sets the password of a side's exchange services' login, run by the cluster's
-- superuser from scripts/db-install.sh on the path pg_catalog, pg_temp (variables: schema, function, login, admin). The administration
-- program calls it, named with its schema (jvr_service_passwords.<function>), when it writes the
-- services' Connection.ini.
--
-- Changing another role's password takes CREATEROLE, which in PostgreSQL 15 is close to superuser
-- (it grants itself any predefined role). So neither schema owner holds it: the routine belongs to
-- jvr_service_passwords, a role that cannot log in, of which nobody is a member and that owns
-- nothing else but its list of service logins and the routine, both in a schema of its own that no
-- schema owner can write or drop from: no owner can put a routine of the same name where the
-- administration program calls it. Only the database's administration login (variable admin:
-- jvr_user in the web database, jvr_yd_user in the YD database) may use the schema and call the
-- routine (a login that sets the services' password can sign in as the services); the
-- login must be on the list and may be neither a superuser nor a role that creates roles. The
-- caller sends the SCRAM-SHA-256 verifier that libpq made (PQencryptPasswordConn), never the
-- password. The routine resolves every name in pg_catalog first and in nothing its caller or the
-- schema's owner can write.

CREATE SCHEMA IF NOT EXISTS jvr_service_passwords AUTHORIZATION jvr_service_passwords;
ALTER SCHEMA jvr_service_passwords OWNER TO jvr_service_passwords;
-- Only the administration login uses the schema, and nobody but its role creates in it.
SELECT pg_catalog.format('REVOKE ALL ON SCHEMA jvr_service_passwords FROM %s',
              CASE WHEN a.grantee = 0 THEN 'PUBLIC' ELSE pg_catalog.quote_ident(pg_catalog.pg_get_userbyid(a.grantee)) END)
  FROM pg_catalog.pg_namespace n, pg_catalog.aclexplode(n.nspacl) a
 WHERE n.nspname = 'jvr_service_passwords' AND a.grantee <> n.nspowner \gexec
REVOKE ALL ON SCHEMA jvr_service_passwords FROM PUBLIC;
GRANT USAGE ON SCHEMA jvr_service_passwords TO :"admin";

CREATE TABLE IF NOT EXISTS jvr_service_passwords.service_login (
  login_name  varchar(63) COLLATE "C" NOT NULL PRIMARY KEY
);
ALTER TABLE jvr_service_passwords.service_login OWNER TO jvr_service_passwords;
REVOKE ALL ON jvr_service_passwords.service_login FROM PUBLIC;
INSERT INTO jvr_service_passwords.service_login (login_name) VALUES (:'login') ON CONFLICT DO NOTHING;

-- The list the schema's owner kept before; he could have added any login to it. And the routine
-- where it lay before, in the owner's schema, where he could drop it and make his own of its name.
DROP TABLE IF EXISTS :"schema".jvr_service_logins;
DROP FUNCTION IF EXISTS :"schema".:"function"(varchar, varchar);

CREATE OR REPLACE FUNCTION jvr_service_passwords.:"function"(p_login varchar, p_verifier varchar)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
-- The database's administration login, set on every call: no caller changes it.
SET jvr.service_password_admin = :'admin' AS $$
BEGIN
  IF session_user::text <> pg_catalog.current_setting('jvr.service_password_admin') THEN
    RAISE EXCEPTION 'The login "%" may not set the password of a service login', session_user
      USING ERRCODE = '42501';
  END IF;
  IF p_login IS NULL
     OR NOT EXISTS (SELECT 1 FROM jvr_service_passwords.service_login l WHERE l.login_name = p_login) THEN
    RAISE EXCEPTION 'The login "%" is not a login of the exchange services', coalesce(p_login, '')
      USING ERRCODE = '42501';
  END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles r
                  WHERE r.rolname = p_login AND r.rolcanlogin AND NOT r.rolsuper AND NOT r.rolcreaterole) THEN
    RAISE EXCEPTION 'The login "%" does not exist', p_login USING ERRCODE = '42704';
  END IF;
  IF p_verifier IS NULL
     OR p_verifier !~ '^SCRAM-SHA-256\$[0-9]+:[A-Za-z0-9+/=]+\$[A-Za-z0-9+/=]+:[A-Za-z0-9+/=]+$' THEN
    RAISE EXCEPTION 'The password must be given as a SCRAM-SHA-256 verifier' USING ERRCODE = '22023';
  END IF;
  EXECUTE pg_catalog.format('ALTER ROLE %I PASSWORD %L', p_login, p_verifier);
END
$$;
ALTER FUNCTION jvr_service_passwords.:"function"(varchar, varchar) OWNER TO jvr_service_passwords;
REVOKE ALL ON FUNCTION jvr_service_passwords.:"function"(varchar, varchar) FROM PUBLIC;
-- Taken back from every other login that held it once.
SELECT pg_catalog.format('REVOKE ALL ON FUNCTION %s FROM %I', p.oid::pg_catalog.regprocedure, pg_catalog.pg_get_userbyid(a.grantee))
  FROM pg_catalog.pg_proc p, pg_catalog.aclexplode(p.proacl) a
 WHERE p.oid = pg_catalog.format('jvr_service_passwords.%I(varchar, varchar)', :'function')::pg_catalog.regprocedure
   AND a.grantee NOT IN (0, p.proowner) AND pg_catalog.pg_get_userbyid(a.grantee) <> :'admin' \gexec
GRANT EXECUTE ON FUNCTION jvr_service_passwords.:"function"(varchar, varchar) TO :"admin";
