-- Store routines of the YD-to-web import for online cards and limits, client tariffs and coupons.
-- The plain upserts and deletes are made from their parameter lists (db/common/store_routine.sql).

SELECT jvr_exp_utils__make_upsert('jvr_exp_utils__upd_onl_client_limit', $p$
  p_emitent_web_id integer, p_onl_client_id varchar, p_limit_type_id integer, p_service_petrol_id integer,
  p_daily_limit numeric, p_weekly_limit numeric, p_monthly_limit numeric, p_active integer,
  p_can_create_vc integer$p$,
  'jvr_web_onl_client_limit', 'emitent_web_id, onl_client_id, limit_type_id, service_petrol_id');

SELECT jvr_exp_utils__make_upsert('jvr_exp_utils__upd_onl_card', $p$
  p_card_num varchar, p_onl_client_id varchar, p_days_schedule varchar, p_time_from integer,
  p_time_to integer, p_plate_num varchar, p_card_type integer$p$, 'jvr_web_onl_card', 'card_num');

SELECT jvr_exp_utils__make_delete('jvr_exp_utils__del_onl_card', 'p_card_num varchar', 'jvr_web_onl_card');

SELECT jvr_exp_utils__make_upsert('jvr_exp_utils__upd_onl_card_limit', $p$
  p_emitent_web_id integer, p_card_num varchar, p_limit_type_id integer, p_service_petrol_id integer,
  p_daily_limit numeric, p_weekly_limit numeric, p_monthly_limit numeric, p_active integer,
  p_is_ind_limit integer$p$,
  'jvr_web_onl_card_limit', 'emitent_web_id, card_num, limit_type_id, service_petrol_id');

SELECT jvr_exp_utils__make_delete('jvr_exp_utils__del_onl_card_limit', $p$
  p_emitent_web_id integer, p_card_num varchar, p_limit_type_id integer, p_service_petrol_id integer$p$,
  'jvr_web_onl_card_limit');

SELECT jvr_exp_utils__make_upsert('jvr_exp_utils__upd_client_tarif',
  'p_emitent_web_id integer, p_tarif_petrol_id integer, p_base_tarif_id integer',
  'jvr_web_client_tarif', 'emitent_web_id, tarif_petrol_id');

CREATE OR REPLACE FUNCTION jvr_exp_utils__del_client_tarif(p_emitent_web_id integer, p_tarif_petrol_id integer)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  DELETE FROM jvr_web_client_tarif_price WHERE emitent_web_id = p_emitent_web_id AND tarif_petrol_id = p_tarif_petrol_id;
  DELETE FROM jvr_web_client_tarif_discount WHERE emitent_web_id = p_emitent_web_id AND tarif_petrol_id = p_tarif_petrol_id;
  DELETE FROM jvr_web_client_tarif WHERE emitent_web_id = p_emitent_web_id AND tarif_petrol_id = p_tarif_petrol_id;
END
$$;

SELECT jvr_exp_utils__make_upsert('jvr_exp_utils__upd_client_tarif_price', $p$
  p_emitent_web_id integer, p_tarif_petrol_id integer, p_service_petrol_id integer, p_price numeric,
  p_start_date timestamp(0)$p$,
  'jvr_web_client_tarif_price', 'emitent_web_id, tarif_petrol_id, service_petrol_id, start_date');

SELECT jvr_exp_utils__make_delete('jvr_exp_utils__del_client_tarif_price', $p$
  p_emitent_web_id integer, p_tarif_petrol_id integer, p_service_petrol_id integer, p_start_date timestamp(0)$p$,
  'jvr_web_client_tarif_price');

SELECT jvr_exp_utils__make_upsert('jvr_exp_utils__upd_client_tarif_discount', $p$
  p_emitent_web_id integer, p_tarif_petrol_id integer, p_service_petrol_id integer, p_discount numeric,
  p_discount_type integer$p$,
  'jvr_web_client_tarif_discount', 'emitent_web_id, tarif_petrol_id, service_petrol_id');

SELECT jvr_exp_utils__make_delete('jvr_exp_utils__del_client_tarif_discount',
  'p_emitent_web_id integer, p_tarif_petrol_id integer, p_service_petrol_id integer',
  'jvr_web_client_tarif_discount');

SELECT jvr_exp_utils__make_upsert('jvr_exp_utils__upd_coupon_limit', $p$
  p_emitent_web_id integer, p_onl_client_id varchar, p_limit_type_id integer, p_service_petrol_id integer,
  p_daily_limit numeric, p_weekly_limit numeric, p_monthly_limit numeric, p_active integer$p$,
  'jvr_web_coupon_limit', 'emitent_web_id, onl_client_id, limit_type_id, service_petrol_id');

-- A coupon that the web administration has archived is never changed again: the store fails
-- with a foreign-key error (2291), which the import takes as "skip this coupon".
CREATE OR REPLACE FUNCTION jvr_exp_utils__upd_coupon(
  p_vc_guid varchar, p_group_coupons_id varchar, p_vc_state_id integer, p_vc_number varchar,
  p_date_create timestamp(0), p_date_service timestamp(0), p_card_number varchar, p_price numeric)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  IF EXISTS (SELECT 1 FROM jvr_web_coupon_archive WHERE vc_guid = p_vc_guid) THEN
    RAISE EXCEPTION USING ERRCODE = '23503',
      MESSAGE = format('Coupon %s is placed in the archive', p_vc_guid);
  END IF;
  INSERT INTO jvr_web_coupon (vc_guid, group_coupons_id, vc_state_id, vc_number, date_create, date_service,
      card_number, price)
  VALUES (p_vc_guid, p_group_coupons_id, p_vc_state_id, p_vc_number, p_date_create, p_date_service,
      p_card_number, p_price)
  ON CONFLICT (vc_guid) DO UPDATE SET
      group_coupons_id = EXCLUDED.group_coupons_id, vc_state_id = EXCLUDED.vc_state_id,
      vc_number = EXCLUDED.vc_number, date_create = EXCLUDED.date_create, date_service = EXCLUDED.date_service,
      card_number = EXCLUDED.card_number, price = EXCLUDED.price, date_update = localtimestamp(0);
END $$;

SELECT jvr_exp_utils__make_upsert('jvr_exp_utils__upd_coupons_configs', $p$
  p_onl_client_id varchar, p_can_create_vc integer, p_can_fp integer, p_can_posp integer,
  p_last_date_create timestamp(0), p_pin_exp_date timestamp(0), p_pin_state integer, p_code_table_num integer,
  p_code_count integer, p_code_exp_date timestamp(0)$p$, 'jvr_web_coupon_settings', 'onl_client_id');

