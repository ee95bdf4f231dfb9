-- Store routines of the clients' requests (the YD-in import). Each keeps the request whatever
-- its client (refusing is the requests window's job) and upserts on the web request id: a package
-- imported twice leaves the same rows, and a request that was answered meanwhile stays as it is.

\ir ../common/store_routine.sql

-- The plain upserts below each have a set twin (`..._rows`), which takes the routine's parameters
-- as rows of a composite type made from the routine itself: the import stores a whole list with
-- one call of it, and the routine calls it with one row, so both paths keep one rule. A list that
-- holds one request twice fails the set statement (a row cannot change twice in one statement);
-- the import then stores that list one request at a time. The twins answer how many rows they
-- took.

DROP FUNCTION IF EXISTS jvr_yd_store_payment_request(varchar, integer, integer, integer, varchar, integer,
                                                     double precision, timestamp);

SELECT jvr_exp_utils__make_row_form('jvr_export_out_pack__p_set_dr_request', $p$
  p_dr_request_id integer, p_client_id integer, p_client_type integer, p_card_number varchar,
  p_service_id integer, p_amount double precision, p_date_of timestamp$p$,
  'jvr_export_out_pack__store_dr_rows', 'jvr_yd_dr_row');

SELECT jvr_exp_utils__make_row_form('jvr_export_out_pack__p_set_dd_request', $p$
  p_dd_request_id integer, p_client_id integer, p_client_type integer, p_card_number varchar,
  p_service_id integer, p_amount double precision, p_date_of timestamp$p$,
  'jvr_export_out_pack__store_dd_rows', 'jvr_yd_dd_row');

-- Recharge (DR) and debit (DD) requests share one table and one upsert; the kind tells them apart.
SELECT jvr_exp_utils__make_set_upsert('jvr_yd_store_payment_rows', 'jvr_yd_dr_row', 'jvr_yd_payment_request',
  'kind, request_id', 't.request_state_id = 0', p_params => 'p_kind varchar',
  p_columns => 'kind, request_id, client_id, client_type, card_number, service_id, amount, date_of',
  p_values => $v$p_kind, r.p_dr_request_id, r.p_client_id, r.p_client_type, r.p_card_number, r.p_service_id,
      r.p_amount, date_trunc('second', r.p_date_of)$v$);

CREATE OR REPLACE FUNCTION jvr_export_out_pack__store_dr_rows(p_rows jvr_yd_dr_row[])
RETURNS bigint LANGUAGE sql AS $$
  SELECT jvr_yd_store_payment_rows('DR', p_rows);
$$;
SELECT jvr_exp_utils__make_stage_reader('jvr_export_out_pack__store_dr_rows', 'jvr_yd_dr_row');

CREATE OR REPLACE FUNCTION jvr_export_out_pack__store_dd_rows(p_rows jvr_yd_dd_row[])
RETURNS bigint LANGUAGE sql AS $$
  SELECT jvr_yd_store_payment_rows('DD', ARRAY(SELECT ROW(r.*)::jvr_yd_dr_row FROM unnest(p_rows) r));
$$;
SELECT jvr_exp_utils__make_stage_reader('jvr_export_out_pack__store_dd_rows', 'jvr_yd_dd_row');

SELECT jvr_exp_utils__make_row_form('jvr_export_out_pack__p_set_oil_request', $p$
  p_oil_request_id integer, p_client_id integer, p_client_type integer, p_card_number varchar,
  p_service_id integer, p_amount double precision, p_date_begin timestamp, p_date_of timestamp,
  p_current_limit double precision, p_current_type integer, p_current_kind integer,
  p_current_services varchar$p$,
  'jvr_export_out_pack__store_oil_rows', 'jvr_yd_oil_row');

SELECT jvr_exp_utils__make_set_upsert('jvr_export_out_pack__store_oil_rows', 'jvr_yd_oil_row', 'jvr_yd_oil_request',
  'oil_request_id', 't.request_state_id = 0', p_values => $v$r.p_oil_request_id, r.p_client_id, r.p_client_type,
      r.p_card_number, r.p_service_id, r.p_amount, date_trunc('second', r.p_date_begin),
      date_trunc('second', r.p_date_of), r.p_current_limit, r.p_current_type, r.p_current_kind,
      jvr_yd_fit_text(r.p_current_services, 255)$v$);

SELECT jvr_exp_utils__make_row_form('jvr_export_out_pack__p_set_onl_limit_card_request', $p$
  p_request_id integer, p_client_id integer, p_client_type integer, p_card_number varchar,
  p_service_id integer, p_daily_limit double precision, p_weekly_limit double precision,
  p_monthly_limit double precision, p_limit_type integer, p_date_of timestamp,
  p_is_ind_limit integer$p$,
  'jvr_export_out_pack__store_onl_limit_card_rows', 'jvr_yd_onl_limit_card_row');

SELECT jvr_exp_utils__make_set_upsert('jvr_export_out_pack__store_onl_limit_card_rows', 'jvr_yd_onl_limit_card_row',
  'jvr_yd_ilo_card_request', 'request_id', 't.request_state_id = 0',
  p_values => $v$r.p_request_id, r.p_client_id, r.p_client_type, r.p_card_number, r.p_service_id,
      r.p_daily_limit, r.p_weekly_limit, r.p_monthly_limit, r.p_limit_type, date_trunc('second', r.p_date_of),
      r.p_is_ind_limit$v$);

-- p_result: 0 stored, -1 the processing centre takes no block-card requests (nothing stored).
CREATE OR REPLACE FUNCTION jvr_export_out_pack__p_set_lost_card_request(
  p_lost_card_req_id integer, p_lost_comment varchar, p_client_id integer, p_client_type integer,
  p_card_number varchar, p_date_create timestamp, p_send_state integer, OUT p_result integer)
LANGUAGE plpgsql AS $$
BEGIN
  IF coalesce((SELECT c.lost_card_requests FROM yd_centre_params c WHERE c.id = 1), 1) = 0 THEN
    p_result := -1;
    RETURN;
  END IF;
  INSERT INTO jvr_yd_lost_card_request AS t (lost_card_req_id, lost_comment, client_id,
      client_type, card_number, date_create, send_state)
  VALUES (p_lost_card_req_id, jvr_yd_fit_text(p_lost_comment, 40), p_client_id, p_client_type,
      p_card_number, date_trunc('second', p_date_create), coalesce(p_send_state, 0))
  ON CONFLICT (lost_card_req_id) DO UPDATE SET
      lost_comment = EXCLUDED.lost_comment, client_id = EXCLUDED.client_id,
      client_type = EXCLUDED.client_type, card_number = EXCLUDED.card_number,
      date_create = EXCLUDED.date_create, send_state = EXCLUDED.send_state
   WHERE t.request_state_id = 0;
  p_result := 0;
END
$$;

SELECT jvr_exp_utils__make_upsert('jvr_export_out_pack__p_set_ch_holder_request', $p$
  p_ch_card_holder_req_id integer, p_card_holder_name varchar, p_client_id integer,
  p_client_type integer, p_card_number varchar, p_date_create timestamp, p_send_state integer$p$,
  'jvr_yd_ch_holder_request', 'ch_card_holder_req_id',
  p_values => $v$p_ch_card_holder_req_id, jvr_yd_fit_text(p_card_holder_name, 40), p_client_id,
      p_client_type, p_card_number, date_trunc('second', p_date_create), coalesce(p_send_state, 0)$v$,
  p_guard => 't.request_state_id = 0');

-- The last state a client asked for; a new wish opens the request again.
CREATE OR REPLACE FUNCTION jvr_export_out_pack__p_set_client_state(
  p_client_id integer, p_client_type integer, p_new_state integer)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO jvr_yd_client_state_request AS t (client_id, client_type, new_state)
  VALUES (p_client_id, p_client_type, p_new_state)
  ON CONFLICT (client_id, client_type) DO UPDATE SET
      new_state = EXCLUDED.new_state, request_state_id = 0, date_receipt = localtimestamp(0)
   WHERE t.new_state IS DISTINCT FROM EXCLUDED.new_state;
END
$$;

-- A list of requests that are all new is copied straight into its table (jvr_exp_set_target), as
-- its set twin would store it: the twins change nothing of a new row but cut its date to the
-- second (the import sends whole seconds) and fit the limit's services to 255 characters (a longer
-- text fails the COPY, and the list goes through the twin). Recharge and debit requests share one
-- table: the kind that their rows leave out is the one the list's savepoint sets.
ALTER TABLE jvr_yd_payment_request
  ALTER COLUMN kind SET DEFAULT nullif(current_setting('jvr.payment_kind', true), '');
