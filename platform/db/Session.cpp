/*
 * Runs SQL, scripts, COPY and routine calls over one libpq connection and turns every failure into
 * a DbError. Connect opens the connection, applies the session settings and, when a lock timeout
 * is set, starts a LockWatch that shares the statement counter. Each statement path passes through
 * Live(), holds a Running guard so the counter is odd while it runs, and sends its result to
 * ErrorFromResult on failure. Routine calls look up the signature once per schema and name in a
 * cache, build a SELECT or CALL with named arguments, and hold a Calling guard so a lock-wait
 * message can name the routine. SendScript and SendScriptWithCopy begin a statement that only
 * AwaitScript ends.
 */
#include "platform/db/Session.h"

#include <libpq-fe.h>

#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "platform/db/LockWatch.h"
#include "platform/db/RoutineSignature.h"
#include "platform/text/Utf8.h"

namespace jvr::db {
namespace {

using ResultPtr = std::unique_ptr<PGresult, decltype(&PQclear)>;

// libpq messages end in a newline; a null message gives "". Example: "server closed the
// connection\n" becomes "server closed the connection".
std::string Trimmed(const char* message) {
  std::string s = message ? message : "";
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

// An empty value becomes a null pointer, which PQexecParams sends as SQL NULL. The pointers point
// into `values`, so that vector must outlive the call that uses them.
std::vector<const char*> Pointers(const std::vector<std::optional<std::string>>& values) {
  std::vector<const char*> p;
  p.reserve(values.size());
  for (const auto& v : values) p.push_back(v ? v->c_str() : nullptr);
  return p;
}

// Reads a PostgreSQL text array literal of simple elements ({a,b,"c d"}).
std::vector<std::string> ParseArray(std::string_view text) {
  // Drops the outer braces and splits on commas outside quotes; inside quotes a backslash takes
  // the next character as it is. Example: {a,"c d",b} gives "a", "c d", "b".
  std::vector<std::string> out;
  // Text too short to hold both braces gives no elements.
  if (text.size() < 2) return out;
  std::string item;
  // `any` marks that an element has started, so a quoted empty element such as {a,""} still yields
  // a second, empty element.
  bool quoted = false, any = false;
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // The bound keeps an escape from consuming the closing brace.
      if (c == '\\' && i + 2 < text.size())
        item += text[++i];
      else if (c == '"')
        quoted = false;
      else
        item += c;
    } else if (c == '"') {
      quoted = true;
      any = true;
    } else if (c == ',') {
      // Two commas in a row yield an empty element.
      out.push_back(item);
      item.clear();
      any = false;
    } else {
      item += c;
      any = true;
    }
  }
  // "{}" runs the loop zero times and gives no elements, not one empty one.
  if (any || !item.empty()) out.push_back(item);
  return out;
}

// $1 is the routine name and $2 its schema. An empty schema searches the current search path. The
// argument types come from proallargtypes (which includes out arguments) when it is set, and from
// the input types otherwise. The coalesces turn missing arrays into '{}', which ParseArray reads
// as empty. The ORDER BY ranks rows by search-path position, then by argument count, so row 0 is
// the choice.
constexpr const char* kSignatureQuery = R"SQL(
SELECT n.nspname, p.proname, p.proretset, format_type(p.prorettype, NULL), p.prokind,
       coalesce(p.proargnames, '{}'::text[]),
       coalesce(p.proargmodes::text[], '{}'::text[]),
       coalesce((SELECT array_agg(format_type(t, NULL) ORDER BY i)
                   FROM unnest(coalesce(p.proallargtypes, p.proargtypes::oid[])) WITH ORDINALITY AS u(t, i)),
                '{}'::text[])
  FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
 WHERE p.proname = $1
   AND (($2 = '' AND n.nspname = ANY (current_schemas(false))) OR n.nspname = $2)
 ORDER BY array_position(current_schemas(false), n.nspname), p.pronargs
)SQL";

