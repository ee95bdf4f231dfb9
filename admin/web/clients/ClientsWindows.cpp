/*
 * Opens the modal windows for clients, subscriptions and logins, runs their database steps and
 * then refreshes the lists and moves them back to the affected row. The working functions take a
 * session, schema, list and parameters; the Show* entries at the end only pick these off the data
 * module. Each returns false when the list is empty, the dialog is cancelled or nothing was
 * stored, so callers refresh only on true. End dates are cut to whole seconds before they are
 * stored, compared or located.
 */
#include "admin/web/clients/ClientsWindows.h"

#include <QDateTime>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/common/main/LocalServices.h"
#include "admin/web/DmMain.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/clients/DescribeCalls.h"
#include "admin/web/clients/TfmEditClientGroup.h"
#include "admin/web/clients/TfmNewDescribe.h"
#include "admin/web/clients/TfrmClientEdit.h"

namespace jvr::webadmin {

namespace {

using comunits::Q;

// Milliseconds are dropped, matching the whole-second dates the list holds.
db::Timestamp Stamp(const QDateTime& t) {
  return db::Timestamp{t.date().year(), t.date().month(),  t.date().day(),
                       t.time().hour(), t.time().minute(), t.time().second()};
}

// The end date as the list holds it, whole seconds.
QDateTime Seconds(const QDateTime& t) {
  // Only the time is rebuilt without milliseconds, so a date chosen in the dialog compares equal
  // to the stored one and Locate can find it.
  return QDateTime(t.date(), QTime(t.time().hour(), t.time().minute(), t.time().second()));
}

// The Locate result is dropped: not finding the date is no error here.
void GoToEnd(data::DataSet& describes, const QDateTime& end) { (void)describes.Locate("WBD_DATE_END", {Seconds(end)}); }

}  // namespace

bool EditClient(QWidget* owner, const std::string& schema, db::Session& session, data::DataSet& clients,
                const admincommon::SideParams& params) {
  // No list or no row means no card is opened.
  if (!clients.IsActive() || clients.IsEmpty()) return false;
  auto card = comunits::MakeForm<TfrmClientEdit>(owner, Q(schema), &session);
  card->LoadRow(clients, ReadRightParams(params));
  // An accepted card that reports nothing stored counts as not stored and leaves the list as it
  // is.
  if (comunits::ExecModal(*card) != QDialog::Accepted || !card->Stored()) return false;
  // The list is read again at the current WBC_ID so it comes back to the same client.
  clients.RefreshAt("WBC_ID", {clients.FieldValue("WBC_ID")}, 0);
  return true;
}

bool EditClientGroup(QWidget* owner, db::Session& session, const std::vector<GroupClient>& clients,
                     const admincommon::SideParams& params) {
  auto form = comunits::MakeForm<TfmEditClientGroup>(owner);
  if (comunits::ExecModal(*form) != QDialog::Accepted) return false;
  const GroupChange change = form->Change();
  // The right parameters are read when storing, not when the form opens; the store runs inside
  // Guard, whose result is returned.
  return comunits::Guard(owner, [&] { StoreGroupChange(session, clients, change, ReadRightParams(params)); });
}

bool EditCheckedClients(QWidget* owner, db::Session& session, data::DataSet& clients,
                        const admincommon::SideParams& params) {
  // The checked rows are collected before the controls are disabled.
  const std::vector<GroupClient> checked = CheckedClients(clients);
  clients.DisableControls();
  // The destructor re-enables the list controls on every way out, a thrown exception included.
  struct Enable {
    data::DataSet& list;
    ~Enable() { list.EnableControls(); }
  } enable{clients};
  if (!EditClientGroup(owner, session, checked, params)) return false;
  // The list is refreshed only after a stored change.
  clients.Refresh();
  return true;
}

bool AddDescribe(QWidget* owner, db::Session& session, std::int64_t clientId, data::DataSet& describes) {
  auto form = comunits::MakeForm<TfmNewDescribe>(owner, QDateTime::currentDateTime());
  if (comunits::ExecModal(*form) != QDialog::Accepted) return false;
  const QDateTime end = Seconds(form->EndDate());
  // A new comment has no stored text, so its line breaks are always stored as "\r\n".
  const std::string comment = DescriptionToStore({}, form->Comment().toStdString());
  // A duplicate end date stores nothing: the user is told and the list moves to the subscription
  // that already has that date.
  if (!CreateDescribe(session, clientId, Stamp(end), comment)) {
    (void)comunits::MessageDlgLang(rstrDateBlockExistForClient, comunits::mtInformation, comunits::kMbOK, 0, owner);
    GoToEnd(describes, end);
    return false;
  }
  // The list is refreshed before the move, so the new row can be found.
  describes.Refresh();
  GoToEnd(describes, end);
  return true;
}

bool EditDescribe(QWidget* owner, db::Session& session, data::DataSet& describes) {
  if (!describes.IsActive() || describes.IsEmpty()) return false;
  auto form = comunits::MakeForm<TfmNewDescribe>(owner, QDateTime::currentDateTime());
  form->SetEditing(true);
  const QDateTime storedEnd = describes.FieldValue("WBD_DATE_END").toDateTime();
  const std::string storedComment = describes.FieldValue("WBD_COMMENT").toString().toStdString();
  form->SetValues(storedEnd, Q(DescriptionForMemo(storedComment)));
  if (comunits::ExecModal(*form) != QDialog::Accepted) return false;
  const QDateTime end = Seconds(form->EndDate());
  // The stored comment is passed in so an unchanged memo yields it byte for byte: a stored "a\rb"
  // shown as "a\nb" and left alone comes back as "a\rb".
  const std::string comment = DescriptionToStore(storedComment, form->Comment().toStdString());
  // With neither date nor comment changed, nothing reaches the database.
  if (end == storedEnd && comment == storedComment) return false;
  ChangeDescribe(session, describes.FieldValue("WBD_ID").toLongLong(), Stamp(end), comment);
  describes.Refresh();
  GoToEnd(describes, end);
  return true;
}

bool DeleteDescribeAsked(QWidget* owner, db::Session& session, data::DataSet& describes) {
  if (!describes.IsActive() || describes.IsEmpty()) return false;
  // Only OK deletes; any other answer leaves the subscription.
  if (comunits::MessageDlgLang(rstrDeleteDescribeQuest, comunits::mtConfirmation, comunits::kMbOKCancel, 0, owner) !=
      comunits::mrOk) {
    return false;
  }
  DeleteDescribe(session, describes.FieldValue("WBD_ID").toLongLong());
  describes.Refresh();
  return true;
}

bool ShowClientEdit(QWidget* owner, TdmMain& dm, data::DataSet& clients) {
  return EditClient(owner, dm.ActiveScheme, dm.Session(), clients, dm.Params());
}

bool ShowClientGroupEdit(QWidget* owner, TdmMain& dm, data::DataSet& clients) {
  return EditCheckedClients(owner, dm.Session(), clients, dm.Params());
}

bool ShowDescribeAdd(QWidget* owner, TdmMain& dm, std::int64_t clientId) {
  return AddDescribe(owner, dm.Session(), clientId, *dm.oqDescribes);
}

bool ShowDescribeEdit(QWidget* owner, TdmMain& dm) { return EditDescribe(owner, dm.Session(), *dm.oqDescribes); }

bool DeleteDescribeAsked(QWidget* owner, TdmMain& dm) {
  return DeleteDescribeAsked(owner, dm.Session(), *dm.oqDescribes);
}

bool ShowLoginEdit(QWidget* owner, TdmMain& dm) {
  return EditLogin(owner, dm.ActiveScheme, dm.Session(), *dm.qryLogins);
}

std::int64_t ShowLoginAdd(QWidget* owner, TdmMain& dm, std::int64_t clientId) {
  return AddLogin(owner, dm.ActiveScheme, dm.Session(), clientId, dm.Params(), PasswordsOf(dm));
}

bool ShowLoginPassEdit(QWidget* owner, TdmMain& dm, std::int64_t loginId, const std::string& login) {
  return EditLoginPassword(owner, loginId, login, dm.Params(), PasswordsOf(dm));
}

// The call resolves to the overload that takes a session, not to this one.
void UnlockLogin(QWidget* owner, TdmMain& dm, std::int64_t loginId) { UnlockLogin(owner, dm.Session(), loginId); }

}  // namespace jvr::webadmin
