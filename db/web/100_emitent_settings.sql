-- The emitent settings of the administration program: the unload and download order of the owner
-- emitents, the exchange channel, the export mark, the billing settings, and the greatest limits
-- the portal lets a client set per service (the emitent's, and a client's own). Every routine runs
-- with the owner's rights and keeps to the session's emitents (011_web_managers.sql); who may call
-- which is in 190_webadmin_windows_logins.sql.
SELECT set_config('search_path', format('%I, oracle, public, pg_temp', current_schema()), true);

-- The emitents that are their own owners, with their stored unload and download order, as the
-- order windows read them.
CREATE OR REPLACE VIEW v_jvr_emitent_order WITH (security_barrier) AS
  SELECT e.emitent_id_web, e.emitent_number, e.filial_number, e.emitent_name, e.order_unload,
         e.download_order AS order_download
    FROM jvr_emitent e
   WHERE e.emitent_number = e.emitent_num_owner AND e.filial_number = e.filial_num_owner
     AND e.emitent_id_web IN (SELECT a.emitent_id_web FROM v_jvr_allowed_emitent a);

-- The owner emitent of the numbers given; P0002 when there is none.
CREATE OR REPLACE FUNCTION jvr_utils__owner_emitent_id(p_emitent_number integer, p_filial_number integer)
RETURNS integer
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path FROM CURRENT AS $$
DECLARE
  v_id integer;
BEGIN
  SELECT e.emitent_id_web INTO v_id FROM jvr_emitent e
   WHERE e.emitent_number = p_emitent_number AND e.filial_number = coalesce(p_filial_number, 0)
     AND e.emitent_number = e.emitent_num_owner AND e.filial_number = e.filial_num_owner;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'owner emitent %/% does not exist', p_emitent_number, p_filial_number USING ERRCODE = 'P0002';
  END IF;
  PERFORM jvr_utils__check_emitent(v_id);
  RETURN v_id;
END
$$;

-- The position of an owner emitent in the unload order (1 first).
CREATE OR REPLACE FUNCTION jvr_utils__set_order_update(
  p_emitent_number integer, p_filial_number integer, p_order_unload integer) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
  IF p_order_unload IS NULL OR p_order_unload < 1 THEN
    RAISE EXCEPTION 'the unload order must be 1 or more, not %', coalesce(p_order_unload::text, 'NULL')
      USING ERRCODE = '22023';
  END IF;
  UPDATE jvr_emitent SET order_unload = p_order_unload
   WHERE emitent_id_web = jvr_utils__owner_emitent_id(p_emitent_number, p_filial_number);
END
$$;

-- The priority group of an owner emitent's received packages (1 first); 0 no priority.
CREATE OR REPLACE FUNCTION jvr_utils__set_order_download(
  p_emitent_number integer, p_filial_number integer, p_order_download integer) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
  IF p_order_download IS NULL OR p_order_download < 0 THEN
    RAISE EXCEPTION 'the download order must be 0 or more, not %', coalesce(p_order_download::text, 'NULL')
      USING ERRCODE = '22023';
  END IF;
  UPDATE jvr_emitent SET download_order = p_order_download
   WHERE emitent_id_web = jvr_utils__owner_emitent_id(p_emitent_number, p_filial_number);
END
$$;

-- Whether the emitent's data is exported to the YD side.
CREATE OR REPLACE FUNCTION jvr_utils__change_emit_unload(p_emitent_id integer, p_unload integer) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
  PERFORM jvr_utils__check_flag('the export mark', p_unload);
  PERFORM jvr_utils__check_emitent_exists(p_emitent_id);
  UPDATE jvr_emitent SET unload = p_unload WHERE emitent_id_web = p_emitent_id;
END
$$;

