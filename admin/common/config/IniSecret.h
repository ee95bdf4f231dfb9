#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace jvr::text {
class IniFile;
}

namespace jvr::admincommon {

// A secret kept in a program's ini file (a saved password): the upper-case hex of its encryption
// under the pass phrase (EncryptConfigString), never the text itself.

// The secret of the key; empty when the key is missing or empty, and when it is such hex that does
// not decrypt under the pass phrase (it is left as it stands). A value that is not such hex was
// written in clear by hand or by an older program: it is taken as it stands and written back
// encrypted at once (a file that cannot be written keeps it; the secret is answered all the same).
[[nodiscard]] std::string ReadIniSecret(text::IniFile& ini, std::string_view section, std::string_view key,
                                        std::string_view passPhrase);

// A secret holding characters that Windows-1251 lacks: it would be stored with "?" in their place.
class UnstorableSecret : public std::runtime_error {
 public:
  explicit UnstorableSecret(std::string lacking)
      : std::runtime_error("The password holds characters that cannot be stored: " + lacking),
        lacking_(std::move(lacking)) {}
  // The characters, each once (text::CharsOutsideCp1251).
  [[nodiscard]] const std::string& Lacking() const noexcept { return lacking_; }

 private:
  std::string lacking_;
};

// Writes the secret encrypted; an empty secret is written empty. Throws UnstorableSecret (and
// writes nothing) for a secret the encryption's code page cannot hold whole, std::runtime_error
// when it cannot be encrypted, text::IniFileError when the file cannot be written.
void WriteIniSecret(text::IniFile& ini, std::string_view section, std::string_view key, std::string_view secret,
                    std::string_view passPhrase);

}  // namespace jvr::admincommon
