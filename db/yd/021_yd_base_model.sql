-- The least model of the processing centre (issuers, clients, cards, purses, accounts, services,
-- service points and prices, transactions, tariffs, limits, coupons, request answers) that the
-- YD-to-web export reads. The processing centre itself owns richer data; these tables stand in for
-- it in this schema. Rows are never deleted: a removal is an update with is_deleted = 1, which the
-- lists send as operation 2.

-- Issuers and their filials; exactly one row is the own one (is_own).
CREATE TABLE IF NOT EXISTS yd_emitent (
  emt_id        integer NOT NULL,
  fll_id        integer NOT NULL,
  emt_name      varchar(255) NOT NULL,
  emt_active    integer NOT NULL DEFAULT 1,
  emt_firm_id   integer,
  is_own        boolean NOT NULL DEFAULT false,
  change_seq    bigint NOT NULL DEFAULT 0,
  PRIMARY KEY (emt_id, fll_id)
);
CREATE UNIQUE INDEX IF NOT EXISTS yd_emitent_own ON yd_emitent (is_own) WHERE is_own;

-- Settings of the own issuer handed to the web side (EMITENT_CONFIGS_LIST).
CREATE TABLE IF NOT EXISTS yd_emitent_config (
  code   varchar(50) PRIMARY KEY,
  value  varchar(255)
);

-- One row: discount and RFID options of the processing centre.
CREATE TABLE IF NOT EXISTS yd_centre_params (
  id                   integer PRIMARY KEY DEFAULT 1 CHECK (id = 1),
  active_discount      integer NOT NULL DEFAULT 0,
  ad_calc_month_count  integer,
  has_rfid             integer NOT NULL DEFAULT 0
);

CREATE TABLE IF NOT EXISTS yd_service (
  srv_id           integer PRIMARY KEY,
  srv_name         varchar(255) NOT NULL,
  srv_mes          varchar(50),
  srv_active       integer NOT NULL DEFAULT 1,
  srv_is_currency  integer NOT NULL DEFAULT 0
);

-- Service points (POS) and their prices.
CREATE TABLE IF NOT EXISTS yd_pos (
  pos_emitent  integer NOT NULL,
  pos_filial   integer NOT NULL,
  pos_number   integer NOT NULL,
  pos_name     varchar(255),
  pos_address  varchar(255),
  is_deleted   integer NOT NULL DEFAULT 0,
  change_seq   bigint NOT NULL DEFAULT 0,
  PRIMARY KEY (pos_emitent, pos_filial, pos_number)
);

CREATE TABLE IF NOT EXISTS yd_pos_price (
  pos_id            integer NOT NULL,
  service_id        integer NOT NULL,
  price_num         integer NOT NULL DEFAULT 0,
  term_price        numeric(18, 4) NOT NULL,
  price_start_date  timestamp(0) NOT NULL,
  status            integer NOT NULL DEFAULT 1,
  change_seq        bigint NOT NULL DEFAULT 0,
  PRIMARY KEY (pos_id, service_id, price_num)
);

-- Clients. source 1: the processing centre's own (YD) clients, 2: clients of the loyalty module
-- (TQN). cln_type 1: firm, 2: private person (the TQN lists send 3 and 4).
CREATE TABLE IF NOT EXISTS yd_client (
  cln_id             integer PRIMARY KEY,
  source             smallint NOT NULL DEFAULT 1 CHECK (source IN (1, 2)),
  cln_type           integer NOT NULL CHECK (cln_type IN (1, 2)),
  cln_name           varchar(255) NOT NULL,
  name_for_report    varchar(255),
  e_mail             varchar(255),
  in_black_list      integer NOT NULL DEFAULT 0,
  max_gr_card_num    varchar(40),
  sl_al_debtor_sign  integer NOT NULL DEFAULT 0,
  sl_in_debtor_sign  integer NOT NULL DEFAULT 0,
  ml_al_debtor_sign  integer NOT NULL DEFAULT 0,
  ml_in_debtor_sign  integer NOT NULL DEFAULT 0,
  wl_al_debtor_sign  integer,
  wl_in_debtor_sign  integer,
  phone              varchar(60),
  fax                varchar(60),
  onl_client_id      varchar(40),
  inn                varchar(20),
  kpp                varchar(20),
  address            varchar(255),
  fact_address       varchar(255),
  account            varchar(40),
  bank_name          varchar(255),
  corr_account       varchar(40),
  bik                varchar(20),
  consignee_id       integer,
  buyer_firm_id      integer,
  contract_date      timestamp(0),
  contract_num       varchar(40),
  director_fio       varchar(255),
  director_post      varchar(255),
  controller_fio     varchar(255),
  warrant_number     varchar(40),
  warrant_date       timestamp(0),
  manager_email      varchar(255),
  client_tarif       integer,
  birth              timestamp(0),
  sex                varchar(1),
  created_seq        bigint NOT NULL DEFAULT 0,
  change_seq         bigint NOT NULL DEFAULT 0
);

-- The client's state on the web side (0 not in the web, 1 sent to the web, 2 invitation sent, 3 no
-- subscription, 4 subscribed, 5 blocked), whether the administrator chose it for the export
-- (export_to_jvr 1), whether it is in work, and the administrator's note.
ALTER TABLE yd_client ADD COLUMN IF NOT EXISTS jvr_state integer NOT NULL DEFAULT 0;
ALTER TABLE yd_client ADD COLUMN IF NOT EXISTS export_to_jvr integer NOT NULL DEFAULT 0;
ALTER TABLE yd_client ADD COLUMN IF NOT EXISTS in_work integer NOT NULL DEFAULT 1;
ALTER TABLE yd_client ADD COLUMN IF NOT EXISTS note varchar(255);
DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_constraint WHERE conname = 'yd_client_web_state') THEN
    ALTER TABLE yd_client ADD CONSTRAINT yd_client_web_state
      CHECK (jvr_state BETWEEN 0 AND 5 AND export_to_jvr IN (0, 1) AND in_work IN (0, 1));
  END IF;
