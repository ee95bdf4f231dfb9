/*
 * Reads one NEW_CLIENT item per case into a TNewClient. Every element is present except Phone,
 * which each case includes or leaves out. A case either expects the Phone and ClientType read or,
 * when error is set, the exact exception message. A type 3 client has its phone read, a type 2
 * client's phone is ignored, and a type 4 client without one cannot be read.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "exchange/common/records/Records.h"

namespace jvr::records {
namespace {

struct PhoneCase {
  const char* name;
  int type;
  bool withPhone;
  const char* phone;  // what the record holds
  const char* error;  // or why it cannot be read
  // Lets gtest print a failing case by its name.
  friend void PrintTo(const PhoneCase& c, std::ostream* os) { *os << c.name; }
};

class NewClientPhoneTest : public ::testing::TestWithParam<PhoneCase> {};

// "Phone" belongs to the loyalty module's clients (types 3 and 4); the others need not carry it.
TEST_P(NewClientPhoneTest, PhoneIsReadOnlyForLoyaltyClients) {
  const PhoneCase& c = GetParam();
  std::string xml = "<NEW_CLIENT><ID>5</ID><Type>" + std::to_string(c.type) +
                    "</Type><Name>A</Name><RptName>A</RptName><EMail>a@b.c</EMail><InBL>0</InBL>"
                    "<MaxCrdNum>1</MaxCrdNum><SLALFlag>0</SLALFlag><SLINFlag>0</SLINFlag><MLALFlag>0</MLALFlag>"
                    "<MLINFlag>0</MLINFlag>" +
                    std::string(c.withPhone ? "<Phone>+7 123</Phone>" : "") + "<TrnCount>0</TrnCount></NEW_CLIENT>";
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(xml.c_str()));
  TNewClient client;
  // An empty error string means the read must succeed.
  if (*c.error) {
    try {
      client.LoadFromXml(doc.first_child());
      FAIL() << "read";
    } catch (const std::exception& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
    return;
  }
  client.LoadFromXml(doc.first_child());
  EXPECT_EQ(client.Phone, c.phone);
  EXPECT_EQ(client.ClientType, c.type);
}

INSTANTIATE_TEST_SUITE_P(Cases, NewClientPhoneTest,
                         ::testing::Values(PhoneCase{"FirmWithoutPhone", 1, false, "", ""},
                                           PhoneCase{"PersonWithPhone", 2, true, "", ""},
                                           PhoneCase{"LoyaltyFirmWithPhone", 3, true, "+7 123", ""},
                                           PhoneCase{"LoyaltyPersonWithoutPhone", 4, false, "",
                                                     "Item \"NEW_CLIENT\": element \"Phone\" is missing"}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace jvr::records
