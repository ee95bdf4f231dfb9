/*
 * Runs the program. It reads the first start argument, opens the data module over the ini file,
 * installs the vocabulary and selects the saved language. It then either shows the scheme chooser,
 * or connects and hands the data module to the main-window runner. The runner lives in a
 * function-local static that SetMainWindowRunner fills; if it is still empty when
 * WebAdminProgramMain connects, the program ends with code 1.
 */
#include "admin/web/WebAdminProgram.h"

#include <QCoreApplication>
#include <cstdio>
#include <optional>

#include "ComUnits/Languages.h"
#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/forms/JvrApplication.h"
#include "ComUnits/forms/ShemaForm.h"
#include "admin/web/DmMain.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/login/LoginWindows.h"
#include "platform/text/IniFile.h"
#include "platform/text/Utf8.h"

namespace jvr::webadmin {

namespace {

MainWindowRunner& Runner() {
  static MainWindowRunner runner;
  return runner;
}

}  // namespace

comunits::ShemaFormTexts WebSchemeChooserTexts() {
  comunits::ShemaFormTexts texts;
  texts.FormCaption = vrstrShemesDB;
  texts.NewCaption = vrstrNewSheme;
  texts.DeleteCaption = rstrDelete;
  texts.ActivateCaption = vrstr_to_Activate;
  texts.ExitCaption = rstrExitShort;
  texts.ActiveLabel = vrstrActiveSheme;
  texts.RootText = vrstrEnableShemes;
  texts.NameLabel = rstrName;
  texts.OkCaption = comunits::DialogTexts().apply;
  texts.CancelCaption = comunits::DialogTexts().cancel;
  return texts;
}

// Only the first argument counts. It is lowercased and searched as a substring, so "/SCHEME" and
// "/schemes" both set Scheme. Both flags can be set at once, and then the scheme chooser wins in
// WebAdminProgramMain.
StartArguments ParseStartArguments(const std::vector<std::string>& args) {
  StartArguments start;
  if (args.empty()) return start;
  const std::string first = text::AsciiLower(args.front());
  start.Scheme = first.find("/scheme") != std::string::npos;
  start.Register = first.find("/register") != std::string::npos;
  return start;
}

void SetMainWindowRunner(MainWindowRunner runner) { Runner() = std::move(runner); }

int WebAdminProgramMain(int argc, char** argv, const std::string& iniFileName) {
  // The application object of the program; a caller that runs one already (a test) keeps its own.
  std::optional<comunits::JvrApplication> app;
  if (!QCoreApplication::instance()) app.emplace(argc, argv);
  QCoreApplication::setApplicationName("JVR Web Admin");
  // Leaves out the program path in argv[0]; with argc 0 the range is empty.
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const StartArguments start = ParseStartArguments(args);

  TdmMain dm(iniFileName.empty() ? TdmMain::DefaultIniFileName() : std::filesystem::path(iniFileName));
  RegisterWebLoginWindows(dm);
  comunits::TTranslator& translator = comunits::Translator();
  // The vocabulary has to be installed before the languages are loaded and one is selected,
  // because selecting a language works on the installed vocabulary's texts.
  InstallWebAdminVocabulary(translator);
  translator.LoadLanguages("JVRAdmin");
  translator.SelectLanguage(dm.LanguageId);

  int code = 0;
  if (start.Scheme) {
    const std::string chosen = comunits::ShowShemaForm(dm.IniFileName().string(), WebSchemeChooserTexts());
    // The chooser wrote the file itself; the data module reads it again before it writes.
    dm.Ini().Reload();
    if (chosen != dm.ActiveScheme) dm.SetActiveScheme(chosen);
  } else {
    dm.RegisterMode = start.Register;
    // A failed connection ends the program with code 0, not with an error code.
    if (!dm.ConnectToDB()) {
      code = 0;
    } else if (!Runner()) {
      std::fputs("JVRAdmin: this build has no main window\n", stderr);
      code = 1;
    } else {
      code = Runner()(dm);
    }
  }
  // The data module saves the language id as it ends.
  return code;
}

}  // namespace jvr::webadmin
