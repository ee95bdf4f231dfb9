#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/common/log/Log.h"

namespace jvr::mail {

// Fills a report format positionally: every "%s" item (with an optional "-" and a width, as in
// "%1s" or "%-10s") takes the next argument; the width is a minimum, padded with blanks on the left
// ("-": on the right). "%%" is one percent sign.
[[nodiscard]] std::string FormatReport(std::string_view format, std::initializer_list<std::string_view> args);

// What became of a letter.
enum class SendStatus {
  Pending,  // not tried yet
  Sent,     // the server accepted it
  Refused,  // the server refused it: error code and text are the server's answer
  NotSent,  // never reached the server (the session failed, or the letter could not be built); code 0
};

// The error text of every letter that a failed session left unsent.
inline constexpr std::string_view kSessionFailedText = "not sent: session failed";

// One outgoing letter.
class TLetter {
 public:
  TLetter();
  virtual ~TLetter() = default;
  TLetter(const TLetter&) = delete;
  TLetter& operator=(const TLetter&) = delete;

  // Adds the file when it exists; else logs "File <path> does not exist".
  void AddAttachment(const std::string& path);
  void SetBody(std::vector<std::string> lines) { body_ = std::move(lines); }
  void SetErrorCode(std::uint16_t code) noexcept { errorCode_ = code; }
  void SetErrorText(std::string text) { errorText_ = std::move(text); }
  void SetErrorFormat(std::string format) { failureFormat_ = std::move(format); }
  void SetSuccessFormat(std::string format) { successFormat_ = std::move(format); }
  void SetFrom(std::string from) { from_ = std::move(from); }
  void SetFromName(std::string name) { fromName_ = std::move(name); }
  void SetSubject(std::string subject) { subject_ = std::move(subject); }
  void SetRecipient(std::string recipient) { recipient_ = std::move(recipient); }
  void SetLogCallback(log::LogCallback log) { log_ = std::move(log); }
  void SetStatus(SendStatus status) noexcept { status_ = status; }
  // Set by the gateway just before the message goes to the server: a letter that is then NotSent
  // may have arrived all the same.
  void SetHandedOver() noexcept { handedOver_ = true; }

  // Calls the log callback at level 1 when one is set.
  void Log(std::string_view message) const noexcept;

  // The failure format filled with the error text.
  virtual void ReportFailure();
  // The success format filled with the recipient.
  virtual void ReportSuccess();

  [[nodiscard]] const std::vector<std::string>& attachments() const noexcept { return attachments_; }
  [[nodiscard]] const std::vector<std::string>& body() const noexcept { return body_; }
  [[nodiscard]] std::uint16_t errorCode() const noexcept { return errorCode_; }
  [[nodiscard]] const std::string& errorText() const noexcept { return errorText_; }
  [[nodiscard]] const std::string& failureFormat() const noexcept { return failureFormat_; }
  [[nodiscard]] const std::string& successFormat() const noexcept { return successFormat_; }
  [[nodiscard]] const std::string& from() const noexcept { return from_; }
  [[nodiscard]] const std::string& fromName() const noexcept { return fromName_; }
  [[nodiscard]] const std::string& subject() const noexcept { return subject_; }
  [[nodiscard]] const std::string& recipient() const noexcept { return recipient_; }
  [[nodiscard]] SendStatus status() const noexcept { return status_; }
  [[nodiscard]] bool handedOver() const noexcept { return handedOver_; }

 private:
  std::vector<std::string> attachments_;
  std::vector<std::string> body_;
  std::uint16_t errorCode_ = 0;
  std::string errorText_;
  std::string failureFormat_ = "Error: %1s";
  std::string successFormat_ = "The message has been sent to \"%s\".";
  std::string from_;
  std::string fromName_;
  std::string subject_;
  std::string recipient_;
  log::LogCallback log_;
  SendStatus status_ = SendStatus::Pending;
  bool handedOver_ = false;
};

}  // namespace jvr::mail
