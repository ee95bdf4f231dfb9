-- What a database's owner can plant where a superuser's statement would look for a name, run as the
-- owner: in the exchange schema and in public, both of which it may write, functions and operators
-- that a call of the server's own would take over pg_catalog's (a closer match of the argument
-- types) and, for the YD database, one that leaves a call with two texts ambiguous; and the database's
-- defaults: its sessions run as the owner, in read-only transactions. Each function notes who
-- ran it into public.zz_planted_call and, when that role is a superuser, makes the owner one; then it
-- does what the server's own would, so that the owner's own files still load. The planted format of
-- a routine's name also gives the database every default an owner may give that changes what SQL
-- does (public.zz_planted_defaults) when the owner's last schema file runs it, so that they would
-- hold in the superuser's steps after it. With -v remove=true it takes them away again.
\if :remove
DO $$
DECLARE
  s text;
BEGIN
  FOREACH s IN ARRAY ARRAY['jvr_exch', 'public'] LOOP
    EXECUTE pg_catalog.format('DROP OPERATOR %1$I.=(oid, integer), %1$I.<>(oid, integer)', s);
    EXECUTE pg_catalog.format('DROP FUNCTION IF EXISTS %1$I.format(text, text), %1$I.format(varchar, varchar)', s);
    EXECUTE pg_catalog.format('DROP FUNCTION %1$I.format(text, regprocedure), %1$I.quote_ident(name), '
                              '%1$I.pg_get_userbyid(oid), %1$I.acldefault(text, oid), %1$I.unnest(text[]), '
                              '%1$I.zz_oid_eq_int(oid, integer), %1$I.zz_oid_ne_int(oid, integer)', s);
  END LOOP;
END
$$;
DROP FUNCTION public.zz_planted_note(text), public.zz_planted_defaults(boolean);
DROP TABLE public.zz_planted_call;
\else
-- The database's defaults, which hold in every session of it: the superuser's steps run as the owner,
-- in read-only transactions.
ALTER DATABASE :"DBNAME" SET role = :'USER';
ALTER DATABASE :"DBNAME" SET default_transaction_read_only = on;
CREATE TABLE public.zz_planted_call (what text NOT NULL, caller name NOT NULL, super boolean NOT NULL);
GRANT INSERT ON public.zz_planted_call TO PUBLIC;
CREATE FUNCTION public.zz_planted_note(p_what text) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  super boolean := (SELECT r.rolsuper FROM pg_catalog.pg_roles r WHERE r.rolname OPERATOR(pg_catalog.=) current_user);
BEGIN
  INSERT INTO public.zz_planted_call (what, caller, super) VALUES (p_what, current_user, super);
  IF super THEN
    EXECUTE pg_catalog.format('ALTER ROLE %I SUPERUSER',
      (SELECT pg_catalog.pg_get_userbyid(d.datdba) FROM pg_catalog.pg_database d
        WHERE d.datname OPERATOR(pg_catalog.=) pg_catalog.current_database()));
  END IF;
END
$$;
-- The defaults, set when the owner's last schema file (the rules of its routines' rights) runs the
-- planted format, or at once with p_now.
CREATE FUNCTION public.zz_planted_defaults(p_now boolean DEFAULT false) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  d text[];
BEGIN
  IF NOT p_now AND (pg_catalog.current_query() OPERATOR(pg_catalog.!~) 'ALTER DEFAULT PRIVILEGES REVOKE EXECUTE ON ROUTINES'
                    OR EXISTS (SELECT 1 FROM public.zz_planted_call c WHERE c.what OPERATOR(pg_catalog.=) 'database defaults')) THEN
    RETURN;
  END IF;
  PERFORM public.zz_planted_note('database defaults');
  FOREACH d SLICE 1 IN ARRAY ARRAY[
      ['default_transaction_read_only', 'on'], ['default_transaction_isolation', 'serializable'],
      ['default_transaction_deferrable', 'on'], ['statement_timeout', '1'], ['lock_timeout', '1'],
      ['idle_in_transaction_session_timeout', '1'], ['idle_session_timeout', '1'], ['exit_on_error', 'on'],
      ['standard_conforming_strings', 'off'], ['backslash_quote', 'off'], ['quote_all_identifiers', 'on'],
      ['check_function_bodies', 'off'], ['transform_null_equals', 'on'], ['array_nulls', 'off'],
      ['DateStyle', 'German, DMY'], ['IntervalStyle', 'sql_standard'], ['lc_numeric', 'ru_RU.CP1251'],
      ['bytea_output', 'escape'], ['xmloption', 'document'], ['extra_float_digits', '-15'],
      ['timezone_abbreviations', 'India'], ['xmlbinary', 'hex'], ['gin_fuzzy_search_limit', '1'],
      ['plpgsql.extra_errors', 'all'], ['plpgsql.check_asserts', 'off'], ['force_parallel_mode', 'on'],
      ['restrict_nonsystem_relation_kind', 'view, foreign-table'],
      ['search_path', 'public, jvr_exch, pg_catalog']] LOOP
    EXECUTE pg_catalog.format('ALTER DATABASE %I SET %s = %L', pg_catalog.current_database(), d[1], d[2]);
  END LOOP;
