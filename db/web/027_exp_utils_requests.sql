-- Answers of the processing centre to the clients' requests. An answer for a request the web
-- side no longer holds is kept as a row of its own, so no answer is lost.

-- Each answer upserts its request's row on the request id and stamps date_update.
SELECT jvr_exp_utils__make_upsert('jvr_exp_utils__set_dr_request_result', $p$
  p_dr_request_id integer, p_request_state_id integer, p_cancel_cause_id integer, p_date_begin timestamp(0),
  p_date_end timestamp(0), p_dr_group_id integer, p_dr_id_in_group integer, p_price numeric,
  p_date_of_answer timestamp(0)$p$, 'jvr_dr_request', 'dr_request_id', p_stamp => true);

SELECT jvr_exp_utils__make_upsert('jvr_exp_utils__set_dd_request_result', $p$
  p_dd_request_id integer, p_request_state_id integer, p_cancel_cause_id integer, p_date_begin timestamp(0),
  p_date_end timestamp(0), p_dd_group_id integer, p_dd_id_in_group integer, p_price numeric,
  p_date_of_answer timestamp(0)$p$, 'jvr_dd_request', 'dd_request_id', p_stamp => true);

SELECT jvr_exp_utils__make_upsert('jvr_exp_utils__set_oil_request_result', $p$
  p_oil_request_id integer, p_request_state_id integer, p_cancel_cause_id integer, p_date_begin timestamp(0),
  p_date_end timestamp(0), p_date_of_answer timestamp(0), p_guid varchar$p$,
  'jvr_oil_request', 'oil_request_id', p_stamp => true);

SELECT jvr_exp_utils__make_upsert('jvr_exp_utils__set_onl_lim_card_req_result', $p$
  p_request_id integer, p_request_state_id integer, p_cancel_cause_id integer, p_date_of_answer timestamp(0)$p$,
  'jvr_onl_limit_card_request', 'request_id', p_stamp => true);

SELECT jvr_exp_utils__make_upsert('jvr_exp_utils__set_coupon_req_result', $p$
  p_request_id integer, p_request_state_id integer, p_cancel_cause_id integer, p_date_of_answer timestamp(0)$p$,
  'jvr_coupon_request', 'request_id', p_stamp => true);
