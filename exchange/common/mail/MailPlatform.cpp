/*
 * Prepares vmime for mail sessions. It installs the POSIX platform handler once per process and
 * gives a service TLS properties and a GnuTLS certificate verifier. It also gives the service
 * timeout handlers that end on a shared stop flag, and reads a leading three-digit server reply
 * code. Each verify call builds a fresh trust list from the CA file, or from the system store when
 * none is given. It converts the shown chain from DER and has GnuTLS check it against the host
 * name and the TLS server key purpose.
 */
#include "exchange/common/mail/MailPlatform.h"

#include <cctype>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include <gnutls/gnutls.h>
#include <gnutls/x509.h>
#include <vmime/platforms/posix/posixHandler.hpp>

namespace jvr::mail {

namespace cert = vmime::security::cert;

void EnsureVmimePlatform() {
  static std::once_flag once;
  // Callers on several threads may arrive here; the handler is set only once.
  std::call_once(once, [] { vmime::platform::setHandler<vmime::platforms::posix::posixHandler>(); });
}

namespace {

struct TrustListDeleter {
  // A nonzero second argument makes GnuTLS free the certificates held by the list as well.
  void operator()(gnutls_x509_trust_list_st* list) const noexcept { gnutls_x509_trust_list_deinit(list, 1); }
};
struct CertDeleter {
  void operator()(gnutls_x509_crt_int* crt) const noexcept { gnutls_x509_crt_deinit(crt); }
};
using TrustList = std::unique_ptr<gnutls_x509_trust_list_st, TrustListDeleter>;
using Cert = std::unique_ptr<gnutls_x509_crt_int, CertDeleter>;

// Checks the whole chain that the server shows (every signature up to a trusted CA, validity
// dates, CA flags, key usage for a TLS server) and that its certificate names the host we asked for.
class TrustVerifier : public cert::certificateVerifier {
 public:
  explicit TrustVerifier(std::string caFile) : caFile_(std::move(caFile)) {}

  void verify(vmime::shared_ptr<cert::certificateChain> chain, const vmime::string& hostname) override {
    TrustList trust = LoadTrust();
    // `owned` frees every GnuTLS certificate when verify ends, thrown or not. `certs` is the plain
    // array, in the chain's order, that the check takes.
    std::vector<Cert> owned;
    std::vector<gnutls_x509_crt_t> certs;
    for (size_t i = 0; i < chain->getCount(); ++i) {
      const vmime::byteArray der = chain->getAt(i)->getEncoded();
      gnutls_x509_crt_t crt = nullptr;
      if (gnutls_x509_crt_init(&crt) < 0) throw cert::certificateException("TLS: out of memory");
      // The certificate is owned before import, so a failed import still frees it.
      owned.emplace_back(crt);
      gnutls_datum_t datum{const_cast<unsigned char*>(der.data()), static_cast<unsigned>(der.size())};
      if (gnutls_x509_crt_import(crt, &datum, GNUTLS_X509_FMT_DER) < 0)
        throw cert::certificateException("TLS certificate of " + hostname + " refused: unreadable certificate");
      certs.push_back(crt);
    }
    if (certs.empty()) throw cert::certificateException("TLS certificate of " + hostname + " refused: none shown");

    // A size of 0 tells GnuTLS that the datum is a zero-terminated string.
    gnutls_typed_vdata_st checks[2] = {
        {GNUTLS_DT_DNS_HOSTNAME, reinterpret_cast<unsigned char*>(const_cast<char*>(hostname.c_str())), 0},
        {GNUTLS_DT_KEY_PURPOSE_OID, reinterpret_cast<unsigned char*>(const_cast<char*>(GNUTLS_KP_TLS_WWW_SERVER)), 0},
    };
    unsigned status = 0;
    const int rc = gnutls_x509_trust_list_verify_crt2(trust.get(), certs.data(), static_cast<unsigned>(certs.size()),
                                                      checks, 2, 0, &status, nullptr);
    // A negative code means the check itself could not run. A nonzero status means the chain was
    // checked and rejected; its flags are printed as text, with "not trusted" kept when printing
    // fails.
    if (rc < 0) throw cert::certificateException("TLS certificate of " + hostname + " refused: " + gnutls_strerror(rc));
    if (status != 0) {
      gnutls_datum_t text{};
      std::string reason = "not trusted";
      if (gnutls_certificate_verification_status_print(status, GNUTLS_CRT_X509, &text, 0) == 0) {
        reason.assign(reinterpret_cast<const char*>(text.data), text.size);
        gnutls_free(text.data);
      }
      throw cert::certificateException("TLS certificate of " + hostname + " refused: " + reason);
    }
  }

