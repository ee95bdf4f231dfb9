/*
 * Fills report formats positionally. TLetter uses it to turn its failure and success formats into
 * level-1 log lines.
 */
#include "exchange/common/mail/Letter.h"

#include <cctype>
#include <filesystem>

namespace jvr::mail {

std::string FormatReport(std::string_view format, std::initializer_list<std::string_view> args) {
  std::string out;
  auto next = args.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c != '%') {
      out += c;
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    size_t j = i + 1;
    const bool left = j < format.size() && format[j] == '-';
    if (left) ++j;
    size_t width = 0;
    while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j])))
      width = width * 10 + static_cast<size_t>(format[j++] - '0');
    // The item's digits are only looked ahead. For "%d" the '%' is copied, and the following
    // characters are copied by the next iterations.
    if (j >= format.size() || format[j] != 's') {  // not an item we know: keep it as it stands
      out += c;
      continue;
    }
    // When the arguments run out, the item gets an empty text, still padded to its width. "%-5s|"
    // with "ab" gives "ab   |".
    const std::string_view arg = next != args.end() ? *next++ : std::string_view{};
    const std::string pad(arg.size() < width ? width - arg.size() : 0, ' ');
    if (left) {
      out.append(arg);
      out += pad;
    } else {
      out += pad;
      out.append(arg);
    }
    i = j;
  }
  return out;
}

TLetter::TLetter() = default;

void TLetter::AddAttachment(const std::string& path) {
  std::error_code ec;
  // A missing path, or a stat error, leaves the file out and only logs it.
  if (std::filesystem::is_regular_file(path, ec))
    attachments_.push_back(path);
  else
    Log("File " + path + " does not exist");
}

void TLetter::Log(std::string_view message) const noexcept { log::LogMessage(log_, message, log::LogLevel::Main); }

// The default "Error: %1s" with the text "timeout" gives "Error: timeout"; a width of 1 pads only
// an empty text.
void TLetter::ReportFailure() { Log(FormatReport(failureFormat_, {errorText_})); }

void TLetter::ReportSuccess() { Log(FormatReport(successFormat_, {recipient_})); }

}  // namespace jvr::mail