-- The exchange channel of an emitent (0 shared folder, 1 mail) and its HTTP channel. A login that
-- does not read secrets reads the proxy password as NULL: its NULL keeps the stored one.
CREATE OR REPLACE FUNCTION jvr_utils__set_emitent_change_param(
  p_emitent_id integer, p_emit_type_change integer, p_sharing_folder varchar, p_emit_email varchar,
  p_use_http integer, p_http_server varchar, p_http_port integer, p_use_http_proxy integer,
  p_http_proxy_server varchar, p_http_proxy_port integer, p_use_http_proxy_auth integer,
  p_http_proxy_user varchar, p_http_proxy_pswd varchar) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
  PERFORM jvr_utils__check_flag('the exchange type', p_emit_type_change);
  IF p_emit_type_change = 1 AND nullif(btrim(p_emit_email), '') IS NULL THEN
    RAISE EXCEPTION 'the exchange by mail needs an address' USING ERRCODE = '22023';
  END IF;
  IF p_http_port NOT BETWEEN 0 AND 65535 OR p_http_proxy_port NOT BETWEEN 0 AND 65535 THEN
    RAISE EXCEPTION 'a port must lie between 0 and 65535' USING ERRCODE = '22023';
  END IF;
  PERFORM jvr_utils__check_emitent_exists(p_emitent_id);
  UPDATE jvr_emitent SET
      emit_type_change = p_emit_type_change, sharing_folder = nullif(p_sharing_folder, ''),
      emit_email = nullif(btrim(p_emit_email), ''), use_http = coalesce(jvr_utils__flag(p_use_http), 0),
      http_server = nullif(p_http_server, ''), http_port = p_http_port,
      use_http_proxy = coalesce(jvr_utils__flag(p_use_http_proxy), 0),
      http_proxy_server = nullif(p_http_proxy_server, ''), http_proxy_port = p_http_proxy_port,
      use_http_proxy_auth = coalesce(jvr_utils__flag(p_use_http_proxy_auth), 0),
      http_proxy_user = nullif(p_http_proxy_user, ''),
      http_proxy_pswd = CASE WHEN p_http_proxy_pswd IS NULL AND NOT jvr_utils__reads_secrets() THEN http_proxy_pswd
                             ELSE nullif(p_http_proxy_pswd, '') END
   WHERE emitent_id_web = p_emitent_id;
END
$$;

-- The billing settings of an emitent: the prefix of its invoices (no character a file name
-- refuses; texts come with "\u" escapes, so a backslash counts only where it starts none, and the
-- escape of a backslash counts), the service name (with "\u" escapes) and the VAT in percent (0 to
-- 100, NULL: none).
CREATE OR REPLACE FUNCTION jvr_utils__set_billing_param(
  p_emitent_web_id integer, p_use_billing integer, p_prefix varchar, p_service_name varchar,
  p_vat double precision) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
  PERFORM jvr_utils__check_flag('the billing mark', p_use_billing);
  IF p_prefix ~ '["*/:<>?|]|\\u005[Cc]|\\(?!u[0-9A-Fa-f]{4})' THEN
    RAISE EXCEPTION 'the invoice prefix "%" holds a character of " * / : < > ? \ |', p_prefix USING ERRCODE = '22023';
  END IF;
  IF p_vat < 0 OR p_vat > 100 THEN
    RAISE EXCEPTION 'the VAT must lie between 0 and 100, not %', p_vat USING ERRCODE = '22023';
  END IF;
  PERFORM jvr_utils__check_emitent_exists(p_emitent_web_id);
  UPDATE jvr_emitent SET use_billing = p_use_billing, billing_prefix = nullif(p_prefix, ''),
                         billing_service_name = nullif(p_service_name, ''), billing_vat = p_vat
   WHERE emitent_id_web = p_emitent_web_id;
END
$$;

-- Greatest limits: per service of an emitent (its web id numbers the service across emitents), and
-- a client's own values, each period apart (NULL: the emitent's value holds).
SELECT jvr_utils__add_columns('jvr_web_service', $c$
  service_id_web integer GENERATED BY DEFAULT AS IDENTITY, max_day_limit numeric, max_week_limit numeric,
  max_month_limit numeric$c$);
CREATE UNIQUE INDEX IF NOT EXISTS jvr_web_service_id_web ON jvr_web_service (service_id_web);

