#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "exchange/common/crypto/XorScramble.h"
#include "exchange/common/settings/TEmitentParamStorage.h"
#include "exchange/common/settings/TParamsStorage.h"
#include "exchange/common/settings/TdmConnection.h"
#include "platform/db/Session.h"
#include "tests/testutils/ExchangeFixture.h"
#include "tests/testutils/ServiceTestSupport.h"
#include "tests/testutils/TempDir.h"

namespace jvr {
namespace {

using settings::ServiceKind;

// One parameter changed from the valid set, and what the reading then gives.
struct ParamCase {
  // Printed by PrintTo, so gtest names each case by this text rather than by a byte dump of the
  // struct.
  const char* title;
  ServiceKind kind;
  // Values replace those of the valid set, and only the first "{dir}" in a value becomes the
  // temporary folder's path.
  std::map<std::string, std::string> changes;
  const char* error;   // "" when the reading succeeds
  settings::Key name;  // the parameter to look at afterwards (when the reading succeeds)
  int integer;         // its number (flags: 1 on, 0 off)
  const char* text;    // its text; nullptr: not checked
};

// gtest finds this overload by argument-dependent lookup when it prints a parameter in test names
// and failure output.
void PrintTo(const ParamCase& c, std::ostream* os) { *os << c.title; }

class ReadDBParamsCases : public ::testing::TestWithParam<ParamCase> {
 protected:
  // Points the site settings at a file the test never writes, overwriting any outer value so the
  // machine's settings cannot leak into a case.
  void SetUp() override { setenv("JVR_SETTINGS", (dir / "no-site.ini").c_str(), 1); }
  // Fresh for each case and passed to ReadDBParams as home, so relative folders resolve below it:
  // "import" becomes "{dir}/import/".
  test::TempDir dir;
};

// Expected by the web-side cases, while the YD-out case expects kYDAdmin; the text depends on the
// service kind.
constexpr const char* kAdmin =
    "Exchange settings are not specified. Please specify correct exchange settings in JVR Admin";
constexpr const char* kYDAdmin = "Exchange settings are not specified. Please specify correct settings in JVR YD Admin";

TEST_P(ReadDBParamsCases, ConvertsEachKindAsTheServiceReadsIt) {
  const ParamCase& c = GetParam();
  auto values = test::ValidParams(c.kind, dir.path());
  // Binding by copy lets the placeholder be replaced without touching the case's const map.
  for (auto [name, value] : c.changes) {
    // 5 is the length of "{dir}".
    if (const auto at = value.find("{dir}"); at != std::string::npos) value.replace(at, 5, dir.path().string());
    values[name] = value;
  }
  // Writes the whole set, not just the changes, into the database of the kind's side.
  test::SetParams(test::SideOf(c.kind), values);
  settings::TdmConnection connection;
  test::ConnectTestDatabase(connection, test::SideOf(c.kind));
  settings::TParamsStorage params(c.kind);
  try {
    params.ReadDBParams(connection, dir.path());
    // Reaching this line with a non-empty expected error fails the case, since the reading should
    // have thrown.
    EXPECT_EQ(std::string(c.error), "");
    EXPECT_EQ(params.dbVersion.substr(0, 7), "2.9.2.0");
  } catch (const settings::SettingsError& e) {
    EXPECT_EQ(std::string(e.what()), c.error);
    // Failing cases stop here, so their name, integer and text fields are never checked.
    return;
  }
  // Only the exact text "1" turns a flag on: "01" and "true" both read as 0.
  EXPECT_EQ(params.Integer(c.name), c.integer);
  // nullptr skips the text check, while "" demands an empty text, as the TimeList case does.
  if (c.text) {
    std::string expected = c.text;
    if (const auto at = expected.find("{dir}"); at != std::string::npos) expected.replace(at, 5, dir.path().string());
    EXPECT_EQ(params.Text(c.name), expected);
  }
}

// Built at static initialization; the "scrambled value" case expects Text to give back "pop-user",
// so the reading unscrambles POP3Login.
const std::string kScrambledUser = crypto::ScrambleToHex("pop-user");

// An interval of 0 is refused for the web-in and YD-in intervals, and for YD-out only under
// ScheduleType 0, not with a time list. Port values that are empty or malformed read as 0, except
// that YD-in needs POP3Port while Pop3EnableYDIn is 1 and YD-out needs SMTPPort unless TypeChange
// is 0. Folders gain a trailing slash, and a drive-letter path is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadDBParamsCases,
    ::testing::Values(
        ParamCase{"flag 1 is on", ServiceKind::WebIn, {{"Pop3Enable", "1"}}, "", "Pop3Enable", 1, nullptr},
        ParamCase{"flag 01 is off", ServiceKind::WebIn, {{"Pop3Enable", "01"}}, "", "Pop3Enable", 0, nullptr},
        ParamCase{
            "flag true is off", ServiceKind::YDIn, {{"Pop3EnableYDIn", "true"}}, "", "Pop3EnableYDIn", 0, nullptr},
        ParamCase{"empty required flag", ServiceKind::WebIn, {{"POP3Ssl", ""}}, kAdmin, "POP3Ssl", 0, nullptr},
        ParamCase{"empty required integer on YD-out",
                  ServiceKind::YDOut,
                  {{"SOURCE_DATA", ""}},
                  kYDAdmin,
                  "SOURCE_DATA",
                  0,
                  nullptr},
        ParamCase{"malformed integer",
                  ServiceKind::WebOut,
                  {{"IntervalWeb", "12x"}},
                  "'12x' is not a valid integer value",
                  "IntervalWeb",
                  0,
                  nullptr},
        ParamCase{"negative integer", ServiceKind::YDOut, {{"TypeChange", "-1"}}, "", "TypeChange", -1, nullptr},
        ParamCase{"interval 0",
                  ServiceKind::WebIn,
                  {{"IntervalWebInSrvc", "0"}},
                  "Exchange parameter IntervalWebInSrvc must be 1 or more, not 0",
                  "IntervalWebInSrvc",
                  0,
                  nullptr},
        ParamCase{"YD-in interval 0",
                  ServiceKind::YDIn,
                  {{"CIntervalYDInSrvc", "0"}},
                  "Exchange parameter CIntervalYDInSrvc must be 1 or more, not 0",
                  "CIntervalYDInSrvc",
                  0,
                  nullptr},
        ParamCase{"YD-out interval 0 with an interval schedule",
                  ServiceKind::YDOut,
                  {{"Interval", "0"}, {"ScheduleType", "0"}},
                  "Exchange parameter Interval must be 1 or more, not 0",
                  "Interval",
                  0,
                  nullptr},
        ParamCase{"YD-out interval 0 with a time list",
                  ServiceKind::YDOut,
                  {{"Interval", "0"}, {"ScheduleType", "1"}},
                  "",
                  "Interval",
                  0,
                  nullptr},
        ParamCase{"integer or 0: empty", ServiceKind::WebIn, {{"POP3Port", ""}}, "", "POP3Port", 0, nullptr},
        ParamCase{"integer or 0: malformed", ServiceKind::WebOut, {{"SMTPPort", "x25"}}, "", "SMTPPort", 0, nullptr},
        ParamCase{"YD-in POP3Port empty while POP3 is on",
                  ServiceKind::YDIn,
                  {{"Pop3EnableYDIn", "1"}, {"POP3Port", ""}},
                  "'' is not a valid integer value",
                  "POP3Port",
                  0,
                  nullptr},
        ParamCase{"YD-in POP3Port empty while POP3 is off",
                  ServiceKind::YDIn,
                  {{"POP3Port", ""}},
                  "",
                  "POP3Port",
                  0,
                  nullptr},
        ParamCase{"YD-out SMTPPort empty while mail delivers",
                  ServiceKind::YDOut,
                  {{"SMTPPort", ""}},
                  "'' is not a valid integer value",
                  "SMTPPort",
                  0,
                  nullptr},
        ParamCase{"YD-out SMTPPort empty without mail",
                  ServiceKind::YDOut,
                  {{"SMTPPort", ""}, {"TypeChange", "0"}},
                  "",
                  "SMTPPort",
                  0,
                  nullptr},
        ParamCase{"optional text empty", ServiceKind::YDOut, {{"TimeList", ""}}, "", "TimeList", 0, ""},
        ParamCase{
            "scrambled value", ServiceKind::WebIn, {{"POP3Login", kScrambledUser}}, "", "POP3Login", 0, "pop-user"},
        ParamCase{"scrambled value that is no hex",
                  ServiceKind::YDIn,
                  {{"POP3Pass", "XYZ"}},
                  "Exchange parameter POP3Pass: Scrambled value is not hexadecimal text",
                  "POP3Pass",
                  0,
                  nullptr},
        ParamCase{"long name found on its first 20 characters",
                  ServiceKind::WebIn,
                  {{"CheckEmailThreadSeparate", "1"}},
                  "",
                  "CheckEmailThreadSeparate",
                  1,
                  nullptr},
        ParamCase{"folder gets a trailing slash",
                  ServiceKind::YDIn,
                  {{"CFolderYDImport", "{dir}/in/deep"}},
                  "",
                  "CFolderYDImport",
                  0,
                  "{dir}/in/deep/"},
        ParamCase{"relative folder taken from home",
                  ServiceKind::WebIn,
                  {{"FolderWebImport", "import"}},
                  "",
                  "FolderWebImport",
                  0,
                  "{dir}/import/"},
        ParamCase{"web-out without its export folder",
                  ServiceKind::WebOut,
                  {{"FolderWebExport", ""}},
                  "Exchange parameter FolderWebExport names no folder; the service needs one",
                  "FolderWebExport",
                  0,
                  nullptr},
        ParamCase{"Windows folder",
                  ServiceKind::YDOut,
                  {{"FolderExport", "D:\\Export"}},
                  "The folder of FolderExport is a Windows path: D:\\Export",
                  "FolderExport",
                  0,
                  nullptr},
        ParamCase{"computer name missing",
                  ServiceKind::WebOut,
                  {{"PC_SRV_NAME_WEB_OUT", ""}},
                  kAdmin,
                  "PC_SRV_NAME_WEB_OUT",
                  0,
                  nullptr}));

// Without the fixture, this test sets up the temporary folder and the site settings variable
// itself.
TEST(ReadDBParams, MakesFoldersWithTheirParentsAndReportsOneItCannotMake) {
  test::TempDir dir;
  setenv("JVR_SETTINGS", (dir / "no-site.ini").c_str(), 1);
  // An empty regular file, so a folder planned below it cannot be created and the system reports
  // "Not a directory".
  test::WriteFile(dir / "blocker", "");
  auto values = test::ValidParams(ServiceKind::WebIn, dir.path());
  // Two missing parents, so creation must make the whole chain.
  values["FolderSharing"] = (dir / "a" / "b" / "sharing").string();
  values["FolderWebImport"] = (dir / "blocker" / "import").string();
  test::SetParams(test::Side::Web, values);
  settings::TdmConnection connection;
  test::ConnectTestDatabase(connection, test::Side::Web);
  settings::TParamsStorage params(ServiceKind::WebIn);
  std::vector<std::string> lines;
  // No try here: a folder that cannot be made is reported through the callback, whose level is
  // ignored, while the reading itself still succeeds.
  params.ReadDBParams(connection, dir.path(), [&](std::string_view m, log::LogLevel) { lines.emplace_back(m); });
  EXPECT_TRUE(std::filesystem::is_directory(dir / "a" / "b" / "sharing"));
  // Exactly one line, so creating the nested sharing folder logged nothing.
  EXPECT_EQ(lines, (std::vector<std::string>{"Error: Cannot create folder " + (dir / "blocker" / "import").string() +
                                             ": Not a directory"}));
}

TEST(TEmitentParamStorage, ReadsTheOwnEmitentsSettingsOrNothing) {
  const std::unique_ptr<db::Session> opened = test::OpenTestSession(test::Side::Web);
  db::Session& session = *opened;
  // Removes rows a failed run may have left, so the insert below cannot collide on these ids.
  session.Execute("DELETE FROM jvr_emitent WHERE emitent_id_web IN (990001, 990002)");
  // The first row is its own owner (9901/0 matches 9901/0); the second is owned by 9901 but has
  // numbers 9902/3.
  session.Execute(
      "INSERT INTO jvr_emitent (emitent_id_web, emitent_number, filial_number, emitent_num_owner, filial_num_owner,"
      " emitent_name, use_import_crypt, use_export_crypt, export_key_data) VALUES"
      " (990001, 9901, 0, 9901, 0, 'Own', 1, 1, 'ABCDEF'),"
      " (990002, 9902, 3, 9901, 0, 'Branch', 1, 0, null)");
  settings::TdmConnection connection;
  test::ConnectTestDatabase(connection, test::Side::Web);
  // Looked up by emitent number 9901 and filial 0, which match the first row.
  const settings::TEmitentParamStorage own(9901, connection, 0);
  EXPECT_TRUE(own.useImportCrypt());
  EXPECT_TRUE(own.useExportCrypt());
  EXPECT_EQ(own.exportKeyData(), "ABCDEF");
  EXPECT_EQ(own.emitentId(), 990001);
  // The row exists with use_import_crypt 1, yet the answers are the defaults (false, id 0, empty
  // key), because the owner numbers differ from its own.
  const settings::TEmitentParamStorage branch(9902, connection, 3);  // not its own owner
  EXPECT_FALSE(branch.useImportCrypt());
  EXPECT_EQ(branch.emitentId(), 0);
  EXPECT_EQ(branch.exportKeyData(), "");
  // EXPECT failures do not abort, so this cleanup runs unless a call above throws.
  session.Execute("DELETE FROM jvr_emitent WHERE emitent_id_web IN (990001, 990002)");
}

}  // namespace
}  // namespace jvr
