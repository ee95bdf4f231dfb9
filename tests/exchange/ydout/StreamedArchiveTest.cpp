#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <map>
#include <string>
#include <vector>

#include "exchange/common/archive/ArchiveUtils.h"
#include "exchange/common/package/PackageReader.h"
#include "exchange/ydout/export/PackageExport.h"
#include "platform/db/Session.h"
#include "tests/exchange/common/archive/ZipHelpers.h"
#include "tests/exchange/ydout/ExportFixture.h"
#include "tests/testutils/SmallFileSystem.h"
#include "tests/testutils/TempDir.h"

namespace jvr::ydout {
namespace {

namespace fs = std::filesystem;

// The package's data file is streamed into its archive entry as the lists are read: the archive is
// what the web side reads, whether opened by Info-ZIP or by our own reader.
class StreamedArchiveTest : public test::ExportFixture {
 protected:
  void TearDown() override {
    session_->ExecuteScript("DELETE FROM yd_transaction WHERE trn_guid LIKE '{FULLDISK-%'");
    ExportFixture::TearDown();
  }

  // Transactions enough for an archive of some MiB, on a seeded card of the own issuer.
  void SeedManyTransactions(int count) {
    session_->ExecuteScript(
        "INSERT INTO yd_transaction (trn_guid, card_num, emt_pos, fil_pos, pos_num, term_num, dateof, srv_id, amount,"
        " cost_on_pos, cost_client, price_on_pos, price_client, schema_num, trn_type, acc_comment)"
        " SELECT format('{FULLDISK-%s}', lpad(i::text, 10, '0')), '7800000000000001', 12345, 1, 7, i % 4,"
        "  timestamp '2026-03-06 10:15:00' + i * interval '1 second', 1 + i % 3, (i % 60) + 0.25,"
        "  (i % 60) * 52.35, (i % 60) * 51.9, 52.35, 51.9, 1, 1, 'Заправка №' || i"
        " FROM generate_series(1, " +
        std::to_string(count) + ") i");
  }

  // The last list the export began before `line` was journalled.
  std::string ListBefore(const std::string& line) const {
    std::string last;
    for (const std::string& entry : journal_) {
      if (entry == line) return last;
      if (entry.size() > 5 && entry.compare(entry.size() - 5, 5, "_LIST") == 0) last = entry;
    }
    return "(not journalled)";
  }
};

TEST_F(StreamedArchiveTest, OurReaderOpensTheStreamedPackageAndReadsEveryItem) {
  SeedManyTransactions(3000);
  TEmitentPackageExport exportJob(Context());
  exportJob.Export();
  ASSERT_TRUE(exportJob.Delivered());
  const std::vector<fs::path> shared = Shared();
  ASSERT_EQ(shared.size(), 1U);
  // The data file is the streamed entry; the order file, known whole, is not.
  EXPECT_EQ(jvr::test::EntriesWithDataDescriptor(shared[0]), std::vector<std::string>{exportJob.FileName()});
  EXPECT_TRUE(jvr::test::AllEntriesEncrypted(shared[0]));

  const fs::path out = dir_ / "ours";
  fs::create_directories(out);
  archive::UnpackArchive(shared[0], out, kPassword, archive::UnpackLimits{std::uint64_t{1} << 32, 1000});
  EXPECT_EQ(package::ReadOrderList(out / "XmlOrderList.xml"), std::vector<std::string>{exportJob.FileName()});
  package::PackageReader reader(out / exportJob.FileName());
  ASSERT_TRUE(reader.HasRoot());
  EXPECT_EQ(reader.Header().packageId, exportJob.PackageId());
  std::map<std::string, int> items;
  std::string list;
  pugi::xml_node item;
  while (reader.OpenList(list)) {
    while (reader.NextItem(item)) ++items[list];
  }
  const int transactions =
      static_cast<int>(session_
                           ->Query("select count(*) as n from jvr_export_out_pack__get_trn_yd_list(:id)",
                                   db::Params{{"id", exportJob.PackageId()}})
                           .First("N")
                           .AsInt());
  EXPECT_EQ(items["TRN_YD_LIST"], transactions);
  EXPECT_GE(transactions, 3000);
  EXPECT_GT(items["CLIENT_EXPORT_YD_LIST"], 0);
}

TEST_F(StreamedArchiveTest, AFullDiskWhileTheDataStreamsLeavesNoFileAndThePackageUnsent) {
  jvr::test::SmallFileSystem disk(256 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << disk.reason();
  SeedManyTransactions(40000);
  settings_.exportFolder = disk.path();
  std::string id, name;
  {
    TEmitentPackageExport exportJob(Context());
    id = exportJob.PackageId();
    name = exportJob.FileName();
    exportJob.Export();
    EXPECT_FALSE(exportJob.Delivered());
  }
  const std::string failure = "Error: Cannot make the archive of " + name + ": Cannot write the archive " +
                              (disk.path() / fs::path(name).replace_extension(".zip.part")).string() +
                              ": No space left on device";
  EXPECT_TRUE(Journalled(failure));
  // The disk filled up in the middle of the transactions: nothing after them was written.
  EXPECT_EQ(ListBefore(failure), "TRN_YD_LIST");
  EXPECT_TRUE(Journalled("Error: Package " + id + " was not delivered; the next package covers its changes"));
  EXPECT_TRUE(Files(disk.path()).empty());
  EXPECT_TRUE(Shared().empty());
  EXPECT_EQ(SendDate(id), "");
  EXPECT_FALSE(session_->InTransaction());
}

}  // namespace
}  // namespace jvr::ydout
