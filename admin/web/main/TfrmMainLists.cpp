// The main window's client list: filters, check marks, the detail grid and the enabling of actions.
#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/ConnectGuarded.h"
#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/grid/ColumnTable.h"
#include "ComUnits/grid/DBGrid.h"
#include "ComUnits/widgets/RadioGroupBox.h"
#include "admin/web/DmMain.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/main/ClientList.h"
#include "admin/web/main/ClientSelection.h"
#include "admin/web/main/TfrmMain.h"
#include "platform/text/UnicodeEscapes.h"

namespace jvr::webadmin {

namespace {

using comunits::Q;

// The title of a yes/no column: on short lines, so that the column stays narrow.
QString Flag(const std::string& title) { return comunits::TitleLines(Q(title), 10); }

// The client grid's columns in order; the three request columns show only when the filter's source
// asks for them (recharge for the first two, fuel for the third), as ApplyColumns works out from
// FilterChoice().
comunits::ColumnTable ClientColumns(const RequestColumns& requests) {
  return {{.field = "ISVISIBLE", .text = Q(vrstrSelect), .width = 6},
          {.field = "WBC_PETROL_ID", .text = Q(rstrNum), .width = 8},
          {.field = "WBC_NAME_ANSI", .text = Q(rstrName), .width = 30, .stretch = true},
          {.field = "WBC_EMAIL", .text = Q(rstrEMail), .width = 20},
          {.field = "STATE", .text = Q(rstrState), .width = 14},
          {.field = "BLACK_LIST", .text = Flag(rstrInBlackList), .width = 8},
          {.field = "ALLOW_CREATE_DR_TXT", .text = Flag(rstrAllowCreateDR), .width = 8, .hidden = !requests.recharge},
          {.field = "ALLOW_CREATE_DD_TXT", .text = Flag(vrstrDDRequest), .width = 8, .hidden = !requests.recharge},
          {.field = "ALLOW_CREATE_OIL_TXT", .text = Flag(rstrAllowCreateOIL), .width = 8, .hidden = !requests.fuel},
          {.field = "ALLOW_CH_ONL_PARAMS_TXT", .text = Flag(vrstrAllowChOnlParams), .width = 8},
          {.field = "ALLOW_CHANGE_HOLDER_TXT", .text = Flag(vrstrChangeHolders), .width = 8},
          {.field = "ALLOW_LOST_CARD_TXT", .text = Flag(vrstrLostCards), .width = 8},
          {.field = "TEST_CLIENT_STR", .text = Flag(rstrTestClient), .width = 8},
          {.field = "UPDATE_EMAIL_TXT", .text = Flag(vrstrUpdateEmailTxt), .width = 8},
          {.field = "MANAGER_EMAIL", .text = comunits::TitleLines(Q(vrstrManagerEMail), 12), .width = 16},
          {.field = "WBC_ID", .text = "Web ID", .width = 8}};
}

// HOLDER_TEXT, STATEHOLDERNAME, IS_ACTIVE and IS_JOURNALISING are the calculated fields that
// AddLoginTexts adds to the logins, not fields of the view.
comunits::ColumnTable LoginColumns() {
  return {{.field = "WBL_LOGIN_MD5", .text = Q(rstrLogin), .width = 16},
          {.field = "EMAIL", .text = Q(rstrEMail), .width = 24},
          {.field = "HOLDER_TEXT", .text = Q(rstrHolder), .width = 24, .stretch = true},
          {.field = "STATEHOLDERNAME", .text = Q(rstrAccess), .width = 30},
          {.field = "IS_ACTIVE", .text = Q(rstrIsActive), .width = 8},
          {.field = "IS_JOURNALISING", .text = Q(rstrLogging), .width = 8}};
}

// The journal is read per client and with the data module's language (RefreshDetail binds
// lang_id).
comunits::ColumnTable JournalColumns() {
  return {{.field = "VISIT_DATE", .text = Q(rstrDateVisit), .width = 18},
          {.field = "WBL_LOGIN_MD5", .text = Q(rstrLogin), .width = 14},
          {.field = "OPERATION_NAME_ANSI", .text = Q(vrstrJrnOperType), .width = 26},
          {.field = "WJ_COMMENT_ANSI", .text = Q(vrstrJrnComment), .width = 40, .stretch = true}};
}

comunits::ColumnTable DescribeColumns() {
  return {{.field = "WBD_DATE_OF", .text = Q(rstrDescribeCreationDate), .width = 18, .midnightAsDate = true},
          {.field = "WBD_DATE_END", .text = Q(rstrDescribeDateEnd), .width = 18, .midnightAsDate = true},
          {.field = "WBD_COMMENT", .text = Q(rstrDescribeComment), .width = 40, .stretch = true}};
}

// Only the columns of the table show: the lists read whole views, whose other columns (a login's
// rebuilt password among them) are not for the grid.
void ShowOnly(data::DataSet& list, const comunits::ColumnTable& table) {
  // Every field is hidden first, so a field the table does not name stays hidden whatever an
  // earlier call left visible.
  for (int field = 0; field < list.FieldCount(); ++field) list.Field(field).visible = false;
  comunits::ApplyColumnTable(list, table);
  // Tells the list that its fields' visibility, titles and widths changed, after all of them are
  // set.
  list.NotifyFieldsChanged();
}

// Any whole number other than 0 reads as yes: 1 or 2 give yes, 0 gives no, and a null value, whose
// toInt() is 0, also gives no.
QVariant YesNo(const QVariant& flag) {
  return Q(flag.toInt() == 0 ? comunits::DialogTexts().no : comunits::DialogTexts().yes);
}

}  // namespace

// Adds the logins' four calculated fields that LoginColumns names.
void TfrmMain::AddLoginTexts() {
  // The logins' texts follow the language of the moment they are read; the data module keeps them
  // for the life of its datasets.
  data::DataSet& logins = *dm_.qryLogins;
  // Owned by the data module's datasets object, so the fields live as long as those datasets and
  // not as long as this window.
  QObject* owner = &dm_.DataSets();
  const auto add = [&](const char* name, data::DataSet::Calculator calculate) {
    // A field already present is kept, so a second call (a reconnection runs the start-up again)
    // adds no duplicate.
    if (logins.FieldIndex(name) < 0)
      logins.AddCalculatedField(data::CalculatedField(name), owner, std::move(calculate));
  };
  add("IS_ACTIVE", [](const data::RowView& row) { return YesNo(row.Value("WBL_IS_ACTIVE")); });
  add("IS_JOURNALISING", [](const data::RowView& row) { return YesNo(row.Value("WBL_IS_JOURNALISING")); });
  // A login with no card holder shows the client access text; otherwise the holder's name with its
  // Unicode escapes decoded.
  add("HOLDER_TEXT", [](const data::RowView& row) {
    if (row.Value("CARD_HOLDER_ID").isNull()) return QVariant(Q(rstrClientAccess));
    return QVariant(Q(text::DecodeUnicodeEscapes(row.Value("CARD_HOLDER_NAME").toString().toStdString())));
  });
  add("STATEHOLDERNAME", [](const data::RowView& row) {
    // STATEHOLDER 0, 1 and 2 map to their access texts; any other value leaves the cell empty.
    switch (row.Value("STATEHOLDER").toInt()) {
      case 0:
        return QVariant(Q(rstrAllCardsAllAccounts));
      case 1:
        return QVariant(Q(rstrCardsAllAccounts));
      case 2:
        return QVariant(Q(rstrCards));
      default:
        return QVariant();
    }
  });
}

// The source and the client type as the two radio groups have them selected; SetFilterChoice
// writes such a pair back.
ClientFilterChoice TfrmMain::FilterChoice() const { return {rgSrc->Selected(), rgClientsType->Selected()}; }

void TfrmMain::SetFilterChoice(const ClientFilterChoice& choice) {
  rgSrc->SetSelected(choice.source);
  rgClientsType->SetSelected(choice.clientType);
}

void TfrmMain::ApplyFilters() {
  // Turning the filter off and on again makes the list apply the new filter text.
  qryClients_->SetFiltered(false);
  qryClients_->SetFilter(QString::fromStdString(ClientFilterText(FilterChoice())));
  qryClients_->SetFiltered(true);
  // Columns depend on the filter's source, and the marks, detail and actions on the rows the
  // filter now leaves.
  ApplyColumns();
  SelectedCount = webadmin::SelectedCount(*qryClients_);
  RefreshDetail();
  UpdateActions();
}

void TfrmMain::ApplyColumns() {
  // A list not yet opened has no fields, so its columns are set once it has them.
  if (qryClients_->FieldCount() > 0) {
    ShowOnly(*qryClients_, ClientColumns(RequestColumnsOf(FilterChoice().source)));
    // The decoded name comes last among the fields; the grid shows it after the client's number.
    QHeaderView& header = *grClients->horizontalHeader();
    const int name = header.visualIndex(qryClients_->FieldIndex("WBC_NAME_ANSI"));
    const int number = header.visualIndex(qryClients_->FieldIndex("WBC_PETROL_ID"));
    // Worked: number at visual 1 and name at 15 gives moveSection(15, 2), landing the name at 2.
    // Name at 0 and number at 3 gives moveSection(0, 3): taking the name out shifts the number to
    // 2, so the name at 3 again follows it.
    if (name >= 0 && number >= 0 && name != number + 1) header.moveSection(name, number + (name > number ? 1 : 0));
  }
  if (!detail_ || detail_->FieldCount() == 0) return;
  // The detail's table is chosen by which of the data module's lists it is.
  if (detail_ == dm_.qryLogins) ShowOnly(*detail_, LoginColumns());
  if (detail_ == dm_.qryJournal) ShowOnly(*detail_, JournalColumns());
  if (detail_ == dm_.oqDescribes) ShowOnly(*detail_, DescribeColumns());
}

void TfrmMain::ToggleCurrentSelection() {
  // When ToggleSelected reports false, the count and the actions are left as they were.
  if (!ToggleSelected(*qryClients_)) return;
  SelectedCount = webadmin::SelectedCount(*qryClients_);
  UpdateActions();
}

void TfrmMain::ChangeSelection(int change) {
  if (!qryClients_->IsActive() || qryClients_->IsEmpty()) return;
  // While set, RefreshDetail ignores the scrolling that marking many rows causes; it is cleared
  // before a failure is passed on, so the detail does not stay frozen.
  changingMarks_ = true;
  try {
    webadmin::ChangeSelection(*qryClients_, static_cast<SelectionChange>(change));
  } catch (...) {
    changingMarks_ = false;
    throw;
  }
  changingMarks_ = false;
  SelectedCount = webadmin::SelectedCount(*qryClients_);
  UpdateActions();
}

void TfrmMain::ShowDetail(int detail) {
  // Detail n (1 to 3) is row n-1 of these; 0 or any other value unchecks all three, leaves no
  // detail list and hides the panel.
  const std::pair<QAction*, data::DataSet*> details[] = {
      {actShowLogins, dm_.qryLogins}, {actShowJournal, dm_.qryJournal}, {actShowDescribes, dm_.oqDescribes}};
  const std::string* hints[] = {&rstrLogins, &rstrVisitedLogs, &rstrClientDescribes};
  detail_ = nullptr;
  for (int i = 0; i < 3; ++i) {
    const bool down = detail == i + 1;
    details[i].first->setChecked(down);
    if (down) {
      detail_ = details[i].second;
      grDetail->setToolTip(Q(*hints[i]));
    }
  }
  grDetail->SetDataSet(detail_);
  pnlDetail->setVisible(detail_ != nullptr);
  // Forgetting the client makes RefreshDetail read the new detail even on the same client.
  detailClient_ = QVariant();
  RefreshDetail();
  UpdateActions();
}

void TfrmMain::RefreshDetail() {
  // Skipped while marks change on many rows; ChangeSelection refreshes the actions itself
  // afterwards.
  if (!detail_ || changingMarks_) return;
  const bool rows = qryClients_->IsActive() && !qryClients_->IsEmpty();
  // With no client rows the detail is read for client -1.
  const QVariant client = rows ? qryClients_->FieldValue("WBC_ID") : QVariant(-1);
  // Same client and already open: nothing is read again.
  if (detail_->IsActive() && client == detailClient_) return;
  // When disconnected, detailClient_ keeps its old value, so the next call after reconnecting
  // still reads.
  if (!dm_.Connected()) return;
  detailClient_ = client;
  detail_->Close();
  detail_->SetParam("wbc_id", std::int64_t{client.toInt()});
  // Only the journal takes a language parameter.
  if (detail_ == dm_.qryJournal) detail_->SetParam("lang_id", std::int64_t{dm_.LanguageId});
  detail_->Open();
  ApplyColumns();
  UpdateActions();
}

void TfrmMain::BindReportNames() {
  // A missing SHOW_REPORT_NAME binds 0.
  qryClients_->SetParam("rpt", std::int64_t{dm_.GetConfigInt("SHOW_REPORT_NAME").value_or(0)});
}

void TfrmMain::ReopenClients(bool onlyForNewTexts) {
  // The texts are parameters of the next read; the rows read with the same texts are the same.
  const bool newTexts = BindClientTexts(*qryClients_);
  if (!qryClients_->IsActive() || (onlyForNewTexts && !newTexts)) return;
  const QVariant current = qryClients_->FieldValue("WBC_ID");
  BindReportNames();
  // The rows read again carry no marks, so the count starts from zero.
  SelectedCount = 0;
  // Reads again and returns to the client that was current.
  qryClients_->RefreshAt("WBC_ID", {current});
  ApplyColumns();
  if (detail_) {
    // The client is forgotten so that the detail is read again with the new rows.
    detailClient_ = QVariant();
    RefreshDetail();
  }
}

void TfrmMain::UpdateActions() {
  // Before the start-up is done and while disconnected nothing changes; after it, the rules apply
  // even without a connection.
  if (!dm_.Connected() && !StartupDone) return;
  const auto enable = [this](QAction* action, bool rule) { action->setEnabled(rule); };
  const bool rows = qryClients_->IsActive() && !qryClients_->IsEmpty();
  const bool loginsShown = detail_ == dm_.qryLogins;
  const bool describesDetail = detail_ == dm_.oqDescribes;
  const bool detailRows = detail_ && detail_->IsActive() && !detail_->IsEmpty();

  // Whether subscriptions are shown was worked out at start-up from TYPE_BLOCK_DESCRIBE.
  actShowDescribes->setVisible(describesShown_);
  actShowDescribes->setEnabled(describesShown_);
  enable(actEditClient, rows);
  enable(acAddLogin, rows);
  enable(actEditMaxLimits, rows);
  // Editing, resetting or changing a password needs the logins shown and at least one login row.
  for (QAction* action : {actEditLogin, actResetLock, actEditPassLogin}) enable(action, loginsShown && detailRows);
  enable(actAddDescribe, rows && describesDetail);
  for (QAction* action : {actEditDescribe, actDelDescribe}) enable(action, rows && describesDetail && detailRows);
  // The login actions stand only while the logins are the detail, the subscription actions only
  // while the subscriptions are.
  for (QAction* action : {acAddLogin, actEditLogin, actEditPassLogin, actResetLock})
    action->setVisible(actShowLogins->isChecked());
  for (QAction* action : {actAddDescribe, actEditDescribe, actDelDescribe})
    action->setVisible(actShowDescribes->isChecked());
  for (QAction* action : {acADBonusRangePrMes, acADBonusRangePopravka}) {
    action->setVisible(BonusRangesPresent);
    enable(action, BonusRangesPresent);
  }
  // The bonus-range submenu hides with its actions when get_ad_presence did not answer 1.
  miBonusRanges->menuAction()->setVisible(BonusRangesPresent);
  miBonusRanges->setEnabled(BonusRangesPresent);
  // Sending invitations and changing the client kind act on the marked clients, so they need at
  // least one mark.
  enable(acSendInvitations, SelectedCount != 0);
  enable(acEditClientKind, SelectedCount != 0);
  actExchangeSettings->setVisible(ServiceMode != 0);
  actRegisterServices->setVisible(dm_.RegisterMode);
  for (QAction* action : {acSelectAll, acSelectNone, acInvertSelection}) action->setEnabled(rows);
}

void TfrmMain::InstallGridHandlers() {
  // Moving to another client reads that client's detail.
  comunits::ConnectGuarded(qryClients_, &data::DataSet::afterScroll, this, [this] {
    RefreshDetail();
    UpdateActions();
  });
  // Read again (the navigator's refresh among others): the server's rows carry no marks, and the
  // details are read again too.
  comunits::ConnectGuarded(qryClients_, &data::DataSet::afterRefresh, this, [this] {
    SelectedCount = webadmin::SelectedCount(*qryClients_);
    detailClient_ = QVariant();
    RefreshDetail();
    UpdateActions();
  });
  // Without the grid's interface there is no key or click handling, only the double-click below.
  if (comunits::IDBGrid* grid = GridInterface(grClients)) {
    grid->SetOnKeyDown([this](comunits::IDBGrid&, int& key, Qt::KeyboardModifiers modifiers) {
      // Only plain keys act; the keypad modifier is let through so that the keypad's Enter works
      // too.
      if (modifiers != Qt::NoModifier && modifiers != Qt::KeypadModifier) return;
      if (key == Qt::Key_Space) {
        // Setting the key to 0 keeps the grid from handling it further.
        key = 0;
        comunits::Guard(this, [this] { ToggleCurrentSelection(); });
      } else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && actEditClient->isEnabled()) {
        key = 0;
        actEditClient->trigger();
      }
    });
    grid->SetOnCellClick([this](comunits::IDBGrid&, comunits::GridField field) {
      // A click in the mark column toggles the current client's mark.
      if (field && field.dataSet->Field(field.index).name == "ISVISIBLE")
        comunits::Guard(this, [this] { ToggleCurrentSelection(); });
    });
  }
  connect(grClients, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    const data::DataSet& q = *qryClients_;
    const int field = grClients->FieldOfColumn(index.column());
    // A double-click on the mark column only toggles (the click did that), it does not also open
    // the client.
    if (field >= 0 && q.Field(field).name == "ISVISIBLE") return;
    if (actEditClient->isEnabled()) actEditClient->trigger();
  });
  const auto editDetail = [this] {
    // At most one of the two edits is visible, as UpdateActions shows only the current detail's
    // actions.
    if (actEditLogin->isEnabled() && actEditLogin->isVisible()) {
      actEditLogin->trigger();
    } else if (actEditDescribe->isEnabled() && actEditDescribe->isVisible()) {
      actEditDescribe->trigger();
    }
  };
  connect(grDetail, &QTableView::doubleClicked, this, editDetail);
  if (comunits::IDBGrid* grid = GridInterface(grDetail)) {
    grid->SetOnKeyDown([editDetail](comunits::IDBGrid&, int& key, Qt::KeyboardModifiers modifiers) {
      if (modifiers != Qt::NoModifier && modifiers != Qt::KeypadModifier) return;
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        key = 0;
        editDetail();
      }
    });
  }
}

void TfrmMain::SaveSortOrders(comunits::GuardedSteps& save) {
  for (data::DataSet* query : {qryClients_, dm_.oquPOSes, dm_.oquHoldersForLogin, dm_.qryLogins, dm_.qryJournal,
                               dm_.oquTrnTypes, dm_.oqEmitentSelect}) {
    // Each list is its own step of `save`, so a failure on one does not keep the others from being
    // saved.
    save.Run([this, query] { dm_.SaveQuerySort(*query); });
  }
}

}  // namespace jvr::webadmin
