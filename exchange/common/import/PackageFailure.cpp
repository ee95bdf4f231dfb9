/*
 * Turns any exception that left an import step into a PackageFailure of one of five kinds, then
 * decides from that kind and the package's counts how long it pauses and whether it is filed under
 * "Error". ClassifyFailure runs first. PauseAfter and JudgeFailure then read only the failure's
 * kind predicates, so every retry rule rests on the kind alone. RetryDelay bounds both its
 * doubling count and its result.
 */
#include "exchange/common/import/PackageFailure.h"
#include "platform/files/FileMoves.h"

#include <fmt/format.h>

#include <filesystem>

#include "exchange/common/package/Errors.h"
#include "exchange/common/transfer/FileMoves.h"
#include "platform/db/DbError.h"

namespace jvr::importer {

PackageFailure::Kind FileSystemKind(const std::error_code& ec) noexcept {
  return files::IsDiskFull(ec) ? PackageFailure::Kind::DiskFull : PackageFailure::Kind::Machine;
}

// The catch order matters. A PackageFailure passes through unchanged, and filesystem_error is
// caught before std::exception, from which it derives. A lock is checked before a machine fault,
// so a failure that is both counts as Busy.
PackageFailure ClassifyFailure(std::exception_ptr failure) {
  using Kind = PackageFailure::Kind;
  try {
    std::rethrow_exception(failure);
  } catch (const PackageFailure& e) {
    return e;
  } catch (const package::StepFailed& e) {
    if (e.othersLock()) return PackageFailure(Kind::Busy, e.what());
    if (e.machine()) return PackageFailure(e.diskFull() ? Kind::DiskFull : Kind::Machine, e.what());
    return PackageFailure(e.transient() ? Kind::Transient : Kind::Permanent, e.what());
  } catch (const db::DbError& e) {
    if (package::OthersLock(e)) return PackageFailure(Kind::Busy, e.what());
    if (package::MachineFault(e))
      return PackageFailure(package::DiskFull(e) ? Kind::DiskFull : Kind::Machine, e.what());
    return PackageFailure(e.transient() ? Kind::Transient : Kind::Permanent, e.what());
  } catch (const std::filesystem::filesystem_error& e) {
    return PackageFailure(FileSystemKind(e.code()), e.what());
  } catch (const std::exception& e) {
    return PackageFailure(Kind::Permanent, e.what());
  } catch (...) {
    return PackageFailure(Kind::Permanent, "unknown failure");
  }
}

std::chrono::seconds RetryDelay(int failures) noexcept {
  // Worked values: failures 0 or 1 give 0 doublings and 30 s, 3 gives 120 s, and 7 gives 1920 s.
  // The count stops at 10, so the shift never exceeds 30 << 10.
  const int doublings = failures <= 1 ? 0 : (failures - 1 > 10 ? 10 : failures - 1);
  const std::chrono::seconds delay(30LL << doublings);
  // From 8 failures on, 30 << 7 = 3840 s passes the hour and is cut to 3600 s.
  return delay < std::chrono::hours(1) ? delay : std::chrono::seconds(std::chrono::hours(1));
}

std::chrono::seconds PauseAfter(const PackageFailure& failure, int failures) noexcept {
  // A Permanent failure also gets kBusyPause, since lengthensPause is false for it.
  return failure.lengthensPause() ? RetryDelay(failures) : kBusyPause;
}

FailureOutcome JudgeFailure(const PackageFailure& failure, const std::string& packageName, int attempts) {
  // Machine, DiskFull and Busy are kept without limit before the count is checked. With
  // kRetryLimit 8, attempt 7 is kept as "attempt 7 of 8" and attempt 8 is filed.
  if (!failure.transient()) return {true, failure.what()};
  if (!failure.countsAsAttempt()) {
    return {false, fmt::format("{}; package {} is tried again later", failure.what(), packageName)};
  }
  if (attempts >= kRetryLimit) return {true, std::string(failure.what()) + "; retries exhausted"};
  return {false, fmt::format("{}; package {} is tried again later (attempt {} of {})", failure.what(), packageName,
                             attempts, kRetryLimit)};
}

}  // namespace jvr::importer
