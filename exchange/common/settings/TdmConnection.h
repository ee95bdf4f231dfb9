#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/db/Session.h"

namespace jvr::settings {

// A copy of the last error that the connection reported.
struct KeptDbError {
  int code = 0;
  std::string message;
};

// One database connection of a service thread, with the connection data set by its user before
// Connect. One thread uses an instance at a time; Cancel may come from another thread.
class TdmConnection {
 public:
  std::string server;  // a libpq service name or host[:port]/dbname
  int oraHome = -1;    // kept for Connection.ini's sake; PostgreSQL has no client homes
  std::string schema;  // the session's search path
  std::string userName;
  std::string password;
  std::string applicationName = "jvr";
  int connectTimeoutSeconds = 10;
  int statementTimeoutMs = 0;  // 0: no limit
  int lockTimeoutMs = 0;       // how long a statement waits for another session's lock; 0: no limit

  TdmConnection() = default;
  ~TdmConnection();
  TdmConnection(const TdmConnection&) = delete;
  TdmConnection& operator=(const TdmConnection&) = delete;

  // Opens the connection unless it is open. Drops the kept error first; a failure keeps a copy
  // of the error and throws it (db::DbError).
  void Connect();
  void Disconnect() noexcept;
  [[nodiscard]] bool Connected() const noexcept;

  // The open session; throws db::DbError (3114, not connected) when there is none.
  [[nodiscard]] db::Session& session();

  [[nodiscard]] const std::optional<KeptDbError>& keptError() const noexcept { return keptError_; }

  // Cancels the statement running on the connection (a stop that must not wait for it).
  void Cancel() noexcept;

 private:
  mutable std::mutex mutex_;  // guards session_ against Cancel from another thread
  std::unique_ptr<db::Session> session_;
  std::optional<KeptDbError> keptError_;
};

}  // namespace jvr::settings
