#pragma once

#include "exchange/common/mail/MailSettings.h"

namespace jvr {

class TParamsStorage;

// The POP3 account of a receiving service's settings (POP3Server, POP3Port, POP3Login, POP3Pass,
// POP3Ssl for TLS from the first byte) with the CA file of the site settings ([MAIL] CAFile;
// empty: the system's CA store).
[[nodiscard]] TPop3Settings Pop3SettingsFrom(const TParamsStorage& params);

}  // namespace jvr