SELECT jvr_exp_utils__make_copy_target('jvr_export_out_pack__store_dr_rows', 'jvr_yd_dr_row', 'jvr_yd_payment_request',
  'request_id, client_id, client_type, card_number, service_id, amount, date_of',
  $s$SELECT set_config('jvr.payment_kind', 'DR', true)$s$);
SELECT jvr_exp_utils__make_copy_target('jvr_export_out_pack__store_dd_rows', 'jvr_yd_dd_row', 'jvr_yd_payment_request',
  'request_id, client_id, client_type, card_number, service_id, amount, date_of',
  $s$SELECT set_config('jvr.payment_kind', 'DD', true)$s$);
SELECT jvr_exp_utils__make_copy_target('jvr_export_out_pack__store_oil_rows', 'jvr_yd_oil_row', 'jvr_yd_oil_request',
  $c$oil_request_id, client_id, client_type, card_number, service_id, amount, date_begin, date_of, current_limit,
  current_type, current_kind, current_services$c$);
SELECT jvr_exp_utils__make_copy_target('jvr_export_out_pack__store_onl_limit_card_rows', 'jvr_yd_onl_limit_card_row',
  'jvr_yd_ilo_card_request', $c$request_id, client_id, client_type, card_number, service_id, daily_limit,
  weekly_limit, monthly_limit, limit_type, date_of, is_ind_limit$c$);
