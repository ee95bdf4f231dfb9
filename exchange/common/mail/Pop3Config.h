#pragma once

#include "exchange/common/mail/MailSettings.h"

namespace jvr::settings {
class TParamsStorage;
}  // namespace jvr::settings

namespace jvr::mail {

// The POP3 account of a receiving service's settings (POP3Server, POP3Port, POP3Login, POP3Pass,
// POP3Ssl for TLS from the first byte) with the CA file of the site settings ([MAIL] CAFile;
// empty: the system's CA store).
[[nodiscard]] Pop3Settings Pop3SettingsFrom(const settings::TParamsStorage& params);

}  // namespace jvr::mail
