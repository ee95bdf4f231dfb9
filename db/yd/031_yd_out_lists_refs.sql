-- List routines of the YD-to-web export: reference data, service points and prices, tariffs,
-- settings and the package confirmations. Whole reference lists go out with every package.

CREATE OR REPLACE FUNCTION jvr_export_out_pack__get_service_list()
RETURNS TABLE (srv_id integer, srv_name varchar, srv_mes varchar, srv_active integer,
               srv_is_currency integer)
LANGUAGE sql STABLE AS $$
  SELECT s.srv_id, s.srv_name, s.srv_mes, s.srv_active, s.srv_is_currency
    FROM yd_service s ORDER BY s.srv_id
$$;

CREATE OR REPLACE FUNCTION jvr_export_out_pack__get_emitent_list()
RETURNS TABLE (emt_id integer, fll_id integer, emt_name varchar, emt_active integer,
               emt_firm_id integer)
LANGUAGE sql STABLE AS $$
  SELECT e.emt_id, e.fll_id, e.emt_name, e.emt_active, e.emt_firm_id
    FROM yd_emitent e ORDER BY e.emt_id, e.fll_id
$$;

CREATE OR REPLACE FUNCTION jvr_export_out_pack__get_ad_params()
RETURNS TABLE (active_discount integer, ad_calc_month_count integer)
LANGUAGE sql STABLE AS $$
  SELECT p.active_discount, p.ad_calc_month_count FROM yd_centre_params p
$$;

CREATE OR REPLACE FUNCTION jvr_export_out_pack__get_rfid_params()
RETURNS TABLE (has_rfid integer)
LANGUAGE sql STABLE AS $$ SELECT p.has_rfid FROM yd_centre_params p $$;

CREATE OR REPLACE FUNCTION jvr_export_out_pack__get_emitent_configs_list()
RETURNS TABLE (code varchar, value varchar)
LANGUAGE sql STABLE AS $$ SELECT c.code, c.value FROM yd_emitent_config c ORDER BY c.code $$;

-- Web packages received since the last package that was sent, up to this package's registration.
CREATE OR REPLACE FUNCTION jvr_export_out_pack__p_get_package_confirm_list()
RETURNS TABLE (package_id varchar, datetime_last_receipt timestamp, count_receipt integer,
               state integer)
LANGUAGE sql STABLE AS $$
  SELECT r.package_id, r.datetime_last_receipt, r.count_receipt, r.state
    FROM yd_in_package_receipt r
   WHERE r.change_seq > (SELECT seq_from FROM jvr_out_bounds()) AND r.change_seq <= (SELECT seq_to FROM jvr_out_bounds())
   ORDER BY r.change_seq
$$;

-- Packages sent to the web side that it has not confirmed yet, made in the last StatusListDays
-- days (older ones would make every status list longer for good).
CREATE OR REPLACE FUNCTION jvr_export_out_pack__get_unconfirmed_packages()
RETURNS TABLE (package_id varchar)
LANGUAGE sql STABLE AS $$
  SELECT p.package_id FROM jvr_out_package p
   WHERE p.date_send IS NOT NULL AND p.date_confirm IS NULL AND p.superseded_by IS NULL
     AND p.registered_at >= localtimestamp - make_interval(days => jvr_out_status_list_days())
   ORDER BY p.reg_no
$$;

SELECT yd_make_change_list('jvr_export_out_pack__get_pos_list', 'yd_pos', $r$
  pos_emitent integer, pos_filial integer, pos_number integer, pos_name varchar, pos_address varchar,
  operation_id integer$r$);

SELECT yd_make_change_list('jvr_export_out_pack__get_pos_price_list', 'yd_pos_price', $r$
  pos_id integer, service_id integer, term_price numeric, price_num integer, price_start_date timestamp,
  status integer$r$);

SELECT yd_make_change_list('jvr_export_out_pack__get_client_tarif_list', 'yd_tarif',
  'data_id integer, id_bazovoi_gr_tarifov integer, operation_id integer');

SELECT yd_make_change_list('jvr_export_out_pack__get_rates_client_tarif_list', 'yd_tarif_rate',
  'tarif_id integer, service_id integer, start_date timestamp, tzena float8, operation_id integer');

SELECT yd_make_change_list('jvr_export_out_pack__get_disc_client_tarif_list', 'yd_tarif_discount',
  'tarif_id integer, service_id integer, scidka float8, discount_type_id integer, operation_id integer');
