-- Online limits, tariffs, coupons, answers to the web side's requests and receipts of web
-- packages: the rest of the processing centre's model that the export reads.

-- kind_limit 0: a limit of money, 1: of quantity; limit_type 0, 1, 2: the period kinds that the
-- export combines with kind_limit into one number.
CREATE TABLE IF NOT EXISTS yd_onl_limit (
  customers_id   varchar(40) NOT NULL,
  services_id    integer NOT NULL,
  kind_limit     integer NOT NULL,
  limit_type     integer NOT NULL,
  daily_limit    double precision,
  weekly_limit   double precision,
  monthly_limit  double precision,
  active         integer NOT NULL DEFAULT 1,
  receive_vc     integer NOT NULL DEFAULT 0,
  change_seq     bigint NOT NULL DEFAULT 0,
  PRIMARY KEY (customers_id, services_id, kind_limit, limit_type)
);

CREATE TABLE IF NOT EXISTS yd_onl_card (
  cardnum          varchar(40) PRIMARY KEY,
  onl_client       varchar(40) NOT NULL,
  schedule         varchar(7),
  time_from        integer NOT NULL DEFAULT 0,
  time_to          integer NOT NULL DEFAULT 1440,
  online_cardtype  integer NOT NULL DEFAULT 0,
  platenum         varchar(40),
  is_deleted       integer NOT NULL DEFAULT 0,
  change_seq       bigint NOT NULL DEFAULT 0
);

CREATE TABLE IF NOT EXISTS yd_onl_card_limit (
  card_num       varchar(40) NOT NULL,
  services_id    integer NOT NULL,
  kind_limit     integer NOT NULL,
  limit_type     integer NOT NULL,
  daily_limit    double precision,
  weekly_limit   double precision,
  monthly_limit  double precision,
  active         integer NOT NULL DEFAULT 1,
  ind_limit      integer NOT NULL DEFAULT 0,
  is_deleted     integer NOT NULL DEFAULT 0,
  change_seq     bigint NOT NULL DEFAULT 0,
  PRIMARY KEY (card_num, services_id, kind_limit, limit_type)
);

CREATE TABLE IF NOT EXISTS yd_tarif (
  data_id                integer PRIMARY KEY,
  id_bazovoi_gr_tarifov  integer,
  is_deleted             integer NOT NULL DEFAULT 0,
  change_seq             bigint NOT NULL DEFAULT 0
);

CREATE TABLE IF NOT EXISTS yd_tarif_rate (
  tarif_id    integer NOT NULL,
  service_id  integer NOT NULL,
  start_date  timestamp(0) NOT NULL,
  tzena       double precision NOT NULL,
  is_deleted  integer NOT NULL DEFAULT 0,
  change_seq  bigint NOT NULL DEFAULT 0,
  PRIMARY KEY (tarif_id, service_id, start_date)
);

CREATE TABLE IF NOT EXISTS yd_tarif_discount (
  tarif_id          integer NOT NULL,
  service_id        integer NOT NULL,
  scidka            double precision NOT NULL,
  discount_type_id  integer NOT NULL DEFAULT 0,
  is_deleted        integer NOT NULL DEFAULT 0,
  change_seq        bigint NOT NULL DEFAULT 0,
  PRIMARY KEY (tarif_id, service_id)
);

CREATE TABLE IF NOT EXISTS yd_coupon_limit (
  customers_id   varchar(40) NOT NULL,
  services_id    integer NOT NULL,
  kind_limit     integer NOT NULL,
  limit_type     integer NOT NULL,
  daily_limit    double precision,
  weekly_limit   double precision,
  monthly_limit  double precision,
  active         integer NOT NULL DEFAULT 1,
  change_seq     bigint NOT NULL DEFAULT 0,
  PRIMARY KEY (customers_id, services_id, kind_limit, limit_type)
);

