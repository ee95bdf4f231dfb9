-- Store routines of the YD-to-web import for online cards and limits, client tariffs and coupons.

CREATE OR REPLACE FUNCTION jvr_exp_utils__upd_onl_client_limit(
  p_emitent_web_id integer, p_onl_client_id varchar, p_limit_type_id integer, p_service_petrol_id integer,
  p_daily_limit numeric, p_weekly_limit numeric, p_monthly_limit numeric, p_active integer,
  p_can_create_vc integer)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO jvr_web_onl_client_limit (emitent_web_id, onl_client_id, limit_type_id, service_petrol_id,
      daily_limit, weekly_limit, monthly_limit, active, can_create_vc)
  VALUES (p_emitent_web_id, p_onl_client_id, p_limit_type_id, p_service_petrol_id, p_daily_limit,
      p_weekly_limit, p_monthly_limit, p_active, p_can_create_vc)
  ON CONFLICT (emitent_web_id, onl_client_id, limit_type_id, service_petrol_id) DO UPDATE SET
      daily_limit = EXCLUDED.daily_limit, weekly_limit = EXCLUDED.weekly_limit,
      monthly_limit = EXCLUDED.monthly_limit, active = EXCLUDED.active, can_create_vc = EXCLUDED.can_create_vc;
END
$$;

CREATE OR REPLACE FUNCTION jvr_exp_utils__upd_onl_card(
  p_card_num varchar, p_onl_client_id varchar, p_days_schedule varchar, p_time_from integer,
  p_time_to integer, p_plate_num varchar, p_card_type integer)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO jvr_web_onl_card (card_num, onl_client_id, days_schedule, time_from, time_to, plate_num, card_type)
  VALUES (p_card_num, p_onl_client_id, p_days_schedule, p_time_from, p_time_to, p_plate_num, p_card_type)
  ON CONFLICT (card_num) DO UPDATE SET
      onl_client_id = EXCLUDED.onl_client_id, days_schedule = EXCLUDED.days_schedule,
      time_from = EXCLUDED.time_from, time_to = EXCLUDED.time_to, plate_num = EXCLUDED.plate_num,
      card_type = EXCLUDED.card_type;
END
$$;

CREATE OR REPLACE FUNCTION jvr_exp_utils__del_onl_card(p_card_num varchar)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  DELETE FROM jvr_web_onl_card WHERE card_num = p_card_num;
END
$$;

CREATE OR REPLACE FUNCTION jvr_exp_utils__upd_onl_card_limit(
  p_emitent_web_id integer, p_card_num varchar, p_limit_type_id integer, p_service_petrol_id integer,
  p_daily_limit numeric, p_weekly_limit numeric, p_monthly_limit numeric, p_active integer,
  p_is_ind_limit integer)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO jvr_web_onl_card_limit (emitent_web_id, card_num, limit_type_id, service_petrol_id, daily_limit,
      weekly_limit, monthly_limit, active, is_ind_limit)
  VALUES (p_emitent_web_id, p_card_num, p_limit_type_id, p_service_petrol_id, p_daily_limit, p_weekly_limit,
      p_monthly_limit, p_active, p_is_ind_limit)
  ON CONFLICT (emitent_web_id, card_num, limit_type_id, service_petrol_id) DO UPDATE SET
      daily_limit = EXCLUDED.daily_limit, weekly_limit = EXCLUDED.weekly_limit,
      monthly_limit = EXCLUDED.monthly_limit, active = EXCLUDED.active, is_ind_limit = EXCLUDED.is_ind_limit;
END
$$;

CREATE OR REPLACE FUNCTION jvr_exp_utils__del_onl_card_limit(
  p_emitent_web_id integer, p_card_num varchar, p_limit_type_id integer, p_service_petrol_id integer)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  DELETE FROM jvr_web_onl_card_limit
   WHERE emitent_web_id = p_emitent_web_id AND card_num = p_card_num AND limit_type_id = p_limit_type_id
     AND service_petrol_id = p_service_petrol_id;
END
$$;

CREATE OR REPLACE FUNCTION jvr_exp_utils__upd_client_tarif(
  p_emitent_web_id integer, p_tarif_petrol_id integer, p_base_tarif_id integer)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO jvr_web_client_tarif (emitent_web_id, tarif_petrol_id, base_tarif_id)
  VALUES (p_emitent_web_id, p_tarif_petrol_id, p_base_tarif_id)
  ON CONFLICT (emitent_web_id, tarif_petrol_id) DO UPDATE SET base_tarif_id = EXCLUDED.base_tarif_id;
END
$$;

CREATE OR REPLACE FUNCTION jvr_exp_utils__del_client_tarif(p_emitent_web_id integer, p_tarif_petrol_id integer)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  DELETE FROM jvr_web_client_tarif_price WHERE emitent_web_id = p_emitent_web_id AND tarif_petrol_id = p_tarif_petrol_id;
  DELETE FROM jvr_web_client_tarif_discount WHERE emitent_web_id = p_emitent_web_id AND tarif_petrol_id = p_tarif_petrol_id;
  DELETE FROM jvr_web_client_tarif WHERE emitent_web_id = p_emitent_web_id AND tarif_petrol_id = p_tarif_petrol_id;
