// JVRAdmin's bonus ranges: both tables over the demo ranges of the private web database, the range
// dialog for a new range and for a range changed, and the table as a regional administrator reads it.
#include <QAction>

#include "ComUnits/dialogs/MessageDlgLang.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/bonus/TADBonusRanges.h"
#include "admin/web/bonus/TfmADBonusRanges.h"
#include "platform/db/Session.h"
#include "tests/screenshots/Tour.h"
#include "tests/testutils/TempDir.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::tour {
namespace {

constexpr const char* kProgram = "JVRAdmin";

const AddStop webBonus("webBonus", [](Shooter& s) {
  // The demo ranges (loading them again adds nothing), read as the administration login.
  test::OpenTestSession(test::Side::Web)
      ->ExecuteScript(test::ReadFile(std::string(JVR_SOURCE_DIR "/db/web/seed/030_bonus_coupons_demo.sql")));
  db::Session session(test::TestConnectParams(test::WebLogin::Admin));
  session.Connect();
  const std::string schema = test::TestDatabase(test::Side::Web).schema;
  const auto caption = [](const std::string& kind) {
    return QString::fromStdString(webadmin::rstrBonusRanges + " (" + kind + ")");
  };
  {
    webadmin::TPrMesBonusRanges ranges(session, schema);
    webadmin::TfmADBonusRanges window(ranges, true);
    window.setWindowTitle(caption(webadmin::rstrPrMes));
    s.Shoot(window, kProgram, "fmADBonusRanges", "TfmADBonusRanges: ПРМЕС");
    ShootModal(s, kProgram, {"fmADRangesModify"}, QDialog::Rejected, [&] { window.btnAdd->trigger(); });
    ShootModal(s, kProgram, {"fmADRangesModify_edit"}, QDialog::Rejected, [&] { window.btnEdit->trigger(); });
  }
  {
    webadmin::TPopravkaBonusRanges ranges(session, schema);
    webadmin::TfmADBonusRanges window(ranges, true);
    window.setWindowTitle(caption(webadmin::rstrPopravka));
    s.Shoot(window, kProgram, "fmADBonusRanges_popravka", "TfmADBonusRanges: Поправка");
  }
  {
    db::Session regional(test::TestConnectParams(test::WebLogin::Manager));
    regional.Connect();
    webadmin::TPrMesBonusRanges ranges(regional, schema);
    webadmin::TfmADBonusRanges window(ranges, false);
    window.setWindowTitle(caption(webadmin::rstrPrMes));
    s.Shoot(window, kProgram, "fmADBonusRanges_regional", "TfmADBonusRanges: региональный администратор");
  }
});

}  // namespace
}  // namespace jvr::tour
