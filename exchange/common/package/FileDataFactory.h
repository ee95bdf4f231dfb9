#pragma once

#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "exchange/common/log/Log.h"

namespace jvr::db {
class Session;
}

namespace jvr::package {

// A job working on one package file: an import of one data file or the export of one package.
// Freed with the delete-on-free flag set (the default), it deletes its file.
class TFileDataFactory : public log::LogSource {
 public:
  TFileDataFactory(std::filesystem::path folder, std::string fileName);
  virtual ~TFileDataFactory();
  TFileDataFactory(const TFileDataFactory&) = delete;
  TFileDataFactory& operator=(const TFileDataFactory&) = delete;

  virtual void Import();
  virtual void Export();

  // False when the file could not be deleted (a file already gone counts as deleted).
  bool DeleteDataFile() noexcept;
  [[nodiscard]] std::filesystem::path GetFullFileName() const { return folder_ / fileName_; }

  void LogInfo(std::string_view message) const noexcept { Log(message, log::LogLevel::Main); }
  void LogWarning(std::string_view message) const noexcept;

  void SetDeleteOnFree(bool on) noexcept { deleteOnFree_ = on; }
  [[nodiscard]] bool deleteOnFree() const noexcept { return deleteOnFree_; }
  void SetSession(db::Session* session) noexcept { session_ = session; }
  [[nodiscard]] db::Session* session() const noexcept { return session_; }
  [[nodiscard]] const std::filesystem::path& folder() const noexcept { return folder_; }
  [[nodiscard]] const std::string& fileName() const noexcept { return fileName_; }

 private:
  bool deleteOnFree_ = true;
  db::Session* session_ = nullptr;
  std::filesystem::path folder_;
  std::string fileName_;
};

// Called in a job's handler after a database step failed (the caller has written the failure to
// the journal): rolls back the open transaction when the connection lives, then raises
// StepFailed with the failed step's message. It is transient (the package stays queued) when the
// connection is gone or the database marked the failure as one a retry can cure, and the machine's
// (MachineFault) when the connection is gone or the server lacks resources; otherwise it is
// permanent (the package is filed under "Error"). Never returns.
[[noreturn]] void RollbackAndRaise(db::Session& session, const std::exception& failure);

}  // namespace jvr::package
