-- Routines with the owner's rights search the caller's temporary tables last.
SELECT set_config('search_path', format('%I, oracle, public, pg_temp', current_schema()), true);

-- Exchange parameters of the web services: named texts (integers as decimal text, flags "1"/"0",
-- scrambled mail credentials as upper-case hex). A name is kept and looked up on its first 20
-- characters, so the longer names (SMTPUseAuthentication, CheckEmailThreadSeparate) are found.
CREATE TABLE IF NOT EXISTS jvr_exchange_params (
  param_name  varchar(20)  NOT NULL PRIMARY KEY,
  param_val   varchar(255)
);

-- Reads one parameter. Runs with the owner's rights: the administration logins hold no rights on
-- the table itself, and their programs read their parameters here.
CREATE OR REPLACE FUNCTION jvr_utils__get_jvr_configs(p_param_name varchar) RETURNS varchar
LANGUAGE sql STABLE SECURITY DEFINER SET search_path FROM CURRENT AS $$
  SELECT param_val FROM jvr_exchange_params WHERE param_name = substr(p_param_name, 1, 20)
$$;

-- The parameters that the operator's and the regional administrators' logins may write: the
-- computers of the web services (registered at start-up), the exchange settings of the services
-- and the flags of the windows they are shown. Every other parameter (the portal's settings, the
-- current web language) is the administrator's. Names are compared on their first 20 characters.
CREATE OR REPLACE FUNCTION jvr_utils__config_writable(p_login text, p_param_name varchar) RETURNS boolean
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE
    WHEN p_login NOT IN ('jvr_operator', 'wge_sfehxqn') THEN true
    ELSE substr(p_param_name, 1, 20) IN (
      SELECT substr(n, 1, 20) FROM unnest(ARRAY[
        'PC_SRV_NAME_WEB_IN', 'PC_SRV_NAME_WEB_OUT',
        'ServerNameWeb', 'ShemaWeb', 'IntervalWeb', 'IntervalWebInSrvc', 'FolderOutWeb', 'FolderWebExport',
        'FolderWebImport', 'FolderSharing', 'FolderWebInSrvc', 'TypeChange', 'OraHomeWeb', 'WebExtendedLogs',
        'GenerateLogin', 'PasswordIsLogin', 'CardGrNumToLogin', 'GenerateLoginForFirm', 'CardGrNumToLoginFirm',
        'CheckTrnExists', 'Pop3Enable', 'TimeOutIntervalWeb', 'TimeOutCountWeb', 'SMTPUseAuthentication',
        'SMTPPort', 'SMTPServer', 'SMTPLogin', 'SMTPPass', 'SMTPSender', 'POP3Port', 'POP3Server', 'POP3Login',
        'POP3Pass', 'POP3Get', 'CheckEmailThreadSeparate', 'UrgentRepeatTime', 'UrgentRepeatTimeHMS',
        'SAVE_TO_BACKUP', 'SMTPSsl', 'POP3Ssl']
        || CASE WHEN p_login = 'jvr_operator'
                THEN ARRAY['USE_TRNTYPE_GROUP', 'USE_SCHEME_FOR_WEB', 'USE_TERMS_FOR_WEB'] ELSE ARRAY[]::text[] END) n)
  END
$$;

-- Writes one parameter. Runs with the owner's rights: the logins write the parameters only here,
-- each login only those that jvr_utils__config_writable gives it.
CREATE OR REPLACE FUNCTION jvr_utils__set_jvr_configs(p_param_name varchar, p_param_val varchar) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
  IF p_param_name IS NULL THEN
    RAISE EXCEPTION 'parameter name is empty' USING ERRCODE = '23502';
  END IF;
  IF NOT jvr_utils__config_writable(session_user, p_param_name) THEN
    RAISE EXCEPTION 'The login "%" may not change the parameter "%"', session_user, substr(p_param_name, 1, 20)
      USING ERRCODE = '42501';
  END IF;
  INSERT INTO jvr_exchange_params (param_name, param_val)
  VALUES (substr(p_param_name, 1, 20), p_param_val)
  ON CONFLICT (param_name) DO UPDATE SET param_val = EXCLUDED.param_val;
END
$$;

CREATE OR REPLACE VIEW v_jvr_configs AS
  SELECT param_name, param_val FROM jvr_exchange_params;

-- Emitents (issuers) known to the web side, with their exchange settings. An emitent is its own
-- owner when its numbers equal the owner's numbers.
CREATE TABLE IF NOT EXISTS jvr_emitent (
  emitent_id_web     integer      NOT NULL PRIMARY KEY,
  emitent_number     integer      NOT NULL,
  filial_number      integer      NOT NULL DEFAULT 0,
  emitent_num_owner  integer      NOT NULL,
  filial_num_owner   integer      NOT NULL DEFAULT 0,
  emitent_name       varchar(255),
  isvisible          integer      NOT NULL DEFAULT 1,
  use_import_crypt   integer      NOT NULL DEFAULT 0,
  use_export_crypt   integer      NOT NULL DEFAULT 0,
  export_key_data    text,
  CONSTRAINT jvr_emitent_numbers UNIQUE (emitent_number, filial_number)
);
-- Its views (bounded to a regional administrator's emitents) are in 011_web_managers.sql.
