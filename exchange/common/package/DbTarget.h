#pragma once

#include <cstdint>
#include <string_view>

#include "platform/db/Pipeline.h"
#include "platform/db/Session.h"

namespace jvr::package {

// Where a record's store call goes: straight to a session, or into a pipelined batch of a bulk
// import (the answer then comes later, and a failure surfaces at the batch's next sync).
class DbTarget {
 public:
  explicit DbTarget(db::Session& session) noexcept : session_(session) {}
  DbTarget(db::Session& session, db::Pipeline& pipeline) noexcept : session_(session), pipeline_(&pipeline) {}

  // The same target, but each call waits for its answer inside a savepoint, so a call the database
  // refuses does not abort the unit of work (the import skips such an item and goes on).
  [[nodiscard]] DbTarget Guarded() const noexcept {
    DbTarget t = *this;
    t.guarded_ = true;
    return t;
  }

  // A store call whose answer the record does not need.
  void Call(std::string_view routine, const db::Params& params) {
    if (guarded_) {
      (void)(pipeline_ ? pipeline_->CallGuarded(routine, params) : session_.CallGuarded(routine, params));
    } else if (pipeline_) {
      pipeline_->Call(routine, params);
    } else {
      (void)session_.Call(routine, params);
    }
  }
  // A call whose answer is needed now (one round trip, also inside a batch).
  db::CallResult CallNow(std::string_view routine, const db::Params& params) {
    return pipeline_ ? pipeline_->CallGuarded(routine, params) : session_.Call(routine, params);
  }

  // The numbers of the batch's statements (db::Pipeline::Sent, Answered); 0 outside a batch, where
  // every failure is thrown by the call that caused it.
  [[nodiscard]] std::int64_t Sent() const noexcept { return pipeline_ ? pipeline_->Sent() : 0; }
  [[nodiscard]] std::int64_t Answered() const noexcept { return pipeline_ ? pipeline_->Answered() : 0; }

  [[nodiscard]] db::Session& session() noexcept { return session_; }
  [[nodiscard]] bool pipelined() const noexcept { return pipeline_ != nullptr; }

 private:
  db::Session& session_;
  db::Pipeline* pipeline_ = nullptr;
  bool guarded_ = false;
};

}  // namespace jvr::package
