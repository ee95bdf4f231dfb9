#include "exchange/common/import/ImportThread.h"

#include <stdexcept>

#include "platform/service/ExitCodes.h"

namespace jvr::importer {

bool ImportThread::StartUp(const std::function<void()>& steps) {
  try {
    steps();
    return true;
  } catch (const std::exception& e) {
    // Without this thread the service cannot do its work: it ends with the reason rather than
    // running on without it.
    if (endService_) {
      endService_(std::string("Error: ") + e.what(), service::kExitConfig);
    } else {
      LogError(e.what());
    }
    return false;
  }
}

void ImportThread::MakeFolders(std::initializer_list<std::filesystem::path> folders) {
  for (const std::filesystem::path& folder : folders) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder, ec)) {
      throw std::runtime_error("Cannot create folder " + folder.string() + ": " +
                               (ec ? ec.message() : std::string("a file of that name is in the way")));
    }
  }
}

}  // namespace jvr::importer
