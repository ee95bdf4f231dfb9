/*
 * Tests the mail daemon's pieces that can be checked without mail or a database: the login letter
 * text built from a login row and a letter context, address splitting, the row description, and
 * the journal lines of an invitation. Letter cases start from one base row that With copies and
 * changes, and they run through a parameterised test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/common/mail/Addresses.h"
#include "maildaemon/LoginLetter.h"

namespace jvr::test {
namespace {

using maildaemon::BuildLetterText;
using maildaemon::LetterContext;
using maildaemon::LoginRow;

// The base row, client 5 with a known password and no block date. Every letter case and the
// description test start from it.
LoginRow Row() {
  LoginRow r;
  r.clientId = 5;
  r.name = "ООО Ромашка";
  r.login = "romashka";
  r.pass = "5romashka";
  r.loginId = 11;
  return r;
}

// mode and advanced go into LetterContext. newPassword is shown in place of the stored password
// only in the advanced case. text is the whole expected letter body.
struct LetterCase {
  const char* title;
  LoginRow row;
  int mode;
  bool advanced;
  std::string newPassword;
  std::string text;
};

// Gives gtest the case title in failure output instead of a byte dump of the struct.
void PrintTo(const LetterCase& c, std::ostream* os) { *os << c.title; }

class LetterText : public ::testing::TestWithParam<LetterCase> {};

TEST_P(LetterText, IsBuiltFromTheRowAndTheLabels) {
  const LetterCase& c = GetParam();
  // A default MailTexts supplies the labels. The footer string passed next shows up only in the
  // case without a login.
  const maildaemon::MailTexts texts;
  EXPECT_EQ(BuildLetterText(c.row, LetterContext{texts, "Обратитесь к администратору.\r\n", c.mode, c.advanced},
                            c.newPassword),
            c.text);
}

// The common start of a letter with a login: a blank before each label and CR LF between lines.
// Each case appends its password part.
const std::string kHead = " Наименование клиента: ООО Ромашка \r\n Ваш логин romashka \r\n Пароль ";

// Copies the base row and applies one change, so each case differs from it only in the fields
// shown.
LoginRow With(std::function<void(LoginRow&)> change) {
  LoginRow r = Row();
  change(r);
  return r;
}

// Mode -1 leaves out the block date even when one is set. With mode 0 and a date, it is appended
// after the password with two blanks. A year of 3030 prints "не задана". An unknown password puts
// the administrator prompt on its own line before the date. The advanced case prints the new
// password with no date. Without a login, only the name and the footer remain, with no leading
// blank.
INSTANTIATE_TEST_SUITE_P(
    Cases, LetterText,
    ::testing::Values(
        LetterCase{"known password, no block dates", Row(), -1, false, "", kHead + "5romashka"},
        LetterCase{"known password with a block date on the same line",
                   With([](LoginRow& r) { r.describeDateEnd = db::Timestamp{2026, 3, 1, 0, 0, 0}; }), 0, false, "",
                   kHead + "5romashka  Дата блокировки: 01.03.2026\r\n"},
        LetterCase{"a block date with a time of day",
                   With([](LoginRow& r) { r.describeDateEnd = db::Timestamp{2026, 12, 31, 9, 5, 7}; }), 1, false, "",
                   kHead + "5romashka  Дата блокировки: 31.12.2026 9:05:07\r\n"},
        LetterCase{"a block date in 3030 is not set",
                   With([](LoginRow& r) { r.describeDateEnd = db::Timestamp{3030, 1, 1, 0, 0, 0}; }), 0, false, "",
                   kHead + "5romashka  Дата блокировки: не задана\r\n"},
        LetterCase{"no block date", Row(), 0, false, "", kHead + "5romashka"},
        LetterCase{"block dates off", With([](LoginRow& r) {
                     r.describeDateEnd = db::Timestamp{2026, 3, 1};
                   }),
                   -1, false, "", kHead + "5romashka"},
        LetterCase{"unknown password on its own line", With([](LoginRow& r) {
                     r.passUnknown = 1;
                     r.pass.clear();
                     r.describeDateEnd = db::Timestamp{2026, 3, 1};
                   }),
                   0, false, "",
                   kHead + "Для создания пароля обратитесь к администратору\r\n  Дата блокировки: 01.03.2026\r\n"},
        LetterCase{"advanced security: the new password, no block date", With([](LoginRow& r) {
                     // The date is set here but does not appear in the expected text of the
                     // advanced case.
                     r.describeDateEnd = db::Timestamp{2026, 3, 1};
                   }),
                   0, true, "Xy7kPq2mZa", kHead + "Xy7kPq2mZa\r\n"},
        LetterCase{"no login: the name and the invalid footer", With([](LoginRow& r) { r.login.clear(); }), 0, true, "",
                   "Наименование клиента: ООО Ромашка\r\nОбратитесь к администратору.\r\n"}));

struct SplitCase {
  std::string field;
  std::vector<std::string> addresses;
};

class SplitAddresses : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitAddresses, GivesTheAddressesOfTheField) {
  EXPECT_EQ(mail::SplitAddresses(GetParam().field, maildaemon::kAddressSeparators), GetParam().addresses);
}

// Commas, semicolons and blanks separate addresses, and empty pieces are dropped. A field that
// yields no address at all ("   ", "", ",;") comes back whole as its one entry.
INSTANTIATE_TEST_SUITE_P(Cases, SplitAddresses,
                         ::testing::Values(SplitCase{"a@x.ru", {"a@x.ru"}},
                                           SplitCase{"a@x.ru, b@y.ru", {"a@x.ru", "b@y.ru"}},
                                           SplitCase{"a@x.ru;b@y.ru;;", {"a@x.ru", "b@y.ru"}},
                                           SplitCase{" a@x.ru  b@y.ru ", {"a@x.ru", "b@y.ru"}},
                                           SplitCase{"   ", {"   "}}, SplitCase{"", {""}}, SplitCase{",;", {",;"}}));

// Type ids 1, 2 and 3 read Firm, PrivatePerson and Indefinitely. The source is YD without flags
// and BC with clientIsBonus. It is TQN once clientIsTqn is set, even while clientIsBonus is still
// 1.
TEST(DescribeRow, NamesTheClientTypeAndSource) {
  LoginRow r = Row();
  r.emitentNumber = 7;
  r.filialNumber = 1;
  r.petrolId = 1234;
  r.petrolTypeId = 1;
  EXPECT_EQ(maildaemon::DescribeRow(r),
            "WebId = 5 Emitent = (7, 1) PetrolId = 1234 PetrolClientType = Firm SourceType = YD");
  r.petrolTypeId = 2;
  r.clientIsBonus = 1;
  EXPECT_EQ(maildaemon::DescribeRow(r),
            "WebId = 5 Emitent = (7, 1) PetrolId = 1234 PetrolClientType = PrivatePerson SourceType = BC");
  r.petrolTypeId = 3;
  r.clientIsTqn = 1;
  EXPECT_EQ(maildaemon::DescribeRow(r),
            "WebId = 5 Emitent = (7, 1) PetrolId = 1234 PetrolClientType = Indefinitely SourceType = TQN");
}

// A failure line is "Error. ", the error text, "Invalid address: ", the recipient, two blanks and
// the row description. A success line fills the three %s of the language text with the recipient,
// the subject and the first constructor argument, 5.
TEST(Invitation, ReportsFailureAndSuccessInTheJournalsWords) {
  std::vector<std::string> lines;
  maildaemon::TInvitation letter(5, 11, "WebId = 5", "Письмо по адресу \"%s\" отправлено. Тема: \"%s\". ID=%s");
  letter.SetLogCallback([&](std::string_view m, log::LogLevel) { lines.emplace_back(m); });
  letter.SetRecipient("a@x.ru");
  letter.SetSubject("Приглашение - JVR");
  letter.SetErrorText("550 5.1.1 unknown");
  letter.ReportFailure();
  letter.ReportSuccess();
  EXPECT_EQ(lines,
            (std::vector<std::string>{"Error. 550 5.1.1 unknown Invalid address: a@x.ru  WebId = 5",
                                      "Письмо по адресу \"a@x.ru\" отправлено. Тема: \"Приглашение - JVR\". ID=5"}));
}

// Only the checked parts are pinned. %d and %n stay as literal text, the recipient fills the first
// %s, and the line ends with the subject, the id 5 and the lone % left as is. The part around
// %99999s is not asserted.
TEST(Invitation, ALanguageTextWithBadSpecifiersCannotBreakTheReport) {
  std::vector<std::string> lines;
  maildaemon::TInvitation letter(5, std::nullopt, "WebId = 5", "%d %n %s %99999s %s %s %s %");
  letter.SetLogCallback([&](std::string_view m, log::LogLevel) { lines.emplace_back(m); });
  letter.SetRecipient("a@x.ru");
  letter.SetSubject("S");
  letter.ReportSuccess();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].starts_with("%d %n a@x.ru ")) << lines[0];
  EXPECT_TRUE(lines[0].ends_with("S 5   %")) << lines[0];
}

}  // namespace
}  // namespace jvr::test
