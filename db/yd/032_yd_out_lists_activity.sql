-- List routines of the YD-to-web export by package id: transactions, answers to requests, online
-- limits and cards, coupons.

CREATE OR REPLACE FUNCTION yd_request_results(p_package_id text, p_kind text)
RETURNS TABLE (request_id integer, request_state_id integer, cancel_cause_id integer,
               date_begin timestamp, date_end timestamp, group_id integer, id_in_group integer,
               price float8, date_of_answer timestamp, guid varchar)
LANGUAGE sql STABLE AS $$
  SELECT r.request_id, r.request_state_id, r.cancel_cause_id, r.date_begin, r.date_end, r.group_id,
         r.id_in_group, r.price, r.date_of_answer, r.guid
    FROM yd_request_result r JOIN jvr_out_package p ON p.package_id = p_package_id
   WHERE r.kind = p_kind AND r.change_seq > p.seq_from AND r.change_seq <= p.seq_to
   ORDER BY r.change_seq
$$;

SELECT yd_make_source_list('jvr_export_out_pack__get_dr_request', 'p_package_id text',
  'yd_request_results(text, text)', $a$p_package_id, 'DR'$a$, $c$
  request_id AS dr_request_id, request_state_id, cancel_cause_id, date_begin, date_end, group_id AS dr_group_id,
  id_in_group AS dr_id_in_group, price, date_of_answer$c$);

SELECT yd_make_source_list('jvr_export_out_pack__get_dd_request', 'p_package_id text',
  'yd_request_results(text, text)', $a$p_package_id, 'DD'$a$, $c$
  request_id AS dd_request_id, request_state_id, cancel_cause_id, date_begin, date_end, group_id AS dd_group_id,
  id_in_group AS dd_id_in_group, price AS dd_price, date_of_answer$c$);

SELECT yd_make_source_list('jvr_export_out_pack__get_oil_request', 'p_package_id text',
  'yd_request_results(text, text)', $a$p_package_id, 'OIL'$a$, $c$
  request_id AS oil_request_id, request_state_id, cancel_cause_id, date_begin, date_end, date_of_answer, guid$c$);

SELECT yd_make_source_list('jvr_export_out_pack__get_onl_limit_card_request', 'p_package_id text',
  'yd_request_results(text, text)', $a$p_package_id, 'ONL_LIM'$a$,
  'request_id, request_state_id, cancel_cause_id, date_of_answer');

SELECT yd_make_source_list('jvr_export_out_pack__get_coupon_req_ch_state_list', 'p_package_id text',
  'yd_request_results(text, text)', $a$p_package_id, 'COUPON'$a$,
  'request_id, request_state_id, cancel_cause_id, date_of_answer');

-- Transactions of one source's clients in the package.
CREATE OR REPLACE FUNCTION yd_transactions(p_package_id text, p_source integer)
RETURNS TABLE (client_id integer, client_type integer, trn_guid varchar, trn_emt_pos integer,
               trn_fil_pos integer, trn_pos_num integer, trn_term_num integer,
               trn_card_num varchar, trn_dateof timestamp, trn_srv_id integer,
               trn_curr_id integer, trn_amount float8, trn_cost_on_pos float8,
               trn_cost_client float8, trn_price_on_pos float8, trn_price_client float8,
               trn_delta_cost float8, trn_delta_price float8, pos_delta_cost float8,
               pos_delta_price float8, trn_schema_num integer, trn_type integer,
               acc_comment varchar, odometr float8, rfid_num float8, discount_percent float8,
               discount_type integer, trn_bonus float8, current_bonus float8)
LANGUAGE sql STABLE AS $$
  SELECT c.cln_id, c.cln_type + 2 * (c.source - 1), t.trn_guid, t.emt_pos, t.fil_pos, t.pos_num,
         t.term_num, t.card_num, t.dateof, t.srv_id, t.curr_id, t.amount, t.cost_on_pos,
         t.cost_client, t.price_on_pos, t.price_client, t.delta_cost, t.delta_price,
         t.pos_delta_cost, t.pos_delta_price, t.schema_num, t.trn_type, t.acc_comment, t.odometr,
         t.rfid_num, t.discount_percent, t.discount_type, t.trn_bonus, t.current_bonus
    FROM jvr_out_package p
    JOIN yd_transaction t ON t.change_seq > p.seq_from AND t.change_seq <= p.seq_to
    JOIN yd_card k ON k.crd_graphnum = t.card_num
    JOIN yd_client c ON c.cln_id = k.client_id
   WHERE p.package_id = p_package_id AND c.source = p_source
   ORDER BY t.change_seq
