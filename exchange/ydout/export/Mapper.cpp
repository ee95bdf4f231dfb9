/*
 * Dispatches each list call on the mapper's MapperDef. ByPackage lists answer only package
 * requests. ByClientType and NoParam lists answer only client-type requests whose filter the mask
 * admits, and NoParam lists then ignore the type's value. The Get forms return a whole list; the
 * Each forms hand rows to a sink.
 */
#include "exchange/ydout/export/Mapper.h"

#include <fmt/format.h>

namespace jvr::ydout {

bool TWebOutMapper::Answers(int clientTypeFilter) const noexcept {
  if (clientTypeFilter < 0 || clientTypeFilter > 2) return false;
  // Bit n of acceptedFilters admits filter n. With 0b101, filter 1 gives (5 >> 1) & 1 = 0 and is
  // left out, while filter 2 gives 1.
  return (def_.acceptedFilters >> clientTypeFilter) & 1U;
}

package::MapperQuery TWebOutMapper::Query() const {
  // For example, procedure get_pos_list is called as JVR_EXPORT_OUT_PACK.get_pos_list, with no
  // fixed parameters.
  return package::MapperQuery{std::string("JVR_EXPORT_OUT_PACK.") + def_.procedure, {}};
}

std::optional<package::RecordList> TWebOutMapper::GetListByPackage(const std::string& packageId) {
  if (def_.list != ListKind::ByPackage) return std::nullopt;
  return QueryByPackageId(packageId, Query());
}

std::optional<package::RecordList> TWebOutMapper::GetListByClientType(int clientType) {
  if (def_.list == ListKind::ByPackage || !Answers(clientType)) return std::nullopt;
  if (def_.list == ListKind::NoParam) return QueryAll(Query());
  return QueryByClientType(clientType, Query());
}

bool TWebOutMapper::EachByPackage(const std::string& packageId, const RecordSink& sink) {
  if (def_.list != ListKind::ByPackage) return false;
  EachByPackageId(packageId, Query(), sink);
  return true;
}

bool TWebOutMapper::EachByClientType(int clientType, const RecordSink& sink) {
  if (def_.list == ListKind::ByPackage || !Answers(clientType)) return false;
  if (def_.list == ListKind::NoParam)
    EachAll(Query(), sink);
  else
    EachByClientTypeQuery(clientType, Query(), sink);
  return true;
}

std::optional<std::int64_t> TWebOutMapper::ExportList(const ListRequest& request, const RecordSink& sink) {
  std::int64_t count = 0;
  const RecordSink counted = [&](const package::TPersistentObject& record) {
    sink(record);
    ++count;
  };
  // A false from the Each call becomes nothing rather than a count of 0, so an empty list and a
  // list not asked for stay apart.
  const bool answered = def_.list == ListKind::ByPackage ? EachByPackage(request.packageId, counted)
                                                         : EachByClientType(request.clientType, counted);
  if (!answered) return std::nullopt;
  return count;
}

std::string TWebOutMapper::FailureText(const std::exception& failure) const {
  // Failures of a row already name the mapper.
  if (dynamic_cast<const MapperError*>(&failure)) return failure.what();
  // Other failures get the mapper name in front, as in "TPosMapper: message".
  return fmt::format("{}: {}", def_.mapper, failure.what());
}

}  // namespace jvr::ydout
