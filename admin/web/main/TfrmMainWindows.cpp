// The main window's actions that open the windows of the other window groups: one row each, all of
// an action in its row (object name, place, texts, door call), in the order of the menus and tool
// bars; and how the rows become actions, menu entries and captions.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QVariant>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/widgets/FormAction.h"
#include "admin/web/DmMain.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/bonus/BonusWindows.h"
#include "admin/web/clients/ClientsWindows.h"
#include "admin/web/config/ConfigWindows.h"
#include "admin/web/coupons/CouponsWindows.h"
#include "admin/web/emitents/EmitentsWindows.h"
#include "admin/web/help/HelpWindows.h"
#include "admin/web/invitation/InvitationWindows.h"
#include "admin/web/journal/JournalWindows.h"
#include "admin/web/limits/LimitsWindows.h"
#include "admin/web/main/InvitationEntries.h"
#include "admin/web/main/TfrmMain.h"
#include "admin/web/main/UserRights.h"
#include "admin/web/managers/ManagersWindows.h"
#include "admin/web/news/NewsWindows.h"
#include "admin/web/points/PointsWindows.h"
#include "admin/web/portal/PortalWindows.h"
#include "admin/web/reports/ReportsWindows.h"
#include "admin/web/requests/RequestsWindows.h"

namespace jvr::webadmin {

namespace {

// Returns the value of `field` in the list's current row, or 0 when the list is closed or empty;
// callers read 0 as "no row". For example, an open list standing on WBC_ID 42 gives 42.
std::int64_t CurrentId(const data::DataSet& list, const char* field) {
  return list.IsActive() && !list.IsEmpty() ? list.FieldValue(field).toLongLong() : 0;
}

}  // namespace

// Texts for a row with a caption only; the hint is empty. The caption is read through the pointer
// at each call, so the next ApplyWindowActionTexts after a language change shows the new text.
template <const std::string* caption>
TfrmMain::ActionTexts TfrmMain::Words() {
  return {*caption, std::string()};
}

// The same as above, with the hint read through the second pointer.
template <const std::string* caption, const std::string* hint>
TfrmMain::ActionTexts TfrmMain::Words() {
  return {*caption, *hint};
}

// The table is built once, as a function-local static, and then shared. Its index is the link to
// windowActions_: MakeWindowActions appends one action per row in this order. WindowActionsWhere,
// PlaceWindowActionsInMenus and ApplyWindowActionTexts all pair row i with action i.
const std::vector<TfrmMain::WindowAction>& TfrmMain::WindowActions() {
  using enum ActionPlace;
  static const std::vector<WindowAction> actions{
      // The portal settings: the client list shows report names by SHOW_REPORT_NAME, so a stored
      // change reads it again on the same client.
      {"acSettings", Settings, Words<&vrstrCommonSettings>,
       [](TfrmMain& w) {
         if (ShowPortalSettings(&w, w.dm_)) w.ReopenClients();
       }},
      {"actExchangeSettings", Settings, Words<&vrstrExchangeSettings>,
       [](TfrmMain& w) {
         (void)ShowExchangeSettings(&w, w.dm_, w.ServiceMode, RightsOf(w.dm_.ConnectedUser).connectionFile);
       },
       &TfrmMain::actExchangeSettings},
      {"acEmitentSelect", Settings, Words<&vrstrEmitentSettings>,
       [](TfrmMain& w) { ShowEmitentSettings(&w, w.dm_, w.CurrentEmitentId); }},
      {"acTrnTypes", TransactionReports, Words<&rstrTrnTypes>, [](TfrmMain& w) { (void)ShowTrnTypes(&w, w.dm_); }},
      {"acTrnTypeGroup", TransactionReports, Words<&vrstrTransactionGroups>,
       [](TfrmMain& w) { (void)ShowTransactionGroups(&w, w.dm_); }},
      {"acSchemesForWeb", TransactionReports, Words<&vrstrServiceSchemes>,
       [](TfrmMain& w) { ShowSchemesForWeb(&w, w.dm_); }},
      {"acTermsForWeb", Settings, Words<&vrstrTermSettings>, [](TfrmMain& w) { ShowTermsForWeb(&w, w.dm_); }},
      {"acPOSes", Objects, Words<&rstrPOSes>, [](TfrmMain& w) { (void)ShowPOSes(&w, w.dm_); }},
      {"acHelp", Objects, Words<&rstrHelpSystem>, [](TfrmMain& w) { (void)ShowHelpEdit(&w, w.dm_); }},
      {"actReports", Objects, Words<&vrstrAdminReports, &rstrReportsHint>,
       [](TfrmMain& w) { (void)ShowWebReports(&w, w.dm_); }},
      // The requests of the emitent chosen in the main window.
      {"acDRRequest", Objects, Words<&vrstrRequestsViewer>,
       [](TfrmMain& w) { (void)ShowDRRequests(&w, w.dm_, w.CurrentEmitentId); }},
      {"acADBonusRangePrMes", BonusRanges,
       [] {
         // The caption is the range kind alone; the hint puts it after the bonus-range title, as
         // "<bonus ranges> (<kind>)".
         return ActionTexts{rstrPrMes, rstrBonusRanges + " (" + rstrPrMes + ")"};
       },
       [](TfrmMain& w) { ShowBonusRanges(&w, w.dm_, 1); }, &TfrmMain::acADBonusRangePrMes},
      {"acADBonusRangePopravka", BonusRanges,
       [] {
         return ActionTexts{rstrPopravka, rstrBonusRanges + " (" + rstrPopravka + ")"};
       },
       [](TfrmMain& w) { ShowBonusRanges(&w, w.dm_, 2); }, &TfrmMain::acADBonusRangePopravka},
      {"acFeedbackMessages", Objects, Words<&vrstrUserMessages>,
       [](TfrmMain& w) { (void)ShowFeedbackMessages(&w, w.dm_); }},
      {"acEventsJournal", Objects, Words<&vrstrEventsJrn>, [](TfrmMain& w) { (void)ShowEventsJournal(&w, w.dm_); }},
      {"actManager", Objects, Words<&vrstrManager>, [](TfrmMain& w) { ShowManagers(&w, w.dm_); }},
      {"actShowNews", News, Words<&vrstrNews>, [](TfrmMain& w) { ShowNews(&w, w.dm_); }},
      {"actShowEditGroupForNews", News, Words<&vrstrGroupNews>, [](TfrmMain& w) { ShowSubscriberGroups(&w, w.dm_); }},
      {"acArchiveCoupons", Objects, Words<&vrstrArchiveCouponsCaption>,
       [](TfrmMain& w) { ShowCouponsArchive(&w, w.dm_); }},
      // The client card and the group edit: a stored change reads the list again, so no client
      // stays checked.
      {"actEditClient", ClientBar, Words<&rstrEditClient>,
       [](TfrmMain& w) {
         // SelectedCount is reset only when the card stored a change; the detail refresh and the
         // action update run either way.
         if (ShowClientEdit(&w, w.dm_, *w.qryClients_)) w.SelectedCount = 0;
         w.RefreshDetail();
         w.UpdateActions();
       },
       &TfrmMain::actEditClient},
      {"acEditClientKind", ClientBar, Words<&vrstrEditClientGroup>,
       [](TfrmMain& w) {
         if (ShowClientGroupEdit(&w, w.dm_, *w.qryClients_)) w.SelectedCount = 0;
         w.RefreshDetail();
         w.UpdateActions();
       },
       &TfrmMain::acEditClientKind},
      // The invitation list of the checked clients under the filter (see InvitationEntries). The
      // invitations change the clients' states: read again, no client checked.
      {"acSendInvitations", ClientBar, Words<&vrstrInvitationSending>,
       [](TfrmMain& w) {
         // With no client checked, nothing is sent. The current WBC_ID is read before the mail
         // window opens, so the list can come back to that client afterwards.
         if (w.SelectedCount == 0) return;
         const std::vector<InvitationClient> entries = InvitationEntries(*w.qryClients_);
         const QVariant current = w.qryClients_->FieldValue("WBC_ID");
         ShowInvitationMail(&w, w.dm_, entries);
         w.SelectedCount = 0;
         // Reopens the list and moves back to the client that was current before sending.
         w.qryClients_->RefreshAt("WBC_ID", {current});
         w.UpdateActions();
       },
       &TfrmMain::acSendInvitations},
      {"actEditMaxLimits", ClientBar, Words<&vrstrEditMaxLimits>,
       [](TfrmMain& w) {
         const data::DataSet& clients = *w.qryClients_;
         // A closed or empty list has no client to open the limits for.
         if (!clients.IsActive() || clients.IsEmpty()) return;
         ShowClientMaxLimits(&w, w.dm_, clients.FieldValue("WBC_ID").toLongLong());
       },
       &TfrmMain::actEditMaxLimits},
      // The logins of the current client: the list is read again on the login worked on.
      {"acAddLogin", DetailBar, Words<&rstrAddLogin>,
       [](TfrmMain& w) {
         // 0 means there is no current client, so no login can be added.
         const std::int64_t client = CurrentId(*w.qryClients_, "WBC_ID");
         if (client == 0) return;
         const std::int64_t made = ShowLoginAdd(&w, w.dm_, client);
         // A returned id of 0 means no login was made, and the list is left as it is.
         if (made != 0) w.RefreshLoginsAt(QVariant::fromValue(made));
       },
       &TfrmMain::acAddLogin},
      {"actEditLogin", DetailBar, Words<&rstrChangeLogin>,
       [](TfrmMain& w) {
         // The id is taken before the window opens, and the list is read again at that id whatever
         // the edit returned.
         const QVariant id = w.dm_.qryLogins->FieldValue("ID");
         (void)ShowLoginEdit(&w, w.dm_);
         w.RefreshLoginsAt(id);
       },
       &TfrmMain::actEditLogin},
      {"actEditPassLogin", DetailBar, Words<&rstrEditPassLogin>,
       [](TfrmMain& w) {
         // 0 means there is no current login. Otherwise the login name is passed to the window
         // with the id, and the list is read again only when the window reports success.
         const std::int64_t id = CurrentId(*w.dm_.qryLogins, "ID");
         if (id == 0) return;
         const std::string login = w.dm_.qryLogins->FieldValue("WBL_LOGIN").toString().toStdString();
         if (ShowLoginPassEdit(&w, w.dm_, id, login)) w.RefreshLoginsAt(QVariant::fromValue(id));
       },
       &TfrmMain::actEditPassLogin},
      {"actResetLock", DetailBar, Words<&vrstrUnlockLogin, &vrstrUnlockLoginHint>,
       [](TfrmMain& w) {
         const std::int64_t id = CurrentId(*w.dm_.qryLogins, "ID");
         if (id == 0) return;
         // The list is read again after the unlock without looking at any result.
         UnlockLogin(&w, w.dm_, id);
         w.RefreshLoginsAt(QVariant::fromValue(id));
       },
       &TfrmMain::actResetLock},
      // The subscriptions of the current client.
      {"actAddDescribe", DetailBar, Words<&rstrCreateDescribe, &rstrCreateDescribeCaption>,
       [](TfrmMain& w) {
         const std::int64_t client = CurrentId(*w.qryClients_, "WBC_ID");
         // The subscription window opens only for a current client, but the actions are updated
         // either way.
         if (client != 0) (void)ShowDescribeAdd(&w, w.dm_, client);
         w.UpdateActions();
       },
       &TfrmMain::actAddDescribe},
      {"actEditDescribe", DetailBar, Words<&rstrEditDescribeCaption>,
       [](TfrmMain& w) {
         (void)ShowDescribeEdit(&w, w.dm_);
         w.UpdateActions();
       },
       &TfrmMain::actEditDescribe},
      {"actDelDescribe", DetailBar, Words<&rstrDeleteDescribeCaption>,
       [](TfrmMain& w) {
         (void)DeleteDescribeAsked(&w, w.dm_);
         w.UpdateActions();
       },
       &TfrmMain::actDelDescribe},
  };
  return actions;
}

// Returns the actions whose rows pass `rule`, in table order. The loop stops at the shorter of the
// table and windowActions_, so it returns an empty list before MakeWindowActions has run.
QList<QAction*> TfrmMain::WindowActionsWhere(const std::function<bool(const WindowAction&)>& rule) const {
  QList<QAction*> found;
  const auto& rows = WindowActions();
  for (std::size_t i = 0; i < rows.size() && i < windowActions_.size(); ++i) {
    if (rule(rows[i])) found.append(windowActions_[i]);
  }
  return found;
}

// Returns the first action with that object name, or nullptr when there is none or the actions are
// not made yet.
QAction* TfrmMain::Action(std::string_view name) const {
  const QList<QAction*> found = WindowActionsWhere([name](const WindowAction& row) { return name == row.name; });
  return found.isEmpty() ? nullptr : found.front();
}

// Returns every action of that place, in table order.
QList<QAction*> TfrmMain::WindowActionsAt(ActionPlace place) const {
  return WindowActionsWhere([place](const WindowAction& row) { return row.place == place; });
}

// Makes one action per row, in table order, and appends each to windowActions_; its trigger calls
// the row's open on this window. Rows with a member pointer also store the action there, so
// actEditClient and Action("actEditClient") give the same action. This must run before
// PlaceWindowActionsInMenus and ApplyWindowActionTexts, which index windowActions_ by row.
void TfrmMain::MakeWindowActions() {
  for (const WindowAction& row : WindowActions()) {
    QAction* made = comunits::MakeFormAction(this, row.name, {}, {}, [this, open = row.open] { open(*this); });
    windowActions_.push_back(made);
    if (row.member) this->*row.member = made;
  }
}

void TfrmMain::PlaceWindowActionsInMenus() {
  // Makes the submenu under `parent` the first time it is asked for and keeps it in the member
  // passed by reference, so later rows reuse it. For example, the first TransactionReports row
  // creates miTrnReport under miSettings, and the next two add to it. Its title stays empty until
  // ApplyTexts sets it.
  const auto submenu = [](QMenu*& made, QMenu* parent, const char* name) {
    if (!made) {
      made = parent->addMenu(QString());
      made->setObjectName(name);
    }
    return made;
  };
  const auto& rows = WindowActions();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    QMenu* menu = nullptr;
    switch (rows[i].place) {
      case ActionPlace::Settings:
        menu = miSettings;
        break;
      case ActionPlace::TransactionReports:
        menu = submenu(miTrnReport, miSettings, "miTrnReport");
        break;
      case ActionPlace::Objects:
        menu = miObjects;
        break;
      case ActionPlace::BonusRanges:
        menu = submenu(miBonusRanges, miObjects, "miBonusRanges");
        break;
      case ActionPlace::News:
        menu = submenu(miNews, miObjects, "miNews");
        break;
      case ActionPlace::ClientBar:
      case ActionPlace::DetailBar:
        break;  // the tool bars take theirs as they are made
    }
    // Only the three menu places and their submenus get an entry here; a ClientBar or DetailBar
    // row leaves menu null.
    if (menu) menu->addAction(windowActions_[i]);
  }
}

// Reads each row's texts again and sets its caption and hint; ApplyTexts calls this on each
// language change.
void TfrmMain::ApplyWindowActionTexts() {
  const auto& rows = WindowActions();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ActionTexts texts = rows[i].texts();
    SetCaption(windowActions_[i], texts.caption, texts.hint);
  }
}

// Forces the detail to be read again and tries to put the cursor back on login `id`. When the
// detail shown is the logins list and that id is no longer there, the first row becomes current.
// When another list is shown, its cursor is left alone.
void TfrmMain::RefreshLoginsAt(const QVariant& id) {
  detailClient_ = QVariant();  // read again, though the client is the same
  RefreshDetail();
  if (detail_ == dm_.qryLogins && !detail_->Locate("ID", {id})) detail_->First();
  UpdateActions();
}

}  // namespace jvr::webadmin
