/*
 * Base for a job on one package file. It owns the file's folder and name, a session pointer it
 * never frees, and a delete-on-free flag; its destructor removes the file when the flag is set,
 * and Import and Export only log. RollbackAndRaise turns a failed database step into StepFailed,
 * classifying it with MachineFault, DiskFull and OthersLock.
 */
#include "exchange/common/package/FileDataFactory.h"

#include <system_error>

#include "exchange/common/package/Errors.h"
#include "platform/db/Session.h"

namespace jvr::package {

TFileDataFactory::TFileDataFactory(std::filesystem::path folder, std::string fileName)
    : folder_(std::move(folder)), fileName_(std::move(fileName)) {}

TFileDataFactory::~TFileDataFactory() {
  // The result is dropped because a destructor cannot report it, and DeleteDataFile never throws.
  if (deleteOnFree_) (void)DeleteDataFile();
}

void TFileDataFactory::Import() { Log("TFileDataFactory.Import", log::LogLevel::Main); }
void TFileDataFactory::Export() { Log("TFileDataFactory.Export", log::LogLevel::Main); }

bool TFileDataFactory::DeleteDataFile() noexcept {
  try {
    std::error_code ec;
    // With the error_code overload, a file that is already gone is success, not an error.
    std::filesystem::remove(GetFullFileName(), ec);
    return !ec;
  } catch (...) {
    return false;
  }
}

void TFileDataFactory::LogWarning(std::string_view message) const noexcept {
  try {
    Log(std::string("Warning: ").append(message), log::LogLevel::Main);
  } catch (...) {
  }
}

// Either a lost connection or any SQLSTATE of class 53 (insufficient resources).
bool MachineFault(const db::DbError& e) noexcept { return e.connectionLost() || e.sqlState().rfind("53", 0) == 0; }

bool DiskFull(const db::DbError& e) noexcept { return e.sqlState() == "53100"; }

bool OthersLock(const db::DbError& e) noexcept { return !e.connectionLost() && e.sqlState() == "55P03"; }

void RollbackAndRaise(db::Session& session, const std::exception& failure) {
  bool transient = false;
  bool machine = false;
  bool diskFull = false;
  bool othersLock = false;
  // Exceptions other than DbError leave every flag false, so they are permanent unless the session
  // turns out to be disconnected.
  if (const auto* dbError = dynamic_cast<const db::DbError*>(&failure)) {
    transient = dbError->transient();
    machine = MachineFault(*dbError);
    diskFull = DiskFull(*dbError);
    othersLock = OthersLock(*dbError);
  }
  if (session.Connected() && session.InTransaction()) {
    try {
      // A failed rollback only adds its transient and machine flags, and the message stays the
      // original failure's.
      session.Rollback();
    } catch (const db::DbError& e) {
      transient = transient || e.transient();
      machine = machine || MachineFault(e);
    }
  }
  // A connection lost during the step or the rollback marks the failure as the machine's.
  if (!session.Connected()) machine = true;
  throw StepFailed(failure.what(), transient, machine, diskFull, othersLock);
}

}  // namespace jvr::package
