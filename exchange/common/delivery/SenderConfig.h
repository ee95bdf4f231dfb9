#pragma once

#include <filesystem>
#include <string_view>

#include "exchange/common/mail/SmtpSender.h"

namespace jvr {
class TParamsStorage;
}

namespace jvr::delivery {

// The mail sender of an exporting service from its exchange parameters (SMTPServer, SMTPPort,
// SMTPSsl, SMTPUseAuthentication, SMTPLogin, SMTPPass, SMTPSender) and the site settings (CA file,
// subject key); its Back folder lies under `workFolder`.
[[nodiscard]] TSMTPSender::Config SenderConfig(const TParamsStorage& params, const std::filesystem::path& workFolder,
                                               std::string_view subjectPrefix,
                                               TBackLogStyle backLogStyle = TBackLogStyle::Plain);

}  // namespace jvr::delivery
