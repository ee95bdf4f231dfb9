-- Exchange parameters of the YD services: named texts (integers as decimal text, flags "1"/"0",
-- scrambled mail credentials as upper-case hex). A name is kept and looked up on its first 20
-- characters, so the longer names (SMTPUseAuthentication) are found.
CREATE TABLE IF NOT EXISTS jvr_exchange_params (
  param_name   varchar(20)  NOT NULL PRIMARY KEY,
  param_value  varchar(255)
);

CREATE OR REPLACE FUNCTION jvr_export_out_pack__get_jvr_param(p_param varchar, OUT p_value varchar)
LANGUAGE sql STABLE AS $$
  SELECT (SELECT param_value FROM jvr_exchange_params WHERE param_name = substr(p_param, 1, 20))
$$;

CREATE OR REPLACE FUNCTION jvr_export_out_pack__set_jvr_param(p_param varchar, p_value varchar) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  IF p_param IS NULL THEN
    RAISE EXCEPTION 'parameter name is empty' USING ERRCODE = '23502';
  END IF;
  INSERT INTO jvr_exchange_params (param_name, param_value)
  VALUES (substr(p_param, 1, 20), p_value)
  ON CONFLICT (param_name) DO UPDATE SET param_value = EXCLUDED.param_value;
END
$$;
