#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "exchange/common/delivery/DeliveryBackoff.h"
#include "exchange/webout/export/PackageExport.h"

namespace jvr::webout {

// Sends the packages of the repeat list, each at its own pace: after a failed delivery a package
// waits 1 pass, then 2, 4 and at most 8 before its next attempt, so a target out of reach is not
// tried every few seconds and holds up no other package. A package whose new-data delivery failed
// waits one pass before its first repeat. The pace lives as long as this object (the thread).
class RepeatedExports {
 public:
  // One pass over the jobs of the repeat list, in list order: those whose wait is over are
  // exported. A job that raises counts as failed and ends the pass (the exception passes on);
  // `stopped` is asked before each job.
  void Run(const std::vector<std::unique_ptr<TEmitentRepeatedExport>>& jobs, const std::function<bool()>& stopped);

 private:
  delivery::PackageBackoffs backoffs_;
};

}  // namespace jvr::webout
