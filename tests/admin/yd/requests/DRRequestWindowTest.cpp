// The requests window and its two dialogs, offscreen, over the real request tables of the private
// YD database; every question and message is answered (and recorded) by the test.
#include <gtest/gtest.h>

#include <functional>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/forms/FormFactory.h"
#include "ComUnits/grid/DBNavigator.h"
#include "ComUnits/widgets/RadioGroupBox.h"
#include "admin/yd/requests/DRParams.h"
#include "admin/yd/requests/DRRequestQuery.h"
#include "admin/yd/requests/TfmDRRequest.h"
#include "admin/yd/requests/TfmDRSettings.h"
#include "admin/yd/requests/TfmSelectDRSettings.h"
#include "tests/admin/yd/RequestRows.h"
#include "tests/admin/yd/YDAdminTestDb.h"
#include "tests/testutils/ModalScript.h"

namespace jvr::ydadmin::test {
namespace {

using Kind = RequestKind;

// Answers every modal dialog: message boxes with `messageAnswer`, the two dialogs of the window
// through `onDialog`; Read() gives the message texts and the dialogs' names in order.
class Dialogs : public jvr::test::ModalScript {
 public:
  Dialogs() {
    // Message boxes are told apart by the object name MessageDlgLang; any other dialog goes to
    // onDialog, or is rejected when no handler is set.
    otherwise = [this](QDialog& dialog) {
      if (dialog.objectName() == "MessageDlgLang") return messageAnswer;
      return onDialog ? onDialog(dialog) : static_cast<int>(QDialog::Rejected);
    };
  }

  // By default every question is answered OK, so decisions go ahead unless a test sets another
  // answer.
  int messageAnswer = comunits::mrOk;
  std::function<int(QDialog&)> onDialog;
};

class DRRequestWindowTest : public ConnectedAdmin {
 protected:
  void SetUp() override {
    // Old test requests are removed before the base set-up runs, so leftovers from an earlier run
    // cannot show in the lists.
    CleanupRequests();
    ConnectedAdmin::SetUp();
    // The stored parameters are kept here and written back in TearDown, so the values each test
    // saves do not outlast it.
    savedParams_ = ReadDRParams(dm_->Session());
    // Known parameters: 30 days and price 12.5 for recharges, no settings dialog, no automatic
    // accept for either kind, 14 days for limit changes.
    SaveDRParams(dm_->Session(), {30, 12.5, 0, 0, 14, 0});
  }
  void TearDown() override {
    // Parameters are restored before the requests are cleaned up.
    SaveDRParams(dm_->Session(), savedParams_);
    CleanupRequests();
  }

  // The window as ShowDRRequests makes it, listing yesterday and today.
  std::unique_ptr<TfmDRRequest> Open() {
    // The form gets the active schema and the admin's session, so it reads the same database as
    // the test's checks.
    auto form = comunits::MakeForm<TfmDRRequest>(nullptr, QString::fromStdString(dm_->ActiveScheme), &dm_->Session());
    form->SetPeriod(QDate::currentDate().addDays(-1), QDate::currentDate());
    form->show();
    return form;
  }
  static bool Find(TfmDRRequest& form, Kind kind, int id) {
    // Locate searches on kind and request id together and makes the match the current row, which
    // Check and Shown then use.
    return form.OraQuery1->Locate("TYPE_CHANGE;REQUEST_ID", {static_cast<int>(kind), id});
  }
  static void Check(TfmDRRequest& form, Kind kind, int id) {
    ASSERT_TRUE(Find(form, kind, id)) << static_cast<int>(kind) << "/" << id;
    // The check mark goes on the row Find made current, so a failed Find stops the test before a
    // wrong row is marked.
    form.SetRCheck(form.OraQuery1);
  }
  static std::string Shown(TfmDRRequest& form, Kind kind, int id, const char* field) {
    // A missing row gives a text no field value has, so a comparison shows that the request was
    // not listed.
    if (!Find(form, kind, id)) return "(not listed)";
    return form.OraQuery1->FieldValue(field).toString().toStdString();
  }
  static std::string Today(int plusDays = 0) {
    // A date plus the days given, as the database prints a day without a time, so it can be
    // compared with text read back by OwnerValue.
    return QDate::currentDate().addDays(plusDays).toString("yyyy-MM-dd").toStdString() + " 00:00:00";
  }

