#pragma once

#include <string_view>

#include "admin/common/config/ExchangeParam.h"

namespace jvr::admincommon {

// The mail parameters that both sides store alike, in key, default, kind and member: the export
// service's SMTP server and the import service's POP3 mailbox. A side's table takes them as one
// part; its record names the members as these rows do.
template <class Record>
inline constexpr ExchangeParamDef<Record> kMailExchangeParams[] = {
    {"SMTPUseAuthentication", "0", ParamKind::Integer, JVR_PARAM_MEMBER(SMTPUseAuthentication)},
    {"SMTPPort", "25", ParamKind::Integer, JVR_PARAM_MEMBER(SMTPPort)},
    {"SMTPServer", "", ParamKind::Text, JVR_PARAM_MEMBER(SMTPServer)},
    {"SMTPLogin", "", ParamKind::Scrambled, JVR_PARAM_MEMBER(SMTPLogin)},
    {"SMTPPass", "", ParamKind::Scrambled, JVR_PARAM_MEMBER(SMTPPass)},
    {"SMTPSender", "", ParamKind::Text, JVR_PARAM_MEMBER(SMTPSender)},
    {"SMTPGet", "", ParamKind::Text, JVR_PARAM_MEMBER(SMTPGet)},
    {"POP3Port", "110", ParamKind::Integer, JVR_PARAM_MEMBER(POP3Port)},
    {"POP3Server", "", ParamKind::Text, JVR_PARAM_MEMBER(POP3Server)},
    {"POP3Login", "", ParamKind::Scrambled, JVR_PARAM_MEMBER(POP3Login)},
    {"POP3Pass", "", ParamKind::Scrambled, JVR_PARAM_MEMBER(POP3Pass)},
    {"POP3Get", "", ParamKind::Text, JVR_PARAM_MEMBER(POP3Get)},
    {"SMTPSsl", "0", ParamKind::Flag, JVR_PARAM_MEMBER(SMTPSsl)},
    {"POP3Ssl", "0", ParamKind::Flag, JVR_PARAM_MEMBER(POP3Ssl)},
};

// The order in which both sides write the mail parameters: the SMTP server's (SMTPGet, which the
// web side never stores, comes after them on the YD side), the POP3 mailbox's, and the two TLS
// switches, the last writes of both sides.
inline constexpr std::string_view kSmtpSaveOrder[] = {
    "SMTPUseAuthentication", "SMTPPort", "SMTPServer", "SMTPLogin", "SMTPPass", "SMTPSender",
};
inline constexpr std::string_view kPop3SaveOrder[] = {"POP3Port", "POP3Server", "POP3Login", "POP3Pass", "POP3Get"};
inline constexpr std::string_view kMailTlsSaveOrder[] = {"SMTPSsl", "POP3Ssl"};

}  // namespace jvr::admincommon
