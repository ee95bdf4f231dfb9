// Clients chosen in the export list window go out with the next YD-out package; clients sent to
// the web but not chosen stay back, every other client goes out as before.
#include <gtest/gtest.h>

#include <QTest>
#include <pugixml.hpp>

#include <cstdlib>
#include <set>

#include "ComUnits/grid/DBGrid.h"
#include "exchange/ydout/export/PackageExport.h"
#include "platform/db/Session.h"
#include "tests/admin/yd/exportlist/ExportListFixture.h"
#include "tests/exchange/common/shell/UncheckedPass.h"
#include "tests/exchange/ydout/ExportFixture.h"
#include "tests/testutils/TempDir.h"

namespace jvr::ydadmin::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPassword = "ydexportlist-pw";

class ExportListExportTest : public ExportListFixture {
 protected:
  void SetUp() override {
    ExportListFixture::SetUp();
    exporter_ = ydout::test::ConnectYd();
    ydout::test::SeedAndResetPackages(*exporter_);
    settings_ = ydout::test::PrepareExport(dir_.path(), kPassword);
  }
  void TearDown() override {
    ::unsetenv("JVR_SETTINGS");
    ExportListFixture::TearDown();
  }

  // Runs the export job; the clients of the package's new-client lists, as "YD 1001" / "TQN 2001".
  std::set<std::string> ExportedClients(const std::string& into) {
    std::vector<std::string> journal;
    const ydout::ExportContext context{ydout::TdmYDOutDataModule(*exporter_),
                                       shell::test::UncheckedPass(),
                                       settings_,
                                       nullptr,
                                       {},
                                       [&](std::string_view m, log::LogLevel) { journal.emplace_back(m); }};
    ydout::TEmitentPackageExport job(context);
    job.Export();
    EXPECT_TRUE(job.Delivered());
    const fs::path archive = settings_.sharingFolder / (fs::path(job.FileName()).stem().string() + ".zip");
    const fs::path out = dir_ / into;
    EXPECT_EQ(jvr::test::RunCommand("unzip -q -P " + std::string(kPassword) + " -o '" + archive.string() + "' -d '" +
                                    out.string() + "'"),
              0)
        << archive;
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file((out / job.FileName()).c_str())) << job.FileName();
    std::set<std::string> clients;
    for (const auto& [list, name] : {std::pair{"NEW_CLIENT_LIST_YD", "YD"}, std::pair{"NEW_CLIENT_LIST_TQN", "TQN"}}) {
      for (const pugi::xpath_node& id : doc.select_nodes((std::string("//") + list + "/*/ID").c_str())) {
        clients.insert(std::string(name) + " " + id.node().text().as_string());
      }
    }
    return clients;
  }

  std::unique_ptr<db::Session> exporter_;
  ydout::ExportSettings settings_;
};

TEST_F(ExportListExportTest, YDOutExportsExactlyTheChosenClientsSentToTheWeb) {
  dm_->SetParam("EXPORT_NEW_CLIENT", "1");
  AddClients({{993211, 1, 1, 1, 0},    // sent to the web, chosen below
              {993212, 1, 2, 1, 0},    // sent to the web, left unchosen
              {993213, 2, 1, 1, 0},    // loyalty module, chosen below
              {993214, 1, 1, 0, 0},    // not in the web yet: goes out as always
              {993215, 2, 2, 4, 0}});  // subscribed: goes out as always
  const std::set<std::string> before = ExportedClients("before");
  for (const char* client : {"YD 993211", "YD 993212", "TQN 993213"}) EXPECT_EQ(before.count(client), 0u) << client;

  OpenWindow(true, false);
  form_->dbgClients->setFocus();
  ASSERT_TRUE(GoTo(993211));
  QTest::keyClick(form_->dbgClients, Qt::Key_Space);
  ASSERT_TRUE(GoTo(993213, 1));
  QTest::keyClick(form_->dbgClients, Qt::Key_Space);
  form_.reset();

  ydout::test::SeedAndResetPackages(*exporter_);
  const std::set<std::string> after = ExportedClients("after");
  std::set<std::string> expected = before;
  expected.insert({"YD 993211", "TQN 993213"});
  EXPECT_EQ(after, expected);
  for (const char* client : {"YD 993214", "TQN 993215", "YD 1001", "YD 1002"}) {
    EXPECT_EQ(after.count(client), 1u) << client;
  }

  // Without the option every client goes out, chosen or not.
  dm_->SetParam("EXPORT_NEW_CLIENT", "0");
  ydout::test::SeedAndResetPackages(*exporter_);
  expected.insert("YD 993212");
  EXPECT_EQ(ExportedClients("all"), expected);
}

}  // namespace
}  // namespace jvr::ydadmin::test
