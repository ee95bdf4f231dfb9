// The job lists of the threads, one job per row of the emitent views.
#include <fmt/format.h>

#include "exchange/common/settings/TdmConnection.h"
#include "exchange/webout/export/PackageExport.h"

namespace jvr::webout {

namespace {

EmitentTarget ReadTarget(const db::Row& row, const char* webIdColumn, const WebOutContext& context) {
  EmitentTarget t;
  t.emitentWebId = static_cast<int>(row[webIdColumn].AsInt());
  t.emitent = static_cast<int>(row["emitent_number"].AsInt());
  t.filial = static_cast<int>(row["filial_number"].AsInt());
  t.byMail = row["emit_type_change"].AsInt() == 1;
  t.email = row["emit_email"].AsString();
  const std::string folder = row["sharing_folder"].AsString();
  t.sharingFolder = folder.empty() ? context.defaultSharingFolder : std::filesystem::path(folder);
  return t;
}

db::Session& SessionOf(const WebOutContext& context) { return context.data.connection().session(); }

}  // namespace

std::vector<std::unique_ptr<TEmitentPackageExport>> GetNewDataPackages(const WebOutContext& context) {
  std::vector<std::unique_ptr<TEmitentPackageExport>> jobs;
  const db::RowSet rows = SessionOf(context).Query("select * from V_EMITENT_LIST_HAVE_NEW_DATA");
  for (const db::Row row : rows) {
    jobs.push_back(std::make_unique<TEmitentPackageExport>(context, ReadTarget(row, "emitent_web_id", context)));
  }
  return jobs;
}

std::vector<std::unique_ptr<TConfirmPackageExport>> GetConfirmPackages(const WebOutContext& context) {
  std::vector<std::unique_ptr<TConfirmPackageExport>> jobs;
  const db::RowSet rows = SessionOf(context).Query("select * from V_EMITENT_LIST_CONFIRM");
  for (const db::Row row : rows) {
    jobs.push_back(std::make_unique<TConfirmPackageExport>(context, ReadTarget(row, "emitent_id_web", context)));
  }
  return jobs;
}

std::vector<std::unique_ptr<TEmitentRepeatedExport>> GetRepeatedPackages(const WebOutContext& context) {
  std::vector<std::unique_ptr<TEmitentRepeatedExport>> jobs;
  const db::RowSet rows = SessionOf(context).Query("select * from V_EMITENT_LIST_REPEATED t");
  for (const db::Row row : rows) {
    jobs.push_back(std::make_unique<TEmitentRepeatedExport>(context, ReadTarget(row, "emitent_web_id", context),
                                                            row["package_id"].AsString()));
  }
  return jobs;
}

std::string GetWebDBVersion(TdmConnection& connection) {
  const db::RowSet rows = connection.session().Query("select t.DESCRIPTION, t.VERSION from V_JVR_VERSION_DB t");
  if (rows.Empty()) return {};
  return rows[0]["VERSION"].AsString();
}

}  // namespace jvr::webout
