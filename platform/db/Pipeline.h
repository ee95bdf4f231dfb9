#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Session.h"

namespace jvr::db {

// Calls sent to the server without waiting for each answer (libpq pipeline mode), so that a
// record of a bulk import costs no round trip. Use it inside a unit of work: the first failure
// aborts the unit, and Sync() (or the next Call after the failure came back) throws it.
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

  [[nodiscard]] std::int64_t Sent() const noexcept { return sent_; }

 private:
  struct Expected;
  struct CachedCall {
    std::string sql;
    std::vector<std::string> paramNames;  // the names the caller set
    std::vector<std::string> inNames;     // the routine's parameters, in order
  };

  Session& session_;
  std::map<std::string, CachedCall> calls_;      // routine -> how it is called
  std::deque<Expected> expected_;
  std::int64_t sent_ = 0;
  std::optional<DbError> failure_;
  RowSet kept_;

  pg_conn* Conn();
  void ThrowFailure();
  void Send(const std::string& sql, const std::vector<std::optional<std::string>>& values, bool keep);
  void ReadAvailable(bool block);
  void Flush();
  Session::BoundCall BindCallOutside(std::string_view routine, const Params& params);
  static std::vector<std::string> NamesOf(const Params& params);
};

}  // namespace jvr::db
