-- The administrator's decisions on clients' requests and the parameters of the requests window.
--
-- A request is decided once: the routines change only a received request (state 0). The UPDATE
-- takes the row lock, and a concurrent decision waits for it and then finds the state changed, so
-- of two accepts (or an accept and a refusal) exactly one takes effect. Each routine answers
-- whether it changed the request; an unknown request is an error (1403). The answer reaches
-- yd_request_result through the tables' trigger (jvr_yd_request_answered).

-- Refusal by the administrator (cancel cause 5, "Отклонена администратором").
CREATE OR REPLACE FUNCTION jvr_yd_admin_cancel_cause() RETURNS integer
LANGUAGE sql IMMUTABLE AS $$ SELECT 5 $$;

-- An acceptance needs a period whose end is not before its begin.
CREATE OR REPLACE FUNCTION jvr_yd_check_answer_period(p_request_id integer, p_state integer, p_date_begin timestamp,
    p_date_end timestamp)
RETURNS void
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF p_state = 1 AND (p_date_begin IS NULL OR p_date_end IS NULL OR p_date_end < p_date_begin) THEN
    RAISE EXCEPTION 'request %: the period % - % is not valid', p_request_id, p_date_begin, p_date_end
      USING ERRCODE = '22023';
  END IF;
END
$$;

-- The answer of a decision that changed nothing: false when the request was decided already; no
-- such request is an error (1403).
CREATE OR REPLACE FUNCTION jvr_yd_unchanged_decision(p_exists boolean, p_kind text, p_request_id integer)
RETURNS boolean
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF NOT p_exists THEN
    RAISE EXCEPTION 'no % request %', p_kind, p_request_id USING ERRCODE = 'P0002';
  END IF;
  RETURN false;
END
$$;

CREATE OR REPLACE FUNCTION jvr_yd_payment_request_decide(p_kind text, p_request_id integer, p_state integer,
    p_date_begin timestamp, p_date_end timestamp, p_price double precision)
RETURNS boolean
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
  PERFORM jvr_yd_check_answer_period(p_request_id, p_state, p_date_begin, p_date_end);
  UPDATE jvr_yd_payment_request
     SET request_state_id = p_state,
         cancel_cause_id = CASE p_state WHEN 2 THEN jvr_yd_admin_cancel_cause() END,
         date_begin = CASE p_state WHEN 1 THEN p_date_begin ELSE date_begin END,
         date_end = CASE p_state WHEN 1 THEN p_date_end ELSE date_end END,
         price = CASE p_state WHEN 1 THEN p_price ELSE price END,
         date_of_answer = localtimestamp(0)
   WHERE kind = p_kind AND request_id = p_request_id AND request_state_id = 0;
  IF FOUND THEN
    RETURN true;
  END IF;
  RETURN jvr_yd_unchanged_decision(
      EXISTS (SELECT 1 FROM jvr_yd_payment_request WHERE kind = p_kind AND request_id = p_request_id),
      p_kind, p_request_id);
END
$$;

CREATE OR REPLACE FUNCTION jvr_yd_oil_request_decide(p_request_id integer, p_state integer,
    p_date_begin timestamp, p_date_end timestamp)
RETURNS boolean
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
  PERFORM jvr_yd_check_answer_period(p_request_id, p_state, p_date_begin, p_date_end);
  UPDATE jvr_yd_oil_request
     SET request_state_id = p_state,
         cancel_cause_id = CASE p_state WHEN 2 THEN jvr_yd_admin_cancel_cause() END,
         date_begin = CASE p_state WHEN 1 THEN p_date_begin ELSE date_begin END,
         date_end = CASE p_state WHEN 1 THEN p_date_end ELSE date_end END,
         date_of_answer = localtimestamp(0)
   WHERE oil_request_id = p_request_id AND request_state_id = 0;
  IF FOUND THEN
    RETURN true;
  END IF;
  RETURN jvr_yd_unchanged_decision(
      EXISTS (SELECT 1 FROM jvr_yd_oil_request WHERE oil_request_id = p_request_id), 'OIL', p_request_id);