$$;

SELECT yd_make_source_list('jvr_export_out_pack__get_trn_yd_list', 'p_package_id text',
  'yd_transactions(text, integer)', 'p_package_id, 1', $c$
  client_id, client_type, trn_guid, trn_emt_pos, trn_fil_pos, trn_pos_num, trn_term_num, trn_card_num, trn_dateof,
  trn_srv_id, trn_curr_id, trn_amount, trn_cost_on_pos, trn_cost_client, trn_price_on_pos, trn_price_client,
  trn_delta_cost, trn_delta_price, pos_delta_cost, pos_delta_price, trn_schema_num, trn_type, acc_comment, odometr,
  rfid_num$c$);

SELECT yd_make_source_list('jvr_export_out_pack__get_trn_tqn_list', 'p_package_id text',
  'yd_transactions(text, integer)', 'p_package_id, 2', $c$
  client_id, client_type, trn_guid, trn_emt_pos, trn_fil_pos, trn_pos_num, trn_term_num, trn_card_num, trn_dateof,
  trn_srv_id, trn_curr_id, trn_amount, trn_cost_on_pos, trn_cost_client, trn_price_on_pos, trn_price_client,
  trn_delta_cost, trn_delta_price, pos_delta_cost, pos_delta_price, trn_type, discount_percent, discount_type,
  trn_bonus, current_bonus$c$);

CREATE OR REPLACE FUNCTION yd_trn_goods_lines(p_package_id text, p_source integer)
RETURNS TABLE (trn_guid varchar, guid_139 varchar, gdscode varchar, gdsname varchar,
               amount float8, price float8)
LANGUAGE sql STABLE AS $$
  SELECT g.line_guid, g.guid_139, g.gdscode, g.gdsname, g.amount, g.price
    FROM jvr_out_package p
    JOIN yd_trn_goods g ON g.change_seq > p.seq_from AND g.change_seq <= p.seq_to
    JOIN yd_transaction t ON t.trn_guid = g.guid_139
    JOIN yd_card k ON k.crd_graphnum = t.card_num
    JOIN yd_client c ON c.cln_id = k.client_id
   WHERE p.package_id = p_package_id AND c.source = p_source
   ORDER BY g.change_seq
$$;

SELECT yd_make_source_list('jvr_export_out_pack__get_ibs_yd_trns', 'p_package_id text',
                           'yd_trn_goods_lines(text, integer)', 'p_package_id, 1');

SELECT yd_make_source_list('jvr_export_out_pack__get_ibs_tqn_trns', 'p_package_id text',
                           'yd_trn_goods_lines(text, integer)', 'p_package_id, 2');

SELECT yd_make_change_list('jvr_export_out_pack__get_onl_limits', 'yd_onl_limit', $r$
  kind_limit integer, limit_type integer, customers_id varchar, services_id integer, daily_limit float8,
  weekly_limit float8, monthly_limit float8, active integer, receive_vc integer$r$);

SELECT yd_make_change_list('jvr_export_out_pack__get_onl_cards', 'yd_onl_card', $r$
  onl_client varchar, cardnum varchar, schedule varchar, time_from integer, time_to integer,
  online_cardtype integer, platenum varchar, operation_id integer$r$);

SELECT yd_make_change_list('jvr_export_out_pack__get_onl_cards_limits', 'yd_onl_card_limit', $r$
  kind_limit integer, limit_type integer, card_num varchar, services_id integer, daily_limit float8,
  weekly_limit float8, monthly_limit float8, active integer, ind_limit integer, operation_id integer$r$);

SELECT yd_make_change_list('jvr_export_out_pack__get_coupon_limits', 'yd_coupon_limit', $r$
  kind_limit integer, limit_type integer, customers_id varchar, services_id integer, daily_limit float8,
  weekly_limit float8, monthly_limit float8, active integer$r$);

SELECT yd_make_change_list('jvr_export_out_pack__get_coupon_list', 'yd_coupon', $r$
  vc_id varchar, vc_group_id varchar, vc_number_view varchar, vc_state_id integer, date_create timestamp,
  date_service timestamp, price float8, card_num_vc varchar$r$);

SELECT yd_make_change_list('jvr_export_out_pack__get_coupon_settings_list', 'yd_coupon_setting', $r$
  customers_id varchar, receive_vc integer, vc_fp integer, vc_posp integer, vc_last_date_create timestamp,
  pin_exp_date timestamp, pin_state integer, code_table_num integer, code_count integer,
  code_exp_date timestamp$r$);
