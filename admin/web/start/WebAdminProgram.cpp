/*
 * Supplies the web admin's options to the shared admin start: its title, name, vocabulary
 * installer and scheme chooser texts. It also passes a hook that registers the web login windows
 * and copies the register switch onto the data module before the login.
 */
#include "admin/web/start/WebAdminProgram.h"

#include "admin/common/main/AdminProgram.h"
#include "admin/web/DmMain.h"
#include "admin/web/SchemeChooserTexts.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/login/LoginWindows.h"
#include "platform/text/IniFile.h"

namespace jvr::webadmin {

namespace {

// What the start sets up on the data module before the login: its login windows and the register mode.
void PrepareModule(TdmMain& dm, const admincommon::StartSwitches& start) {
  RegisterWebLoginWindows(dm);
  dm.RegisterMode = start.Register;
}

const admincommon::ProgramOptions& WebProgram() {
  // The options are built once on first use and returned by reference, so the reference stays
  // valid for the whole run.
  static const admincommon::ProgramOptions options{.title = "JVR Web Admin",
                                                   .name = "JVRAdmin",
                                                   .vocabulary = &InstallWebAdminVocabulary,
                                                   .chooserTexts = &WebSchemeChooserTexts,
                                                   .connectAtStart = true};
  return options;
}

}  // namespace

int WebAdminProgramMain(int argc, char** argv, const std::string& iniFileName) {
  // The shared switch parser reads the command line, and PrepareModule then acts on the result.
  return admincommon::AdminProgramMain<TdmMain>(argc, argv, iniFileName, WebProgram(), &admincommon::ParseStartSwitches,
                                                &PrepareModule);
}

}  // namespace jvr::webadmin
