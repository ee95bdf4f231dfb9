#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "exchange/ydout/export/PackageExport.h"
#include "platform/db/Session.h"
#include "tests/exchange/common/shell/UncheckedPass.h"
#include "tests/exchange/ydout/YdTestDatabase.h"
#include "tests/testutils/TempDir.h"

namespace jvr::ydout::test {

// Settings of an export by the seeded issuer (12345, filial 1) from `dir`/export into the shared
// folder `dir`/sharing, both made here, with a site settings file whose key store is `dir`/keys
// (JVR_SETTINGS names it until the caller unsets it).
inline ExportSettings PrepareExport(const std::filesystem::path& dir, const std::string& archivePassword) {
  std::filesystem::create_directories(dir / "export");
  std::filesystem::create_directories(dir / "sharing");
  jvr::test::WriteFile(dir / "jvr.ini", "[KEYS]\nKeyStore=" + (dir / "keys").string() + "\n");
  setenv("JVR_SETTINGS", (dir / "jvr.ini").c_str(), 1);
  ExportSettings settings;
  settings.issuer = 12345;
  settings.filial = 1;
  settings.exportFolder = dir / "export";
  settings.sharingFolder = dir / "sharing";
  settings.archivePassword = archivePassword;
  return settings;
}

// An export into real folders over the seeded YD database, its journal kept in `journal_`.
class ExportFixture : public ::testing::Test {
 protected:
  static constexpr const char* kPassword = "ydout-test-pw";

  void SetUp() override {
    session_ = ConnectYd();
    SeedAndResetPackages(*session_);
    settings_ = PrepareExport(dir_.path(), kPassword);
  }
  void TearDown() override {
    session_->ExecuteScript("DELETE FROM yd_coupon_limit WHERE customers_id = 'TEST-2'");
    unsetenv("JVR_SETTINGS");
  }

  ExportContext Context() { return Context(*session_); }
  // The same on a session of the test's own (another login, bound or schema).
  ExportContext Context(db::Session& session) {
    return ExportContext{TdmYDOutDataModule(session),
                         shell::test::UncheckedPass(),
                         settings_,
                         nullptr,
                         {},
                         [this](std::string_view m, log::LogLevel) { journal_.emplace_back(m); }};
  }

  // The files of a folder, in name order.
  static std::vector<std::filesystem::path> Files(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
      if (!e.is_directory()) files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
  }
  std::vector<std::filesystem::path> Shared() const { return Files(dir_ / "sharing"); }

  // The send date of a package, or "" when it has none.
  std::string SendDate(const std::string& id) {
    return session_->Query("select date_send from jvr_out_package where package_id = :id", db::Params{{"id", id}})
        .First("DATE_SEND")
        .AsString();
  }

  std::vector<std::string> Repeated() {
    std::vector<std::string> ids;
    for (const db::Row row : session_->Query("select package_id from v_jvr_package_list_repeated")) {
      ids.push_back(row["package_id"].AsString());
    }
    return ids;
  }

  // Unzips an archive with the Info-ZIP program; the folder it went to.
  std::filesystem::path Unzip(const std::filesystem::path& archive, const std::string& into) {
    const std::filesystem::path out = dir_ / into;
    EXPECT_EQ(jvr::test::RunCommand("unzip -q -P " + std::string(kPassword) + " -o '" + archive.string() + "' -d '" +
                                    out.string() + "'"),
              0);
    return out;
  }

  bool Journalled(const std::string& line) const {
    return std::find(journal_.begin(), journal_.end(), line) != journal_.end();
  }

  jvr::test::TempDir dir_{"ydout-export"};
  std::unique_ptr<db::Session> session_;
  ExportSettings settings_;
  std::vector<std::string> journal_;
};

}  // namespace jvr::ydout::test
