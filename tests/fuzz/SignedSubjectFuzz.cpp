// Signed subjects of package letters: any subject is checked without a crash, and a subject signed
// by us always verifies.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "exchange/common/mail/SignedSubject.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace jvr;
  constexpr std::string_view kKey = "Jq7#vR2mXp";
  const std::string_view subject(reinterpret_cast<const char*>(data), size);
  (void)mail::SubjectSignatureValid(subject, mail::kYDExportSubjectPrefix, kKey);
  (void)mail::SubjectSignatureValid(subject, mail::kWebExportSubjectPrefix, kKey);
  // The input as the key of a subject of our own.
  const std::string signedSubject = mail::MakeSignedSubject(mail::kYDExportSubjectPrefix, 1234, 1, subject);
  if (!mail::SubjectSignatureValid(signedSubject, mail::kYDExportSubjectPrefix, subject)) std::abort();
  return 0;
}
