/*
 * Builds and checks signed mail subjects. MakeSignedSubject joins the prefix, the zero-padded
 * issuer and filial, and the hex of the send time plus random characters, then appends KeyedDigest
 * of that text under the subject key. SubjectSignatureValid recomputes that digest over everything
 * before the last 32 characters.
 */
#include "exchange/common/mail/SignedSubject.h"

#include <algorithm>
#include <cctype>
#include <ctime>

#include <fmt/format.h>

#include "exchange/common/crypto/Md5.h"
#include "exchange/common/crypto/RandomString.h"

namespace jvr::mail {

namespace {

// Lower-cases byte by byte; the unsigned char parameter keeps std::tolower away from negative
// values.
std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

std::string MakeSignedSubject(std::string_view prefix, int issuer, int filial, std::string_view subjectKey,
                              const std::tm& localTime, std::string_view random) {
  const std::string stamp =
      fmt::format("{:04d}{:02d}{:02d}{:02d}{:02d}{:02d}", localTime.tm_year + 1900, localTime.tm_mon + 1,
                  localTime.tm_mday, localTime.tm_hour, localTime.tm_min, localTime.tm_sec);
  std::string tag;
  // Each byte becomes two hex digits, so 14 stamp characters plus 5 random ones give the 38 of
  // kSubjectTagLength.
  for (const unsigned char c : stamp + std::string(random)) tag += fmt::format("{:02x}", c);
  std::string subject = fmt::format("{}{:04d}{:02d}{}", prefix, issuer, filial, tag);
  subject += crypto::KeyedDigest(subject, subjectKey);
  return subject;
}

std::string MakeSignedSubject(std::string_view prefix, int issuer, int filial, std::string_view subjectKey) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return MakeSignedSubject(prefix, issuer, filial, subjectKey, local, crypto::MakeRandomString(5, false, false, true));
}

bool SubjectSignatureValid(std::string_view subject, std::string_view prefix, std::string_view subjectKey) {
  // Example: prefix YDExport (8 characters) needs at least 8 + 6 + 38 + 32 = 84 characters, where
  // 6 is the four issuer and two filial digits.
  if (subject.size() < prefix.size() + 6 + kSubjectTagLength + kSubjectDigestLength) return false;
  if (!subject.starts_with(prefix)) return false;
  const std::string_view signedPart = subject.substr(0, subject.size() - kSubjectDigestLength);
  const std::string_view tag = subject.substr(subject.size() - kSubjectDigestLength);
  return Lower(tag) == Lower(crypto::KeyedDigest(signedPart, subjectKey));
}

}  // namespace jvr::mail
