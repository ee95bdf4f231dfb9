-- The administration login sets the services' password; the list of service logins stays the
-- owner's alone (a login that could add names to it could have the owner's password changed).
DO $$
BEGIN
  IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'jvr_user') THEN
    GRANT EXECUTE ON FUNCTION jvr_export_out_pack__set_service_password(varchar, varchar) TO jvr_user;
  END IF;
  IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'jvr_yd_exch') THEN
    REVOKE INSERT, UPDATE, DELETE ON jvr_service_logins FROM jvr_yd_exch;
  END IF;
END
$$;
