#pragma once

namespace jvr::webadmin {

class TdmMain;

// Registers "TfmRegionConnect" and "TfmNormalConnect" with the connect dialog (once; later calls
// do nothing).
void RegisterWebLoginWindows();

// The data module whose login is in progress: the login windows read and write its settings while
// one of these lives (TdmMain::ExecConnect holds one around the login).
class LoginDataModuleScope {
 public:
  explicit LoginDataModuleScope(TdmMain& dm);
  ~LoginDataModuleScope();
  LoginDataModuleScope(const LoginDataModuleScope&) = delete;
  LoginDataModuleScope& operator=(const LoginDataModuleScope&) = delete;

 private:
  TdmMain* previous_;
};

// The data module of the login in progress; throws std::logic_error outside a login.
[[nodiscard]] TdmMain& LoginDataModule();

}  // namespace jvr::webadmin
