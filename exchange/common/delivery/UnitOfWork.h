#pragma once

#include "platform/db/Session.h"

namespace jvr::delivery {

// Runs `work` in a unit of work of its own: committed when it returns, rolled back (while the
// connection lives) and passed on when it throws.
template <class Work>
void InUnitOfWork(db::Session& session, Work&& work) {
  session.StartTransaction();
  try {
    work();
    session.Commit();
  } catch (...) {
    try {
      if (session.Connected() && session.InTransaction()) session.Rollback();
    } catch (const std::exception&) {
      // The connection is gone; the first error tells why.
    }
    throw;
  }
}

// Runs one registry routine in a unit of work of its own.
void CallInUnitOfWork(db::Session& session, const char* routine, const db::Params& params);

}  // namespace jvr::delivery
