/*
 * Wires the program into the shared administration startup: fixed program options, a parser adding
 * "/source" to the common switches, and a hook copying the parsed switches onto the data module.
 */
#include "admin/yd/start/YDAdminProgram.h"

#include "admin/common/main/AdminProgram.h"
#include "admin/yd/DmMain.h"
#include "admin/yd/SchemeChooserTexts.h"
#include "admin/yd/YDAdminTexts.h"
#include "platform/text/IniFile.h"

namespace jvr::ydadmin {

namespace {

// The data module gets the register mode and whether the source may be edited.
void ApplySwitches(TdmMain& dm, const StartArguments& start) {
  dm.RegisterMode = start.Register;
  dm.SourceEditable = start.Source;
}

// Built once on the first call; every call answers the same object.
const admincommon::ProgramOptions& YDProgram() {
  static const admincommon::ProgramOptions options{.title = "JVR YD Admin",
                                                   .name = "JVRYDAdmin",
                                                   .vocabulary = &InstallYDAdminVocabulary,
                                                   .chooserTexts = &YDSchemeChooserTexts,
                                                   .connectAtStart = false};
  return options;
}

}  // namespace

StartArguments ParseStartArguments(const std::vector<std::string>& args) {
  StartArguments start;
  // The common switches fill the base part; "/source" is then read from the same arguments.
  static_cast<admincommon::StartSwitches&>(start) = admincommon::ParseStartSwitches(args);
  start.Source = admincommon::StartSwitch(args, "/source");
  return start;
}

int YDAdminProgramMain(int argc, char** argv, const std::string& iniFileName) {
  return admincommon::AdminProgramMain<TdmMain>(argc, argv, iniFileName, YDProgram(), &ParseStartArguments,
                                                &ApplySwitches);
}

}  // namespace jvr::ydadmin
