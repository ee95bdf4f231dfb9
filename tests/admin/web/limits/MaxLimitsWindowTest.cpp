// The greatest limits window and its dialog over the web test database: the decimal places and
// greatest values each service's dialog takes from the portal's counts, the client's grey rows
// that show the emitent's values, and the refusals of the database shown with their reason.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <QAction>
#include <QDoubleSpinBox>
#include <QLocale>
#include <QPushButton>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/forms/FormFactory.h"
#include "ComUnits/widgets/ColourLegend.h"
#include "admin/web/DmMain.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/limits/MaxLimitRules.h"
#include "admin/web/limits/TfrmLimitEdit.h"
#include "admin/web/limits/TfrmLimitsEdit.h"
#include "tests/admin/web/WebAdminFixture.h"
#include "tests/db/web/WebAdminDb.h"
#include "tests/testutils/ButtonRowCheck.h"
#include "tests/testutils/ModalScript.h"
#include "tests/testutils/TempDir.h"

namespace jvr::webadmin::test {
namespace {

using jvr::test::ModalScript;
using webdb::test::kClientA;
using webdb::test::kEmitentA;
using webdb::test::kManagerA;
using webdb::test::kManagerB;
using webdb::test::kPasswordA;
using webdb::test::kPasswordB;

// Tests of the greatest limits window and its edit dialog against the web test database, as
// emitent and as client and under several logins. The fixture changes the portal's decimal-count
// parameters through Param, which records each original once so that TearDown can put it back.
// Connect builds a new data module for each login, Window opens the list, and Edit queues a
// scripted step that looks at the modal dialog and closes it with OK or Cancel, then fires the
// edit action. EmitentLimits, ClientLimits and Greys read back what was stored and how the rows
// are drawn, so every case checks the database as well as the window.
constexpr const char* kCost = "COST_DECIMAL_COUNT";
// Every service other than money takes its decimal places from this parameter.
constexpr const char* kAmount = "AMOUNT_DECIMAL_COUNT";

class MaxLimitsWindow : public webdb::test::WebAdminDb {
 protected:
  // The data module is released first; then each parameter touched by Param is deleted and
  // inserted again only if it existed before the test.
  void TearDown() override {
    dm_.reset();
    for (const auto& [name, value] : saved_) {
      OwnerExecute("DELETE FROM jvr_exchange_params WHERE param_name = :n", {{"n", name}});
      if (value) {
        OwnerExecute("INSERT INTO jvr_exchange_params (param_name, param_val) VALUES (:n, :v)",
                     {{"n", name}, {"v", *value}});
      }
    }
    WebAdminDb::TearDown();
  }

  // A portal parameter as an older program may have left it (nullopt: none), for this test.
  void Param(const std::string& name, const std::optional<std::string>& value) {
    // Only the first change of a name records its original, so the second case of a loop does not
    // save the first case's value as the one to restore.
    if (!saved_.count(name)) {
      // OwnerValue returns text, so the count is compared with "1".
      const bool exists =
          OwnerValue("select count(*) from jvr_exchange_params where param_name = :n", {{"n", name}}) == "1";
      saved_[name] = exists ? std::optional<std::string>(OwnerValue(
                                  "select param_val from jvr_exchange_params where param_name = :n", {{"n", name}}))
                            : std::nullopt;
    }
    // Deleting before inserting leaves exactly one row with the new value, or none for nullopt.
    OwnerExecute("DELETE FROM jvr_exchange_params WHERE param_name = :n", {{"n", name}});
    if (value) {
      OwnerExecute("INSERT INTO jvr_exchange_params (param_name, param_val) VALUES (:n, :v)",
                   {{"n", name}, {"v", *value}});
    }
  }

  // The data module connected as `login` (a regional administrator proven for `manager`).
  TdmMain& Connect(WebLogin login, int manager = 0, const char* password = nullptr) {
    // Each call replaces the earlier module, so parameters changed since the last Connect are read
    // again; its ini lives in the test's temporary directory.
    dm_ = std::make_unique<TdmMain>(dir_ / "JVRAdmin.ini");
    dm_->SetActiveScheme(TestSchema());
    dm_->ActiveScheme = TestSchema();
    dm_->Connect(LoginParams(login));
    // 0 means no regional check; otherwise the manager's password must be accepted.
    if (manager != 0) {
      EXPECT_EQ(dm_->AuthenticateManager(manager, password), ManagerCheck::Accepted);
    }
    return *dm_;
  }