END
$$;

CREATE OR REPLACE FUNCTION jvr_exp_utils__upd_client_tarif_price(
  p_emitent_web_id integer, p_tarif_petrol_id integer, p_service_petrol_id integer, p_price numeric,
  p_start_date timestamp(0))
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO jvr_web_client_tarif_price (emitent_web_id, tarif_petrol_id, service_petrol_id, start_date, price)
  VALUES (p_emitent_web_id, p_tarif_petrol_id, p_service_petrol_id, p_start_date, p_price)
  ON CONFLICT (emitent_web_id, tarif_petrol_id, service_petrol_id, start_date) DO UPDATE SET price = EXCLUDED.price;
END
$$;

CREATE OR REPLACE FUNCTION jvr_exp_utils__del_client_tarif_price(
  p_emitent_web_id integer, p_tarif_petrol_id integer, p_service_petrol_id integer, p_start_date timestamp(0))
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  DELETE FROM jvr_web_client_tarif_price
   WHERE emitent_web_id = p_emitent_web_id AND tarif_petrol_id = p_tarif_petrol_id
     AND service_petrol_id = p_service_petrol_id AND start_date = p_start_date;
END
$$;

CREATE OR REPLACE FUNCTION jvr_exp_utils__upd_client_tarif_discount(
  p_emitent_web_id integer, p_tarif_petrol_id integer, p_service_petrol_id integer, p_discount numeric,
  p_discount_type integer)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO jvr_web_client_tarif_discount (emitent_web_id, tarif_petrol_id, service_petrol_id, discount,
      discount_type)
  VALUES (p_emitent_web_id, p_tarif_petrol_id, p_service_petrol_id, p_discount, p_discount_type)
  ON CONFLICT (emitent_web_id, tarif_petrol_id, service_petrol_id) DO UPDATE SET
      discount = EXCLUDED.discount, discount_type = EXCLUDED.discount_type;
END
$$;

CREATE OR REPLACE FUNCTION jvr_exp_utils__del_client_tarif_discount(
  p_emitent_web_id integer, p_tarif_petrol_id integer, p_service_petrol_id integer)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  DELETE FROM jvr_web_client_tarif_discount
   WHERE emitent_web_id = p_emitent_web_id AND tarif_petrol_id = p_tarif_petrol_id
     AND service_petrol_id = p_service_petrol_id;
END
$$;

CREATE OR REPLACE FUNCTION jvr_exp_utils__upd_coupon_limit(
  p_emitent_web_id integer, p_onl_client_id varchar, p_limit_type_id integer, p_service_petrol_id integer,
  p_daily_limit numeric, p_weekly_limit numeric, p_monthly_limit numeric, p_active integer)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO jvr_web_coupon_limit (emitent_web_id, onl_client_id, limit_type_id, service_petrol_id, daily_limit,
      weekly_limit, monthly_limit, active)
  VALUES (p_emitent_web_id, p_onl_client_id, p_limit_type_id, p_service_petrol_id, p_daily_limit,
      p_weekly_limit, p_monthly_limit, p_active)
  ON CONFLICT (emitent_web_id, onl_client_id, limit_type_id, service_petrol_id) DO UPDATE SET
      daily_limit = EXCLUDED.daily_limit, weekly_limit = EXCLUDED.weekly_limit,
      monthly_limit = EXCLUDED.monthly_limit, active = EXCLUDED.active;
END
$$;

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

CREATE OR REPLACE FUNCTION jvr_exp_utils__upd_coupons_configs(
  p_onl_client_id varchar, p_can_create_vc integer, p_can_fp integer, p_can_posp integer,
  p_last_date_create timestamp(0), p_pin_exp_date timestamp(0), p_pin_state integer, p_code_table_num integer,
  p_code_count integer, p_code_exp_date timestamp(0))
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO jvr_web_coupon_settings (onl_client_id, can_create_vc, can_fp, can_posp, last_date_create,
      pin_exp_date, pin_state, code_table_num, code_count, code_exp_date)
  VALUES (p_onl_client_id, p_can_create_vc, p_can_fp, p_can_posp, p_last_date_create, p_pin_exp_date,
      p_pin_state, p_code_table_num, p_code_count, p_code_exp_date)
  ON CONFLICT (onl_client_id) DO UPDATE SET
      can_create_vc = EXCLUDED.can_create_vc, can_fp = EXCLUDED.can_fp, can_posp = EXCLUDED.can_posp,
      last_date_create = EXCLUDED.last_date_create, pin_exp_date = EXCLUDED.pin_exp_date,
      pin_state = EXCLUDED.pin_state, code_table_num = EXCLUDED.code_table_num,
      code_count = EXCLUDED.code_count, code_exp_date = EXCLUDED.code_exp_date;
END
$$;
