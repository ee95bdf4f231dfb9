#pragma once

#include <string>
#include <vector>

namespace jvr::test {

// A letter of the test mailbox, decoded.
struct ReceivedLetter {
  std::string to;       // the recipient address
  std::string subject;  // UTF-8
  std::string body;     // the text part, UTF-8, lines ended by CR LF
};

// Every letter of the test mailbox.
[[nodiscard]] std::vector<ReceivedLetter> ReceivedLetters();
// The letters to one address.
[[nodiscard]] std::vector<ReceivedLetter> LettersTo(const std::string& address);

// "<mailbox user>+<tag>@jvr.test": reaches the test mailbox, told apart by its tag.
[[nodiscard]] std::string TaggedAddress(const std::string& tag);

}  // namespace jvr::test
