/*
 * Parameterised tests for two address helpers. SplitAddresses cuts a field into addresses at
 * whichever separator characters the caller passes. IsMailboxAddress decides whether a string is a
 * single mailbox with a dotted domain. Each case is a plain struct run through GoogleTest's
 * value-parameterised tests, and PrintTo keeps failure output short.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "exchange/common/mail/Addresses.h"

namespace jvr::mail {
namespace {

struct SplitCase {
  std::string field;
  std::string separators;
  std::vector<std::string> addresses;
  // GoogleTest calls PrintTo to show a parameter in failure messages; the quotes make leading and
  // trailing blanks and tabs visible.
  friend void PrintTo(const SplitCase& c, std::ostream* os) { *os << '"' << c.field << '"'; }
};

class SplitAddressesTest : public ::testing::TestWithParam<SplitCase> {};

// The cases pin several rules. "/" splits only when it is in the separator set. Brackets split
// like any other separator. Surrounding tabs are trimmed even though "\t" is not a separator, and
// an empty trailing piece is dropped. A field made only of separators, ";;", comes back whole as
// one piece instead of as an empty list.
TEST_P(SplitAddressesTest, GivesThePiecesBetweenTheCallersSeparators) {
  EXPECT_EQ(SplitAddresses(GetParam().field, GetParam().separators), GetParam().addresses);
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitAddressesTest,
                         ::testing::Values(SplitCase{"a@x.ru/b@y.ru", ",; ", {"a@x.ru/b@y.ru"}},
                                           SplitCase{"a@x.ru/b@y.ru", ",; /", {"a@x.ru", "b@y.ru"}},
                                           SplitCase{"(a@x.ru)[b@y.ru]", "()[]", {"a@x.ru", "b@y.ru"}},
                                           SplitCase{"\ta@x.ru\t;", ";", {"a@x.ru"}}, SplitCase{";;", ";", {";;"}}));

struct FormCase {
  const char* name;
  std::string address;
  bool mailbox;
  // The name must be usable as a GoogleTest case name, since the instantiation's name generator
  // returns it unchanged.
  friend void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }
};

class MailboxForm : public ::testing::TestWithParam<FormCase> {};

// The cases fix these limits. The local part may have up to 64 characters (65 and 5000 are
// refused) and must be ASCII. The domain may use Cyrillic, capitals or punycode but needs at least
// two labels, labels under 64 characters, no trailing dot and no hyphen at a label's end. Double
// dots, blanks, a second "@" and angle brackets are refused.
TEST_P(MailboxForm, TellsAMailboxWithADomainFromAnythingElse) {
  EXPECT_EQ(IsMailboxAddress(GetParam().address), GetParam().mailbox) << GetParam().address;
}

// The lambda names each case after FormCase::name, so a failure is reported as, for example,
// LocalPartOf65 instead of by its index.
INSTANTIATE_TEST_SUITE_P(Cases, MailboxForm,
                         ::testing::Values(FormCase{"Plain", "ivanov@example.ru", true},
                                           FormCase{"TagAndDots", "ivan.ivanov+jvr@mail.example.ru", true},
                                           FormCase{"InternationalisedDomain", "ivanov@пример.испытание", true},
                                           FormCase{"CapitalInternationalisedDomain", "Ivanov@ПРИМЕР.РФ", true},
                                           FormCase{"PunycodeDomain", "ivanov@xn--e1afmkfd.xn--80akhbyknj4f", true},
                                           FormCase{"LocalPartOf64", std::string(64, 'a') + "@example.ru", true},
                                           FormCase{"LocalPartOf65", std::string(65, 'a') + "@example.ru", false},
                                           FormCase{"LocalPartOf5000", std::string(5000, 'a') + "@example.ru", false},
                                           FormCase{"Empty", "", false}, FormCase{"Blank", "   ", false},
                                           FormCase{"SeparatorsOnly", ";,", false},
                                           FormCase{"NoDomain", "ivanov", false},
                                           FormCase{"EmptyDomain", "ivanov@", false},
                                           FormCase{"EmptyLocalPart", "@example.ru", false},
                                           FormCase{"OneLabelDomain", "ivanov@localhost", false},
                                           FormCase{"TwoAtSigns", "ivanov@x@example.ru", false},
                                           FormCase{"DoubleDot", "ivan..ivanov@example.ru", false},
                                           FormCase{"BlankInside", "ivan ivanov@example.ru", false},
                                           FormCase{"CyrillicLocalPart", "иванов@example.ru", false},
                                           FormCase{"DomainEndsWithDot", "ivanov@example.", false},
                                           FormCase{"HyphenAtLabelEnd", "ivanov@example-.ru", false},
                                           FormCase{"LabelOf64", "ivanov@" + std::string(64, 'd') + ".ru", false},
                                           FormCase{"AngleBrackets", "<ivanov@example.ru>", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace jvr::mail
