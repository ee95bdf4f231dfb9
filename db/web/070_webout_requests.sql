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

-- Every list reads by package id, and the registration and the new-data view look for the new
-- requests of one emitent.
CREATE INDEX IF NOT EXISTS jvr_dr_request_pkg_ix ON jvr_dr_request (package_id);
CREATE INDEX IF NOT EXISTS jvr_dr_request_new_ix ON jvr_dr_request (emitent_web_id) WHERE package_id IS NULL;
CREATE INDEX IF NOT EXISTS jvr_dd_request_pkg_ix ON jvr_dd_request (package_id);
CREATE INDEX IF NOT EXISTS jvr_dd_request_new_ix ON jvr_dd_request (emitent_web_id) WHERE package_id IS NULL;
CREATE INDEX IF NOT EXISTS jvr_oil_request_pkg_ix ON jvr_oil_request (package_id);
CREATE INDEX IF NOT EXISTS jvr_oil_request_new_ix ON jvr_oil_request (emitent_web_id) WHERE package_id IS NULL;
CREATE INDEX IF NOT EXISTS jvr_onl_limit_card_request_pkg_ix ON jvr_onl_limit_card_request (package_id);
CREATE INDEX IF NOT EXISTS jvr_onl_limit_card_request_new_ix ON jvr_onl_limit_card_request (emitent_web_id)
  WHERE package_id IS NULL;
CREATE INDEX IF NOT EXISTS jvr_coupon_request_pkg_ix ON jvr_coupon_request (package_id, type_vc_request_id);
CREATE INDEX IF NOT EXISTS jvr_coupon_request_new_ix ON jvr_coupon_request (emitent_web_id) WHERE package_id IS NULL;
CREATE INDEX IF NOT EXISTS jvr_lost_card_request_pkg_ix ON jvr_lost_card_request (package_id);
CREATE INDEX IF NOT EXISTS jvr_lost_card_request_new_ix ON jvr_lost_card_request (emitent_web_id)
  WHERE package_id IS NULL;
CREATE INDEX IF NOT EXISTS jvr_ch_card_holder_request_pkg_ix ON jvr_ch_card_holder_request (package_id);
CREATE INDEX IF NOT EXISTS jvr_ch_card_holder_request_new_ix ON jvr_ch_card_holder_request (emitent_web_id)
  WHERE package_id IS NULL;
CREATE INDEX IF NOT EXISTS jvr_client_state_request_pkg_ix ON jvr_client_state_request (package_id);
CREATE INDEX IF NOT EXISTS jvr_client_state_request_new_ix ON jvr_client_state_request (emitent_web_id)
  WHERE package_id IS NULL;
CREATE INDEX IF NOT EXISTS jvr_notice_subscribe_request_pkg_ix ON jvr_notice_subscribe_request (package_id);
CREATE INDEX IF NOT EXISTS jvr_notice_subscribe_request_new_ix ON jvr_notice_subscribe_request (emitent_web_id)
  WHERE package_id IS NULL;
CREATE INDEX IF NOT EXISTS jvr_fleet_manager_request_pkg_ix ON jvr_fleet_manager_request (package_id);
CREATE INDEX IF NOT EXISTS jvr_fleet_manager_request_new_ix ON jvr_fleet_manager_request (emitent_web_id)
  WHERE package_id IS NULL;
CREATE INDEX IF NOT EXISTS jvr_card_detail_request_pkg_ix ON jvr_card_detail_request (package_id);
CREATE INDEX IF NOT EXISTS jvr_card_detail_request_new_ix ON jvr_card_detail_request (emitent_web_id)
  WHERE package_id IS NULL;
CREATE INDEX IF NOT EXISTS jvr_web_package_status_request_out_ix ON jvr_web_package_status_request (out_package_id);

-- The lists of one package, one routine per record type, in the columns the mappers read.
CREATE OR REPLACE FUNCTION jvr_utils__get_dr_request(p_package_id varchar)
RETURNS TABLE (data_id integer, client_petrol_id integer, client_type_petrol_id integer, card_number varchar,
               amount numeric, service_id integer, date_of timestamp(0))
