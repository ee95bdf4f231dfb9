// The main window's connection, texts, language menu and actions.
#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ComUnits/Languages.h"
#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/forms/ShemaForm.h"
#include "ComUnits/grid/ColumnTable.h"
#include "ComUnits/grid/DBGrid.h"
#include "ComUnits/grid/DBNavigator.h"
#include "ComUnits/helpers/OraFunctions.h"
#include "ComUnits/widgets/BusyCursor.h"
#include "ComUnits/widgets/RadioGroupBox.h"
#include "admin/common/ConnectErrors.h"
#include "admin/yd/DmMain.h"
#include "admin/yd/SchemeChooserTexts.h"
#include "admin/yd/YDAdminSide.h"
#include "admin/yd/YDAdminTexts.h"
#include "admin/yd/config/ConfigWindows.h"
#include "admin/yd/exportlist/ExportListWindows.h"
#include "admin/yd/main/ReloadTransactions.h"
#include "admin/yd/main/TfrmClientEdit.h"
#include "admin/yd/main/TfrmMain.h"
#include "admin/yd/main/TfrmReloadTRNDialog.h"
#include "admin/yd/requests/RequestsWindows.h"
#include "platform/text/IniFile.h"

namespace jvr::ydadmin {

namespace {

using comunits::Q;

// The clients' grid: the same columns over each of the three client lists.
comunits::ColumnTable ClientColumns() {
  // Hidden columns stay in the list so the code can still read them. SetAllChecks reads and writes
  // RCHECK, and ConnectSession and SetAllChecks locate on CLIENT_TQN and CLIENT_ID, while the grid
  // shows only the *_STR texts.
  return {{.field = "RCHECK", .text = Q(rstrdmMainoqIsTQNRCHECK), .hidden = true},
          {.field = "CLIENT_ID", .text = Q(rstrdmMainoqIsTQNCLIENT_ID), .width = 7},
          {.field = "CLIENT_WHO", .hidden = true},
          {.field = "CLIENT_WHO_STR", .text = Q(rstrdmMainoqIsTQNCLIENT_WHO_STR), .width = 7},
          {.field = "CLIENT_TQN", .hidden = true},
          {.field = "CLIENT_TQN_STR", .text = Q(rstrdmMainoqIsTQNCLIENT_TQN_STR), .width = 7},
          {.field = "CLIENT_NAME", .text = Q(rstrdmMainoqIsTQNCLIENT_NAME), .width = 30, .stretch = true},
          {.field = "E_MAIL", .text = Q(rstrdmMainoqIsTQNE_MAIL), .width = 22},
          {.field = "JVR_STATE_ID", .hidden = true},
          {.field = "JVR_STATE", .text = Q(rstrdmMainoqIsTQNJVR_STATE), .width = 18},
          {.field = "DOGOVOR", .text = Q(rstrdmMainoqIsTQNDOGOVOR), .width = 10},
          {.field = "DESCR", .hidden = true},
          {.field = "UDALENA", .hidden = true},
          {.field = "EXPORT_TO_JVR", .hidden = true}};
}

}  // namespace

bool TfrmMain::ConnectSession() {
  // Every list is closed before connecting, so none of them keeps reading through the previous
  // session.
  for (data::DataSet* query : queries_) query->Close();
  try {
    if (!connector_(dm_, this) || !dm_.Connected()) {
      // Cancelled or refused: the login window has said why.
      Terminate(1);
      return false;
    }
    // Nothing below reads or writes before the database's version is known to be ours.
    version_ = dm_.GetDBVersion();
    // The version is checked before any list gets the session or the scheme. A database whose
    // version is not accepted therefore leaves all three lists closed and unbound.
    if (!admincommon::VersionAccepted(version_)) return EndSession(vrstrCheckVersion);
    for (data::DataSet* query : queries_) {
      query->SetSession(&dm_.Session());
      comunits::fSetShemaComponent(query, Q(dm_.ActiveScheme));
    }
    // This is read before ChooseClientsQuery because the choice of list depends on it.
    bonusClub_ = dm_.IsBonusClub();
    ChooseClientsQuery();
    // When some client has CLIENT_TQN 1, the source filter is set to item 2. Because Locate moved
    // the cursor to that match, First puts it back on the first row.
    if (clientsQuery_->Locate("CLIENT_TQN", {1})) {
      gbSource->SetSelected(2);
      clientsQuery_->First();
    }
    FillStatusBar();
    // Before the first showing, FirstShow does these steps. Once the window has been shown, a new
    // connection must redo them here.
    if (WasShown()) {
      dm_.ExportNewClient = dm_.GetParamDefault("EXPORT_NEW_CLIENT") == "1";
      ApplyTexts();
      ApplyFilters();
    }
  } catch (const std::exception& e) {
    // Any failure after the login closes the lists and ends the session, with the exception's text
    // appended to the connect error.
    CloseLists();
    return EndSession(rstrDBConnectError + e.what());
  }
  // This is reached only on success, because the detection reads the connection's parameters.
  WorkOutServices();
  return true;
}

// Picks one of the three lists from bonusClub_ and CheckTQN, closes the other two and binds the
// chosen one to the grid and the navigator. IsTQN in the data module follows the choice.
void TfrmMain::ChooseClientsQuery() {
  const ClientList list = ChooseClientList(bonusClub_, dm_.CheckTQN());
  dm_.IsTQN = list == ClientList::IsTQN;
  currentList_ = list;
  data::DataSet* chosen = &Query(list);
  for (data::DataSet* query : queries_) {
    if (query != chosen) query->Close();
  }
  // The scroll and open handlers move with the list: the old list's connections to this window are
  // dropped first. Connecting only when the list changes keeps a repeated call from doubling the
  // handlers.
  if (clientsQuery_ != chosen) {
    if (clientsQuery_) disconnect(clientsQuery_, nullptr, this, nullptr);
    clientsQuery_ = chosen;
    connect(chosen, &data::DataSet::afterScroll, this, [this] {
      UpdateActions();
      ShowDescription();
    });
    connect(chosen, &data::DataSet::afterOpen, this, [this] {
      UpdateActions();
      ShowDescription();
    });
  }
  // Texts are bound before the Close/Open pair so that the reopened list uses them. Close comes
  // first so Open runs again even if the list was already open.
  BindClientTexts(*chosen);
  chosen->Close();
  chosen->Open();
  comunits::ApplyColumnTable(*chosen, ClientColumns());
  grClients->SetDataSet(chosen);
  dbnClients->SetDataSet(chosen);
  UpdateActions();
  ShowDescription();
}

// The registered and installed counts for the YD side gate actExchangeSettingsExecute, which does
// nothing with none registered, and are passed to actRegisterServicesExecute.
void TfrmMain::WorkOutServices() {
  services_ = admincommon::DetectLocalServices(kYdSide, dm_.Params());
  UpdateActions();
}

void TfrmMain::ApplyTexts() {
  QString caption = Q(rstrMainCaption);
  // The version is added only after a connection has read it. With version_ "3.2" the title
  // becomes the caption followed by " (", the version label, ": 3.2)".
  if (!version_.empty()) caption += Q(" (" + rstrVersion + ": " + version_ + ")");
  setWindowTitle(caption);
  miConnection->setTitle(Q(vrstrConnection));
  miSettings->setTitle(Q(vrstrSettings));
  miRequests->setTitle(Q(vrstrRequests));
  miHelp->setTitle(Q(rstrN3));
  miLanguageSelect->setTitle(Q(rstrmiLanguageSelect));
  miLang_RU->setText(Q(rstrmiLang_RU));
  SetCaption(actReconnect, rstractReconnectC);
  SetCaption(actChangeScheme, rstrChangeScheme);
  SetCaption(actExit, rstractExitC);
  SetCaption(acReloadTRN, rstracReloadTRNC);
  SetCaption(actExchangeSettings, vrstrExchangeSettings);
  SetCaption(actRegisterServices, vrstrRegisterServices, vrstrRegisterServicesHint);
  SetCaption(acDRRequest, vrstrRequestsManagement);
  SetCaption(actAbout, rstractAboutC);
  SetCaption(acExportClientList, rstrClientListExport);
  SetCaption(actEditClient, rstractEditClientC);
  SetCaption(actSendEmail, rstractSendEmailC);
  SetCaption(actShowJournal, rstractShowJournalC);
  SetCaption(actHideDetail, rstractHideDetailC);
  SetCaption(actExportClientList, rstrClientListExport);
  SetCaption(acSelAll, rstracSelAllC);
  SetCaption(acDeSelAll, rstracDeSelAllC);
  SetCaption(acInvSel, rstracInvSelC);
  SetCaption(acFind, rstracFindC);
  SetCaption(acSort, rstracSortC);
  SetCaption(acFilter, rstracFilterC);
  SetCaption(acReport, rstracReportC);
  memDescr->setToolTip(Q(rstrmemDescrHint));
  // texts[0] is each box's title and texts[1..3] are its three item texts.
  const std::pair<comunits::RadioGroupBox*, std::array<const std::string*, 4>> groups[] = {
      {gbSource, {&rstrrgSrc, &rstrrgSrc0, &rstrrgSrc1, &rstrrgSrc2}},
      {gbClientsType, {&rstrrgClientsType, &rstrrgClientsType0, &rstrrgClientsType1, &rstrrgClientsType2}},
      {gbState, {&rstrrgState, &rstrrgState0, &rstrrgState1, &rstrrgState2}},
      {gbChecks, {&rstrrgChecks, &rstrrgChecks0, &rstrrgChecks1, &rstrrgChecks2}}};
  for (const auto& [box, texts] : groups) box->SetTexts(Q(*texts[0]), {Q(*texts[1]), Q(*texts[2]), Q(*texts[3])});
  gbLegend->setTitle(Q(rstrLegend));
  lbLegend->setText(Q(rstrClientNotExchange));
  // All three lists get the bound texts and column titles, not only the current one, so a later
  // switch of list already shows the current language.
  for (data::DataSet* query : queries_) {
    BindClientTexts(*query);
    comunits::ApplyColumnTable(*query, ClientColumns());
  }
  SetNavigatorHints(*dbnClients);
  (void)CheckLanguage(dm_.LanguageId);
}

void TfrmMain::BuildLanguageMenu() {
  RefillLanguageMenu();
  // If the rebuilt menu does not offer the stored language id, it falls back to the id held by the
  // miLang_RU item.
  if (!CheckLanguage(dm_.LanguageId)) dm_.LanguageId = miLang_RU->data().toInt();
  ApplyTexts();
}

void TfrmMain::SelectLanguage(int languageId) {
  // Reselecting the current language only refreshes the texts; the list is neither closed nor
  // reopened.
  if (languageId == dm_.LanguageId) {
    ApplyTexts();
    return;
  }
  dm_.LanguageId = languageId;
  // The list is closed around the switch and reopened only if it was open before. It comes back on
  // its first row with its column titles reapplied.
  const bool open = clientsQuery_ && clientsQuery_->IsActive();
  if (clientsQuery_) clientsQuery_->Close();
  // A key the chosen file lacks keeps the text of the language before (the Russian file holds every
  // key, so choosing Russian again brings every Russian text back).
  comunits::Translator().SelectLanguage(languageId);
  ApplyTexts();
  if (dm_.Connected()) FillStatusBar();
  if (open) {
    clientsQuery_->Open();
    comunits::ApplyColumnTable(*clientsQuery_, ClientColumns());
    clientsQuery_->First();
  }
  UpdateActions();
}

void TfrmMain::actExchangeSettingsExecute() {
  // With no registered service the settings window is not shown. Afterwards EXPORT_NEW_CLIENT is
  // read again and the grid repainted, so the view follows any change the window made.
  if (services_.Registered == 0) return;
  (void)ShowExchangeSettings(this, dm_, services_.Registered);
  dm_.ExportNewClient = dm_.GetParamDefault("EXPORT_NEW_CLIENT") == "1";
  UpdateActions();
  grClients->viewport()->update();
}

void TfrmMain::actRegisterServicesExecute() { RegisterServicesHere(kYdSide, services_.Installed, vrstrCompRegistered); }

void TfrmMain::acDRRequestExecute() { (void)ShowDRRequests(this, dm_); }

void TfrmMain::acExportClientListExecute() {
  // The export runs only while EXPORT_NEW_CLIENT is on. Afterwards the list is refreshed and kept
  // at the record number it had before.
  if (!dm_.ExportNewClient || !clientsQuery_) return;
  const int recNo = clientsQuery_->RecNo();
  (void)ShowExportClientList(this, dm_, bonusClub_);
  clientsQuery_->RefreshAt({}, {}, recNo);
  grClients->viewport()->update();
}

void TfrmMain::actEditClientExecute() {
  if (clientsQuery_) (void)ShowClientEdit(*clientsQuery_, this);
}

void TfrmMain::acReloadTRNExecute() {
  // This needs an open, non-empty list. Cancelling the dialog leaves everything untouched.
  if (!clientsQuery_ || !clientsQuery_->IsActive() || clientsQuery_->IsEmpty()) return;
  TfrmReloadTRNDialog dialog(this, QDate::currentDate());
  if (comunits::ExecModal(dialog) != QDialog::Accepted) return;
  int total = 0;
  {
    // The busy cursor lives only in this block, so it is restored before the count is shown.
    const comunits::BusyCursor busy;
    total = ReloadTransactions(dm_.Session(), *clientsQuery_, dialog.Begin(), dialog.End());
  }
  (void)comunits::MessageDlgLang(vrstrCountOfRefreshTRN + ": " + std::to_string(total), comunits::mtInformation,
                                 comunits::kMbOK, 0, this);
}

void TfrmMain::actChangeSchemeExecute() { ChangeScheme(YDSchemeChooserTexts()); }

void TfrmMain::actReconnectExecute() { AskAndReconnect(rstrOverRegistQ); }

void TfrmMain::CloseLists() {
  for (data::DataSet* query : queries_) query->Close();
}

void TfrmMain::actAboutExecute() {
  // Without a version read from a connection, the about box gets an empty version line rather than
  // a bare label.
  ShowAbout({.title = rstractAboutC,
             .caption = rstrMainCaption,
             .program = "JVR YD Admin",
             .version = version_.empty() ? std::string() : rstrVersion + ": " + version_});
}

// Every row in the view is walked by bookmark and RCHECK is written one row at a time with
// Edit/Post. A bookmark that can no longer be reached is skipped.
void TfrmMain::SetAllChecks(int mode) {
  if (!clientsQuery_ || !clientsQuery_->IsActive() || clientsQuery_->IsEmpty()) return;
  data::DataSet& q = *clientsQuery_;
  // The current client is remembered by CLIENT_ID and CLIENT_TQN together, and SetAllChecks
  // returns to it afterwards.
  const QVariantList current{q.FieldValue("CLIENT_ID"), q.FieldValue("CLIENT_TQN")};
  // The rows are collected first: a row may leave the view (selection filter) once it is marked.
  std::vector<data::Bookmark> rows;
  for (int row = 0; row < q.RecordCount(); ++row) rows.push_back(q.BookmarkOf(row));
  const int check = q.FieldIndex("RCHECK");
  // Controls are disabled so the grid does not repaint for each row. The catch enables them again
  // before rethrowing, so a failed Post does not leave the grid frozen.
  q.DisableControls();
  try {
    for (data::Bookmark row : rows) {
      if (!q.GotoBookmark(row)) continue;
      // Mode 2 flips the mark, so 0 becomes 1 and 1 becomes 0. Modes 0 and 1 write their own
      // value.
      const int value = mode == 2 ? 1 - q.FieldValue(check).toInt() : mode;
      q.Edit();
      q.SetFieldValue(check, value);
      q.Post();
    }
  } catch (...) {
    q.EnableControls();
    throw;
  }
  q.EnableControls();
  // If the remembered client has left the view, the cursor goes to the first row instead.
  if (!q.Locate("CLIENT_ID;CLIENT_TQN", current)) q.First();
}

}  // namespace jvr::ydadmin
