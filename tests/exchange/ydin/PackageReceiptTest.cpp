// The registration of a web package in the YD database and its import mark: a package delivered
// again counts one more receipt and is no error, and both changes reach the next confirm list.
#include "tests/exchange/common/requests/YdStoreFixture.h"

namespace jvr::test {
namespace {

constexpr const char* kId = "{7E57D000-0001-4000-8000-000000000046}";

class PackageReceipt : public YdStoreTest {
 protected:
  void Register(const std::string& created) {
    (void)session_->Call("JVR_EXPORT_OUT_PACK.add_new_package",
                         db::Params{{"P_PACKAGE_ID", kId}, {"P_DATETIME_CREATE", created}});
  }
  std::string Receipt() {
    return Rows(
        "SELECT count_receipt, state, datetime_create, datetime_last_receipt = localtimestamp(0) "
        "OR datetime_last_receipt >= localtimestamp(0) - interval '1 minute' FROM yd_in_package_receipt "
        "WHERE package_id = :id",
        {{"id", kId}});
  }
  long long Seq() {
    return std::stoll(Rows("SELECT change_seq FROM yd_in_package_receipt WHERE package_id = :id", {{"id", kId}}));
  }
};

TEST_F(PackageReceipt, RegisteredImportedAndDeliveredAgain) {
  Register("2026-03-06 10:11:12.900");
  EXPECT_EQ(Receipt(), "1|0|2026-03-06 10:11:12|t");
  const long long registered = Seq();

  (void)session_->Call("JVR_EXPORT_OUT_PACK.set_status_imported", db::Params{{"P_PACKAGE_ID", kId}});
  EXPECT_EQ(Receipt(), "1|1|2026-03-06 10:11:12|t");
  EXPECT_GT(Seq(), registered) << "the import mark must reach the next confirm list";

  // The same package once more: one more receipt, no error, the import mark stays until its
  // import is marked again.
  Register("2026-03-06 10:11:12");
  EXPECT_EQ(Receipt(), "2|1|2026-03-06 10:11:12|t");
  EXPECT_EQ(Rows("SELECT count(*) FROM yd_in_package_receipt WHERE package_id = :id", {{"id", kId}}), "1");
}

TEST_F(PackageReceipt, UnknownPackageMarkedImportedChangesNothing) {
  (void)session_->Call("JVR_EXPORT_OUT_PACK.set_status_imported", db::Params{{"P_PACKAGE_ID", kId}});
  EXPECT_EQ(Receipt(), "<no row>");
}

}  // namespace
}  // namespace jvr::test
