/*
 * Checks the connection file a program writes for its side. Both services of that side must read
 * every setting back from it, while a service of the other side rejects it. The file text starts
 * with the side's own section, and the login and password do not appear in clear.
 */
#include <gtest/gtest.h>

#include <string>

#include "admin/common/config/ServiceConnection.h"
#include "exchange/common/settings/TParamsStorage.h"
#include "platform/settings/SiteSettings.h"
#include "tests/admin/common/Sides.h"
#include "tests/testutils/TempDir.h"

namespace jvr::admincommon {
namespace {

using settings::ServiceKind;

// One side under test: which pass phrase it uses, and a service of the opposite side that must not
// accept its file.
struct SideCase {
  const AdminSide* side;
  bool web;
  ServiceKind otherSidesService;
};

// The file a program writes for its side is the file both services of that side read, and no
// service of the other side takes it.
TEST(ConnectionIni, EachSidesFileIsReadByBothOfItsServices) {
  const SideCase cases[] = {{&test::kYdSide, false, ServiceKind::WebIn}, {&test::kWebSide, true, ServiceKind::YDOut}};
  for (const SideCase& c : cases) {
    SCOPED_TRACE(c.side->inServiceName);
    jvr::test::TempDir home;
    const site::SiteSettings site(home / "no-site.ini");
    // The same SiteSettings gives the phrase to the writer here and to the readers below, so both
    // use one phrase.
    const std::string phrase = c.web ? site.PassPhraseWeb() : site.PassPhraseYD();
    ServiceConnectionSettings s;
    s.oraHome = 1;
    s.server = "127.0.0.1:5432/jvr";
    s.schema = "jvr_exch";
    s.login = std::string(c.side->servicesLogin);
    s.logInPath = (home / "in").string();
    s.logOutPath = (home / "out").string();
    s.extendedLog = true;
    // The test expects exactly one planned file for these arguments and writes the generated text
    // at that file's path.
    const auto files = PlanConnectionFiles(3, home.path(), home.path());
    ASSERT_EQ(files.size(), 1u);
    jvr::test::WriteFile(files.front().path, ConnectionIniText(*c.side, files.front(), s, "Pa$s-0123", phrase));

    for (const ServiceKind kind : {c.side->inService, c.side->outService}) {
      settings::TParamsStorage read(kind);
      ASSERT_TRUE(read.ReadConnectionIni(home.path(), site));
      EXPECT_EQ(read.server, s.server);
      EXPECT_EQ(read.oraHome, 1);
      EXPECT_EQ(read.schema, "jvr_exch");
      EXPECT_EQ(read.userName, c.side->servicesLogin);
      EXPECT_EQ(read.password, "Pa$s-0123");
      EXPECT_TRUE(read.extendedLog);
      // Each service takes its own log folder: the in path for the in service, the out path for
      // the out service.
      EXPECT_EQ(read.logFolder, home / (kind == c.side->inService ? "in" : "out"));
    }
    settings::TParamsStorage other(c.otherSidesService);
    // The other side's service reads the same folder and must report failure.
    EXPECT_FALSE(other.ReadConnectionIni(home.path(), site));
  }
}

TEST(ConnectionIni, TheSectionIsTheSidesAndTheSecretsAreNotInClear) {
  ServiceConnectionSettings s;
  s.server = "db";
  s.schema = "JVR";
  s.login = "jvr_web_exch";
  const ConnectionFile file{"Connection.ini", true, false};
  const site::SiteSettings site("/nonexistent/site.ini");
  const std::string web = ConnectionIniText(test::kWebSide, file, s, "secret-1", site.PassPhraseWeb());
  // rfind at position 0 returning 0 means the text starts with this prefix. OraHome=0 is there
  // because s.oraHome was never set, and the user name follows in scrambled form.
  EXPECT_EQ(web.rfind("[CONNECTION_WEB]\nOraHome=0\nServer=db\nScheme=JVR\nUserName=", 0), 0u) << web;
  EXPECT_EQ(web.find("jvr_web_exch"), std::string::npos);
  EXPECT_EQ(web.find("secret-1"), std::string::npos);
  // The empty log path and ExtendedLog=0 come from the unset members of s.
  EXPECT_NE(web.find("\n[LOG]\nLogInPath=\nExtendedLog=0\n"), std::string::npos) << web;
  const std::string yd = ConnectionIniText(test::kYdSide, file, s, "secret-1", site.PassPhraseYD());
  EXPECT_EQ(yd.rfind("[CONNECTION_YD]\n", 0), 0u) << yd;
}

}  // namespace
}  // namespace jvr::admincommon
