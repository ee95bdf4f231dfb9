/*
 * Sets up and fills the database schema that the framework tests use. ConnectFramework runs the
 * kObjects script once per process through a separate setup session, then opens a session that is
 * given kFrameworkSchema and resets the seed rows through ResetFrameworkRows. SetUpClientQuery
 * then points a DataSet at that session with the macro-built client query.
 */
#include "tests/ComUnits/FrameworkDb.h"

#include "ComUnits/data/DataSet.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::test {
namespace {

// The script can be run again safely because of IF NOT EXISTS and CREATE OR REPLACE.
// fw_pack__client_list with a NULL type returns every client ordered by id. fw_pack__set_name both
// updates the client and adds a post_log row. fw_pack__refuse always raises with SQLSTATE P0001.
constexpr const char* kObjects = R"SQL(
SET client_min_messages = warning;
CREATE SCHEMA IF NOT EXISTS jvr_fwtest;
SET search_path = jvr_fwtest;
CREATE TABLE IF NOT EXISTS client (
  id integer PRIMARY KEY, name varchar(100), client_type integer, rcheck varchar(1), isvisible integer,
  amount numeric(12, 2), created timestamp(0), active boolean);
CREATE TABLE IF NOT EXISTS login (id integer PRIMARY KEY, client_id integer, login varchar(50));
CREATE TABLE IF NOT EXISTS req_dr (dr_request_id integer, client_name varchar(100), date_of timestamp(0));
CREATE TABLE IF NOT EXISTS req_oil (oil_request_id integer, client_name varchar(100), date_of timestamp(0));
CREATE TABLE IF NOT EXISTS post_log (id integer, name varchar(100));
CREATE OR REPLACE FUNCTION fw_pack__client_list(p_type integer)
  RETURNS TABLE (id integer, name varchar, rcheck varchar)
  LANGUAGE sql AS $$ SELECT id, name, rcheck FROM client WHERE p_type IS NULL OR client_type = p_type ORDER BY id $$;
CREATE OR REPLACE FUNCTION fw_pack__set_name(p_id integer, p_name varchar) RETURNS void
  LANGUAGE sql AS $$ UPDATE client SET name = p_name WHERE id = p_id; INSERT INTO post_log VALUES (p_id, p_name) $$;
CREATE OR REPLACE FUNCTION fw_pack__del_client(p_id integer) RETURNS void
  LANGUAGE sql AS $$ DELETE FROM client WHERE id = p_id $$;
CREATE OR REPLACE FUNCTION fw_pack__refuse(p_id integer) RETURNS void LANGUAGE plpgsql AS $$
  BEGIN RAISE EXCEPTION 'refused %', p_id USING ERRCODE = 'P0001'; END $$;
)SQL";

}  // namespace

void ResetFrameworkRows(db::Session& session) {
  // The tables are emptied first so that the fixed ids can be inserted again without primary key
  // clashes.
  session.ExecuteScript("TRUNCATE client, login, req_dr, req_oil, post_log");
  const char* insert = "INSERT INTO client VALUES (:id, :name, :type, :rcheck, :vis, :amount, :created, :active)";
  struct Seed {
    int id;
    const char* name;
    int type;
    const char* rcheck;
    int visible;
    double amount;
    db::Value created;
    bool active;
  } seeds[] = {
      {1, "Иванов", 1, "-", 0, 10.5, db::Timestamp{2024, 1, 15, 10, 0, 0}, true},
      {2, "O'Brien", 2, "+", 1, 20, db::Timestamp{2024, 2, 1, 0, 0, 0}, false},
      {3, "Ωmega", 1, "+", 1, 5.25, db::Null{}, true},
      {10, "Абрамов", 2, "-", 0, 100, db::Timestamp{2023, 12, 31, 23, 59, 59}, true},
      {11, "Zeta", 1, "-", 0, 0, db::Timestamp{2024, 3, 1, 8, 30, 0}, false},
  };
  for (const Seed& s : seeds) {
    session.Execute(insert, db::Params{{"id", s.id},
                                       {"name", s.name},
                                       {"type", s.type},
                                       {"rcheck", s.rcheck},
                                       {"vis", s.visible},
                                       {"amount", s.amount},
                                       {"created", s.created},
                                       {"active", s.active}});
  }
  // These literals are raw SQL, so O'Brien's quote is doubled here. Client 1 has two logins, while
  // clients 3 and 11 have none. The request ids 5 to 8 alternate between req_dr and req_oil by
  // date, which gives one sequence when the tables are combined.
  session.ExecuteScript(
      "INSERT INTO login VALUES (1, 1, 'ivanov'), (2, 1, 'ivanov2'), (3, 2, 'obrien'), (4, 10, 'abr');"
      "INSERT INTO req_dr VALUES (5, 'Иванов', '2024-01-01'), (7, 'O''Brien', '2024-01-03');"
      "INSERT INTO req_oil VALUES (6, 'Иванов', '2024-01-02'), (8, 'Zeta', '2024-01-04');");
}

void SetUpClientQuery(data::DataSet& query, db::Session& session) {
  query.setObjectName("qryClients");
  query.SetSession(&session);
  // The &ORDER and &FIELD macros are filled in below, giving ORDER BY ID.
  query.SetSql("SELECT * FROM client\n&ORDER &FIELD");
  query.SetMacro("ORDER", "ORDER BY");
  query.SetMacro("FIELD", "ID");
}

std::unique_ptr<db::Session> ConnectFramework() {
  const DatabaseTarget t = TestDatabase(Side::Web);
  // made is set only after the script has run, so if the setup throws, the next call tries it
  // again.
  static bool made = false;
  if (!made) {
    db::Session setup(db::ConnectParams::ForHost(t.host, t.port, t.dbname, t.user, t.password));
    setup.Connect();
    setup.ExecuteScript(kObjects);
    made = true;
  }
  auto session = std::make_unique<db::Session>(
      db::ConnectParams::ForHost(t.host, t.port, t.dbname, t.user, t.password, kFrameworkSchema));
  session->Connect();
  ResetFrameworkRows(*session);
  return session;
}

}  // namespace jvr::test
