#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "exchange/common/log/Log.h"
#include "exchange/common/package/DateTime.h"
#include "exchange/common/package/XMLGenerator.h"
#include "exchange/common/records/Records.h"
#include "exchange/common/settings/TdmConnection.h"
#include "tests/testutils/ExchangeFixture.h"

namespace jvr::webin::test {

// Issuers the web-in tests own in the web database; their rows are removed before each test.
inline constexpr int kEmitent = 77001;
inline constexpr int kOtherEmitent = 77002;
inline constexpr int kFilial = 1;

// How a test package is package; every field has the value of a good package.
struct PackageSpec {
  int emitent = kEmitent;
  int filial = kFilial;
  std::string fileEmitent;  // the issuer and filial digits of the file name; empty: from the above
  package::DateTime created = package::EncodeDateTime(2024, 5, 6, 7, 8, 9, 123);
  std::string version = "2.9.2.0";
  int services = 3;       // SERVICE items
  int emitents = 2;       // EMITENT items
  bool encrypt = false;   // a ".dat" for the container of the issuer's web id
  std::string container;  // the envelope's key: empty for the issuer's own container
  // Changes package to the unpacked files before they are zipped (the data file, the order file).
  std::function<void(const std::filesystem::path& dataFile, const std::filesystem::path& orderFile)> tamper;
  bool corruptArchive = false;
  // Writes further lists after the service and emitent lists.
  std::function<void(package::TXMLGenerator& generator)> moreLists;
};

// A coupon the web side takes (number "1", price 10).
[[nodiscard]] records::TCoupons Coupon(std::string guid);

// Folders, site settings with a key store of the test's own, and a connection to the web database.
class WebInFixture : public jvr::test::ExchangeFixture {
 protected:
  WebInFixture() : ExchangeFixture("jvr-webin", jvr::test::Side::Web) {}
  void SetUp() override;

  // Writes a package into `folder` (the import folder by default) and answers its path.
  std::filesystem::path MakePackage(const PackageSpec& wanted, const std::filesystem::path& folder = {});
  // The issuer's row with its web id; with encryption a key container "JVR_WEB_<id>" with a key.
  int RegisterEmitent(int emitent, bool useImportCrypt);

  // Another session that holds `table` locked in an open unit of work until it goes away (or rolls
  // back), so an import that writes to the table stands still.
  [[nodiscard]] std::unique_ptr<settings::TdmConnection> LockTable(const std::string& table);

  using SessionEnder = jvr::test::SessionEnder;

  // Queues the file and lets a package manager take every queued package once.
  void QueueAndProcess(const std::filesystem::path& file);
  // Lets a package manager take every queued package once; an error that ends the pass is
  // journalled as the package thread does.
  void ProcessQueued();

  [[nodiscard]] std::string OrderListStatus(const std::filesystem::path& file);
  [[nodiscard]] long long Count(const std::string& sql);
  [[nodiscard]] std::vector<std::string> FilesIn(const std::filesystem::path& folder) const;

  // The journal lines written so far.
  std::vector<std::string> journal;
  [[nodiscard]] log::LogCallback Log();
  [[nodiscard]] bool JournalHas(const std::string& text) const;
  [[nodiscard]] std::string JournalText() const;

  std::filesystem::path importFolder;
};

}  // namespace jvr::webin::test
