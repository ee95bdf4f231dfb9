/*
 * Checks MakeRandomString(length, upper, digits, signs). Lower-case letters are always allowed,
 * and each flag adds one more group. Every result must have exactly the requested length and only
 * allowed characters, and with all groups on, a long result must use each group.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "exchange/common/crypto/RandomString.h"

namespace jvr {
namespace {

constexpr const char* kLower = "abcdefghijklmnopqrstuvwxyz";
constexpr const char* kUpper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr const char* kDigits = "1234567890";
// The escaped backslash is a single character; the group has 28 characters.
constexpr const char* kSigns = "!@#$%^&*()_+=-|\\/?.,<>{}[]:;";

// One flag for each optional group.
struct RandomCase {
  bool upper, digits, signs;
};

// Prints the flags so a failing parameter is readable in the test output.
void PrintTo(const RandomCase& c, std::ostream* out) {
  *out << "upper " << c.upper << " digits " << c.digits << " signs " << c.signs;
}

class MakeRandomStringFlags : public ::testing::TestWithParam<RandomCase> {};

TEST_P(MakeRandomStringFlags, DrawsOnlyFromTheAllowedGroupsAndHasTheRequestedLength) {
  const RandomCase c = GetParam();
  std::string allowed = kLower;
  if (c.upper) allowed += kUpper;
  if (c.digits) allowed += kDigits;
  if (c.signs) allowed += kSigns;
  // Length 0 checks that an empty string comes back; 200 gives the membership check many
  // characters to test.
  for (std::size_t length : {0u, 1u, 10u, 200u}) {
    const std::string text = crypto::MakeRandomString(length, c.upper, c.digits, c.signs);
    EXPECT_EQ(text.size(), length);
    // find_first_not_of returns npos only when every character is in the allowed set, so the order
    // within the groups does not matter.
    EXPECT_EQ(text.find_first_not_of(allowed), std::string::npos) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(Groups, MakeRandomStringFlags,
                         ::testing::Values(RandomCase{false, false, false}, RandomCase{true, false, false},
                                           RandomCase{false, true, false}, RandomCase{false, false, true},
                                           RandomCase{true, true, true}));

// This test relies on chance: 400 characters should hit every group, and two 32-character draws
// should differ.
TEST(MakeRandomString, WithEveryGroupOnALongTextUsesEachGroup) {
  const std::string text = crypto::MakeRandomString(400, true, true, true);
  for (const char* group : {kLower, kUpper, kDigits, kSigns}) {
    EXPECT_NE(text.find_first_of(group), std::string::npos) << group;
  }
  EXPECT_NE(crypto::MakeRandomString(32, true, true, true), crypto::MakeRandomString(32, true, true, true));
}

}  // namespace
}  // namespace jvr
