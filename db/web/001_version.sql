-- Version of the web database's exchange schema: every program works only when it begins "2.9.2.0".
SELECT set_config('search_path', format('%I, oracle, public, pg_temp', current_schema()), true);
CREATE TABLE IF NOT EXISTS jvr_db_version (
  version     varchar(30) NOT NULL,
  installed   timestamp(0) NOT NULL DEFAULT date_trunc('second', localtimestamp)
);
INSERT INTO jvr_db_version (version)
SELECT '2.9.2.0' WHERE NOT EXISTS (SELECT 1 FROM jvr_db_version WHERE version = '2.9.2.0');

-- Every login reads the version (through v_jvr_version_db) before anything else; none of them may
-- read the table, so the function runs with the owner's rights.
CREATE OR REPLACE FUNCTION jvr_utils__get_jvr_web_db_version() RETURNS varchar
LANGUAGE sql STABLE SECURITY DEFINER SET search_path FROM CURRENT AS $$
  SELECT version FROM jvr_db_version ORDER BY installed DESC, version DESC LIMIT 1
$$;

CREATE OR REPLACE VIEW v_jvr_version_db AS
  SELECT jvr_utils__get_jvr_web_db_version() AS version,
         'JVR exchange schema of the web database'::varchar AS description;
