-- Exchange parameters of the web services: named texts (integers as decimal text, flags "1"/"0",
-- scrambled mail credentials as upper-case hex). A name is kept and looked up on its first 20
-- characters, so the longer names (SMTPUseAuthentication, CheckEmailThreadSeparate) are found.
CREATE TABLE IF NOT EXISTS jvr_exchange_params (
  param_name  varchar(20)  NOT NULL PRIMARY KEY,
  param_val   varchar(255)
);

CREATE OR REPLACE FUNCTION jvr_utils__get_jvr_configs(p_param_name varchar) RETURNS varchar
LANGUAGE sql STABLE AS $$
  SELECT param_val FROM jvr_exchange_params WHERE param_name = substr(p_param_name, 1, 20)
$$;

CREATE OR REPLACE FUNCTION jvr_utils__set_jvr_configs(p_param_name varchar, p_param_val varchar) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  IF p_param_name IS NULL THEN
    RAISE EXCEPTION 'parameter name is empty' USING ERRCODE = '23502';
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

CREATE OR REPLACE VIEW v_jvr_emitent AS
  SELECT emitent_id_web, emitent_number, filial_number, emitent_num_owner, filial_num_owner,
         emitent_name, isvisible
    FROM jvr_emitent;

CREATE OR REPLACE VIEW v_jvr_emitent_params AS
  SELECT emitent_id_web AS emitent_id, use_import_crypt, use_export_crypt, export_key_data
    FROM jvr_emitent;
