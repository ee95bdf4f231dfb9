/*
 * Turns one row of the login list into a LoginRow, then into the journal's description of it and
 * the text of its letter, and sets how a TInvitation reports to the journal. LoginRow::From reads
 * the columns by name. DescribeRow and BuildLetterText only read the finished row. BuildLetterText
 * takes its labels from the MailTexts of the LetterContext, so every key it asks for must exist
 * there.
 */
#include "maildaemon/LoginLetter.h"

#include <fmt/format.h>

#include "platform/db/RowSet.h"

namespace jvr::maildaemon {
namespace {

constexpr std::string_view kCrLf = "\r\n";

// The result views the argument's characters, so the caller must copy it before the argument goes
// away, as the EMAIL read does.
std::string_view Trim(std::string_view s) noexcept {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

int AsInt(const db::Row& row, std::string_view column) { return static_cast<int>(row[column].AsInt()); }

}  // namespace

LoginRow LoginRow::From(const db::Row& row) {
  LoginRow r;
  r.clientId = AsInt(row, "CLIENT_ID");
  r.emitentNumber = AsInt(row, "EMITENT_NUMBER");
  r.filialNumber = AsInt(row, "FILIAL_NUMBER");
  r.petrolId = AsInt(row, "WBC_PETROL_ID");
  r.petrolTypeId = AsInt(row, "WBC_PETROL_TYPE_ID");
  r.clientIsTqn = AsInt(row, "CLIENTISTQN");
  r.clientIsBonus = AsInt(row, "CLIENTISBONUS");
  r.email = std::string(Trim(row["EMAIL"].AsString()));
  r.login = row["WBL_LOGIN_MD5"].AsString();
  r.pass = row["PASS"].AsString();
  r.name = row["WBC_NAME"].AsString();
  r.passUnknown = AsInt(row, "PASS_UNKNOWN");
  r.describeDateEnd = row["DESCRIBE_DATE_END"].AsTimestamp();
  // A null LOGIN_ID leaves loginId empty.
  if (!row["LOGIN_ID"].IsNull()) r.loginId = AsInt(row, "LOGIN_ID");
  return r;
}

std::string DescribeRow(const LoginRow& row) {
  const char* type = row.petrolTypeId == 1 ? "Firm" : row.petrolTypeId == 2 ? "PrivatePerson" : "Indefinitely";
  // TQN wins over bonus: a row with both flags 1 is TQN, and one with neither is YD.
  const char* source = row.clientIsTqn == 1 ? "TQN" : row.clientIsBonus == 1 ? "BC" : "YD";
  return fmt::format("WebId = {} Emitent = ({}, {}) PetrolId = {} PetrolClientType = {} SourceType = {}", row.clientId,
                     row.emitentNumber, row.filialNumber, row.petrolId, type, source);
}

std::string BlockDateText(const db::Timestamp& d) {
  std::string text = fmt::format("{:02}.{:02}.{:04}", d.day, d.month, d.year);
  // The hour is not padded: hour 9, minute 5, second 0 appends " 9:05:00", and midnight appends
  // nothing.
  if (d.hour != 0 || d.minute != 0 || d.second != 0) text += fmt::format(" {}:{:02}:{:02}", d.hour, d.minute, d.second);
  return text;
}

std::string BuildLetterText(const LoginRow& row, const LetterContext& c, std::string_view newPassword) {
  const MailTexts& t = c.texts;
  std::string text;
  // A row without a login gets only its name line and the invalid footer. The password mode and
  // block dates play no part.
  if (row.login.empty()) {
    text = t["rstrClientName"] + ": " + row.name;
    text += kCrLf;
    text += c.invalidFooter;
    return text;
  }
  // The labels are plain text, never a format: a language file cannot break the letter.
  text = " " + t["rstrClientName"] + ": " + row.name + " " + std::string(kCrLf) + " " + t["rstrYourLogin"] + " " +
         row.login + " " + std::string(kCrLf) + " " + t["rstrPass"] + " ";
  // Advanced mode puts the new password in place of the stored one and adds no block date.
  if (c.advanced) {
    text += newPassword;
    text += kCrLf;
    return text;
  }
  if (row.passUnknown == 1) {
    text += t["rstrPasswordUnknown"];
    text += kCrLf;
  } else {
    text += row.pass;
  }
  if (c.blockDateMode != -1 && row.describeDateEnd) {
    const std::string date = BlockDateText(*row.describeDateEnd);
    text += "  " + t["rstrBlockDate"] + ": " +
            (date.find("3030") != std::string::npos ? t["rstrBlockDateNotExists"] : date);
    text += kCrLf;
  }
  return text;
}

TInvitation::TInvitation(int clientId, std::optional<int> loginId, std::string description, std::string sentText,
                         std::shared_ptr<LoginLetters> letters, std::string newPassword)
    : clientId_(clientId),
      loginId_(loginId),
      description_(std::move(description)),
      sentText_(std::move(sentText)),
      letters_(std::move(letters)),
      newPassword_(std::move(newPassword)) {
  // ReportFailure fills the three placeholders with the error text, the recipient and the row
  // description, in that order.
  SetErrorFormat("Error. %1s Invalid address: %2s  %3s");
}

void TInvitation::ReportFailure() {
  Log(mail::FormatReport(failureFormat(), {errorText(), recipient(), description_}));
}

void TInvitation::ReportSuccess() {
  Log(mail::FormatReport(sentText_, {recipient(), subject(), std::to_string(clientId_)}));
}

}  // namespace jvr::maildaemon