  std::unique_ptr<TfrmLimitsEdit> Window(LimitsMode mode, std::int64_t id) {
    // Uses the current dm_, so Connect must come first; OpenRows reads the list.
    auto window = comunits::MakeForm<TfrmLimitsEdit>(nullptr, *dm_, mode, id);
    window->OpenRows();
    return window;
  }

  // Edits the row of `service` through the dialog: `look` sees it, then it ends with OK or Cancel.
  void Edit(TfrmLimitsEdit& window, int service, const std::function<void(TfrmLimitEdit&)>& look, bool ok) {
    // The edit action works on the current row; an ASSERT failure here returns only from Edit.
    ASSERT_TRUE(window.qryLimits->Locate("SERVICE_ID_WEB", {service}));
    // The step is queued before the action fires because the dialog runs modally inside trigger;
    // the step's return value is the dialog's result.
    modals_.steps.push_back([look, ok](QDialog& dialog) {
      // A reference dynamic_cast throws std::bad_cast if the modal window is not the limit dialog.
      auto& edit = dynamic_cast<TfrmLimitEdit&>(dialog);
      look(edit);
      return ok ? QDialog::Accepted : QDialog::Rejected;
    });
    window.actEditMaxLimit->trigger();
  }

  // "day|week|month" as stored for the emitent's service, or for the client ("" parts when none).
  std::string EmitentLimits(int service) {
    // The numeric columns are cast to text, and NULLs become empty parts because concat_ws would
    // drop them; with no limits the result is "||".
    return OwnerValue(
        "select concat_ws('|', coalesce(max_day_limit::text, ''), coalesce(max_week_limit::text, ''), "
        "coalesce(max_month_limit::text, '')) from jvr_web_service where service_id_web = :s",
        {{"s", std::int64_t{service}}});
  }
  std::string ClientLimits(int service) {
    return OwnerValue(
        "select concat_ws('|', max_day_limit, max_week_limit, max_month_limit) from jvr_web_client_max_limit "
        "where client_web_id = :c and service_id_web = :s",
        {{"c", std::int64_t{kClientA}}, {"s", std::int64_t{service}}});
  }

  // The rows drawn grey, in list order ("1" grey, "0" not).
  static std::string Greys(const TfrmLimitsEdit& window) {
    std::string greys;
    // One character per row in list order; "01" means the first row has values of its own.
    for (int row = 0; row < window.qryLimits->RecordCount(); ++row) greys += window.ShowsEmitentValues(row) ? '1' : '0';
    return greys;
  }