CREATE TABLE IF NOT EXISTS yd_coupon (
  vc_id           varchar(40) PRIMARY KEY,
  vc_group_id     varchar(40) NOT NULL,
  vc_number_view  varchar(40) NOT NULL,
  vc_state_id     integer NOT NULL DEFAULT 1,
  date_create     timestamp(0) NOT NULL,
  date_service    timestamp(0),
  price           double precision NOT NULL DEFAULT 0,
  card_num_vc     varchar(40),
  change_seq      bigint NOT NULL DEFAULT 0
);

CREATE TABLE IF NOT EXISTS yd_coupon_setting (
  customers_id         varchar(40) PRIMARY KEY,
  receive_vc           integer NOT NULL DEFAULT 0,
  vc_fp                integer NOT NULL DEFAULT 0,
  vc_posp              integer NOT NULL DEFAULT 0,
  vc_last_date_create  timestamp(0),
  pin_exp_date         timestamp(0),
  pin_state            integer,
  code_table_num       integer NOT NULL DEFAULT 0,
  code_count           integer NOT NULL DEFAULT 0,
  code_exp_date        timestamp(0),
  change_seq           bigint NOT NULL DEFAULT 0
);

-- Answers to the web side's requests. kind: 'DR' recharge, 'DD' debit, 'OIL' change of limit,
-- 'ONL_LIM' online card limit, 'COUPON' coupon request.
CREATE TABLE IF NOT EXISTS yd_request_result (
  kind              varchar(10) NOT NULL CHECK (kind IN ('DR', 'DD', 'OIL', 'ONL_LIM', 'COUPON')),
  request_id        integer NOT NULL,
  request_state_id  integer NOT NULL,
  cancel_cause_id   integer,
  date_begin        timestamp(0),
  date_end          timestamp(0),
  group_id          integer,
  id_in_group       integer,
  price             double precision,
  date_of_answer    timestamp(0),
  guid              varchar(40),
  change_seq        bigint NOT NULL DEFAULT 0,
  PRIMARY KEY (kind, request_id)
);

-- Web packages received by the YD side, confirmed back in PACKAGE_CONFIRM_LIST.
CREATE TABLE IF NOT EXISTS yd_in_package_receipt (
  package_id             varchar(38) PRIMARY KEY,
  datetime_last_receipt  timestamp(0) NOT NULL,
  count_receipt          integer NOT NULL DEFAULT 1,
  state                  integer NOT NULL DEFAULT 0,
  change_seq             bigint NOT NULL DEFAULT 0
);

DO $$
DECLARE
  t text;
BEGIN
  FOREACH t IN ARRAY ARRAY['yd_emitent', 'yd_pos', 'yd_pos_price', 'yd_client', 'yd_card',
      'yd_purse', 'yd_account', 'yd_mifare', 'yd_transaction', 'yd_trn_goods', 'yd_onl_limit',
      'yd_onl_card', 'yd_onl_card_limit', 'yd_tarif', 'yd_tarif_rate', 'yd_tarif_discount',
      'yd_coupon_limit', 'yd_coupon', 'yd_coupon_setting', 'yd_request_result',
      'yd_in_package_receipt'] LOOP
    PERFORM yd_track_changes(t);
  END LOOP;
END
$$;

CREATE OR REPLACE FUNCTION yd_client_created() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  NEW.created_seq := NEW.change_seq;
  RETURN NEW;
END
$$;
-- Runs after yd_client_touch (triggers fire in name order).
CREATE OR REPLACE TRIGGER yd_client_zz_created BEFORE INSERT ON yd_client
  FOR EACH ROW EXECUTE FUNCTION yd_client_created();

CREATE INDEX IF NOT EXISTS yd_transaction_seq ON yd_transaction (change_seq);
CREATE INDEX IF NOT EXISTS yd_trn_goods_seq ON yd_trn_goods (change_seq);
CREATE INDEX IF NOT EXISTS yd_client_seq ON yd_client (change_seq);
CREATE INDEX IF NOT EXISTS yd_card_seq ON yd_card (change_seq);
