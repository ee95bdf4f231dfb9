#include "exchange/common/delivery/UnitOfWork.h"

namespace jvr::delivery {

void CallInUnitOfWork(db::Session& session, const char* routine, const db::Params& params) {
  session.StartTransaction();
  try {
    session.Call(routine, params);
    session.Commit();
  } catch (...) {
    try {
      if (session.InTransaction()) session.Rollback();
    } catch (const std::exception&) {
      // The connection is gone; the first error tells why.
    }
    throw;
  }
}

}  // namespace jvr::delivery