  DRParams savedParams_;
};

TEST_F(DRRequestWindowTest, AcceptAndRefuseChangeOnlyReceivedRequestsOfKindsWithARoutine) {
  struct Case {
    Kind kind;
    int state;
    bool accept;
    const char* outcome;  // in the database
    const char* shown;    // state and reason in the list after the run
    std::vector<std::string> dialogs;
  };
  const std::string ask = "Принять выделенные заявки?";
  const std::string askRefuse = "Отклонить выделенные заявки?";
  // Received recharges, debits and limit changes become 1 when accepted and 2 with cause 5 when
  // refused; an online card limit stays received and is counted as not handled; an already decided
  // request is counted as skipped and keeps its state.
  const Case cases[] = {
      {Kind::Recharge, 0, true, "1/ 1/", "Принята/", {ask}},
      {Kind::Recharge, 0, false, "2/5 2/5", "Отклонена/Отклонена администратором", {askRefuse}},
      {Kind::Debit, 0, true, "1/ 1/", "Принята/", {ask}},
      {Kind::Debit, 0, false, "2/5 2/5", "Отклонена/Отклонена администратором", {askRefuse}},
      {Kind::LimitChange, 0, true, "1/ 1/", "Принята/", {ask}},
      {Kind::LimitChange, 0, false, "2/5 2/5", "Отклонена/Отклонена администратором", {askRefuse}},
      {Kind::OnlineCardLimit, 0, true, "0/ -", "Получена/", {ask, "Принято: 0. Не обработано (ИЛО карты): 1."}},
      {Kind::OnlineCardLimit,
       0,
       false,
       "0/ -",
       "Получена/",
       {askRefuse, "Отклонено: 0. Не обработано (ИЛО карты): 1."}},
      {Kind::Recharge, 1, false, "1/ -", "Принята/", {askRefuse, "Отклонено: 0. Пропущено (уже решены): 1."}},
      {Kind::LimitChange, 2, true, "2/ -", "Отклонена/", {ask, "Принято: 0. Пропущено (уже решены): 1."}},
  };
  // Each case uses a new id, so a row left by an earlier case cannot be found in place of this
  // one.
  int id = 994001;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + "/" + std::to_string(c.state) +
                 (c.accept ? " accept" : " refuse"));
    AddRequest(c.kind, id, c.state);
    auto form = Open();
    Check(*form, c.kind, id);
    // Every question is answered with the default OK, so a refusal or an accept goes ahead.
    Dialogs dialogs;
    if (c.accept) {
      form->acConfirm->trigger();
    } else {
      form->acDeny->trigger();
    }
    // The recorded texts show the question and, where a row was not changed, the count message
    // that follows it.
    EXPECT_EQ(dialogs.Read(), c.dialogs);
    EXPECT_EQ(Outcome(c.kind, id), c.outcome);
    EXPECT_EQ(Shown(*form, c.kind, id, "REQUEST_STATE_NAME") + "/" + Shown(*form, c.kind, id, "CANCEL_CAUSE_NAME"),
              c.shown);
    // After every decision, even one that changed nothing, the list is read again and the check
    // mark is gone.
    EXPECT_EQ(Shown(*form, c.kind, id, "RCHECK"), "-") << "the list was read again";
    ++id;
  }
}

