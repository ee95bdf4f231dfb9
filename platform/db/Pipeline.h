#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Session.h"

namespace jvr::db {

// A failure of one statement of a pipelined batch. Its answer may come back only while a later
// call is sent, so it carries the number of the statement that failed (see Pipeline::Sent), by
// which the caller finds the record that caused it.
class PipelineError : public DbError {
 public:
  PipelineError(const DbError& error, std::int64_t statement) : DbError(error), statement_(statement) {}
  [[nodiscard]] std::int64_t statement() const noexcept { return statement_; }

 private:
  std::int64_t statement_;
};

// Calls sent to the server without waiting for each answer (libpq pipeline mode), so that a
// record of a bulk import costs no round trip. Use it inside a unit of work: the first failure
// aborts the unit, and Sync() (or the next Call after the failure came back) throws it as a
// PipelineError naming the failed statement. A failure of the connection itself, which names no
// statement, throws a plain DbError.
class Pipeline {
 public:
  explicit Pipeline(Session& session);
  ~Pipeline();  // leaves pipeline mode; unread answers are dropped
  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;

  void Call(std::string_view routine, const Params& params);
  void Execute(std::string_view sql, const Params& params = {});
  // A call whose failure does not abort the unit of work: it waits for its answer (one round
  // trip) inside a savepoint and throws the DbError after rolling back to it.
  CallResult CallGuarded(std::string_view routine, const Params& params);

  // Waits for every answer sent so far; throws the first failure.
  void Sync();

  // Runs `work` on the session outside pipeline mode, after a Sync (a COPY cannot be pipelined);
  // the batch goes on afterwards, also when `work` throws. What `work` runs is not numbered.
  void Outside(const std::function<void()>& work);

  // Statements are numbered from 1 in the order they are sent: the number of the last one sent,
  // and of the last one whose answer came back (every statement up to it has answered).
  [[nodiscard]] std::int64_t Sent() const noexcept { return sent_; }
  [[nodiscard]] std::int64_t Answered() const noexcept { return answered_; }

 private:
  struct Expected;
  struct CachedCall {
    std::string sql;
    std::vector<std::string> paramNames;  // the names the caller set
    std::vector<std::string> inNames;     // the routine's parameters, in order
    std::string routine;                  // its name in the database
  };

  Session& session_;
  std::map<std::string, CachedCall> calls_;  // routine -> how it is called
  std::deque<Expected> expected_;
  std::int64_t sent_ = 0;
  std::int64_t answered_ = 0;
  std::optional<PipelineError> failure_;
  RowSet kept_;

  pg_conn* Conn();
  void ThrowFailure();
  void Send(const std::string& sql, const std::vector<std::optional<std::string>>& values, bool keep,
            const std::string& routine = {});
  void ReadAvailable(bool block);
  void Flush();
  Session::BoundCall BindCallOutside(std::string_view routine, const Params& params);
  static std::vector<std::string> NamesOf(const Params& params);
};

}  // namespace jvr::db
