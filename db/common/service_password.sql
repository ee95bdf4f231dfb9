-- The logins of a side's exchange services whose password the administration program may set
-- (when it writes the services' Connection.ini), and the maker of the routine that sets it. Only
-- the schema owner changes the list: a login that could add names to it could have the owner's
-- password changed.
CREATE TABLE IF NOT EXISTS jvr_service_logins (
  login_name  varchar(63) COLLATE "C" NOT NULL PRIMARY KEY
);

-- Makes `p_function(p_login varchar, p_verifier varchar)`, which sets the password of a service
-- login. Only the administration login (jvr_user) and the schema's owner may call it: a login that
-- sets the services' password can sign in as the services and reach all they reach, so any other
-- caller is refused (42501) even where it was granted the routine. The caller sends the
-- SCRAM-SHA-256 verifier that libpq made (PQencryptPasswordConn), never the password; the login
-- must be on the list above and must not be a superuser. It runs with the owner's rights (the
-- owner, with CREATEROLE, may change other roles' passwords); the statement is built with quoted
-- identifier and literal only. Its search path ends with pg_temp, so that a temporary table of a
-- caller never stands in for the list. Nobody but the owner may call it until granted.
CREATE OR REPLACE FUNCTION jvr_make_service_password(p_function text) RETURNS void
LANGUAGE plpgsql AS $make$
BEGIN
  EXECUTE format($f$
CREATE OR REPLACE FUNCTION %I(p_login varchar, p_verifier varchar)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = %I, pg_catalog, pg_temp AS $$
BEGIN
  -- With the owner's rights current_user is the owner.
  IF session_user::text <> 'jvr_user' AND session_user <> current_user THEN
    RAISE EXCEPTION 'The login "%%" may not set the password of a service login', session_user
      USING ERRCODE = '42501';
  END IF;
  IF p_login IS NULL OR NOT EXISTS (SELECT 1 FROM jvr_service_logins WHERE login_name = p_login) THEN
    RAISE EXCEPTION 'The login "%%" is not a login of the exchange services', coalesce(p_login, '')
      USING ERRCODE = '42501';
  END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = p_login AND rolcanlogin AND NOT rolsuper) THEN
    RAISE EXCEPTION 'The login "%%" does not exist', p_login USING ERRCODE = '42704';
  END IF;
  IF p_verifier IS NULL
     OR p_verifier !~ '^SCRAM-SHA-256\$[0-9]+:[A-Za-z0-9+/=]+\$[A-Za-z0-9+/=]+:[A-Za-z0-9+/=]+$' THEN
    RAISE EXCEPTION 'The password must be given as a SCRAM-SHA-256 verifier' USING ERRCODE = '22023';
  END IF;
  EXECUTE format('ALTER ROLE %%I PASSWORD %%L', p_login, p_verifier);
END
$$$f$, p_function, current_schema());
  EXECUTE format('REVOKE ALL ON FUNCTION %I(varchar, varchar) FROM PUBLIC', p_function);
END
$make$;
REVOKE ALL ON FUNCTION jvr_make_service_password(text) FROM PUBLIC;
