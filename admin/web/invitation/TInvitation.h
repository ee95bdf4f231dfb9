#pragma once

#include <string>

#include "exchange/common/mail/Letter.h"

namespace jvr::webadmin {

// An invitation letter: a letter that knows its client and reports with the client's label.
class TInvitation : public mail::TLetter {
 public:
  TInvitation(int clientId, std::string label);

  // "Error:  <recipient> <label> - <error text>"
  void ReportFailure() override;
  // "ok: <recipient> <label>"
  void ReportSuccess() override;

  [[nodiscard]] int clientId() const noexcept { return clientId_; }
  [[nodiscard]] const std::string& label() const noexcept { return label_; }

 private:
  int clientId_;
  std::string label_;
};

// The report lines of an invitation ("%1s": an empty text stands as one blank). The failure line is
// also written for an address no letter is made for.
inline constexpr std::string_view kInvitationFailureFormat = "Error:  %1s %2s - %3s";
inline constexpr std::string_view kInvitationSuccessFormat = "ok: %1s %2s";

}  // namespace jvr::webadmin
