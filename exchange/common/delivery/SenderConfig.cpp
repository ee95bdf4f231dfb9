/*
 * Builds the mail sender's configuration from the exporting service's exchange parameters and from
 * site settings that are read here.
 */
#include "exchange/common/delivery/SenderConfig.h"

#include "exchange/common/settings/TParamsStorage.h"
#include "platform/settings/SiteSettings.h"

namespace jvr::delivery {

mail::TSMTPSender::Config SenderConfig(const settings::TParamsStorage& params, const std::filesystem::path& workFolder,
                                       std::string_view subjectPrefix, mail::BackLogStyle backLogStyle) {
  mail::TSMTPSender::Config mail;
  mail.smtp.host = params.Text("SMTPServer");
  mail.smtp.port = params.Text("SMTPPort");
  // A set SMTPSsl flag means implicit TLS; otherwise no TLS is used.
  mail.smtp.tls = params.Flag("SMTPSsl") ? mail::TlsMode::Implicit : mail::TlsMode::None;
  // Only the value 1 turns on login authentication; any other value leaves it off.
  mail.smtp.auth = params.Integer("SMTPUseAuthentication") == 1 ? mail::SmtpAuth::Login : mail::SmtpAuth::None;
  mail.smtp.user = params.Text("SMTPLogin");
  mail.smtp.password = params.Text("SMTPPass");
  // A site settings object made here supplies the CA file and the subject key.
  const site::SiteSettings site;
  mail.smtp.caFile = site.MailCaFile();
  mail.subjectKey = site.SubjectKey();
  mail.sender = params.Text("SMTPSender");
  mail.workFolder = workFolder;
  mail.subjectPrefix = std::string(subjectPrefix);
  mail.backLogStyle = backLogStyle;
  return mail;
}

}  // namespace jvr::delivery
