#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "admin/web/ExchangeSettings.h"
#include "exchange/common/settings/ServiceProfile.h"
#include "tests/testutils/TempDir.h"

// The SQL files cannot take a key from the table of exchange parameters while compiling; these
// tests hold the names they write to the table, so renaming a row fails here as the C++ files
// fail to compile.
namespace jvr::test {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = JVR_SOURCE_DIR;

// The quoted names of the list the web database lets the operator and the regional administrators
// write (jvr_utils__config_writable), without the ones only the operator may write: the flags of
// the windows, which are no exchange parameters.
std::set<std::string> OperatorWritableList() {
  const std::string sql = ReadFile(kSource / "db/web/010_exchange_params.sql");
  const auto routine = sql.find("FUNCTION jvr_utils__config_writable");
  const auto begin = sql.find("unnest(ARRAY[", routine);
  const auto end = sql.find(']', begin);
  if (routine == std::string::npos || begin == std::string::npos || end == std::string::npos) return {};
  const std::string list = sql.substr(begin, end - begin);
  const std::regex quoted("'([^']*)'");
  std::set<std::string> names;
  for (auto it = std::sregex_iterator(list.begin(), list.end(), quoted); it != std::sregex_iterator(); ++it) {
    names.insert((*it)[1].str());
  }
  return names;
}

// What the operator writes is what JVRAdmin's exchange settings save and the computers of the web
// services, which the administration programs register: the table's names, nothing else.
TEST(ExchangeParametersInSql, TheOperatorsWritableListIsWhatJVRAdminSavesAndTheWebServicesComputers) {
  std::set<std::string> expected;
  for (const auto key : webadmin::ExchangeSaveOrder()) expected.insert(std::string(key.name()));
  for (const auto kind : {settings::ServiceKind::WebIn, settings::ServiceKind::WebOut}) {
    expected.insert(std::string(settings::ProfileOf(kind).computerNameParam.name()));
  }
  EXPECT_EQ(OperatorWritableList(), expected);
}

// Every name of the table's form in `text` that is no row of the table, or whose default differs
// from the row's, as "file: name" or "file: name takes N, the table D".
std::vector<std::string> NamesOffTheTable(const std::string& file, const std::string& text, const std::regex& named) {
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), named); it != std::sregex_iterator(); ++it) {
    const std::string name = (*it)[1].str();
    const settings::ExchangeKey* key = settings::FindExchangeKey(name);
    if (!key) {
      found.push_back(file + ": " + name);
    } else if (it->size() > 2 && (*it)[2].matched && (*it)[2].str() != key->def) {
      found.push_back(file + ": " + name + " takes " + (*it)[2].str() + ", the table " + std::string(key->def));
    }
  }
  return found;
}

// The YD database's routines, its demo seed and the seed script name the parameters they read and
// write as rows of the table, and a routine's default for an unset parameter is the table's.
TEST(ExchangeParametersInSql, EveryParameterTheYDDatabaseNamesIsARowOfTheTableWithItsDefault) {
  const std::regex routineCall(R"((?:set_jvr_param|get_jvr_param|jvr_out_int_param)\('([^']*)'(?:, *(\d+))?)");
  const std::regex seedValue(R"(\('([^']*)', '[^']*'\))");
  std::vector<std::string> found;
  std::set<std::string> named;
  std::vector<fs::path> files{kSource / "scripts/seed-yd.sh"};
  for (const auto* folder : {"db/yd", "db/yd/seed"}) {
    for (const auto& entry : fs::directory_iterator(kSource / folder)) {
      if (entry.path().extension() == ".sql") files.push_back(entry.path());
    }
  }
  for (const auto& file : files) {
    const std::string text = ReadFile(file);
    const std::string name = fs::relative(file, kSource).string();
    for (auto part : NamesOffTheTable(name, text, routineCall)) found.push_back(std::move(part));
    for (auto it = std::sregex_iterator(text.begin(), text.end(), routineCall); it != std::sregex_iterator(); ++it) {
      named.insert((*it)[1].str());
    }
    if (file.filename() == "020_ydout_params.sql") {
      for (auto part : NamesOffTheTable(name, text, seedValue)) found.push_back(std::move(part));
    }
  }
  EXPECT_EQ(found, std::vector<std::string>{});
  // The scan sees what the routines name: the repeats' limit and the status lists' days among them.
  EXPECT_TRUE(named.count("OutRepeatLimit") && named.count("StatusListDays") && named.count("PC_SRV_NAME_YD_OUT"));
}

}  // namespace
}  // namespace jvr::test
