#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace jvr::mail {

// Subject prefixes of the two directions.
inline constexpr std::string_view kYDExportSubjectPrefix = "YDExport";    // letters from the YD-out service
inline constexpr std::string_view kWebExportSubjectPrefix = "WebExport";  // letters from the web-out service

// Length of the random tag: 38 hexadecimal digits of "YYYYMMDDHHMMSS" and five random characters.
inline constexpr std::size_t kSubjectTagLength = 38;
// Length of the keyed digest at the end of a signed subject.
inline constexpr std::size_t kSubjectDigestLength = 32;

// The signed subject of a package letter sent at the given local time with the given five random
// characters: prefix + issuer "%.4d" + filial "%.2d" + lower-case hex of (time + random), followed
// by KeyedDigest of all that with the subject key.
[[nodiscard]] std::string MakeSignedSubject(std::string_view prefix, int issuer, int filial,
                                            std::string_view subjectKey, const std::tm& localTime,
                                            std::string_view random);

// The same for now, with five random characters from the cryptographic source.
[[nodiscard]] std::string MakeSignedSubject(std::string_view prefix, int issuer, int filial,
                                            std::string_view subjectKey);

// Whether the subject is signed with the subject key for this direction: it starts with the prefix,
// its signed part (everything before the last 32 characters) is at least the prefix + 44 characters
// long, and the last 32 characters are the keyed digest of the signed part, compared without regard
// to case. Wider issuer or filial numbers lengthen the signed part and still verify.
[[nodiscard]] bool SubjectSignatureValid(std::string_view subject, std::string_view prefix,
                                         std::string_view subjectKey);

}  // namespace jvr::mail