// The settings whose right value the startup options cannot name, because it is the server's own,
// taken back from a login's own default (ALTER ROLE ... SET, also IN DATABASE; it shows as
// pg_settings.reset_val too): the time zone that every localtimestamp the schema writes and
// compares is read in, which is the database's own (the installer records the cluster's zone
// there; only the owner and the superuser set it) or else the zone the server stamps its log with
// (only its configuration sets that); and commit durability (a service that moves a file away
// after a commit counts on the commit surviving a crash). Names are the catalog's, whatever the
// search path.
constexpr const char* kServerOwnSettings = R"SQL(
WITH own AS (
  SELECT pg_catalog.substr(c, pg_catalog.strpos(c, '=') + 1) AS zone
    FROM pg_catalog.pg_db_role_setting d, pg_catalog.unnest(d.setconfig) AS c
   WHERE d.setrole = 0
     AND d.setdatabase = (SELECT oid FROM pg_catalog.pg_database WHERE datname = pg_catalog.current_database())
     AND pg_catalog.lower(pg_catalog.split_part(c, '=', 1)) = 'timezone')
SELECT pg_catalog.set_config(s.name, v.setting, false)
  FROM pg_catalog.pg_settings s
  JOIN (VALUES ('TimeZone', coalesce((SELECT zone FROM own), pg_catalog.current_setting('log_timezone'))),
               ('synchronous_commit', 'on')) AS v (name, setting) ON v.name = s.name
 WHERE s.source IN ('user', 'database user')
)SQL";

}  // namespace

// Marks a statement as running for the lock watch while it lives.
class Session::Running {
 public:
  // The constructor begins the statement and the destructor ends it, so the counter stays balanced
  // when the statement throws.
  explicit Running(Session& session) noexcept : session_(session) { session_.BeginStatement(); }
  ~Running() { session_.EndStatement(); }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

 private:
  Session& session_;
};

// Names the routine of the call that runs while it lives.
class Session::Calling {
 public:
  // ErrorFromResult reads calling_ to name the routine in a lock-wait message. The destructor
  // clears it even when the call throws.
  Calling(Session& session, const std::string& routine) : session_(session) { session_.calling_ = routine; }
  ~Calling() { session_.calling_.clear(); }
  Calling(const Calling&) = delete;
  Calling& operator=(const Calling&) = delete;

 private:
  Session& session_;
};

// A statement that runs within another (a routine looked up amid a pipeline, a script's answers
// awaited) is part of the outer one.
void Session::BeginStatement() noexcept {
  // Only the outermost begin and end step the counter, so it is odd exactly while a statement runs
  // and each statement gets its own odd value. Example: 4, begin → 5, nested begin stays 5, both
  // ends → 6.
  if (statementDepth_++ == 0) statement_.fetch_add(1);
}

void Session::EndStatement() noexcept {
  // The depth check makes a surplus end harmless, for instance after Disconnect has set the depth
  // to zero.
  if (statementDepth_ > 0 && --statementDepth_ == 0) statement_.fetch_add(1);
}

// The lookup matches any letter case. A name with a "P_" prefix falls back to the column without
// it, so "P_TOTAL" finds TOTAL.
Field CallResult::Out(std::string_view name) const {
  if (rows_.ColumnIndex(name) >= 0) return rows_.First(name);
  if (name.size() > 2 && text::EqualsNoCase(name.substr(0, 2), "P_") && rows_.ColumnIndex(name.substr(2)) >= 0) {
    return rows_.First(name.substr(2));
  }
  // When neither name exists, First raises its no-column error for the name as given.
  return rows_.First(name);  // throws the "no column" error
}

Session::Session(ConnectParams params) : params_(std::move(params)) {}

Session::~Session() { Disconnect(); }