END
$$;

CREATE OR REPLACE FUNCTION jvr_export_out_pack__dr_request_confirm(p_request_id integer, p_date_begin timestamp,
    p_date_end timestamp, p_price double precision)
RETURNS boolean
LANGUAGE sql AS $$ SELECT jvr_yd_payment_request_decide('DR', p_request_id, 1, p_date_begin, p_date_end, p_price) $$;

CREATE OR REPLACE FUNCTION jvr_export_out_pack__dd_request_confirm(p_request_id integer, p_date_begin timestamp,
    p_date_end timestamp, p_price double precision)
RETURNS boolean
LANGUAGE sql AS $$ SELECT jvr_yd_payment_request_decide('DD', p_request_id, 1, p_date_begin, p_date_end, p_price) $$;

CREATE OR REPLACE FUNCTION jvr_export_out_pack__oil_request_confirm(p_request_id integer, p_date_begin timestamp,
    p_date_end timestamp)
RETURNS boolean
LANGUAGE sql AS $$ SELECT jvr_yd_oil_request_decide(p_request_id, 1, p_date_begin, p_date_end) $$;

CREATE OR REPLACE FUNCTION jvr_export_out_pack__dr_request_deny(p_request_id integer) RETURNS boolean
LANGUAGE sql AS $$ SELECT jvr_yd_payment_request_decide('DR', p_request_id, 2, NULL, NULL, NULL) $$;

CREATE OR REPLACE FUNCTION jvr_export_out_pack__dd_request_deny(p_request_id integer) RETURNS boolean
LANGUAGE sql AS $$ SELECT jvr_yd_payment_request_decide('DD', p_request_id, 2, NULL, NULL, NULL) $$;

CREATE OR REPLACE FUNCTION jvr_export_out_pack__oil_request_deny(p_request_id integer) RETURNS boolean
LANGUAGE sql AS $$ SELECT jvr_yd_oil_request_decide(p_request_id, 2, NULL, NULL) $$;

-- Parameters of the requests window: validity days and price of accepted recharges and debits,
-- automatic acceptance, whether to ask for period and price, validity days of limit changes.
CREATE TABLE IF NOT EXISTS jvr_yd_dr_params (
  dr_param_name   varchar(30) COLLATE "C" PRIMARY KEY
                  CHECK (dr_param_name IN ('DR_PERIOD_DAYS', 'DR_PRICE', 'DR_AUTO_CONFIRM', 'DR_SHOW_SETTINGS',
                                           'OIL_PERIOD_DAYS', 'OIL_AUTO_CONFIRM')),
  dr_param_value  double precision NOT NULL
);

CREATE OR REPLACE VIEW v_jvr_yd_dr_params AS
  SELECT dr_param_name, dr_param_value FROM jvr_yd_dr_params;

CREATE OR REPLACE FUNCTION jvr_export_out_pack__set_dr_params(p_param_name varchar, p_param_value double precision)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
  IF p_param_name IS NULL OR p_param_name NOT IN ('DR_PERIOD_DAYS', 'DR_PRICE', 'DR_AUTO_CONFIRM', 'DR_SHOW_SETTINGS',
                                                  'OIL_PERIOD_DAYS', 'OIL_AUTO_CONFIRM') THEN
    RAISE EXCEPTION 'unknown request parameter %', p_param_name USING ERRCODE = '22023';
  END IF;
  IF p_param_value IS NULL OR p_param_value < 0 THEN
    RAISE EXCEPTION 'request parameter % must not be negative', p_param_name USING ERRCODE = '22023';
  END IF;
  INSERT INTO jvr_yd_dr_params (dr_param_name, dr_param_value) VALUES (p_param_name, p_param_value)
  ON CONFLICT (dr_param_name) DO UPDATE SET dr_param_value = EXCLUDED.dr_param_value;
END
$$;
