#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ComUnits/forms/JvrApplication.h"
#include "admin/common/AdminDataModule.h"
#include "admin/common/main/StartArguments.h"

namespace jvr::comunits {
class TTranslator;
struct ShemaFormTexts;
}  // namespace jvr::comunits

namespace jvr::admincommon {

// What tells one administration program's start from the other's.
struct ProgramOptions {
  // The application's name ("JVR Web Admin").
  std::string title;
  // The program's name: its language files are <name>_<language>.ini ("JVRAdmin").
  std::string name;
  // Puts the program's vocabulary into the translator.
  void (*vocabulary)(comunits::TTranslator& translator) = nullptr;
  // The schema chooser's captions, from the vocabulary in the language chosen.
  comunits::ShemaFormTexts (*chooserTexts)() = nullptr;
  // JVRAdmin logs in before its main window (a login given up ends the program with 0 and no main
  // window); JVRYDAdmin's main window connects itself.
  bool connectAtStart = false;
};

// The program's arguments after its own path.
[[nodiscard]] std::vector<std::string> ProgramArguments(int argc, char** argv);

// The application object of the program, named; a caller that runs one already (a test) keeps its
// own.
class ProgramApplication {
 public:
  ProgramApplication(int& argc, char** argv, const std::string& title);

 private:
  std::optional<comunits::JvrApplication> app_;
};

// The program over its data module: the vocabulary and the language the settings file names, then
// the schema chooser only (`schemeOnly`, no connection) or, connected at start where the program
// does so, the main window. No main window to run: a line on stderr, 1.
int RunAdminProgram(const ProgramOptions& options, bool schemeOnly, AdminDataModule& module,
                    const std::function<int()>& mainWindow);

// Runs a program's main window over its connected data module until it closes; answers the exit
// code.
template <class Dm>
using MainWindowRunnerFor = std::function<int(Dm& dm)>;

// Where a program keeps the main window runner the program's main sets.
template <class Dm>
MainWindowRunnerFor<Dm>& MainWindowRunnerOf() {
  static MainWindowRunnerFor<Dm> runner;
  return runner;
}

// Sets the main window runner of the program whose data module is Dm (its main does, before
// AdminProgramMain; a test sets one of its own and an empty one at its end).
template <class Dm>
void SetMainWindowRunner(MainWindowRunnerFor<Dm> runner) {
  MainWindowRunnerOf<Dm>() = std::move(runner);
}

// The whole start of a program whose data module is Dm and whose start arguments are Start (with
// at least `Scheme`): the application, the arguments, the data module over `iniFileName` (empty:
// the program's default place, as the data module takes it), what the arguments set on it (`apply`, not at "/scheme"),
// then RunAdminProgram with the runner set by the program's main. The data module saves the language id as it ends.
template <class Dm, class Start>
int AdminProgramMain(int argc, char** argv, const std::string& iniFileName, const ProgramOptions& options,
                     Start (*parse)(const std::vector<std::string>&), void (*apply)(Dm&, const Start&)) {
  const ProgramApplication app(argc, argv, options.title);
  const Start start = parse(ProgramArguments(argc, argv));
  Dm dm{std::filesystem::path(iniFileName)};
  if (!start.Scheme) apply(dm, start);
  const MainWindowRunnerFor<Dm>& runner = MainWindowRunnerOf<Dm>();
  return RunAdminProgram(options, start.Scheme, dm,
                         runner ? std::function<int()>([&] { return runner(dm); }) : std::function<int()>());
}

}  // namespace jvr::admincommon