// The validity period shows as JVRAdmin's requests viewer shows it: a day without a time of day as
// its date alone, a time of day where it has one.
TEST_F(DRRequestWindowTest, TheValidityPeriodShowsItsDaysAndATimeOfDayOnlyWhereItHasOne) {
  AddRequest(Kind::Recharge, 994001, 0);
  AddRequest(Kind::LimitChange, 994002, 0);
  auto form = Open();
  Check(*form, Kind::Recharge, 994001);
  Dialogs dialogs;
  form->acConfirm->trigger();
  // DisplayText gives the field as the grid shows it, not its stored value.
  const auto shown = [&](Kind kind, int id, const char* field) {
    if (!Find(*form, kind, id)) return std::string("(not listed)");
    const data::DataSet& rows = *form->OraQuery1;
    return rows.DisplayText(rows.CurrentRow(), rows.FieldIndex(field)).toStdString();
  };
  const std::string today = QDate::currentDate().toString("dd.MM.yyyy").toStdString();
  EXPECT_EQ(shown(Kind::Recharge, 994001, "DATE_BEGIN"), today);
  // Only the length is compared, so the end day must show as a date alone, with no time of day,
  // whichever day it falls on.
  EXPECT_EQ(shown(Kind::Recharge, 994001, "DATE_END").size(), today.size())
      << shown(Kind::Recharge, 994001, "DATE_END");
  EXPECT_EQ(shown(Kind::LimitChange, 994002, "DATE_BEGIN"), "20.12.2026 15:30:00");
}

TEST_F(DRRequestWindowTest, WithoutACheckedRowNothingIsAskedAndWithCancelNothingChanges) {
  AddRequest(Kind::Recharge, 994001, 0);
  auto form = Open();
  {
    Dialogs dialogs;
    form->acConfirm->trigger();
    // With no row checked the window only reports it and asks nothing.
    EXPECT_EQ(dialogs.Read(), std::vector<std::string>{"Нет выделенных записей!"});
  }
  Check(*form, Kind::Recharge, 994001);
  Dialogs dialogs;
  // Cancel at the question must leave the request as it was.
  dialogs.messageAnswer = comunits::mrCancel;
  form->acDeny->trigger();
  EXPECT_EQ(dialogs.Read(), std::vector<std::string>{"Отклонить выделенные заявки?"});
  EXPECT_EQ(Outcome(Kind::Recharge, 994001), "0/ -");
  // The list is not read again after a cancel, so the row stays checked.
  EXPECT_EQ(Shown(*form, Kind::Recharge, 994001, "RCHECK"), "+");
}

TEST_F(DRRequestWindowTest, ASecondAcceptChangesNothingNorDoesAnAcceptFromAStaleList) {
  AddRequest(Kind::Recharge, 994001, 0);
  auto first = Open();
  // Both windows read the list while the request is still received.
  auto stale = Open();
  Check(*first, Kind::Recharge, 994001);
  Dialogs dialogs;
  first->acConfirm->trigger();
  ASSERT_EQ(Outcome(Kind::Recharge, 994001), "1/ 1/");
  const std::string answer = OwnerValue(
      "select date_begin || ' ' || date_end || ' ' || price || ' ' || change_seq from yd_request_result "
      "where kind = 'DR' and request_id = 994001");
  // The first 45 characters are the begin day (19), a space, the end day 30 days later (19), a
  // space, "12.5" and a space; change_seq after them is not compared.
  EXPECT_EQ(answer.substr(0, 45), Today() + " " + Today(30) + " 12.5 ");

  // Checked again in the same window (the list says accepted), and in one that still says received.
  SaveDRParams(dm_->Session(), {60, 99, 0, 0, 14, 0});
  Check(*first, Kind::Recharge, 994001);
  Check(*stale, Kind::Recharge, 994001);
  EXPECT_EQ(Shown(*stale, Kind::Recharge, 994001, "REQUEST_STATE_NAME"), "Получена");
  // Forget drops the texts recorded so far, so only the two runs below are compared.
  dialogs.Forget();
  first->acConfirm->trigger();
  stale->acConfirm->trigger();
  const std::vector<std::string> expected{"Принять выделенные заявки?", "Принято: 0. Пропущено (уже решены): 1.",
                                          "Принять выделенные заявки?", "Принято: 0. Пропущено (уже решены): 1."};
  EXPECT_EQ(dialogs.Read(), expected);
  // Neither the second accept nor the stale one rewrote the answer row.
  EXPECT_EQ(OwnerValue("select date_begin || ' ' || date_end || ' ' || price || ' ' || change_seq from "
                       "yd_request_result where kind = 'DR' and request_id = 994001"),
            answer);
  // The stale window read its list again after the accept and now shows the request accepted.
  EXPECT_EQ(Shown(*stale, Kind::Recharge, 994001, "REQUEST_STATE_NAME"), "Принята");
}

