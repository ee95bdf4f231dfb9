-- What the portal shows in its visitors' languages: the phrases (the web names of terms and
-- service schemes, the names of transaction groups and feedback types, per language), the help
-- items, and the terms and schemes that the phrases name. Texts are stored with "\u" escapes: a
-- typed character takes up to six stored ones, so each column holds six times what its window
-- accepts.
SET client_encoding = 'UTF8';
SELECT set_config('search_path', format('%I, oracle, public, pg_temp', current_schema()), true);

-- type_id 1 a term (id: the term's id), 2 a service scheme (id: scheme type x 100 + number), 3 a
-- transaction group, 4 a feedback type (id: the group's or the type's id).
CREATE TABLE IF NOT EXISTS jvr_web_phrase (
  type_id  integer       NOT NULL CHECK (type_id BETWEEN 1 AND 4),
  id       integer       NOT NULL,
  lang_id  integer       NOT NULL REFERENCES jvr_web_lang ON DELETE CASCADE,
  phrase   varchar(1530) NOT NULL,
  PRIMARY KEY (type_id, id, lang_id)
);

CREATE OR REPLACE VIEW v_jvr_phrases AS
  SELECT type_id, id, lang_id, phrase FROM jvr_web_phrase;

-- Stores one phrase (an empty text removes it: the stored name shows again).
CREATE OR REPLACE FUNCTION jvr_utils__put_phrase(p_type_id integer, p_id integer, p_lang_id integer, p_phrase varchar)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM jvr_web_lang WHERE lng_id = p_lang_id) THEN
    RAISE EXCEPTION 'language % does not exist', p_lang_id USING ERRCODE = 'P0002';
  END IF;
  IF nullif(p_phrase, '') IS NULL THEN
    DELETE FROM jvr_web_phrase WHERE type_id = p_type_id AND id = p_id AND lang_id = p_lang_id;
  ELSE
    INSERT INTO jvr_web_phrase (type_id, id, lang_id, phrase) VALUES (p_type_id, p_id, p_lang_id, p_phrase)
    ON CONFLICT (type_id, id, lang_id) DO UPDATE SET phrase = EXCLUDED.phrase;
  END IF;
END
$$;

-- The translation of a transaction group's (type 3) or a feedback type's (type 4) name. The
-- feedback types belong to the portal settings, which only the administration login is shown: the
-- operator translates the groups only (with the owner's rights current_user is the owner).
CREATE OR REPLACE FUNCTION jvr_utils__upd_phrase_translation(
  p_id integer, p_lang_id integer, p_type_id integer, p_phrase varchar) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
  IF p_type_id = 4 AND session_user::text <> 'jvr_user' AND session_user <> current_user THEN
    RAISE EXCEPTION 'The login "%" may not translate the feedback types', session_user USING ERRCODE = '42501';
  END IF;
  IF p_type_id = 3 THEN
    IF NOT EXISTS (SELECT 1 FROM jvr_web_trntype_group WHERE group_id = p_id) THEN
      RAISE EXCEPTION 'transaction group % does not exist', p_id USING ERRCODE = 'P0002';
    END IF;
  ELSIF p_type_id = 4 THEN
    IF NOT EXISTS (SELECT 1 FROM jvr_web_feedback_type WHERE type_id = p_id) THEN
      RAISE EXCEPTION 'feedback type % does not exist', p_id USING ERRCODE = 'P0002';
    END IF;
  ELSE
    RAISE EXCEPTION 'phrases of type % are not translated here', coalesce(p_type_id::text, 'NULL')
      USING ERRCODE = '22023';
  END IF;
  PERFORM jvr_utils__put_phrase(p_type_id, p_id, p_lang_id, p_phrase);
END
$$;

-- The text in the language p_lang_id; p_mode 1: the text itself when it has no translation.
CREATE OR REPLACE FUNCTION jvr_utils__trans_text_default(p_text varchar, p_lang_id integer, p_mode integer)
RETURNS varchar
LANGUAGE sql STABLE SECURITY DEFINER SET search_path FROM CURRENT AS $$
  SELECT jvr_utils__trans_text(p_text, p_lang_id, p_mode)
$$;

-- Terms and service schemes, under their short names; the portal shows them under their phrases.
CREATE TABLE IF NOT EXISTS jvr_web_term (
  term_id         integer      PRIMARY KEY,
  term_shortname  varchar(255) NOT NULL
);
CREATE TABLE IF NOT EXISTS jvr_web_schema (
  schema_number     integer      NOT NULL CHECK (schema_number BETWEEN 0 AND 99),
  schema_type       integer      NOT NULL,
  schema_shortname  varchar(255) NOT NULL,
  PRIMARY KEY (schema_number, schema_type)
);

CREATE OR REPLACE VIEW v_jvr_terms_for_web AS
  SELECT term_id, term_shortname FROM jvr_web_term;
CREATE OR REPLACE VIEW v_jvr_schema_for_web AS
  SELECT schema_number, schema_type, schema_shortname FROM jvr_web_schema;

-- The web name of a scheme in one language. Its phrase id is type x 100 + number, so a number
-- from 100 on would name another scheme's phrase: refused.
CREATE OR REPLACE FUNCTION jvr_utils__upd_jvr_schema_for_web(
  p_schema_number integer, p_schema_type integer, p_schema_name varchar, p_lang_id integer) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
  IF p_schema_number IS NULL OR p_schema_number NOT BETWEEN 0 AND 99 THEN
    RAISE EXCEPTION 'scheme number % lies outside 0 to 99', coalesce(p_schema_number::text, 'NULL')
      USING ERRCODE = '22023';
  END IF;
  IF NOT EXISTS (SELECT 1 FROM jvr_web_schema WHERE schema_number = p_schema_number AND schema_type = p_schema_type) THEN
    RAISE EXCEPTION 'scheme %/% does not exist', p_schema_number, p_schema_type USING ERRCODE = 'P0002';
  END IF;
  IF length(p_schema_name) > 300 THEN
    RAISE EXCEPTION 'the web name of a scheme holds at most 300 stored characters' USING ERRCODE = '22001';
  END IF;
  PERFORM jvr_utils__put_phrase(2, p_schema_type * 100 + p_schema_number, p_lang_id, p_schema_name);
END
$$;

CREATE OR REPLACE FUNCTION jvr_utils__upd_jvr_terms_for_web(p_term_id integer, p_term_name varchar, p_lang_id integer)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM jvr_web_term WHERE term_id = p_term_id) THEN
    RAISE EXCEPTION 'term % does not exist', p_term_id USING ERRCODE = 'P0002';
  END IF;
  PERFORM jvr_utils__put_phrase(1, p_term_id, p_lang_id, p_term_name);
