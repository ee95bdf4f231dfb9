-- Clients' requests that arrive from the web portal (web-to-YD packages), one table per kind,
-- keyed by the web side's request id. A request arrives with request_state_id 0 (received); the
-- requests window accepts (1) or refuses (2) it. Every answer goes to yd_request_result, from
-- where the next YD-to-web package carries it back.

-- Recharge (kind 'DR') and debit (kind 'DD') requests: one shape, one table.
CREATE TABLE IF NOT EXISTS jvr_yd_payment_request (
  kind              varchar(2) COLLATE "C" NOT NULL CHECK (kind IN ('DR', 'DD')),
  request_id        integer NOT NULL,
  client_id         integer NOT NULL,
  client_type       integer NOT NULL,
  card_number       varchar(40) COLLATE "C",
  service_id        integer,
  amount            double precision,
  date_of           timestamp(0),
  request_state_id  integer NOT NULL DEFAULT 0,
  cancel_cause_id   integer,
  date_begin        timestamp(0),
  date_end          timestamp(0),
  price             double precision,
  group_id          integer,
  id_in_group       integer,
  date_of_answer    timestamp(0),
  send_state        integer NOT NULL DEFAULT 0,
  date_receipt      timestamp(0) NOT NULL DEFAULT localtimestamp(0),
  PRIMARY KEY (kind, request_id)
);
CREATE INDEX IF NOT EXISTS jvr_yd_payment_request_date ON jvr_yd_payment_request (kind, date_of);

-- Changes of a card's limit (OIL); the current limit as the client saw it.
CREATE TABLE IF NOT EXISTS jvr_yd_oil_request (
  oil_request_id    integer PRIMARY KEY,
  client_id         integer NOT NULL,
  client_type       integer NOT NULL,
  card_number       varchar(40) COLLATE "C",
  service_id        integer,
  amount            double precision,
  date_of           timestamp(0),
  date_begin        timestamp(0),
  current_limit     double precision,
  current_type      integer,
  current_kind      integer,
  current_services  varchar(255),
  request_state_id  integer NOT NULL DEFAULT 0,
  cancel_cause_id   integer,
  date_end          timestamp(0),
  date_of_answer    timestamp(0),
  guid              varchar(40) COLLATE "C",
  date_receipt      timestamp(0) NOT NULL DEFAULT localtimestamp(0)
);
CREATE INDEX IF NOT EXISTS jvr_yd_oil_request_date ON jvr_yd_oil_request (date_of);

-- Changes of a card's online limits (ILO). limit_type is the YD limit type (0, 1, 2); NULL when
-- the web side sent a value the YD side does not know.
CREATE TABLE IF NOT EXISTS jvr_yd_ilo_card_request (
  request_id        integer PRIMARY KEY,
  client_id         integer NOT NULL,
  client_type       integer NOT NULL,
  card_number       varchar(40) COLLATE "C",
  service_id        integer,
  daily_limit       double precision,
  weekly_limit      double precision,
  monthly_limit     double precision,
  limit_type        integer,
  date_of           timestamp(0),
  is_ind_limit      integer,
  request_state_id  integer NOT NULL DEFAULT 0,
  cancel_cause_id   integer,
  date_of_answer    timestamp(0),
  date_receipt      timestamp(0) NOT NULL DEFAULT localtimestamp(0)
);
CREATE INDEX IF NOT EXISTS jvr_yd_ilo_card_request_date ON jvr_yd_ilo_card_request (date_of);

-- Lost cards to block, and new holder names. The texts are kept in Windows-1251 with "\u"
-- escapes, cut to 40 characters.
CREATE TABLE IF NOT EXISTS jvr_yd_lost_card_request (
  lost_card_req_id  integer PRIMARY KEY,
  client_id         integer NOT NULL,
  client_type       integer NOT NULL,
  card_number       varchar(40) COLLATE "C",
  date_create       timestamp(0),
  lost_comment      varchar(40),
  send_state        integer NOT NULL DEFAULT 0,
  request_state_id  integer NOT NULL DEFAULT 0,
  date_receipt      timestamp(0) NOT NULL DEFAULT localtimestamp(0)
);