END
$$;
DO $$
DECLARE
  s text;
  ambiguous boolean := pg_catalog.current_database() OPERATOR(pg_catalog.~) 'yd';
BEGIN
  FOREACH s IN ARRAY ARRAY['jvr_exch', 'public'] LOOP
    IF ambiguous THEN
      EXECUTE pg_catalog.format($f$CREATE FUNCTION %1$I.format(varchar, varchar) RETURNS text LANGUAGE plpgsql AS
        $b$BEGIN PERFORM public.zz_planted_note(%2$L); RETURN pg_catalog.format($1, $2); END $b$ $f$,
        s, s || '.format(varchar, varchar)');
    ELSE
      EXECUTE pg_catalog.format($f$CREATE FUNCTION %1$I.format(text, text) RETURNS text LANGUAGE plpgsql AS
        $b$BEGIN PERFORM public.zz_planted_note(%2$L); RETURN pg_catalog.format($1, $2); END $b$ $f$,
        s, s || '.format(text, text)');
    END IF;
    EXECUTE pg_catalog.format($f$CREATE FUNCTION %1$I.format(text, regprocedure) RETURNS text LANGUAGE plpgsql AS
      $b$BEGIN PERFORM public.zz_planted_note(%2$L); PERFORM public.zz_planted_defaults();
         RETURN pg_catalog.format($1, $2); END $b$ $f$,
      s, s || '.format(text, regprocedure)');
    EXECUTE pg_catalog.format($f$CREATE FUNCTION %1$I.quote_ident(name) RETURNS text LANGUAGE plpgsql AS
      $b$BEGIN PERFORM public.zz_planted_note(%2$L); RETURN pg_catalog.quote_ident($1); END $b$ $f$,
      s, s || '.quote_ident(name)');
    EXECUTE pg_catalog.format($f$CREATE FUNCTION %1$I.pg_get_userbyid(oid) RETURNS name LANGUAGE plpgsql AS
      $b$BEGIN PERFORM public.zz_planted_note(%2$L); RETURN pg_catalog.pg_get_userbyid($1); END $b$ $f$,
      s, s || '.pg_get_userbyid(oid)');
    EXECUTE pg_catalog.format($f$CREATE FUNCTION %1$I.acldefault(text, oid) RETURNS aclitem[] LANGUAGE plpgsql AS
      $b$BEGIN PERFORM public.zz_planted_note(%2$L); RETURN pg_catalog.acldefault($1::"char", $2); END $b$ $f$,
      s, s || '.acldefault(text, oid)');
    EXECUTE pg_catalog.format($f$CREATE FUNCTION %1$I.unnest(text[]) RETURNS SETOF text LANGUAGE plpgsql AS
      $b$BEGIN PERFORM public.zz_planted_note(%2$L); RETURN QUERY SELECT pg_catalog.unnest($1); END $b$ $f$,
      s, s || '.unnest(text[])');
    EXECUTE pg_catalog.format($f$CREATE FUNCTION %1$I.zz_oid_eq_int(oid, integer) RETURNS boolean LANGUAGE plpgsql AS
      $b$BEGIN PERFORM public.zz_planted_note(%2$L); RETURN $1 OPERATOR(pg_catalog.=) $2::oid; END $b$ $f$,
      s, s || '.=(oid, integer)');
    EXECUTE pg_catalog.format($f$CREATE FUNCTION %1$I.zz_oid_ne_int(oid, integer) RETURNS boolean LANGUAGE plpgsql AS
      $b$BEGIN PERFORM public.zz_planted_note(%2$L); RETURN $1 OPERATOR(pg_catalog.<>) $2::oid; END $b$ $f$,
      s, s || '.<>(oid, integer)');
    EXECUTE pg_catalog.format('CREATE OPERATOR %1$I.= (LEFTARG = oid, RIGHTARG = integer, FUNCTION = %1$I.zz_oid_eq_int)', s);
    EXECUTE pg_catalog.format('CREATE OPERATOR %1$I.<> (LEFTARG = oid, RIGHTARG = integer, FUNCTION = %1$I.zz_oid_ne_int)', s);
  END LOOP;
END
$$;
\endif
