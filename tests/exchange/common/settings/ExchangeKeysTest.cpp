#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "exchange/common/settings/ExchangeKeys.h"

namespace jvr::settings {
namespace {

// Every two names of `keys` that the databases would take for one parameter, being alike in their
// first 20 characters, as "first = second".
std::vector<std::string> NamesAlikeAsStored(std::span<const ExchangeKey> keys) {
  std::vector<std::string> found;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    for (std::size_t j = i + 1; j < keys.size(); ++j) {
      if (keys[i].name.substr(0, kStoredNameLength) == keys[j].name.substr(0, kStoredNameLength)) {
        found.push_back(std::string(keys[i].name) + " = " + std::string(keys[j].name));
      }
    }
  }
  return found;
}

TEST(ExchangeParameterTable, NoTwoNamesAreAlikeInTheirFirst20Characters) {
  EXPECT_EQ(NamesAlikeAsStored(kExchangeKeys), std::vector<std::string>{});
  // Two names that differ after their 20th character are one parameter to the databases; a name
  // differing within them is another one.
  const ExchangeKey alike[] = {
      {"CheckEmailThreadSeparate", StoredKind::Flag, "1", {}},
      {"CheckEmailThreadSepa", StoredKind::Flag, "1", {}},
      {"CheckEmailThreadSeparately", StoredKind::Flag, "1", {}},
      {"CheckEmailThreadSepA", StoredKind::Flag, "1", {}},
  };
  EXPECT_EQ(NamesAlikeAsStored(alike),
            (std::vector<std::string>{"CheckEmailThreadSeparate = CheckEmailThreadSepa",
                                      "CheckEmailThreadSeparate = CheckEmailThreadSeparately",
                                      "CheckEmailThreadSepa = CheckEmailThreadSeparately"}));
}

}  // namespace
}  // namespace jvr::settings
