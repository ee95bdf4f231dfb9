/*
 * Runs the program. It builds the application, reads the switches in the first argument, opens the
 * data module on its ini file and selects the saved language. Then it either shows the schema
 * chooser and stores the chosen schema, or hands the module to the main-window runner. The runner
 * must be registered through SetMainWindowRunner before YDAdminProgramMain runs; otherwise the
 * main-window path exits with code 1.
 */
#include "admin/yd/YDAdminProgram.h"

#include <cstdio>

#include "ComUnits/Languages.h"
#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/forms/JvrApplication.h"
#include "ComUnits/forms/ShemaForm.h"
#include "admin/yd/DmMain.h"
#include "admin/yd/YDAdminTexts.h"
#include "platform/text/IniFile.h"
#include "platform/text/Utf8.h"

namespace jvr::ydadmin {

namespace {

MainWindowRunner& Runner() {
  // A function-local static holding the runner, empty until SetMainWindowRunner fills it.
  static MainWindowRunner runner;
  return runner;
}

}  // namespace

comunits::ShemaFormTexts YDSchemeChooserTexts() {
  comunits::ShemaFormTexts texts;
  texts.FormCaption = vrstrShemesDB;
  texts.NewCaption = vrstrNewSheme;
  texts.CancelCaption = comunits::DialogTexts().cancel;
  texts.OkCaption = comunits::DialogTexts().apply;
  texts.NameLabel = rstrfmEditLabel1;
  texts.RootText = vrstrEnableShemes;
  texts.ActiveLabel = vrstrActiveSheme;
  texts.ExitCaption = rstrExitShort;
  texts.ActivateCaption = vrstr_to_Activate;
  texts.DeleteCaption = vrstrDelete;
  return texts;
}

StartArguments ParseStartArguments(const std::vector<std::string>& args) {
  StartArguments start;
  if (args.empty()) return start;
  // Only the first argument is read, ASCII-lowercased. Switches are found as substrings, so
  // "/Scheme/Source" sets both Scheme and Source.
  const std::string first = text::AsciiLower(args.front());
  start.Scheme = first.find("/scheme") != std::string::npos;
  start.Register = first.find("/register") != std::string::npos;
  start.Source = first.find("/source") != std::string::npos;
  return start;
}

void SetMainWindowRunner(MainWindowRunner runner) { Runner() = std::move(runner); }

int YDAdminProgramMain(int argc, char** argv, const std::string& iniFileName) {
  comunits::JvrApplication app(argc, argv);
  comunits::JvrApplication::setApplicationName("JVR YD Admin");
  // Skips argv[0], the program's own name; an argc of 0 gives no arguments.
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const StartArguments start = ParseStartArguments(args);

  // An empty name falls back to the module's default ini path.
  TdmMain dm(iniFileName.empty() ? TdmMain::DefaultIniFileName() : std::filesystem::path(iniFileName));
  comunits::TTranslator& translator = comunits::Translator();
  InstallYDAdminVocabulary(translator);
  // The built-in vocabulary is installed before the language files load, and the language id saved
  // in the ini file is selected last.
  translator.LoadLanguages("JVRYDAdmin");
  translator.SelectLanguage(dm.LanguageId);

  int code = 0;
  if (start.Scheme) {
    const std::string chosen = comunits::ShowShemaForm(dm.IniFileName().string(), YDSchemeChooserTexts());
    // The chooser wrote the file itself; the data module reads it again before it writes.
    dm.Ini().Reload();
    // The schema is written only when the choice differs from the active one.
    if (chosen != dm.ActiveScheme) dm.SetActiveScheme(chosen);
  } else {
    // The register and source switches matter only when the main window runs.
    dm.RegisterMode = start.Register;
    dm.SourceEditable = start.Source;
    if (!Runner()) {
      std::fputs("JVRYDAdmin: this build has no main window\n", stderr);
      code = 1;
    } else {
      code = Runner()(dm);
    }
  }
  // The data module saves the language id as it ends.
  return code;
}

}  // namespace jvr::ydadmin
