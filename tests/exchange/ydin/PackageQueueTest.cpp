// Received package names and the queue's order: the oldest package first, each file once, and the
// names that can never be imported here.
#include <gtest/gtest.h>

#include "exchange/common/import/PackageFailure.h"
#include "exchange/ydin/import/PackageQueue.h"

namespace jvr::ydin {
namespace {

// Each case gives a name, the emitent and filial passed to ParseName, and either the data file the
// name must map to or a refusal. Both .zip and .dat map to the .xml of the same stem, and an
// 18-digit stamp keeps only its first 17 digits in that stem. In "12345601" the last two digits
// are the filial and the rest the emitent 123456. A name with emitent 2 or filial 2 differs from
// the expected 1 and 1, so it is refused as from other issuers.
TEST(PackageName, ReadsIssuerTimeStampAndDataFile) {
  const struct {
    const char* name;
    int emitent, filial;
    const char* dataFile;  // empty: refused with `error`
    // nullptr: any refusal text passes, and only its not being transient is checked.
    const char* error;
  } cases[] = {
      {"JVRWebExport_0000101_20140101120000000.zip", 1, 1, "JVRWebExport_0000101_20140101120000000.xml", ""},
      {"JVRWebExport_0000101_20140101120000000.dat", 1, 1, "JVRWebExport_0000101_20140101120000000.xml", ""},
      {"JVRWebExport_0000101_201401011200000003.zip", 1, 1, "JVRWebExport_0000101_20140101120000000.xml", ""},
      {"JVRWebExport_12345601_20140101120000000.zip", 123456, 1, "JVRWebExport_12345601_20140101120000000.xml", ""},
      {"JVRWebExport_0000201_20140101120000000.zip", 1, 1, "", "Packet from other issuers"},
      {"JVRWebExport_0000102_20140101120000000.zip", 1, 1, "", "Packet from other issuers"},
      {"JVRWebExport_0000101_2014010112000000.zip", 1, 1, "", nullptr},
      {"JVRWebExport_0000101_20141301120000000.zip", 1, 1, "", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TPackage p(c.name);
    // A non-empty expected data file means the name must parse; its first character decides which
    // branch runs.
    if (*c.dataFile) {
      p.ParseName(c.emitent, c.filial);
      EXPECT_EQ(p.dataFileName(), c.dataFile);
      EXPECT_EQ(p.emitent(), c.emitent);
      continue;
    }
    try {
      p.ParseName(c.emitent, c.filial);
      // Reached only if ParseName returned instead of throwing for a name that must be refused.
      ADD_FAILURE() << "accepted";
    } catch (const importer::PackageFailure& e) {
      // A refused name must not be flagged transient, whatever its reason.
      EXPECT_FALSE(e.transient());
      if (c.error) {
        EXPECT_STREQ(e.what(), c.error);
      }
    }
  }
}

// Parses as emitent 1, filial 1, so every name given here must be of that issuer or ParseName
// throws out of the test.
std::unique_ptr<TPackage> Parsed(const char* name) {
  auto p = std::make_unique<TPackage>(name);
  p->ParseName(1, 1);
  return p;
}

// AddAndSort returns false for a file name the list already holds; Take hands the packages out
// oldest stamp first.
TEST(PackageList, OldestFirstAndEachFileOnce) {
  TPackageList list;
  EXPECT_TRUE(list.AddAndSort(Parsed("JVRWebExport_0000101_20140101120000000.zip")));
  EXPECT_TRUE(list.AddAndSort(Parsed("JVRWebExport_0000101_20131231235959999.zip")));
  // Shares its first 17 stamp digits with the first name but is a different file, so it is added
  // and ordered after that name.
  EXPECT_TRUE(list.AddAndSort(Parsed("JVRWebExport_0000101_201401011200000001.zip")));
  EXPECT_FALSE(list.AddAndSort(Parsed("JVRWebExport_0000101_20140101120000000.zip"))) << "one name at two scans";
  EXPECT_EQ(list.Count(), 3u);
  // Take drains the list in its order, and the loop ends when it returns null.
  std::vector<std::string> order;
  while (auto p = list.Take()) order.push_back(p->fileName());
  EXPECT_EQ(order, (std::vector<std::string>{"JVRWebExport_0000101_20131231235959999.zip",
                                             "JVRWebExport_0000101_20140101120000000.zip",
                                             "JVRWebExport_0000101_201401011200000001.zip"}));
  // Once the list is drained, Take keeps returning null rather than failing.
  EXPECT_EQ(list.Take(), nullptr);
}

}  // namespace
}  // namespace jvr::ydin
