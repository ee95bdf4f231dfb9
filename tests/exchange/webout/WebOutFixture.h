#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "exchange/common/settings/TdmConnection.h"
#include "exchange/webout/export/PackageExport.h"
#include "tests/testutils/ExchangeFixture.h"

namespace jvr::webout::test {

// Emitents the web-out tests own in the web database; their rows are removed before each test.
inline constexpr int kEmitentA = 93001;
inline constexpr int kEmitentB = 93002;

// The name without its extension (a data file's name is its archive's name with ".zip" or ".dat").
[[nodiscard]] inline std::string Stem(const std::string& fileName) {
  return std::filesystem::path(fileName).stem().string();
}

// Folders, site settings and a connection to the web database, with two emitents of no requests.
class WebOutFixture : public jvr::test::ExchangeFixture {
 protected:
  WebOutFixture() : ExchangeFixture("jvr-webout", jvr::test::Side::Web) {}
  void SetUp() override;
  void TearDown() override;

  // A recharge request of the emitent, new (in no package).
  void AddRecharge(int emitent, int id, double amount = 10.5);
  [[nodiscard]] long long Count(const std::string& sql);
  [[nodiscard]] std::string Text(const std::string& sql);
  [[nodiscard]] std::vector<std::string> FilesIn(const std::filesystem::path& folder) const;
  [[nodiscard]] bool JournalHas(const std::string& text) const;
  // The journal lines that report an error.
  [[nodiscard]] std::size_t ErrorLines() const;
  [[nodiscard]] std::string JournalText() const;

 public:  // the cases of a table use them
  // The export context of a thread of this test.
  [[nodiscard]] WebOutContext Context();

  std::vector<std::string> journal;
  std::filesystem::path workFolder;
  std::unique_ptr<TdmWebOutDataModule> data;
};

}  // namespace jvr::webout::test
