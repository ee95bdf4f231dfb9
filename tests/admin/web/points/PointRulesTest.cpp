// What the points and types windows let each login change, tried against the database as the real
// logins, and what each select-all button writes.
#include <gtest/gtest.h>

#include <optional>

#include "admin/web/points/PointsCalls.h"
#include "tests/admin/web/points/PointsWindowsDb.h"
#include "tests/db/web/WebAdminDb.h"

namespace jvr::webadmin::test {
namespace {

class PointRights : public PointsWindowsDb {};

// The windows offer a login a change exactly when the database lets it make that change: each
// offered one passes the database's rights, each withheld one is refused (42501). The calls are
// rolled back. A login the windows do not know is offered everything and left to the database.
TEST_F(PointRights, EachLoginChangesWhatTheDatabaseGrantsIt) {
  struct Case {
    const char* user;
    std::optional<WebLogin> login;
    bool points, types, sign;
  };
  const Case cases[] = {
      {"JVR_USER", WebLogin::Admin, true, true, true},
      {"JVR_OPERATOR", WebLogin::Operator, false, false, false},
      {"WGE_SFEHXQN", WebLogin::Manager, true, true, false},
      {"SOMEONE_ELSE", std::nullopt, true, true, true},
  };
  const std::string point = std::to_string(Points().front());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    const PointsRights rights = PointsRightsOf(c.user);
    EXPECT_EQ(rights.changePoints, c.points);
    EXPECT_EQ(rights.changeTypes, c.types);
    EXPECT_EQ(rights.changeSign, c.sign);
    if (!c.login) continue;
    auto dm = Connect(*c.login);
    ASSERT_EQ(dm->ConnectedUser, c.user);
    const std::pair<bool, std::string> tries[] = {
        {rights.changePoints, "select jvr_utils__update_pos(" + point + ", 'Point 1', 'Street 1', 1, 1)"},
        {rights.changeTypes,
         "select jvr_utils__update_trntype(9811, 1, " + std::to_string(TestManagers::kEmitentA) + ")"},
        {rights.changeSign, "select jvr_utils__change_mark_of_trntype(9811)"},
    };
    for (const auto& [offered, statement] : tries) {
      std::string message;
      EXPECT_EQ(webdb::test::FailureState(dm->Session(), statement, &message), offered ? "" : "42501")
          << statement << ": " << message;
    }
  }
  EXPECT_EQ(Visibility(), "11111");
  EXPECT_EQ(Type(9811), "1+");
}

// Every row is written, changed or not (one call per point), with the other flag as it was.
TEST(PointRulesTest, ASelectAllButtonWritesEveryPointWithItsNewFlag) {
  const std::vector<PosRow> rows{{.posWebId = 1, .visible = 1, .update = 0},
                                 {.posWebId = 2, .visible = 0, .update = 1}};
  struct Case {
    PosFlag flag;
    int target;
    int visible[2];
    int update[2];
  };
  const Case cases[] = {
      {PosFlag::Visible, 1, {1, 1}, {0, 1}},  {PosFlag::Visible, 0, {0, 0}, {0, 1}},
      {PosFlag::Visible, -1, {0, 1}, {0, 1}}, {PosFlag::Update, 1, {1, 0}, {1, 1}},
      {PosFlag::Update, 0, {1, 0}, {0, 0}},   {PosFlag::Update, -1, {1, 0}, {1, 0}},
  };
  for (const Case& c : cases) {
    const std::vector<PosRow> changes = PosFlagChanges(rows, c.flag, c.target);
    ASSERT_EQ(changes.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(changes[i].posWebId, rows[i].posWebId);
      EXPECT_EQ(changes[i].visible, c.visible[i]) << static_cast<int>(c.flag) << " " << c.target << " row " << i;
      EXPECT_EQ(changes[i].update, c.update[i]) << static_cast<int>(c.flag) << " " << c.target << " row " << i;
    }
  }
}

}  // namespace
}  // namespace jvr::webadmin::test