// Disconnecting first means a reconnect never keeps the old connection. The schema is checked
// before anything is sent because it ends up in search_path.
void Session::Connect() {
  Disconnect();
  if (!params_.schema.empty()) ValidateSchemaName(params_.schema);
  PgConnPtr conn = OpenPgConnection(params_);
  // A null connection means libpq could not allocate one.
  if (!conn) throw DbError(ora::kProtocolAdapter, "", "out of memory while connecting", true, true);
  if (PQstatus(conn.get()) != CONNECTION_OK) {
    // ConnectError records whether the server asked for a password that was not given.
    throw ConnectError(PQerrorMessage(conn.get()), PQconnectionNeedsPassword(conn.get()) == 1);
  }
  // Texts of the server in English whatever its language, as every journal line of ours. A role
  // that may not set lc_messages (PostgreSQL 15: GRANT SET ON PARAMETER) keeps the server's
  // language; errors are classified without reading their texts either way.
  ResultPtr english(PQexec(conn.get(), "SET lc_messages TO 'C'"), &PQclear);
  {
    // conn_ is replaced under cancelMutex_ so that Cancel never reads it halfway.
    std::lock_guard lock(cancelMutex_);
    conn_ = std::move(conn);
  }
  // Cached signatures and prepared names belong to the old backend and may not hold on the new
  // one.
  signatures_.clear();
  prepared_.clear();
  // The other settings the programs rely on came with the connection (SessionStartOptions).
  Execute(kServerOwnSettings);
  if (!params_.schema.empty()) {
    // The schema is lower-cased, quoted and bound as a value. Example: schema "Sales" gives the
    // path "sales", oracle, public (with the quoting QuoteIdent applies).
    Execute("SELECT set_config('search_path', :path, false)",
            Params{{"path", QuoteIdent(text::AsciiLower(params_.schema)) + ", oracle, public"}});
  }
  // The watch gets this backend's pid and a reference to the statement counter, which lets it tie
  // what it sees to one statement.
  backendPid_ = PQbackendPID(conn_.get());
  // With a timeout of zero or less there is no watch, and ErrorFromResult adds no lock details.
  if (params_.lockTimeoutMs > 0) {
    watch_ =
        std::make_unique<LockWatch>(params_, LockWatch::IntervalFor(params_.lockTimeoutMs), backendPid_, statement_);
  }
}

// The watch is stopped before the connection closes.
void Session::Disconnect() noexcept {
  watch_.reset();
  backendPid_ = 0;
  // A statement left open, such as a sent script that was never awaited, is closed here. The
  // counter returns to even, its idle state.
  if (statementDepth_ > 0) {
    statementDepth_ = 0;
    statement_.fetch_add(1);
  }
  std::lock_guard lock(cancelMutex_);
  conn_.reset();
  // A new connection starts with no batch in progress.
  inPipeline_ = false;
}

bool Session::Connected() const noexcept { return conn_ && PQstatus(conn_.get()) == CONNECTION_OK; }

bool Session::Ping() noexcept {
  if (!Connected()) return false;
  // In a failed transaction, SELECT 1 would fail even though the connection is fine, so no query
  // is sent.
  if (PQtransactionStatus(conn_.get()) == PQTRANS_INERROR) return true;
  ResultPtr r(PQexec(conn_.get(), "SELECT 1"), &PQclear);
  if (r && PQresultStatus(r.get()) == PGRES_TUPLES_OK) return true;
  // The connection is dropped only when it is broken. A failed query on a live connection still
  // returns true.
  if (PQstatus(conn_.get()) != CONNECTION_OK) Disconnect();
  return Connected();
}

// Every statement path checks here, in this order: no connection, then a broken connection (both
// flagged transient and connection-lost), then a batch in progress (neither flag).
pg_conn* Session::Live() {
  if (!conn_) throw DbError(ora::kNotConnected, "", "not connected", true, true);
  if (PQstatus(conn_.get()) != CONNECTION_OK) {
    throw DbError(ora::kEndOfChannel, "", "end-of-file on communication channel", true, true);
  }
  if (inPipeline_) throw DbError(0, "", "the session is sending a pipelined batch", false, false);
  return conn_.get();
}

// libpq hashes the password on the client with SCRAM-SHA-256, so the plain password is not sent.
// Live() supplies the connection that libpq requires. The verifier is copied before PQfreemem
// releases it.
std::string Session::EncryptPassword(std::string_view password, std::string_view role) {
  const std::string passwordText(password);
  const std::string roleText(role);
  char* verifier = PQencryptPasswordConn(Live(), passwordText.c_str(), roleText.c_str(), "scram-sha-256");
  if (verifier == nullptr) {
    throw DbError(0, "", std::string("cannot make the password verifier: ") + PQerrorMessage(conn_.get()), false,
                  false);
  }
  std::string result(verifier);
  PQfreemem(verifier);
  return result;
}

bool Session::InTransaction() const noexcept {
  if (!conn_) return false;
  const auto s = PQtransactionStatus(conn_.get());
  // A command in progress counts as a transaction too; idle and unknown states do not.
  return s == PQTRANS_INTRANS || s == PQTRANS_INERROR || s == PQTRANS_ACTIVE;
}