TEST_F(DRRequestWindowTest, AFailureAtTheThirdRowLeavesAllAsTheyWereAndTheListIsReadAgain) {
  AddRequest(Kind::Recharge, 994001, 0);
  AddRequest(Kind::Debit, 994002, 0);
  AddRequest(Kind::Recharge, 994003, 0);
  auto form = Open();
  for (const auto& [kind, id] : {std::pair{Kind::Recharge, 994001}, {Kind::Debit, 994002}, {Kind::Recharge, 994003}})
    Check(*form, kind, id);
  // Someone else removes the third request after the list was read.
  OwnerExecute("delete from jvr_yd_payment_request where request_id = 994003");
  Dialogs dialogs;
  form->acConfirm->trigger();
  ASSERT_EQ(dialogs.Read().size(), 2u);
  EXPECT_EQ(dialogs.Read()[0], "Принять выделенные заявки?");
  // The database error text is shown to the user as it came.
  EXPECT_EQ(dialogs.Read()[1], "ORA-01403: no DR request 994003");
  // The first two rows are back to received: the whole run is undone when any row fails.
  EXPECT_EQ(Outcome(Kind::Recharge, 994001), "0/ -");
  EXPECT_EQ(Outcome(Kind::Debit, 994002), "0/ -");
  // No transaction is left open after the failure.
  EXPECT_FALSE(dm_->Session().InTransaction());
  EXPECT_EQ(Shown(*form, Kind::Recharge, 994003, "REQUEST_ID"), "(not listed)") << "the list was read again";
  // The list was read again after the failure, so the earlier check marks are gone as well.
  EXPECT_EQ(Shown(*form, Kind::Recharge, 994001, "RCHECK"), "-");
}

TEST_F(DRRequestWindowTest, ACheckedRowHiddenByTheFilterTakesNoPart) {
  AddRequest(Kind::Recharge, 994001, 0);
  AddRequest(Kind::LimitChange, 994002, 0, true, {}, 2);
  auto form = Open();
  Check(*form, Kind::Recharge, 994001);
  Check(*form, Kind::LimitChange, 994002);
  // Request type 1 lists only limit changes (TYPE_CHANGE = 2), which hides the checked recharge.
  form->SetFilterChoices({1, 2, 2, 3});  // limit changes only
  form->ApplyFilter();
  EXPECT_FALSE(Find(*form, Kind::Recharge, 994001));
  Dialogs dialogs;
  form->acDeny->trigger();
  EXPECT_EQ(Outcome(Kind::Recharge, 994001), "0/ -");
  // Only the visible checked row was refused; the hidden recharge is still received.
  EXPECT_EQ(Outcome(Kind::LimitChange, 994002), "2/5 2/5");
}

