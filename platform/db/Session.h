#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/db/ConnectParams.h"
#include "platform/db/DbError.h"
#include "platform/db/RowSet.h"
#include "platform/db/SqlText.h"
#include "platform/db/Value.h"

struct pg_conn;

namespace jvr::db {

class LockWatch;
class Pipeline;
struct RoutineSignature;

// The answer of a routine call. A function's value is the column RESULT; out parameters are
// columns named after them (upper case); a routine that hands back P_DATASET gives its rows.
class CallResult {
 public:
  CallResult() = default;
  explicit CallResult(RowSet rows) : rows_(std::move(rows)) {}

  [[nodiscard]] Field Result() const { return rows_.First("RESULT"); }
  [[nodiscard]] Field Out(std::string_view name) const;  // "P_X" or "X"
  [[nodiscard]] const RowSet& Dataset() const noexcept { return rows_; }

 private:
  RowSet rows_;
};

using RowSink = std::function<void(const Row&)>;

// One connection to one database, used by one thread at a time.
//
// Units of work: StartTransaction ... Commit (or Rollback). Outside a unit of work every
// statement commits on its own. A COMMIT after a failed statement is an error (DbError), never a
// silent rollback. Every text value passes through the "\u" escape encoder on the way in.
//
// A session with a lock bound (ConnectParams::lockTimeoutMs) is watched while its statements run
// (LockWatch): a statement that gave up waiting for a lock another session held (SQLSTATE 55P03)
// fails with what it waited for, in which routine of the program's call, and who held it while it
// waited: "... (waiting for a row of t in f; held by <session>)".
class Session {
 public:
  explicit Session(ConnectParams params);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  void Connect();
  void Disconnect() noexcept;
  [[nodiscard]] bool Connected() const noexcept;
  // Asks the server; false (and disconnected) when the connection is gone.
  [[nodiscard]] bool Ping() noexcept;
  [[nodiscard]] const ConnectParams& params() const noexcept { return params_; }

  void StartTransaction();
  void Commit();
  void Rollback();
  [[nodiscard]] bool InTransaction() const noexcept;

  // Queries with ":name" parameters and "&macros".
  [[nodiscard]] RowSet Query(std::string_view sql, const Params& params = {}, const Macros& macros = {});
  // The same, handing rows to `sink` one at a time as they arrive (memory stays flat).
  void QueryEach(std::string_view sql, const Params& params, const RowSink& sink, const Macros& macros = {});
  // Runs a statement; the number of rows it touched.
  std::int64_t Execute(std::string_view sql, const Params& params = {}, const Macros& macros = {});

  // The columns a query would answer, without running it (the statement is prepared and described,
  // not executed): a row set with no rows. Fails as preparing fails, e.g. on a parameter whose type
  // the server cannot infer.
  [[nodiscard]] RowSet Describe(std::string_view sql, const Macros& macros = {});

  // Runs several statements without parameters in one go (schema scripts, test set-up).
  void ExecuteScript(std::string_view sql);
  // The same in two halves, so the caller can work while the server runs the statements: SendScript
  // sends them and returns at once; AwaitScript waits for them and throws the first failure. Nothing
  // else may use the session in between.
  void SendScript(std::string_view sql);
  void AwaitScript();
  // SendScript of statements one of which is a "COPY ... FROM STDIN" (text format): it waits for
  // the statements before the COPY, sends `rows` (as for CopyIn) and returns while the server still
  // loads them and runs the statements after; AwaitScript waits for those. A failure before the
  // COPY is thrown here.
  void SendScriptWithCopy(std::string_view sql, std::string_view rows);

  // One "COPY ... FROM STDIN" (text format) of `rows`, each ending with a newline and already in
  // COPY's text form (AppendCopyField); the number of rows copied.
  std::int64_t CopyIn(std::string_view copySql, std::string_view rows);

  // Calls a routine by its Oracle name ("JVR_UTILS.GET_X", "SCHEMA.PKG.NAME"). Every parameter
  // of the routine that `params` does not set is passed as NULL.
  CallResult Call(std::string_view routine, const Params& params = {});
  // Streams the rows of a routine that hands back P_DATASET.
  void CallEach(std::string_view routine, const Params& params, const RowSink& sink);
  // A call after whose failure the unit of work goes on (a savepoint around it); the error is
  // still thrown.
  CallResult CallGuarded(std::string_view routine, const Params& params = {});
  // CALLs a procedure by its Oracle name, parameters as for Call; its INOUT and OUT parameters come
  // back as the columns of the answer. Only outside a unit of work: a procedure that commits its own
  // work as it goes (one batch at a time) may do so only when the CALL is a transaction of its own,
  // so inside a unit of work nothing runs and DbError (SQLSTATE 25001) is thrown.
  CallResult CallProcedure(std::string_view routine, const Params& params = {});

  // The SCRAM-SHA-256 verifier of a password for a role, made here with libpq (the password itself
  // never travels to the server): what a routine that sets a login's password takes.
  [[nodiscard]] std::string EncryptPassword(std::string_view password, std::string_view role);

  // Cancels the statement running on this session; safe from another thread.
  void Cancel() noexcept;

  // The SQL that calls a routine with these parameter names, and the values in order ($1...).
  struct BoundCall {
    std::string sql;
    std::vector<std::optional<std::string>> values;
    std::string routine;  // the routine's name in the database
  };
  [[nodiscard]] BoundCall BindCall(std::string_view routine, const Params& params);
  // The same for a procedure: "CALL ...", a procedure's OUT parameters passed as NULL.
  [[nodiscard]] BoundCall BindProcedureCall(std::string_view routine, const Params& params);

 private:
  friend class Pipeline;
  ConnectParams params_;
  PgConnPtr conn_;
  std::mutex cancelMutex_;
  std::map<std::string, std::shared_ptr<RoutineSignature>> signatures_;
  std::map<std::string, std::string> prepared_;  // SQL -> name of the server's prepared statement
  int preparedCount_ = 0;
  bool inPipeline_ = false;
  // What the lock watch reads from its own thread: the server process, and the statement mark (odd
  // while a statement runs). The watch lives while the session is connected with a lock bound.
  std::atomic<std::int64_t> backendPid_{0};
  std::atomic<std::uint64_t> statement_{0};
  int statementDepth_ = 0;  // statements begun within the one that runs (a pipeline, a script)
  std::unique_ptr<LockWatch> watch_;
  std::string calling_;  // the routine of the call that runs, for the lock-wait line

  class Running;
  class Calling;
  void BeginStatement() noexcept;
  void EndStatement() noexcept;

  pg_conn* Live();
  RowSet Run(const std::string& sql, const std::vector<std::optional<std::string>>& values);
  void RunEach(const std::string& sql, const std::vector<std::optional<std::string>>& values, const RowSink& sink);
  [[nodiscard]] DbError ErrorFromResult(const pg_result* result) const;
  const RoutineSignature& Signature(std::string_view routine);
  [[nodiscard]] std::string BindArguments(const RoutineSignature& sig, std::string_view routine, const Params& params,
                                          BoundCall& call) const;
};

}  // namespace jvr::db
