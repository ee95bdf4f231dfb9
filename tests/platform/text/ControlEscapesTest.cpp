#include <gtest/gtest.h>

#include <string>

#include "platform/text/ControlEscapes.h"

namespace jvr::text {
namespace {

struct EscapeCase {
  const char* name;
  std::string text;
  std::string line;
};

// A journal line never holds a control character, and a line without one stays byte for byte.
TEST(EscapeControlCharacters, WritesEveryControlCharacterVisiblyAndLeavesTheRestAlone) {
  // The NUL case uses an explicit length of 6 and appends the NUL separately, since a C string
  // would end at its first NUL.
  const EscapeCase cases[] = {
      {"plain text stays", "Письмо по адресу \"a@b.test\" отправлено", "Письмо по адресу \"a@b.test\" отправлено"},
      {"a backslash stays", "C:\\Exchange\\u00E9 \\r", "C:\\Exchange\\u00E9 \\r"},
      {"Windows-1251 bytes stay", "\xCF\xF0\xE8\xE2\xE5\xF2", "\xCF\xF0\xE8\xE2\xE5\xF2"},
      {"CR LF cannot begin a forged line", "a@b.test\r\n01.01.2026 00:00:00.000> forged",
       "a@b.test\\r\\n01.01.2026 00:00:00.000> forged"},
      {"tab", "a\tb", "a\\tb"},
      {"escape, bell, NUL and DEL", std::string("\x1B[31m\x07", 6) + std::string(1, '\0') + "\x7F",
       "\\x1B[31m\\x07\\x00\\x7F"},
      {"C1 controls of UTF-8",
       "a\xC2\x85"
       "b\xC2\x9B",
       "a\\u0085b\\u009B"},
      {"a character after the C1 range stays", "\xC2\xA0\xC2\xBB", "\xC2\xA0\xC2\xBB"},
      {"a lone lead byte at the end stays", "a\xC2", "a\xC2"},
  };
  for (const EscapeCase& c : cases) EXPECT_EQ(EscapeControlCharacters(c.text), c.line) << c.name;
}

}  // namespace
}  // namespace jvr::text
