#pragma once

#include "exchange/common/package/XMLGenerator.h"

namespace jvr::importer {

// A package's root must carry this service's version ("2.9.2.0" as a whole text) and name the
// receiving issuer and filial; otherwise it can never be imported here (EFatalError with the
// journal's text).
void CheckPackageHeader(const package::PackageHeader& header, long ownEmitent, int ownFilial);

}  // namespace jvr::importer
