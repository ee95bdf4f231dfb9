// The decisions of the points and types windows that need no database: which login changes what,
// and what each select-all button writes.
#include <gtest/gtest.h>

#include "admin/web/points/PointCalls.h"

namespace jvr::webadmin::test {
namespace {

TEST(PointRulesTest, EachLoginChangesWhatTheDatabaseGrantsIt) {
  struct Case {
    const char* user;
    bool points, types, sign;
  };
  const Case cases[] = {
      {"JVR_USER", true, true, true},
      {"JVR_OPERATOR", false, false, false},
      {"WGE_SFEHXQN", true, true, false},
      {"SOMEONE_ELSE", true, true, true},
  };
  for (const Case& c : cases) {
    const PointsRights rights = PointsRightsOf(c.user);
    EXPECT_EQ(rights.changePoints, c.points) << c.user;
    EXPECT_EQ(rights.changeTypes, c.types) << c.user;
    EXPECT_EQ(rights.changeSign, c.sign) << c.user;
  }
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