void Session::StartTransaction() {
  if (InTransaction()) throw DbError(0, "25001", "a unit of work is already open", false, false);
  Run("BEGIN", {});
}

// The server would answer COMMIT in a failed transaction with a rollback. Here the rollback is
// explicit and the error names its cause.
void Session::Commit() {
  pg_conn* conn = Live();
  if (PQtransactionStatus(conn) == PQTRANS_INERROR) {
    Run("ROLLBACK", {});
    throw DbError(0, "25P02", "COMMIT failed: an earlier statement of the unit of work failed; it was rolled back",
                  false, false);
  }
  const Running running(*this);
  ResultPtr r(PQexec(conn, "COMMIT"), &PQclear);
  if (!r || PQresultStatus(r.get()) != PGRES_COMMAND_OK) throw ErrorFromResult(r.get());
  // A COMMIT that the server turned into a rollback still reports success but carries the tag
  // "ROLLBACK", so the tag is checked.
  if (std::string_view(PQcmdStatus(r.get())) == "ROLLBACK") {
    throw DbError(0, "25P02", "COMMIT failed: the unit of work was rolled back", false, false);
  }
}

void Session::Rollback() {
  // The not-connected error is raised before Run would raise it.
  if (!Connected()) throw DbError(ora::kNotConnected, "", "not connected", true, true);
  Run("ROLLBACK", {});
}

// `lost` is computed first because a lost connection overrides the classification. A result
// without a SQLSTATE is a libpq-side failure, and its text comes from the result or the
// connection.
DbError Session::ErrorFromResult(const pg_result* result) const {
  const bool lost = !conn_ || PQstatus(conn_.get()) != CONNECTION_OK;
  const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  if (!state) {
    const std::string message = Trimmed(result ? PQresultErrorMessage(result) : PQerrorMessage(conn_.get()));
    if (lost) {
      return DbError(ora::kEndOfChannel, "", "end-of-file on communication channel: " + message, true, true);
    }
    return DbError(0, "", message, false, false);
  }
  const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
  const char* detail = PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL);
  const char* table = PQresultErrorField(result, PG_DIAG_TABLE_NAME);
  // Classification uses the state, the detail and the table name, not the message text.
  ErrorClass c = ClassifySqlState(state, detail ? detail : "", table ? table : "");
  std::string message = primary ? primary : Trimmed(PQresultErrorMessage(result));
  if (detail) message += std::string(" (") + detail + ")";
  // A lock another session held: what the statement waited for and who held it, as the watch saw
  // while it waited.
  if (!lost && watch_ && std::string_view(state) == "55P03") {
    // An odd counter means a statement is running, and the watch is asked what it recorded for
    // that statement number.
    if (const std::uint64_t statement = statement_.load(); (statement & 1) != 0) {
      if (const auto wait = watch_->WaitOf(statement)) message += " (" + wait->Describe(calling_) + ")";
    }
  }
  // A lost connection always marks the error as transient and as connection-lost.
  return DbError(c.oraCode, state, message, c.transient || lost, c.connectionLost || lost);
}

// All parameters are sent as untyped text and results come back as text.
RowSet Session::Run(const std::string& sql, const std::vector<std::optional<std::string>>& values) {
  pg_conn* conn = Live();
  const Running running(*this);
  auto pointers = Pointers(values);
  PGresult* raw =
      PQexecParams(conn, sql.c_str(), static_cast<int>(values.size()), nullptr, pointers.data(), nullptr, nullptr, 0);
  // The RowSet owns the result before the status check, so a failed result is freed when the throw
  // happens.
  RowSet rows(raw);
  // A null result (for example, out of memory) counts as a fatal error.
  const auto status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
  if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) throw ErrorFromResult(raw);
  return rows;
}

