/*
 * Builds a whole raw MIME letter as one string with vmime. It has a fixed sender and recipient,
 * the given subject, a text part holding one line break, and each name and data pair as an
 * octet-stream attachment, in the order given.
 */
#include "tests/mail/RawLetter.h"

#include <vmime/vmime.hpp>

#include "exchange/common/mail/MailPlatform.h"

namespace jvr::test {

std::string MakeRawLetter(const std::string& subject,
                          const std::vector<std::pair<std::string, std::string>>& attachments) {
  // vmime needs its platform handler set before a message can be generated.
  mail::EnsureVmimePlatform();
  vmime::messageBuilder builder;
  builder.setExpeditor(vmime::mailbox("ydout@jvr.test"));
  builder.getRecipients().appendAddress(vmime::make_shared<vmime::mailbox>("jvrpop@jvr.test"));
  builder.setSubject(vmime::text(subject));
  builder.getTextPart()->setText(vmime::make_shared<vmime::stringContentHandler>("\r\n"));
  for (const auto& [name, data] : attachments)
    builder.appendAttachment(vmime::make_shared<vmime::fileAttachment>(
        vmime::make_shared<vmime::stringContentHandler>(data), vmime::word(name),
        vmime::mediaType("application/octet-stream")));
  // construct assembles the message; generate writes its headers and parts out as text.
  return builder.construct()->generate();
}

}  // namespace jvr::test
