// The repeat list of the web-out export while a target stays out of reach: each package keeps its
// own pace, and each attempt is one journal line.
#include <algorithm>
#include <map>

#include <fmt/format.h>

#include "exchange/webout/export/RepeatedExports.h"
#include "tests/exchange/webout/WebOutFixture.h"

namespace jvr::webout::test {
namespace {

namespace fs = std::filesystem;

class RepeatedExportsTest : public WebOutFixture {
 protected:
  void SetSharingFolder(int emitent, const fs::path& folder) {
    connection.session().Execute("UPDATE jvr_emitent SET sharing_folder = :f WHERE emitent_id_web = :e",
                                 db::Params{{"f", folder.string()}, {"e", std::int64_t{emitent}}});
  }
  // The repeat list's jobs of this test's emitents.
  std::vector<std::unique_ptr<TEmitentRepeatedExport>> OwnRepeated() {
    auto jobs = GetRepeatedPackages(Context());
    std::erase_if(jobs, [](const auto& job) {
      return job->Target().emitentWebId != kEmitentA && job->Target().emitentWebId != kEmitentB;
    });
    return jobs;
  }
};

// Emitent A's sharing folder stays out of reach: its package is tried again after 1, 2, 4 and then
// every 8 passes. Emitent B's folder comes back after the first failure: its package goes out at
// its first attempt, whatever A's package waits for.
TEST_F(RepeatedExportsTest, AFailingDeliveryWaitsLongerEachTimeAndHoldsUpNoOtherPackage) {
  const fs::path blockedA = dir / "blocked-a";
  const fs::path blockedB = dir / "blocked-b";
  jvr::test::WriteFile(blockedA, "a file where the sharing folder should be");
  jvr::test::WriteFile(blockedB, "a file where the sharing folder should be");
  SetSharingFolder(kEmitentA, blockedA);
  SetSharingFolder(kEmitentB, blockedB);
  AddRecharge(kEmitentA, 932001);
  AddRecharge(kEmitentB, 932002);
  std::map<int, std::string> ids;
  for (const auto& job : GetNewDataPackages(Context())) {
    const int emitent = job->Target().emitentWebId;
    if (emitent != kEmitentA && emitent != kEmitentB) continue;
    job->Export();
    EXPECT_FALSE(job->Delivered());
    ids[emitent] = job->PackageId();
  }
  ASSERT_EQ(ids.size(), 2U);
  fs::remove(blockedB);
  fs::create_directories(blockedB);

  RepeatedExports repeats;
  std::vector<int> attemptsA;
  std::vector<int> attemptsB;
  for (int pass = 1; pass <= 40; ++pass) {
    journal.clear();
    repeats.Run(OwnRepeated(), {});
    const bool triedA = JournalHas("Repeated Export EmitentWebId = 93001 ");
    if (triedA) attemptsA.push_back(pass);
    if (JournalHas("Repeated Export EmitentWebId = 93002 ")) attemptsB.push_back(pass);
    EXPECT_EQ(ErrorLines(), triedA ? 1U : 0U) << "pass " << pass << ":\n" << JournalText();
    if (triedA) {
      EXPECT_TRUE(JournalHas("Package " + ids[kEmitentA] +
                             " was not delivered; it is sent again later: Moving file "
                             "error #20"))
          << JournalText();
    }
  }
  // The new-data delivery was the first attempt.
  EXPECT_EQ(attemptsA, (std::vector<int>{2, 5, 10, 19, 28, 37}));
  EXPECT_EQ(attemptsB, std::vector<int>{2});
  EXPECT_EQ(FilesIn(blockedB).size(), 1U);
  EXPECT_EQ(Count(fmt::format("SELECT count(*) FROM jvr_web_out_package WHERE package_id = '{}' AND send_date IS "
                              "NOT NULL",
                              ids[kEmitentB])),
            1);
  EXPECT_EQ(jvr::test::ReadFile(blockedA), "a file where the sharing folder should be");

  // A's folder comes back: the package goes out at its next attempt and leaves the list.
  fs::remove(blockedA);
  fs::create_directories(blockedA);
  int pass = 0;
  while (!OwnRepeated().empty() && pass < 10) {
    ++pass;
    repeats.Run(OwnRepeated(), {});
  }
  EXPECT_TRUE(OwnRepeated().empty());
  EXPECT_EQ(FilesIn(blockedA).size(), 1U);
}

}  // namespace
}  // namespace jvr::webout::test
