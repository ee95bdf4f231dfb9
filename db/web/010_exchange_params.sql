-- Routines with the owner's rights search the caller's temporary tables last.
SELECT set_config('search_path', format('%I, oracle, public, pg_temp', current_schema()), true);

-- The secrets among the parameters, each with the one login that uses it: the services' mail
-- passwords are the web services', the portal's (its mail servers' passwords, its proxy password)
-- the portal's. NULL for a parameter that is no secret.
CREATE OR REPLACE FUNCTION jvr_utils__secret_param_user(p_param_name varchar) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE
    WHEN upper(substr(p_param_name, 1, 20)) IN ('SMTPPASS', 'POP3PASS') THEN 'jvr_web_exch'
    WHEN upper(substr(p_param_name, 1, 20)) IN ('FB_SMTP_PASSWORD', 'PR_SMTP_PASSWORD', 'HTTP_PROXY_PSWD')
      THEN 'jvr_portal'
  END
$$;

CREATE OR REPLACE FUNCTION jvr_utils__is_secret_param(p_param_name varchar) RETURNS boolean
LANGUAGE sql IMMUTABLE AS $$
  SELECT jvr_utils__secret_param_user(p_param_name) IS NOT NULL
$$;

-- Whether the session reads the secrets that `p_user` uses: that login and the schema's owner do;
-- the administration logins that write them only learn whether one is set
-- (jvr_utils__config_is_set). It decides on names its caller cannot hand it: its path is fixed and
-- searches temporary objects last, and the owner is the schema's, not that of whatever a caller's
-- path finds first.
CREATE OR REPLACE FUNCTION jvr_utils__reads_secrets_of(p_user text) RETURNS boolean
LANGUAGE plpgsql STABLE SET search_path FROM CURRENT AS $$
BEGIN
  RETURN session_user::text = p_user
      OR session_user::text = (SELECT pg_catalog.pg_get_userbyid(n.nspowner) FROM pg_catalog.pg_namespace n
                                WHERE n.nspname = pg_catalog.current_schema());
END
$$;

-- Whether the session reads the portal's secrets (an emitent's proxy password among them).
CREATE OR REPLACE FUNCTION jvr_utils__reads_secrets() RETURNS boolean
LANGUAGE sql STABLE SET search_path FROM CURRENT AS $$
  SELECT jvr_utils__reads_secrets_of('jvr_portal')
$$;

-- Whether the session reads the value of the parameter: every one that is no secret, and a secret
-- when it is the one who uses it.
CREATE OR REPLACE FUNCTION jvr_utils__reads_param(p_param_name varchar) RETURNS boolean
LANGUAGE sql STABLE SET search_path FROM CURRENT AS $$
  SELECT CASE WHEN jvr_utils__is_secret_param(p_param_name)
              THEN jvr_utils__reads_secrets_of(jvr_utils__secret_param_user(p_param_name)) ELSE true END
$$;

-- Exchange parameters of the web services: named texts (integers as decimal text, flags "1"/"0",
-- scrambled mail credentials as upper-case hex). A name is kept and looked up on its first 20
-- characters, so the longer names (SMTPUseAuthentication, CheckEmailThreadSeparate) are found.
-- A value holds a text of up to 255 characters in its "\u" escaped form (up to six characters each).
CREATE TABLE IF NOT EXISTS jvr_exchange_params (
  param_name  varchar(20)  NOT NULL PRIMARY KEY,
  param_val   varchar(1530)
);

-- A database made when values held 255 characters: the views reading the column are made again
-- by their files.
DO $$
BEGIN
  IF (SELECT a.atttypmod - 4 FROM pg_attribute a
       WHERE a.attrelid = 'jvr_exchange_params'::regclass AND a.attname = 'param_val') < 1530 THEN
    DROP VIEW IF EXISTS v_jvr_configs;
    DROP VIEW IF EXISTS v_jvr_langs;
    ALTER TABLE jvr_exchange_params ALTER COLUMN param_val TYPE varchar(1530);
  END IF;
