-- List routines of the YD-to-web export: clients and what hangs on them.
-- Lists by client type (p_client_type 0: all, 1: firms, 2: private persons) and lists by package id
-- both hand back what the package covers: the lists by client type take the package being exported
-- from jvr_out_bounds(), so that every list of one package ends at its registration. The YD lists
-- send client types 1 and 2, the TQN (loyalty) lists 3 and 4.
--
-- While EXPORT_NEW_CLIENT is "1" (also when it is not stored), a client in web state 1 ("sent to
-- the web") goes out, with everything of it, only when the administrator chose it (export_to_jvr).

CREATE OR REPLACE FUNCTION yd_client_exported(p_jvr_state integer, p_export_to_jvr integer)
RETURNS boolean
LANGUAGE sql STABLE AS $$
  SELECT p_jvr_state IS DISTINCT FROM 1 OR p_export_to_jvr = 1
      OR coalesce((SELECT param_value FROM jvr_exchange_params WHERE param_name = 'EXPORT_NEW_CLIENT'), '1') <> '1'
$$;

CREATE OR REPLACE FUNCTION yd_client_type_ok(p_cln_type integer, p_client_type integer)
RETURNS boolean
LANGUAGE sql IMMUTABLE AS $$ SELECT coalesce(p_client_type, 0) = 0 OR p_cln_type = p_client_type $$;

-- New clients of one source.
CREATE OR REPLACE FUNCTION yd_new_clients(p_source integer, p_client_type integer)
RETURNS TABLE (client_id integer, client_type integer, client_name varchar, name_for_report varchar,
               e_mail varchar, in_black_list integer, max_gr_card_num varchar,
               sign_dayli_limit integer, sign_dayli_inform integer, sign_monthly_limit integer,
               sign_monthly_inform integer, phone varchar, trn_count integer)
LANGUAGE sql STABLE AS $$
  SELECT c.cln_id, c.cln_type + 2 * (c.source - 1), c.cln_name, c.name_for_report, c.e_mail,
         c.in_black_list, c.max_gr_card_num, c.sl_al_debtor_sign, c.sl_in_debtor_sign,
         c.ml_al_debtor_sign, c.ml_in_debtor_sign, c.phone,
         (SELECT count(*)::integer FROM yd_transaction t JOIN yd_card k ON k.crd_graphnum = t.card_num
           WHERE k.client_id = c.cln_id)
    FROM yd_client c
   WHERE c.source = p_source AND yd_client_type_ok(c.cln_type, p_client_type) AND yd_client_exported(c.jvr_state, c.export_to_jvr)
     AND c.created_seq > (SELECT seq_from FROM jvr_out_bounds()) AND c.created_seq <= (SELECT seq_to FROM jvr_out_bounds())
   ORDER BY c.cln_id
$$;

SELECT yd_make_source_list('jvr_export_out_pack__get_new_client_list_yd', 'p_client_type integer',
                           'yd_new_clients(integer, integer)', '1, p_client_type');

SELECT yd_make_source_list('jvr_export_out_pack__get_new_client_list_tqn', 'p_client_type integer',
                           'yd_new_clients(integer, integer)', '2, p_client_type');

CREATE OR REPLACE FUNCTION jvr_export_out_pack__get_client_list_export_yd(p_package_id text)
RETURNS TABLE (cln_id integer, cln_type integer, cln_name varchar, name_for_report varchar,
               cln_email varchar, cln_bl integer, sl_al_debtor_sign integer,
               sl_in_debtor_sign integer, ml_al_debtor_sign integer, ml_in_debtor_sign integer,
               onl_client_id varchar, phone varchar, wl_al_debtor_sign integer,
               wl_in_debtor_sign integer, inn varchar, kpp varchar, address varchar,
               fact_address varchar, account varchar, bank_name varchar, corr_account varchar,
               bik varchar, fax varchar, consignee_id integer, buyer_firm_id integer,
               contract_date timestamp, contract_num varchar, director_fio varchar,
               director_post varchar, controller_fio varchar, warrant_number varchar,
               warrant_date timestamp, manager_email varchar, client_tarif integer)
LANGUAGE sql STABLE AS $$
  SELECT c.cln_id, c.cln_type, c.cln_name, c.name_for_report, c.e_mail, c.in_black_list,
         c.sl_al_debtor_sign, c.sl_in_debtor_sign, c.ml_al_debtor_sign, c.ml_in_debtor_sign,
         c.onl_client_id, c.phone, c.wl_al_debtor_sign, c.wl_in_debtor_sign, c.inn, c.kpp,
         c.address, c.fact_address, c.account, c.bank_name, c.corr_account, c.bik, c.fax,
         c.consignee_id, c.buyer_firm_id, c.contract_date, c.contract_num, c.director_fio,
         c.director_post, c.controller_fio, c.warrant_number, c.warrant_date, c.manager_email,
         c.client_tarif
    FROM yd_client c JOIN jvr_out_package p ON p.package_id = p_package_id
   WHERE c.source = 1 AND c.change_seq > p.seq_from AND c.change_seq <= p.seq_to AND yd_client_exported(c.jvr_state, c.export_to_jvr)
   ORDER BY c.cln_id
$$;

CREATE OR REPLACE FUNCTION jvr_export_out_pack__get_client_list_export_tqn(p_package_id text)
RETURNS TABLE (cln_id integer, cln_type integer, cln_name varchar, name_for_report varchar,
               cln_email varchar, cln_bl integer, sl_al_debtor_sign integer,
               sl_in_debtor_sign integer, ml_al_debtor_sign integer, ml_in_debtor_sign integer,
               cln_phone varchar, fax varchar, address varchar)
LANGUAGE sql STABLE AS $$
  SELECT c.cln_id, c.cln_type + 2, c.cln_name, c.name_for_report, c.e_mail, c.in_black_list,
         c.sl_al_debtor_sign, c.sl_in_debtor_sign, c.ml_al_debtor_sign, c.ml_in_debtor_sign,
         c.phone, c.fax, c.address
    FROM yd_client c JOIN jvr_out_package p ON p.package_id = p_package_id
   WHERE c.source = 2 AND c.change_seq > p.seq_from AND c.change_seq <= p.seq_to AND yd_client_exported(c.jvr_state, c.export_to_jvr)
   ORDER BY c.cln_id
$$;

-- Card holders of the cards that changed.
CREATE OR REPLACE FUNCTION yd_holders(p_source integer, p_client_type integer)
RETURNS TABLE (client_id integer, client_type integer, holder varchar)
LANGUAGE sql STABLE AS $$
  SELECT DISTINCT c.cln_id, c.cln_type + 2 * (c.source - 1), k.crd_holder
    FROM yd_card k JOIN yd_client c ON c.cln_id = k.client_id
   WHERE c.source = p_source AND yd_client_type_ok(c.cln_type, p_client_type) AND yd_client_exported(c.jvr_state, c.export_to_jvr)
     AND k.crd_holder IS NOT NULL AND k.change_seq > (SELECT seq_from FROM jvr_out_bounds()) AND k.change_seq <= (SELECT seq_to FROM jvr_out_bounds())
   ORDER BY 1, 3
$$;

SELECT yd_make_source_list('jvr_export_out_pack__get_holder_yd_list', 'p_client_type integer',
                           'yd_holders(integer, integer)', '1, p_client_type');

SELECT yd_make_source_list('jvr_export_out_pack__get_holder_tqn_list', 'p_client_type integer',
                           'yd_holders(integer, integer)', '2, p_client_type');

-- Birth and sex of the loyalty module's private persons (active discount).
CREATE OR REPLACE FUNCTION jvr_export_out_pack__get_ad_client_params()
RETURNS TABLE (client_id integer, client_type integer, birth timestamp, sex varchar)
LANGUAGE sql STABLE AS $$
  SELECT c.cln_id, c.cln_type + 2, c.birth, c.sex
    FROM yd_client c
   WHERE c.source = 2 AND c.cln_type = 2 AND yd_client_exported(c.jvr_state, c.export_to_jvr) AND c.change_seq > (SELECT seq_from FROM jvr_out_bounds()) AND c.change_seq <= (SELECT seq_to FROM jvr_out_bounds())
   ORDER BY c.cln_id
$$;

CREATE OR REPLACE FUNCTION jvr_export_out_pack__get_account_list(p_client_type integer)
RETURNS TABLE (client_id integer, client_type integer, acc_srv_id integer, acc_balance float8,
               dl_inform_barrier float8, dl_alarm_barrier float8, ml_inform_barrier float8,
               ml_alarm_barrier float8, acc_time_credit float8, acc_overdraft float8,
               acc_limit_overdraft float8, acc_vc_sum float8)
LANGUAGE sql STABLE AS $$
  SELECT c.cln_id, c.cln_type, a.srv_id, a.balance, a.dl_inform_barrier, a.dl_alarm_barrier,
         a.ml_inform_barrier, a.ml_alarm_barrier, a.time_credit, a.overdraft, a.limit_overdraft,
         a.vc_sum
    FROM yd_account a JOIN yd_client c ON c.cln_id = a.client_id
   WHERE c.source = 1 AND yd_client_type_ok(c.cln_type, p_client_type) AND yd_client_exported(c.jvr_state, c.export_to_jvr)
     AND a.change_seq > (SELECT seq_from FROM jvr_out_bounds()) AND a.change_seq <= (SELECT seq_to FROM jvr_out_bounds())
   ORDER BY a.client_id, a.srv_id
$$;

CREATE OR REPLACE FUNCTION jvr_export_out_pack__get_card_yd_list(p_client_type integer)
RETURNS TABLE (client_id integer, client_type integer, crd_graphnum varchar, crd_state integer,
               crd_holder varchar, prs_bns_exist integer, prs_bonus_size float8,
               prs_bonus_quota float8, max_consumption float8, petroltank float8,
               is_vc_card integer)
LANGUAGE sql STABLE AS $$
  SELECT c.cln_id, c.cln_type, k.crd_graphnum, k.crd_state, k.crd_holder, k.prs_bns_exist,
         k.prs_bonus_size, k.prs_bonus_quota, k.max_consumption, k.petroltank, k.is_vc_card
    FROM yd_card k JOIN yd_client c ON c.cln_id = k.client_id
   WHERE c.source = 1 AND yd_client_type_ok(c.cln_type, p_client_type) AND yd_client_exported(c.jvr_state, c.export_to_jvr)
     AND k.change_seq > (SELECT seq_from FROM jvr_out_bounds()) AND k.change_seq <= (SELECT seq_to FROM jvr_out_bounds())
   ORDER BY k.crd_graphnum
$$;

CREATE OR REPLACE FUNCTION jvr_export_out_pack__get_card_tqn_list(p_client_type integer)
RETURNS TABLE (client_id integer, client_type integer, crd_graphnum varchar, crd_state integer,
               crd_holder varchar, tqn_type integer, current_bonus float8, max_bonus float8,
               old_bonus float8, discont_percent float8, expiry_date timestamp, ad_bonus float8,
               ad_begin_of_period timestamp)
LANGUAGE sql STABLE AS $$
  SELECT c.cln_id, c.cln_type + 2, k.crd_graphnum, k.crd_state, k.crd_holder, k.tqn_type,
         k.current_bonus, k.max_bonus, k.old_bonus, k.discont_percent, k.expiry_date, k.ad_bonus,
         k.ad_begin_of_period
    FROM yd_card k JOIN yd_client c ON c.cln_id = k.client_id
   WHERE c.source = 2 AND yd_client_type_ok(c.cln_type, p_client_type) AND yd_client_exported(c.jvr_state, c.export_to_jvr)
     AND k.change_seq > (SELECT seq_from FROM jvr_out_bounds()) AND k.change_seq <= (SELECT seq_to FROM jvr_out_bounds())
   ORDER BY k.crd_graphnum
$$;

CREATE OR REPLACE FUNCTION jvr_export_out_pack__get_purse_yd_list(p_client_type integer)
RETURNS TABLE (client_id integer, client_type integer, gr_nomer varchar, prs_srv_id integer,
               prs_balance float8, prs_balance_quota float8, prs_quota float8,
               prs_quota_type integer, prs_quota_kind integer, prs_schema_num integer)
LANGUAGE sql STABLE AS $$
  SELECT c.cln_id, c.cln_type, s.card_num, s.srv_id, s.prs_balance, s.prs_balance_quota,
         s.prs_quota, s.prs_quota_type, s.prs_quota_kind, s.prs_schema_num
    FROM yd_purse s JOIN yd_card k ON k.crd_graphnum = s.card_num
    JOIN yd_client c ON c.cln_id = k.client_id
   WHERE c.source = 1 AND yd_client_type_ok(c.cln_type, p_client_type) AND yd_client_exported(c.jvr_state, c.export_to_jvr)
     AND s.change_seq > (SELECT seq_from FROM jvr_out_bounds()) AND s.change_seq <= (SELECT seq_to FROM jvr_out_bounds())
   ORDER BY s.card_num, s.srv_id
$$;

CREATE OR REPLACE FUNCTION jvr_export_out_pack__get_mifare_card_list(p_client_type integer)
RETURNS TABLE (client_id integer, client_type integer, card_petrol_num varchar, mifare_num varchar,
               mifare_serial_num varchar, days varchar, time_from integer, time_to integer,
               petroltank integer, vehicle_name varchar, vehicle_number varchar)
LANGUAGE sql STABLE AS $$
  SELECT c.cln_id, c.cln_type, m.card_num, m.mifare_num, m.mifare_serial_num, m.days, m.time_from,
         m.time_to, m.petroltank, m.vehicle_name, m.vehicle_number
    FROM yd_mifare m JOIN yd_client c ON c.cln_id = m.client_id
   WHERE m.card_num IS NOT NULL AND c.source = 1 AND yd_client_type_ok(c.cln_type, p_client_type) AND yd_client_exported(c.jvr_state, c.export_to_jvr)
     AND m.change_seq > (SELECT seq_from FROM jvr_out_bounds()) AND m.change_seq <= (SELECT seq_to FROM jvr_out_bounds())
   ORDER BY m.mifare_num
$$;

-- Mifare tags of firms that sit on the client rather than on a card.
CREATE OR REPLACE FUNCTION jvr_export_out_pack__get_mifare_client_list()
RETURNS TABLE (client_id integer, mifare_num varchar, mifare_serial_num varchar, days varchar,
               time_from integer, time_to integer, petroltank integer, vehicle_name varchar,
               vehicle_number varchar)
LANGUAGE sql STABLE AS $$
  SELECT c.cln_id, m.mifare_num, m.mifare_serial_num, m.days, m.time_from, m.time_to,
         m.petroltank, m.vehicle_name, m.vehicle_number
    FROM yd_mifare m JOIN yd_client c ON c.cln_id = m.client_id
   WHERE m.card_num IS NULL AND c.source = 1 AND c.cln_type = 1 AND yd_client_exported(c.jvr_state, c.export_to_jvr)
     AND m.change_seq > (SELECT seq_from FROM jvr_out_bounds()) AND m.change_seq <= (SELECT seq_to FROM jvr_out_bounds())
   ORDER BY m.mifare_num
$$;
