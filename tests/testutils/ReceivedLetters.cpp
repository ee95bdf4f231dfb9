/*
 * Decodes each letter file of the test mailbox with vmime into its first recipient, subject and
 * text, then offers a filter by recipient and plus-tagged addresses that still reach the same
 * mailbox. The vmime platform is set up before any parsing. Letters come back in the order
 * MailboxFiles lists them.
 */
#include "tests/testutils/ReceivedLetters.h"

#include <vmime/vmime.hpp>

#include "exchange/common/mail/MailPlatform.h"
#include "tests/testutils/MailServers.h"
#include "tests/testutils/TempDir.h"

namespace jvr::test {

std::vector<ReceivedLetter> ReceivedLetters() {
  mail::EnsureVmimePlatform();
  std::vector<ReceivedLetter> letters;
  for (const auto& file : MailboxFiles()) {
    vmime::message message;
    message.parse(ReadFile(file));
    ReceivedLetter letter;
    // Only the first entry of the To list is kept, and only when it is a single mailbox rather
    // than a group; otherwise `to` stays empty.
    const auto to = message.getHeader()->findField("To");
    if (to) {
      const auto list = vmime::dynamicCast<vmime::addressList>(to->getValue());
      if (list && list->getAddressCount() > 0) {
        if (const auto box = vmime::dynamicCast<vmime::mailbox>(list->getAddressAt(0)))
          letter.to = box->getEmail().toString();
      }
    }
    if (const auto subject = message.getHeader()->findField("Subject")) {
      letter.subject = vmime::dynamicCast<vmime::text>(subject->getValue())->getConvertedText(vmime::charsets::UTF_8);
    }
    vmime::messageParser parser(vmime::make_shared<vmime::message>(message));
    // Every text part is appended to one body, each converted from its own charset to UTF-8.
    for (std::size_t i = 0; i < parser.getTextPartCount(); ++i) {
      const auto part = parser.getTextPartAt(i);
      vmime::string raw;
      vmime::utility::outputStreamStringAdapter out(raw);
      part->getText()->extract(out);
      vmime::string converted;
      vmime::charset::convert(raw, converted, part->getCharset(), vmime::charsets::UTF_8);
      letter.body += converted;
    }
    // The mailbox keeps lines ended by LF: a quoted-printable text comes back that way.
    std::string crlf;
    for (std::size_t i = 0; i < letter.body.size(); ++i) {
      // Puts a CR before each LF not already preceded by one, so "a\nb\r\nc" becomes "a\r\nb\r\nc"
      // and existing CR LF pairs are not doubled.
      if (letter.body[i] == '\n' && (i == 0 || letter.body[i - 1] != '\r')) crlf += '\r';
      crlf += letter.body[i];
    }
    letter.body = std::move(crlf);
    letters.push_back(std::move(letter));
  }
  return letters;
}

std::vector<ReceivedLetter> LettersTo(const std::string& address) {
  std::vector<ReceivedLetter> out;
  for (auto& letter : ReceivedLetters())
    if (letter.to == address) out.push_back(std::move(letter));
  return out;
}

std::string TaggedAddress(const std::string& tag) {
  const std::string& box = TestMailServers().pop3Address;
  const auto at = box.find('@');
  return box.substr(0, at) + "+" + tag + box.substr(at);
}

}  // namespace jvr::test
