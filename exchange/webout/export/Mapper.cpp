/*
 * Guards TWebOutMapper's four list calls: each runs its MapperDef's routine only when the
 * definition asks for the list that way, else reports no list; failures are worded with the
 * mapper's name.
 */
#include "exchange/webout/export/Mapper.h"

#include <fmt/format.h>

namespace jvr::webout {

std::optional<package::RecordList> TWebOutMapper::GetListByPackage(const std::string& packageId) {
  if (def_.list != ListKind::ByPackage) return std::nullopt;
  return QueryByPackageId(packageId, Query());
}

std::optional<package::RecordList> TWebOutMapper::GetListByEmitent(int emitentId) {
  if (def_.list != ListKind::ByEmitent) return std::nullopt;
  return QueryByEmitentId(emitentId, Query());
}

bool TWebOutMapper::EachByPackage(const std::string& packageId, const RecordSink& sink) {
  if (def_.list != ListKind::ByPackage) return false;
  EachByPackageId(packageId, Query(), sink);
  return true;
}

bool TWebOutMapper::EachByEmitent(int emitentId, const RecordSink& sink) {
  if (def_.list != ListKind::ByEmitent) return false;
  EachByEmitentId(emitentId, Query(), sink);
  return true;
}

std::string TWebOutMapper::FailureText(const std::exception& failure) const {
  // A MapperError already names its mapper and keeps its text; any other failure is prefixed, e.g.
  // "TDebitRequestMapper: <what>".
  if (dynamic_cast<const MapperError*>(&failure)) return failure.what();
  return fmt::format("{}: {}", def_.mapper, failure.what());
}

}  // namespace jvr::webout