// Single-row mode delivers each row as its own result with one row, which is handed to the sink.
// Every result must be read until null before the connection can take another command.
void Session::RunEach(const std::string& sql, const std::vector<std::optional<std::string>>& values,
                      const RowSink& sink) {
  pg_conn* conn = Live();
  const Running running(*this);
  auto pointers = Pointers(values);
  if (!PQsendQueryParams(conn, sql.c_str(), static_cast<int>(values.size()), nullptr, pointers.data(), nullptr, nullptr,
                         0)) {
    throw ErrorFromResult(nullptr);
  }
  // libpq accepts single-row mode only right after the send and before the first PQgetResult.
  PQsetSingleRowMode(conn);
  std::optional<DbError> failure;
  std::exception_ptr sinkFailure;
  while (PGresult* raw = PQgetResult(conn)) {
    RowSet rows(raw);
    const auto status = PQresultStatus(raw);
    if (status == PGRES_SINGLE_TUPLE) {
      // After the sink fails, the remaining rows are still read but not handed on.
      if (sinkFailure) continue;
      try {
        sink(rows[0]);
      } catch (...) {
        // Stop the server sending the rest; the remaining answers are drained below.
        sinkFailure = std::current_exception();
        Cancel();
      }
    } else if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK && !failure && !sinkFailure) {
      failure = ErrorFromResult(raw);
    }
  }
  if (sinkFailure) std::rethrow_exception(sinkFailure);
  if (failure) throw *failure;
  // Catches a connection that dropped mid-stream without sending an error result.
  if (PQstatus(conn) != CONNECTION_OK) throw ErrorFromResult(nullptr);
}

namespace {

// Gives one value per name, in the order PrepareText recorded the names. A name missing from
// params is bound as NULL.
std::vector<std::optional<std::string>> BindValues(const PreparedText& text, const Params& params) {
  std::vector<std::optional<std::string>> values;
  values.reserve(text.paramNames.size());
  for (const auto& name : text.paramNames) {
    const Value* v = params.Find(name);
    values.push_back(v ? ToWireText(*v) : std::nullopt);
  }
  return values;
}

}  // namespace

RowSet Session::Query(std::string_view sql, const Params& params, const Macros& macros) {
  const PreparedText text = PrepareText(sql, macros);
  return Run(text.sql, BindValues(text, params));
}

void Session::QueryEach(std::string_view sql, const Params& params, const RowSink& sink, const Macros& macros) {
  const PreparedText text = PrepareText(sql, macros);
  RunEach(text.sql, BindValues(text, params), sink);
}

std::int64_t Session::Execute(std::string_view sql, const Params& params, const Macros& macros) {
  const PreparedText text = PrepareText(sql, macros);
  pg_conn* conn = Live();
  const Running running(*this);
  const auto values = BindValues(text, params);
  auto pointers = Pointers(values);
  ResultPtr r(PQexecParams(conn, text.sql.c_str(), static_cast<int>(values.size()), nullptr, pointers.data(), nullptr,
                           nullptr, 0),
              &PQclear);
  const auto status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
  if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) throw ErrorFromResult(r.get());
  // PQcmdTuples gives "" for commands without a count, such as CREATE, and that returns 0.
  // Example: tag "UPDATE 3" gives "3", then 3.
  const char* tuples = PQcmdTuples(r.get());
  return tuples && *tuples ? std::stoll(tuples) : 0;
}

// Prepares the unnamed statement without parameter types and describes it without running it. The
// RowSet holds no rows, only column names and types.
RowSet Session::Describe(std::string_view sql, const Macros& macros) {
  const PreparedText text = PrepareText(sql, macros);
  pg_conn* conn = Live();
  // The unnamed statement: it lives until the next one and never clashes with the named ones.
  ResultPtr prepared(PQprepare(conn, "", text.sql.c_str(), 0, nullptr), &PQclear);
  if (!prepared || PQresultStatus(prepared.get()) != PGRES_COMMAND_OK) throw ErrorFromResult(prepared.get());
  PGresult* raw = PQdescribePrepared(conn, "");
  RowSet columns(raw);
  if (!raw || PQresultStatus(raw) != PGRES_COMMAND_OK) throw ErrorFromResult(raw);
  return columns;
}

// The simple protocol accepts several statements separated by semicolons. PQexec returns the last
// result, or the error that stopped the script.
void Session::ExecuteScript(std::string_view sql) {
  pg_conn* conn = Live();
  const Running running(*this);
  const std::string text(sql);
  ResultPtr r(PQexec(conn, text.c_str()), &PQclear);
  const auto status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
  if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) throw ErrorFromResult(r.get());
}

// Returns once the script is sent. The statement begun here stays open until AwaitScript.
void Session::SendScript(std::string_view sql) {
  pg_conn* conn = Live();
  const std::string text(sql);
  if (PQsendQuery(conn, text.c_str()) != 1) throw ErrorFromResult(nullptr);
  BeginStatement();  // until AwaitScript
}

