#pragma once

#include <string_view>

#include "admin/common/config/ExchangeParam.h"

namespace jvr::admincommon {

// The mail parameters that both sides store alike (key, default and kind from the table of exchange
// parameters): the export service's SMTP server and the import service's POP3 mailbox. A side's
// table takes them as one part; its record names the members as the keys.
template <class Record>
inline constexpr ExchangeParamDef<Record> kMailExchangeParams[] = {
    JVR_EXCHANGE_PARAM(SMTPUseAuthentication),
    JVR_EXCHANGE_PARAM(SMTPPort),
    JVR_EXCHANGE_PARAM(SMTPServer),
    JVR_EXCHANGE_PARAM(SMTPLogin),
    JVR_EXCHANGE_PARAM(SMTPPass),
    JVR_EXCHANGE_PARAM(SMTPSender),
    JVR_EXCHANGE_PARAM(SMTPGet),
    JVR_EXCHANGE_PARAM(POP3Port),
    JVR_EXCHANGE_PARAM(POP3Server),
    JVR_EXCHANGE_PARAM(POP3Login),
    JVR_EXCHANGE_PARAM(POP3Pass),
    JVR_EXCHANGE_PARAM(POP3Get),
    JVR_EXCHANGE_PARAM(SMTPSsl),
    JVR_EXCHANGE_PARAM(POP3Ssl),
};

// The order in which both sides write the mail parameters: the SMTP server's (SMTPGet, which the
// web side never stores, comes after them on the YD side), the POP3 mailbox's, and the two TLS
// switches, the last writes of both sides.
inline constexpr settings::Key kSmtpSaveOrder[] = {
    "SMTPUseAuthentication", "SMTPPort", "SMTPServer", "SMTPLogin", "SMTPPass", "SMTPSender",
};
inline constexpr settings::Key kPop3SaveOrder[] = {"POP3Port", "POP3Server", "POP3Login", "POP3Pass", "POP3Get"};
inline constexpr settings::Key kMailTlsSaveOrder[] = {"SMTPSsl", "POP3Ssl"};

}  // namespace jvr::admincommon
