#pragma once

#include <functional>
#include <string>
#include <vector>

namespace jvr::comunits {
struct ShemaFormTexts;
}  // namespace jvr::comunits

namespace jvr::webadmin {

class TdmMain;

// The schema chooser's captions from the vocabulary ("/scheme" and the main window's schema change).
[[nodiscard]] comunits::ShemaFormTexts WebSchemeChooserTexts();

// What the first command-line argument asks for (case-insensitive substrings; later arguments are
// not looked at).
struct StartArguments {
  bool Scheme = false;    // "/scheme": only the schema chooser
  bool Register = false;  // "/register": the main window offers to register the services here
};
[[nodiscard]] StartArguments ParseStartArguments(const std::vector<std::string>& args);

// Runs the main window over the connected data module until it closes; answers the exit code.
using MainWindowRunner = std::function<int(TdmMain& dm)>;
void SetMainWindowRunner(MainWindowRunner runner);

// The program: application title "JVR Web Admin", the data module over the settings file and the
// language it names, then the schema chooser ("/scheme", no connection) or the login (ConnectToDB)
// and, once connected, the main window. A login given up ends the program with 0 and no main
// window. `iniFileName` empty: the default place.
int WebAdminProgramMain(int argc, char** argv, const std::string& iniFileName = {});

}  // namespace jvr::webadmin
