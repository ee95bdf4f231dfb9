#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace jvr::db {
class Session;
}

namespace jvr::webadmin {

// One row of the Security page: an emitent that is its own owner, with its exchange encryption.
struct EmitentCryptRow {
  int emitentIdWeb = 0;
  std::string name;  // "[0012, 0] name", escapes decoded
  bool useImportCrypt = false;
  bool useExportCrypt = false;
  std::string exportKeyData;  // the other side's public key as hex text; empty when none
};

// "[" + the emitent number with 4 digits + ", " + the filial number (0 when none) + "] " + the
// name with its "\u" escapes decoded.
[[nodiscard]] std::string EmitentDisplayName(long long emitentNumber, std::optional<long long> filialNumber,
                                             std::string_view name);

// The emitents of the session that are their own owners, ordered by emitent number, filial
// number, name and web id.
[[nodiscard]] std::vector<EmitentCryptRow> ReadOwnEmitents(db::Session& session);

// What the keys dialog stores when it is saved: the imported key (when one was imported) and both
// flags, in one unit of work; on failure nothing of it stays and the error is thrown again.
void StoreEmitentCrypt(db::Session& session, int emitentIdWeb, bool useImportCrypt, bool useExportCrypt,
                       const std::optional<std::string>& importedKeyHex);

// The message that keeps the dialog open when it is saved, or nothing: the export is sealed but
// no key of the other side is there.
[[nodiscard]] std::optional<std::string> CryptSaveRefusal(bool useExportCrypt, bool keyImported);

}  // namespace jvr::webadmin
