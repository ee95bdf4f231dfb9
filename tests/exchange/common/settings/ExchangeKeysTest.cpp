#include <gtest/gtest.h>

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "exchange/common/settings/ExchangeKeys.h"
#include "tests/testutils/TempDir.h"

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

// A file naming a parameter as the programs do, compiled against the table found first under
// `include`; the compiler's exit status, its messages in `messages`.
int CompileNaming(const std::filesystem::path& include, const test::TempDir& dir, std::string_view name,
                  std::string& messages) {
  const auto file = dir / "names_a_key.cpp";
  test::WriteFile(file, "#include \"exchange/common/settings/ExchangeKeys.h\"\nconstexpr jvr::settings::Key kKey = \"" +
                            std::string(name) + "\";\n");
  const auto out = dir / "messages.txt";
  const int status =
      test::RunCommand(std::string(JVR_CXX_COMPILER) + " -std=c++20 -fsyntax-only -I" + include.string() + " -I" +
                       JVR_SOURCE_DIR + " " + file.string() + " > " + out.string() + " 2>&1");
  messages = test::ReadFile(out);
  return status;
}

// A key is made only from a row of the table: a place that names a parameter compiles while the
// table has its row, and renaming the row in the table alone stops the build there.
TEST(ExchangeParameterTable, RenamingARowStopsTheBuildWhereverItsOldNameIsWritten) {
  test::TempDir dir("jvr-keys");
  std::string messages;
  EXPECT_EQ(CompileNaming(JVR_SOURCE_DIR, dir, "SMTPServer", messages), 0) << messages;

  const auto renamed = dir / "renamed";
  std::string table = test::ReadFile(std::filesystem::path(JVR_SOURCE_DIR) / "exchange/common/settings/ExchangeKeys.h");
  const std::string row = "{\"SMTPServer\",";
  const auto at = table.find(row);
  ASSERT_NE(at, std::string::npos);
  table.replace(at, row.size(), "{\"SMTPHost\",");
  std::filesystem::create_directories(renamed / "exchange/common/settings");
  test::WriteFile(renamed / "exchange/common/settings/ExchangeKeys.h", table);
  EXPECT_NE(CompileNaming(renamed, dir, "SMTPServer", messages), 0);
  EXPECT_NE(messages.find("not an exchange parameter"), std::string::npos) << messages;
  EXPECT_NE(messages.find("names_a_key.cpp:2:"), std::string::npos) << messages;
  EXPECT_EQ(CompileNaming(renamed, dir, "SMTPHost", messages), 0) << messages;
}

}  // namespace
}  // namespace jvr::settings
