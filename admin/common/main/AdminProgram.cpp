/*
 * Turns the command line into start switches and runs a program's start: the named application
 * object, then the translator set to the language the data module read, then either the schema
 * chooser alone or the optional login followed by the main window runner. RunAdminProgram expects
 * the data module already built and its arguments applied, as AdminProgramMain does before calling
 * it.
 */
#include "admin/common/main/AdminProgram.h"

#include <cstdio>

#include "ComUnits/Languages.h"
#include "ComUnits/forms/ShemaForm.h"
#include "platform/text/IniFile.h"
#include "platform/text/Utf8.h"

namespace jvr::admincommon {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  // Skips argv[0], the program's own path; with argc 0 both ends are argv, so the list is empty.
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

bool StartSwitch(const std::vector<std::string>& args, std::string_view name) {
  // Only the first argument is lower-cased and searched as a substring, so "/SCHEME" or
  // "x/schemey" also match; an empty list is never a switch.
  return !args.empty() && text::AsciiLower(args.front()).find(name) != std::string::npos;
}

StartSwitches ParseStartSwitches(const std::vector<std::string>& args) {
  return {.Scheme = StartSwitch(args, "/scheme"), .Register = StartSwitch(args, "/register")};
}

ProgramApplication::ProgramApplication(int& argc, char** argv, const std::string& title) {
  // An application object that already exists is reused, so a test's own keeps running and only
  // gets the title as its name.
  if (!QCoreApplication::instance()) app_.emplace(argc, argv);
  QCoreApplication::setApplicationName(QString::fromStdString(title));
}

int RunAdminProgram(const ProgramOptions& options, bool schemeOnly, AdminDataModule& module,
                    const std::function<int()>& mainWindow) {
  comunits::TTranslator& translator = comunits::Translator();
  options.vocabulary(translator);
  translator.LoadLanguages(options.name);
  translator.SelectLanguage(module.LanguageId);

  if (schemeOnly) {
    const std::string chosen = comunits::ShowShemaForm(module.IniFileName().string(), options.chooserTexts());
    // The chooser wrote the file itself; the data module reads it again before it writes.
    module.Ini().Reload();
    // The schema is written only when it differs from the active one, so choosing the same schema
    // leaves the file as the chooser left it.
    if (chosen != module.ActiveScheme) module.SetActiveScheme(chosen);
    return 0;
  }
  // A login given up ends the program with 0 before the main window runner is looked at.
  if (options.connectAtStart && !module.ConnectToDB(nullptr)) return 0;
  if (!mainWindow) {
    std::fprintf(stderr, "%s: this build has no main window\n", options.name.c_str());
    return 1;
  }
  return mainWindow();
}

}  // namespace jvr::admincommon
