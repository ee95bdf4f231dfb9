/*
 * Turns a letter into a VMime message through messageBuilder: sender name and address, recipients,
 * subject, one UTF-8 text part and base64 file attachments.
 */
#include "exchange/common/mail/SmtpMessage.h"

#include <filesystem>

namespace jvr::mail {

vmime::shared_ptr<vmime::message> BuildMessage(const TLetter& letter) {
  const vmime::charset utf8(vmime::charsets::UTF_8);
  vmime::messageBuilder builder;
  builder.setExpeditor(vmime::mailbox(*vmime::text::newFromString(letter.fromName(), utf8), letter.from()));
  vmime::addressList recipients;
  // The recipient text is parsed as an address list, so several comma-separated addresses all
  // become recipients.
  recipients.parse(letter.recipient());
  builder.setRecipients(recipients);
  builder.setSubject(*vmime::text::newFromString(letter.subject(), utf8));

  std::string body;
  for (const std::string& line : letter.body()) {
    body += line;
    // Each line ends in CR LF, so the body {""} gives the two characters "\r\n".
    body += "\r\n";
  }
  builder.getTextPart()->setCharset(utf8);
  builder.getTextPart()->setText(vmime::make_shared<vmime::stringContentHandler>(body));

  for (const std::string& path : letter.attachments()) {
    auto attachment =
        vmime::make_shared<vmime::fileAttachment>(path, vmime::mediaType("application/octet-stream"), vmime::text(),
                                                  vmime::encoding(vmime::encodingTypes::BASE64));
    // Only the last path component names the attachment: "/w/out/p.zip" is sent as "p.zip".
    attachment->getFileInfo().setFilename(vmime::word(std::filesystem::path(path).filename().string()));
    builder.appendAttachment(attachment);
  }
  return builder.construct();
}

}  // namespace jvr::mail