void Session::AwaitScript() {
  // Only a missing connection raises here. A broken one is still drained below so that the
  // statement ends.
  if (!conn_) (void)Live();
  pg_conn* conn = conn_.get();
  // The script's statement, begun when it was sent, ends with its answers.
  struct EndOfScript {
    // Declared before `running`, so it is destroyed after it. Running ends the inner statement,
    // then this ends the outer one, and the counter steps once.
    Session& session;
    ~EndOfScript() { session.EndStatement(); }
  } sent{*this};
  const Running running(*this);
  std::optional<DbError> failure;
  // Reads every result until null and keeps the first failure.
  while (PGresult* raw = PQgetResult(conn)) {
    ResultPtr r(raw, &PQclear);
    const auto status = PQresultStatus(raw);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK && !failure) failure.emplace(ErrorFromResult(raw));
  }
  if (failure) throw *failure;
  if (PQstatus(conn) != CONNECTION_OK) throw ErrorFromResult(nullptr);
}

namespace {

// Sends the rows of a started COPY ... FROM STDIN and ends it; the server's answer is read later.
void PutCopyRows(pg_conn* conn, std::string_view rows) {
  // Rows go in 64 KiB pieces, so each length fits in an int.
  constexpr std::size_t kChunk = 1 << 16;
  bool sent = true;
  // Sending stops at the first refused piece.
  for (std::size_t at = 0; sent && at < rows.size(); at += kChunk) {
    sent = PQputCopyData(conn, rows.data() + at, static_cast<int>(std::min(kChunk, rows.size() - at))) == 1;
  }
  // A refused piece ends the copy with an error of our own; the server's answer says which.
  PQputCopyEnd(conn, sent ? nullptr : "the rows could not be sent");
}

}  // namespace

// Reads the answers of the statements before the COPY. At COPY_IN it sends the rows and returns
// with the statement still open, so AwaitScript collects the COPY's answer and the rest.
void Session::SendScriptWithCopy(std::string_view sql, std::string_view rows) {
  pg_conn* conn = Live();
  const std::string text(sql);
  if (PQsendQuery(conn, text.c_str()) != 1) throw ErrorFromResult(nullptr);
  // Running until AwaitScript; a failure before the COPY ends it here.
  BeginStatement();
  struct EndOnFailure {
    Session& session;
    bool handedOn = false;
    ~EndOnFailure() {
      if (!handedOn) session.EndStatement();
    }
  } end{*this};
  // The statements before the COPY answer first; a failure among them ends the script there.
  std::optional<DbError> failure;
  while (PGresult* raw = PQgetResult(conn)) {
    ResultPtr r(raw, &PQclear);
    const auto status = PQresultStatus(raw);
    if (status == PGRES_COPY_IN) {
      PutCopyRows(conn, rows);
      // Passes the open statement on to AwaitScript so that the guard does not end it here.
      end.handedOn = true;
      return;
    }
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK && !failure) failure.emplace(ErrorFromResult(raw));
  }
  if (failure) throw *failure;
  if (PQstatus(conn) != CONNECTION_OK) throw ErrorFromResult(nullptr);
  // A script that finishes without a COPY ends its statement through the guard and reports a
  // syntax-class error.
  throw DbError(0, "42601", "the script holds no COPY ... FROM STDIN", false, false);
}

// PQexec stops at COPY_IN. The rows follow, and the count comes from the final tag. Example: "COPY
// 120" gives 120.
std::int64_t Session::CopyIn(std::string_view copySql, std::string_view rows) {
  pg_conn* conn = Live();
  const Running running(*this);
  const std::string text(copySql);
  ResultPtr started(PQexec(conn, text.c_str()), &PQclear);
  if (!started || PQresultStatus(started.get()) != PGRES_COPY_IN) throw ErrorFromResult(started.get());
  PutCopyRows(conn, rows);
  std::optional<DbError> failure;
  std::int64_t copied = 0;
  while (PGresult* raw = PQgetResult(conn)) {
    ResultPtr r(raw, &PQclear);
    if (PQresultStatus(raw) != PGRES_COMMAND_OK) {
      if (!failure) failure.emplace(ErrorFromResult(raw));
    } else if (const char* tuples = PQcmdTuples(raw); tuples && *tuples) {
      copied = std::stoll(tuples);
    }
  }
  if (failure) throw *failure;
  if (PQstatus(conn) != CONNECTION_OK) throw ErrorFromResult(nullptr);
  return copied;
}