LANGUAGE sql STABLE AS $$
  SELECT r.dr_request_id, r.client_petrol_id, r.client_type_petrol_id, r.card_number, r.amount, r.service_id, r.date_of
    FROM jvr_dr_request r WHERE r.package_id = p_package_id ORDER BY r.dr_request_id
$$;

CREATE OR REPLACE FUNCTION jvr_utils__get_dd_request(p_package_id varchar)
RETURNS TABLE (data_id integer, client_petrol_id integer, client_type_petrol_id integer, card_number varchar,
               amount numeric, service_id integer, date_of timestamp(0))
LANGUAGE sql STABLE AS $$
  SELECT r.dd_request_id, r.client_petrol_id, r.client_type_petrol_id, r.card_number, r.amount, r.service_id, r.date_of
    FROM jvr_dd_request r WHERE r.package_id = p_package_id ORDER BY r.dd_request_id
$$;

CREATE OR REPLACE FUNCTION jvr_utils__get_oil_request(p_package_id varchar)
RETURNS TABLE (data_id integer, client_petrol_id integer, client_type_petrol_id integer, card_number varchar,
               amount numeric, service_id integer, date_of timestamp(0), date_begin timestamp(0),
               current_limit_type integer, current_limit_kind integer, current_limit numeric,
               current_limit_service varchar)
LANGUAGE sql STABLE AS $$
  SELECT r.oil_request_id, r.client_petrol_id, r.client_type_petrol_id, r.card_number, r.amount, r.service_id,
         r.date_of, r.date_begin, r.current_limit_type, r.current_limit_kind, r.current_limit, r.current_limit_service
    FROM jvr_oil_request r WHERE r.package_id = p_package_id ORDER BY r.oil_request_id
$$;

CREATE OR REPLACE FUNCTION jvr_utils__get_lost_card_request(p_package_id varchar)
RETURNS TABLE (data_id integer, client_petrol_id integer, client_type_petrol_id integer, card_number varchar,
               date_create timestamp(0), lost_comment varchar)
LANGUAGE sql STABLE AS $$
  SELECT r.lost_card_req_id, r.client_petrol_id, r.client_type_petrol_id, r.card_number, r.date_create, r.lost_comment
    FROM jvr_lost_card_request r WHERE r.package_id = p_package_id ORDER BY r.lost_card_req_id
$$;

CREATE OR REPLACE FUNCTION jvr_utils__get_ch_card_holder_request(p_package_id varchar)
RETURNS TABLE (data_id integer, client_petrol_id integer, client_type_petrol_id integer, card_number varchar,
               date_create timestamp(0), card_holder_name varchar)
LANGUAGE sql STABLE AS $$
  SELECT r.ch_card_holder_req_id, r.client_petrol_id, r.client_type_petrol_id, r.card_number, r.date_create,
         r.card_holder_name
    FROM jvr_ch_card_holder_request r WHERE r.package_id = p_package_id ORDER BY r.ch_card_holder_req_id
$$;

CREATE OR REPLACE FUNCTION jvr_utils__get_client_list(p_package_id varchar)
RETURNS TABLE (data_id integer, client_petrol_id integer, client_type_petrol_id integer, before_state integer,
               new_state integer)
LANGUAGE sql STABLE AS $$
  SELECT r.client_state_req_id, r.client_petrol_id, r.client_type_petrol_id, r.before_state, r.new_state
    FROM jvr_client_state_request r WHERE r.package_id = p_package_id ORDER BY r.client_state_req_id
$$;

CREATE OR REPLACE FUNCTION jvr_utils__get_online_limit_card_request(p_package_id varchar)
RETURNS TABLE (data_id integer, client_petrol_id integer, client_type_petrol_id integer, card_num varchar,
               daily_limit numeric, weekly_limit numeric, monthly_limit numeric, limit_type_id integer,
               service_id integer, date_of timestamp(0), is_ind_limit integer)
