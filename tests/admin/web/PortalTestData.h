#pragma once

#include <memory>

#include "platform/db/Session.h"

namespace jvr::webadmin::test {

// The portal's parameters, letter templates and feedback types (with their translations) as they
// were, put back when the object goes; feedback types named "Portal test ..." and their messages
// are removed.
class KeptPortal {
 public:
  KeptPortal();
  ~KeptPortal();
  KeptPortal(const KeptPortal&) = delete;
  KeptPortal& operator=(const KeptPortal&) = delete;

 private:
  std::unique_ptr<db::Session> owner_;
};

// A feedback type made by the owner, with a message using it when `used`; answers its id.
int MakeFeedbackType(const char* name, bool used);

}  // namespace jvr::webadmin::test
