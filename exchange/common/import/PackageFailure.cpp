#include "exchange/common/import/PackageFailure.h"
#include "platform/files/FileMoves.h"

#include <filesystem>

#include "exchange/common/package/Errors.h"
#include "exchange/common/transfer/FileMoves.h"
#include "platform/db/DbError.h"

namespace jvr::importer {

PackageFailure ClassifyFailure(std::exception_ptr failure) {
  using Kind = PackageFailure::Kind;
  try {
    std::rethrow_exception(failure);
  } catch (const PackageFailure& e) {
    return e;
  } catch (const package::StepFailed& e) {
    return PackageFailure(e.transient() ? Kind::Transient : Kind::Permanent, e.what());
  } catch (const db::DbError& e) {
    return PackageFailure(e.transient() ? Kind::Transient : Kind::Permanent, e.what());
  } catch (const std::filesystem::filesystem_error& e) {
    return PackageFailure(files::IsDiskFull(e.code()) ? Kind::DiskFull : Kind::Transient, e.what());
  } catch (const std::exception& e) {
    return PackageFailure(Kind::Permanent, e.what());
  } catch (...) {
    return PackageFailure(Kind::Permanent, "unknown failure");
  }
}

std::chrono::seconds RetryDelay(int attempts) noexcept {
  const int doublings = attempts <= 1 ? 0 : (attempts - 1 > 10 ? 10 : attempts - 1);
  const std::chrono::seconds delay(30LL << doublings);
  return delay < std::chrono::hours(1) ? delay : std::chrono::seconds(std::chrono::hours(1));
}

}  // namespace jvr::importer
