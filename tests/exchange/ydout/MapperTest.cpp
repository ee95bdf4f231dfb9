/*
 * Exercises mappers against the seeded test database through one fixed package id. The fixture
 * connects, seeds and resets packages, and Register records the changed entries under that id;
 * tests that need package-keyed rows call it first. Export renders one record type's list into an
 * in-memory XML data file that pugixml reads back. Parameterised cases pick one item by XPath and
 * compare one field's text. Other tests cover the client-type filter, a list after the send date
 * is set, a coupon-limit row that cannot be mapped, single-row mapping, and the per-package versus
 * per-client-type list calls.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "exchange/common/package/XMLGenerator.h"
#include "exchange/common/records/Records.h"
#include "exchange/common/records/TypeRequestEnum.h"
#include "exchange/ydout/export/Mapper.h"
#include "platform/db/Session.h"
#include "tests/exchange/ydout/YdTestDatabase.h"

namespace jvr::ydout {
namespace {

// The one package id used by Register, by every export and by the list calls, so they all see the
// same registered entries.
constexpr const char* kPackage = "{00000000-AAAA-4000-8000-000000000001}";

class MapperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = test::ConnectYd();
    // Each test starts from the seeded rows with packages reset, so a registration made by an
    // earlier test does not carry over.
    test::SeedAndResetPackages(*session_);
  }
  // Removes the coupon-limit row that CouponLimitWithoutACombinedValueFailsTheList inserts, so a
  // later type 36 export does not hit it.
  void TearDown() override { session_->ExecuteScript("DELETE FROM yd_coupon_limit WHERE customers_id = 'TEST-2'"); }

  void Register() {
    // The creation time is fixed so that exported dates depending on it stay the same from run to
    // run.
    session_->Call("JVR_EXPORT_OUT_PACK.ADD_ENTRIES_TO_PACKAGE",
                   db::Params{{"P_PACKAGE_ID", kPackage}, {"P_DATETIME_CREATE", db::Timestamp{2026, 3, 6, 12}}});
  }

  // The list of one record type as the data file holds it.
  pugi::xml_document Export(int type, int clientType = 0) {
    // The generator keeps its output in memory, with kPackage in the header, so no file is
    // written.
    auto gen = package::TXMLGenerator::InMemory("RequestsData", package::PackageHeader{kPackage, 12345, 1});
    auto mapper = TMapperFactory::CreateMapper(type, *session_);
    {
      package::ListWriter list = gen->BeginList(records::TTypeRequestEnum::GetListName(type));
      // Every record the mapper produces is added to the open list; clientType defaults to 0, a
      // filter that MapperFactoryTest shows every checked mapper answers.
      mapper->ExportList(ListRequest{kPackage, clientType}, [&](const package::TPersistentObject& r) { list.Add(r); });
      // The list is ended, and its writer leaves the inner scope, before the generator's text is
      // read below.
      list.End();
    }
    pugi::xml_document doc;
    // A failed load is recorded as a test failure but still returns the empty document, so the
    // caller's XPath lookup then fails too and names its path.
    EXPECT_TRUE(doc.load_string(gen->String().c_str()));
    return doc;
  }

  std::unique_ptr<db::Session> session_;
};

struct FieldCase {
  int type;
  const char* itemXPath;  // selects the item
  const char* field;
  const char* expected;
};

class MappedFieldTest : public MapperTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(MappedFieldTest, ColumnReachesTheFieldAsTheWebSideReadsIt) {
  const FieldCase& c = GetParam();
  // Registration comes first so that package-keyed record types have entries to export.
  Register();
  const pugi::xml_document doc = Export(c.type);
  const pugi::xpath_node item = doc.select_node(c.itemXPath);
  ASSERT_TRUE(item) << c.itemXPath;
  // pugixml gives an empty string for a missing child's text, so an absent field fails this
  // comparison and prints the item path and field name.
  EXPECT_STREQ(item.node().child(c.field).text().get(), c.expected) << c.itemXPath << "/" << c.field;
}

INSTANTIATE_TEST_SUITE_P(SeededRows, MappedFieldTest,
                         ::testing::Values(
                             // A NULL cancel cause stays "unset" (-1), so the web side stores NULL.
                             FieldCase{19, "//DR_STATE[DR_Request_ID='501']", "Cancel_Cause_ID", "-1"},
                             FieldCase{19, "//DR_STATE[DR_Request_ID='501']", "Date_End", "1899-12-30T00:00:00Z"},
                             FieldCase{20, "//DD_STATE[DR_Request_ID='601']", "Cancel_Cause_ID", "4"},
                             FieldCase{20, "//DD_STATE[DR_Request_ID='601']", "DR_Group_ID", "8"},
                             FieldCase{21, "//OIL_STATE[RCL_Request_ID='701']", "GUID",
                                       "{0E1D0000-0001-4000-8000-000000000001}"},
                             FieldCase{6, "//POS_PRICES[ServiceID='1']", "PosPriceStartDate", "05.03.2026"},
                             FieldCase{6, "//POS_PRICES[ServiceID='1']", "Price_On_POS", "52.35"},
                             FieldCase{9, "//ONL_LIMITS[onl_client_id='ONL-1001']", "limit_type", "6"},
                             FieldCase{30, "//ONL_CARD_LIM[Card_Number='7800000000000001']", "limit_type", "1"},
                             FieldCase{36, "//COUPON_LIMITS[onl_client_id='ONL-1001']", "limit_type", "2"},
                             FieldCase{17, "//CARD_TQN[Num='7900000000000001']", "Expiry_Date", "1899-12-30T00:00:00Z"},
                             FieldCase{17, "//CARD_TQN[Num='7900000000000002']", "Expiry_Date", "2027-12-31T00:00:00Z"},
                             FieldCase{17, "//CARD_TQN[Num='7900000000000001']", "Type", "3"},
                             FieldCase{16, "//CARD_YD[Num='7800000000000002']", "Max_Consumption", "-1"},
                             FieldCase{15, "//ACCOUNT[ID='1001']", "VCSum", "0"},
                             FieldCase{27, "//MIFARE_CLN[MifCrdNum='M-0002']", "Type", "1"},
                             FieldCase{0, "//NEW_CLIENT[ID='1001']", "Name", "ООО \"Ромашка\""},
                             FieldCase{0, "//NEW_CLIENT[ID='1001']", "TrnCount", "1"},
                             FieldCase{23, "//TRN_TQN[ID='2002']", "Discount_Value", "4.5"},
                             FieldCase{22, "//TRN_YD[ID='1002']", "Schema_Number", "-1"},
                             FieldCase{22, "//TRN_YD[ID='1001']", "Date_Of", "2026-03-06T10:15:00Z"},
                             FieldCase{4, "//POS[POS_Number='7']", "OperationID", "1"},
                             FieldCase{8, "//PACKAGE_CONFIRM", "ID", "{A0B0C0D0-0001-4000-8000-000000000001}"}),
                         [](const ::testing::TestParamInfo<FieldCase>& info) {
                           // Builds names such as Type19_0 for the first case, from the record
                           // type and the case's index.
                           return "Type" + std::to_string(info.param.type) + "_" + std::to_string(info.index);
                         });

TEST_F(MapperTest, ClientTypeFilterSelectsFirmsOrPrivatePersons) {
  // Type 16 is exported without Register: filter 1 must yield only the row with ID 1001, and
  // filter 2 only the row with ID 1002.
  const pugi::xml_document firms = Export(16, 1);
  const pugi::xml_document persons = Export(16, 2);
  EXPECT_EQ(firms.select_nodes("//CARD_YD").size(), 1U);
  EXPECT_TRUE(firms.select_node("//CARD_YD[ID='1001']"));
  EXPECT_EQ(persons.select_nodes("//CARD_YD").size(), 1U);
  EXPECT_TRUE(persons.select_node("//CARD_YD[ID='1002']"));
}

TEST_F(MapperTest, EmptyListIsStillAnsweredWithNoRecords) {
  Register();
  // Once the package carries a send date, ExportList is expected to return 0 and never call the
  // callback.
  session_->Call("JVR_EXPORT_OUT_PACK.ADD_SEND_DATE_TO_PACKAGE", db::Params{{"P_PACKAGE_ID", kPackage}});
  auto mapper = TMapperFactory::CreateMapper(16, *session_);
  int records = 0;
  EXPECT_EQ(mapper->ExportList(ListRequest{kPackage, 0}, [&](const auto&) { ++records; }), 0);
  EXPECT_EQ(records, 0);
}

TEST_F(MapperTest, CouponLimitWithoutACombinedValueFailsTheList) {
  // kind_limit 0 with limit_type 2 has no combined limit type, so the type 36 mapper must throw
  // instead of writing a guess.
  session_->ExecuteScript(
      "INSERT INTO yd_coupon_limit (customers_id, services_id, kind_limit, limit_type) VALUES ('TEST-2', 1, 0, 2)");
  Register();
  std::vector<std::string> lines;
  // The third argument receives each journal line; the expected text below shows the level written
  // as an "Error: " prefix.
  auto mapper =
      TMapperFactory::CreateMapper(36, *session_, [&](std::string_view m, log::LogLevel) { lines.emplace_back(m); });
  try {
    mapper->ExportList(ListRequest{kPackage, 0}, [](const auto&) {});
    FAIL() << "no error";
  } catch (const MapperError& e) {
    EXPECT_STREQ(e.what(), "TCouponLimitMapper: no limit type for kind_limit 0 and limit_type 2");
  }
  // One journal line, and the unit of work that the mapper opened is rolled back.
  EXPECT_EQ(lines,
            std::vector<std::string>{"Error: TCouponLimitMapper: no limit type for kind_limit 0 and limit_type 2"});
  EXPECT_FALSE(session_->InTransaction());
}

TEST_F(MapperTest, MapRowGivesANewRecord) {
  // MapRow is given a row fetched directly from the service list, so it is checked apart from any
  // package.
  const db::CallResult result = session_->Call("JVR_EXPORT_OUT_PACK.GET_SERVICE_LIST");
  const db::RowSet& rows = result.Dataset();
  ASSERT_GT(rows.RowCount(), 0);
  const auto record = TMapperFactory::CreateMapper(2, *session_)->MapRow(rows[0]);
  EXPECT_EQ(record->CodeName(), "SERVICE");
}

TEST_F(MapperTest, AMapperHandsRowsOneAtATimeOrAsAListOfItsOwnKind) {
  Register();
  const auto pos = TMapperFactory::CreateMapper(4, *session_);  // listed by package id
  std::vector<int> numbers;
  // EachByPackage returns true because this mapper lists by package, and it visits the same rows
  // in the same order as GetListByPackage; the first POS_Number is compared to check that.
  EXPECT_TRUE(pos->EachByPackage(kPackage, [&](const package::TPersistentObject& r) {
    numbers.push_back(static_cast<const records::TPos&>(r).POS_Number);
  }));
  const std::optional<package::RecordList> list = pos->GetListByPackage(kPackage);
  ASSERT_TRUE(list.has_value());
  ASSERT_EQ(list->size(), numbers.size());
  ASSERT_FALSE(numbers.empty());
  EXPECT_EQ(static_cast<const records::TPos&>(*list->front()).POS_Number, numbers.front());
  EXPECT_FALSE(pos->GetListByClientType(0).has_value());  // no list of that kind
  EXPECT_FALSE(pos->EachByClientType(0, [](const auto&) {}));

  const auto services = TMapperFactory::CreateMapper(2, *session_);  // without parameter
  const std::optional<package::RecordList> all = services->GetListByClientType(1);
  ASSERT_TRUE(all.has_value());
  EXPECT_FALSE(all->empty());
  EXPECT_FALSE(services->GetListByPackage(kPackage).has_value());
  // A guarded list has nothing for the other client type.
  EXPECT_FALSE(TMapperFactory::CreateMapper(14, *session_)->GetListByClientType(1).has_value());
  // None of these list calls may leave a transaction open on the session.
  EXPECT_FALSE(session_->InTransaction());
}

}  // namespace
}  // namespace jvr::ydout