CREATE TABLE IF NOT EXISTS jvr_web_client_max_limit (
  client_web_id    integer NOT NULL REFERENCES jvr_web_client ON DELETE CASCADE,
  service_id_web   integer NOT NULL REFERENCES jvr_web_service (service_id_web) ON DELETE CASCADE,
  max_day_limit    numeric,
  max_week_limit   numeric,
  max_month_limit  numeric,
  PRIMARY KEY (client_web_id, service_id_web)
);

-- The decimal places of a limit: COST_DECIMAL_COUNT for service 1, AMOUNT_DECIMAL_COUNT for the
-- others; a count that is missing or none of 0, 2, 3 reads as 2.
CREATE OR REPLACE FUNCTION jvr_utils__limit_decimals(p_service_id integer) RETURNS integer
LANGUAGE sql STABLE SECURITY DEFINER SET search_path FROM CURRENT AS $$
  SELECT CASE WHEN v IN ('0', '2', '3') THEN v::integer ELSE 2 END
    FROM (SELECT btrim(coalesce((SELECT p.param_val FROM jvr_exchange_params p
                                  WHERE p.param_name = CASE WHEN p_service_id = 1 THEN 'COST_DECIMAL_COUNT'
                                                            ELSE 'AMOUNT_DECIMAL_COUNT' END), '')) AS v) c
$$;

-- Refuses a limit below 0, above the greatest value (2 000 000 for money, 20 000 000 else) or with
-- more decimal places than the service's count.
CREATE OR REPLACE FUNCTION jvr_utils__check_max_limit(
  p_name text, p_value numeric, p_service_id integer, p_is_currency integer) RETURNS void
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path FROM CURRENT AS $$
DECLARE
  v_max numeric := CASE WHEN p_is_currency = 1 THEN 2000000 ELSE 20000000 END;
  v_decimals integer := jvr_utils__limit_decimals(p_service_id);
BEGIN
  IF p_value IS NULL THEN
    RETURN;
  END IF;
  IF p_value < 0 OR p_value > v_max THEN
    RAISE EXCEPTION 'The % limit % lies outside 0 to %', p_name, p_value, v_max USING ERRCODE = '22003';
  END IF;
  IF p_value <> round(p_value, v_decimals) THEN
    RAISE EXCEPTION 'The % limit % has more than % decimal places', p_name, p_value, v_decimals
      USING ERRCODE = '22003';
  END IF;
END
$$;

-- The active services of the session's emitents with their greatest limits (0 when empty).
CREATE OR REPLACE VIEW v_jvr_max_limits_emitent WITH (security_barrier) AS
  SELECT s.emitent_web_id AS emitent_id_web, s.service_id_web, s.service_petrol_id AS service_id, s.service_name,
         coalesce(s.is_currency, 0) AS is_currency, coalesce(s.max_day_limit, 0) AS max_day_limit,
         coalesce(s.max_week_limit, 0) AS max_week_limit, coalesce(s.max_month_limit, 0) AS max_month_limit
    FROM jvr_web_service s
   WHERE coalesce(s.is_active, 1) = 1
     AND s.emitent_web_id IN (SELECT a.emitent_id_web FROM v_jvr_allowed_emitent a);

-- The same per client of those emitents: the client's own value, else the emitent's with its
-- default mark 1.
CREATE OR REPLACE VIEW v_jvr_max_limits_client WITH (security_barrier) AS
  SELECT c.client_web_id, s.emitent_web_id AS emitent_id_web, s.service_id_web, s.service_petrol_id AS service_id,
         s.service_name, coalesce(s.is_currency, 0) AS is_currency,
         coalesce(l.max_day_limit, s.max_day_limit, 0) AS max_day_limit,
         coalesce(l.max_week_limit, s.max_week_limit, 0) AS max_week_limit,
         coalesce(l.max_month_limit, s.max_month_limit, 0) AS max_month_limit,
         CASE WHEN l.max_day_limit IS NULL THEN 1 ELSE 0 END AS is_day_def_val,
         CASE WHEN l.max_week_limit IS NULL THEN 1 ELSE 0 END AS is_week_def_val,
         CASE WHEN l.max_month_limit IS NULL THEN 1 ELSE 0 END AS is_month_def_val
    FROM jvr_web_client c
    JOIN jvr_web_service s ON s.emitent_web_id = c.emitent_web_id AND coalesce(s.is_active, 1) = 1
    LEFT JOIN jvr_web_client_max_limit l ON l.client_web_id = c.client_web_id AND l.service_id_web = s.service_id_web
   WHERE c.emitent_web_id IN (SELECT a.emitent_id_web FROM v_jvr_allowed_emitent a);

