-- Coupon requests from the web side and the coupon operations of the YD-in import.
--
-- Coupon states (yd_coupon.vc_state_id): 1 issued, 2 blocked, 3 printed, 4 serviced.

-- Answer codes of the coupon operations; a request's answer is its last code (0: accepted,
-- any other: refused with that code as the cause).
CREATE TABLE IF NOT EXISTS jvr_yd_coupon_error (
  error_code  integer PRIMARY KEY,
  name        varchar(255) NOT NULL
);
INSERT INTO jvr_yd_coupon_error (error_code, name) VALUES
  (0, 'Done'),
  (100, 'Security code refused'),
  (101, 'Unknown coupon group or coupon'),
  (102, 'Invalid coupon order'),
  (103, 'Coupon already serviced'),
  (104, 'Coupon blocked')
ON CONFLICT (error_code) DO UPDATE SET name = EXCLUDED.name;

CREATE OR REPLACE FUNCTION jvr_yd_coupon_error_code(p_name text) RETURNS integer
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  RETURN CASE p_name
    WHEN 'ok' THEN 0 WHEN 'security' THEN 100 WHEN 'unknown' THEN 101
    WHEN 'order' THEN 102 WHEN 'serviced' THEN 103 WHEN 'blocked' THEN 104 END;
END
$$;

-- The clients' security codes (a numbered table of codes per client).
CREATE TABLE IF NOT EXISTS jvr_yd_security_code (
  client_id          integer NOT NULL,
  client_type        integer NOT NULL,
  num_security_code  integer NOT NULL,
  security_code      varchar(40) COLLATE "C" NOT NULL,
  date_expiration    timestamp(0),
  PRIMARY KEY (client_id, client_type, num_security_code)
);

-- Requests: type_request 1 create coupons, 2 block coupons, 3 print coupons.
CREATE TABLE IF NOT EXISTS jvr_yd_coupon_request (
  request_id        integer PRIMARY KEY,
  type_request      integer NOT NULL,
  group_coupons_id  varchar(40) COLLATE "C",
  vc_guid           varchar(40) COLLATE "C",
  client_id         integer NOT NULL,
  client_type       integer NOT NULL,
  date_create       timestamp(0),
  request_state_id  integer NOT NULL DEFAULT 0,
  cancel_cause_id   integer,
  date_of_answer    timestamp(0),
  date_receipt      timestamp(0) NOT NULL DEFAULT localtimestamp(0)
);
CREATE INDEX IF NOT EXISTS jvr_yd_coupon_request_group
  ON jvr_yd_coupon_request (group_coupons_id, type_request);

CREATE OR REPLACE TRIGGER jvr_yd_coupon_request_answered AFTER UPDATE ON jvr_yd_coupon_request
  FOR EACH ROW WHEN (NEW.request_state_id <> 0)
  EXECUTE FUNCTION jvr_yd_request_answered('COUPON', 'request_id');

-- Generated coupon groups; their coupons are rows of yd_coupon.
CREATE TABLE IF NOT EXISTS jvr_yd_coupon_group (
  group_coupons_id  varchar(40) COLLATE "C" PRIMARY KEY,
  client_id         integer NOT NULL,
  client_type       integer NOT NULL,
  service_id        integer,
  type_vc_limit     integer,
  price             double precision,
  nominal           double precision,
  declared_amount   integer NOT NULL,
  date_expiration   timestamp(0),
  name_holder       varchar(255),
  phone_number      varchar(60),
  email             varchar(255),
  date_create       timestamp(0) NOT NULL DEFAULT localtimestamp(0)
);

CREATE SEQUENCE IF NOT EXISTS jvr_yd_coupon_number_seq;
CREATE INDEX IF NOT EXISTS yd_coupon_group ON yd_coupon (vc_group_id);

SELECT jvr_exp_utils__make_upsert('jvr_export_out_pack__p_set_coupon_request', $p$
  p_request_id integer, p_type_request integer, p_group_coupons_id varchar, p_vc_guid varchar,
  p_client_id integer, p_client_type integer, p_date_create timestamp$p$, 'jvr_yd_coupon_request', 'request_id',
  p_values => $v$p_request_id, p_type_request, p_group_coupons_id, p_vc_guid, p_client_id, p_client_type,
      date_trunc('second', p_date_create)$v$,
  p_guard => 't.request_state_id = 0');

-- 0 when the client holds this code under this number and it has not expired, else 100.
CREATE OR REPLACE FUNCTION jvr_export_out_pack__check_sec_code(
  p_client_id integer, p_client_type integer, p_num_security_code integer,
  p_security_code varchar, OUT p_error_code integer)
LANGUAGE plpgsql STABLE AS $$
BEGIN
  IF EXISTS (SELECT 1 FROM jvr_yd_security_code s
              WHERE s.client_id = p_client_id AND s.client_type = p_client_type
                AND s.num_security_code = p_num_security_code
                AND s.security_code = p_security_code
                AND (s.date_expiration IS NULL OR s.date_expiration >= localtimestamp)) THEN
    p_error_code := jvr_yd_coupon_error_code('ok');
  ELSE
    p_error_code := jvr_yd_coupon_error_code('security');
  END IF;
END
$$;

-- Generates the group's p_declared_amount coupons (1 to 10000), once: a group that exists
-- already answers 0 and is left as it is.
CREATE OR REPLACE FUNCTION jvr_export_out_pack__generate_coupons(
  p_group_coupons_id varchar, p_client_id integer, p_client_type integer, p_service_id integer,
  p_type_vc_limit integer, p_price double precision, p_nominal double precision,
  p_declared_amount integer, p_date_expiration timestamp, p_name_holder varchar,
  p_phone_number varchar, p_email varchar, OUT p_error_code integer)
