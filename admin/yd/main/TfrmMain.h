#pragma once

#include <array>
#include <string>

#include <QStringList>

#include "admin/common/main/AdminMainWindow.h"
#include "admin/common/main/LocalServices.h"
#include "admin/yd/main/ClientList.h"

class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;

namespace jvr::comunits {
class DBGrid;
class DBNavigator;
class RadioGroupBox;
}  // namespace jvr::comunits

namespace jvr::ydadmin {

class TdmMain;

// The main window of JVRYDAdmin: the processing centre's clients with their web state, filters by
// source, client type and work state, the status of the connection and the program's actions
// (exchange settings, registration of the services here, requests, the export list, the client
// card, the reload of transactions, schema change, reconnection, language and about box).
//
// Made by MakeForm<TfrmMain>(owner, dm): the creation connects and works out the services of this
// computer (ConnectSession); when the connection fails the window is Terminated and the program
// ends with ExitCode. The session actions, the closing and the run loop are the administration
// programs' own (TAdminMainWindow).
class TfrmMain : public admincommon::TAdminMainWindowOf<TdmMain> {
  Q_OBJECT
 public:
  // `connector`: how the window connects; by default TdmMain::ConnectToDB with the login window.
  TfrmMain(QWidget* owner, TdmMain& dm, Connector connector = {});

  // The list for this database (see ChooseClientList), opened in the grid.
  void ChooseClientsQuery();
  void ApplyFilters();
  // Captions, hints, radio items, column titles, the lists' bound texts.
  void ApplyTexts();
  void BuildLanguageMenu();
  void SelectLanguage(int languageId) override;
  void FillStatusBar();

  // Actions.
  void actExchangeSettingsExecute();
  void actRegisterServicesExecute();
  void acDRRequestExecute();
  void acExportClientListExecute();
  void actEditClientExecute();
  void acReloadTRNExecute();
  void actChangeSchemeExecute();
  void actReconnectExecute();
  void actAboutExecute();
  // Check marks: 1 all, 0 none, 2 invert; back on the client that was current.
  void SetAllChecks(int mode);

  [[nodiscard]] data::DataSet* ClientsQuery() const noexcept { return clientsQuery_; }
  [[nodiscard]] data::DataSet& Query(ClientList list) const;
  [[nodiscard]] ClientList CurrentList() const noexcept { return currentList_; }
  [[nodiscard]] bool BonusClub() const noexcept { return bonusClub_; }
  [[nodiscard]] int ServicesRegistered() const noexcept { return services_.Registered; }
  [[nodiscard]] int ServicesInstalled() const noexcept { return services_.Installed; }
  [[nodiscard]] ClientFilterChoice FilterChoice() const;
  void SetFilterChoice(const ClientFilterChoice& choice);
  // Whether a row of the list's view is painted as out of the exchange.
  [[nodiscard]] bool RowOutOfExchange(int row) const;

  comunits::DBGrid* grClients;
  comunits::DBNavigator* dbnClients;
  QPlainTextEdit* memDescr;
  comunits::RadioGroupBox* gbSource;
  comunits::RadioGroupBox* gbClientsType;
  comunits::RadioGroupBox* gbState;
  comunits::RadioGroupBox* gbChecks;
  QGroupBox* gbLegend;
  QLabel* lbLegend;

  QMenu* miConnection;
  QMenu* miSettings;
  QMenu* miRequests;
  QMenu* miHelp;
  QMenu* pmClients;

  QAction* actExchangeSettings;
  QAction* actRegisterServices;
  QAction* acDRRequest;
  QAction* acExportClientList;
  QAction* actEditClient;
  QAction* acReloadTRN;
  QAction* actChangeScheme;
  QAction* actReconnect;
  QAction* actAbout;
  QAction* actExit;
  QAction* acSelAll;
  QAction* acDeSelAll;
  QAction* acInvSel;
  QAction* actSendEmail;
  QAction* actShowJournal;
  QAction* actHideDetail;
  QAction* actExportClientList;

 protected:
  void FormCreate() override;
  void CloseLists() override;
  // Connects, fills the list and the status bar and works out the services of this computer;
  // false (the window Terminated, an error shown unless the login was cancelled) when that fails.
  bool ConnectSession() override;
  void WorkOutServices() override;
  void UpdateActions() override;
  // The showing steps: saved sort orders, the painter, the caption with the version, the filters
  // and EXPORT_NEW_CLIENT.
  void FirstShow() override;
  void SaveSortOrders(comunits::GuardedSteps& save) override;

 private:
  std::array<data::DataSet*, 3> queries_{};
  data::DataSet* clientsQuery_ = nullptr;
  ClientList currentList_ = ClientList::NoTQN;
  bool bonusClub_ = false;
  admincommon::LocalServices services_;
  std::string version_;

  void MakeMenus();
  QWidget* MakeFilterPanel();
  void InstallPainter();
  void ShowDescription();
  void ToggleCheck();
};

}  // namespace jvr::ydadmin
