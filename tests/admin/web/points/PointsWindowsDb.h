#pragma once

#include <memory>
#include <string>
#include <vector>

#include "admin/web/DmMain.h"
#include "tests/admin/web/WebAdminFixture.h"
#include "tests/testutils/ModalScript.h"

namespace jvr::webadmin::test {

// Five points of the first test emitent (numbers 1 to 5, names "Point n" and "Street n", visible,
// following the YD side) and four transaction types (9811 to 9814, in no group, sign "+"); a data
// module connected as `login` (a regional administrator proven as the first test manager) with
// the point and type lists on the first test emitent. Everything is removed afterwards.
class PointsWindowsDb : public ::testing::Test {
 protected:
  static constexpr int kTypes[] = {9811, 9812, 9813, 9814};

  void SetUp() override;
  void TearDown() override;

  // A data module connected as `login`.
  [[nodiscard]] std::unique_ptr<TdmMain> Connect(WebLogin login);

  // The web ids of the test points, by number.
  [[nodiscard]] static std::vector<std::int64_t> Points();
  // One character per test point, by number: its visibility, its update mark.
  [[nodiscard]] static std::string Visibility();
  [[nodiscard]] static std::string Updating();
  // "visibility sign" of a test type for the first test emitent ("1+").
  [[nodiscard]] static std::string Type(int type);
  // The group of a test type ("none" for none).
  [[nodiscard]] static std::string GroupOf(int type);
  // A group made by the owner; removed afterwards.
  [[nodiscard]] int MakeGroup(const std::string& name);

  TestManagers managers_;
  jvr::test::TempDir dir_{"jvr-webpoints"};
  std::unique_ptr<TdmMain> dm_;
  jvr::test::ModalScript modals_;

 private:
  std::vector<int> groups_;
  static void Remove();
};

}  // namespace jvr::webadmin::test
