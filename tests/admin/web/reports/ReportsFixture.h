#pragma once

#include <gtest/gtest.h>

#include <QDateTime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "admin/web/reports/ReportTexts.h"
#include "platform/db/Session.h"
#include "tests/admin/web/WebAdminTestDb.h"
#include "tests/admin/web/reports/WorkbookCheck.h"
#include "tests/testutils/ModalScript.h"
#include "tests/testutils/TempDir.h"

namespace jvr::webadmin::test {

// The seeded web database with visits in March 2025 of its own (begin and end of the month, a day
// after it, a day before it) and a client of emitent 9703 whose name is stored with "\u" escapes
// ("Ωmega «Юг»"), invited, with one login; the reports written into a folder of the test's own,
// opened by a recording desktop, at a fixed moment (2025-04-02 09:08:07).
class ReportsFixture : public ::testing::Test {
 protected:
  static constexpr int kEscapedClient = 970901;

  void SetUp() override;
  void TearDown() override;

  [[nodiscard]] std::unique_ptr<db::Session> Open(WebLogin login) const;
  // The regional administrators' login proven as manager 9701 (north: emitent 9701) or 9702 (south:
  // emitents 9702 and 9703).
  [[nodiscard]] std::unique_ptr<db::Session> OpenManager(int manager) const;

  [[nodiscard]] std::filesystem::path ReportsFolder() const { return config_->path() / "jvr" / "reports"; }

  static QDateTime At(int y, int m, int d, int h = 0, int mi = 0, int s = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, mi, s));
  }

  std::unique_ptr<jvr::test::TempDir> config_;
  std::unique_ptr<jvr::test::DesktopOpened> desktop_;

 private:
  std::string xdgBefore_;
  bool hadXdg_ = false;
  ReportClock clockBefore_;
  std::optional<std::string> ownerName_;  // the portal owner's name before the test
  void Remove();
};

}  // namespace jvr::webadmin::test
