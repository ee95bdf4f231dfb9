#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "exchange/common/settings/ExchangeKeys.h"

namespace jvr::settings {

// The four exchange services.
enum class ServiceKind { WebIn, YDOut, YDIn, WebOut };

// Which database a service works on.
enum class Side { Web, YD };

// How a service turns an exchange parameter's text into its value.
enum class ParamKind {
  Flag,           // on exactly when the text is "1"
  Integer,        // a decimal text converted strictly
  IntegerOrZero,  // 0 for an empty or malformed text
  Text,           // as read
  Folder,         // a folder; a trailing "/" is added and the folder is made
  Scrambled,      // stored as hex of the scrambled bytes
};

// Whether a service may read a parameter stored as `stored` by `rule`: a flag as a flag (or, its
// text being "1" or "0", as a whole number), a number as a number, a text as a text or a folder, a
// scrambled text unscrambled.
constexpr bool Suits(ParamKind rule, StoredKind stored) {
  switch (rule) {
    case ParamKind::Flag:
      return stored == StoredKind::Flag;
    case ParamKind::Integer:
      return stored == StoredKind::Integer || stored == StoredKind::Byte || stored == StoredKind::Flag;
    case ParamKind::IntegerOrZero:
      return stored == StoredKind::Integer || stored == StoredKind::Byte;
    case ParamKind::Text:
    case ParamKind::Folder:
      return stored == StoredKind::Text;
    case ParamKind::Scrambled:
      return stored == StoredKind::Scrambled;
  }
  return false;
}

// One row of a service's parameter table.
struct ParamSpec {
  Key name;
  bool required;
  ParamKind kind;
  // Integer only: the number must be above 0 (an interval of 0 would be a loop without a pause).
  bool positive = false;
  // Integer only: converted strictly only while the flag or integer parameter named here is 1;
  // otherwise as IntegerOrZero (a port the service does not use does not stop it).
  std::optional<Key> strictWhen = std::nullopt;
};

// What differs between the services in reading their settings.
struct SettingsProfile {
  ServiceKind kind;
  Side side;
  std::string_view iniSection;    // CONNECTION_WEB or CONNECTION_YD
  std::string_view logFolderKey;  // LogInPath or LogOutPath of [LOG]
  std::string_view decryptUserError;
  std::string_view decryptPasswordError;
  std::string_view missingParamError;
  Key computerNameParam;          // PC_SRV_NAME_...
  std::vector<ParamSpec> params;  // in the order of reading
};

[[nodiscard]] const SettingsProfile& ProfileOf(ServiceKind kind);

}  // namespace jvr::settings