TEST_F(DRRequestWindowTest, TheFilterTextFollowsTheRadioGroups) {
  struct Case {
    DRRequestFilter filter;
    const char* text;
  };
  // The four numbers pick request type, client type, state and check mark; 3, 2, 2 and 3 add no
  // condition, and the conditions are joined with AND in that order.
  const Case cases[] = {
      {{3, 2, 2, 3}, ""},
      {{0, 2, 2, 3}, "(TYPE_CHANGE = 0 OR TYPE_CHANGE = 1)"},
      {{1, 0, 2, 3}, "TYPE_CHANGE = 2 AND CLIENT_TYPE = 1"},
      {{2, 1, 0, 0}, "TYPE_CHANGE = 3 AND CLIENT_TYPE = 2 AND REQUEST_STATE_ID = 0 AND RCHECK = '+'"},
      {{3, 2, 1, 2}, "REQUEST_STATE_ID = 2 AND RCHECK = '-'"},
  };
  for (const Case& c : cases) EXPECT_EQ(DRRequestFilterText(c.filter).toStdString(), c.text);

  AddRequest(Kind::Recharge, 994001, 0, true, {}, 1);
  AddRequest(Kind::Debit, 994002, 1, true, {}, 2);
  AddRequest(Kind::LimitChange, 994003, 0, true, {}, 1);
  AddRequest(Kind::OnlineCardLimit, 994004, 2, true, {}, 2);
  auto form = Open();
  // Only six-digit ids starting with 994 are kept, written by their last three digits, so other
  // requests in the period do not change the result.
  const auto listed = [&] {
    std::string ids;
    const int field = form->OraQuery1->FieldIndex("REQUEST_ID");
    for (int row = 0; row < form->OraQuery1->RecordCount(); ++row) {
      const std::string id = form->OraQuery1->RawText(row, field);
      if (id.size() == 6 && id.rfind("994", 0) == 0) ids += id.substr(3) + " ";
    }
    return ids;
  };
  const std::pair<DRRequestFilter, const char*> lists[] = {
      {{3, 2, 2, 3}, "001 002 003 004 "}, {{0, 2, 2, 3}, "001 002 "}, {{3, 1, 2, 3}, "002 004 "},
      {{3, 2, 2, 0}, "001 003 "},         {{2, 2, 2, 3}, "004 "},     {{3, 2, 0, 3}, ""}};
  for (const auto& [filter, ids] : lists) {
    form->SetFilterChoices(filter);
    form->ApplyFilter();
    EXPECT_EQ(listed(), ids) << DRRequestFilterText(filter).toStdString();
  }
}

TEST_F(DRRequestWindowTest, AClickOnARadioItemAppliesTheFilter) {
  AddRequest(Kind::Recharge, 994001, 0, true, {}, 1);
  AddRequest(Kind::OnlineCardLimit, 994004, 2, true, {}, 2);
  auto form = Open();
  // Clicking the third item is enough: the filter is applied without a separate call.
  form->rgRequestType->Item(2)->click();
  EXPECT_EQ(form->FilterChoices().requests, 2);
  // Item 2 of the request types is TYPE_CHANGE = 3.
  EXPECT_EQ(form->OraQuery1->Filter().toStdString(), "TYPE_CHANGE = 3");
  EXPECT_TRUE(form->OraQuery1->Filtered());
}

// The navigator sits inside the tool bar; the window's set-up pass still reaches it.
TEST_F(DRRequestWindowTest, TheNavigatorInTheToolBarGetsTheFrameworksGlyphsAndHints) {
  auto form = Open();
  const std::pair<comunits::DBNavigator::Button, const char*> buttons[] = {
      {comunits::DBNavigator::nbFirst, "На первую запись"},
      {comunits::DBNavigator::nbPrior, "На предыдущую запись"},
      {comunits::DBNavigator::nbNext, "На следующую запись"},
      {comunits::DBNavigator::nbLast, "На последнюю запись"},
      {comunits::DBNavigator::nbRefresh, "Обновить данные"}};
  for (const auto& [button, hint] : buttons) {
    // Each navigator button must have an icon and the hint given here, even though the navigator
    // sits inside the tool bar.
    QAbstractButton* b = form->dbnRequests->ButtonOf(button);
    EXPECT_FALSE(b->icon().isNull()) << hint;
    EXPECT_EQ(b->toolTip().toStdString(), hint);
  }
}

