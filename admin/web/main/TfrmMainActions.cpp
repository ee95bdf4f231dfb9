// The main window's own actions: the emitent choice, registration of the services here, schema
// change, reconnection, the about box and the invitation list.
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/forms/ShemaForm.h"
#include "admin/common/main/LocalServices.h"
#include "admin/web/DmMain.h"
#include "admin/web/WebAdminProgram.h"
#include "admin/web/WebAdminSide.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/main/EmitentSelect.h"
#include "admin/web/main/TfrmMain.h"
#include "platform/db/Session.h"
#include "platform/text/IniFile.h"

namespace jvr::webadmin {

namespace {

using comunits::Q;

}  // namespace

void TfrmMain::acEmitentPickExecute() {
  const std::optional<int> chosen = ShowSelectEmitent(dm_, AllEmitents, CurrentEmitentId, this);
  if (!chosen || !dm_.oqEmitentSelect->Locate("EMITENT_ID_WEB", {*chosen})) return;
  if (*chosen == CurrentEmitentId) return;
  CurrentEmitentId = *chosen;
  FillStatusBar();
  ApplyCurrentEmitent();
  ApplyFilters();
}

void TfrmMain::actRegisterServicesExecute() {
  const std::string computer = admincommon::RegisterLocalServices(kWebSide, InstalledServices, dm_.Params());
  DetectServices();
  dm_.RegisterMode = false;
  UpdateActions();
  (void)comunits::MessageDlgLang(vrstrCompRegistered + " " + computer, comunits::mtInformation, comunits::kMbOK, 0,
                                 this);
}

void TfrmMain::actChangeSchemeExecute() {
  PreviousScheme = dm_.ActiveScheme;
  comunits::ShemaFormTexts texts = WebSchemeChooserTexts();
  texts.ExitCaption = actExit->text().toStdString();
  const std::string chosen = comunits::ShowShemaForm(dm_.IniFileName().string(), texts, this);
  // The chooser wrote the file itself: read it again, so that no schema it added or removed is
  // written over.
  dm_.Ini().Reload();
  if (chosen.empty() || chosen == PreviousScheme) return;
  dm_.SetActiveScheme(chosen);
  qryClients_->Close();
  dm_.DisconnectSession();
  if (!Reconnect()) {
    // The schema that worked stays the active one.
    dm_.SetActiveScheme(PreviousScheme);
    return;
  }
  PreviousScheme = chosen;
}

void TfrmMain::actReconnectExecute() {
  if (comunits::MessageDlgLang(rstrDoRelogin, comunits::mtConfirmation, comunits::kMbOKCancel, 0, this) !=
      comunits::mrOk)
    return;
  qryClients_->Close();
  dm_.DisconnectSession();
  (void)Reconnect();
}

void TfrmMain::actAboutExecute() {
  QDialog about(this);
  about.setObjectName("frmAbout");
  std::string title = rstrAbout;
  std::erase(title, '&');
  about.setWindowTitle(Q(title));
  auto* layout = new QVBoxLayout(&about);
  auto* name = new QLabel(Q(rstrMainCaption), &about);
  QFont bold = name->font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 2);
  name->setFont(bold);
  layout->addWidget(name);
  layout->addWidget(new QLabel("JVR Web Admin", &about));
  if (!Version.empty()) layout->addWidget(new QLabel(Q(vrstrVersion + " " + Version), &about));
  layout->addWidget(new QLabel(QString("Qt %1").arg(qVersion()), &about));
  auto* ok = new QPushButton(Q(comunits::DialogTexts().ok), &about);
  ok->setObjectName("btnOK");
  ok->setDefault(true);
  layout->addWidget(ok, 0, Qt::AlignHCenter);
  connect(ok, &QPushButton::clicked, &about, &QDialog::accept);
  about.setMinimumWidth(320);
  (void)comunits::ExecModal(about);
}

void TfrmMain::acSendInvitationsExecute() {
  if (SelectedCount == 0) return;
  const std::vector<InvitationClient> entries = InvitationEntries(*qryClients_);
  const QVariant current = qryClients_->FieldValue("WBC_ID");
  OnInvitations(entries);
  // The invitations change the clients' states: read again, no client checked.
  SelectedCount = 0;
  qryClients_->RefreshAt("WBC_ID", {current});
  UpdateActions();
}

}  // namespace jvr::webadmin
