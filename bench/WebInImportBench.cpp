// Imports a sealed YD-to-web package of transaction records into the web database with the web-in
// package manager (decrypt, unzip, parse, store, commit), beside PostgreSQL's own COPY ... FROM of
// the same rows into the same tables and into plain tables of the same columns (no indexes, no
// keys), in 3 rounds; prints the medians.
//   webin_import_bench [records ...]   (default: 200000)
// Each measurement starts from the same table state: the bench issuer's rows removed and the
// tables vacuumed. The connection comes from the environment that scripts/env.sh exports.
#include <libpq-fe.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "bench/BenchSupport.h"
#include "bench/PgCopy.h"
#include "exchange/common/archive/ArchiveUtils.h"
#include "exchange/common/archive/PackageNames.h"
#include "exchange/common/crypto/EnDeCrypt.h"
#include "exchange/common/package/XMLGenerator.h"
#include "exchange/common/records/Records.h"
#include "exchange/common/settings/TdmConnection.h"
#include "exchange/webin/import/MainDataModule.h"
#include "exchange/webin/import/PackageManager.h"
#include "platform/db/ConnectParams.h"

namespace {

using namespace jvr;
namespace fs = std::filesystem;

// kPackagePrefix starts every package id this bench makes, so Clean can delete its import rows
// with one LIKE; kClients new clients lead each package.
constexpr int kEmitent = 99001;
constexpr int kFilial = 1;
constexpr int kClients = 5000;
constexpr const char* kPackagePrefix = "{6F9619FF-8B86-D011-B42D-00C04FC965";

// For i = 3: client id 100003, type 2 (types alternate 1, 2), name "Клиент 3", one transaction.
records::TNewClient Client(int i) {
  records::TNewClient c;
  c.ClientId = 100000 + i;
  c.ClientType = 1 + i % 2;
  c.Name = fmt::format("Клиент {}", i);
  c.RptName = c.Name;
  c.TrnCount = 1;
  return c;
}

// The bench issuer's rows gone (its transactions go with its clients), the tables vacuumed: the
// state every measurement starts from.
void Clean(PGconn* conn, int webId) {
  // Import order rows go by emitent number, package rows by id prefix, clients by web id; VACUUM
  // ANALYZE then gives each measurement the same table state.
  bench::Exec(conn, fmt::format("DELETE FROM jvr_import_order_list WHERE emitent_num = {}", kEmitent));
  bench::Exec(conn, fmt::format("DELETE FROM jvr_package_import WHERE package_id LIKE '{}%'", kPackagePrefix));
  bench::Exec(conn, fmt::format("DELETE FROM jvr_web_client WHERE emitent_web_id = {}", webId));
  bench::Exec(conn, "VACUUM ANALYZE jvr_web_client, jvr_web_transaction, jvr_web_card");
}

// The sealed package in the import folder: 5,000 new clients, then transactions.
fs::path MakePackage(int records, int round, const fs::path& work, const fs::path& importFolder, int webId) {
  package::PackageHeader header;
  // "{:02}" pads the round and "}}" prints one closing brace, so round 3 appends "03}".
  header.packageId = fmt::format("{}{:02}}}", kPackagePrefix, round);
  header.emitent = kEmitent;
  header.filial = kFilial;
  header.created = package::Now();
  // One base name serves the data file, whose name goes into the order file, and the sealed .dat
  // file, so the two match.
  const std::string base = archive::PackageFileName(archive::PackageDirection::YDToWeb, kEmitent, kFilial,
                                                    std::chrono::system_clock::now(), "");
  const fs::path data = work / (base + ".xml");
  {
    auto gen = package::TXMLGenerator::Create(data, header);
    {
      package::ListWriter list = gen->BeginList("NEW_CLIENT_LIST_YD");
      for (int i = 0; i < kClients; ++i) list.Add(Client(i));
    }
    {
      package::ListWriter list = gen->BeginList("TRN_YD_LIST");
      // Transactions fill the rest of the count: 200,000 records give 195,000; at or below 5,000
      // records there are none.
      for (int i = 0; i < records - kClients; ++i) list.Add(bench::SampleTransaction(i, kEmitent, kClients));
    }
    gen->SaveToFile();
  }
  package::WriteOrderFile(work, header, data.filename().string());
  fs::path archive;
  archive::ZipFiles({data, work / std::string(package::kOrderFileName)}, work, archive,
                    archive::ArchivePassword(archive::PackageDirection::YDToWeb));
  const fs::path sealed = importFolder / (base + ".dat");
  crypto::TEnDeCrypt crypt;
  // A new exchange key is generated in the container named from webId every round, and its public
  // part, as hex, seals the archive.
  const std::string container = fmt::format("JVR_WEB_{}", webId);
  const std::string publicKey = crypto::BinToHexStr(crypt.GenerateExchangeKey(container));
  std::string error;
  if (!crypto::EncryptFileForEmitent(archive, sealed, publicKey, error, "JVR_YD_EXPORT"))
    throw std::runtime_error(error);
  fs::remove(archive);
  fs::remove(data);
  // The sealed file is dated ten seconds back; ImportPackage also sets the settle time to zero.
  fs::last_write_time(sealed, fs::file_time_type::clock::now() - std::chrono::seconds(10));
  return sealed;
}

// The import in a child process of its own.
bench::ChildRun ImportPackage(const fs::path& importFolder, const fs::path& sealed) {
  // The child's run counts as a success only when ProcessNext returns true and the sealed file has
  // been moved into the Back subfolder; the log callback passes on only lines beginning with
  // "Error" (rfind at position 0 is a prefix test).
  return bench::RunInChild(
      [&] {
        settings::TdmConnection c;
        bench::ConnectService(c, bench::kWebDatabase);
        webin::TPackageManager manager(importFolder, {}, [](std::string_view line, log::LogLevel) {
          if (line.rfind("Error", 0) == 0) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        });
        manager.SetSettleTime(std::chrono::milliseconds(0));
        return manager.ProcessNext(c) && fs::exists(importFolder / "Back" / sealed.filename());
      },
      "the import failed");
}

// Rows of the bench issuer in COPY's text form, as the import stored them.
struct StoredRows {
  // Both strings hold COPY text lines; rows counts the client and transaction rows together.
  std::string clients, transactions;
  long rows = 0;
};

StoredRows CopyStored(PGconn* conn, int webId) {
  StoredRows s;
  // With every record stored, rows is 5,000 clients plus the transactions, e.g. 5,000 + 195,000 =
  // 200,000.
  s.rows += bench::CopyOut(conn, fmt::format("SELECT * FROM jvr_web_client WHERE emitent_web_id = {}", webId),
                           [&s](const char* d, std::size_t n) { s.clients.append(d, n); });
  s.rows += bench::CopyOut(conn, fmt::format("SELECT * FROM jvr_web_transaction WHERE emitent_web_id = {}", webId),
                           [&s](const char* d, std::size_t n) { s.transactions.append(d, n); });
  return s;
}

void Run(int records, const fs::path& root) {
  int webId = 0;
  {
    settings::TdmConnection connection;
    bench::ConnectService(connection, bench::kWebDatabase);
    // The procedure returns the issuer's web id as an out parameter; every later query and the key
    // container name use it.
    webId = static_cast<int>(
        connection.session()
            .Call("JVR_EXP_UTILS.INS_EMITENT_OWNER_DATA", db::Params{{"PEMITENT", kEmitent}, {"PFILIAL", kFilial}})
            .Out("P_JVR_EMITENT_ID")
            .AsInt());
    // use_import_crypt = 1 marks the issuer's imports as encrypted.
    connection.session().Execute("UPDATE jvr_emitent SET use_import_crypt = 1 WHERE emitent_id_web = :id",
                                 db::Params{{"id", webId}});
  }
  const db::PgConnPtr owned =
      bench::OpenCopyConnection(bench::DatabaseParams(bench::kWebDatabase), bench::Env("JVR_SCHEMA"));
  PGconn* conn = owned.get();
  // CREATE TABLE ... LIKE without INCLUDING options copies the columns and NOT NULL constraints
  // but no indexes or keys: the plain yardstick.
  bench::Exec(conn, "DROP TABLE IF EXISTS bench_plain_client, bench_plain_transaction");
  bench::Exec(conn, "CREATE TABLE bench_plain_client (LIKE jvr_web_client)");
  bench::Exec(conn, "CREATE TABLE bench_plain_transaction (LIKE jvr_web_transaction)");

  std::printf("records: %d (%d new clients, %d transactions); load average before: %s\n", records, kClients,
              records - kClients, bench::LoadAverage().c_str());
  // The order of the yardsticks must match the order of the two pushes to yardstickSeconds below.
  const std::vector<bench::Yardstick> yardsticks = {{"COPY s", "COPY ... FROM", "COPY"},
                                                    {"COPY-plain s", "COPY-plain", "COPY-plain"}};
  bench::RunImportRounds(records, root, yardsticks, [&](int round, const fs::path& importFolder, const fs::path& work) {
    bench::ImportRound r;
    // Cleaning first makes the import start from the same state as both COPY runs.
    Clean(conn, webId);
    const fs::path sealed = MakePackage(records, round, work, importFolder, webId);
    r.packageMb = static_cast<double>(fs::file_size(sealed)) / (1024.0 * 1024.0);
    {
      settings::TdmConnection connection;
      bench::ConnectService(connection, bench::kWebDatabase);
      // The sealed file is entered in the import order list before the child import runs.
      webin::TdmMainDataModule::AddFileToOrderList(connection, sealed);
    }
    r.imported = ImportPackage(importFolder, sealed);
    // The rows the import stored are what both COPY runs load, so all three load the same data.
    const StoredRows stored = CopyStored(conn, webId);
    r.rows = stored.rows;

    // The import's rows are removed again, or COPY into jvr_web_client and jvr_web_transaction
    // would add them a second time.
    Clean(conn, webId);
    r.yardstickSeconds.push_back(
        bench::TimedCopyIn(conn, {{"jvr_web_client", &stored.clients}, {"jvr_web_transaction", &stored.transactions}}));
    Clean(conn, webId);
    // The plain tables are emptied and vacuumed each round, so every plain COPY starts from empty
    // tables.
    bench::Exec(conn, "TRUNCATE bench_plain_client, bench_plain_transaction");
    bench::Exec(conn, "VACUUM ANALYZE bench_plain_client, bench_plain_transaction");
    r.yardstickSeconds.push_back(bench::TimedCopyIn(
        conn, {{"bench_plain_client", &stored.clients}, {"bench_plain_transaction", &stored.transactions}}));
    return r;
  });
  // The issuer's rows and the plain tables are removed after the last round.
  Clean(conn, webId);
  bench::Exec(conn, "DROP TABLE IF EXISTS bench_plain_client, bench_plain_transaction");
}

}  // namespace

// BenchMain handles the command line and calls Run for each record count.
int main(int argc, char** argv) { return jvr::bench::BenchMain(argc, argv, "webin_import_bench", Run); }