  jvr::test::TempDir dir_{"jvr-weblimits"};
  std::unique_ptr<TdmMain> dm_;
  ModalScript modals_;

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

struct DecimalsCase {
  const char* name;
  int service;  // 1 money (its count: COST_DECIMAL_COUNT), 2 fuel (AMOUNT_DECIMAL_COUNT)
  std::optional<std::string> count;
  int decimals;
  double maximum;
  double typed;        // typed into each of the three edits
  const char* stored;  // "day|week|month" after OK
};

TEST_F(MaxLimitsWindow, EachServiceEditsWithItsDecimalCountAndGreatestValueAndAnOddCountReadsAsTwo) {
  const DecimalsCase cases[] = {
      {"money, count missing", 1, std::nullopt, 2, 2000000, 1234.56, "1234.56|1234.56|1234.56"},
      {"money, count odd", 1, "1", 2, 2000000, 99.99, "99.99|99.99|99.99"},
      {"money, count not a number", 1, "два", 2, 2000000, 0.5, "0.50|0.50|0.50"},
      {"money, no decimals", 1, "0", 0, 2000000, 1500, "1500|1500|1500"},
      {"money above its greatest value", 1, "2", 2, 2000000, 2500000, "2000000.00|2000000.00|2000000.00"},
      {"fuel, three decimals", 2, "3", 3, 20000000, 19999999.125, "19999999.125|19999999.125|19999999.125"},
      {"fuel, count empty", 2, "", 2, 20000000, 12.5, "12.50|12.50|12.50"},
  };
  // Each case sets the parameter and connects again, because a parameter changed after Connect
  // would not be read.
  for (const DecimalsCase& c : cases) {
    SCOPED_TRACE(c.name);
    Param(c.service == 1 ? kCost : kAmount, c.count);
    Connect(WebLogin::Admin);  // the data module reads the parameters once
    const int service = ServiceId(kEmitentA, c.service);
    auto window = Window(LimitsMode::Emitent, kEmitentA);
    Edit(
        *window, service,
        [&](TfrmLimitEdit& edit) {
          EXPECT_EQ(edit.windowTitle().toStdString(), vrstrMaxLimits);
          EXPECT_EQ(edit.lbService->text().toStdString(), std::string(c.service == 1 ? "Money A" : "Fuel A") + ":");
          for (QDoubleSpinBox* box : {edit.edDayLimit, edit.edWeekLimit, edit.edMonthLimit}) {
            EXPECT_EQ(box->decimals(), c.decimals);
            // The greatest value is 2000000 for money and 20000000 for fuel, whatever the decimal
            // count.
            EXPECT_EQ(box->maximum(), c.maximum);
            // The spin box clamps to its maximum, so 2500000 typed for money is stored as
            // 2000000.00.
            box->setValue(c.typed);
          }
          // The dialog opens with the day edit focused.
          EXPECT_EQ(edit.focusWidget(), edit.edDayLimit);
        },
        true);
    // The stored text carries the dialog's decimals, so 0.5 at two places is stored as "0.50".
    EXPECT_EQ(EmitentLimits(service), c.stored);
    // After OK the list is read again and stays on the edited service.
    EXPECT_EQ(window->qryLimits->FieldValue("SERVICE_ID_WEB").toInt(), service);
    EXPECT_EQ(modals_.unexpected, 0);
  }
}

// The grid shows each limit as its dialog does: at its service's decimal places, in the locale's
// digit groups.
TEST_F(MaxLimitsWindow, TheGridShowsTheLimitsAtTheDecimalPlacesOfTheirDialog) {
  struct Case {
    const char* name;
    int service;
    const char* count;
    const char* stored;  // day limit
    const char* shown;   // in Russian
  } cases[] = {{"money, two places", 1, "2", "50000", "50\u00A0000,00"},
               {"money, none", 1, "0", "50000", "50\u00A0000"},
               {"fuel, three places", 2, "3", "12.5", "12,500"}};
  // The default locale is saved so it can be restored after the loop; Russian groups digits with a
  // no-break space and uses a decimal comma.
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Param(c.service == 1 ? kCost : kAmount, c.count);
    Connect(WebLogin::Admin);
    const int service = ServiceId(kEmitentA, c.service);
    // The CAST lets a text parameter set the numeric column.
    OwnerExecute("update jvr_web_service set max_day_limit = CAST(:v AS numeric) where service_id_web = :s",
                 {{"v", std::string(c.stored)}, {"s", std::int64_t{service}}});
    auto window = Window(LimitsMode::Emitent, kEmitentA);
    ASSERT_TRUE(window->qryLimits->Locate("SERVICE_ID_WEB", {service}));
    const data::DataSet& rows = *window->qryLimits;
    // DisplayText is the grid's text for the current row's day limit.
    const QString shown = rows.DisplayText(rows.CurrentRow(), rows.FieldIndex("MAX_DAY_LIMIT"));
    EXPECT_EQ(shown.toStdString(), c.shown);
    Edit(
        *window, service, [&](TfrmLimitEdit& edit) { EXPECT_EQ(edit.edDayLimit->text(), shown); }, false);
  }
  QLocale::setDefault(before);
}

TEST_F(MaxLimitsWindow, AnAmountServiceTakesUpToTwentyMillion) {
  Connect(WebLogin::Admin);
  Param(kAmount, "2");
  const int fuel = ServiceId(kEmitentA, 2);
  auto window = Window(LimitsMode::Emitent, kEmitentA);
  Edit(
      *window, fuel,
      [](TfrmLimitEdit& edit) {
        // 20000000 is the amount ceiling itself and is kept.
        edit.edDayLimit->setValue(20000000);
        // 25000000 is clamped to the ceiling, and the month's 0 is stored as 0.00.
        edit.edWeekLimit->setValue(25000000);
        edit.edMonthLimit->setValue(0);
      },
      true);
  EXPECT_EQ(EmitentLimits(fuel), "20000000.00|20000000.00|0.00");
}

TEST_F(MaxLimitsWindow, ClientRowsShowTheEmitentsValuesGreyUntilTheClientHasHisOwn) {
  Connect(WebLogin::Admin);
  Param(kCost, "2");
  const int money = ServiceId(kEmitentA, 1);
  const int fuel = ServiceId(kEmitentA, 2);
  // Only money gets emitent limits; fuel keeps its own.
  OwnerExecute(
      "update jvr_web_service set max_day_limit = 100, max_week_limit = 500, max_month_limit = 2000 "
      "where service_id_web = :s",
      {{"s", std::int64_t{money}}});
  auto window = Window(LimitsMode::Client, kClientA);
  EXPECT_EQ(window->windowTitle().toStdString(), vrstrClientMaxLimits);
  EXPECT_TRUE(window->actLoadDefaults->isVisible());
  EXPECT_FALSE(window->pnlLegend->isHidden());
  EXPECT_EQ(window->lbLegend->text().toStdString(), "- " + vrtsrEmitentsValues);
  // The client has no rows of his own yet, so both services show the emitent's values, in grey.
  EXPECT_EQ(Greys(*window), "11");

  // The dialog starts from the emitent's values.
  Edit(
      *window, money,
      [](TfrmLimitEdit& edit) {
        // The dialog is filled from the emitent's values the row shows.
        EXPECT_EQ(edit.edDayLimit->value(), 100);
        EXPECT_EQ(edit.edMonthLimit->value(), 2000);
        edit.edDayLimit->setValue(150.25);
      },
      true);
  // Week and month are stored as the emitent's values the dialog started from, written with two
  // places.
  EXPECT_EQ(ClientLimits(money), "150.25|500.00|2000.00");
  // The money row now has the client's own values and is no longer grey; fuel still is.
  EXPECT_EQ(Greys(*window), "01");
  EXPECT_EQ(window->qryLimits->FieldValue("SERVICE_ID_WEB").toInt(), money);
  // Without own values the emitent's are still drawn, and the emitent's did not change.
  EXPECT_EQ(EmitentLimits(money), "100|500|2000");

  // Cancel stores nothing, but the rows are read again.
  OwnerExecute("update jvr_web_service set max_day_limit = 7 where service_id_web = :s", {{"s", std::int64_t{fuel}}});
  Edit(
      *window, fuel, [](TfrmLimitEdit& edit) { edit.edDayLimit->setValue(999); }, false);
  EXPECT_EQ(ClientLimits(fuel), "");
  // The row shows 7 after Cancel, so Cancel also reads the list again; the client has no fuel row,
  // so the emitent's value shows through.
  EXPECT_EQ(window->qryLimits->FieldValue("MAX_DAY_LIMIT").toDouble(), 7);
  EXPECT_EQ(window->qryLimits->FieldValue("SERVICE_ID_WEB").toInt(), fuel);

  // Loading the defaults removes the client's own values, so the money row turns grey again while
  // the current row stays on fuel.
  window->actLoadDefaults->trigger();
  EXPECT_EQ(ClientLimits(money), "");
  EXPECT_EQ(Greys(*window), "11");
  EXPECT_EQ(window->qryLimits->FieldValue("SERVICE_ID_WEB").toInt(), fuel);
  EXPECT_EQ(modals_.unexpected, 0);
}

TEST_F(MaxLimitsWindow, TheEmitentsWindowHasNeitherDefaultsNorLegend) {
  Connect(WebLogin::Admin);
  auto window = Window(LimitsMode::Emitent, kEmitentA);
  EXPECT_EQ(window->windowTitle().toStdString(), vrstrEmitentMaxLimits);
  EXPECT_FALSE(window->actLoadDefaults->isVisible());
  EXPECT_TRUE(window->pnlLegend->isHidden());
  EXPECT_EQ(window->lbNullValueMeans->text().toStdString(), "* При нулевом значении доступно только уменьшение лимита");
  // Emitent rows always hold their own values, so none is grey.
  EXPECT_EQ(Greys(*window), "00");
  // "Закрыть" as in every window: a dialog's button with the close glyph.
  EXPECT_EQ(jvr::test::DialogButtonFaults(*window->btnClose, comunits::ButtonRow::kCloseGlyph), "");
  window->reject();
  // Closing the window closes its query.
  EXPECT_FALSE(window->qryLimits->IsActive());
}

struct RefusalCase {
  const char* name;
  WebLogin login;
  int manager;
  const char* password;
  LimitsMode mode;
  bool stored;
};

// The emitent's values are the administrator's and the regional administrators'; a client's are
// open to the operator too, and to a regional administrator within his emitents. A refusal is
// shown with its reason and stores nothing.
TEST_F(MaxLimitsWindow, ARefusedEditIsShownWithItsReasonAndStoresNothing) {
  // An operator may change a client's limits but not the emitent's; emitent A's regional
  // administrator may change both.
  const RefusalCase cases[] = {
      {"operator, emitent", WebLogin::Operator, 0, nullptr, LimitsMode::Emitent, false},
      {"operator, client", WebLogin::Operator, 0, nullptr, LimitsMode::Client, true},
      {"manager of the emitent, emitent", WebLogin::Manager, kManagerA, kPasswordA, LimitsMode::Emitent, true},
      {"manager of the emitent, client", WebLogin::Manager, kManagerA, kPasswordA, LimitsMode::Client, true},
  };
  Param(kCost, "2");
  const int money = ServiceId(kEmitentA, 1);
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Both limits are cleared before each case, so a 42 stored by an earlier case cannot make a
    // later one pass.
    OwnerExecute("update jvr_web_service set max_day_limit = null where service_id_web = :s",
                 {{"s", std::int64_t{money}}});
    OwnerExecute("delete from jvr_web_client_max_limit where client_web_id = :c", {{"c", std::int64_t{kClientA}}});
    Connect(c.login, c.manager, c.password);
    auto window = Window(c.mode, c.mode == LimitsMode::Emitent ? kEmitentA : kClientA);
    // The money and the fuel service.
    ASSERT_EQ(window->qryLimits->RecordCount(), 2);
    // Read then lists only this case's windows: the edit dialog, and on a refusal the error
    // message after it.
    modals_.Forget();
    Edit(
        *window, money, [](TfrmLimitEdit& edit) { edit.edDayLimit->setValue(42); }, true);
    const std::string stored = c.mode == LimitsMode::Emitent ? EmitentLimits(money) : ClientLimits(money);
    if (c.stored) {
      // The day limit comes first in the stored text.
      EXPECT_EQ(stored.substr(0, 5), "42.00");
      EXPECT_EQ(modals_.Read(), std::vector<std::string>{"frmLimitEdit"});
    } else {
      // All three limits are still NULL.
      EXPECT_EQ(stored, "||");
      ASSERT_EQ(modals_.Read().size(), 2U);
      const std::string message = modals_.Read()[1];
      // The message starts with the error title, a colon and two spaces, then the database's
      // reason.
      EXPECT_EQ(message.rfind(vrstrLimitsEditError + ":  ", 0), 0U) << message;
      EXPECT_NE(message.find("permission denied"), std::string::npos) << message;
      // The rows are read again after the refusal, on the same service.
      EXPECT_EQ(window->qryLimits->FieldValue("SERVICE_ID_WEB").toInt(), money);
      // The cleared day limit reads as 0 in the reread row.
      EXPECT_EQ(window->qryLimits->FieldValue("MAX_DAY_LIMIT").toDouble(), 0);
    }
  }
}

TEST_F(MaxLimitsWindow, AnotherRegionsAdministratorSeesNoneOfTheClientsServices) {
  Connect(WebLogin::Manager, kManagerB, kPasswordB);
  auto window = Window(LimitsMode::Client, kClientA);
  // Client A's services lie outside manager B's emitents, so no row is listed and there is nothing
  // to edit.
  EXPECT_EQ(window->qryLimits->RecordCount(), 0);
  EXPECT_FALSE(window->actEditMaxLimit->isEnabled());
}

}  // namespace
}  // namespace jvr::webadmin::test
