// The main window's actions that open the windows of the other window groups: one row each, the
// action's object name (the name the user's rights hide it by), the member that holds it and the
// door it calls, in the order of the menus and tool bars.
#include <QVariant>

#include "ComUnits/data/DataSet.h"
#include "admin/web/DmMain.h"
#include "admin/web/bonus/BonusWindows.h"
#include "admin/web/clients/ClientsWindows.h"
#include "admin/web/config/ConfigWindows.h"
#include "admin/web/coupons/CouponsWindows.h"
#include "admin/web/emitents/EmitentsWindows.h"
#include "admin/web/help/HelpWindows.h"
#include "admin/web/journal/JournalWindows.h"
#include "admin/web/limits/LimitsWindows.h"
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

std::int64_t CurrentId(const data::DataSet& list, const char* field) {
  return list.IsActive() && !list.IsEmpty() ? list.FieldValue(field).toLongLong() : 0;
}

}  // namespace

const std::vector<TfrmMain::WindowAction>& TfrmMain::WindowActions() {
  static const std::vector<WindowAction> actions{
      // The portal settings: the client list shows report names by SHOW_REPORT_NAME, so a stored
      // change reads it again on the same client.
      {"acSettings", &TfrmMain::acSettings,
       [](TfrmMain& w) {
         if (ShowPortalSettings(&w, w.dm_)) w.ReopenClients();
       }},
      {"actExchangeSettings", &TfrmMain::actExchangeSettings,
       [](TfrmMain& w) {
         (void)ShowExchangeSettings(&w, w.dm_, w.ServiceMode, RightsOf(w.dm_.ConnectedUser).connectionFile);
       }},
      // The settings window moves the emitent list: it comes back to the emitent whose clients are
      // shown.
      {"acEmitentSelect", &TfrmMain::acEmitentSelect,
       [](TfrmMain& w) {
         data::DataSet& emitents = *w.dm_.oqEmitentSelect;
         const int current = emitents.IsActive() && !emitents.IsEmpty() ? emitents.FieldValue("EMITENT_ID_WEB").toInt()
                                                                        : w.CurrentEmitentId;
         w.LoadEmitentList(current);
         ShowEmitentSettings(&w, w.dm_);
         if (emitents.IsActive()) (void)emitents.Locate("EMITENT_ID_WEB", {w.CurrentEmitentId});
       }},
      {"acTrnTypes", &TfrmMain::acTrnTypes, [](TfrmMain& w) { (void)ShowTrnTypes(&w, w.dm_); }},
      // The portal uses the groups while USE_TRNTYPE_GROUP's whole-number value is 1; the parameter
      // is stored only when changed, so closing the window writes nothing.
      {"acTrnTypeGroup", &TfrmMain::acTrnTypeGroup,
       [](TfrmMain& w) {
         const bool used = w.dm_.GetConfigInt("USE_TRNTYPE_GROUP").value_or(0) == 1;
         bool useGroups = used;
         TdmMain& dm = w.dm_;
         const PhraseTranslator translate = [&dm](QWidget* owner, int phraseType, int phraseId) {
           ShowPhraseTranslate(owner, dm, static_cast<PhraseType>(phraseType), phraseId);
         };
         (void)ShowTransactionGroups(&w, dm, useGroups, translate);
         if (useGroups != used) dm.SetConfigParam("USE_TRNTYPE_GROUP", useGroups ? "1" : "0");
       }},
      {"acSchemesForWeb", &TfrmMain::acSchemesForWeb, [](TfrmMain& w) { ShowSchemesForWeb(&w, w.dm_); }},
      {"acTermsForWeb", &TfrmMain::acTermsForWeb, [](TfrmMain& w) { ShowTermsForWeb(&w, w.dm_); }},
      {"acPOSes", &TfrmMain::acPOSes, [](TfrmMain& w) { (void)ShowPOSes(&w, w.dm_); }},
      {"acHelp", &TfrmMain::acHelp,
       [](TfrmMain& w) {
         w.dm_.oqHelpType->Close();
         (void)ShowHelpEdit(&w, w.dm_);
       }},
      {"actReports", &TfrmMain::actReports, [](TfrmMain& w) { (void)ShowWebReports(&w, w.dm_); }},
      // The requests of the emitent chosen in the main window.
      {"acDRRequest", &TfrmMain::acDRRequest, [](TfrmMain& w) { (void)ShowDRRequests(&w, w.dm_, w.CurrentEmitentId); }},
      {"acADBonusRangePrMes", &TfrmMain::acADBonusRangePrMes, [](TfrmMain& w) { ShowBonusRanges(&w, w.dm_, 1); }},
      {"acADBonusRangePopravka", &TfrmMain::acADBonusRangePopravka, [](TfrmMain& w) { ShowBonusRanges(&w, w.dm_, 2); }},
      {"acFeedbackMessages", &TfrmMain::acFeedbackMessages, [](TfrmMain& w) { (void)ShowFeedbackMessages(&w, w.dm_); }},
      {"acEventsJournal", &TfrmMain::acEventsJournal, [](TfrmMain& w) { (void)ShowEventsJournal(&w, w.dm_); }},
      {"actManager", &TfrmMain::actManager, [](TfrmMain& w) { ShowManagers(&w, w.dm_); }},
      {"actShowNews", &TfrmMain::actShowNews, [](TfrmMain& w) { ShowNews(&w, w.dm_); }},
      {"actShowEditGroupForNews", &TfrmMain::actShowEditGroupForNews,
       [](TfrmMain& w) { ShowSubscriberGroups(&w, w.dm_); }},
      {"acArchiveCoupons", &TfrmMain::acArchiveCoupons, [](TfrmMain& w) { ShowCouponsArchive(&w, w.dm_); }},
      // The client card and the group edit: a stored change reads the list again, so no client
      // stays checked.
      {"actEditClient", &TfrmMain::actEditClient,
       [](TfrmMain& w) {
         if (ShowClientEdit(&w, w.dm_, *w.qryClients_)) w.SelectedCount = 0;
         w.RefreshDetail();
         w.UpdateActions();
       }},
      {"acEditClientKind", &TfrmMain::acEditClientKind,
       [](TfrmMain& w) {
         if (ShowClientGroupEdit(&w, w.dm_, *w.qryClients_)) w.SelectedCount = 0;
         w.RefreshDetail();
         w.UpdateActions();
       }},
      {"actEditMaxLimits", &TfrmMain::actEditMaxLimits,
       [](TfrmMain& w) {
         const data::DataSet& clients = *w.qryClients_;
         if (!clients.IsActive() || clients.IsEmpty()) return;
         ShowClientMaxLimits(&w, w.dm_, clients.FieldValue("WBC_ID").toLongLong());
       }},
      // The logins of the current client: the list is read again on the login worked on.
      {"acAddLogin", &TfrmMain::acAddLogin,
       [](TfrmMain& w) {
         const std::int64_t client = CurrentId(*w.qryClients_, "WBC_ID");
         if (client == 0) return;
         const std::int64_t made = ShowLoginAdd(&w, w.dm_, client);
         if (made != 0) w.RefreshLoginsAt(QVariant::fromValue(made));
       }},
      {"actEditLogin", &TfrmMain::actEditLogin,
       [](TfrmMain& w) {
         const QVariant id = w.dm_.qryLogins->FieldValue("ID");
         (void)ShowLoginEdit(&w, w.dm_);
         w.RefreshLoginsAt(id);
       }},
      {"actEditPassLogin", &TfrmMain::actEditPassLogin,
       [](TfrmMain& w) {
         const std::int64_t id = CurrentId(*w.dm_.qryLogins, "ID");
         if (id == 0) return;
         const std::string login = w.dm_.qryLogins->FieldValue("WBL_LOGIN").toString().toStdString();
         if (ShowLoginPassEdit(&w, w.dm_, id, login)) w.RefreshLoginsAt(QVariant::fromValue(id));
       }},
      {"actResetLock", &TfrmMain::actResetLock,
       [](TfrmMain& w) {
         const std::int64_t id = CurrentId(*w.dm_.qryLogins, "ID");
         if (id == 0) return;
         UnlockLogin(&w, w.dm_, id);
         w.RefreshLoginsAt(QVariant::fromValue(id));
       }},
      // The subscriptions of the current client.
      {"actAddDescribe", &TfrmMain::actAddDescribe,
       [](TfrmMain& w) {
         const std::int64_t client = CurrentId(*w.qryClients_, "WBC_ID");
         if (client != 0) (void)ShowDescribeAdd(&w, w.dm_, client);
         w.UpdateActions();
       }},
      {"actEditDescribe", &TfrmMain::actEditDescribe,
       [](TfrmMain& w) {
         (void)ShowDescribeEdit(&w, w.dm_);
         w.UpdateActions();
       }},
      {"actDelDescribe", &TfrmMain::actDelDescribe,
       [](TfrmMain& w) {
         (void)DeleteDescribeAsked(&w, w.dm_);
         w.UpdateActions();
       }},
  };
  return actions;
}

void TfrmMain::RefreshLoginsAt(const QVariant& id) {
  detailClient_ = QVariant();  // read again, though the client is the same
  RefreshDetail();
  if (detail_ == dm_.qryLogins && !detail_->Locate("ID", {id})) detail_->First();
  UpdateActions();
}

}  // namespace jvr::webadmin
