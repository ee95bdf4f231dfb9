/*
 * Sets up the web-out tests' fixture. Before each test it clears both test emitents' rows from the
 * request, package and import tables, inserts the two emitents again and builds the data module
 * over the fixture's connection. TearDown drops the module before the base teardown runs. Context
 * hands out export contexts whose log appends to the shared journal, which JournalHas, ErrorLines
 * and JournalText then read. Count and Text return the first column of a query's first row.
 */
#include "tests/exchange/webout/WebOutFixture.h"

#include <cstdlib>
#include <mutex>

#include <fmt/format.h>

#include "exchange/common/archive/PackageNames.h"
#include "tests/exchange/common/shell/UncheckedPass.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::webout::test {
namespace fs = std::filesystem;

namespace {

// The request tables cleared for each test; these key the emitent by emitent_web_id, while the
// package, import and emitent tables use emitent_id_web.
const char* const kRequestTables[] = {"jvr_dr_request",
                                      "jvr_dd_request",
                                      "jvr_oil_request",
                                      "jvr_lost_card_request",
                                      "jvr_ch_card_holder_request",
                                      "jvr_client_state_request",
                                      "jvr_onl_limit_card_request",
                                      "jvr_coupon_request",
                                      "jvr_notice_subscribe_request",
                                      "jvr_fleet_manager_request",
                                      "jvr_card_detail_request",
                                      "jvr_web_package_status_request"};

}  // namespace

void WebOutFixture::SetUp() {
  ExchangeFixture::SetUp();
  workFolder = dir / "work";
  fs::create_directories(workFolder);
  auto& s = connection.session();
  const std::string ids = fmt::format("({}, {})", kEmitentA, kEmitentB);
  for (const char* table : kRequestTables)
    s.Execute(fmt::format("DELETE FROM {} WHERE emitent_web_id IN {}", table, ids));
  s.Execute("DELETE FROM jvr_web_out_package WHERE emitent_id_web IN " + ids);
  s.Execute("DELETE FROM jvr_package_import WHERE emitent_id_web IN " + ids);
  s.Execute("DELETE FROM jvr_emitent WHERE emitent_id_web IN " + ids);
  // Each emitent is its own number and owner with filial 0; for example 93001 becomes (93001,
  // 93001, 0, 93001, 0).
  for (const int e : {kEmitentA, kEmitentB}) {
    s.Execute(
        "INSERT INTO jvr_emitent (emitent_id_web, emitent_number, filial_number, emitent_num_owner, "
        "filial_num_owner) VALUES (:e, :e, 0, :e, 0)",
        db::Params{{"e", std::int64_t{e}}});
  }
  data = std::make_unique<TdmWebOutDataModule>(connection);
}

void WebOutFixture::TearDown() {
  // The module is dropped first, while the connection it was built over is still in place.
  data.reset();
  ExchangeFixture::TearDown();
}

WebOutContext WebOutFixture::Context() {
  WebOutContext c{*data, shell::test::UncheckedPass()};
  c.workFolder = workFolder;
  c.defaultSharingFolder = sharingFolder;
  c.archivePassword = archive::ArchivePassword(archive::PackageDirection::WebToYD);
  // Contexts may log from several threads; one static mutex, shared by every context of every
  // fixture, serialises the appends to journal. The level is ignored.
  c.log = [this](std::string_view message, log::LogLevel) {
    static std::mutex lock;
    std::lock_guard guard(lock);
    journal.emplace_back(message);
  };
  return c;
}

void WebOutFixture::AddRecharge(int emitent, int id, double amount) {
  connection.session().Execute(
      "INSERT INTO jvr_dr_request (dr_request_id, emitent_web_id, client_petrol_id, client_type_petrol_id, "
      "card_number, amount, service_id, date_of) VALUES (:id, :e, 5, 1, '7000001', :a, 3, '2024-05-06 07:08:09')",
      db::Params{{"id", std::int64_t{id}}, {"e", std::int64_t{emitent}}, {"a", amount}});
}

// The result is taken as an integer, so a query like "SELECT count(*) ..." with no matches gives
// 0.
long long WebOutFixture::Count(const std::string& sql) { return connection.session().Query(sql)[0][0].AsInt(); }

std::string WebOutFixture::Text(const std::string& sql) { return connection.session().Query(sql)[0][0].AsString(); }

std::vector<std::string> WebOutFixture::FilesIn(const fs::path& folder) const {
  std::vector<std::string> names;
  // A missing folder gives an empty list instead of letting directory_iterator throw.
  if (!fs::exists(folder)) return names;
  for (const auto& e : fs::directory_iterator(folder)) {
    if (e.is_regular_file()) names.push_back(e.path().filename().string());
  }
  // Only regular files are kept, and their names are sorted so tests can compare lists in a fixed
  // order.
  std::sort(names.begin(), names.end());
  return names;
}

bool WebOutFixture::JournalHas(const std::string& text) const {
  for (const auto& line : journal) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

std::size_t WebOutFixture::ErrorLines() const {
  // Only lines that begin with exactly "Error: " are counted; an error named later in a line is
  // not.
  return static_cast<std::size_t>(std::count_if(journal.begin(), journal.end(),
                                                [](const std::string& line) { return line.starts_with("Error: "); }));
}

std::string WebOutFixture::JournalText() const {
  std::string all;
  for (const auto& line : journal) all += line + "\n";
  return all;
}

}  // namespace jvr::webout::test
