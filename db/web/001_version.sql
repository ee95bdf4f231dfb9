-- Version of the web database's exchange schema: every program works only when it begins "2.9.2.0".
CREATE TABLE IF NOT EXISTS jvr_db_version (
  version     varchar(30) NOT NULL,
  installed   timestamp(0) NOT NULL DEFAULT date_trunc('second', localtimestamp)
);
INSERT INTO jvr_db_version (version)
SELECT '2.9.2.0' WHERE NOT EXISTS (SELECT 1 FROM jvr_db_version WHERE version = '2.9.2.0');

CREATE OR REPLACE FUNCTION jvr_utils__get_jvr_web_db_version() RETURNS varchar
LANGUAGE sql STABLE AS $$
  SELECT version FROM jvr_db_version ORDER BY installed DESC, version DESC LIMIT 1
$$;

CREATE OR REPLACE VIEW v_jvr_version_db AS
  SELECT jvr_utils__get_jvr_web_db_version() AS version,
         'JVR exchange schema of the web database'::varchar AS description;
