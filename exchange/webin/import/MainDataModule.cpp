/*
 * Wraps the JVR_EXP_UTILS procedures that keep the order list of received package files. Calls
 * that change the list run through InUnitOfWork, which commits each call on its own and turns any
 * std::exception into a std::runtime_error whose message starts with the caller's prefix. The
 * read-only calls use the connection's session directly, with no unit of work. Registration is
 * serialised across the process by one static mutex and connects and disconnects around its call;
 * of the other calls, only FileInOrderList connects when needed, and the rest expect an open
 * connection.
 */
#include "exchange/webin/import/MainDataModule.h"

#include <mutex>
#include <stdexcept>

#include "exchange/common/archive/PackageNames.h"
#include "exchange/common/import/PackageFailure.h"
#include "exchange/common/package/DateTime.h"
#include "exchange/common/settings/TdmConnection.h"
#include "exchange/common/transfer/ReceivedPackageName.h"
#include "platform/db/Session.h"
#include "platform/db/UnitOfWork.h"

namespace jvr::webin {
namespace {

// A function-local static, so the mutex is built on first use and is shared by every caller in the
// process, whatever connection each holds.
std::mutex& RegistrationLock() {
  static std::mutex lock;
  return lock;
}

// Runs one call in a unit of work of its own; a failure is rolled back and raised with `prefix`.
template <typename Step>
auto InUnitOfWork(settings::TdmConnection& connection, const char* prefix, Step step) {
  // The session is fetched before the try, so a failure to get it keeps its own message and type.
  db::Session& session = connection.session();
  try {
    db::UnitOfWork work(session);
    // Commit follows only a step that returned; when the step throws, the unit of work leaves
    // scope uncommitted.
    auto result = step(session);
    work.Commit();
    return result;
  } catch (const std::exception& e) {
    // The caller sees only std::runtime_error, whatever type was thrown: prefix "Error clearing
    // order list: " and what() "timeout" give "Error clearing order list: timeout".
    throw std::runtime_error(std::string(prefix) + e.what());
  }
}

}  // namespace

bool TdmMainDataModule::AddFileToOrderList(settings::TdmConnection& connection,
                                           const std::filesystem::path& fullFileName) {
  // Parsed before the lock and before connecting, so an unreadable file name throws without
  // touching the database.
  const transfer::ReceivedPackageName name =
      transfer::ParseReceivedPackageName(fullFileName.filename().string(), archive::kYDExportPrefix);
  // The lock is held across connect, call and disconnect, so two registrations never share the
  // connection's session at once.
  std::lock_guard lock(RegistrationLock());
  if (!connection.Connected()) connection.Connect();
  // The procedure answers 1 when it queued the file; any other answer gives false.
  const bool queued = InUnitOfWork(connection, "Error building order list: ", [&](db::Session& session) {
    return session
               .Call("JVR_EXP_UTILS.ADD_FILE_TO_ORDER_LIST",
                     db::Params{{"P_FULL_FILE_NAME", fullFileName.string()},
                                {"P_EMITENT_NUM", static_cast<std::int64_t>(name.emitent)},
                                {"P_FILIAL_NUM", name.filial},
                                {"P_FILE_DATE", package::ToTimestamp(name.created)}})
               .Result()
               .AsInt() == 1;
  });
  // The owner of the connection opens it again at its next pass.
  connection.Disconnect();
  return queued;
}

bool TdmMainDataModule::FileInOrderList(settings::TdmConnection& connection,
                                        const std::filesystem::path& fullFileName) {
  if (!connection.Connected()) connection.Connect();
  // Any count above zero counts as present.
  return connection.session()
             .Call("JVR_EXP_UTILS.FILE_IN_ORDER_LIST", db::Params{{"P_FULL_FILE_NAME", fullFileName.string()}})
             .Result()
             .AsInt() > 0;
}

void TdmMainDataModule::DelFileFromOrderList(settings::TdmConnection& connection, const std::string& fullFileName) {
  // The lambda returns 0 only to give InUnitOfWork a result type; the value is discarded.
  InUnitOfWork(connection, "Error clearing order list: ", [&](db::Session& session) {
    (void)session.Call("JVR_EXP_UTILS.DEL_FILE_FROM_ORDER_LIST", db::Params{{"P_FULL_FILE_NAME", fullFileName}});
    return 0;
  });
}

std::string TdmMainDataModule::GetFirstFileFromOrderList(settings::TdmConnection& connection) {
  // Runs outside a unit of work and never connects, so the session must already be open;
  // surrounding whitespace is left for the caller to trim.
  return connection.session().Call("JVR_EXP_UTILS.GET_FIRST_FILE_FROM_ORDER_LIST").Result().AsString();
}

int TdmMainDataModule::GetEmitentDownloadOrder(settings::TdmConnection& connection, long emitent, int filial) {
  // The emitent is widened to 64 bits for the parameter, and the answer is narrowed back to int.
  return static_cast<int>(
      connection.session()
          .Call("JVR_EXP_UTILS.GET_EMITENT_DOWNLOAD_ORDER",
                db::Params{{"P_EMITENT_NUM_OWNER", static_cast<std::int64_t>(emitent)}, {"P_FILIAL_NUM_OWNER", filial}})
          .Result()
          .AsInt());
}

int TdmMainDataModule::PostponeFile(settings::TdmConnection& connection, const std::string& fullFileName,
                                    const std::string& error, bool countsAsAttempt, bool lengthensPause) {
  // The flag travels as 0 or 1.
  db::Params params{{"P_FULL_FILE_NAME", fullFileName}, {"P_ERROR", error}, {"P_COUNTS", countsAsAttempt ? 1 : 0}};
  // P_SHORT_PAUSE is set only when the pause must not grow, carrying kBusyPause.count() in that
  // duration's own unit; otherwise the parameter is left out.
  if (!lengthensPause) params.Set("P_SHORT_PAUSE", static_cast<std::int64_t>(importer::kBusyPause.count()));
  return InUnitOfWork(connection, "Error updating order list: ", [&](db::Session& session) {
    // The answer is the package's count of failed attempts, as the procedure reports it.
    return static_cast<int>(session.Call("JVR_EXP_UTILS.POSTPONE_FILE_IN_ORDER_LIST", params).Result().AsInt());
  });
}

void TdmMainDataModule::SetFileError(settings::TdmConnection& connection, const std::string& fullFileName,
                                     const std::string& error) {
  InUnitOfWork(connection, "Error updating order list: ", [&](db::Session& session) {
    (void)session.Call("JVR_EXP_UTILS.SET_FILE_ERROR_IN_ORDER_LIST",
                       db::Params{{"P_FULL_FILE_NAME", fullFileName}, {"P_ERROR", error}});
    return 0;
  });
}

}  // namespace jvr::webin
