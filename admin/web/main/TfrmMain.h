#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <QStringList>

#include "ComUnits/dialogs/Guard.h"
#include "admin/common/main/AdminMainWindow.h"
#include "admin/web/main/ClientFilter.h"

class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QToolBar;

namespace jvr::comunits {
class DBGrid;
class DBNavigator;
class RadioGroupBox;
}  // namespace jvr::comunits

namespace jvr::webadmin {

class TdmMain;

// The main window of JVRAdmin: the web clients of one emitent with filters and check marks, below
// them the logins, the visit journal or the subscriptions of the current client, the status of the
// connection, and the actions that open the program's other windows.
//
// Made by MakeForm<TfrmMain>(owner, dm): the creation connects (Connector), applies the user's
// rights and, at the first showing, the start-up refresh (emitent, clients, services of this
// computer, version check). When the connection or the refresh fails the window is Terminated and
// the program ends with ExitCode. The session actions, the closing and the run loop are the
// administration programs' own (TAdminMainWindow).
class TfrmMain : public admincommon::TAdminMainWindowOf<TdmMain> {
  Q_OBJECT
 public:
  // `connector`: how the window connects while the data module is not connected (a reconnection
  // disconnects first); by default TdmMain::ConnectToDB with the login window. The program connects
  // before it makes the window, which then uses that connection.
  TfrmMain(QWidget* owner, TdmMain& dm, Connector connector = {});

  // --- Start-up and connection (TfrmMainStartup.cpp) ---------------------------------------------
  // Connects through the Connector; false (the window Terminated) when that fails.
  bool Connect();
  void ApplyUserRights();
  void SelectFirstManagerEmitent();
  void LoadEmitentList(int emitentId);
  void ApplyCurrentEmitent();
  // get_ad_presence; any failure only hides the bonus-range actions.
  bool UpdateBonusRangeMenu();
  // The services of this computer: the service mode and the installed services.
  void WorkOutServices() override;
  // Connects again, applies the user's rights and refreshes as at the first showing; false: the
  // program ends (the reason was shown unless the login was cancelled).
  bool ConnectSession() override;
  void FillStatusBar();

  // --- The client list and its details (TfrmMainLists.cpp) ---------------------------------------
  void ApplyFilters();
  // Titles, widths and visibility of the client and detail columns in the current language.
  void ApplyColumns();
  void ChangeSelection(int change);  // SelectionChange
  void ToggleCurrentSelection();
  void ShowDetail(int detail);  // 0 none, 1 logins, 2 journal, 3 subscriptions
  void RefreshDetail();
  void UpdateActions() override;

  // --- Texts and languages (TfrmMainTexts.cpp) ---------------------------------------------------
  void ApplyTexts();
  void BuildLanguageMenu();
  void SelectLanguage(int languageId) override;
  void BuildWebLanguageMenu();
  // The portal's language: change_current_lang in one transaction; a tag naming no language does
  // nothing. The menu checks the new language once the database has taken it, and shows the one
  // before while it has not (a click checks its item at once, before this runs).
  void SelectWebLanguage(int tag);

  // --- Actions (TfrmMainActions.cpp) -------------------------------------------------------------
  void acEmitentPickExecute();
  void actRegisterServicesExecute();
  void actChangeSchemeExecute();
  void actReconnectExecute();
  void actAboutExecute();

  // The action of a row of WindowActions() by its object name; null for no such row.
  [[nodiscard]] QAction* Action(std::string_view name) const;

  [[nodiscard]] data::DataSet& Clients() const noexcept { return *qryClients_; }
  [[nodiscard]] data::DataSet* DetailDataSet() const noexcept { return detail_; }
  [[nodiscard]] ClientFilterChoice FilterChoice() const;
  void SetFilterChoice(const ClientFilterChoice& choice);

  int CurrentEmitentId = -1;
  bool AllEmitents = true;
  int ServiceMode = 0;
  int InstalledServices = 0;
  bool StartupDone = false;
  int SelectedCount = 0;
  bool BonusRangesPresent = false;
  std::string Version;

  QPushButton* btnSelectEmitent;
  QLabel* lbEmitent;
  comunits::DBGrid* grClients;
  comunits::DBNavigator* dbnClients;
  comunits::RadioGroupBox* rgSrc;
  comunits::RadioGroupBox* rgClientsType;
  QToolBar* tbClients;
  QSplitter* splDetail;
  QWidget* pnlDetail;
  QToolBar* tbDetail;
  comunits::DBGrid* grDetail;

