/*
 * Names and writes a saved send log. The name puts the emitent and filial numbers, zero-padded,
 * before a timestamp to the second. The text goes through a files::AtomicFile, and Commit follows
 * the single Write.
 */
#include "admin/web/invitation/SendLog.h"

#include <cstdio>

#include "admin/web/invitation/InvitationLogins.h"
#include "platform/files/NewFile.h"
#include "platform/text/Cp1251.h"

namespace jvr::webadmin {
namespace {

std::string PadLeft(const std::string& text, std::size_t width) {
  // Emitent "7" at width 4 gives "0007"; "12345" comes back whole, never cut.
  return text.size() >= width ? text : std::string(width - text.size(), '0') + text;
}

}  // namespace

std::filesystem::path SendLogFileName(const std::filesystem::path& folder, const std::string& emitent,
                                      const std::string& filial, const std::tm& time) {
  char stamp[32];
  // tm_year counts years since 1900 and tm_mon counts from 0, hence the +1900 and +1.
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d", time.tm_year + 1900, time.tm_mon + 1, time.tm_mday,
                time.tm_hour, time.tm_min, time.tm_sec);
  return folder / (PadLeft(emitent, 4) + PadLeft(filial, 2) + "_sendlog_" + stamp + ".log");
}

void SaveSendLog(const std::filesystem::path& file, const std::vector<std::string>& lines) {
  files::AtomicFile out(file, 0600);
  out.Write(text::Utf8ToCp1251(LinesText(lines)));
  out.Commit();
}

}  // namespace jvr::webadmin
