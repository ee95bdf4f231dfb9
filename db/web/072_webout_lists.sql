-- Web-out: the lists of one package, one routine per record type. A package holds the rows of its
-- emitent whose claim numbers lie in its claim range (071_webout_packages.sql).

-- The list routine `p_routine(p_package_id varchar)` of one request table: the rows of one
-- package that pass `p_filter` (if given), in the order of `p_key`, in the columns `p_result` (as
-- RETURNS TABLE lists them) that the mappers read. A result column data_id is the row's `p_key`,
-- any other one the table's column of its name. The rows are read inside the package's range
-- through the index on (emitent_web_id, claim_no) (the subquery kept apart from the join for
-- that), never by reading the whole table for a small package.
CREATE OR REPLACE FUNCTION jvr_utils__make_package_list(
  p_routine text, p_table regclass, p_key text, p_result text, p_filter text DEFAULT NULL)
RETURNS void LANGUAGE plpgsql AS $make$
BEGIN
  PERFORM jvr_exp_utils__make_list_routine(p_routine, 'p_package_id varchar', p_result,
      format(E'SELECT %s\n    FROM jvr_web_out_package p\n    CROSS JOIN LATERAL (SELECT * FROM %s r'
             || E' WHERE r.emitent_web_id = p.emitent_id_web\n      AND r.claim_no > p.claim_from'
             || E' AND r.claim_no < p.claim_to%s OFFSET 0) r\n   WHERE p.package_id = p_package_id ORDER BY r.%I',
             (SELECT string_agg(format('r.%I', CASE WHEN c = 'data_id' THEN p_key ELSE c END), ', ' ORDER BY n)
                FROM unnest(jvr_exp_utils__param_names(p_result)) WITH ORDINALITY a (c, n)),
             p_table, coalesce(' AND ' || p_filter, ''), p_key));
END $make$;

-- The lists of one package, one routine per record type.
SELECT jvr_utils__make_package_list('jvr_utils__get_dr_request', 'jvr_dr_request', 'dr_request_id', $r$
  data_id integer, client_petrol_id integer, client_type_petrol_id integer, card_number varchar, amount numeric,
  service_id integer, date_of timestamp(0)$r$);

SELECT jvr_utils__make_package_list('jvr_utils__get_dd_request', 'jvr_dd_request', 'dd_request_id', $r$
  data_id integer, client_petrol_id integer, client_type_petrol_id integer, card_number varchar, amount numeric,
  service_id integer, date_of timestamp(0)$r$);

SELECT jvr_utils__make_package_list('jvr_utils__get_oil_request', 'jvr_oil_request', 'oil_request_id', $r$
  data_id integer, client_petrol_id integer, client_type_petrol_id integer, card_number varchar, amount numeric,
  service_id integer, date_of timestamp(0), date_begin timestamp(0), current_limit_type integer,
  current_limit_kind integer, current_limit numeric, current_limit_service varchar$r$);

SELECT jvr_utils__make_package_list('jvr_utils__get_lost_card_request', 'jvr_lost_card_request', 'lost_card_req_id', $r$
  data_id integer, client_petrol_id integer, client_type_petrol_id integer, card_number varchar,
  date_create timestamp(0), lost_comment varchar$r$);

SELECT jvr_utils__make_package_list('jvr_utils__get_ch_card_holder_request', 'jvr_ch_card_holder_request',
                                    'ch_card_holder_req_id', $r$
  data_id integer, client_petrol_id integer, client_type_petrol_id integer, card_number varchar,
  date_create timestamp(0), card_holder_name varchar$r$);

SELECT jvr_utils__make_package_list('jvr_utils__get_client_list', 'jvr_client_state_request', 'client_state_req_id', $r$
  data_id integer, client_petrol_id integer, client_type_petrol_id integer, before_state integer,
  new_state integer$r$);