-- A service of the session's emitents; P0002 when it does not exist.
CREATE OR REPLACE FUNCTION jvr_utils__service_by_web_id(p_service_id_web integer) RETURNS jvr_web_service
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path FROM CURRENT AS $$
DECLARE
  v jvr_web_service%ROWTYPE;
BEGIN
  SELECT * INTO v FROM jvr_web_service WHERE service_id_web = p_service_id_web;
  PERFORM jvr_utils__check_row('service', p_service_id_web, 'emitent', v.emitent_web_id);
  RETURN v;
END
$$;

CREATE OR REPLACE FUNCTION jvr_utils__upd_emitent_max_limit(
  p_service_id_web integer, p_day numeric, p_week numeric, p_month numeric) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
DECLARE
  v jvr_web_service%ROWTYPE := jvr_utils__service_by_web_id(p_service_id_web);
BEGIN
  PERFORM jvr_utils__check_max_limit('day', p_day, v.service_petrol_id, v.is_currency);
  PERFORM jvr_utils__check_max_limit('week', p_week, v.service_petrol_id, v.is_currency);
  PERFORM jvr_utils__check_max_limit('month', p_month, v.service_petrol_id, v.is_currency);
  UPDATE jvr_web_service SET max_day_limit = p_day, max_week_limit = p_week, max_month_limit = p_month
   WHERE service_id_web = p_service_id_web;
END
$$;

-- A client's own greatest limits of one service of his emitent.
CREATE OR REPLACE FUNCTION jvr_utils__upd_client_max_limit(
  p_client_web_id integer, p_service_id_web integer, p_day numeric, p_week numeric, p_month numeric)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
DECLARE
  v jvr_web_service%ROWTYPE;
BEGIN
  PERFORM jvr_utils__check_client(p_client_web_id);
  v := jvr_utils__service_by_web_id(p_service_id_web);
  IF v.emitent_web_id <> (SELECT c.emitent_web_id FROM jvr_web_client c WHERE c.client_web_id = p_client_web_id) THEN
    RAISE EXCEPTION 'service % is not one of the emitent of client %', p_service_id_web, p_client_web_id
      USING ERRCODE = '22023';
  END IF;
  PERFORM jvr_utils__check_max_limit('day', p_day, v.service_petrol_id, v.is_currency);
  PERFORM jvr_utils__check_max_limit('week', p_week, v.service_petrol_id, v.is_currency);
  PERFORM jvr_utils__check_max_limit('month', p_month, v.service_petrol_id, v.is_currency);
  INSERT INTO jvr_web_client_max_limit (client_web_id, service_id_web, max_day_limit, max_week_limit, max_month_limit)
  VALUES (p_client_web_id, p_service_id_web, p_day, p_week, p_month)
  ON CONFLICT (client_web_id, service_id_web) DO UPDATE SET
      max_day_limit = EXCLUDED.max_day_limit, max_week_limit = EXCLUDED.max_week_limit,
      max_month_limit = EXCLUDED.max_month_limit;
END
$$;

-- The client follows his emitent's greatest limits again.
CREATE OR REPLACE FUNCTION jvr_utils__load_max_limits_defaults(p_client_web_id integer) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
  PERFORM jvr_utils__check_client(p_client_web_id);
  DELETE FROM jvr_web_client_max_limit WHERE client_web_id = p_client_web_id;
END
$$;
