-- Clients' requests made on the web portal (sent to the processing centre by the web-out
-- export) with the answers that come back; online limits, tariffs and coupons.

CREATE TABLE IF NOT EXISTS jvr_dr_request (          -- recharge
  dr_request_id         integer PRIMARY KEY,
  emitent_web_id        integer,
  client_web_id         integer,
  card_number           varchar,
  service_id            integer,
  amount                numeric,
  date_of               timestamp(0),
  request_state_id      integer,
  cancel_cause_id       integer,
  date_begin            timestamp(0),
  date_end              timestamp(0),
  dr_group_id           integer,
  dr_id_in_group        integer,
  price                 numeric,
  date_of_answer        timestamp(0),
  date_update           timestamp(0) NOT NULL DEFAULT localtimestamp(0)
);

CREATE TABLE IF NOT EXISTS jvr_dd_request (          -- debit
  dd_request_id         integer PRIMARY KEY,
  emitent_web_id        integer,
  client_web_id         integer,
  card_number           varchar,
  service_id            integer,
  amount                numeric,
  date_of               timestamp(0),
  request_state_id      integer,
  cancel_cause_id       integer,
  date_begin            timestamp(0),
  date_end              timestamp(0),
  dd_group_id           integer,
  dd_id_in_group        integer,
  price                 numeric,
  date_of_answer        timestamp(0),
  date_update           timestamp(0) NOT NULL DEFAULT localtimestamp(0)
);

CREATE TABLE IF NOT EXISTS jvr_oil_request (         -- limit change
  oil_request_id        integer PRIMARY KEY,
  emitent_web_id        integer,
  client_web_id         integer,
  card_number           varchar,
  request_state_id      integer,
  cancel_cause_id       integer,
  date_begin            timestamp(0),
  date_end              timestamp(0),
  date_of_answer        timestamp(0),
  guid                  varchar,
  date_update           timestamp(0) NOT NULL DEFAULT localtimestamp(0)
);

CREATE TABLE IF NOT EXISTS jvr_onl_limit_card_request (
  request_id            integer PRIMARY KEY,
  emitent_web_id        integer,
  client_web_id         integer,
  card_number           varchar,
  request_state_id      integer,
  cancel_cause_id       integer,
  date_of_answer        timestamp(0),
  date_update           timestamp(0) NOT NULL DEFAULT localtimestamp(0)
);

CREATE TABLE IF NOT EXISTS jvr_coupon_request (
  request_id            integer PRIMARY KEY,
  emitent_web_id        integer,
  client_web_id         integer,
  request_state_id      integer,
  cancel_cause_id       integer,
  date_of_answer        timestamp(0),
  date_update           timestamp(0) NOT NULL DEFAULT localtimestamp(0)
);

-- Online cards and limits.
CREATE TABLE IF NOT EXISTS jvr_web_onl_card (
  card_num              varchar PRIMARY KEY,
  onl_client_id         varchar,
  days_schedule         varchar,
  time_from             integer,
  time_to               integer,
  plate_num             varchar,
  card_type             integer
);

CREATE TABLE IF NOT EXISTS jvr_web_onl_client_limit (
  emitent_web_id        integer NOT NULL,
  onl_client_id         varchar NOT NULL,
  limit_type_id         integer NOT NULL,
  service_petrol_id     integer NOT NULL,
  daily_limit           numeric,
  weekly_limit          numeric,
  monthly_limit         numeric,
  active                integer,
  can_create_vc         integer,
  PRIMARY KEY (emitent_web_id, onl_client_id, limit_type_id, service_petrol_id)
);

CREATE TABLE IF NOT EXISTS jvr_web_onl_card_limit (
  emitent_web_id        integer NOT NULL,
  card_num              varchar NOT NULL,
  limit_type_id         integer NOT NULL,
  service_petrol_id     integer NOT NULL,
  daily_limit           numeric,
  weekly_limit          numeric,
  monthly_limit         numeric,
  active                integer,
  is_ind_limit          integer,
  PRIMARY KEY (emitent_web_id, card_num, limit_type_id, service_petrol_id)
);

CREATE TABLE IF NOT EXISTS jvr_web_coupon_limit (
  emitent_web_id        integer NOT NULL,
  onl_client_id         varchar NOT NULL,
  limit_type_id         integer NOT NULL,
  service_petrol_id     integer NOT NULL,
  daily_limit           numeric,
  weekly_limit          numeric,
  monthly_limit         numeric,
  active                integer,
  PRIMARY KEY (emitent_web_id, onl_client_id, limit_type_id, service_petrol_id)
);

-- Client tariffs.
CREATE TABLE IF NOT EXISTS jvr_web_client_tarif (
  emitent_web_id        integer NOT NULL,
  tarif_petrol_id       integer NOT NULL,
  base_tarif_id         integer,
  PRIMARY KEY (emitent_web_id, tarif_petrol_id)
);

CREATE TABLE IF NOT EXISTS jvr_web_client_tarif_price (
  emitent_web_id        integer NOT NULL,
  tarif_petrol_id       integer NOT NULL,
  service_petrol_id     integer NOT NULL,
  start_date            timestamp(0) NOT NULL,
  price                 numeric,
  PRIMARY KEY (emitent_web_id, tarif_petrol_id, service_petrol_id, start_date)
);

CREATE TABLE IF NOT EXISTS jvr_web_client_tarif_discount (
  emitent_web_id        integer NOT NULL,
  tarif_petrol_id       integer NOT NULL,
  service_petrol_id     integer NOT NULL,
  discount              numeric,
  discount_type         integer,
  PRIMARY KEY (emitent_web_id, tarif_petrol_id, service_petrol_id)
);

-- Virtual coupons; archived ones move to jvr_web_coupon_archive (web administration) and are
-- never updated by a package again.
CREATE TABLE IF NOT EXISTS jvr_web_coupon (
  vc_guid               varchar PRIMARY KEY,
  group_coupons_id      varchar,
  vc_state_id           integer,
  vc_number             varchar,
  date_create           timestamp(0),
  date_service          timestamp(0),
  card_number           varchar,
  price                 numeric,
  date_update           timestamp(0) NOT NULL DEFAULT localtimestamp(0)
);

CREATE TABLE IF NOT EXISTS jvr_web_coupon_archive (
  vc_guid               varchar PRIMARY KEY,
  group_coupons_id      varchar,
  vc_state_id           integer,
  vc_number             varchar,
  date_create           timestamp(0),
  date_service          timestamp(0),
  card_number           varchar,
  price                 numeric,
  date_archive          timestamp(0) NOT NULL DEFAULT localtimestamp(0)
);

CREATE TABLE IF NOT EXISTS jvr_web_coupon_settings (
  onl_client_id         varchar PRIMARY KEY,
  can_create_vc         integer,
  can_fp                integer,
  can_posp              integer,
  last_date_create      timestamp(0),
  pin_exp_date          timestamp(0),
  pin_state             integer,
  code_table_num        integer,
  code_count            integer,
  code_exp_date         timestamp(0)
);
