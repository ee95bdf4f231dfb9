#include "exchange/common/package/FileDataFactory.h"

#include <system_error>

#include "exchange/common/package/Errors.h"
#include "platform/db/Session.h"

namespace jvr::package {

TFileDataFactory::TFileDataFactory(std::filesystem::path folder, std::string fileName)
    : folder_(std::move(folder)), fileName_(std::move(fileName)) {}

TFileDataFactory::~TFileDataFactory() {
  if (deleteOnFree_) (void)DeleteDataFile();
}

void TFileDataFactory::Import() { Log("TFileDataFactory.Import", log::LogLevel::Main); }
void TFileDataFactory::Export() { Log("TFileDataFactory.Export", log::LogLevel::Main); }

bool TFileDataFactory::DeleteDataFile() noexcept {
  try {
    std::error_code ec;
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

void RollbackAndRaise(db::Session& session, const std::exception& failure) {
  bool transient = false;
  if (const auto* dbError = dynamic_cast<const db::DbError*>(&failure))
    transient = dbError->transient() || dbError->connectionLost();
  if (session.Connected() && session.InTransaction()) {
    try {
      session.Rollback();
    } catch (const db::DbError& e) {
      transient = transient || e.transient() || e.connectionLost();
    }
  }
  if (!session.Connected()) transient = true;
  throw StepFailed(failure.what(), transient);
}

}  // namespace jvr::package
