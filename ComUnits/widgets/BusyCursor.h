#pragma once

namespace jvr::comunits {

// The wait cursor over the whole application while it lives; the cursor before comes back however
// the work ends.
class BusyCursor {
 public:
  BusyCursor();
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace jvr::comunits