LANGUAGE sql STABLE AS $$
  SELECT r.request_id, r.client_petrol_id, r.client_type_petrol_id, r.card_num, r.daily_limit, r.weekly_limit,
         r.monthly_limit, r.limit_type_id, r.service_id, r.date_of, r.is_ind_limit
    FROM jvr_onl_limit_card_request r WHERE r.package_id = p_package_id ORDER BY r.request_id
$$;

CREATE OR REPLACE FUNCTION jvr_utils__get_vc_create_request(p_package_id varchar)
RETURNS TABLE (data_id integer, type_vc_request_id integer, group_coupons_id varchar, order_coupons_id integer,
               client_petrol_id integer, client_type_petrol_id integer, type_vc_limit_id integer, service_id integer,
               price numeric, nominal numeric, declared_amount integer, date_expiration timestamp(0),
               name_holder varchar, phone_number varchar, email varchar, num_security_code integer,
               security_code varchar, date_create_request timestamp(0))
LANGUAGE sql STABLE AS $$
  SELECT r.request_id, r.type_vc_request_id, r.group_coupons_id, r.order_coupons_id, r.client_petrol_id,
         r.client_type_petrol_id, r.type_vc_limit_id, r.service_id, r.price, r.nominal, r.declared_amount,
         r.date_expiration, r.name_holder, r.phone_number, r.email, r.num_security_code, r.security_code,
         r.date_create_request
    FROM jvr_coupon_request r WHERE r.package_id = p_package_id AND r.type_vc_request_id = 1 ORDER BY r.request_id
$$;

CREATE OR REPLACE FUNCTION jvr_utils__get_vc_request(p_package_id varchar)
RETURNS TABLE (data_id integer, type_vc_request_id integer, group_coupons_id varchar, vc_guid varchar,
               num_security_code integer, security_code varchar, client_petrol_id integer,
               client_type_petrol_id integer, date_create_request timestamp(0))
LANGUAGE sql STABLE AS $$
  SELECT r.request_id, r.type_vc_request_id, r.group_coupons_id, r.vc_guid, r.num_security_code, r.security_code,
         r.client_petrol_id, r.client_type_petrol_id, r.date_create_request
    FROM jvr_coupon_request r
   WHERE r.package_id = p_package_id AND r.type_vc_request_id IS DISTINCT FROM 1 ORDER BY r.request_id
$$;

CREATE OR REPLACE FUNCTION jvr_utils__get_notice_subscribe_request(p_package_id varchar)
RETURNS TABLE (client_petrol_id integer, id_type_notice integer, is_subscribed integer)
LANGUAGE sql STABLE AS $$
  SELECT r.client_petrol_id, r.id_type_notice, r.is_subscribed
    FROM jvr_notice_subscribe_request r WHERE r.package_id = p_package_id ORDER BY r.request_id
$$;

CREATE OR REPLACE FUNCTION jvr_utils__get_fleet_manager_list(p_package_id varchar)
RETURNS TABLE (client_petrol_id integer, id_manager integer, name_manager varchar, phone varchar,
               operation_id integer)
LANGUAGE sql STABLE AS $$
  SELECT r.client_petrol_id, r.id_manager, r.name_manager, r.phone, r.operation_id
    FROM jvr_fleet_manager_request r WHERE r.package_id = p_package_id ORDER BY r.request_id
$$;

CREATE OR REPLACE FUNCTION jvr_utils__get_card_detail_list(p_package_id varchar)
RETURNS TABLE (client_petrol_id integer, client_type_petrol_id integer, card_number varchar, phone varchar,
               operation_id integer)
LANGUAGE sql STABLE AS $$
  SELECT r.client_petrol_id, r.client_type_petrol_id, r.card_number, r.phone, r.operation_id
    FROM jvr_card_detail_request r WHERE r.package_id = p_package_id ORDER BY r.request_id
$$;
