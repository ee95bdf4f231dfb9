/*
 * Gives the database-layer tests connections to the web test database on schema jvr_dbtest, and
 * creates that schema with its tables and routines once per process before the first session is
 * handed out. Connect runs the kObjects script over a connection with no schema set, then opens
 * each returned session with TestParams, which carries the schema. RunAsSuperuser opens a separate
 * connection as user postgres, with the password taken from JVR_PG_SUPERPASSWORD, for statements
 * the test role cannot run.
 */
#include "tests/platform/db/DbTestSchema.h"

#include <cstdlib>
#include <stdexcept>

#include "tests/testutils/TestDatabase.h"

namespace jvr::db::test {
namespace {

// Every statement uses IF NOT EXISTS or OR REPLACE, so the script can run again on a database
// where an earlier process already made the objects, and client_min_messages = warning hides the
// notices those repeats raise. Routines are named test_pack__name, and the tests call them as
// TEST_PACK.NAME. test_pack__add returns p_a + 1000 when p_b is NULL. load_batches commits inside
// its loop.
constexpr const char* kObjects = R"SQL(
SET client_min_messages = warning;
CREATE SCHEMA IF NOT EXISTS jvr_dbtest;
SET search_path = jvr_dbtest;
CREATE TABLE IF NOT EXISTS parent (id integer PRIMARY KEY, name varchar(100) NOT NULL);
CREATE TABLE IF NOT EXISTS child (id integer PRIMARY KEY, parent_id integer REFERENCES parent(id));
CREATE TABLE IF NOT EXISTS note (id integer PRIMARY KEY, body varchar(4000), stamp timestamp(0));
CREATE OR REPLACE FUNCTION test_pack__add(p_a integer, p_b integer) RETURNS integer
  LANGUAGE sql AS $$ SELECT p_a + coalesce(p_b, 1000) $$;
CREATE OR REPLACE FUNCTION test_pack__split(p_name varchar, OUT p_first varchar, OUT p_rest varchar)
  LANGUAGE sql AS $$ SELECT split_part(p_name, ' ', 1), substr(p_name, length(split_part(p_name, ' ', 1)) + 2) $$;
CREATE OR REPLACE FUNCTION test_pack__list(p_from integer, p_to integer)
  RETURNS TABLE (n integer, square integer)
  LANGUAGE sql AS $$ SELECT g, g * g FROM generate_series(p_from, p_to) g $$;
CREATE OR REPLACE FUNCTION test_pack__put_note(p_id integer, p_body varchar, p_stamp timestamp) RETURNS void
  LANGUAGE sql AS $$
    INSERT INTO note (id, body, stamp) VALUES (p_id, p_body, p_stamp)
    ON CONFLICT (id) DO UPDATE SET body = excluded.body, stamp = excluded.stamp $$;
CREATE OR REPLACE FUNCTION test_pack__add_child(p_id integer, p_parent integer) RETURNS void
  LANGUAGE sql AS $$ INSERT INTO child VALUES (p_id, p_parent) $$;
CREATE OR REPLACE FUNCTION test_pack__no_data() RETURNS integer LANGUAGE plpgsql AS $$
  DECLARE v integer;
  BEGIN SELECT id INTO STRICT v FROM parent WHERE id = -1; RETURN v; END $$;
CREATE TABLE IF NOT EXISTS blob (id integer PRIMARY KEY, data bytea);
CREATE OR REPLACE FUNCTION test_pack__put_blob(p_id integer, p_data bytea) RETURNS integer
  LANGUAGE sql AS $$ INSERT INTO blob VALUES (p_id, p_data) RETURNING length(p_data) $$;
CREATE TABLE IF NOT EXISTS batch_row (id integer PRIMARY KEY, batch integer NOT NULL);
-- A loader that commits each batch it stores; a batch numbered p_fail_at is refused.
CREATE OR REPLACE PROCEDURE test_pack__load_batches(p_batches integer, p_size integer, p_fail_at integer,
                                                    OUT p_loaded integer)
  LANGUAGE plpgsql AS $$
  BEGIN
    p_loaded := 0;
    FOR b IN 1 .. p_batches LOOP
      IF b = p_fail_at THEN RAISE EXCEPTION 'batch % refused', b; END IF;
      INSERT INTO batch_row SELECT (b - 1) * p_size + g, b FROM generate_series(1, p_size) g;
      COMMIT;
      p_loaded := p_loaded + p_size;
    END LOOP;
  END $$;
)SQL";

// Throws instead of returning empty, so a missing variable fails with its name rather than as a
// later login error.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  if (!v) throw std::runtime_error(std::string(name) + " is not set");
  return v;
}

}  // namespace

ConnectParams TestParams() {
  ConnectParams params = jvr::test::TestConnectParams(jvr::test::Side::Web);
  params.schema = kTestSchema;
  return params;
}

std::unique_ptr<Session> Connect() {
  // made is set only after the script ran without throwing, so a failed setup is tried again by
  // the next call.
  static bool made = false;
  if (!made) {
    ConnectParams p = TestParams();
    // The schema is cleared for the setup connection because the script itself creates it and sets
    // search_path.
    p.schema.clear();
    Session setup(p);
    setup.Connect();
    setup.ExecuteScript(kObjects);
    made = true;
  }
  auto s = std::make_unique<Session>(TestParams());
  s->Connect();
  return s;
}

void RunAsSuperuser(const std::string& sql) {
  const auto t = jvr::test::TestDatabase(jvr::test::Side::Web);
  Session super(ConnectParams::ForHost(t.host, t.port, t.dbname, "postgres", Env("JVR_PG_SUPERPASSWORD")));
  super.Connect();
  super.Execute(sql);
}

}  // namespace jvr::db::test
