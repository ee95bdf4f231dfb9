#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/common/mail/Letter.h"
#include "maildaemon/MailTexts.h"
#include "platform/db/Value.h"

namespace jvr::db {
class Row;
}

namespace jvr::maildaemon {

// One row of v_jvr_logins_for_mail.
struct LoginRow {
  int clientId = 0;
  int emitentNumber = 0;
  int filialNumber = 0;
  int petrolId = 0;
  int petrolTypeId = 0;  // 1 firm, 2 private person
  int clientIsTqn = 0;
  int clientIsBonus = 0;
  std::string email;  // trimmed
  std::string login;  // empty: the client has no login
  std::string pass;   // the current password, when the database knows it
  std::string name;
  int passUnknown = 0;
  std::optional<db::Timestamp> describeDateEnd;  // the block date
  std::optional<int> loginId;

  [[nodiscard]] static LoginRow From(const db::Row& row);
};

// "WebId = 5 Emitent = (7, 1) PetrolId = 1234 PetrolClientType = Firm SourceType = YD".
[[nodiscard]] std::string DescribeRow(const LoginRow& row);

// A block date as the letters show it: "dd.mm.yyyy", with " h:nn:ss" when it is not midnight,
// whatever the machine's locale.
[[nodiscard]] std::string BlockDateText(const db::Timestamp& date);

// What BuildLetterText needs besides the row.
struct LetterContext {
  const MailTexts& texts;
  std::string_view invalidFooter;  // the template put after the name of a row without login
  int blockDateMode = -1;          // TYPE_BLOCK_DESCRIBE; -1: no block dates
  bool advanced = false;           // ADV_PASS_SECUR: a new temporary password per row
};

// The text of the letter of a row. With advanced password security `newPassword` is the
// temporary password made for the row (stored before the letter goes).
[[nodiscard]] std::string BuildLetterText(const LoginRow& row, const LetterContext& context,
                                          std::string_view newPassword = {});

// What separates the addresses of a client's e-mail field (see mail::SplitAddresses).
inline constexpr std::string_view kAddressSeparators = ",; ";

// The letters of one login that are on their way in one pass; the one that finishes last ends the
// login (its status then follows from all its letters).
class LoginLetters {
 public:
  explicit LoginLetters(int count) noexcept : open_(count) {}
  // True for the letter that finishes last.
  bool Finish() noexcept { return open_.fetch_sub(1) == 1; }

 private:
  std::atomic<int> open_;
};

// A login letter to one address: knows its client (and login), the letters of the login it goes
// with, the new password it carries (advanced password security; stored when it is handed over)
// and reports as the journal wants it.
class TInvitation : public mail::TLetter {
 public:
  TInvitation(int clientId, std::optional<int> loginId, std::string description, std::string sentText,
              std::shared_ptr<LoginLetters> letters = {}, std::string newPassword = {});

  // "Error. <error text> Invalid address: <recipient>  <row description>"
  void ReportFailure() override;
  // The text rstrLetterSent filled with the recipient, the subject and the client id.
  void ReportSuccess() override;

  [[nodiscard]] int clientId() const noexcept { return clientId_; }
  [[nodiscard]] std::optional<int> loginId() const noexcept { return loginId_; }
  [[nodiscard]] const std::string& description() const noexcept { return description_; }
  [[nodiscard]] const std::string& newPassword() const noexcept { return newPassword_; }
  // True when this is the last letter of its login to finish; call once per letter.
  bool Finish() noexcept { return !letters_ || letters_->Finish(); }

 private:
  int clientId_;
  std::optional<int> loginId_;
  std::string description_;
  std::string sentText_;
  std::shared_ptr<LoginLetters> letters_;
  std::string newPassword_;
};

}  // namespace jvr::maildaemon
