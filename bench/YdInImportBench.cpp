// Imports a sealed web-to-YD package of recharge requests into the YD database with the YD-in
// package manager (decrypt, unzip, parse, store, commit), beside PostgreSQL's own COPY ... FROM of
// the same rows into the same table, in 3 rounds; prints the medians.
//   ydin_import_bench [records ...]   (default: 200000)
// Lists go as one set each; with JVR_BENCH_PER_RECORD=1 in the environment, request by request.
// The requests stand in one list, as the web-out service writes them. Each measurement starts from
// the same table state: the bench's rows removed and the table vacuumed. The connection comes from
// the environment that scripts/env.sh exports.
#include <libpq-fe.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "bench/BenchSupport.h"
#include "bench/PgCopy.h"
#include "exchange/common/archive/ArchiveUtils.h"
#include "exchange/common/archive/PackageNames.h"
#include "exchange/common/crypto/EnDeCrypt.h"
#include "exchange/common/settings/TdmConnection.h"
#include "exchange/ydin/import/PackageManager.h"
#include "exchange/ydin/import/YDInDataModule.h"
#include "platform/db/ConnectParams.h"

namespace {

using namespace jvr;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFirstRequest = 70000000;
constexpr const char* kPackagePrefix = "{B3E7C000-0142-4000-8000-0000000000";

db::ConnectParams YdParams() {
  return db::ConnectParams::ForHost(bench::Env("JVR_PG_HOST"), bench::Env("JVR_PG_PORT"), bench::Env("JVR_YD_DB"),
                                    bench::Env("JVR_YD_USER"), bench::Env("JVR_YD_PASSWORD"), bench::Env("JVR_SCHEMA"));
}

void Connect(TdmConnection& c) {
  c.server = bench::Env("JVR_PG_HOST") + ":" + bench::Env("JVR_PG_PORT") + "/" + bench::Env("JVR_YD_DB");
  c.userName = bench::Env("JVR_YD_USER");
  c.password = bench::Env("JVR_YD_PASSWORD");
  c.schema = bench::Env("JVR_SCHEMA");
  c.statementTimeoutMs = 0;
  c.Connect();
}

std::string Requests(int records) {
  return fmt::format("request_id BETWEEN {} AND {}", kFirstRequest, kFirstRequest + records - 1);
}

// The bench's rows gone, the table vacuumed: the state every measurement starts from.
void Clean(PGconn* conn, int records) {
  bench::Exec(conn, "DELETE FROM jvr_yd_payment_request WHERE " + Requests(records));
  bench::Exec(conn, fmt::format("DELETE FROM yd_in_package_receipt WHERE package_id LIKE '{}%'", kPackagePrefix));
  bench::Exec(conn, "VACUUM ANALYZE jvr_yd_payment_request");
}

// The sealed package in the import folder: one list of recharge requests.
fs::path MakePackage(int records, int round, const fs::path& work, const fs::path& importFolder,
                     const ydin::SelfEmitent& self) {
  const std::string base =
      PackageFileName(PackageDirection::WebToYD, self.emitent, self.filial, std::chrono::system_clock::now(), "");
  const fs::path data = work / (base + ".xml");
  {
    std::ofstream out(data, std::ios::binary);
    out << fmt::format(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<WebExport PackageId=\"{}{:02}}}\" Emitent=\"{}\" "
        "Filial=\"{}\" DateTimeCreate=\"2026-03-06T10:11:12Z\" Version=\"2.9.2.0\">\n<RECHARGE_LIST>\n",
        kPackagePrefix, round, self.emitent, self.filial);
    std::string chunk;
    for (int i = 0; i < records; ++i) {
      fmt::format_to(std::back_inserter(chunk),
                     "  <RECHARGE><Id>{}</Id><ClientId>{}</ClientId><ClientType>{}</ClientType>"
                     "<CardNumber>70050010{:08}</CardNumber><Amount>{}.25</Amount><ServiceId>95</ServiceId>"
                     "<DateCreate>2026-03-06T10:00:00Z</DateCreate></RECHARGE>\n",
                     kFirstRequest + i, 100000 + i % 5000, 1 + i % 2, i % 100000, 40 + i % 17);
      if (chunk.size() > (1 << 20)) {
        out << chunk;
        chunk.clear();
      }
    }
    out << chunk << "</RECHARGE_LIST>\n</WebExport>\n";
  }
  fs::path archive;
  ZipFiles({data}, work, archive, ArchivePassword(PackageDirection::WebToYD));
  const fs::path sealed = importFolder / (base + ".dat");
  TEnDeCrypt crypt;
  const std::string container(ydin::kYDInContainer);
  if (!crypt.HasExchangeKey(container)) (void)crypt.GenerateExchangeKey(container);
  const std::string publicKey = BinToHexStr(crypt.ExportPublicKeyBlob(container));
  std::string error;
  if (!EncryptFileForEmitent(archive, sealed, publicKey, error, "JVR_WEB_EXPORT")) throw std::runtime_error(error);
  fs::remove(archive);
  fs::remove(data);
  fs::last_write_time(sealed, fs::file_time_type::clock::now() - std::chrono::seconds(10));
  return sealed;
}

bool PerRecord() {
  const char* value = std::getenv("JVR_BENCH_PER_RECORD");
  return value && std::string_view(value) == "1";
}

// The import in a child process of its own.
bench::ChildRun ImportPackage(const fs::path& importFolder, const fs::path& sealed, const ydin::SelfEmitent& self) {
  return bench::RunInChild(
      [&] {
        TdmConnection c;
        Connect(c);
        ydin::PackageManagerSettings s;
        s.importFolder = importFolder;
        s.encrypted = true;
        s.settleTime = std::chrono::milliseconds(0);
        s.setBased = !PerRecord();
        ydin::TPackageManager manager(s, c, self.filial, self.emitent, [](std::string_view line, LogLevel) {
          if (line.rfind("Error", 0) == 0) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        });
        manager.ScanImportFolder();
        return manager.ProcessNext() && fs::exists(importFolder / "Back" / sealed.filename());
      },
      "the import failed");
}

double TimedCopyIn(PGconn* conn, const std::string& rows) {
  const auto start = Clock::now();
  bench::Exec(conn, "BEGIN");
  bench::CopyIn(conn, "jvr_yd_payment_request", rows);
  bench::Exec(conn, "COMMIT");
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void Run(int records, const fs::path& root) {
  ydin::SelfEmitent self;
  {
    TdmConnection connection;
    Connect(connection);
    self = ydin::TdmYDInDataModule::GetSelfEmitent(connection.session());
  }
  const db::PgConnPtr owned = bench::OpenCopyConnection(YdParams(), bench::Env("JVR_SCHEMA"));
  PGconn* conn = owned.get();

  std::printf("records: %d recharge requests in one list, stored %s; load average before: %s\n", records,
              PerRecord() ? "request by request" : "as one set", bench::LoadAverage().c_str());
  std::printf("%-6s %12s %10s %12s %10s\n", "round", "import s", "peak MB", "COPY s", "package MB");
  std::vector<double> importRates, copyRates, importSeconds, copySeconds;
  double peak = 0;
  for (int round = 0; round < bench::kRounds; ++round) {
    const fs::path importFolder = root / fmt::format("import-{}-{}", records, round);
    const fs::path work = root / fmt::format("work-{}-{}", records, round);
    fs::create_directories(importFolder);
    fs::create_directories(work);
    Clean(conn, records);
    const fs::path sealed = MakePackage(records, round, work, importFolder, self);
    const double packageMb = static_cast<double>(fs::file_size(sealed)) / (1024.0 * 1024.0);
    const bench::ChildRun imported = ImportPackage(importFolder, sealed, self);
    std::string stored;
    const long rows = bench::CopyOut(conn, "SELECT * FROM jvr_yd_payment_request WHERE " + Requests(records),
                                     [&stored](const char* d, std::size_t n) { stored.append(d, n); });
    if (rows != records) throw std::runtime_error(fmt::format("the import stored {} rows of {}", rows, records));

    Clean(conn, records);
    const double copy = TimedCopyIn(conn, stored);

    std::printf("%-6d %12.3f %10.1f %12.3f %10.1f\n", round + 1, imported.seconds, imported.peakMb, copy, packageMb);
    importRates.push_back(records / imported.seconds);
    copyRates.push_back(rows / copy);
    importSeconds.push_back(imported.seconds);
    copySeconds.push_back(copy);
    peak = std::max(peak, imported.peakMb);
    fs::remove_all(importFolder);
    fs::remove_all(work);
  }
  Clean(conn, records);

  const double importRate = bench::Median(importRates);
  std::printf("median import: %.3f s, %.0f records/s\n", bench::Median(importSeconds), importRate);
  std::printf("median COPY ... FROM: %.3f s, %.0f records/s\n", bench::Median(copySeconds), bench::Median(copyRates));
  std::printf("load average: %s\n", bench::LoadAverage().c_str());
  std::printf("ratio import/COPY: %.3f\n", importRate / bench::Median(copyRates));
  std::printf("peak MB: %.1f\n\n", peak);
}

}  // namespace

int main(int argc, char** argv) { return jvr::bench::BenchMain(argc, argv, "ydin_import_bench", Run); }
