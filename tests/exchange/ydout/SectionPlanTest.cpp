/*
 * Checks the ordered list of section numbers that the package plans return for each mix of source
 * data, dqv flag and new or repeated package. Each case's expected list is built with Cat from the
 * shared runs below plus a few leading numbers. The single parameterised test compares it with
 * RepeatedPackageSections or NewPackageSections.
 */
#include <gtest/gtest.h>

#include <vector>

#include "exchange/ydout/export/SectionPlan.h"

namespace jvr::ydout {
namespace {

// One plan case: repeated chooses which plan function is called, and types is the exact expected
// sequence, order included.
struct PlanCase {
  const char* name;
  SourceData source;
  bool dqv;
  bool repeated;
  std::vector<int> types;
};

void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.name; }

class SectionPlanTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(SectionPlanTest, PackageCarriesItsSectionsInOrder) {
  const PlanCase& c = GetParam();
  EXPECT_EQ(c.repeated ? RepeatedPackageSections(c.source, c.dqv) : NewPackageSections(c.source, c.dqv), c.types);
}

const std::vector<int> kCommon{2, 3, 35, 4, 32, 33, 34, 5, 6, 7};

// Joins the parts in the order given; for NewYDOnly that is {8, 28, 0}, then kCommon, then kYD.
std::vector<int> Cat(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

const std::vector<int> kYD{10, 12, 15, 16, 18, 26, 27, 22, 24, 19, 20, 21, 31, 9, 29, 30, 39, 38, 36, 37};
const std::vector<int> kTqn{11, 13, 17, 14, 23, 25};
// kYD without 12, 15, 16, 18, 26 and 27, the rest in the same order.
const std::vector<int> kRepeatedYD{10, 22, 24, 19, 20, 21, 31, 9, 29, 30, 39, 38, 36, 37};

// Each name becomes the test's suffix, so names must be unique and valid identifiers.
INSTANTIATE_TEST_SUITE_P(
    Plans, SectionPlanTest,
    ::testing::Values(PlanCase{"NewAllSources", SourceData::All, false, false,
                               Cat({{8, 28, 0, 1}, kCommon, kYD, kTqn})},
                      PlanCase{"NewYDOnly", SourceData::YD, false, false, Cat({{8, 28, 0}, kCommon, kYD})},
                      PlanCase{"NewTqnOnly", SourceData::Tqn, false, false, Cat({{8, 28, 1}, kCommon, kTqn})},
                      PlanCase{"NewDqvAll", SourceData::All, true, false, {8, 28, 35, 39, 38, 36, 37}},
                      PlanCase{"NewDqvTqn", SourceData::Tqn, true, false, {8, 28, 35, 39, 38, 36, 37}},
                      PlanCase{"RepeatedAllSources", SourceData::All, false, true,
                               Cat({{6, 4, 32, 33, 34}, kRepeatedYD, {11, 23, 25}})},
                      PlanCase{"RepeatedYDOnly", SourceData::YD, false, true, Cat({{6, 4, 32, 33, 34}, kRepeatedYD})},
                      PlanCase{"RepeatedTqnOnly", SourceData::Tqn, false, true, {6, 4, 32, 33, 34, 11, 23, 25}},
                      PlanCase{"RepeatedDqv", SourceData::YD, true, true, {39, 38, 36, 37}}),
    [](const ::testing::TestParamInfo<PlanCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace jvr::ydout
