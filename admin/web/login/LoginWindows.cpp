#include "admin/web/login/LoginWindows.h"

#include <stdexcept>

#include "admin/web/login/TfmNormalConnect.h"
#include "admin/web/login/TfmRegionConnect.h"

namespace jvr::webadmin {

namespace {

TdmMain*& Current() {
  static TdmMain* current = nullptr;
  return current;
}

}  // namespace

LoginDataModuleScope::LoginDataModuleScope(TdmMain& dm) : previous_(Current()) { Current() = &dm; }
LoginDataModuleScope::~LoginDataModuleScope() { Current() = previous_; }

TdmMain& LoginDataModule() {
  if (!Current()) throw std::logic_error("A login window of JVRAdmin was made outside a login");
  return *Current();
}

void RegisterWebLoginWindows() {
  static const bool registered = [] {
    comunits::RegisterLoginWindow("TfmRegionConnect", [](QWidget* parent) {
      return std::make_unique<TfmRegionConnect>(LoginDataModule(), parent);
    });
    comunits::RegisterLoginWindow("TfmNormalConnect", [](QWidget* parent) {
      return std::make_unique<TfmNormalConnect>(LoginDataModule(), parent);
    });
    return true;
  }();
  (void)registered;
}

}  // namespace jvr::webadmin