TEST_F(DRRequestWindowTest, ThePeriodRunsFromTheBeginDayToTheEndOfTheEndDay) {
  const QDate day = QDate::currentDate().addDays(-10);
  const auto at = [&](int days, const char* time) {
    return day.addDays(days).toString("yyyy-MM-dd").toStdString() + " " + time;
  };
  // The two requests at the edges must be listed and the two just outside must not, so the period
  // takes in the whole end day and nothing beyond it.
  AddRequest(Kind::Recharge, 994001, 0, true, at(0, "00:00:00"));   // the begin day's midnight
  AddRequest(Kind::Recharge, 994002, 0, true, at(2, "23:59:59"));   // the end day's last second
  AddRequest(Kind::Recharge, 994003, 0, true, at(-1, "23:59:59"));  // before the period
  AddRequest(Kind::Recharge, 994004, 0, true, at(3, "00:00:00"));   // after it
  auto form = Open();
  form->SetPeriod(day, day.addDays(2));
  // The new period takes effect only when the list is read again.
  form->SetFilterClick();
  EXPECT_TRUE(Find(*form, Kind::Recharge, 994001));
  EXPECT_TRUE(Find(*form, Kind::Recharge, 994002));
  EXPECT_FALSE(Find(*form, Kind::Recharge, 994003));
  EXPECT_FALSE(Find(*form, Kind::Recharge, 994004));
}

TEST_F(DRRequestWindowTest, DecisionsAreOffOnlyWhileBothKindsAreAcceptedAutomatically) {
  AddRequest(Kind::Recharge, 994001, 0);
  struct Case {
    bool dr, oil, enabled;
  };
  // The automatic-accept flags are the fourth and sixth parameters; accept and refuse are off only
  // when both are on, while check-all stays on in every case.
  for (const Case c :
       {Case{false, false, true}, Case{true, false, true}, Case{false, true, true}, Case{true, true, false}}) {
    SaveDRParams(dm_->Session(), {30, 12.5, 0, c.dr ? 1.0 : 0.0, 14, c.oil ? 1.0 : 0.0});
    auto form = Open();
    EXPECT_EQ(form->acConfirm->isEnabled(), c.enabled) << c.dr << c.oil;
    EXPECT_EQ(form->acDeny->isEnabled(), c.enabled) << c.dr << c.oil;
    EXPECT_TRUE(form->acCheckAll->isEnabled());
  }
  // The settings dialog turns both on: the window reads the flags again.
  SaveDRParams(dm_->Session(), {30, 12.5, 0, 0, 14, 0});
  auto form = Open();
  ASSERT_TRUE(form->acConfirm->isEnabled());
  Dialogs dialogs;
  // The handler ticks both automatic-accept boxes, presses OK and returns the dialog's result as
  // its answer.
  dialogs.onDialog = [](QDialog& dialog) {
    auto& settings = dynamic_cast<TfmDRSettings&>(dialog);
    settings.cbDRAutoConfirm->setChecked(true);
    settings.cbOILAutoConfirm->setChecked(true);
    settings.OkBtn->click();
    return dialog.result();
  };
  form->acSettings->trigger();
  // Only the dialog's name is recorded, so no message was shown.
  EXPECT_EQ(dialogs.Read(), std::vector<std::string>{"fmDRSettings"});
  // After the dialog closes the window reads the flags again and turns both decisions off.
  EXPECT_FALSE(form->acConfirm->isEnabled());
  EXPECT_FALSE(form->acDeny->isEnabled());
  EXPECT_TRUE(DRFlagOn(GetDRParam(dm_->Session(), "OIL_AUTO_CONFIRM")));
}

