/*
 * Rejects a package header whose version differs from package::kPackageVersion, or whose issuer or
 * filial is not the receiving one. It throws EFatalError, which ClassifyFailure files as
 * Permanent.
 */
#include "exchange/common/import/PackageHeaderCheck.h"

#include <fmt/format.h>

#include "exchange/common/import/PackageFailure.h"

namespace jvr::importer {

void CheckPackageHeader(const package::PackageHeader& header, long ownEmitent, int ownFilial) {
  if (header.version != package::kPackageVersion) {
    throw EFatalError(
        "Version of the package and services are not the same. Service version = 2.9.2.0 "
        "Package version = " +
        header.version);
  }
  if (header.emitent != ownEmitent || header.filial != ownFilial) {
    throw EFatalError(fmt::format("Package to other issuers EmitentPetrolId = {} FilialPetrolId = {}", header.emitent,
                                  header.filial));
  }
}

}  // namespace jvr::importer
