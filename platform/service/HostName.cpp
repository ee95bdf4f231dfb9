/*
 * Reads the host name, cuts it at the first dot and upper-cases it; a failing gethostname gives an
 * empty string.
 */
#include "platform/service/HostName.h"

#include <unistd.h>

#include <climits>

#include "platform/text/Utf8.h"

namespace jvr::service {

std::string ComputerName() {
  char buf[HOST_NAME_MAX + 1] = {};
  // The buffer is zeroed and one byte less than its size is passed, so the text stays terminated
  // even when the name is truncated.
  if (::gethostname(buf, sizeof buf - 1) != 0) return {};
  std::string name(buf);
  if (const auto dot = name.find('.'); dot != std::string::npos) name.resize(dot);
  return text::AsciiUpper(name);
}

}  // namespace jvr::service
