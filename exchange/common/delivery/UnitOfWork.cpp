/*
 * Wraps one routine call in InUnitOfWork, so it commits or rolls back on its own.
 */
#include "exchange/common/delivery/UnitOfWork.h"

namespace jvr::delivery {

void CallInUnitOfWork(db::Session& session, const char* routine, const db::Params& params) {
  InUnitOfWork(session, [&] { session.Call(routine, params); });
}

}  // namespace jvr::delivery
