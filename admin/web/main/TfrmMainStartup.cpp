// The main window's connection, start-up refresh, emitent, rights and services of this computer.
#include <QAction>
#include <QLabel>
#include <QMenu>

#include "ComUnits/LangUtils.h"
#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/helpers/OraFunctions.h"
#include "ComUnits/widgets/RadioGroupBox.h"
#include "admin/common/ConnectErrors.h"
#include "admin/common/main/LocalServices.h"
#include "admin/web/DmMain.h"
#include "admin/web/WebAdminSide.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/main/MainPanels.h"
#include "admin/web/main/TfrmMain.h"
#include "admin/web/main/UserRights.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"

namespace jvr::webadmin {

namespace {

using comunits::Q;

}  // namespace

bool TfrmMain::Connect() {
  try {
    if (connector_(dm_, this) && dm_.Connected()) return true;
    // Cancelled or refused: the login window has said why.
  } catch (const std::exception& e) {
    return EndSession(rstrErrorConnect + e.what());
  }
  Terminate(1);
  return false;
}

void TfrmMain::FirstShow() {
  if (!dm_.Connected()) return;
  try {
    // Nothing below reads or writes before the database's version is known to be ours.
    Version = dm_.GetDBVersion();
    if (!admincommon::VersionAccepted(Version)) {
      (void)EndSession(vrstrCheckVersion);
      return;
    }
    dm_.BindDataSets();
    for (data::DataSet* own : {qryClients_, qryLanguages_}) {
      own->SetSession(&dm_.Session());
      comunits::fSetShemaComponent(own, Q(dm_.ActiveScheme));
    }
    // The saved orders once the lists are on the session, which checks their fields.
    const auto report = [this](const std::string& message) { comunits::ShowGuardError(this, message); };
    for (data::DataSet* query :
         {dm_.oquPOSes, dm_.oquHoldersForLogin, dm_.qryLogins, dm_.qryJournal, dm_.oquTrnTypes, qryClients_}) {
      dm_.ApplySavedSort(*query, report);
    }
    SelectFirstManagerEmitent();
    LoadEmitentList(CurrentEmitentId);
    ApplyCurrentEmitent();
    // Looked for among every client, not only those the filter shows.
    qryClients_->SetFiltered(false);
    if (qryClients_->Locate("CLIENTISTQN", {1})) rgSrc->SetSelected(2);
    ApplyFilters();
    qryClients_->First();
    FillStatusBar();
    BuildWebLanguageMenu();
    BonusRangesPresent = UpdateBonusRangeMenu();
    // A missing or non-numeric value hides the subscriptions, without an error.
    describesShown_ = dm_.GetConfigInt("TYPE_BLOCK_DESCRIBE").value_or(-1) >= 0;
    WorkOutServices();
    StartupDone = true;
    ApplyTexts();
    UpdateActions();
  } catch (const db::DbError& e) {
    comunits::ShowErrorBox(this, comunits::FillText(vrstrDBObjectNotFound, {dm_.ActiveScheme}) + "\n\r" + e.what());
    Terminate(1);
  }
}

void TfrmMain::ApplyUserRights() {
  for (const std::string& name : RightsActions()) {
    if (auto* action = findChild<QAction*>(QString::fromStdString(name))) {
      action->setVisible(true);
      action->setEnabled(true);
    }
  }
  const UserRights rights = RightsOf(dm_.ConnectedUser);
  for (const std::string& name : rights.hiddenActions) {
    if (auto* action = findChild<QAction*>(QString::fromStdString(name))) {
      action->setVisible(false);
      action->setEnabled(false);
    }
  }
  miLanguageSelect->menuAction()->setVisible(rights.programLanguages);
  miLanguageSelect->setEnabled(rights.programLanguages);
  miWebLanguage->menuAction()->setVisible(rights.webLanguages);
  miWebLanguage->setEnabled(rights.webLanguages);
  AllEmitents = rights.allEmitents;
}

void TfrmMain::SelectFirstManagerEmitent() {
  db::Session& session = dm_.Session();
  CurrentEmitentId = dm_.GetLastSelectedEmitent();
  if (CurrentEmitentId < 1) {
    CurrentEmitentId = static_cast<int>(session.Call("JVR_UTILS.GET_FIRST_EMITENT").Result().AsInt());
  }
  if (!AllEmitents) {
    CurrentEmitentId = static_cast<int>(
        session
            .Call("JVR_UTILS.CHECK_WGE_SFEHXQN_EMITENT", {{"P_EMITENT_ID", std::int64_t{CurrentEmitentId}},
                                                          {"P_MANAGER_ID", std::int64_t{dm_.CurrentManagerId}}})
            .Result()
            .AsInt());
  }
}

void TfrmMain::LoadEmitentList(int emitentId) {
  data::DataSet& list = *dm_.oqEmitentSelect;
  list.SetParam("P_ALL_EMITENT", std::int64_t{AllEmitents ? 1 : 0});
  list.SetParam("P_MANAGER_ID", std::int64_t{AllEmitents ? -1 : dm_.CurrentManagerId});
  list.RefreshAt("EMITENT_ID_WEB", {emitentId});
}

void TfrmMain::ApplyCurrentEmitent() {
  dm_.SetLastSelectedEmitent(CurrentEmitentId);
  qryClients_->Close();
  qryClients_->SetParam("emitent_id", std::int64_t{CurrentEmitentId});
  BindReportNames();
  qryClients_->Open();
  SelectedCount = 0;
  // The points and transaction types follow the emitent; they are read again only when a window
  // shows them (the windows that do open them).
  for (data::DataSet* list : {dm_.oquPOSes, dm_.oquTrnTypes}) {
    const bool open = list->IsActive();
    list->Close();
    list->SetParam("emitent_id", std::int64_t{CurrentEmitentId});
    if (open) list->Open();
  }
  RefreshDetail();
  const data::DataSet& emitents = *dm_.oqEmitentSelect;
  const bool found = !emitents.IsEmpty() && emitents.FieldValue("EMITENT_ID_WEB").toInt() == CurrentEmitentId;
  lbEmitent->setText(found ? "   " + emitents.FieldValue("FULL_EM_NAME").toString() : QString());
}

bool TfrmMain::UpdateBonusRangeMenu() {
  if (!dm_.Connected()) return false;
  try {
    return dm_.Session()
               .Call("JVR_UTILS.GET_AD_PRESENCE", {{"P_EMITENT_ID", std::int64_t{0}}})
               .Out("P_RESULT")
               .AsInt() == 1;
  } catch (const std::exception&) {
    // Only the bonus-range actions depend on the answer: they stay hidden.
    return false;
  }
}

void TfrmMain::WorkOutServices() {
  const admincommon::LocalServices services = admincommon::DetectLocalServices(kWebSide, dm_.Params());
  ServiceMode = services.Registered;
  InstalledServices = services.Installed;
  UpdateActions();
}

bool TfrmMain::ConnectSession() {
  if (!Connect()) return false;
  // The rights first: the user (and so the emitents he sees) may have changed.
  ApplyUserRights();
  FirstShow();
  return !Terminated();
}

void TfrmMain::FillStatusBar() {
  StatusValues values{dm_.GetServerName(), dm_.ConnectedUser, dm_.ActiveScheme, {}, {}};
  const data::DataSet& emitents = *dm_.oqEmitentSelect;
  if (emitents.IsActive() && !emitents.IsEmpty()) {
    values.emitentNumber = emitents.FieldValue("EMITENT_NUMBER").toString().toStdString();
    values.filialNumber = emitents.FieldValue("FILIAL_NUMBER").toString().toStdString();
  }
  const auto texts = StatusPanelTexts(values);
  for (std::size_t i = 0; i < stPanels.size(); ++i) {
    stPanels[i]->setText(Q(texts[i]));
    stPanels[i]->setToolTip(Q(texts[i]));
  }
}

}  // namespace jvr::webadmin
