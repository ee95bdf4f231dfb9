/*
 * Builds whole test letters as raw MIME text, with a fixed sender and recipient, an empty text
 * part and the caller's subject. One letter is made through vmime's message builder and may carry
 * any number of octet-stream attachments. The other is written by hand, and its single attachment
 * declares a transfer encoding that decoders do not know.
 */
#include "tests/exchange/common/mail/RawLetter.h"

#include <vmime/vmime.hpp>

#include "exchange/common/mail/MailPlatform.h"

namespace jvr::test {

std::string MakeRawLetter(const std::string& subject,
                          const std::vector<std::pair<std::string, std::string>>& attachments) {
  // Called before any vmime object is made in this function.
  mail::EnsureVmimePlatform();
  vmime::messageBuilder builder;
  builder.setExpeditor(vmime::mailbox("ydout@jvr.test"));
  builder.getRecipients().appendAddress(vmime::make_shared<vmime::mailbox>("jvrpop@jvr.test"));
  builder.setSubject(vmime::text(subject));
  // The text part holds only a line end, so once it is read the letter's text is empty.
  builder.getTextPart()->setText(vmime::make_shared<vmime::stringContentHandler>("\r\n"));
  // Each pair is (name, bytes). The name goes in as a vmime word and the bytes as the attachment
  // content, in the order given.
  for (const auto& [name, data] : attachments)
    builder.appendAttachment(
        vmime::make_shared<vmime::fileAttachment>(vmime::make_shared<vmime::stringContentHandler>(data),
                                                  vmime::word(name), vmime::mediaType("application/octet-stream")));
  return builder.construct()->generate();
}

std::string MakeUndecodableLetter(const std::string& subject, const std::string& attachmentName) {
  // The subject and attachment name are pasted into the headers as they stand, with no quoting or
  // encoding.
  return "From: ydout@jvr.test\r\n"
         "To: jvrpop@jvr.test\r\n"
         "Subject: " +
         subject +
         "\r\n"
         "MIME-Version: 1.0\r\n"
         "Content-Type: multipart/mixed; boundary=\"=_jvr_part\"\r\n"
         "\r\n"
         "--=_jvr_part\r\n"
         "Content-Type: text/plain; charset=us-ascii\r\n"
         "\r\n"
         "\r\n"
         "--=_jvr_part\r\n"
         "Content-Type: application/octet-stream; name=\"" +
         attachmentName +
         "\"\r\n"
         "Content-Disposition: attachment; filename=\"" +
         attachmentName +
         "\"\r\n"
         "Content-Transfer-Encoding: x-jvr-unknown\r\n"
         "\r\n"
         "UEsDBBQAAAAIAA==\r\n"
         "--=_jvr_part--\r\n";
}

}  // namespace jvr::test
