// The ini class: any file reads without a crash, a name it accepts on write is found again when
// the file is read back, and so is a UTF-8 value (other bytes read back as Windows-1251 text).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/text/IniFile.h"
#include "platform/text/Utf8.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace jvr;
  FuzzedDataProvider input(data, size);
  const std::string section = input.ConsumeRandomLengthString(64);
  const std::string key = input.ConsumeRandomLengthString(64);
  const std::string value = input.ConsumeRandomLengthString(64);
  const std::string content = input.ConsumeRemainingBytesAsString();
  const auto file =
      fuzz::WriteInput("settings.ini", reinterpret_cast<const std::uint8_t*>(content.data()), content.size());

  text::IniFile ini(file);
  for (const std::string& s : ini.ReadSections()) {
    for (const std::string& k : ini.ReadSection(s)) {
      (void)ini.ReadString(s, k);
      (void)ini.ReadInteger(s, k, 0);
      (void)ini.ReadBool(s, k, false);
    }
  }
  try {
    ini.WriteString(section, key, value);
  } catch (const text::IniFileError&) {
    return 0;
  }
  if (!ini.ValueExists(section, key)) std::abort();
  const text::IniFile again(file);
  if (!again.ValueExists(section, key)) std::abort();
  if (text::IsValidUtf8(value) && again.ReadString(section, key) != ini.ReadString(section, key)) std::abort();
  return 0;
}
