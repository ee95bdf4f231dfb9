#include "exchange/ydout/export/Mapper.h"

#include <fmt/format.h>

#include "platform/db/Session.h"

namespace jvr::ydout {

bool TWebOutMapper::Answers(int clientTypeFilter) const noexcept {
  if (clientTypeFilter < 0 || clientTypeFilter > 2) return false;
  return (def_.acceptedFilters >> clientTypeFilter) & 1U;
}

std::int64_t TWebOutMapper::ExportList(db::Session& session, const ListRequest& request, const RecordSink& sink) {
  db::Params params;
  if (def_.list == ListKind::ByPackage) params.Set("P_PACKAGE_ID", request.packageId);
  if (def_.list == ListKind::ByClientType) params.Set("P_CLIENT_TYPE", request.clientType);
  const bool unitOfWork = def_.list != ListKind::NoParam;
  std::int64_t count = 0;
  try {
    if (unitOfWork) session.StartTransaction();
    session.CallEach(std::string("JVR_EXPORT_OUT_PACK.") + def_.procedure, params, [&](const db::Row& row) {
      StreamRow(row, sink);
      ++count;
    });
    if (unitOfWork) session.Commit();
  } catch (const std::exception& e) {
    if (unitOfWork && session.InTransaction()) {
      try {
        session.Rollback();
      } catch (const std::exception&) {
        // The connection is gone; the error below says why.
      }
    }
    if (dynamic_cast<const MapperError*>(&e)) throw;
    throw MapperError(fmt::format("{}: {}", def_.mapper, e.what()));
  }
  return count;
}

std::string DateText(const db::Timestamp& ts) {
  return fmt::format("{:02}.{:02}.{:04}", ts.day, ts.month, ts.year);
}

}  // namespace jvr::ydout
