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

constexpr int kFirstRequest = 70000000;
constexpr const char* kPackagePrefix = "{B3E7C000-0142-4000-8000-0000000000";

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
  const std::string base = archive::PackageFileName(archive::PackageDirection::WebToYD, self.emitent, self.filial,
                                                    std::chrono::system_clock::now(), "");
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
  archive::ZipFiles({data}, work, archive, archive::ArchivePassword(archive::PackageDirection::WebToYD));
  const fs::path sealed = importFolder / (base + ".dat");
  crypto::TEnDeCrypt crypt;
  const std::string container(ydin::kYDInContainer);
  if (!crypt.HasExchangeKey(container)) (void)crypt.GenerateExchangeKey(container);
  const std::string publicKey = crypto::BinToHexStr(crypt.ExportPublicKeyBlob(container));
  std::string error;
  if (!crypto::EncryptFileForEmitent(archive, sealed, publicKey, error, "JVR_WEB_EXPORT"))
    throw std::runtime_error(error);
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
        settings::TdmConnection c;
        bench::ConnectService(c, bench::kYdDatabase);
        ydin::PackageManagerSettings s;
        s.importFolder = importFolder;
        s.encrypted = true;
        s.settleTime = std::chrono::milliseconds(0);
        s.setBased = !PerRecord();
        ydin::TPackageManager manager(s, c, self.filial, self.emitent, [](std::string_view line, log::LogLevel) {
          if (line.rfind("Error", 0) == 0) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        });
        manager.ScanImportFolder();
        return manager.ProcessNext() && fs::exists(importFolder / "Back" / sealed.filename());
      },
      "the import failed");
}

void Run(int records, const fs::path& root) {
  ydin::SelfEmitent self;
  {
    settings::TdmConnection connection;
    bench::ConnectService(connection, bench::kYdDatabase);
    self = ydin::TdmYDInDataModule::GetSelfEmitent(connection.session());
  }
  const db::PgConnPtr owned =
      bench::OpenCopyConnection(bench::DatabaseParams(bench::kYdDatabase), bench::Env("JVR_SCHEMA"));
  PGconn* conn = owned.get();

  std::printf("records: %d recharge requests in one list, stored %s; load average before: %s\n", records,
              PerRecord() ? "request by request" : "as one set", bench::LoadAverage().c_str());
  bench::RunImportRounds(
      records, root, {{"COPY s", "COPY ... FROM", "COPY"}},
      [&](int round, const fs::path& importFolder, const fs::path& work) {
        bench::ImportRound r;
        Clean(conn, records);
        const fs::path sealed = MakePackage(records, round, work, importFolder, self);
        r.packageMb = static_cast<double>(fs::file_size(sealed)) / (1024.0 * 1024.0);
        r.imported = ImportPackage(importFolder, sealed, self);
        std::string stored;
        r.rows = bench::CopyOut(conn, "SELECT * FROM jvr_yd_payment_request WHERE " + Requests(records),
                                [&stored](const char* d, std::size_t n) { stored.append(d, n); });
        Clean(conn, records);
        r.yardstickSeconds.push_back(bench::TimedCopyIn(conn, {{"jvr_yd_payment_request", &stored}}));
        return r;
      });
  Clean(conn, records);
}

}  // namespace

int main(int argc, char** argv) { return jvr::bench::BenchMain(argc, argv, "ydin_import_bench", Run); }