  QMenu* miConnection;
  QMenu* miSettings;
  QMenu* miTrnReport = nullptr;
  QMenu* miWebLanguage;
  QMenu* miObjects;
  QMenu* miBonusRanges = nullptr;
  QMenu* miNews = nullptr;
  QMenu* miHelp;
  QMenu* pmClients;
  QMenu* pmDetail;

  QAction* actReconnect;
  QAction* actChangeScheme;
  QAction* actExit;
  QAction* actRegisterServices;
  QAction* actAbout;
  // The window actions the window's own rules enable or show (UpdateActions); the others are
  // reached by their names (Action).
  QAction* actExchangeSettings;
  QAction* acADBonusRangePrMes;
  QAction* acADBonusRangePopravka;
  QAction* actEditClient;
  QAction* acEditClientKind;
  QAction* acSendInvitations;
  QAction* actEditMaxLimits;
  QAction* acSelectAll;
  QAction* acSelectNone;
  QAction* acInvertSelection;
  QAction* actShowLogins;
  QAction* actShowJournal;
  QAction* actShowDescribes;
  QAction* actHideDetail;
  QAction* acAddLogin;
  QAction* actEditLogin;
  QAction* actEditPassLogin;
  QAction* actResetLock;
  QAction* actAddDescribe;
  QAction* actEditDescribe;
  QAction* actDelDescribe;

 protected:
  void FormCreate() override;
  void CloseLists() override;
  // The start-up refresh: binds the lists, picks the emitent, opens the clients, fills the status
  // bar and the portal's languages, works out the services of this computer and checks the
  // version. A database error (or a version the program does not work with) is shown and ends the
  // program (Terminated).
  void FirstShow() override;
  // Each list's sort order, each a step of the closing's `save`.
  void SaveSortOrders(comunits::GuardedSteps& save) override;

 private:
  data::DataSet* qryClients_;
  data::DataSet* qryLanguages_;
  data::DataSet* detail_ = nullptr;
  // The client whose details the detail grid shows; marks being changed on many rows.
  QVariant detailClient_;
  bool changingMarks_ = false;
  bool describesShown_ = false;
  // The tag of the portal's language as the database last said; 0 when it named none.
  int webLanguageTag_ = 0;

  void MakeActions();
  void MakeMenus();
  QWidget* MakeClientPanel();
  QWidget* MakeDetailPanel();
  void InstallGridHandlers();
  void AddLoginTexts();
  // The client list read again on the same client, with the vocabulary's texts; with
  // `onlyForNewTexts`, only when those differ from the texts it was read with.
  void ReopenClients(bool onlyForNewTexts = false);
  // The client list shows the firms' report names when the portal's SHOW_REPORT_NAME says so.
  void BindReportNames();

  // Where a window action stands: a menu, a submenu (put in its menu where its first action would
  // stand) or a tool bar.
  enum class ActionPlace { Settings, TransactionReports, Objects, BonusRanges, News, ClientBar, DetailBar };
  // An action's caption and hint (the caption when empty) in the current language.
  struct ActionTexts {
    std::string caption;
    std::string hint;
  };
  // An action that opens a window of another window group, all of it in one row: its object name
  // (by which the user's rights hide it), where it stands, its texts, its door call and, for the
  // few the window's own rules enable, the member that holds it. MakeActions makes each row's
  // action, MakeMenus and the panels place it, ApplyTexts captions it. The table is in
  // TfrmMainWindows.cpp, in the order of the menus and tool bars.
  struct WindowAction {
    const char* name;
    ActionPlace place;
    ActionTexts (*texts)();
    void (*open)(TfrmMain& window);
    QAction* TfrmMain::*member = nullptr;
  };
  static const std::vector<WindowAction>& WindowActions();
  // A row's texts: a caption and a hint of the vocabulary.
  template <const std::string* caption>
  static ActionTexts Words();
  template <const std::string* caption, const std::string* hint>
  static ActionTexts Words();
  // The actions of WindowActions(), row by row.
  std::vector<QAction*> windowActions_;
  // The actions of the rows that `rule` takes, in the table's order.
  [[nodiscard]] QList<QAction*> WindowActionsWhere(const std::function<bool(const WindowAction&)>& rule) const;
  // The actions of the rows standing at `place`, in the table's order.
  [[nodiscard]] QList<QAction*> WindowActionsAt(ActionPlace place) const;
  // Each row's action (and member, where it has one).
  void MakeWindowActions();
  // The menus' rows in their menus, the submenus made where their first row stands.
  void PlaceWindowActionsInMenus();
  void ApplyWindowActionTexts();
  // Reads the logins again and returns to the login `id`.
  void RefreshLoginsAt(const QVariant& id);
};

}  // namespace jvr::webadmin
