#include <gtest/gtest.h>

#include "ComUnits/data/DataSet.h"
#include "admin/web/config/EmitentCrypt.h"
#include "admin/web/emitents/EmitentsCalls.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"
#include "tests/admin/web/WebAdminFixture.h"

namespace jvr::webadmin::test {
namespace {

// The data module as the regional administrators' login and as the operator, with two test
// managers each administering one emitent.
class ManagerRightsTest : public FreshDataModule {
 protected:
  TestManagers managers_;

  void ConnectAs(WebLogin login) { dm_->Connect(LoginParams(login)); }
  // The emitent ids of the emitent list as the session sees it.
  std::vector<int> Emitents() {
    data::DataSet& list = *dm_->oqEmitentSelect;
    list.SetParam("P_ALL_EMITENT", std::int64_t{1});
    list.Close();
    list.Open();
    std::vector<int> ids;
    for (int row = 0; row < list.RecordCount(); ++row) {
      ids.push_back(list.Value(row, list.FieldIndex("EMITENT_ID_WEB")).toInt());
    }
    return ids;
  }
  static bool Holds(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }
};

TEST_F(ManagerRightsTest, AManagerReachesOnlyHisOwnEmitents) {
  ConnectAs(WebLogin::Manager);
  // Not yet proven: no emitent at all.
  EXPECT_TRUE(Emitents().empty());
  ASSERT_EQ(dm_->AuthenticateManager(TestManagers::kManagerA, TestManagers::kPasswordA), ManagerCheck::Accepted);
  EXPECT_EQ(dm_->CurrentManagerId, TestManagers::kManagerA);
  const std::vector<int> ids = Emitents();
  EXPECT_TRUE(Holds(ids, TestManagers::kEmitentA));
  EXPECT_FALSE(Holds(ids, TestManagers::kEmitentB));
  // Another manager's emitent is refused, and nothing stays open.
  try {
    StoreEmitentCrypt(dm_->Session(), TestManagers::kEmitentB, true, true, std::nullopt);
    FAIL() << "changed another manager's emitent";
  } catch (const db::DbError& e) {
    EXPECT_EQ(e.sqlState(), "42501");
  }
  EXPECT_FALSE(dm_->Session().InTransaction());
  EXPECT_EQ(OwnerValue("select use_import_crypt from jvr_emitent where emitent_id_web = 9812"), "0");
  StoreEmitentCrypt(dm_->Session(), TestManagers::kEmitentA, true, false, std::nullopt);
  EXPECT_EQ(OwnerValue("select use_import_crypt from jvr_emitent where emitent_id_web = 9811"), "1");
}

struct CheckCase {
  const char* password;
  ManagerCheck check;
  int wrongAfter;
};

// A wrong password is counted and the count stays (it is no error that would roll it back); the
// fifth in a row locks the manager, and then even the right one is refused.
TEST_F(ManagerRightsTest, WrongPasswordsAreCountedUntilTheManagerIsLocked) {
  ConnectAs(WebLogin::Manager);
  const CheckCase cases[] = {
      {"wrong-1", ManagerCheck::Wrong, 1},
      {"", ManagerCheck::Wrong, 2},
      {TestManagers::kPasswordB, ManagerCheck::Wrong, 3},
      {"wrong-4", ManagerCheck::Wrong, 4},
      {"wrong-5", ManagerCheck::Locked, 5},
      {TestManagers::kPasswordA, ManagerCheck::Locked, 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dm_->AuthenticateManager(TestManagers::kManagerA, c.password), c.check) << c.password;
    EXPECT_EQ(TestManagers::WrongPasswords(TestManagers::kManagerA), c.wrongAfter) << c.password;
    EXPECT_EQ(dm_->CurrentManagerId, -1) << c.password;
    EXPECT_EQ(dm_->GetLastManagerId(), -1) << c.password;
  }
  EXPECT_TRUE(TestManagers::Locked(TestManagers::kManagerA));
  EXPECT_TRUE(Emitents().empty());
}

TEST_F(ManagerRightsTest, TheOperatorIsRefusedWhatItsWindowsHide) {
  ConnectAs(WebLogin::Operator);
  EXPECT_EQ(dm_->ConnectedUser, "JVR_OPERATOR");
  // The managers' list.
  try {
    dm_->oqManager->Open();
    FAIL() << "the operator read the managers";
  } catch (const db::DbError& e) {
    EXPECT_EQ(e.sqlState(), "42501");
  }
  // The regional check.
  EXPECT_THROW((void)dm_->AuthenticateManager(TestManagers::kManagerA, TestManagers::kPasswordA), db::DbError);
  // The visibility of new points: refused, rolled back, and the list shows the stored value.
  const std::vector<int> ids = Emitents();
  ASSERT_TRUE(dm_->oqEmitentSelect->Locate("EMITENT_ID_WEB", {TestManagers::kEmitentA}));
  EXPECT_THROW(SetPosVisible(dm_->Session(), TestManagers::kEmitentA, 0), db::DbError);
  EXPECT_FALSE(dm_->Session().InTransaction());
  dm_->oqEmitentSelect->Refresh();
  EXPECT_EQ(OwnerValue("select isvisible from jvr_emitent where emitent_id_web = 9811"), "1");
  EXPECT_EQ(dm_->oqEmitentSelect->FieldValue("EMITENT_ID_WEB").toInt(), TestManagers::kEmitentA);
  EXPECT_EQ(dm_->oqEmitentSelect->FieldValue("ISVISIBLE").toInt(), 1);
}

TEST_F(ManagerRightsTest, TheAdministratorTogglesTheVisibilityOfNewPoints) {
  ConnectAs(WebLogin::Admin);
  (void)Emitents();
  ASSERT_TRUE(dm_->oqEmitentSelect->Locate("EMITENT_ID_WEB", {TestManagers::kEmitentB}));
  EXPECT_EQ(dm_->oqEmitentSelect->FieldValue("FULL_EM_NAME").toString(), "[9812, 0] Test emitent B");
  EXPECT_EQ(dm_->oqEmitentSelect->FieldValue("TYPE_CHANGE_STR").toString(), "по сети");
  SetPosVisible(dm_->Session(), TestManagers::kEmitentB, 0);
  dm_->oqEmitentSelect->Refresh();
  EXPECT_EQ(OwnerValue("select isvisible from jvr_emitent where emitent_id_web = 9812"), "0");
  EXPECT_EQ(dm_->oqEmitentSelect->FieldValue("EMITENT_ID_WEB").toInt(), TestManagers::kEmitentB);
  EXPECT_EQ(dm_->oqEmitentSelect->FieldValue("ISVISIBLE").toInt(), 0);
}

}  // namespace
}  // namespace jvr::webadmin::test
