/*
 * Fills POP3 session settings from a service's parameters and the site's CA file; the time-out
 * keeps its default.
 */
#include "exchange/common/mail/Pop3Config.h"

#include "exchange/common/settings/TParamsStorage.h"
#include "platform/settings/SiteSettings.h"

namespace jvr::mail {

Pop3Settings Pop3SettingsFrom(const settings::TParamsStorage& params) {
  Pop3Settings s;
  s.host = params.Text("POP3Server");
  s.port = static_cast<std::uint16_t>(params.Integer("POP3Port"));
  // Only implicit TLS or none can come from these parameters; STARTTLS is never chosen here.
  s.tls = params.Flag("POP3Ssl") ? TlsMode::Implicit : TlsMode::None;
  s.user = params.Text("POP3Login");
  s.password = params.Text("POP3Pass");
  s.caFile = site::SiteSettings().MailCaFile();
  return s;
}

}  // namespace jvr::mail
