/*
 * Owns one database session behind a mutex. Connect builds and opens the session outside the lock
 * and installs it only after it is open. Cancel from another thread therefore sees either an open
 * session or none.
 */
#include "exchange/common/settings/TdmConnection.h"

#include "platform/db/DbError.h"

namespace jvr::settings {

TdmConnection::~TdmConnection() { Disconnect(); }

void TdmConnection::Connect() {
  // The kept error is dropped even when the connection is already open and nothing more happens.
  keptError_.reset();
  if (Connected()) return;
  db::ConnectParams params;
  params.server = server;
  params.user = userName;
  params.password = password;
  params.schema = schema;
  params.applicationName = applicationName;
  params.connectTimeoutSeconds = connectTimeoutSeconds;
  params.statementTimeoutMs = statementTimeoutMs;
  params.lockTimeoutMs = lockTimeoutMs;
  // A session that fails to open is never stored, so Connected stays false and session() keeps
  // throwing.
  auto session = std::make_unique<db::Session>(std::move(params));
  try {
    session->Connect();
  } catch (const db::DbError& e) {
    keptError_ = KeptDbError{e.oraCode(), e.what()};
    throw;
  }
  std::lock_guard lock(mutex_);
  session_ = std::move(session);
}

void TdmConnection::Disconnect() noexcept {
  std::unique_ptr<db::Session> old;
  {
    std::lock_guard lock(mutex_);
    // The session is taken out under the lock and closed outside it. Cancel does not wait for the
    // disconnect, and finds no session meanwhile.
    old = std::move(session_);
  }
  if (old) old->Disconnect();
}

bool TdmConnection::Connected() const noexcept {
  std::lock_guard lock(mutex_);
  return session_ && session_->Connected();
}

db::Session& TdmConnection::session() {
  std::lock_guard lock(mutex_);
  if (!session_ || !session_->Connected()) {
    // Reports the not-connected code together with SQLSTATE 08003.
    throw db::DbError(db::ora::kNotConnected, "08003", "not connected to ORACLE", false, true);
  }
  return *session_;
}

void TdmConnection::Cancel() noexcept {
  std::lock_guard lock(mutex_);
  if (session_) session_->Cancel();
}

}  // namespace jvr::settings
