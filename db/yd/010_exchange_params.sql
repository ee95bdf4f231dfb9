-- Exchange parameters of the YD services: named texts (integers as decimal text, flags "1"/"0",
-- scrambled mail credentials as upper-case hex). A name is kept and looked up on its first 20
-- characters, so the longer names (SMTPUseAuthentication) are found.
CREATE TABLE IF NOT EXISTS jvr_exchange_params (
  param_name   varchar(20)  NOT NULL PRIMARY KEY,
  param_value  varchar(255)
);

-- The secrets among the parameters: the services' mail passwords. Only the services' login, which
-- uses them, and the schema's owner read them; the administration login writes them and learns
-- whether one is set (jvr_export_out_pack__jvr_param_is_set).
CREATE OR REPLACE FUNCTION jvr_export_out_pack__is_secret_param(p_param varchar) RETURNS boolean
LANGUAGE sql IMMUTABLE AS $$
  SELECT upper(substr(p_param, 1, 20)) IN ('SMTPPASS', 'POP3PASS')
$$;

-- Whether the session reads the value of the parameter. It decides on names its caller cannot hand
-- it: its path is fixed and searches temporary objects last, and the owner is the schema's.
CREATE OR REPLACE FUNCTION jvr_export_out_pack__reads_param(p_param varchar) RETURNS boolean
LANGUAGE plpgsql STABLE SET search_path FROM CURRENT AS $$
BEGIN
  RETURN NOT jvr_export_out_pack__is_secret_param(p_param)
      OR session_user::text = 'jvr_yd_exch'
      OR session_user::text = (SELECT pg_catalog.pg_get_userbyid(n.nspowner) FROM pg_catalog.pg_namespace n
                                WHERE n.nspname = pg_catalog.current_schema());
END
$$;

-- Reads one parameter, with the owner's rights: a secret reads as NULL but for its reader.
CREATE OR REPLACE FUNCTION jvr_export_out_pack__get_jvr_param(p_param varchar, OUT p_value varchar)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path FROM CURRENT AS $$
  SELECT (SELECT param_value FROM jvr_exchange_params
           WHERE param_name = substr(p_param, 1, 20) AND jvr_export_out_pack__reads_param(param_name))
$$;

\ir ../common/moved_mail_password.sql

-- Writes one parameter, with the owner's rights: the administration login holds no rights on the
-- table. A new mail server or port forgets its password.
CREATE OR REPLACE FUNCTION jvr_export_out_pack__set_jvr_param(p_param varchar, p_value varchar) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
  IF p_param IS NULL THEN
    RAISE EXCEPTION 'parameter name is empty' USING ERRCODE = '23502';
  END IF;
  UPDATE jvr_exchange_params SET param_value = ''
   WHERE param_name = jvr_moved_mail_password(p_param, (SELECT p.param_value FROM jvr_exchange_params p
                                                         WHERE p.param_name = substr(p_param, 1, 20)),
                                              p_value)
     AND coalesce(param_value, '') <> '';
  INSERT INTO jvr_exchange_params (param_name, param_value)
  VALUES (substr(p_param, 1, 20), p_value)
  ON CONFLICT (param_name) DO UPDATE SET param_value = EXCLUDED.param_value;
END
$$;

-- 1 when the parameter holds a value (neither NULL nor empty), else 0: the settings window shows
-- whether a secret is set without reading it.
CREATE OR REPLACE FUNCTION jvr_export_out_pack__jvr_param_is_set(p_param varchar) RETURNS integer
LANGUAGE sql STABLE SECURITY DEFINER SET search_path FROM CURRENT AS $$
  SELECT count(*)::integer FROM jvr_exchange_params
   WHERE param_name = substr(p_param, 1, 20) AND coalesce(param_value, '') <> ''
$$;