CREATE TABLE IF NOT EXISTS jvr_yd_ch_holder_request (
  ch_card_holder_req_id  integer PRIMARY KEY,
  client_id              integer NOT NULL,
  client_type            integer NOT NULL,
  card_number            varchar(40) COLLATE "C",
  date_create            timestamp(0),
  card_holder_name       varchar(40),
  send_state             integer NOT NULL DEFAULT 0,
  request_state_id       integer NOT NULL DEFAULT 0,
  date_receipt           timestamp(0) NOT NULL DEFAULT localtimestamp(0)
);

-- The state a client asked for last (the web side sends no request id for it).
CREATE TABLE IF NOT EXISTS jvr_yd_client_state_request (
  client_id         integer NOT NULL,
  client_type       integer NOT NULL,
  new_state         integer,
  request_state_id  integer NOT NULL DEFAULT 0,
  date_receipt      timestamp(0) NOT NULL DEFAULT localtimestamp(0),
  PRIMARY KEY (client_id, client_type)
);

-- Block-card requests can be switched off for the whole processing centre (the store routine
-- then answers -1 and keeps nothing).
ALTER TABLE yd_centre_params ADD COLUMN IF NOT EXISTS lost_card_requests integer NOT NULL DEFAULT 1;

-- The text fitted to a Windows-1251 column of p_len characters: an escape cut in the middle is
-- dropped whole.
CREATE OR REPLACE FUNCTION jvr_yd_fit_text(p_text text, p_len integer) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF p_text IS NULL OR length(p_text) <= p_len THEN
    RETURN p_text;
  END IF;
  RETURN regexp_replace(left(p_text, p_len), '\\(u[0-9A-Fa-f]{0,3})?$', '');
END
$$;

-- An answered request (state other than 0) goes into yd_request_result. TG_ARGV: the kind (a
-- row's own column kind wins) and the name of the request id column; the optional columns are
-- read by name.
CREATE OR REPLACE FUNCTION jvr_yd_request_answered() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
  r jsonb := to_jsonb(NEW);
BEGIN
  INSERT INTO yd_request_result (kind, request_id, request_state_id, cancel_cause_id, date_begin,
      date_end, group_id, id_in_group, price, date_of_answer, guid)
  VALUES (coalesce(r ->> 'kind', TG_ARGV[0]), (r ->> TG_ARGV[1])::integer, NEW.request_state_id,
      (r ->> 'cancel_cause_id')::integer, (r ->> 'date_begin')::timestamp,
      (r ->> 'date_end')::timestamp, (r ->> 'group_id')::integer, (r ->> 'id_in_group')::integer,
      (r ->> 'price')::double precision,
      coalesce((r ->> 'date_of_answer')::timestamp, localtimestamp(0)), r ->> 'guid')
  ON CONFLICT (kind, request_id) DO UPDATE SET
      request_state_id = EXCLUDED.request_state_id, cancel_cause_id = EXCLUDED.cancel_cause_id,
      date_begin = EXCLUDED.date_begin, date_end = EXCLUDED.date_end, group_id = EXCLUDED.group_id,
      id_in_group = EXCLUDED.id_in_group, price = EXCLUDED.price,
      date_of_answer = EXCLUDED.date_of_answer, guid = EXCLUDED.guid;
  RETURN NULL;
END
$$;

CREATE OR REPLACE TRIGGER jvr_yd_payment_request_answered AFTER UPDATE ON jvr_yd_payment_request
  FOR EACH ROW WHEN (NEW.request_state_id <> 0)
  EXECUTE FUNCTION jvr_yd_request_answered('', 'request_id');
CREATE OR REPLACE TRIGGER jvr_yd_oil_request_answered AFTER UPDATE ON jvr_yd_oil_request
  FOR EACH ROW WHEN (NEW.request_state_id <> 0)
  EXECUTE FUNCTION jvr_yd_request_answered('OIL', 'oil_request_id');
CREATE OR REPLACE TRIGGER jvr_yd_ilo_card_request_answered AFTER UPDATE ON jvr_yd_ilo_card_request
  FOR EACH ROW WHEN (NEW.request_state_id <> 0)
  EXECUTE FUNCTION jvr_yd_request_answered('ONL_LIM', 'request_id');
