-- The "\u" escapes in which the programs store Unicode text, read back in the database as the
-- programs read them (platform/text/UnicodeEscapes.cpp), so that two stored forms of one text (an
-- escape in lower-case hex, an escaped letter that needed none) compare equal. The database's own
-- encoding (Windows-1251) cannot hold every character: the text read is given as its UTF-8 bytes.
SELECT set_config('search_path', format('%I, oracle, public, pg_temp', current_schema()), true);

-- The UTF-8 bytes of one code point.
CREATE OR REPLACE FUNCTION jvr_utils__utf8_char(p_code integer) RETURNS bytea
LANGUAGE sql IMMUTABLE STRICT AS $$
  SELECT decode(CASE
    WHEN p_code < 128 THEN lpad(to_hex(p_code), 2, '0')
    WHEN p_code < 2048 THEN to_hex(192 | (p_code >> 6)) || to_hex(128 | (p_code & 63))
    WHEN p_code < 65536 THEN
      to_hex(224 | (p_code >> 12)) || to_hex(128 | ((p_code >> 6) & 63)) || to_hex(128 | (p_code & 63))
    ELSE to_hex(240 | (p_code >> 18)) || to_hex(128 | ((p_code >> 12) & 63)) || to_hex(128 | ((p_code >> 6) & 63))
         || to_hex(128 | (p_code & 63))
  END, 'hex')
$$;

-- The text with its escapes read, as UTF-8 bytes. Each "\u" and the (at most) four characters
-- after it become one character: their hexadecimal value (one "$" in front is allowed), or 0 when
-- they are no hexadecimal number; a surrogate pair written as two escapes is joined again and a
-- lone surrogate becomes U+FFFD. Every other character is itself.
CREATE OR REPLACE FUNCTION jvr_utils__decode_escapes(p_text text) RETURNS bytea
LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE
  v_out bytea := '';
  v_rest text := p_text;
  v_at integer;
  v_plain text;
  v_digits text;
  v_code integer;
  v_high integer := 0;  -- a high surrogate waiting for its low half; 0 when none
  c_replacement constant bytea := '\xefbfbd';
BEGIN
  LOOP
    v_at := strpos(v_rest, '\u');
    v_plain := CASE WHEN v_at = 0 THEN v_rest ELSE left(v_rest, v_at - 1) END;
    IF v_plain <> '' THEN
      IF v_high <> 0 THEN
        v_out := v_out || c_replacement;
        v_high := 0;
      END IF;
      v_out := v_out || convert_to(v_plain, 'UTF8');
    END IF;
    IF v_at = 0 THEN
      RETURN v_out || CASE WHEN v_high <> 0 THEN c_replacement ELSE '' END;
    END IF;
    v_digits := substr(v_rest, v_at + 2, 4);
    v_rest := substr(v_rest, v_at + 6);
    IF left(v_digits, 1) = '$' THEN
      v_digits := substr(v_digits, 2);
    END IF;
    v_code := CASE WHEN v_digits ~ '^[0-9A-Fa-f]+$' THEN ('x' || lpad(v_digits, 8, '0'))::bit(32)::integer ELSE 0 END;
    IF v_code BETWEEN 55296 AND 56319 THEN
      IF v_high <> 0 THEN
        v_out := v_out || c_replacement;
      END IF;
      v_high := v_code;
    ELSIF v_code BETWEEN 56320 AND 57343 THEN
      v_out := v_out || CASE WHEN v_high <> 0
                             THEN jvr_utils__utf8_char(65536 + ((v_high - 55296) << 10) + (v_code - 56320))
                             ELSE c_replacement END;
      v_high := 0;
    ELSE
      IF v_high <> 0 THEN
        v_out := v_out || c_replacement;
        v_high := 0;
      END IF;
      v_out := v_out || jvr_utils__utf8_char(v_code);
    END IF;
  END LOOP;
END
$$;
