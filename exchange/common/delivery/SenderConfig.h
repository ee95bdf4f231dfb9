#pragma once

#include <filesystem>
#include <string_view>

#include "exchange/common/mail/SmtpSender.h"

namespace jvr::settings {
class TParamsStorage;
}  // namespace jvr::settings

namespace jvr::delivery {

// The mail sender of an exporting service from its exchange parameters (SMTPServer, SMTPPort,
// SMTPSsl, SMTPUseAuthentication, SMTPLogin, SMTPPass, SMTPSender) and the site settings (CA file,
// subject key); its Back folder lies under `workFolder`.
[[nodiscard]] mail::TSMTPSender::Config SenderConfig(const settings::TParamsStorage& params,
                                                     const std::filesystem::path& workFolder,
                                                     std::string_view subjectPrefix,
                                                     mail::BackLogStyle backLogStyle = mail::BackLogStyle::Plain);

}  // namespace jvr::delivery
