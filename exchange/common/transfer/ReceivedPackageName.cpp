/*
 * Parses a received package file name into issuer, filial, creation time and extension. It throws
 * PackageNameError, with the reason, at the first check that fails. ParseTimestamp splits the 17
 * time digits into fields at offsets 0, 4, 6, 8, 10, 12 and 14 and hands them to EncodeDateTime.
 */
#include "exchange/common/transfer/ReceivedPackageName.h"

#include <charconv>

#include "platform/text/Utf8.h"

namespace jvr::transfer {
namespace {

// The whole text must be the number, so "12a" or "" throws, not only text with no digits at all.
int StrictNumber(std::string_view text) {
  int value = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size()) {
    throw PackageNameError("'" + std::string(text) + "' is not a valid integer value");
  }
  return value;
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

package::DateTime ParseTimestamp(std::string_view text) {
  if (text.size() != 17) throw PackageNameError("Error format");
  const int year = StrictNumber(text.substr(0, 4));
  const int month = StrictNumber(text.substr(4, 2));
  const int day = StrictNumber(text.substr(6, 2));
  const int hour = StrictNumber(text.substr(8, 2));
  const int minute = StrictNumber(text.substr(10, 2));
  const int second = StrictNumber(text.substr(12, 2));
  const int millisecond = StrictNumber(text.substr(14, 3));
  try {
    return package::EncodeDateTime(year, month, day, hour, minute, second, millisecond);
  } catch (const std::invalid_argument&) {
    throw PackageNameError("Invalid argument to date encode: " + std::string(text));
  }
}

ReceivedPackageName ParseReceivedPackageName(std::string_view fileName, std::string_view prefix) {
  const auto refuse = [&](const std::string& why) {
    return PackageNameError("Package file name \"" + std::string(fileName) + "\" cannot be read: " + why);
  };
  // The `<=` demands at least one character after the prefix, and the prefix is matched regardless
  // of case.
  if (fileName.size() <= prefix.size() || !text::EqualsNoCase(fileName.substr(0, prefix.size()), prefix)) {
    throw refuse("it does not begin with " + std::string(prefix));
  }
  std::string_view rest = fileName.substr(prefix.size());
  // The last dot is used, so only the final extension counts.
  const auto dot = rest.rfind('.');
  if (dot == std::string_view::npos) throw refuse("no extension");
  ReceivedPackageName name;
  name.extension = std::string(rest.substr(dot));
  if (!text::EqualsNoCase(name.extension, ".zip") && !text::EqualsNoCase(name.extension, ".dat")) {
    throw refuse("the extension is neither .zip nor .dat");
  }
  rest = rest.substr(0, dot);
  // The first "_" splits owner from time. Digits past the 17th, such as a sender's counter, are
  // accepted here and dropped below.
  const auto underscore = rest.find('_');
  if (underscore == std::string_view::npos) throw refuse("no \"_\" after the issuer and filial");
  const std::string_view owner = rest.substr(0, underscore);
  const std::string_view time = rest.substr(underscore + 1);
  if (!AllDigits(owner) || owner.size() < 3 || owner.size() > 11) {
    throw refuse("the issuer and filial are not a run of 3 to 11 digits");
  }
  if (!AllDigits(time) || time.size() < 17) throw refuse("the creation time is not 17 digits");
  // The owner "1234505" gives issuer 12345 and filial 5. A three-digit owner "105" gives issuer 1.
  name.emitent = std::stol(std::string(owner.substr(0, owner.size() - 2)));
  name.filial = StrictNumber(owner.substr(owner.size() - 2));
  try {
    name.created = ParseTimestamp(time.substr(0, 17));
  } catch (const PackageNameError& e) {
    throw refuse(e.what());
  }
  return name;
}

}  // namespace jvr::transfer