SELECT jvr_utils__make_package_list('jvr_utils__get_online_limit_card_request', 'jvr_onl_limit_card_request',
                                    'request_id', $r$
  data_id integer, client_petrol_id integer, client_type_petrol_id integer, card_num varchar, daily_limit numeric,
  weekly_limit numeric, monthly_limit numeric, limit_type_id integer, service_id integer, date_of timestamp(0),
  is_ind_limit integer$r$);

-- Coupon requests of type 1 create a group; the other types go in the list COUPON_REQUEST.
SELECT jvr_utils__make_package_list('jvr_utils__get_vc_create_request', 'jvr_coupon_request', 'request_id', $r$
  data_id integer, type_vc_request_id integer, group_coupons_id varchar, order_coupons_id integer,
  client_petrol_id integer, client_type_petrol_id integer, type_vc_limit_id integer, service_id integer,
  price numeric, nominal numeric, declared_amount integer, date_expiration timestamp(0), name_holder varchar,
  phone_number varchar, email varchar, num_security_code integer, security_code varchar,
  date_create_request timestamp(0)$r$, 'r.type_vc_request_id = 1');

SELECT jvr_utils__make_package_list('jvr_utils__get_vc_request', 'jvr_coupon_request', 'request_id', $r$
  data_id integer, type_vc_request_id integer, group_coupons_id varchar, vc_guid varchar,
  num_security_code integer, security_code varchar, client_petrol_id integer, client_type_petrol_id integer,
  date_create_request timestamp(0)$r$, 'r.type_vc_request_id IS DISTINCT FROM 1');

SELECT jvr_utils__make_package_list('jvr_utils__get_notice_subscribe_request', 'jvr_notice_subscribe_request',
                                    'request_id', 'client_petrol_id integer, id_type_notice integer,
                                                   is_subscribed integer');

SELECT jvr_utils__make_package_list('jvr_utils__get_fleet_manager_list', 'jvr_fleet_manager_request', 'request_id',
  'client_petrol_id integer, id_manager integer, name_manager varchar, phone varchar, operation_id integer');

SELECT jvr_utils__make_package_list('jvr_utils__get_card_detail_list', 'jvr_card_detail_request', 'request_id',
  'client_petrol_id integer, client_type_petrol_id integer, card_number varchar, phone varchar, operation_id integer');

-- Which package holds a request row: the package of the row's emitent whose claim range holds the
-- row's claim number; NULL while the row is in no package yet, and for an emitent outside the
-- session's emitents (v_jvr_allowed_emitent). Owner's rights: the administration program's request
-- views ask it for logins that do not read the packages.
CREATE OR REPLACE FUNCTION jvr_utils__request_package(p_emitent_web_id integer, p_claim_no bigint)
RETURNS varchar LANGUAGE sql STABLE SECURITY DEFINER SET search_path FROM CURRENT AS $$
  SELECT CASE WHEN jvr_utils__emitent_allowed(x.emitent_id_web) THEN x.package_id END
    FROM (SELECT p.package_id, p.emitent_id_web FROM jvr_web_out_package p
           WHERE p.emitent_id_web = p_emitent_web_id AND p.claim_to > p_claim_no AND p.claim_from < p_claim_no
           ORDER BY p.claim_to LIMIT 1) x
$$;

-- Every request row of every request table with its package: request_table names the table,
-- request_id is the row's key.
DO $$
BEGIN
  EXECUTE format($v$CREATE OR REPLACE VIEW v_jvr_request_package AS
  %s$v$,
      (SELECT string_agg(format('SELECT %L::text AS request_table, r.%I AS request_id, r.emitent_web_id, r.claim_no, '
                                'jvr_utils__request_package(r.emitent_web_id, r.claim_no) AS package_id FROM %I r',
                                t, a.attname, t), E'\n  UNION ALL ' ORDER BY n)
         FROM unnest(jvr_utils__request_tables()) WITH ORDINALITY u (t, n)
         JOIN pg_index i ON i.indrelid = to_regclass(t) AND i.indisprimary
         JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = i.indkey[0]));
END $$;
