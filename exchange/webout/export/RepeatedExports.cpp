/*
 * Runs one pass of the repeat list: the backoffs decide which packages are due, and each export's
 * outcome (delivered, not delivered or raised) is recorded so that the next pass waits
 * accordingly.
 */
#include "exchange/webout/export/RepeatedExports.h"

#include <set>
#include <string>

namespace jvr::webout {

void RepeatedExports::Run(const std::vector<std::unique_ptr<TEmitentRepeatedExport>>& jobs,
                          const std::function<bool()>& stopped) {
  std::set<std::string> listed;
  for (const auto& job : jobs) listed.insert(job->PackageId());
  // Drops the backoff state of packages that are no longer listed.
  backoffs_.KeepOnly(listed);
  for (const auto& job : jobs) {
    if (stopped && stopped()) return;
    if (!backoffs_.Due(job->PackageId(), job->LastDeliveryFailed())) continue;
    try {
      job->Export();
    } catch (...) {
      backoffs_.Failed(job->PackageId());
      throw;
    }
    if (job->Delivered())
      backoffs_.Succeeded(job->PackageId());
    else
      backoffs_.Failed(job->PackageId());
  }
}

}  // namespace jvr::webout