TEST_F(DRRequestWindowTest, TheParameterDialogShowsStoresAndKeepsItsRules) {
  // A parameter the view does not hold shows 0.
  OwnerExecute("delete from jvr_yd_dr_params where dr_param_name in ('DR_PERIOD_DAYS', 'DR_PRICE')");
  auto dialog = comunits::MakeForm<TfmDRSettings>(nullptr, QString::fromStdString(dm_->ActiveScheme), &dm_->Session());
  dialog->show();
  EXPECT_EQ(dialog->seDRValidity->value(), 0);
  EXPECT_EQ(dialog->edPrice->value(), 0.0);
  // The limit-change days keep the 14 saved in SetUp.
  EXPECT_EQ(dialog->seOILValidity->value(), 14);

  dialog->SetParams({30.7, 12.5, 1, 0, 7.9, 1});
  // Days are cut, not rounded: 30.7 shows 30 and 7.9 shows 7.
  EXPECT_EQ(dialog->seDRValidity->value(), 30) << "days are cut to whole numbers";
  EXPECT_EQ(dialog->seOILValidity->value(), 7);
  EXPECT_TRUE(dialog->cbShowSettings->isChecked());
  EXPECT_TRUE(dialog->cbShowSettings->isEnabled());
  dialog->cbDRAutoConfirm->setChecked(true);
  // The settings question is off while recharges are accepted automatically and on again once that
  // box is cleared.
  EXPECT_FALSE(dialog->cbShowSettings->isEnabled()) << "no question while recharges are accepted automatically";
  dialog->cbDRAutoConfirm->setChecked(false);
  EXPECT_TRUE(dialog->cbShowSettings->isEnabled());
  dialog->edPrice->setValue(-3);
  // A negative price is held at 0.
  EXPECT_EQ(dialog->edPrice->value(), 0.0);
  dialog->edPrice->setValue(4.25);
  // The flags follow the case comment: 1.5 checks the box and 0.9 leaves it clear.
  dialog->SetParams({30.7, 4.25, 1.5, 1, 7.9, 0.9});  // 1.5 counts as on, 0.9 as off
  EXPECT_TRUE(dialog->cbShowSettings->isChecked());
  EXPECT_FALSE(dialog->cbOILAutoConfirm->isChecked());

  Dialogs dialogs;
  dialog->OkBtn->click();
  // OK with valid values shows no message and accepts the dialog.
  EXPECT_TRUE(dialogs.Read().empty());
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  const DRParams stored = ReadDRParams(dm_->Session());
  // The stored values are those the dialog shows: days as whole numbers, flags as 1 or 0.
  EXPECT_EQ(stored.DR_PERIOD_DAYS, 30.0);
  EXPECT_EQ(stored.DR_PRICE, 4.25);
  EXPECT_EQ(stored.DR_SHOW_SETTINGS, 1.0);
  EXPECT_EQ(stored.DR_AUTO_CONFIRM, 1.0);
  EXPECT_EQ(stored.OIL_PERIOD_DAYS, 7.0);
  EXPECT_EQ(stored.OIL_AUTO_CONFIRM, 0.0);
}

