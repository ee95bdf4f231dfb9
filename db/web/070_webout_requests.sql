-- Web-out: the clients' requests as the portal enters them, waiting to go to the processing centre.
-- A request is new while its package_id is NULL; the registration of a web-out package gives it the
-- package's id (jvr_utils__add_entries_to_package), and the package's lists read it by that id.
-- Rows that the answers of the processing centre created for requests unknown here carry no
-- emitent_web_id and never go out.

ALTER TABLE jvr_emitent ADD COLUMN IF NOT EXISTS sharing_folder varchar(1000);
ALTER TABLE jvr_emitent ADD COLUMN IF NOT EXISTS emit_type_change integer NOT NULL DEFAULT 0;  -- 1: by mail
ALTER TABLE jvr_emitent ADD COLUMN IF NOT EXISTS emit_email varchar(255);

-- Recharge and debit.
ALTER TABLE jvr_dr_request ADD COLUMN IF NOT EXISTS client_petrol_id integer;
ALTER TABLE jvr_dr_request ADD COLUMN IF NOT EXISTS client_type_petrol_id integer;
ALTER TABLE jvr_dr_request ADD COLUMN IF NOT EXISTS package_id varchar(38) COLLATE "C";
ALTER TABLE jvr_dd_request ADD COLUMN IF NOT EXISTS client_petrol_id integer;
ALTER TABLE jvr_dd_request ADD COLUMN IF NOT EXISTS client_type_petrol_id integer;
ALTER TABLE jvr_dd_request ADD COLUMN IF NOT EXISTS package_id varchar(38) COLLATE "C";

-- Limit change.
ALTER TABLE jvr_oil_request ADD COLUMN IF NOT EXISTS client_petrol_id integer;
ALTER TABLE jvr_oil_request ADD COLUMN IF NOT EXISTS client_type_petrol_id integer;
ALTER TABLE jvr_oil_request ADD COLUMN IF NOT EXISTS amount numeric;
ALTER TABLE jvr_oil_request ADD COLUMN IF NOT EXISTS service_id integer;
ALTER TABLE jvr_oil_request ADD COLUMN IF NOT EXISTS date_of timestamp(0);
ALTER TABLE jvr_oil_request ADD COLUMN IF NOT EXISTS current_limit_type integer;
ALTER TABLE jvr_oil_request ADD COLUMN IF NOT EXISTS current_limit_kind integer;
ALTER TABLE jvr_oil_request ADD COLUMN IF NOT EXISTS current_limit numeric;
ALTER TABLE jvr_oil_request ADD COLUMN IF NOT EXISTS current_limit_service varchar;
ALTER TABLE jvr_oil_request ADD COLUMN IF NOT EXISTS package_id varchar(38) COLLATE "C";

-- Online card limits.
ALTER TABLE jvr_onl_limit_card_request ADD COLUMN IF NOT EXISTS client_petrol_id integer;
ALTER TABLE jvr_onl_limit_card_request ADD COLUMN IF NOT EXISTS client_type_petrol_id integer;
ALTER TABLE jvr_onl_limit_card_request ADD COLUMN IF NOT EXISTS card_num varchar;
ALTER TABLE jvr_onl_limit_card_request ADD COLUMN IF NOT EXISTS daily_limit numeric;
ALTER TABLE jvr_onl_limit_card_request ADD COLUMN IF NOT EXISTS weekly_limit numeric;
ALTER TABLE jvr_onl_limit_card_request ADD COLUMN IF NOT EXISTS monthly_limit numeric;
ALTER TABLE jvr_onl_limit_card_request ADD COLUMN IF NOT EXISTS limit_type_id integer;
ALTER TABLE jvr_onl_limit_card_request ADD COLUMN IF NOT EXISTS service_id integer;
ALTER TABLE jvr_onl_limit_card_request ADD COLUMN IF NOT EXISTS date_of timestamp(0);
ALTER TABLE jvr_onl_limit_card_request ADD COLUMN IF NOT EXISTS is_ind_limit integer;
ALTER TABLE jvr_onl_limit_card_request ADD COLUMN IF NOT EXISTS package_id varchar(38) COLLATE "C";