 private:
  TrustList LoadTrust() const {
    gnutls_x509_trust_list_t raw = nullptr;
    if (gnutls_x509_trust_list_init(&raw, 0) < 0) throw cert::certificateException("TLS: out of memory");
    TrustList list(raw);
    // The add calls return how many CA certificates were loaded, so zero, like an error, throws.
    const int added = caFile_.empty() ? gnutls_x509_trust_list_add_system_trust(raw, 0, 0)
                                      : gnutls_x509_trust_list_add_trust_file(raw, caFile_.c_str(), nullptr,
                                                                              GNUTLS_X509_FMT_PEM, 0, 0);
    if (added <= 0)
      throw cert::certificateException(caFile_.empty() ? std::string("No trusted CA certificate in the system store")
                                                       : "No trusted CA certificate in " + caFile_);
    return list;
  }

  std::string caFile_;
};

class Timeout : public vmime::net::timeoutHandler {
 public:
  Timeout(int seconds, std::shared_ptr<const std::atomic<bool>> stop)
      : limit_(std::chrono::seconds(seconds)), stop_(std::move(stop)), start_(Clock::now()) {}

  // A null stop pointer leaves only the time limit, which counts from creation or from the last
  // reset.
  bool isTimeOut() override { return (stop_ && stop_->load()) || Clock::now() - start_ >= limit_; }
  void resetTimeOut() override { start_ = Clock::now(); }
  // Returning false tells vmime to stop waiting instead of extending the wait.
  bool handleTimeOut() override { return false; }  // give up: the caller reports the failure

 private:
  using Clock = std::chrono::steady_clock;
  Clock::duration limit_;
  std::shared_ptr<const std::atomic<bool>> stop_;
  Clock::time_point start_;
};

class TimeoutFactory : public vmime::net::timeoutHandlerFactory {
 public:
  TimeoutFactory(int seconds, std::shared_ptr<const std::atomic<bool>> stop)
      : seconds_(seconds), stop_(std::move(stop)) {}
  // Each handler starts its own clock when created but shares the one stop flag.
  vmime::shared_ptr<vmime::net::timeoutHandler> create() override {
    return vmime::make_shared<Timeout>(seconds_, stop_);
  }

 private:
  int seconds_;
  std::shared_ptr<const std::atomic<bool>> stop_;
};

}  // namespace

void ConfigureTls(vmime::net::service& service, const std::string& caFile) {
  auto props = vmime::make_shared<vmime::net::tls::TLSProperties>();
  props->setCipherSuite(std::string(kTlsPriority));
  service.getSession()->setTLSProperties(props);
  service.setCertificateVerifier(vmime::make_shared<TrustVerifier>(caFile));
}

void ConfigureTimeout(vmime::net::service& service, int seconds, std::shared_ptr<const std::atomic<bool>> stop) {
  service.setTimeoutHandlerFactory(vmime::make_shared<TimeoutFactory>(seconds, std::move(stop)));
}

// "250 OK" and "250-more" give 250, as does "250" alone. "25" gives 0, and "2500" gives 0 because
// the fourth character must be a blank, hyphen or line end.
int LeadingReplyCode(const std::string& text) noexcept {
  if (text.size() < 3) return 0;
  for (int i = 0; i < 3; ++i)
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return 0;
  if (text.size() > 3 && text[3] != ' ' && text[3] != '-' && text[3] != '\r' && text[3] != '\n') return 0;
  return (text[0] - '0') * 100 + (text[1] - '0') * 10 + (text[2] - '0');
}

}  // namespace jvr::mail
