/*
 * Gives an import thread its start-up guard, its loop that runs a pass about once a second, and
 * its spacing of mail passes.
 */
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
    // is_directory confirms the result, so a plain file of that name fails even when no error code
    // was set.
    if (ec || !std::filesystem::is_directory(folder, ec)) {
      throw std::runtime_error("Cannot create folder " + folder.string() + ": " +
                               (ec ? ec.message() : std::string("a file of that name is in the way")));
    }
  }
}

void ImportThread::RunPasses(settings::TdmConnection* connection, const std::function<void()>& pass) {
  using namespace std::chrono_literals;
  while (!Terminated()) {
    // WaitConnection returns false only when the thread was asked to end, and that ends the loop.
    if (connection && !WaitConnection(*connection)) return;
    try {
      pass();
    } catch (const std::exception& e) {
      LogError(e.what());
    }
    Sleep(1000ms);
  }
}

void ImportThread::ReceiveMailWhenDue(std::chrono::seconds interval, const std::function<void()>& receive) {
  const auto now = std::chrono::steady_clock::now();
  if (lastMail_ && now - *lastMail_ <= interval) return;
  try {
    Log("Start checking mail");
    receive();
    Log("Mail completed");
  } catch (const std::exception& e) {
    LogError(e.what());
  }
  // Stamped after the pass ends, failed or not, so the interval counts from its end. For example,
  // with 60 s and an end at 100 s, a call at 160 s still waits and one at 161 s runs.
  lastMail_ = std::chrono::steady_clock::now();
}

}  // namespace jvr::importer
