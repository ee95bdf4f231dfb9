/*
 * Counts the answers of a sending run and puts those counts into a translated text.
 */
#include "admin/web/invitation/SendRun.h"

namespace jvr::webadmin {

bool InvitationRun::Answered() noexcept {
  // The guard keeps pending_ from going below 0, so an answer with nothing pending still reports
  // the run finished.
  if (pending_ > 0) --pending_;
  return pending_ == 0;
}

bool InvitationRun::LetterSent() noexcept {
  ++sent_;
  return Answered();
}

bool InvitationRun::LetterFailed() noexcept {
  ++errors_;
  return Answered();
}

std::string FillCounts(std::string text, int first, int second) {
  std::size_t at = 0;
  for (const int number : {first, second}) {
    // Each search resumes after the inserted digits. With counts 5 and 2, "sent %d, errors %d"
    // gives "sent 5, errors 2". A third "%d" stays as it is.
    at = text.find("%d", at);
    if (at == std::string::npos) break;
    const std::string digits = std::to_string(number);
    text.replace(at, 2, digits);
    at += digits.size();
  }
  return text;
}

}  // namespace jvr::webadmin
