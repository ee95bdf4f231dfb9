/*
 * Each test starts connected as the administrator, and ConnectAs can swap in another login's data
 * module mid-test. The Owner helpers write and read as the schema's owner, beside the window's own
 * session. TearDown drops the data module before deleting the test rows by their prefixes.
 */
#include "tests/admin/web/news/NewsWindowsDb.h"

#include "tests/admin/web/WebAdminFixture.h"

namespace jvr::webadmin::test {

void NewsWindowsDb::SetUp() {
  WebAdminDb::SetUp();
  ConnectAs(WebLogin::Admin);
}

void NewsWindowsDb::TearDown() {
  dm_.reset();
  OwnerExecute(R"(
DELETE FROM jvr_web_news WHERE headline_news LIKE 'Test news%' OR headline_news LIKE '\\u20AC%';
DELETE FROM jvr_web_news_group WHERE name_group LIKE 'Test group%';)");
  WebAdminDb::TearDown();
}

void NewsWindowsDb::ConnectAs(WebLogin login) {
  // The old module is released before the new one is built, so two never exist at once.
  dm_.reset();
  dm_ = std::make_unique<TdmMain>(dir_ / "JVRAdmin.ini");
  dm_->SetActiveScheme(TestSchema());
  dm_->ActiveScheme = TestSchema();
  dm_->Connect(LoginParams(login));
  if (login == WebLogin::Manager) {
    ASSERT_EQ(dm_->AuthenticateManager(kManagerA, webdb::test::kPasswordA), ManagerCheck::Accepted);
  }
}

std::int64_t NewsWindowsDb::OwnerNews(const std::string& headline) {
  // RETURNING yields the new id as text, which stoll turns into the number.
  return std::stoll(OwnerValue(
      "INSERT INTO jvr_web_news (headline_news, date_news) VALUES (:h, '2026-11-30 09:15:00') RETURNING news_id",
      {{"h", headline}}));
}

std::int64_t NewsWindowsDb::OwnerGroup(const std::string& name) {
  return std::stoll(
      OwnerValue("INSERT INTO jvr_web_news_group (name_group) VALUES (:n) RETURNING group_id", {{"n", name}}));
}

std::string NewsWindowsDb::OwnerList(const std::string& sql, const db::Params& params) {
  return OwnerValue("SELECT string_agg(x::text, ',') FROM (" + sql + ") AS q(x)", params);
}

}  // namespace jvr::webadmin::test