TEST_F(DRRequestWindowTest, ThePeriodDialogRefusesAPeriodThatEndsBeforeItBeginsOrBeforeToday) {
  // A fixed day is passed to PeriodError, so the result does not depend on today's date.
  const QDate today(2026, 12, 13);
  struct Case {
    QDate begin, end;
    const char* error;
  };
  // A period ending before it begins gets the first error even when its end is also before today,
  // so that check comes first.
  const Case cases[] = {
      {today, today, ""},
      {today.addDays(-5), today, ""},
      {today, today.addDays(-1), "Дата начала должна быть меньше даты окончания"},
      {today.addDays(-5), today.addDays(-1), "Дата окончания не может быть меньше текущей даты!"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TfmSelectDRSettings::PeriodError(c.begin, c.end, today), c.error) << c.begin.toString().toStdString();
}

TEST_F(DRRequestWindowTest, WithSettingsShownAcceptedRechargesTakeTheChosenPeriodAndPrice) {
  // With DR_SHOW_SETTINGS at 1 an accept asks for the recharge's period and price.
  SaveDRParams(dm_->Session(), {30.7, 12.5, 1, 0, 14, 0});
  AddRequest(Kind::Recharge, 994001, 0);
  AddRequest(Kind::LimitChange, 994002, 0);
  auto form = Open();
  Check(*form, Kind::Recharge, 994001);
  Check(*form, Kind::LimitChange, 994002);

  // Cancel in the period dialog: nothing changes.
  Dialogs dialogs;
  std::string proposed;
  dialogs.onDialog = [&](QDialog& dialog) {
    auto& period = dynamic_cast<TfmSelectDRSettings&>(dialog);
    // The proposed terms start today and end DR_PERIOD_DAYS later, 30.7 cut to 30, at the saved
    // price; std::to_string writes 12.5 as 12.500000.
    const ProposedTerms t = period.Terms();
    proposed = t.begin.ToString() + " " + t.end.ToString() + " " + std::to_string(t.price);
    // Rejecting the period dialog stops the whole run, the limit change included.
    return static_cast<int>(QDialog::Rejected);
  };
  form->acConfirm->trigger();
  EXPECT_EQ(proposed, Today() + " " + Today(30) + " 12.500000") << "DR_PERIOD_DAYS 30.7 gives 30 days";
  EXPECT_EQ(Outcome(Kind::Recharge, 994001), "0/ -");
  EXPECT_EQ(Outcome(Kind::LimitChange, 994002), "0/ -");

  // A bad period first (refused, the dialog stays), then a good one.
  dialogs.Forget();
  bool stayedOpen = false;
  dialogs.onDialog = [&](QDialog& dialog) {
    auto& period = dynamic_cast<TfmSelectDRSettings&>(dialog);
    // An end of yesterday is earlier than a begin of today, so OK is refused with the
    // begin-and-end message and the dialog stays open.
    period.dtpEnd->setDate(QDate::currentDate().addDays(-1));
    period.OkBtn->click();
    stayedOpen = period.isVisible() && period.result() == QDialog::Rejected;
    // A valid end ten days ahead and a price of 7.5, then OK again.
    period.dtpEnd->setDate(QDate::currentDate().addDays(10));
    period.edPrice->setValue(7.5);
    period.OkBtn->click();
    // The dialog's own result is the answer, so the second, accepted OK lets the run go on.
    return period.result();
  };
  form->acConfirm->trigger();
  EXPECT_TRUE(stayedOpen);
  const std::vector<std::string> expected{"Принять выделенные заявки?", "fmSelectDRSettings",
                                          "Дата начала должна быть меньше даты окончания"};
  EXPECT_EQ(dialogs.Read(), expected);
  // The recharge takes the period and price chosen in the dialog.
  EXPECT_EQ(OwnerValue("select date_begin || ' ' || date_end || ' ' || price from yd_request_result "
                       "where kind = 'DR' and request_id = 994001"),
            Today() + " " + Today(10) + " 7.5");
  // The limit change keeps its own start day and OIL_PERIOD_DAYS.
  EXPECT_EQ(OwnerValue("select date_begin || ' ' || date_end from jvr_yd_oil_request where oil_request_id = 994002"),
            "2026-12-20 00:00:00 2027-01-03 00:00:00");
}

TEST_F(DRRequestWindowTest, WithSettingsShownOnlyLimitChangesAskNoPeriod) {
  SaveDRParams(dm_->Session(), {30, 12.5, 1, 0, 14, 0});
  AddRequest(Kind::LimitChange, 994001, 0);
  auto form = Open();
  Check(*form, Kind::LimitChange, 994001);
  Dialogs dialogs;
  // No period dialog appears when no recharge is checked; only the question is shown.
  form->acConfirm->trigger();
  EXPECT_EQ(dialogs.Read(), std::vector<std::string>{"Принять выделенные заявки?"});
  EXPECT_EQ(Outcome(Kind::LimitChange, 994001), "1/ 1/");
}

}  // namespace
}  // namespace jvr::ydadmin::test
