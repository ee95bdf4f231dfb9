#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <QApplication>
#include <QStringList>

#include "ComUnits/forms/FormFactory.h"
#include "ComUnits/forms/MainJvr.h"
#include "admin/common/AdminDataModule.h"

class QLabel;
class QMenu;

namespace jvr::comunits {
class GuardedSteps;
struct ShemaFormTexts;
}  // namespace jvr::comunits

namespace jvr::admincommon {

struct AdminSide;

// The about box's texts, from the program's vocabulary.
struct AboutTexts {
  std::string title;    // the window's title ('&' taken out)
  std::string caption;  // the program's caption, in bold
  std::string program;  // the program's own name ("JVR YD Admin")
  std::string version;  // the database's version line; empty: none
};

// What the main windows of both programs share: ending the program with an exit code, the five
// status panels, the program's language menu, the first showing and the closing (the language and
// the sort orders saved, a settings file that cannot be written told once, the closing never
// refused), Escape that does not close, and the session actions: schema change, reconnection,
// registration of the services here and the about box. The window gives its own steps: how it
// closes its lists, connects again and shows the new session, works out the services of this
// computer, updates its actions, does its first showing and saves its sort orders.
//
// Where each piece lives in the two programs (JVRAdmin: admin/web/main, JVRYDAdmin: admin/yd/main);
// an overridden step keeps the base's name in both:
//
//   base                  called by / overridden as     JVRAdmin                          JVRYDAdmin
//   ChangeScheme          actChangeSchemeExecute        TfrmMainActions.cpp               TfrmMainActions.cpp
//   AskAndReconnect       actReconnectExecute           TfrmMainActions.cpp               TfrmMainActions.cpp
//   RegisterServicesHere  actRegisterServicesExecute    TfrmMainActions.cpp               TfrmMainActions.cpp
//   ShowAbout             actAboutExecute               TfrmMainActions.cpp               TfrmMainActions.cpp
//   CloseLists            (override)                    TfrmMainActions.cpp               TfrmMainActions.cpp
//   ConnectSession        (override)                    TfrmMainStartup.cpp               TfrmMainActions.cpp
//   WorkOutServices       (override)                    TfrmMainStartup.cpp               TfrmMainActions.cpp
//   UpdateActions         (override)                    TfrmMainLists.cpp                 TfrmMain.cpp
//   SelectLanguage        (override)                    TfrmMainTexts.cpp                 TfrmMainActions.cpp
//   FirstShow             (override)                    TfrmMainStartup.cpp               TfrmMain.cpp
//   SaveSortOrders        (override)                    TfrmMainLists.cpp                 TfrmMain.cpp
//
// JVRAdmin's ConnectSession runs its FirstShow again on the new session; JVRYDAdmin's creation
// connects through its ConnectSession.
// A reconnection runs AskAndReconnect -> ConnectAgain -> CloseLists, then ConnectSession; a schema
// change ChangeScheme -> ConnectAgain; a registration RegisterServicesHere -> WorkOutServices,
// UpdateActions.
class TAdminMainWindow : public comunits::TfmMainJVR {
  Q_OBJECT
 public:
  ~TAdminMainWindow() override;

  // Ends the program: the window closes and the runner answers ExitCode.
  void Terminate(int exitCode);
  [[nodiscard]] bool Terminated() const noexcept { return terminated_; }
  [[nodiscard]] int ExitCode() const noexcept { return exitCode_; }
  [[nodiscard]] QStringList StatusTexts() const;

  // The schema in use before a schema change.
  std::string PreviousScheme;

  std::array<QLabel*, 5> stPanels{};
  // The program's language menu: Russian first (language id 25), then one item per language file.
  QMenu* miLanguageSelect = nullptr;
  QAction* miLang_RU = nullptr;

 protected:
  // Over the program's own data module.
  TAdminMainWindow(QWidget* owner, AdminDataModule& module);

  // An action's caption, and its hint (the caption when none is given).
  static void SetCaption(QAction* action, const std::string& caption, const std::string& hint = {});

  // The status bar's panels stPanel0..4, of these widths (at least, or exactly).
  void MakeStatusPanels(const std::array<int, 5>& widths, bool fixedWidths);
  // The language menu "miLanguageSelect" under `parent` with its Russian item, a language chosen
  // there going to SelectLanguage.
  void MakeLanguageMenu(QMenu* parent);
  // The language menu again from the language files found (Russian kept).
  void RefillLanguageMenu();
  // Checks the item of the language and only it; whether the menu has one.
  bool CheckLanguage(int languageId);

  // The schema chooser over the settings file; the same schema (or none): nothing more. Otherwise
  // the new schema active and ConnectAgain; when that fails, the schema before active again.
  void ChangeScheme(const comunits::ShemaFormTexts& texts);
  // The question (OK and Cancel), on OK ConnectAgain.
  void AskAndReconnect(const std::string& question);
  // Closes the lists, ends the session and connects again (ConnectSession); false: the program
  // ends.
  bool ConnectAgain();
  // Stores this computer's name for every installed service, works the services out again,
  // leaves the register mode and tells `registeredText` + " " + the computer.
  void RegisterServicesHere(const AdminSide& side, int installed, const std::string& registeredText);
  void ShowAbout(const AboutTexts& texts);
  // A connection the window cannot work with ends the program: the session closed, `error` shown,
  // Terminate(1); false.
  bool EndSession(const std::string& error);

  // The window's own steps.
  virtual void SelectLanguage(int languageId) = 0;
  virtual void CloseLists() = 0;
  // Connects and shows the new session; false: the program ends (the reason was shown).
  virtual bool ConnectSession() = 0;
  virtual void WorkOutServices() = 0;
  virtual void UpdateActions() = 0;
  virtual void FirstShow() = 0;
  virtual void SaveSortOrders(comunits::GuardedSteps& save) = 0;

  [[nodiscard]] bool WasShown() const noexcept { return shown_; }

  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Escape does not close the main window.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  AdminDataModule& module_;
  bool shown_ = false;
  bool terminated_ = false;
  int exitCode_ = 0;
};

// The main window of a program over its own data module `Dm`: the data module it works on and how
// it connects (its Connector; the window puts the program's login in when none is given).
template <class Dm>
class TAdminMainWindowOf : public TAdminMainWindow {
 public:
  using Connector = std::function<bool(Dm& dm, QWidget* parent)>;

 protected:
  TAdminMainWindowOf(QWidget* owner, Dm& dm, Connector connector)
      : TAdminMainWindow(owner, dm), dm_(dm), connector_(std::move(connector)) {}

  Dm& dm_;
  Connector connector_;
};

// Runs the program's main window over the data module until it closes; the program's exit code.
template <class Window, class Dm>
int RunMainWindow(Dm& dm) {
  auto window = comunits::MakeForm<Window>(nullptr, dm);
  if (window->Terminated()) return window->ExitCode();
  window->show();
  if (window->Terminated()) return window->ExitCode();
  QApplication::setQuitOnLastWindowClosed(true);
  (void)QApplication::exec();
  return window->ExitCode();
}

}  // namespace jvr::admincommon