-- Coupons: type_vc_request_id 1 creates a group (list CREATE_COUPON), 2 blocks and 3 prints
-- coupons (list COUPON_REQUEST).
ALTER TABLE jvr_coupon_request ADD COLUMN IF NOT EXISTS type_vc_request_id integer;
ALTER TABLE jvr_coupon_request ADD COLUMN IF NOT EXISTS group_coupons_id varchar COLLATE "C";
ALTER TABLE jvr_coupon_request ADD COLUMN IF NOT EXISTS order_coupons_id integer;
ALTER TABLE jvr_coupon_request ADD COLUMN IF NOT EXISTS vc_guid varchar COLLATE "C";
ALTER TABLE jvr_coupon_request ADD COLUMN IF NOT EXISTS client_petrol_id integer;
ALTER TABLE jvr_coupon_request ADD COLUMN IF NOT EXISTS client_type_petrol_id integer;
ALTER TABLE jvr_coupon_request ADD COLUMN IF NOT EXISTS type_vc_limit_id integer;
ALTER TABLE jvr_coupon_request ADD COLUMN IF NOT EXISTS service_id integer;
ALTER TABLE jvr_coupon_request ADD COLUMN IF NOT EXISTS price numeric;
ALTER TABLE jvr_coupon_request ADD COLUMN IF NOT EXISTS nominal numeric;
ALTER TABLE jvr_coupon_request ADD COLUMN IF NOT EXISTS declared_amount integer;
ALTER TABLE jvr_coupon_request ADD COLUMN IF NOT EXISTS date_expiration timestamp(0);
ALTER TABLE jvr_coupon_request ADD COLUMN IF NOT EXISTS name_holder varchar;
ALTER TABLE jvr_coupon_request ADD COLUMN IF NOT EXISTS phone_number varchar;
ALTER TABLE jvr_coupon_request ADD COLUMN IF NOT EXISTS email varchar;
ALTER TABLE jvr_coupon_request ADD COLUMN IF NOT EXISTS num_security_code integer;
ALTER TABLE jvr_coupon_request ADD COLUMN IF NOT EXISTS security_code varchar;
ALTER TABLE jvr_coupon_request ADD COLUMN IF NOT EXISTS date_create_request timestamp(0);
ALTER TABLE jvr_coupon_request ADD COLUMN IF NOT EXISTS package_id varchar(38) COLLATE "C";

-- Card blocking; lost_comment keeps characters outside Windows-1251 as "\u" escapes.
CREATE TABLE IF NOT EXISTS jvr_lost_card_request (
  lost_card_req_id       integer PRIMARY KEY,
  emitent_web_id         integer NOT NULL,
  client_petrol_id       integer,
  client_type_petrol_id  integer,
  card_number            varchar,
  date_create            timestamp(0),
  lost_comment           varchar(2000),
  package_id             varchar(38) COLLATE "C"
);

-- Holder name change; card_holder_name keeps "\u" escapes as lost_comment does.
CREATE TABLE IF NOT EXISTS jvr_ch_card_holder_request (
  ch_card_holder_req_id  integer PRIMARY KEY,
  emitent_web_id         integer NOT NULL,
  client_petrol_id       integer,
  client_type_petrol_id  integer,
  card_number            varchar,
  date_create            timestamp(0),
  card_holder_name       varchar(2000),
  package_id             varchar(38) COLLATE "C"
);

CREATE TABLE IF NOT EXISTS jvr_client_state_request (
  client_state_req_id    integer PRIMARY KEY,
  emitent_web_id         integer NOT NULL,
  client_petrol_id       integer,
  client_type_petrol_id  integer,
  before_state           integer,
  new_state              integer,
  package_id             varchar(38) COLLATE "C"
);

CREATE TABLE IF NOT EXISTS jvr_notice_subscribe_request (
  request_id             integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  emitent_web_id         integer NOT NULL,
  client_petrol_id       integer,
  id_type_notice         integer,
  is_subscribed          integer,
  package_id             varchar(38) COLLATE "C"
);

