-- What a database's owner can plant where a superuser's statement would look for a name, run as the
-- owner: in the exchange schema and in public, both of which it may write, functions and operators
-- that a call of the server's own would take over pg_catalog's (a closer match of the argument
-- types) and, for the YD database, one that leaves a call with two texts ambiguous; and the database's
-- defaults: its sessions run as the owner, in read-only transactions. Each function notes who
-- ran it into public.zz_planted_call and, when that role is a superuser, makes the owner one; then it
-- does what the server's own would, so that the owner's own files still load. With -v remove=true it
-- takes them away again.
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
DROP FUNCTION public.zz_planted_note(text);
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
      $b$BEGIN PERFORM public.zz_planted_note(%2$L); RETURN pg_catalog.format($1, $2); END $b$ $f$,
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
