/*
 * Turns any exception caught from an import step into a PackageFailure by rethrowing it and
 * matching its type, most specific first.
 */
#include "exchange/webin/import/PackageFailure.h"

#include <filesystem>

#include "exchange/common/package/Errors.h"
#include "exchange/common/transfer/FileMoves.h"
#include "platform/db/DbError.h"

namespace jvr::webin {

PackageFailure ClassifyFailure(std::exception_ptr failure) {
  using Kind = PackageFailure::Kind;
  try {
    std::rethrow_exception(failure);
  } catch (const PackageFailure& e) {
    // An existing PackageFailure passes through unchanged.
    return e;
  } catch (const package::StepFailed& e) {
    return PackageFailure(e.transient() ? Kind::Transient : Kind::Permanent, e.what());
  } catch (const db::DbError& e) {
    return PackageFailure(e.transient() ? Kind::Transient : Kind::Permanent, e.what());
  } catch (const std::filesystem::filesystem_error& e) {
    // A file-system error is never permanent: it is either disk full or transient.
    return PackageFailure(IsDiskFull(e.code()) ? Kind::DiskFull : Kind::Transient, e.what());
  } catch (const std::exception& e) {
    // EFatalError lands here as a runtime_error, and so it is permanent.
    return PackageFailure(Kind::Permanent, e.what());
  } catch (...) {
    return PackageFailure(Kind::Permanent, "unknown failure");
  }
}

}  // namespace jvr::webin