LANGUAGE plpgsql AS $$
BEGIN
  IF coalesce(p_group_coupons_id, '') = '' OR p_client_id IS NULL OR p_client_type IS NULL
     OR coalesce(p_declared_amount, 0) NOT BETWEEN 1 AND 10000
     OR coalesce(p_price, 0) < 0 OR coalesce(p_nominal, 0) < 0 THEN
    p_error_code := jvr_yd_coupon_error_code('order');
    RETURN;
  END IF;
  INSERT INTO jvr_yd_coupon_group (group_coupons_id, client_id, client_type, service_id,
      type_vc_limit, price, nominal, declared_amount, date_expiration, name_holder, phone_number,
      email)
  VALUES (p_group_coupons_id, p_client_id, p_client_type, p_service_id, p_type_vc_limit, p_price,
      p_nominal, p_declared_amount, date_trunc('second', p_date_expiration), p_name_holder,
      p_phone_number, p_email)
  ON CONFLICT (group_coupons_id) DO NOTHING;
  IF FOUND THEN
    INSERT INTO yd_coupon (vc_id, vc_group_id, vc_number_view, vc_state_id, date_create, price)
    SELECT md5(p_group_coupons_id || ':' || n)::uuid::text, p_group_coupons_id,
           lpad(nextval('jvr_yd_coupon_number_seq')::text, 12, '0'), 1, localtimestamp(0),
           coalesce(p_price, 0)
      FROM generate_series(1, p_declared_amount) AS n;
  END IF;
  p_error_code := jvr_yd_coupon_error_code('ok');
END
$$;

-- Blocks again what the block requests of a group asked for (a group generated after its
-- block request arrived).
CREATE OR REPLACE FUNCTION jvr_export_out_pack__repeat_block_coupons(p_group_coupons_id varchar)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  UPDATE yd_coupon c SET vc_state_id = 2
   WHERE c.vc_group_id = p_group_coupons_id AND c.vc_state_id IN (1, 3)
     AND EXISTS (SELECT 1 FROM jvr_yd_coupon_request r
                  WHERE r.group_coupons_id = p_group_coupons_id AND r.type_request = 2
                    AND (r.vc_guid IS NULL OR r.vc_guid = c.vc_id));
END
$$;

-- Sets the state of one coupon of a group (p_vc_guid) or of all its coupons that may take it.
-- 101 for an unknown group or coupon; for one coupon 103 when it was serviced, and when it is
-- printed 104 if it was blocked.
CREATE OR REPLACE FUNCTION jvr_yd_set_coupon_state(
  p_group_coupons_id varchar, p_vc_guid varchar, p_state integer) RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
  v_state integer;
BEGIN
  IF NOT EXISTS (SELECT 1 FROM yd_coupon c WHERE c.vc_group_id = p_group_coupons_id) THEN
    RETURN jvr_yd_coupon_error_code('unknown');
  END IF;
  IF coalesce(p_vc_guid, '') = '' THEN
    UPDATE yd_coupon c SET vc_state_id = p_state
     WHERE c.vc_group_id = p_group_coupons_id
       AND c.vc_state_id IN (1, CASE WHEN p_state = 2 THEN 3 ELSE 1 END);
    RETURN jvr_yd_coupon_error_code('ok');
  END IF;
  SELECT c.vc_state_id INTO v_state FROM yd_coupon c
   WHERE c.vc_id = p_vc_guid AND c.vc_group_id = p_group_coupons_id FOR UPDATE;
  IF NOT FOUND THEN
    RETURN jvr_yd_coupon_error_code('unknown');
  ELSIF v_state = 4 THEN
    RETURN jvr_yd_coupon_error_code('serviced');
  ELSIF v_state = 2 AND p_state = 3 THEN
    RETURN jvr_yd_coupon_error_code('blocked');
  ELSIF v_state <> p_state THEN
    UPDATE yd_coupon SET vc_state_id = p_state WHERE vc_id = p_vc_guid;
  END IF;
  RETURN jvr_yd_coupon_error_code('ok');
END
$$;

CREATE OR REPLACE FUNCTION jvr_export_out_pack__block_coupons(
  p_group_coupons_id varchar, p_vc_guid varchar, OUT p_error_code integer)
LANGUAGE plpgsql AS $$
BEGIN
  p_error_code := jvr_yd_set_coupon_state(p_group_coupons_id, p_vc_guid, 2);
END
$$;

CREATE OR REPLACE FUNCTION jvr_export_out_pack__print_coupons(
  p_group_coupons_id varchar, p_vc_guid varchar, OUT p_error_code integer)
LANGUAGE plpgsql AS $$
BEGIN
  p_error_code := jvr_yd_set_coupon_state(p_group_coupons_id, p_vc_guid, 3);
END
$$;

-- The request's answer: accepted for 0, refused with the code as its cause otherwise.
CREATE OR REPLACE FUNCTION jvr_export_out_pack__set_vc_request_status(
  p_request_id integer, p_error_code integer)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  UPDATE jvr_yd_coupon_request
     SET request_state_id = CASE WHEN coalesce(p_error_code, 0) = 0 THEN 1 ELSE 2 END,
         cancel_cause_id = nullif(p_error_code, 0), date_of_answer = localtimestamp(0)
   WHERE request_id = p_request_id
     AND (request_state_id, cancel_cause_id) IS DISTINCT FROM
         (CASE WHEN coalesce(p_error_code, 0) = 0 THEN 1 ELSE 2 END, nullif(p_error_code, 0));
END
$$;
