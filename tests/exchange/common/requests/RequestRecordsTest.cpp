// The records of the web-to-YD direction in their file form: every type written, read back and
// written again gives the same text; the recodings, the element names and the type table.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "exchange/common/package/Errors.h"
#include "exchange/common/package/XMLGenerator.h"
#include "exchange/common/requests/Requests.h"
#include "exchange/common/requests/TypeRequestEnum.h"

namespace jvr::requests {
namespace {

using package::EncodeDateTime;

// Texts that the package must carry unchanged: Cyrillic, characters that Windows-1251 lacks
// (also beyond U+FFFF) and the XML specials.
const std::string kCyrillic = "Иванов Пётр";
// Besides the XML specials, it holds a character beyond U+FFFF, which an escaped column counts as
// two escapes in the last test.
const std::string kOutside = "Ā ẞ ✓ 😀 € <&>";

// One record of each type, every field set to something that is not its default.
std::unique_ptr<RequestRecord> Sample(int type) {
  // The type number chooses the record class, so each branch below fills in one class. Types that
  // no branch matches keep their defaults.
  auto r = TPersistentObjectFactory::CreateObject(type);
  const auto created = EncodeDateTime(2024, 2, 29, 23, 59, 58);
  // Per its comment, the debit type also lands in this branch, so types 0 and 1 get the same
  // values.
  if (auto* x = dynamic_cast<TRechargeRequest*>(r.get())) {  // also the debit request
    // The largest 32-bit int, so the id must survive the text round trip without loss.
    x->Id = 2147483647, x->ClientId = 17, x->ClientType = 2, x->CardNumber = "7826010012345678";
    x->Amount = 1234.5, x->ServiceId = 95, x->DateCreate = created;
  } else if (auto* x = dynamic_cast<TChangeLimitRequest*>(r.get())) {
    x->Id = 3, x->ClientId = 17, x->ClientType = 1, x->CardNumber = "7826";
    x->Amount = 0.1, x->ServiceId = 95, x->DateCreate = created;
    x->DateBegin = EncodeDateTime(1999, 12, 31);
    // Values such as 1e-7, 1e20 and -3.5 make the round trip depend on floats being written in a
    // form that reads back exactly.
    x->CurrentLimitType = 1, x->CurrentLimitKind = 2, x->CurrentLimitAmount = 1e-7;
    x->CurrentLimitService = kCyrillic;
  } else if (auto* x = dynamic_cast<TBlockCardRequest*>(r.get())) {
    x->Id = 4, x->ClientId = -5, x->ClientType = 2, x->CardNumber = "782600000001";
    x->DateCreate = created, x->Comment = kCyrillic + " " + kOutside;
  } else if (auto* x = dynamic_cast<TChangeHolderRequest*>(r.get())) {
    x->Id = 5, x->ClientId = 6, x->ClientType = 1, x->CardNumber = "782600000002";
    x->DateCreate = created, x->NewHolderName = kOutside;
  } else if (auto* x = dynamic_cast<TChangeClientState*>(r.get())) {
    x->Id = 6, x->ClientId = 7, x->ClientType = 2, x->BeforeState = 1, x->NewState = 3;
  } else if (auto* x = dynamic_cast<TStatusRequest*>(r.get())) {
    x->Id = "{6F9619FF-8B86-D011-B42D-00C04FC964FF}";
  } else if (auto* x = dynamic_cast<TPackageConfirm*>(r.get())) {
    x->ID = "{6F9619FF-8B86-D011-B42D-00C04FC964FF}", x->PackagesReceipt = created;
    x->PackagesCount = 3, x->PackagesState = 1;
  } else if (auto* x = dynamic_cast<TOnlineLimitCardRequest*>(r.get())) {
    x->Id = 8, x->ClientId = 9, x->ClientType = 1, x->CardNumber = "7826";
    x->DailyLimit = 100.25, x->WeeklyLimit = 1e20, x->MonthlyLimit = -3.5, x->LimitType = 3;
    x->ServiceId = 95, x->DateCreate = created, x->IsIndLimit = 1;
  } else if (auto* x = dynamic_cast<TCreateCouponRequest*>(r.get())) {
    x->Id = 9, x->TypeVCRequestId = 1, x->GroupId = "{A1B2}", x->OrderId = 77, x->ClientId = 10;
    x->ClientType = 2, x->TypeVCLimitID = 4, x->ServiceId = 95, x->Price = 49.99, x->Nominal = 20;
    x->DeclaredAmount = 5, x->DateExpiration = EncodeDateTime(2030, 1, 1), x->HolderName = kCyrillic;
    x->PhoneNumber = "+7 900 000-00-00", x->Email = "a@b.ru", x->NumSecurityCode = 12;
    x->SecurityCode = "ЯX9", x->DateCreate = created;
  } else if (auto* x = dynamic_cast<TCouponRequest*>(r.get())) {
    x->Id = 10, x->TypeVCRequestId = 2, x->GroupId = "{A1B2}", x->VCGuid = "{C3D4}";
    x->NumSecurityCode = 3, x->SecurityCode = kOutside, x->ClientId = 11, x->ClientType = 1;
    x->DateCreate = created;
  } else if (auto* x = dynamic_cast<TNotificationSubscribeRequest*>(r.get())) {
    x->ClientId = 12, x->NotificationId = 4, x->IsSubscribed = 1;
  } else if (auto* x = dynamic_cast<TFleetManager*>(r.get())) {
    x->ClientId = 13, x->ManagerId = 501, x->ManagerName = kCyrillic + kOutside, x->Phone = "+7 (495)";
    x->OperationId = 2;
  } else if (auto* x = dynamic_cast<TCardDetail*>(r.get())) {
    x->ClientId = 14, x->ClientType = 2, x->CardNumber = "7826", x->Phone = "8 800", x->OperationId = 1;
  }
  return r;
}

// The list element's inner text as the generator writes it.
std::string Written(const std::string& listTag, std::unique_ptr<RequestRecord> record) {
  // The records are written to memory under the "RequestsData" root, so the test can inspect the
  // text without a file.
  auto gen = package::TXMLGenerator::InMemory("RequestsData", {});
  package::RecordList records;
  records.push_back(std::move(record));
  gen->AddList(listTag, records);
  const std::string& text = gen->String();
  // Relies on the generator putting the list tags on their own lines with a two-space indent. If
  // either tag is not found, the marker "<no list>" makes the failure visible instead of calling
  // substr with npos.
  const std::string open = "  <" + listTag + ">\n";
  const auto begin = text.find(open);
  const auto end = text.find("  </" + listTag + ">\n");
  if (begin == std::string::npos || end == std::string::npos) return "<no list>";
  // If the opening tag starts at 10 and is 16 characters long (with its newline), the result runs
  // from 26 up to the closing tag. It is the item text with its own indent and final newline.
  return text.substr(begin + open.size(), end - begin - open.size());
}

// Maps the routine name ("none" when BuildCall returns null) and each bound parameter, as wire
// text or "NULL", so two records compare by what they would send to the database.
std::map<std::string, std::string> Bound(const TPersistentObject& record) {
  db::Params params;
  const char* routine = record.BuildCall(params);
  std::map<std::string, std::string> out{{"routine", routine ? routine : "none"}};
  for (const auto& [name, value] : params.Items()) out[name] = db::ToWireText(value).value_or("NULL");
  return out;
}

TEST(RequestRecords, EveryTypeReadsBackWhatItWroteAndWritesTheSameTextAgain) {
  for (int type = 0; type < kRequestTypeCount; ++type) {
    SCOPED_TRACE(type);
    const std::string& tag = TTypeRequestEnum::GetListName(type);
    auto original = Sample(type);
    // Captured before the move, because Written takes ownership of the record.
    const auto boundBefore = Bound(*original);
    const std::string first = Written(tag, std::move(original));

    pugi::xml_document doc;
    // Wrapping the fragment in L gives it a single root, so the item element is the first child of
    // the root.
    ASSERT_TRUE(doc.load_string(("<L>" + first + "</L>").c_str())) << first;
    auto read = TPersistentObjectFactory::CreateObject(type);
    ASSERT_EQ(doc.first_child().first_child().name(), read->CodeName());
    read->LoadFromXml(doc.first_child().first_child());
    // Create-coupon samples have limit type 4, which the file recoding leaves as 4; reading keeps
    // whatever the file carries.
    if (type == 9) {  // read as the file carries it: recoded 4 stays 4
      EXPECT_EQ(dynamic_cast<TCreateCouponRequest&>(*read).TypeVCLimitID, 4);
    }
    EXPECT_EQ(Bound(*read), boundBefore);
    // Both the bound parameters and the rewritten text must match, so a field that is read but not
    // written, or the reverse, fails here.
    EXPECT_EQ(Written(tag, std::move(read)), first);
  }
}

TEST(RequestRecords, TextsFloatsAndDatesKeepTheirFileForms) {
  const std::string recharge = Written("RECHARGE_LIST", Sample(0));
  // Floats are written in their short form (1234.5, 0.1), and dates in UTC with a Z; a date given
  // without a time gets 00:00:00.
  EXPECT_NE(recharge.find("<Amount>1234.5</Amount>"), std::string::npos) << recharge;
  EXPECT_NE(recharge.find("<DateCreate>2024-02-29T23:59:58Z</DateCreate>"), std::string::npos) << recharge;
  const std::string block = Written("BLOCK_CARD_LIST", Sample(3));
  // The Cyrillic text and the characters outside Windows-1251 are written unchanged; only <, & and
  // > are escaped.
  EXPECT_NE(block.find("<Comment>Иванов Пётр Ā ẞ ✓ 😀 € &lt;&amp;&gt;</Comment>"), std::string::npos) << block;
  const std::string limit = Written("CHANGE_LIMIT_LIST", Sample(2));
  EXPECT_NE(limit.find("<Amount>0.1</Amount>"), std::string::npos) << limit;
  EXPECT_NE(limit.find("<DateBegin>1999-12-31T00:00:00Z</DateBegin>"), std::string::npos) << limit;
}

TEST(RequestRecords, ElementNamesAreTheFileFormatsOwnSpelling) {
  const struct {
    int type;
    std::vector<std::string> elements;
  } cases[] = {
      {7, {"<ID>", "<PackagesReceipt>", "<PackagesCount>3</PackagesCount>", "<PackagesState>"}},
      {12, {"<ClientId>", "<ManaagerId>501</ManaagerId>", "<ManaagerName>", "<Phone>", "<OperationId>"}},
      {10, {"<ClientPetrolId>11</ClientPetrolId>", "<ClientTypePetrolId>1</ClientTypePetrolId>", "<VCGuid>"}},
      {5, {"<Id>6</Id>", "<BeforeState>1</BeforeState>", "<NewState>3</NewState>"}},
      {6, {"<STATUS_REQUEST>\n      <Id>{6F9619FF-8B86-D011-B42D-00C04FC964FF}</Id>"}},
  };
  for (const auto& c : cases) {
    const std::string text = Written(TTypeRequestEnum::GetListName(c.type), Sample(c.type));
    for (const auto& e : c.elements) EXPECT_NE(text.find(e), std::string::npos) << c.type << " " << e << "\n" << text;
  }
}

TEST(RequestRecords, CouponLimitTypeIsRecodedInTheFileOnlyAndTwiceTheSame) {
  // Pairs of field value and file value: 1 and 2 swap, 3 becomes 0, and 4 and 0 stay as they are.
  const std::pair<int, int> cases[] = {{1, 2}, {2, 1}, {3, 0}, {4, 4}, {0, 0}};
  for (const auto& [value, inFile] : cases) {
    TCreateCouponRequest r;
    r.TypeVCLimitID = value;
    package::RecordList list;
    auto gen = package::TXMLGenerator::InMemory("RequestsData", {});
    list.push_back(std::make_unique<TCreateCouponRequest>(r));
    gen->AddList("CREATE_COUPON_LIST", list);
    // Writing the same list twice must give the same element both times and leave the field
    // unchanged. This shows the recoding is done on the written text only, not stored back into
    // the record.
    gen->AddList("CREATE_COUPON_LIST", list);
    const std::string& text = gen->String();
    const std::string element = "<TypeVCLimitID>" + std::to_string(inFile) + "</TypeVCLimitID>";
    const auto first = text.find(element);
    ASSERT_NE(first, std::string::npos) << value << "\n" << text;
    // The search starts after the first match, so it finds the second list's element.
    EXPECT_NE(text.find(element, first + 1), std::string::npos) << value;
    EXPECT_EQ(dynamic_cast<TCreateCouponRequest&>(*list[0]).TypeVCLimitID, value);
  }
}

TEST(RequestRecords, OnlineLimitTypeIsWrittenAsAFloatReadAsAnIntegerAndBoundRecoded) {
  const struct {
    int web;
    const char* bound;
  } cases[] = {{1, "1"}, {2, "0"}, {3, "2"}, {0, "NULL"}, {4, "NULL"}};
  for (const auto& c : cases) {
    TOnlineLimitCardRequest r;
    r.LimitType = c.web;
    const std::string text = Written("CHANGE_CARD_ONLINE_LIMIT_LIST", std::make_unique<TOnlineLimitCardRequest>(r));
    EXPECT_NE(text.find("<LimitType>" + std::to_string(c.web) + "</LimitType>"), std::string::npos) << text;
    EXPECT_EQ(Bound(r).at("P_LIMIT_TYPE"), c.bound) << c.web;
  }
  pugi::xml_document doc;
  ASSERT_TRUE(
      doc.load_string("<CHANGE_CARD_ONLINE_LIMIT><Id>1</Id><ClientId>1</ClientId><ClientType>1</ClientType>"
                      "<CardNumber/><DailyLimit>1</DailyLimit><WeeklyLimit>1</WeeklyLimit><MonthlyLimit>1"
                      "</MonthlyLimit><LimitType>2.5</LimitType><ServiceId>1</ServiceId><DateCreate>"
                      "2024-01-01T00:00:00Z</DateCreate><IsIndLimit>0</IsIndLimit></CHANGE_CARD_ONLINE_LIMIT>"));
  // A LimitType of 2.5 must stop the read with RecordReadError, naming both the item and the
  // element.
  TOnlineLimitCardRequest r;
  try {
    r.LoadFromXml(doc.first_child());
    ADD_FAILURE() << "a fractional limit type was read";
  } catch (const package::RecordReadError& e) {
    EXPECT_STREQ(e.what(), "Item \"CHANGE_CARD_ONLINE_LIMIT\": '2.5' in element \"LimitType\" is not a valid integer");
  }
}

TEST(RequestRecords, AnItemWithoutOneOfItsElementsCannotBeRead) {
  pugi::xml_document doc;
  // The item has ManagerId but not ManaagerId. A missing element is an error even when a similar
  // name is present.
  ASSERT_TRUE(
      doc.load_string("<FLEET_MANAGER><ClientId>1</ClientId><ManagerId>2</ManagerId><ManaagerName/>"
                      "<Phone/><OperationId>1</OperationId></FLEET_MANAGER>"));
  TFleetManager r;
  try {
    r.LoadFromXml(doc.first_child());
    ADD_FAILURE() << "read without ManaagerId";
  } catch (const package::RecordReadError& e) {
    EXPECT_STREQ(e.what(), "Item \"FLEET_MANAGER\": element \"ManaagerId\" is missing");
  }
}

TEST(RequestTypes, EveryNumberHasItsListTagAndARecordOfItsItemTag) {
  const char* items[] = {"RECHARGE",       "DEBIT",           "CHANGE_LIMIT",
                         "BLOCK_CARD",     "CHANGE_HOLDER",   "CHANGE_CLIENT_STATE",
                         "STATUS_REQUEST", "PACKAGE_CONFIRM", "CHANGE_CARD_ONLINE_LIMIT",
                         "CREATE_COUPON",  "COUPON_REQUEST",  "NOTIFICATION_REQUEST",
                         "FLEET_MANAGER",  "CARD_DETAIL"};
  // The items table is in type-number order. Each list tag is the item tag plus "_LIST", and
  // GetTypeByListName must map it back to the same number.
  for (int type = 0; type < kRequestTypeCount; ++type) {
    const std::string& tag = TTypeRequestEnum::GetListName(type);
    EXPECT_EQ(tag, std::string(items[type]) + "_LIST");
    EXPECT_EQ(TTypeRequestEnum::GetTypeByListName(tag), type);
    auto record = TPersistentObjectFactory::CreateObject(type);
    ASSERT_TRUE(record) << type;
    EXPECT_EQ(record->CodeName(), items[type]);
  }
  EXPECT_EQ(TTypeRequestEnum::GetTypeByListName("CHANGE_CARD_ONLINE_LIMIT_LIST"), 8);
  // 14 is one past the last type and -1 is below the first; CreateObject returns null for both.
  EXPECT_FALSE(TPersistentObjectFactory::CreateObject(14));
  EXPECT_FALSE(TPersistentObjectFactory::CreateObject(-1));
  // Lookup by list tag is case-sensitive and accepts only list tags, so a lowercase tag, an item
  // tag, an unknown tag and an empty one all throw.
  for (const char* tag : {"change_card_online_limit_list", "NEW_CLIENT_LIST_YD", "RECHARGE", ""}) {
    try {
      (void)TTypeRequestEnum::GetTypeByListName(tag);
      ADD_FAILURE() << tag;
    } catch (const package::UnknownDataType& e) {
      EXPECT_STREQ(e.what(), "Unknown data type");
    }
  }
  EXPECT_THROW((void)TTypeRequestEnum::GetListName(14), package::UnknownDataType);
  EXPECT_THROW((void)TTypeRequestEnum::GetListName(-1), package::UnknownDataType);
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// With a limit of 40: ASCII and Cyrillic count 1 each. A character outside Windows-1251 counts 6
// for its escape, and one beyond U+FFFF counts 12. So 36 + 6 = 42 cuts before ✓, while 34 + 6 = 40
// fits and the b cuts. Likewise 30 + 12 is cut but 28 + 12 fits exactly.
TEST(AnsiColumn, ATextIsCutBeforeTheCharacterThatWouldPassTheLimitNeverInsideAnEscape) {
  const std::string forty(40, 'a');
  const struct {
    std::string text;
    std::string fitted;
    bool cut;
  } cases[] = {
      {forty, forty, false},
      {forty + "b", forty, true},
      {Repeat("я", 40), Repeat("я", 40), false},  // one character each
      {"Я" + Repeat("ж", 39) + "ё", "Я" + Repeat("ж", 39), true},
      {std::string(36, 'a') + "✓b", std::string(36, 'a'), true},  // the escape "\u2713" needs 6
      {std::string(34, 'a') + "✓b", std::string(34, 'a') + "✓", true},
      {std::string(30, 'a') + "😀", std::string(30, 'a'), true},  // two escapes, 12 characters
      {std::string(28, 'a') + "😀", std::string(28, 'a') + "😀", false},
      {"", "", false},
  };
  for (const auto& c : cases) {
    const AnsiColumnText r = FitAnsiColumn(c.text, 40);
    EXPECT_EQ(r.text, c.fitted) << c.text;
    EXPECT_EQ(r.cut, c.cut) << c.text;
  }
}

}  // namespace
}  // namespace jvr::requests