END
$$;

-- Help items per language. Ids up to 9999 are the portal's own items: their name and modules stay
-- as shipped (the description may change) and they are never deleted; administrators' items get
-- ids from 10000. jvr_help_type: "0"/"1" for the YD module, the TQN module and the bonus club.
CREATE TABLE IF NOT EXISTS jvr_web_help (
  jvr_help_id       integer        NOT NULL,
  jvr_help_lang_id  integer        NOT NULL REFERENCES jvr_web_lang ON DELETE CASCADE,
  jvr_help_name     varchar(600)   NOT NULL,
  jvr_help_desc     varchar(24000),
  jvr_help_type     varchar(3)     NOT NULL CHECK (jvr_help_type ~ '^[01]{3}$'),
  PRIMARY KEY (jvr_help_id, jvr_help_lang_id)
);

CREATE OR REPLACE VIEW v_jvr_help AS
  SELECT jvr_help_id, jvr_help_lang_id, jvr_help_name, jvr_help_desc, jvr_help_type FROM jvr_web_help;

CREATE OR REPLACE FUNCTION jvr_utils__check_help_values(p_name varchar, p_type varchar) RETURNS void
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF nullif(btrim(p_name), '') IS NULL THEN
    RAISE EXCEPTION 'the name of a help item is empty' USING ERRCODE = '23502';
  END IF;
  IF p_type IS NULL OR p_type !~ '^[01]{3}$' OR p_type = '000' THEN
    RAISE EXCEPTION 'the modules of a help item must be three of 0 and 1 with one 1 at least, not "%"',
      coalesce(p_type, 'NULL') USING ERRCODE = '22023';
  END IF;
END
$$;

-- New help items take turns on this lock (lock_schema.sql) for their numbers, which no login may
-- name: a lock on the table itself any login could hold through PREPARE.
SELECT jvr_make_lock('jvr_help_turn');

CREATE OR REPLACE FUNCTION jvr_utils__ins_help_type(
  p_name varchar, p_desc varchar, p_type varchar, p_lang_id integer) RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
DECLARE
  v_id integer;
BEGIN
  PERFORM jvr_utils__check_help_values(p_name, p_type);
  LOCK TABLE jvr_locks.jvr_help_turn IN EXCLUSIVE MODE;
  SELECT greatest(coalesce(max(jvr_help_id), 0) + 1, 10000) INTO v_id FROM jvr_web_help;
  INSERT INTO jvr_web_help (jvr_help_id, jvr_help_lang_id, jvr_help_name, jvr_help_desc, jvr_help_type)
  VALUES (v_id, p_lang_id, p_name, nullif(p_desc, ''), p_type);
  RETURN v_id;
END
$$;

CREATE OR REPLACE FUNCTION jvr_utils__upd_help_type(
  p_id integer, p_name varchar, p_desc varchar, p_type varchar, p_lang_id integer) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
DECLARE
  v jvr_web_help%ROWTYPE;
BEGIN
  PERFORM jvr_utils__check_help_values(p_name, p_type);
  SELECT * INTO v FROM jvr_web_help WHERE jvr_help_id = p_id AND jvr_help_lang_id = p_lang_id FOR UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'help item % of language % does not exist', p_id, p_lang_id USING ERRCODE = 'P0002';
  END IF;
  -- A name is compared as read: the window sends it in the encoder's form, which a shipped name
  -- need not be stored in. A shipped name is kept as it is stored.
  IF p_id <= 9999 AND (jvr_utils__decode_escapes(p_name) IS DISTINCT FROM jvr_utils__decode_escapes(v.jvr_help_name)
                       OR p_type IS DISTINCT FROM v.jvr_help_type) THEN
    RAISE EXCEPTION 'The name and the modules of the portal''s help item % stay as shipped', p_id
      USING ERRCODE = '22023';
  END IF;
  UPDATE jvr_web_help
     SET jvr_help_name = CASE WHEN p_id <= 9999 THEN v.jvr_help_name ELSE p_name END,
         jvr_help_desc = nullif(p_desc, ''), jvr_help_type = p_type
   WHERE jvr_help_id = p_id AND jvr_help_lang_id = p_lang_id;
END
$$;

CREATE OR REPLACE FUNCTION jvr_utils__del_help_type(p_id integer) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
  IF p_id <= 9999 THEN
    RAISE EXCEPTION 'The portal''s help item % is never deleted', p_id USING ERRCODE = '22023';
  END IF;
  DELETE FROM jvr_web_help WHERE jvr_help_id = p_id;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'help item % does not exist', p_id USING ERRCODE = 'P0002';
  END IF;
END
$$;
