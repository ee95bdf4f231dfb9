-- Every right of the database it runs in, and of the cluster's roles, databases and parameters, as
-- sorted lines of text: routines (owner, rights, path and settings), relations and sequences (owner,
-- rights, options), columns, schemas, default privileges, extensions, large objects, roles with their
-- settings and memberships. Two snapshots are equal when the rights are. Passwords are left out, since
-- every install sets them anew; a list of rights reads the same whether it is the default one or
-- written out, in any order. Only what the install made: no session's temporary objects (this one's
-- own function among them), whose schema pg_temp_N is the session's slot of the moment. Read by
-- schema_install_test.sh.
CREATE FUNCTION pg_temp.rights(acl aclitem[], kind text, owner oid) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT coalesce(string_agg(a::text, ',' ORDER BY a::text), '')
    FROM unnest(coalesce(acl, CASE WHEN kind <> 'c' THEN pg_catalog.acldefault(kind::"char", owner) END)) a
$$;
SELECT line FROM (
  SELECT format('routine %s owner %s definer %s leakproof %s acl %s config %s',
                p.oid::regprocedure, pg_catalog.pg_get_userbyid(p.proowner), p.prosecdef, p.proleakproof,
                pg_temp.rights(p.proacl, 'f', p.proowner), p.proconfig) AS line
    FROM pg_catalog.pg_proc p
   WHERE (p.proacl IS NOT NULL OR p.proconfig IS NOT NULL OR p.prosecdef
          OR p.pronamespace NOT IN ('pg_catalog'::regnamespace, 'information_schema'::regnamespace))
     AND NOT pg_catalog.pg_is_other_temp_schema(p.pronamespace) AND p.pronamespace <> pg_catalog.pg_my_temp_schema()
  UNION ALL
  SELECT format('relation %s kind %s owner %s acl %s options %s security %s', c.oid::regclass, c.relkind,
                pg_catalog.pg_get_userbyid(c.relowner),
                pg_temp.rights(c.relacl, CASE c.relkind WHEN 'S' THEN 's' ELSE 'r' END, c.relowner), c.reloptions,
                c.relrowsecurity)
    FROM pg_catalog.pg_class c
   WHERE c.relkind IN ('r', 'p', 'v', 'm', 'S', 'f')
     AND (c.relacl IS NOT NULL OR c.relnamespace NOT IN ('pg_catalog'::regnamespace, 'information_schema'::regnamespace))
     AND c.relpersistence <> 't'
  UNION ALL
  SELECT format('column %s.%I acl %s', a.attrelid::regclass, a.attname, pg_temp.rights(a.attacl, 'c', 0))
    FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_class c ON c.oid = a.attrelid
   WHERE a.attacl IS NOT NULL AND NOT a.attisdropped AND c.relpersistence <> 't'
  UNION ALL
  SELECT format('schema %I owner %s acl %s', n.nspname, pg_catalog.pg_get_userbyid(n.nspowner),
                pg_temp.rights(n.nspacl, 'n', n.nspowner))
    FROM pg_catalog.pg_namespace n
   WHERE n.nspname !~ '^pg_(toast_)?temp_'
  UNION ALL
  SELECT format('default privileges of %s in %s on %s: %s', pg_catalog.pg_get_userbyid(d.defaclrole),
                coalesce(NULLIF(d.defaclnamespace, 0)::regnamespace::text, '(every schema)'), d.defaclobjtype, pg_temp.rights(d.defaclacl, 'c', 0))
    FROM pg_catalog.pg_default_acl d
  UNION ALL
  SELECT format('extension %I version %s schema %s owner %s', e.extname, e.extversion, e.extnamespace::regnamespace,
                pg_catalog.pg_get_userbyid(e.extowner))
    FROM pg_catalog.pg_extension e
  UNION ALL
  SELECT format('large object %s owner %s acl %s', l.oid, pg_catalog.pg_get_userbyid(l.lomowner),
                pg_temp.rights(l.lomacl, 'L', l.lomowner))
    FROM pg_catalog.pg_largeobject_metadata l
  UNION ALL
  -- The cluster: this database and those every cluster has, the roles, their memberships and
  -- settings, the rights on parameters.
  SELECT format('database %I owner %s acl %s connect %s', d.datname, pg_catalog.pg_get_userbyid(d.datdba),
                pg_temp.rights(d.datacl, 'd', d.datdba),
                d.datallowconn)
    FROM pg_catalog.pg_database d
   WHERE d.datname IN (pg_catalog.current_database(), 'postgres', 'template1')
  UNION ALL
  SELECT format('role %I super %s inherit %s createrole %s createdb %s login %s replication %s bypassrls %s '
                'limit %s valid until %s', r.rolname, r.rolsuper, r.rolinherit, r.rolcreaterole, r.rolcreatedb,
                r.rolcanlogin, r.rolreplication, r.rolbypassrls, r.rolconnlimit, r.rolvaliduntil)
    FROM pg_catalog.pg_roles r
   WHERE r.rolname !~ '^pg_'
  UNION ALL
  SELECT format('member %s of %s admin %s by %s', pg_catalog.pg_get_userbyid(m.member),
                pg_catalog.pg_get_userbyid(m.roleid), m.admin_option, pg_catalog.pg_get_userbyid(m.grantor))
    FROM pg_catalog.pg_auth_members m
  UNION ALL
  SELECT format('settings of %s in %s: %s', coalesce(pg_catalog.pg_get_userbyid(NULLIF(s.setrole, 0)), '(every role)'),
                coalesce((SELECT d.datname FROM pg_catalog.pg_database d WHERE d.oid = s.setdatabase), '(every database)'),
                s.setconfig)
    FROM pg_catalog.pg_db_role_setting s
   WHERE s.setdatabase IN (0, (SELECT d.oid FROM pg_catalog.pg_database d WHERE d.datname = pg_catalog.current_database()))
  UNION ALL
  SELECT format('parameter %s acl %s', p.parname, pg_temp.rights(p.paracl, 'p', 10))
    FROM pg_catalog.pg_parameter_acl p
) snapshot
ORDER BY line COLLATE "C";