END
$$;

-- Reads one parameter. Runs with the owner's rights: the administration logins hold no rights on
-- the table itself, and their programs read their parameters here. A secret reads as NULL but for
-- the login that uses it.
CREATE OR REPLACE FUNCTION jvr_utils__get_jvr_configs(p_param_name varchar) RETURNS varchar
LANGUAGE sql STABLE SECURITY DEFINER SET search_path FROM CURRENT AS $$
  SELECT param_val FROM jvr_exchange_params WHERE param_name = substr(p_param_name, 1, 20)
     AND jvr_utils__reads_param(param_name)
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

-- The portal's settings that are numbers: flags (0 or 1), whole numbers within bounds, and the
-- decimal counts, each one of its list. A value of another form is refused (the portal would read
-- it as nothing); a port may be empty. Other parameters are texts.
CREATE OR REPLACE FUNCTION jvr_utils__check_config_value(p_param_name varchar, p_param_val varchar) RETURNS void
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  v_name text := upper(substr(p_param_name, 1, 20));
  v_val text := btrim(coalesce(p_param_val, ''));
  v_lo integer;
  v_hi integer;
  v_list text[];
BEGIN
  IF v_name IN ('CAN_DR_ON_WEB', 'CAN_OIL_ON_WEB', 'CAN_CH_ONL_PARAMS', 'SHOW_REPORT_NAME', 'SHOW_MAX_CONSUMPTION',
                'SHOW_PETROLTANK', 'SHOW_ODOMETR', 'CAN_DD_ON_WEB', 'CAN_CHANGE_HOLDER', 'CAN_LOST_CARD',
                'POPUP_CARD_SELECTION', 'HIDE_TIME', 'USE_FEEDBACK', 'FB_USE_AUTH', 'FB_SMTP_USE_SSL',
                'FB_SEND_TO_MANAGER', 'USE_PASS_RECOVERY', 'PR_USE_AUTH', 'PR_SMTP_USE_SSL', 'CH_HOLDER_AFTER_SEND',
                'SHOW_INVSBL_POS_TRN', 'DONT_SHOW_TQN_HOLDER', 'USE_BLOCK_WARNING', 'ADV_PASS_SECUR',
                'PSW_NUMBERS_REQ', 'PSW_CAPITALS_REQ', 'JVR_SYMBOLS_REQ', 'PSW_CHARS_REQ', 'HIDE_LOCATOR',
                'USE_TRNTYPE_GROUP', 'USE_SCHEME_FOR_WEB', 'USE_TERMS_FOR_WEB', 'USE_EMITENT_PATH') THEN
    v_list := ARRAY['0', '1'];
  ELSIF v_name IN ('AMOUNT_DECIMAL_COUNT', 'COST_DECIMAL_COUNT') THEN
    v_list := ARRAY['0', '2', '3'];
  ELSIF v_name = 'CURR_DECIMAL_COUNT' THEN
    v_list := ARRAY['0', '2', '3', '4'];
  ELSE
    SELECT b.lo, b.hi INTO v_lo, v_hi
      FROM (VALUES ('TYPE_BLOCK_DESCRIBE', -1, 1), ('CAN_SEND_YD_IMM', 0, 2), ('REPORT_ORDER_BY', 1, 2),
                   ('DR_ORDER_BY', 1, 3), ('FB_SMTP_PORT', 0, 65535), ('PR_SMTP_PORT', 0, 65535),
                   ('PR_PASSWORD_LENGTH', 4, 10), ('BLOCK_WARNING_DAYS', 0, 180), ('PSW_ATTEMPTS_COUNT', 0, 1000),
                   ('ALERT_FAILED_LOGINS', 0, 1000), ('LOGIN_BLOCK_TIMEOUT', 0, 1000), ('LOGIN_BLOCK_TO_HMS', 0, 2),
                   ('PSW_MIN_LENGTH', 5, 30)) AS b(name, lo, hi)
     WHERE b.name = v_name;
    IF NOT FOUND OR (v_val = '' AND v_name IN ('FB_SMTP_PORT', 'PR_SMTP_PORT')) THEN
      RETURN;
    END IF;
    IF v_val !~ '^-?[0-9]{1,6}$' OR v_val::integer NOT BETWEEN v_lo AND v_hi THEN
      RAISE EXCEPTION 'The parameter "%" takes a whole number from % to %, not "%"', v_name, v_lo, v_hi,
        coalesce(p_param_val, '') USING ERRCODE = '22023';
    END IF;
    RETURN;
  END IF;
  IF NOT v_val = ANY (v_list) THEN
    RAISE EXCEPTION 'The parameter "%" takes one of %, not "%"', v_name, array_to_string(v_list, ', '),
      coalesce(p_param_val, '') USING ERRCODE = '22023';
  END IF;
