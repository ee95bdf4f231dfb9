#include "platform/db/Pipeline.h"

#include "platform/db/RoutineSignature.h"

#include <libpq-fe.h>
#include <poll.h>

#include <deque>

namespace jvr::db {
namespace {

constexpr std::int64_t kFlushEvery = 64;

std::vector<const char*> Pointers(const std::vector<std::optional<std::string>>& values) {
  std::vector<const char*> p;
  p.reserve(values.size());
  for (const auto& v : values) p.push_back(v ? v->c_str() : nullptr);
  return p;
}

}  // namespace

// What the server still owes us, in order: each sent statement answers with its results and a
// null, each sync point with one PGRES_PIPELINE_SYNC.
struct Pipeline::Expected {
  enum class Kind { Statement, Sync } kind;
  bool keep = false;        // the rows of this statement are wanted (guarded calls)
  std::string preparedSql;  // set for a prepare: forgotten again when the server did not take it
  std::int64_t number = 0;  // the statement (a prepare counts as part of the statement it prepares)
  std::string routine;      // the routine a call calls, for the lock-wait line
};

Pipeline::Pipeline(Session& session) : session_(session) {
  pg_conn* conn = session_.Live();
  if (PQenterPipelineMode(conn) != 1) throw session_.ErrorFromResult(nullptr);
  PQsetnonblocking(conn, 1);
  session_.inPipeline_ = true;
  session_.BeginStatement();  // one statement for the lock watch, for as long as the batch is sent
}

Pipeline::~Pipeline() {
  pg_conn* conn = session_.conn_.get();
  session_.inPipeline_ = false;
  struct End {
    Session& session;
    ~End() { session.EndStatement(); }
  } end{session_};
  if (!conn || PQstatus(conn) != CONNECTION_OK) return;
  try {
    if (!expected_.empty()) {
      PQpipelineSync(conn);
      expected_.push_back({Expected::Kind::Sync});
      Flush();
      ReadAvailable(true);
    }
  } catch (...) {
  }
  PQexitPipelineMode(conn);
  PQsetnonblocking(conn, 0);
}

pg_conn* Pipeline::Conn() {
  pg_conn* conn = session_.conn_.get();
  if (!conn || PQstatus(conn) != CONNECTION_OK) {
    throw DbError(ora::kEndOfChannel, "", "end-of-file on communication channel", true, true);
  }
  return conn;
}

void Pipeline::ThrowFailure() {
  if (!failure_) return;
  PipelineError e = *failure_;
  failure_.reset();
  throw e;
}

void Pipeline::Send(const std::string& sql, const std::vector<std::optional<std::string>>& values, bool keep,
                    const std::string& routine) {
  pg_conn* conn = Conn();
  auto it = session_.prepared_.find(sql);
  if (it == session_.prepared_.end()) {
    std::string name = "jvr_p" + std::to_string(++session_.preparedCount_);
    if (!PQsendPrepare(conn, name.c_str(), sql.c_str(), static_cast<int>(values.size()), nullptr)) {
      throw session_.ErrorFromResult(nullptr);
    }
    expected_.push_back({Expected::Kind::Statement, false, sql, sent_ + 1});
    it = session_.prepared_.emplace(sql, std::move(name)).first;
  }
  auto pointers = Pointers(values);
  if (!PQsendQueryPrepared(conn, it->second.c_str(), static_cast<int>(values.size()), pointers.data(), nullptr, nullptr,
                           0)) {
    throw session_.ErrorFromResult(nullptr);
  }
  ++sent_;
  expected_.push_back({Expected::Kind::Statement, keep, {}, sent_, routine});
  // Statements gather in libpq's buffer and go out together; the answers that came meanwhile are
  // read now and then, so neither side's buffers fill up.
  if (keep || sent_ % kFlushEvery == 0) {
    Flush();
    ReadAvailable(false);
  }
}

void Pipeline::Flush() {
  pg_conn* conn = Conn();
  while (true) {
    const int r = PQflush(conn);
    if (r == 0) return;
    if (r < 0) throw session_.ErrorFromResult(nullptr);
    // The server may be waiting for us to read its answers before it reads more.
    pollfd fd{PQsocket(conn), POLLIN | POLLOUT, 0};
    poll(&fd, 1, 1000);
    if (fd.revents & POLLIN) {
      if (!PQconsumeInput(conn)) throw session_.ErrorFromResult(nullptr);
      ReadAvailable(false);
    }
  }
}

void Pipeline::ReadAvailable(bool block) {
  pg_conn* conn = Conn();
  while (!expected_.empty()) {
    if (!PQconsumeInput(conn)) throw session_.ErrorFromResult(nullptr);
    if (PQisBusy(conn)) {
      if (!block) return;
      pollfd fd{PQsocket(conn), POLLIN, 0};
      poll(&fd, 1, 1000);
      continue;
    }
    PGresult* raw = PQgetResult(conn);
    Expected& next = expected_.front();
    if (next.kind == Expected::Kind::Sync) {
      if (raw && PQresultStatus(raw) == PGRES_PIPELINE_SYNC) expected_.pop_front();
      PQclear(raw);
      continue;
    }
    if (!raw) {  // the end of one statement's answers
      if (next.preparedSql.empty()) answered_ = next.number;
      expected_.pop_front();
      continue;
    }
    const auto status = PQresultStatus(raw);
    if (status == PGRES_FATAL_ERROR && !failure_) {
      session_.calling_ = next.routine;
      failure_.emplace(session_.ErrorFromResult(raw), next.number);
      session_.calling_.clear();
    }
    if (!next.preparedSql.empty() && status != PGRES_COMMAND_OK) session_.prepared_.erase(next.preparedSql);
    if (next.keep && (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK)) {
      kept_ = RowSet(raw);
    } else {
      PQclear(raw);
    }
  }
}

void Pipeline::Call(std::string_view routine, const Params& params) {
  ThrowFailure();
  const Session::BoundCall call = BindCallOutside(routine, params);
  Send(call.sql, call.values, false, call.routine);
}

void Pipeline::Execute(std::string_view sql, const Params& params) {
  ThrowFailure();
  const PreparedText text = PrepareText(sql);
  std::vector<std::optional<std::string>> values;
  for (const auto& name : text.paramNames) {
    const Value* v = params.Find(name);
    values.push_back(v ? ToWireText(*v) : std::nullopt);
  }
  Send(text.sql, values, false);
}

void Pipeline::Sync() {
  pg_conn* conn = Conn();
  if (PQpipelineSync(conn) != 1) throw session_.ErrorFromResult(nullptr);
  expected_.push_back({Expected::Kind::Sync});
  Flush();
  ReadAvailable(true);
  ThrowFailure();
}

CallResult Pipeline::CallGuarded(std::string_view routine, const Params& params) {
  Sync();
  const Session::BoundCall call = BindCallOutside(routine, params);
  Send("SAVEPOINT jvr_guard", {}, false);
  Send(call.sql, call.values, true, call.routine);
  Send("RELEASE SAVEPOINT jvr_guard", {}, false);
  pg_conn* conn = Conn();
  PQpipelineSync(conn);
  expected_.push_back({Expected::Kind::Sync});
  Flush();
  ReadAvailable(true);
  if (failure_) {
    PipelineError e = *failure_;
    failure_.reset();
    if (!e.connectionLost()) {
      Send("ROLLBACK TO SAVEPOINT jvr_guard", {}, false);
      Send("RELEASE SAVEPOINT jvr_guard", {}, false);
      Sync();
    }
    throw e;
  }
  return CallResult(std::move(kept_));
}

void Pipeline::Outside(const std::function<void()>& work) {
  Sync();
  pg_conn* conn = Conn();
  PQexitPipelineMode(conn);
  PQsetnonblocking(conn, 0);
  session_.inPipeline_ = false;
  struct Reenter {
    Session& session;
    pg_conn* conn;
    ~Reenter() {
      if (PQstatus(conn) != CONNECTION_OK) return;
      PQenterPipelineMode(conn);
      PQsetnonblocking(conn, 1);
      session.inPipeline_ = true;
    }
  } reenter{session_, conn};
  work();
}

Session::BoundCall Pipeline::BindCallOutside(std::string_view routine, const Params& params) {
  // Looking a routine up asks the server; that needs the session out of pipeline mode for a moment.
  const std::string key(routine);
  if (auto it = calls_.find(key); it != calls_.end() && it->second.paramNames == NamesOf(params)) {
    Session::BoundCall bound;
    bound.sql = it->second.sql;
    bound.routine = it->second.routine;
    for (const auto& name : it->second.inNames) {
      const Value* v = params.Find(name);
      bound.values.push_back(v ? ToWireText(*v) : std::nullopt);
    }
    return bound;
  }
  Session::BoundCall bound;
  std::vector<std::string> inNames;
  Outside([&] {
    bound = session_.BindCall(routine, params);
    inNames = session_.Signature(routine).inNames;
  });
  CachedCall cached;
  cached.sql = bound.sql;
  cached.paramNames = NamesOf(params);
  cached.inNames = std::move(inNames);
  cached.routine = bound.routine;
  calls_[key] = std::move(cached);
  return bound;
}

std::vector<std::string> Pipeline::NamesOf(const Params& params) {
  std::vector<std::string> names;
  for (const auto& item : params.Items()) names.push_back(item.first);
  return names;
}

}  // namespace jvr::db
