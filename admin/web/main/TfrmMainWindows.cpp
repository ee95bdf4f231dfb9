// The main window's actions that open the windows of the other window groups: the client card and
// group edit, the logins and subscriptions of the current client, the invitations, the exchange
// settings and the reports.
#include <QVariant>

#include "ComUnits/data/DataSet.h"
#include "admin/common/main/LocalServices.h"
#include "admin/web/DmMain.h"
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
  (void)ShowExchangeSettings(this, dm_, ServiceMode, RightsOf(dm_.ConnectedUser).connectionFile);
}

void TfrmMain::OnReports() { (void)ShowWebReports(this, dm_); }

void TfrmMain::OnEditClient() {
  // A stored card reads the list again: no client stays checked.
  if (ShowClientEdit(this, dm_, *qryClients_)) SelectedCount = 0;
  RefreshDetail();
  UpdateActions();
}

void TfrmMain::OnEditClientGroup() {
  if (ShowClientGroupEdit(this, dm_, *qryClients_)) SelectedCount = 0;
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
  const std::int64_t made = ShowLoginAdd(this, dm_, client);
  if (made != 0) RefreshLoginsAt(QVariant::fromValue(made));
}

void TfrmMain::OnEditLogin() {
  const QVariant id = dm_.qryLogins->FieldValue("ID");
  (void)ShowLoginEdit(this, dm_);
  RefreshLoginsAt(id);
}

void TfrmMain::OnEditLoginPassword() {
  const std::int64_t id = CurrentId(*dm_.qryLogins, "ID");
  if (id == 0) return;
  const std::string login = dm_.qryLogins->FieldValue("WBL_LOGIN").toString().toStdString();
  if (ShowLoginPassEdit(this, dm_, id, login)) {
    RefreshLoginsAt(QVariant::fromValue(id));
  }
}

void TfrmMain::OnUnlockLogin() {
  const std::int64_t id = CurrentId(*dm_.qryLogins, "ID");
  if (id == 0) return;
  UnlockLogin(this, dm_, id);
  RefreshLoginsAt(QVariant::fromValue(id));
}

void TfrmMain::OnAddDescribe() {
  const std::int64_t client = CurrentId(*qryClients_, "WBC_ID");
  if (client != 0) (void)ShowDescribeAdd(this, dm_, client);
  UpdateActions();
}

void TfrmMain::OnEditDescribe() {
  (void)ShowDescribeEdit(this, dm_);
  UpdateActions();
}

void TfrmMain::OnDeleteDescribe() {
  (void)DeleteDescribeAsked(this, dm_);
  UpdateActions();
}

void TfrmMain::OnInvitations(const std::vector<InvitationClient>& entries) { ShowInvitationMail(this, dm_, entries); }

}  // namespace jvr::webadmin
