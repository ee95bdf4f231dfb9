-- Answers of the processing centre to the clients' requests. An answer for a request the web
-- side no longer holds is kept as a row of its own, so no answer is lost.

CREATE OR REPLACE FUNCTION jvr_exp_utils__set_dr_request_result(
  p_dr_request_id integer, p_request_state_id integer, p_cancel_cause_id integer, p_date_begin timestamp(0),
  p_date_end timestamp(0), p_dr_group_id integer, p_dr_id_in_group integer, p_price numeric,
  p_date_of_answer timestamp(0))
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO jvr_dr_request (dr_request_id, request_state_id, cancel_cause_id, date_begin, date_end, dr_group_id,
      dr_id_in_group, price, date_of_answer)
  VALUES (p_dr_request_id, p_request_state_id, p_cancel_cause_id, p_date_begin, p_date_end, p_dr_group_id,
      p_dr_id_in_group, p_price, p_date_of_answer)
  ON CONFLICT (dr_request_id) DO UPDATE SET
      request_state_id = EXCLUDED.request_state_id, cancel_cause_id = EXCLUDED.cancel_cause_id,
      date_begin = EXCLUDED.date_begin, date_end = EXCLUDED.date_end, dr_group_id = EXCLUDED.dr_group_id,
      dr_id_in_group = EXCLUDED.dr_id_in_group, price = EXCLUDED.price,
      date_of_answer = EXCLUDED.date_of_answer, date_update = localtimestamp(0);
END
$$;

CREATE OR REPLACE FUNCTION jvr_exp_utils__set_dd_request_result(
  p_dd_request_id integer, p_request_state_id integer, p_cancel_cause_id integer, p_date_begin timestamp(0),
  p_date_end timestamp(0), p_dd_group_id integer, p_dd_id_in_group integer, p_price numeric,
  p_date_of_answer timestamp(0))
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO jvr_dd_request (dd_request_id, request_state_id, cancel_cause_id, date_begin, date_end, dd_group_id,
      dd_id_in_group, price, date_of_answer)
  VALUES (p_dd_request_id, p_request_state_id, p_cancel_cause_id, p_date_begin, p_date_end, p_dd_group_id,
      p_dd_id_in_group, p_price, p_date_of_answer)
  ON CONFLICT (dd_request_id) DO UPDATE SET
      request_state_id = EXCLUDED.request_state_id, cancel_cause_id = EXCLUDED.cancel_cause_id,
      date_begin = EXCLUDED.date_begin, date_end = EXCLUDED.date_end, dd_group_id = EXCLUDED.dd_group_id,
      dd_id_in_group = EXCLUDED.dd_id_in_group, price = EXCLUDED.price,
      date_of_answer = EXCLUDED.date_of_answer, date_update = localtimestamp(0);
END
$$;

CREATE OR REPLACE FUNCTION jvr_exp_utils__set_oil_request_result(
  p_oil_request_id integer, p_request_state_id integer, p_cancel_cause_id integer, p_date_begin timestamp(0),
  p_date_end timestamp(0), p_date_of_answer timestamp(0), p_guid varchar)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO jvr_oil_request (oil_request_id, request_state_id, cancel_cause_id, date_begin, date_end,
      date_of_answer, guid)
  VALUES (p_oil_request_id, p_request_state_id, p_cancel_cause_id, p_date_begin, p_date_end, p_date_of_answer,
      p_guid)
  ON CONFLICT (oil_request_id) DO UPDATE SET
      request_state_id = EXCLUDED.request_state_id, cancel_cause_id = EXCLUDED.cancel_cause_id,
      date_begin = EXCLUDED.date_begin, date_end = EXCLUDED.date_end, date_of_answer = EXCLUDED.date_of_answer,
      guid = EXCLUDED.guid, date_update = localtimestamp(0);
END
$$;

CREATE OR REPLACE FUNCTION jvr_exp_utils__set_onl_lim_card_req_result(
  p_request_id integer, p_request_state_id integer, p_cancel_cause_id integer, p_date_of_answer timestamp(0))
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO jvr_onl_limit_card_request (request_id, request_state_id, cancel_cause_id, date_of_answer)
  VALUES (p_request_id, p_request_state_id, p_cancel_cause_id, p_date_of_answer)
  ON CONFLICT (request_id) DO UPDATE SET
      request_state_id = EXCLUDED.request_state_id, cancel_cause_id = EXCLUDED.cancel_cause_id,
      date_of_answer = EXCLUDED.date_of_answer, date_update = localtimestamp(0);
END
$$;

CREATE OR REPLACE FUNCTION jvr_exp_utils__set_coupon_req_result(
  p_request_id integer, p_request_state_id integer, p_cancel_cause_id integer, p_date_of_answer timestamp(0))
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO jvr_coupon_request (request_id, request_state_id, cancel_cause_id, date_of_answer)
  VALUES (p_request_id, p_request_state_id, p_cancel_cause_id, p_date_of_answer)
  ON CONFLICT (request_id) DO UPDATE SET
      request_state_id = EXCLUDED.request_state_id, cancel_cause_id = EXCLUDED.cancel_cause_id,
      date_of_answer = EXCLUDED.date_of_answer, date_update = localtimestamp(0);
END
$$;
