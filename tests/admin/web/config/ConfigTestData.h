#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/testutils/TempDir.h"

namespace jvr::webadmin::test {

// The emitents of these tests, made by the schema's owner and removed again: two that are their own
// owners (the second's name holds a "\u" escape) and a filial of the first, which is not.
inline constexpr int kFirstEmitent = 78101;
inline constexpr int kFilialEmitent = 78102;
inline constexpr int kSecondEmitent = 78103;

class ConfigTestEmitents {
 public:
  ConfigTestEmitents();
  ~ConfigTestEmitents();
  ConfigTestEmitents(const ConfigTestEmitents&) = delete;
  ConfigTestEmitents& operator=(const ConfigTestEmitents&) = delete;

  // The emitent's stored flags and key as "import/export/key".
  [[nodiscard]] static std::string Stored(int emitentIdWeb);
};

// The web database's parameters as they were, put back on leaving (as the schema's owner).
class KeptParams {
 public:
  KeptParams();
  ~KeptParams();
  KeptParams(const KeptParams&) = delete;
  KeptParams& operator=(const KeptParams&) = delete;

 private:
  std::vector<std::pair<std::string, std::string>> saved_;
};

// Site settings of the test's own with a key store in `dir` (UseOwnKeyStore); undone on leaving.
class OwnKeyStore {
 public:
  explicit OwnKeyStore(const jvr::test::TempDir& dir);
  ~OwnKeyStore();
  OwnKeyStore(const OwnKeyStore&) = delete;
  OwnKeyStore& operator=(const OwnKeyStore&) = delete;

  [[nodiscard]] const std::filesystem::path& path() const noexcept { return store_; }

 private:
  std::filesystem::path store_;
};

}  // namespace jvr::webadmin::test
