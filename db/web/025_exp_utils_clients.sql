-- Store routines of the YD-to-web import for clients and what belongs to them. Each is an upsert
-- on its natural key. Client types 3 and 4 (the loyalty module's) are kept as 1 and 2 with is_tqn.

\ir ../common/store_routine.sql

CREATE OR REPLACE FUNCTION jvr_exp_utils__get_client_id_web(
  p_client_petrol_id integer, p_client_petrol_type integer, p_emitent_id_web integer, p_is_tqn integer)
RETURNS integer LANGUAGE plpgsql STABLE AS $$
DECLARE
  v_id integer;
BEGIN
  SELECT client_web_id INTO v_id FROM jvr_web_client
   WHERE emitent_web_id = p_emitent_id_web AND client_petrol_id = p_client_petrol_id
     AND client_petrol_type = p_client_petrol_type AND is_tqn = coalesce(p_is_tqn, 0);
  IF v_id IS NULL THEN
    RAISE EXCEPTION USING ERRCODE = 'P0002',
      MESSAGE = format('Web client not found: ClientPetrolID = %s TypeClient = %s EmitentWebID = %s',
                       p_client_petrol_id, p_client_petrol_type + 2 * coalesce(p_is_tqn, 0), p_emitent_id_web);
  END IF;
  RETURN v_id;
END $$;

-- One new client, stored by the set twin below as one row of jvr_exp_new_client_row.
SELECT jvr_exp_utils__make_row_form('jvr_exp_utils__clientlist_update', $p$
  p_emitent_id_web integer, p_jvr_id integer, p_jvr_type integer, p_jvr_name varchar, p_jvr_email varchar,
  p_graph_num_card varchar, p_jvr_phone varchar, p_generate_login integer, p_card_or_email integer,
  p_password_num_crd integer, p_jvr_inbl integer, p_sl_al_debtor_sign integer, p_sl_in_debtor_sign integer,
  p_ml_al_debtor_sign integer, p_ml_in_debtor_sign integer, p_name_for_report varchar$p$,
  'jvr_exp_utils__store_new_client_rows', 'jvr_exp_new_client_row');

-- Upserts new clients on their natural key; the number stored. Two rows of one client fail the
-- statement: the import then stores that list one by one.
SELECT jvr_exp_utils__make_set_store('jvr_exp_utils__store_new_client_rows', 'jvr_exp_new_client_row', $upsert$
  WITH r AS (
    SELECT r.*, (CASE WHEN r.p_jvr_type IN (3, 4) THEN 1 ELSE 0 END)::smallint AS tqn FROM %s r
  ), stored AS (
    INSERT INTO jvr_web_client AS c (emitent_web_id, client_petrol_id, client_petrol_type, is_tqn, client_name,
        email, graph_num_card, phone, generate_login, card_or_email, password_num_crd, in_bl, sl_al_debtor_sign,
        sl_in_debtor_sign, ml_al_debtor_sign, ml_in_debtor_sign, name_for_report)
    SELECT r.p_emitent_id_web, r.p_jvr_id, r.p_jvr_type - 2 * r.tqn, r.tqn, r.p_jvr_name, r.p_jvr_email,
        r.p_graph_num_card, r.p_jvr_phone, coalesce(r.p_generate_login, 0), coalesce(r.p_card_or_email, 0),
        coalesce(r.p_password_num_crd, 0), r.p_jvr_inbl, r.p_sl_al_debtor_sign, r.p_sl_in_debtor_sign,
        r.p_ml_al_debtor_sign, r.p_ml_in_debtor_sign, r.p_name_for_report
      FROM r
    ON CONFLICT (emitent_web_id, client_petrol_id, client_petrol_type, is_tqn) DO UPDATE SET
        client_name = EXCLUDED.client_name, email = EXCLUDED.email, graph_num_card = EXCLUDED.graph_num_card,
        phone = EXCLUDED.phone, generate_login = EXCLUDED.generate_login, card_or_email = EXCLUDED.card_or_email,
        password_num_crd = EXCLUDED.password_num_crd, in_bl = EXCLUDED.in_bl,
        sl_al_debtor_sign = EXCLUDED.sl_al_debtor_sign, sl_in_debtor_sign = EXCLUDED.sl_in_debtor_sign,
        ml_al_debtor_sign = EXCLUDED.ml_al_debtor_sign, ml_in_debtor_sign = EXCLUDED.ml_in_debtor_sign,
        name_for_report = EXCLUDED.name_for_report, date_update = localtimestamp(0)
    RETURNING 1)
  SELECT count(*) FROM stored
$upsert$);

CREATE OR REPLACE FUNCTION jvr_exp_utils__clientdata_update(
  p_emitent_id_web integer, p_jvr_client_id integer, p_jvr_client_type integer, p_jvr_client_name varchar,
  p_jvr_client_mail varchar, p_jvr_client_phone varchar, p_jvr_client_inbl integer,
  p_sl_al_debtor_sign integer, p_sl_in_debtor_sign integer, p_ml_al_debtor_sign integer,
  p_ml_in_debtor_sign integer, p_name_for_report varchar, p_onl_client_id varchar,
  p_wl_al_debtor_sign integer, p_wl_in_debtor_sign integer, p_inn varchar, p_kpp varchar, p_address varchar,
  p_fact_address varchar, p_account varchar, p_bank_name varchar, p_corr_account varchar, p_bik varchar,
  p_fax varchar, p_consignee_petrol_id integer, p_payer_firm_petrol_id integer, p_contract_num varchar,
  p_contract_date timestamp(0), p_director_fio varchar, p_director_post varchar, p_controller_fio varchar,
  p_warrant_number varchar, p_warrant_date timestamp(0), p_manager_email varchar, p_client_tarif_id integer,
  OUT p_client_id_web integer)
LANGUAGE plpgsql AS $$
DECLARE
  v_tqn smallint := CASE WHEN p_jvr_client_type IN (3, 4) THEN 1 ELSE 0 END;
BEGIN
  INSERT INTO jvr_web_client AS c (emitent_web_id, client_petrol_id, client_petrol_type, is_tqn, client_name,
      email, phone, in_bl, sl_al_debtor_sign, sl_in_debtor_sign, ml_al_debtor_sign, ml_in_debtor_sign,
      name_for_report, onl_client_id, wl_al_debtor_sign, wl_in_debtor_sign, inn, kpp, address, fact_address,
      account, bank_name, corr_account, bik, fax, consignee_petrol_id, payer_firm_petrol_id, contract_num,
      contract_date, director_fio, director_post, controller_fio, warrant_number, warrant_date, manager_email,
      client_tarif_id)
  VALUES (p_emitent_id_web, p_jvr_client_id, p_jvr_client_type - 2 * v_tqn, v_tqn, p_jvr_client_name,
      p_jvr_client_mail, p_jvr_client_phone, p_jvr_client_inbl, p_sl_al_debtor_sign, p_sl_in_debtor_sign,
      p_ml_al_debtor_sign, p_ml_in_debtor_sign, p_name_for_report, p_onl_client_id, p_wl_al_debtor_sign,
      p_wl_in_debtor_sign, p_inn, p_kpp, p_address, p_fact_address, p_account, p_bank_name, p_corr_account,
      p_bik, p_fax, p_consignee_petrol_id, p_payer_firm_petrol_id, p_contract_num, p_contract_date,
      p_director_fio, p_director_post, p_controller_fio, p_warrant_number, p_warrant_date, p_manager_email,
      p_client_tarif_id)
  ON CONFLICT (emitent_web_id, client_petrol_id, client_petrol_type, is_tqn) DO UPDATE SET
      client_name = EXCLUDED.client_name, email = EXCLUDED.email, phone = EXCLUDED.phone, in_bl = EXCLUDED.in_bl,
      sl_al_debtor_sign = EXCLUDED.sl_al_debtor_sign, sl_in_debtor_sign = EXCLUDED.sl_in_debtor_sign,
      ml_al_debtor_sign = EXCLUDED.ml_al_debtor_sign, ml_in_debtor_sign = EXCLUDED.ml_in_debtor_sign,
      name_for_report = EXCLUDED.name_for_report, onl_client_id = EXCLUDED.onl_client_id,
      wl_al_debtor_sign = EXCLUDED.wl_al_debtor_sign, wl_in_debtor_sign = EXCLUDED.wl_in_debtor_sign,
      inn = EXCLUDED.inn, kpp = EXCLUDED.kpp, address = EXCLUDED.address, fact_address = EXCLUDED.fact_address,
      account = EXCLUDED.account, bank_name = EXCLUDED.bank_name, corr_account = EXCLUDED.corr_account,
      bik = EXCLUDED.bik, fax = EXCLUDED.fax, consignee_petrol_id = EXCLUDED.consignee_petrol_id,
      payer_firm_petrol_id = EXCLUDED.payer_firm_petrol_id, contract_num = EXCLUDED.contract_num,
      contract_date = EXCLUDED.contract_date, director_fio = EXCLUDED.director_fio,
      director_post = EXCLUDED.director_post, controller_fio = EXCLUDED.controller_fio,
      warrant_number = EXCLUDED.warrant_number, warrant_date = EXCLUDED.warrant_date,
      manager_email = EXCLUDED.manager_email, client_tarif_id = EXCLUDED.client_tarif_id,
      date_update = localtimestamp(0)
  RETURNING c.client_web_id INTO p_client_id_web;
END $$;

CREATE OR REPLACE FUNCTION jvr_exp_utils__infoclientdata_holder(p_client_web_id integer, p_jvr_holder_name varchar)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  UPDATE jvr_web_client SET holder_name = p_jvr_holder_name, date_update = localtimestamp(0)
   WHERE client_web_id = p_client_web_id;
END
$$;

CREATE OR REPLACE FUNCTION jvr_exp_utils__set_ad_client_params(p_client_web_id integer, p_birth date, p_sex varchar)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  UPDATE jvr_web_client SET birth = p_birth, sex = p_sex, date_update = localtimestamp(0)
   WHERE client_web_id = p_client_web_id;
END
$$;

SELECT jvr_exp_utils__make_upsert('jvr_exp_utils__infoclientdata_account', $p$
  p_emitent_web_id integer, p_client_web_id integer, p_jvr_service_petrol_id integer, p_jvr_balance numeric,
  p_jvr_dl_inf_barrier numeric, p_jvr_dl_alrm_barrier numeric, p_jvr_ml_inf_barrier numeric,
  p_jvr_ml_alrm_barrier numeric, p_jvr_time_credit numeric, p_jvr_overdraft numeric,
  p_jvr_limit_overdraft numeric, p_jvr_vc_sum numeric$p$, 'jvr_web_account', 'client_web_id, service_petrol_id',
  p_columns => 'emitent_web_id, client_web_id, service_petrol_id, balance, dl_inf_barrier, dl_alrm_barrier,
                ml_inf_barrier, ml_alrm_barrier, time_credit, overdraft, limit_overdraft, vc_sum',
  p_stamp => true);

CREATE OR REPLACE FUNCTION jvr_exp_utils__infoclientdata_card(
  p_client_web_id integer, p_jvr_card_num varchar, p_jvr_card_state integer, p_jvr_card_holder varchar,
  p_jvr_bonus_exists integer, p_jvr_bonus_size numeric, p_jvr_bonus_quota numeric, p_max_consumption numeric,
  p_petroltank numeric, p_is_vc_card numeric, p_jvr_tqn_types_id integer, p_jvr_current_bonus numeric,
  p_jvr_max_bonus numeric, p_jvr_old_bonus numeric, p_jvr_discont_percent numeric,
  p_jvr_expiry_date timestamp(0), p_ad_bonus numeric, p_ad_begin_of_period timestamp(0))
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
  v_emitent integer;
BEGIN
  SELECT emitent_web_id INTO v_emitent FROM jvr_web_client WHERE client_web_id = p_client_web_id;
  IF v_emitent IS NULL THEN
    RAISE EXCEPTION USING ERRCODE = '23503',
      MESSAGE = format('Card %s: web client %s does not exist', p_jvr_card_num, p_client_web_id);
  END IF;
  INSERT INTO jvr_web_card (card_num, client_web_id, emitent_web_id, card_state, card_holder, bonus_exists,
      bonus_size, bonus_quota, max_consumption, petroltank, is_vc_card, tqn_types_id, current_bonus, max_bonus,
      old_bonus, discont_percent, expiry_date, ad_bonus, ad_begin_of_period)
  VALUES (p_jvr_card_num, p_client_web_id, v_emitent, p_jvr_card_state, p_jvr_card_holder, p_jvr_bonus_exists,
      p_jvr_bonus_size, p_jvr_bonus_quota, p_max_consumption, p_petroltank, p_is_vc_card::integer,
      p_jvr_tqn_types_id, p_jvr_current_bonus, p_jvr_max_bonus, p_jvr_old_bonus, p_jvr_discont_percent,
      p_jvr_expiry_date, p_ad_bonus, p_ad_begin_of_period)
  ON CONFLICT (card_num) DO UPDATE SET
      client_web_id = EXCLUDED.client_web_id, emitent_web_id = EXCLUDED.emitent_web_id,
      card_state = EXCLUDED.card_state, card_holder = EXCLUDED.card_holder, bonus_exists = EXCLUDED.bonus_exists,
      bonus_size = EXCLUDED.bonus_size, bonus_quota = EXCLUDED.bonus_quota,
      max_consumption = EXCLUDED.max_consumption, petroltank = EXCLUDED.petroltank,
      is_vc_card = EXCLUDED.is_vc_card, tqn_types_id = EXCLUDED.tqn_types_id,
      current_bonus = EXCLUDED.current_bonus, max_bonus = EXCLUDED.max_bonus, old_bonus = EXCLUDED.old_bonus,
      discont_percent = EXCLUDED.discont_percent, expiry_date = EXCLUDED.expiry_date,
      ad_bonus = EXCLUDED.ad_bonus, ad_begin_of_period = EXCLUDED.ad_begin_of_period,
      date_update = localtimestamp(0);
END $$;

SELECT jvr_exp_utils__make_upsert('jvr_exp_utils__infoclientdata_purse', $p$
  p_emitent_web_id integer, p_jvr_card_num varchar, p_jvr_service_petrol_id integer, p_jvr_balance numeric,
  p_jvr_balance_quota numeric, p_jvr_quota numeric, p_jvr_quota_type integer, p_jvr_quota_kind integer,
  p_jvr_schema_number integer$p$, 'jvr_web_purse', 'emitent_web_id, card_num, service_petrol_id',
  p_columns => 'emitent_web_id, card_num, service_petrol_id, balance, balance_quota, quota, quota_type,
                quota_kind, schema_number',
  p_stamp => true);

-- One transaction, stored by the set twin below as one row of jvr_exp_trn_row.
SELECT jvr_exp_utils__make_row_form('jvr_exp_utils__infoclientdata_trn', $p$
  p_emitent_web_id integer, p_jvr_emitent_id_owner integer, p_jvr_filial_num_owner integer,
  p_client_web_id integer, p_jvr_trn_guid varchar, p_emitent_petrol_id integer, p_filial_petrol_id integer,
  p_jvr_pos_id integer, p_jvr_terminal_id integer, p_jvr_card_number varchar, p_jvr_date_of timestamp(0),
  p_jvr_service_id integer, p_jvr_currency_id integer, p_jvr_amount numeric, p_jvr_cost_on_pos numeric,
  p_jvr_cost_client numeric, p_jvr_price_on_pos numeric, p_jvr_price_client numeric,
  p_jvr_delta_price numeric, p_jvr_delta_cost numeric, p_jvr_pos_delta_price numeric,
  p_jvr_pos_delta_cost numeric, p_jvr_schema_number integer, p_jvr_trn_number integer,
  p_jvr_acc_trn_comment varchar, p_odometr numeric, p_rfid_num numeric, p_jvr_discount_value numeric,
  p_jvr_discount_type integer, p_jvr_trn_bonus numeric, p_jvr_current_bonus numeric$p$,
  'jvr_exp_utils__store_trn_rows', 'jvr_exp_trn_row');

-- Upserts transactions by GUID; the number stored. Two rows with one GUID fail the statement (a
-- row cannot be changed twice by one statement): the import then stores that list one by one.
SELECT jvr_exp_utils__make_copy_store('jvr_exp_utils__store_trn_rows', 'jvr_exp_trn_row', 'jvr_web_transaction', $c$
  emitent_web_id, emitent_id_owner, filial_num_owner, client_web_id, trn_guid, emitent_petrol_id, filial_petrol_id,
  pos_id, terminal_id, card_number, date_of, service_id, currency_id, amount, cost_on_pos, cost_client, price_on_pos,
  price_client, delta_price, delta_cost, pos_delta_price, pos_delta_cost, schema_number, trn_number, acc_trn_comment,
  odometr, rfid_num, discount_value, discount_type, trn_bonus, current_bonus$c$, 'trn_guid');

SELECT jvr_exp_utils__make_delete('jvr_exp_utils__ibs_clear', 'p_trn_quid varchar', 'jvr_web_trn_goods',
                                  p_columns => 'guid_139');

SELECT jvr_exp_utils__make_upsert('jvr_exp_utils__add_ibs', $p$
  p_ibs_quid varchar, p_guid_139 varchar, p_gdscode varchar, p_gdsname varchar, p_amount numeric, p_price numeric$p$,
  'jvr_web_trn_goods', 'guid_139, ibs_guid', p_columns => 'ibs_guid, guid_139, gds_code, gds_name, amount, price');

SELECT jvr_exp_utils__make_upsert('jvr_exp_utils__infoclientdata_mifare', $p$
  p_jvr_card_num varchar, p_mifare_card_num varchar, p_mifare_serial_num varchar, p_mifare_days varchar,
  p_mifare_time_from integer, p_mifare_time_to integer, p_petroltank integer, p_vehicle_name varchar,
  p_vehicle_number varchar$p$, 'jvr_web_card_mifare', 'card_num',
  p_columns => 'card_num, mifare_card_num, mifare_serial_num, mifare_days, mifare_time_from, mifare_time_to,
                petroltank, vehicle_name, vehicle_number');

-- A tag without a number is kept under the empty number (the number is part of the key).
SELECT jvr_exp_utils__make_upsert('jvr_exp_utils__infoclientdata_client_mifare', $p$
  p_client_web_id integer, p_mifare_card_num varchar, p_mifare_serial_num varchar, p_mifare_days varchar,
  p_mifare_time_from integer, p_mifare_time_to integer, p_petroltank integer, p_vehicle_name varchar,
  p_vehicle_number varchar$p$, 'jvr_web_client_mifare', 'client_web_id, mifare_card_num',
  p_values => $v$p_client_web_id, coalesce(p_mifare_card_num, ''), p_mifare_serial_num, p_mifare_days,
      p_mifare_time_from, p_mifare_time_to, p_petroltank, p_vehicle_name, p_vehicle_number$v$);