// The cache key is the resolved schema plus the name. Each entry sits behind a shared_ptr, so the
// returned reference stays valid until Connect clears the cache.
const RoutineSignature& Session::Signature(std::string_view routine) {
  const RoutineName rn = ResolveRoutineName(routine, params_.schema);
  const std::string key = rn.schema + "." + rn.name;
  if (auto it = signatures_.find(key); it != signatures_.end()) return *it->second;

  // Binds $1 and $2 directly, without PrepareText.
  RowSet found = Run(kSignatureQuery, {rn.name, rn.schema});
  if (found.Empty()) {
    throw DbError(ora::kNoSuchObject, "42883", "object " + text::AsciiUpper(routine) + " does not exist", false, false);
  }
  // Several routines of one name: the first in the search path with the fewest arguments.
  const Row row = found[0];
  auto sig = std::make_shared<RoutineSignature>();
  sig->schema = std::string(row[0].Raw());
  sig->name = std::string(row[1].Raw());
  const bool retset = row[2].AsBool();
  const std::string rettype(row[3].Raw());
  const std::string_view kind = row[4].Raw();
  // Kinds other than f and p, such as aggregates, are refused.
  if (kind != "f" && kind != "p") {
    throw DbError(0, "42809", text::AsciiUpper(routine) + " is not a function", false, false);
  }
  sig->procedure = kind == "p";
  const auto names = ParseArray(row[5].Raw());
  const auto modes = ParseArray(row[6].Raw());
  const auto types = ParseArray(row[7].Raw());
  bool hasOut = false;
  // Types cover every argument. When there are no modes, every argument is an input ("i").
  for (std::size_t i = 0; i < types.size(); ++i) {
    const std::string mode = i < modes.size() ? modes[i] : "i";
    const std::string name = text::AsciiUpper(i < names.size() ? names[i] : "");
    // Variadic and in-out arguments are passed in as well.
    if (mode == "i" || mode == "b" || mode == "v") {
      sig->inNames.push_back(name);
      sig->inTypes.push_back(types[i]);
    } else if (mode == "o" && sig->procedure) {
      sig->outOnlyNames.push_back(name);
      sig->outOnlyTypes.push_back(types[i]);
    }
    if (mode == "o" || mode == "b" || mode == "t") hasOut = true;
  }
  using Answer = RoutineSignature::Answer;
  // The checks run in order. Example: a SETOF function with out arguments is a Dataset, and a
  // non-set function with out arguments is OutParams.
  sig->answer = retset              ? Answer::Dataset
                : hasOut            ? Answer::OutParams
                : rettype == "void" ? Answer::Void
                                    : Answer::Scalar;
  return *(signatures_[key] = std::move(sig));
}

std::string Session::BindArguments(const RoutineSignature& sig, std::string_view routine, const Params& params,
                                   BoundCall& call) const {
  // Any parameter whose name is not an input name is refused. Names are compared exactly, and the
  // input names are upper case.
  for (const auto& [name, value] : params.Items()) {
    bool known = false;
    for (const auto& in : sig.inNames) known = known || in == name;
    if (!known) {
      throw DbError(0, "42883",
                    fmt::format("wrong number or types of arguments in call to {}: no parameter {}",
                                text::AsciiUpper(routine), name),
                    false, false);
    }
  }
  std::string args;
  // Builds named notation in signature order, each value cast to its declared type. Example:
  // inputs P_ID integer and P_NAME text give p_id => $1::integer, p_name => $2::text, with the
  // names quoted. An input missing from params is passed as NULL rather than left out.
  for (std::size_t i = 0; i < sig.inNames.size(); ++i) {
    if (i) args += ", ";
    args += fmt::format("{} => ${}::{}", QuoteIdent(text::AsciiLower(sig.inNames[i])), i + 1, sig.inTypes[i]);
    const Value* v = params.Find(sig.inNames[i]);
    call.values.push_back(v ? ToWireText(*v) : std::nullopt);
  }
  return args;
}