END
$$;

CREATE TABLE IF NOT EXISTS yd_card (
  crd_graphnum        varchar(40) PRIMARY KEY,
  client_id           integer NOT NULL REFERENCES yd_client,
  crd_state           integer NOT NULL DEFAULT 1,
  crd_holder          varchar(255),
  prs_bns_exist       integer NOT NULL DEFAULT 0,
  prs_bonus_size      double precision NOT NULL DEFAULT 0,
  prs_bonus_quota     double precision NOT NULL DEFAULT 0,
  max_consumption     double precision,
  petroltank          double precision,
  is_vc_card          integer NOT NULL DEFAULT 0,
  tqn_type            integer,
  current_bonus       double precision,
  max_bonus           double precision,
  old_bonus           double precision,
  discont_percent     double precision,
  expiry_date         timestamp(0),
  ad_bonus            double precision,
  ad_begin_of_period  timestamp(0),
  change_seq          bigint NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS yd_card_client ON yd_card (client_id);

CREATE TABLE IF NOT EXISTS yd_purse (
  card_num           varchar(40) NOT NULL REFERENCES yd_card,
  srv_id             integer NOT NULL,
  prs_balance        double precision NOT NULL DEFAULT 0,
  prs_balance_quota  double precision NOT NULL DEFAULT 0,
  prs_quota          double precision NOT NULL DEFAULT 0,
  prs_quota_type     integer NOT NULL DEFAULT 0,
  prs_quota_kind     integer NOT NULL DEFAULT 0,
  prs_schema_num     integer NOT NULL DEFAULT 0,
  change_seq         bigint NOT NULL DEFAULT 0,
  PRIMARY KEY (card_num, srv_id)
);

CREATE TABLE IF NOT EXISTS yd_account (
  client_id          integer NOT NULL REFERENCES yd_client,
  srv_id             integer NOT NULL,
  balance            double precision NOT NULL DEFAULT 0,
  dl_inform_barrier  double precision NOT NULL DEFAULT 0,
  dl_alarm_barrier   double precision NOT NULL DEFAULT 0,
  ml_inform_barrier  double precision NOT NULL DEFAULT 0,
  ml_alarm_barrier   double precision NOT NULL DEFAULT 0,
  time_credit        double precision,
  overdraft          double precision,
  limit_overdraft    double precision,
  vc_sum             double precision,
  change_seq         bigint NOT NULL DEFAULT 0,
  PRIMARY KEY (client_id, srv_id)
);

-- Mifare tags: on a card (card_num set) or on the client itself.
CREATE TABLE IF NOT EXISTS yd_mifare (
  mifare_num         varchar(40) PRIMARY KEY,
  mifare_serial_num  varchar(40),
  client_id          integer NOT NULL REFERENCES yd_client,
  card_num           varchar(40) REFERENCES yd_card,
  days               varchar(7),
  time_from          integer NOT NULL DEFAULT 0,
  time_to            integer NOT NULL DEFAULT 1440,
  petroltank         integer NOT NULL DEFAULT 0,
  vehicle_name       varchar(255),
  vehicle_number     varchar(40),
  change_seq         bigint NOT NULL DEFAULT 0
);

CREATE TABLE IF NOT EXISTS yd_transaction (
  trn_guid          varchar(40) PRIMARY KEY,
  card_num          varchar(40) NOT NULL REFERENCES yd_card,
  emt_pos           integer NOT NULL,
  fil_pos           integer NOT NULL,
  pos_num           integer NOT NULL,
  term_num          integer NOT NULL DEFAULT 0,
  dateof            timestamp(0) NOT NULL,
  srv_id            integer NOT NULL,
  curr_id           integer NOT NULL DEFAULT 0,
  amount            double precision NOT NULL DEFAULT 0,
  cost_on_pos       double precision NOT NULL DEFAULT 0,
  cost_client       double precision NOT NULL DEFAULT 0,
  price_on_pos      double precision NOT NULL DEFAULT 0,
  price_client      double precision NOT NULL DEFAULT 0,
  delta_cost        double precision NOT NULL DEFAULT 0,
  delta_price       double precision NOT NULL DEFAULT 0,
  pos_delta_cost    double precision NOT NULL DEFAULT 0,
  pos_delta_price   double precision NOT NULL DEFAULT 0,
  schema_num        integer,
  trn_type          integer NOT NULL DEFAULT 0,
  acc_comment       varchar(255),
  odometr           double precision,
  rfid_num          double precision,
  discount_percent  double precision,
  discount_type     integer,
  trn_bonus         double precision,
  current_bonus     double precision,
  change_seq        bigint NOT NULL DEFAULT 0
);

-- Goods lines of transactions (IBS); guid_139 is the transaction's guid.
CREATE TABLE IF NOT EXISTS yd_trn_goods (
  line_guid   varchar(40) PRIMARY KEY,
  guid_139    varchar(40) NOT NULL REFERENCES yd_transaction,
  gdscode     varchar(40),
  gdsname     varchar(255),
  amount      double precision NOT NULL DEFAULT 0,
  price       double precision NOT NULL DEFAULT 0,
  change_seq  bigint NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS yd_trn_goods_trn ON yd_trn_goods (guid_139);
