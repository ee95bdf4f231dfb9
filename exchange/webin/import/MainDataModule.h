#pragma once

#include <filesystem>
#include <string>

namespace jvr::settings {
class TdmConnection;
}  // namespace jvr::settings

namespace jvr::webin {

// The order list of received package files, kept in the web database: the sharing-folder thread
// registers every file it places in the import folder, the package thread asks which file comes
// next. The database decides the order.
class TdmMainDataModule {
 public:
  // Reads emitent, filial and creation time from the file name (a name that cannot be read fails
  // here, before anything is registered), then queues the file on `connection`; true when the
  // database queued it. Registrations of the whole process run one at a time. Failures:
  // "Error building order list: " + message.
  static bool AddFileToOrderList(settings::TdmConnection& connection, const std::filesystem::path& fullFileName);
  // Whether the file has an entry (queued, or kept with its error); connects when needed.
  [[nodiscard]] static bool FileInOrderList(settings::TdmConnection& connection,
                                            const std::filesystem::path& fullFileName);
  // Failures: "Error clearing order list: " + message.
  static void DelFileFromOrderList(settings::TdmConnection& connection, const std::string& fullFileName);
  // The full file name of the next package to process, or empty when none waits.
  [[nodiscard]] static std::string GetFirstFileFromOrderList(settings::TdmConnection& connection);
  [[nodiscard]] static int GetEmitentDownloadOrder(settings::TdmConnection& connection, long emitent, int filial);

  // A failure that a retry may cure: the entry waits with a growing pause. Answers the number of
  // the package's own failed attempts so far; a failure of the machine (`countsAsAttempt` false)
  // lengthens the pause but is not counted; one that does not lengthen it (`lengthensPause` false:
  // another session's lock) waits the short pause importer::kBusyPause and counts for neither.
  static int PostponeFile(settings::TdmConnection& connection, const std::string& fullFileName,
                          const std::string& error, bool countsAsAttempt = true, bool lengthensPause = true);
  // The package was filed under "Error": the entry keeps the reason and is not offered again.
  static void SetFileError(settings::TdmConnection& connection, const std::string& fullFileName,
                           const std::string& error);
};

}  // namespace jvr::webin