-- operation_id: 1 add or change, 2 delete.
CREATE TABLE IF NOT EXISTS jvr_fleet_manager_request (
  request_id             integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  emitent_web_id         integer NOT NULL,
  client_petrol_id       integer,
  id_manager             integer,
  name_manager           varchar(256),
  phone                  varchar(16),
  operation_id           integer,
  package_id             varchar(38) COLLATE "C"
);

CREATE TABLE IF NOT EXISTS jvr_card_detail_request (
  request_id             integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  emitent_web_id         integer NOT NULL,
  client_petrol_id       integer,
  client_type_petrol_id  integer,
  card_number            varchar,
  phone                  varchar(16),
  operation_id           integer,
  package_id             varchar(38) COLLATE "C"
);

-- Status requests of the processing centre about its packages: which web-out package carries the
-- answer.
ALTER TABLE jvr_web_package_status_request ADD COLUMN IF NOT EXISTS out_package_id varchar(38) COLLATE "C";

-- Every list reads by package id (`p_package_key`), and the registration and the new-data view
-- look for the new requests of one emitent: the two indexes of a request table.
CREATE OR REPLACE FUNCTION jvr_utils__make_request_indexes(p_table regclass, p_package_key text DEFAULT 'package_id')
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
  v_name text := (SELECT relname FROM pg_class WHERE oid = p_table);
BEGIN
  EXECUTE format('CREATE INDEX IF NOT EXISTS %I ON %s (%s)', v_name || '_pkg_ix', p_table,
                 (SELECT string_agg(format('%I', c), ', ') FROM unnest(jvr_exp_utils__name_list(p_package_key)) c));
  EXECUTE format('CREATE INDEX IF NOT EXISTS %I ON %s (emitent_web_id) WHERE package_id IS NULL',
                 v_name || '_new_ix', p_table);
END $$;

SELECT jvr_utils__make_request_indexes(t)
  FROM unnest(ARRAY['jvr_dr_request', 'jvr_dd_request', 'jvr_oil_request', 'jvr_onl_limit_card_request',
                    'jvr_lost_card_request', 'jvr_ch_card_holder_request', 'jvr_client_state_request',
                    'jvr_notice_subscribe_request', 'jvr_fleet_manager_request', 'jvr_card_detail_request']) t;
SELECT jvr_utils__make_request_indexes('jvr_coupon_request', 'package_id, type_vc_request_id');
CREATE INDEX IF NOT EXISTS jvr_web_package_status_request_out_ix ON jvr_web_package_status_request (out_package_id);

-- The list routine `p_routine(p_package_id varchar)` of one request table: the rows of one
-- package that pass `p_filter` (if given), in the order of `p_key`, in the columns `p_result` (as
-- RETURNS TABLE lists them) that the mappers read. A result column data_id is the row's `p_key`,
-- any other one the table's column of its name.
CREATE OR REPLACE FUNCTION jvr_utils__make_package_list(
  p_routine text, p_table regclass, p_key text, p_result text, p_filter text DEFAULT NULL)
RETURNS void LANGUAGE plpgsql AS $make$
BEGIN
  EXECUTE format($f$CREATE OR REPLACE FUNCTION %I(p_package_id varchar)
RETURNS TABLE (%s)
LANGUAGE sql STABLE AS $body$
  SELECT %s
    FROM %s r WHERE r.package_id = p_package_id%s ORDER BY r.%I
$body$
$f$, p_routine, p_result,
     (SELECT string_agg(format('r.%I', CASE WHEN c = 'data_id' THEN p_key ELSE c END), ', ' ORDER BY n)
        FROM unnest(jvr_exp_utils__param_names(p_result)) WITH ORDINALITY a (c, n)),
     p_table, coalesce(' AND ' || p_filter, ''), p_key);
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
                                    'request_id', 'client_petrol_id integer, id_type_notice integer, is_subscribed integer');

SELECT jvr_utils__make_package_list('jvr_utils__get_fleet_manager_list', 'jvr_fleet_manager_request', 'request_id',
  'client_petrol_id integer, id_manager integer, name_manager varchar, phone varchar, operation_id integer');

SELECT jvr_utils__make_package_list('jvr_utils__get_card_detail_list', 'jvr_card_detail_request', 'request_id',
  'client_petrol_id integer, client_type_petrol_id integer, card_number varchar, phone varchar, operation_id integer');
