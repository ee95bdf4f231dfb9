#pragma once

#include "platform/db/Session.h"

namespace jvr::delivery {

// Runs one registry routine in a unit of work of its own: committed, or rolled back and passed on.
void CallInUnitOfWork(db::Session& session, const char* routine, const db::Params& params);

}  // namespace jvr::delivery