Session::BoundCall Session::BindCall(std::string_view routine, const Params& params) {
  const RoutineSignature& sig = Signature(routine);
  if (sig.procedure) throw DbError(0, "42809", text::AsciiUpper(routine) + " is not a function", false, false);
  BoundCall call;
  call.routine = sig.name;
  const std::string args = BindArguments(sig, routine, params, call);
  const std::string target = QuoteIdent(sig.schema) + "." + QuoteIdent(sig.name) + "(" + args + ")";
  using Answer = RoutineSignature::Answer;
  // A scalar gets the alias RESULT so callers read it by one name. Out parameters and datasets are
  // selected with * so each comes back as columns.
  switch (sig.answer) {
    case Answer::Scalar:
      call.sql = "SELECT " + target + " AS \"RESULT\"";
      break;
    case Answer::Void:
      call.sql = "SELECT " + target;
      break;
    case Answer::OutParams:
    case Answer::Dataset:
      call.sql = "SELECT * FROM " + target;
      break;
  }
  return call;
}

Session::BoundCall Session::BindProcedureCall(std::string_view routine, const Params& params) {
  const RoutineSignature& sig = Signature(routine);
  if (!sig.procedure) throw DbError(0, "42809", text::AsciiUpper(routine) + " is not a procedure", false, false);
  BoundCall call;
  call.routine = sig.name;
  std::string args = BindArguments(sig, routine, params, call);
  // Each out-only argument is passed as a NULL of its type, and the server returns the values in
  // the one row of the answer.
  for (std::size_t i = 0; i < sig.outOnlyNames.size(); ++i) {
    if (!args.empty()) args += ", ";
    args += fmt::format("{} => NULL::{}", QuoteIdent(text::AsciiLower(sig.outOnlyNames[i])), sig.outOnlyTypes[i]);
  }
  call.sql = "CALL " + QuoteIdent(sig.schema) + "." + QuoteIdent(sig.name) + "(" + args + ")";
  return call;
}

CallResult Session::CallProcedure(std::string_view routine, const Params& params) {
  // The check runs before the signature lookup, so no query is sent.
  if (InTransaction()) {
    throw DbError(0, "25001", text::AsciiUpper(routine) + " commits its own work and cannot run inside a unit of work",
                  false, false);
  }
  const BoundCall call = BindProcedureCall(routine, params);
  const Calling calling(*this, call.routine);
  return CallResult(Run(call.sql, call.values));
}

CallResult Session::Call(std::string_view routine, const Params& params) {
  const BoundCall call = BindCall(routine, params);
  const Calling calling(*this, call.routine);
  return CallResult(Run(call.sql, call.values));
}

void Session::CallEach(std::string_view routine, const Params& params, const RowSink& sink) {
  const BoundCall call = BindCall(routine, params);
  const Calling calling(*this, call.routine);
  RunEach(call.sql, call.values, sink);
}

// Inside a unit of work, a savepoint lets a failed call undo only its own work instead of leaving
// the whole transaction failed. The call is bound before the savepoint, so a lookup error leaves
// no savepoint behind.
CallResult Session::CallGuarded(std::string_view routine, const Params& params) {
  if (!InTransaction()) return Call(routine, params);
  const BoundCall call = BindCall(routine, params);
  Run("SAVEPOINT jvr_guard", {});
  try {
    CallResult result = [&] {
      const Calling calling(*this, call.routine);
      return CallResult(Run(call.sql, call.values));
    }();
    Run("RELEASE SAVEPOINT jvr_guard", {});
    return result;
  } catch (const DbError& e) {
    // When the connection is lost there is nothing to roll back to, so the error is rethrown as it
    // is.
    if (!e.connectionLost()) {
      Run("ROLLBACK TO SAVEPOINT jvr_guard", {});
      Run("RELEASE SAVEPOINT jvr_guard", {});
    }
    throw;
  }
}

// Holds cancelMutex_ so conn_ cannot be reset during the cancel. PQcancel asks the server over a
// separate connection, and its error text is not used.
void Session::Cancel() noexcept {
  std::lock_guard lock(cancelMutex_);
  if (!conn_) return;
  if (PGcancel* cancel = PQgetCancel(conn_.get())) {
    char err[256];
    PQcancel(cancel, err, sizeof err);
    PQfreeCancel(cancel);
  }
}

}  // namespace jvr::db