END
$$;

-- Refuses (SQLSTATE 42501) a parameter that the session's login may not change: one that
-- jvr_utils__config_writable does not give it, and every one to the regional login before a
-- manager signs in (the services' mail servers and folders carry every region's invitation letters).
CREATE OR REPLACE FUNCTION jvr_utils__check_config_write(p_param_name varchar) RETURNS void
LANGUAGE plpgsql STABLE SET search_path FROM CURRENT AS $$
BEGIN
  IF p_param_name IS NULL THEN
    RAISE EXCEPTION 'parameter name is empty' USING ERRCODE = '23502';
  END IF;
  IF NOT jvr_utils__config_writable(session_user, p_param_name) THEN
    RAISE EXCEPTION 'The login "%" may not change the parameter "%"', session_user, substr(p_param_name, 1, 20)
      USING ERRCODE = '42501';
  END IF;
  IF session_user::text = 'wge_sfehxqn' AND jvr_utils__current_manager_id() IS NULL THEN
    RAISE EXCEPTION 'The login "%" may not change the parameter "%" before a manager signs in', session_user,
      substr(p_param_name, 1, 20) USING ERRCODE = '42501';
  END IF;
END
$$;

\ir ../common/moved_mail_password.sql

-- Writes one parameter. Runs with the owner's rights: the logins write the parameters only here,
-- each login only those it may change. A new mail server or port forgets its password.
CREATE OR REPLACE FUNCTION jvr_utils__set_jvr_configs(p_param_name varchar, p_param_val varchar) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
  PERFORM jvr_utils__check_config_write(p_param_name);
  PERFORM jvr_utils__check_config_value(p_param_name, p_param_val);
  UPDATE jvr_exchange_params SET param_val = ''
   WHERE param_name = jvr_moved_mail_password(p_param_name, (SELECT p.param_val FROM jvr_exchange_params p
                                                               WHERE p.param_name = substr(p_param_name, 1, 20)),
                                              p_param_val)
     AND coalesce(param_val, '') <> '';
  INSERT INTO jvr_exchange_params (param_name, param_val)
  VALUES (substr(p_param_name, 1, 20), p_param_val)
  ON CONFLICT (param_name) DO UPDATE SET param_val = EXCLUDED.param_val;
END
$$;

-- 1 when the parameter holds a value (neither NULL nor empty), else 0; answered to the logins that
-- may change it, so that a settings window shows whether a secret is set without reading it.
CREATE OR REPLACE FUNCTION jvr_utils__config_is_set(p_param_name varchar) RETURNS integer
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
  PERFORM jvr_utils__check_config_write(p_param_name);
  RETURN (SELECT count(*) FROM jvr_exchange_params
           WHERE param_name = substr(p_param_name, 1, 20) AND coalesce(param_val, '') <> '')::integer;
END
$$;

CREATE OR REPLACE VIEW v_jvr_configs WITH (security_barrier) AS
  SELECT param_name,
         CASE WHEN jvr_utils__reads_param(param_name) THEN param_val END::varchar(1530) AS param_val
    FROM jvr_exchange_params;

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
