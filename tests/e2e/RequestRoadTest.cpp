// A recharge request on its whole way with the real services: filed in the web database,
// JVRWebOutSrvc sends it, JVRYDInSrvc stores it in the YD database, the administrator accepts it
// in the requests window, JVRYDOutSrvc sends the answer and JVRWebInSrvc writes it into the web
// database.
#include <gtest/gtest.h>

#include <signal.h>

#include <QAction>
#include <QDialog>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/yd/DmMain.h"
#include "admin/yd/requests/DRParams.h"
#include "admin/yd/requests/TfmDRRequest.h"
#include "platform/service/ExitCodes.h"
#include "platform/service/HostName.h"
#include "tests/admin/yd/YDAdminTestDb.h"
#include "tests/exchange/ydout/YdTestDatabase.h"
#include "tests/testutils/ModalScript.h"
#include "tests/testutils/ServiceTestSupport.h"
#include "tests/testutils/TempDir.h"

namespace jvr::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// kRequest is deleted from both databases in SetUp before it is inserted again, so every run
// starts from a fresh request row.
constexpr int kEmitent = 12345;
constexpr int kFilial = 1;
constexpr std::int64_t kRequest = 996001;

// SetUp prepares only the first leg, web-out to YD-in. The YD-out and web-in parameters are
// written in the test body once the request has been accepted.
class RequestRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // "shared-yd" is the folder the web issuer shares with YDIn: it is set both as the issuer's
    // sharing_folder and as FolderSharingYDIn. "shared" links YDOut and WebIn in the second leg.
    for (const char* d : {"shared", "shared-yd", "keys", "webout", "ydin", "ydout", "webin"})
      fs::create_directories(root / d);
    WriteFile(root / "jvr.ini", "[KEYS]\nKeyStore=" + (root / "keys").string() + "\n");
    // The settings file has to be in place before any service or admin module starts. TearDown
    // removes the variable again.
    setenv("JVR_SETTINGS", (root / "jvr.ini").c_str(), 1);

    yd = ydout::test::ConnectYd();
    ydout::test::SeedAndResetPackages(*yd);
    // These deletes run after the seeding, so YdState reports "-" until YDIn has stored the
    // request.
    yd->Execute("DELETE FROM jvr_yd_payment_request WHERE request_id = :id", db::Params{{"id", kRequest}});
    yd->Execute("DELETE FROM yd_request_result WHERE request_id = :id", db::Params{{"id", kRequest}});
    web = OpenTestSession(Side::Web);
    // The procedure returns the web-side issuer id, which the issuer update and the request row
    // below are keyed on.
    webId = web->Call("JVR_EXP_UTILS.INS_EMITENT_OWNER_DATA", db::Params{{"PEMITENT", kEmitent}, {"PFILIAL", kFilial}})
                .Out("P_JVR_EMITENT_ID")
                .AsInt();
    web->Execute("DELETE FROM jvr_dr_request WHERE dr_request_id = :id", db::Params{{"id", kRequest}});
    // Encryption is turned off in both directions, so the packages on this road travel unsealed.
    web->Execute(
        "UPDATE jvr_emitent SET use_import_crypt = 0, use_export_crypt = 0, sharing_folder = :f "
        "WHERE emitent_id_web = :id",
        db::Params{{"id", webId}, {"f", (root / "shared-yd").string()}});
    // date_of is the current time, so the row falls inside the yesterday-to-today period the
    // requests window is given later.
    web->Execute(
        "INSERT INTO jvr_dr_request (dr_request_id, emitent_web_id, client_petrol_id, client_type_petrol_id, "
        "card_number, amount, service_id, date_of) VALUES (:id, :e, 5, 1, '7000001', 250, 3, localtimestamp(0))",
        db::Params{{"id", kRequest}, {"e", webId}});

    const auto ydTarget = TestDatabase(Side::YD);
    const auto webTarget = TestDatabase(Side::Web);
    // Each service home gets its own connection file, aimed at the database of its side.
    WriteConnectionIni(root / "webout", settings::ServiceKind::WebOut, ServerOf(webTarget), webTarget);
    WriteConnectionIni(root / "ydin", settings::ServiceKind::YDIn, ServerOf(ydTarget), ydTarget);
    WriteConnectionIni(root / "ydout", settings::ServiceKind::YDOut, ServerOf(ydTarget), ydTarget);
    WriteConnectionIni(root / "webin", settings::ServiceKind::WebIn, ServerOf(webTarget), webTarget);

    auto webOut = ValidParams(settings::ServiceKind::WebOut, root.path());
    webOut["FolderWebExport"] = (root / "webout-export").string();
    webOut["SAVE_TO_BACKUP"] = "0";
    SetParams(Side::Web, webOut);
    auto ydIn = ValidParams(settings::ServiceKind::YDIn, root.path());
    ydIn["FolderSharingYDIn"] = (root / "shared-yd").string();
    ydIn["CFolderYDImport"] = (root / "ydin-import").string();
    ydIn["EnableImportEncrypt"] = "0";
    ydIn["Pop3EnableYDIn"] = "0";
    SetParams(Side::YD, ydIn);
  }

  void TearDown() override { unsetenv("JVR_SETTINGS"); }

  // Gathers the service logs and each child's captured output, the ".out" files that RunUntil
  // names after the homes. The error_code keeps a missing directory from throwing, so a failure
  // message can always be printed.
  std::string Journals() const {
    std::string all;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(root.path(), ec)) {
      if (e.path().extension() == ".log" || e.path().extension() == ".out")
        all += "---- " + e.path().filename().string() + "\n" + ReadFile(e.path());
    }
    return all;
  }
  // Returns the YD state as text, or "-" while no row exists. The test waits for "0" after import
  // and expects "1" after the confirmation.
  std::string YdState() {
    const auto rows = yd->Query(
        "SELECT request_state_id::text AS s FROM jvr_yd_payment_request "
        "WHERE kind = 'DR' AND request_id = :id",
        db::Params{{"id", kRequest}});
    return rows.Empty() ? "-" : rows.First("S").AsString();
  }
  // Joins state and price with a space, with null read as empty. An untouched row therefore gives
  // " ", and the answered row should give "1 41.5".
  std::string WebAnswer() {
    return web
        ->Query(
            "SELECT coalesce(request_state_id::text, '') || ' ' || coalesce(price::text, '') AS s "
            "FROM jvr_dr_request WHERE dr_request_id = :id",
            db::Params{{"id", kRequest}})
        .First("S")
        .AsString();
  }
  // Starts two services and stops them once `done` holds (or after two minutes).
  bool RunUntil(const char* first, const char* firstHome, const char* second, const char* secondHome,
                const std::function<bool()>& done) {
    ChildProcess a(first, {"--home", (root / firstHome).string()}, root / (std::string(firstHome) + ".out"));
    ChildProcess b(second, {"--home", (root / secondHome).string()}, root / (std::string(secondHome) + ".out"));
    // Both services get SIGTERM whether the condition was reached or the two minutes ran out. The
    // exit codes are checked with EXPECT, so the result still reaches the caller's ASSERT and its
    // journal dump.
    const bool reached = WaitUntil(done, 120s);
    a.Signal(SIGTERM);
    b.Signal(SIGTERM);
    EXPECT_EQ(a.Wait(), service::kExitOk) << first;
    EXPECT_EQ(b.Wait(), service::kExitOk) << second;
    return reached;
  }

  TempDir root{"jvr-request-road"};
  std::unique_ptr<db::Session> yd, web;
  std::int64_t webId = 0;
};

