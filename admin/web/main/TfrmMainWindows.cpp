// The main window's actions that open the windows of the other window groups: the client card and
// group edit, the logins and subscriptions of the current client, the invitations, the exchange
// settings and the reports.
#include <QString>
#include <QVariant>

#include "ComUnits/data/DataSet.h"
#include "admin/common/main/LocalServices.h"
#include "admin/web/DmMain.h"
#include "admin/web/ExchangeSettings.h"
#include "admin/web/clients/ClientsWindows.h"
#include "admin/web/config/ConfigWindows.h"
#include "admin/web/invitation/InvitationWindows.h"
#include "admin/web/main/TfrmMain.h"
#include "admin/web/main/UserRights.h"
#include "admin/web/reports/ReportsWindows.h"

namespace jvr::webadmin {

namespace {

std::int64_t CurrentId(const data::DataSet& list, const char* field) {
  return list.IsActive() && !list.IsEmpty() ? list.FieldValue(field).toLongLong() : 0;
}

}  // namespace

void TfrmMain::OnExchangeSettings() {
  const ProgramConnection connection{dm_.GetOraHome(), dm_.GetServerName(), dm_.ActiveScheme, dm_.GetDefaultUser()};
  (void)ShowExchangeSettings(this, QString::fromStdString(dm_.ActiveScheme), &dm_.Session(), dm_.Params(), connection,
                             ServiceMode, RightsOf(dm_.ConnectedUser).connectionFile);
}

void TfrmMain::OnReports() { (void)ShowWebReports(this, dm_.ActiveScheme, dm_.Session()); }

void TfrmMain::OnEditClient() {
  // A stored card reads the list again: no client stays checked.
  if (EditClient(this, dm_.ActiveScheme, dm_.Session(), *qryClients_, dm_.Params())) SelectedCount = 0;
  RefreshDetail();
  UpdateActions();
}

void TfrmMain::OnEditClientGroup() {
  if (EditCheckedClients(this, dm_.Session(), *qryClients_, dm_.Params())) SelectedCount = 0;
  RefreshDetail();
  UpdateActions();
}

void TfrmMain::RefreshLoginsAt(const QVariant& id) {
  detailClient_ = QVariant();  // read again, though the client is the same
  RefreshDetail();
  if (detail_ == dm_.qryLogins && !detail_->Locate("ID", {id})) detail_->First();
  UpdateActions();
}

void TfrmMain::OnAddLogin() {
  const std::int64_t client = CurrentId(*qryClients_, "WBC_ID");
  if (client == 0) return;
  const std::int64_t made = AddLogin(this, dm_.ActiveScheme, dm_.Session(), client, dm_.Params(), PasswordsOf(dm_));
  if (made != 0) RefreshLoginsAt(QVariant::fromValue(made));
}

void TfrmMain::OnEditLogin() {
  const QVariant id = dm_.qryLogins->FieldValue("ID");
  (void)EditLogin(this, dm_.ActiveScheme, dm_.Session(), *dm_.qryLogins);
  RefreshLoginsAt(id);
}

void TfrmMain::OnEditLoginPassword() {
  const std::int64_t id = CurrentId(*dm_.qryLogins, "ID");
  if (id == 0) return;
  const std::string login = dm_.qryLogins->FieldValue("WBL_LOGIN").toString().toStdString();
  if (EditLoginPassword(this, id, login, dm_.Params(), PasswordsOf(dm_))) {
    RefreshLoginsAt(QVariant::fromValue(id));
  }
}

void TfrmMain::OnUnlockLogin() {
  const std::int64_t id = CurrentId(*dm_.qryLogins, "ID");
  if (id == 0) return;
  UnlockLogin(this, dm_.Session(), id);
  RefreshLoginsAt(QVariant::fromValue(id));
}

void TfrmMain::OnAddDescribe() {
  const std::int64_t client = CurrentId(*qryClients_, "WBC_ID");
  if (client != 0) (void)AddDescribe(this, dm_.Session(), client, *dm_.oqDescribes);
  UpdateActions();
}

void TfrmMain::OnEditDescribe() {
  (void)EditDescribe(this, dm_.Session(), *dm_.oqDescribes);
  UpdateActions();
}

void TfrmMain::OnDeleteDescribe() {
  (void)DeleteDescribeAsked(this, dm_.Session(), *dm_.oqDescribes);
  UpdateActions();
}

void TfrmMain::OnInvitations(const std::vector<InvitationClient>& entries) {
  InvitationEmitent emitent;
  const data::DataSet& emitents = *dm_.oqEmitentSelect;
  if (emitents.IsActive() && !emitents.IsEmpty()) {
    emitent.number = emitents.FieldValue("EMITENT_NUMBER").toString().toStdString();
    emitent.filial = emitents.FieldValue("FILIAL_NUMBER").toString().toStdString();
  }
  ShowInvitationMail(this, QString::fromStdString(dm_.ActiveScheme), &dm_.Session(), dm_.Ini(), emitent, entries);
}

}  // namespace jvr::webadmin