TEST_F(RequestRoadTest, ARechargeAcceptedInTheRequestsWindowReachesTheWebDatabaseAsAccepted) {
  // To the YD database.
  ASSERT_TRUE(RunUntil(JVR_WEBOUT_EXE, "webout", JVR_YDIN_EXE, "ydin", [&] { return YdState() == "0"; })) << Journals();
  EXPECT_EQ(WebAnswer(), " ");

  // Accepted by the administrator in the window, at the parameters' period and price.
  ydadmin::TdmMain dm(root / "JVRYDAdmin.ini");
  dm.ActiveScheme = TestDatabase(Side::YD).schema;
  dm.Connect(ydadmin::test::AdminParams());
  // The saved parameters are written back after the window closes, so later tests see the original
  // values. The second value, 41.5, is the price the web database is expected to receive.
  const ydadmin::DRParams saved = ydadmin::ReadDRParams(dm.Session());
  ydadmin::SaveDRParams(dm.Session(), {30, 41.5, 0, 0, 30, 0});
  {
    auto form =
        comunits::MakeForm<ydadmin::TfmDRRequest>(nullptr, QString::fromStdString(dm.ActiveScheme), &dm.Session());
    form->SetPeriod(QDate::currentDate().addDays(-1), QDate::currentDate());
    form->show();
    // The request is looked up by type 0 and its id. The id fits in an int, since it is 996001.
    ASSERT_TRUE(form->OraQuery1->Locate("TYPE_CHANGE;REQUEST_ID", {0, static_cast<int>(kRequest)}));
    EXPECT_EQ(form->OraQuery1->FieldValue("REQUEST_STATE_NAME").toString().toStdString(), "Получена");
    form->SetRCheck(form->OraQuery1);
    // Any modal dialog is answered with OK, and the dialogs shown are recorded. Only the
    // confirmation question may appear.
    ModalScript asked;
    asked.otherwise = ModalScript::Answer(comunits::mrOk);
    form->acConfirm->trigger();
    EXPECT_EQ(asked.seen, std::vector<std::string>{"MessageDlgLang"}) << "only the question";
  }
  // The form's scope has ended by now, so the window is gone before the parameters are restored.
  ydadmin::SaveDRParams(dm.Session(), saved);
  ASSERT_EQ(YdState(), "1");

  // The next YD-to-web package carries the answer.
  SetParams(Side::YD, {{"FolderExport", (root / "ydout-export").string()},
                       {"FolderSharing", (root / "shared").string()},
                       {"RepeatEveryTimeHMS", "2"},
                       {"Interval", "1"},
                       {"IsAutoStart", "1"},
                       {"TypeChange", "0"},
                       {"EnableExportEncrypt", "0"},
                       {"ExportPublicKey", ""},
                       {"PC_SRV_NAME_YD_OUT", service::ComputerName()}});
  auto webIn = ValidParams(settings::ServiceKind::WebIn, root.path());
  webIn["FolderSharing"] = (root / "shared").string();
  webIn["FolderWebImport"] = (root / "webin-import").string();
  webIn["Pop3Enable"] = "0";
  SetParams(Side::Web, webIn);
  ASSERT_TRUE(RunUntil(JVR_YDOUT_EXE, "ydout", JVR_WEBIN_EXE, "webin", [&] { return WebAnswer() == "1 41.5"; }))
      << WebAnswer() << "\n"
      << Journals();
}

}  // namespace
}  // namespace jvr::test
