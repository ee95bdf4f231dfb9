// Exports the portal's requests of one emitent from the web database into a sealed ".dat" in a
// shared folder, beside PostgreSQL's COPY ... TO of the same package's request lists, in 3
// rounds; prints the medians.
//   webout_export_bench [requests]   (requests per package, default 200000)
// Each round adds the requests (recharges, debits, lost cards with Cyrillic comments and "\u"
// escapes, holder changes), exports one new-data package, counts the requests in the sealed
// package itself (opened with the YD side's key and Info-ZIP), COPYs the same lists, and removes
// its rows again. JVR_BENCH_TRACE=1 prints the export's journal with the seconds since its start.
// Needs the private PostgreSQL (scripts/pg-cluster.sh start, scripts/db-install.sh) and the
// environment of scripts/env.sh with jvr_load_credentials.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <libpq-fe.h>

#include "bench/BenchSupport.h"
#include "bench/ExportFigures.h"
#include "bench/PgCopy.h"
#include "bench/SealedPackage.h"
#include "exchange/common/archive/PackageNames.h"
#include "exchange/common/crypto/EnDeCrypt.h"
#include "exchange/common/crypto/Encoding.h"
#include "exchange/common/settings/TdmConnection.h"
#include "exchange/webout/export/PackageExport.h"
#include "platform/crypto/KeyStore.h"
#include "tests/exchange/common/shell/UncheckedPass.h"

namespace {

using namespace jvr;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kEmitent = 99003;
constexpr int kFilial = 1;
constexpr const char* kYdContainer = "BENCH_YD";

// The request lists of the bench's package and the share of the requests each one gets.
struct ListShare {
  const char* table;
  const char* routine;
  int percent;
};
constexpr ListShare kLists[] = {{"jvr_dr_request", "jvr_utils__get_dr_request", 60},
                                {"jvr_dd_request", "jvr_utils__get_dd_request", 20},
                                {"jvr_lost_card_request", "jvr_utils__get_lost_card_request", 10},
                                {"jvr_ch_card_holder_request", "jvr_utils__get_ch_card_holder_request", 10}};

void RemoveBenchRows(db::Session& session) {
  for (const ListShare& list : kLists)
    session.Execute(fmt::format("DELETE FROM {} WHERE emitent_web_id = {}", list.table, kEmitent));
  session.Execute(fmt::format("DELETE FROM jvr_web_out_package WHERE emitent_id_web = {}", kEmitent));
}

// The bench's emitent: sealed packages into the bench's sharing folder.
void SeedEmitent(db::Session& session, const std::string& keyHex, const fs::path& sharing) {
  session.Execute(fmt::format("DELETE FROM jvr_emitent WHERE emitent_id_web = {}", kEmitent));
  session.Execute(
      "INSERT INTO jvr_emitent (emitent_id_web, emitent_number, filial_number, emitent_num_owner, filial_num_owner, "
      "use_export_crypt, export_key_data, sharing_folder) VALUES (:e, :e, :f, :e, :f, 1, :k, :s)",
      db::Params{{"e", std::int64_t{kEmitent}}, {"f", std::int64_t{kFilial}}, {"k", keyHex}, {"s", sharing.string()}});
}

void SeedRound(db::Session& session, long requests) {
  const long recharges = requests * kLists[0].percent / 100;
  const long debits = requests * kLists[1].percent / 100;
  const long lost = requests * kLists[2].percent / 100;
  const long holders = requests - recharges - debits - lost;
  session.ExecuteScript(fmt::format(
      "INSERT INTO jvr_dr_request (dr_request_id, emitent_web_id, client_petrol_id, client_type_petrol_id, "
      " card_number, amount, service_id, date_of)"
      " SELECT 990000000 + i, {0}, 100000 + i % 5000, 1 + i % 2, '70050010' || lpad((i % 100000)::text, 8, '0'),"
      "  (i % 500) + 0.25, 95, timestamp '2026-03-01 00:00:00' + i * interval '1 second'"
      " FROM generate_series(1, {1}) i;"
      "INSERT INTO jvr_dd_request (dd_request_id, emitent_web_id, client_petrol_id, client_type_petrol_id, "
      " card_number, amount, service_id, date_of)"
      " SELECT 990000000 + i, {0}, 100000 + i % 5000, 1 + i % 2, '70050010' || lpad((i % 100000)::text, 8, '0'),"
      "  (i % 300) + 0.5, 95, timestamp '2026-03-01 00:00:00' + i * interval '1 second'"
      " FROM generate_series(1, {2}) i;"
      "INSERT INTO jvr_lost_card_request (lost_card_req_id, emitent_web_id, client_petrol_id, client_type_petrol_id,"
      " card_number, date_create, lost_comment)"
      " SELECT 990000000 + i, {0}, 100000 + i % 5000, 1 + i % 2, '70050010' || lpad((i % 100000)::text, 8, '0'),"
      "  timestamp '2026-03-01 00:00:00' + i * interval '1 second', 'Карта утеряна \\u4E2D №' || i"
      " FROM generate_series(1, {3}) i;"
      "INSERT INTO jvr_ch_card_holder_request (ch_card_holder_req_id, emitent_web_id, client_petrol_id,"
      " client_type_petrol_id, card_number, date_create, card_holder_name)"
      " SELECT 990000000 + i, {0}, 100000 + i % 5000, 1 + i % 2, '70050010' || lpad((i % 100000)::text, 8, '0'),"
      "  timestamp '2026-03-01 00:00:00' + i * interval '1 second', 'Иванов Иван ' || i"
      " FROM generate_series(1, {4}) i;",
      kEmitent, recharges, debits, lost, holders));
  for (const ListShare& list : kLists) session.Execute(std::string("ANALYZE ") + list.table);
}

// How many requests the sealed package holds: opened with the YD side's key and the archive
// password (Info-ZIP's unzip), the data file's "<Id>" elements counted.
long CountExportedRequests(const fs::path& sealed, const fs::path& ydKeys, const fs::path& work) {
  return bench::CountInSealedPackage(sealed, ydKeys, kYdContainer,
                                     archive::ArchivePassword(archive::PackageDirection::WebToYD), "<Id>", work);
}

using Round = bench::ExportRound;

Round RunRound(settings::TdmConnection& connection, long requests, const fs::path& dir) {
  db::Session& session = connection.session();
  SeedRound(session, requests);
  webout::TdmWebOutDataModule data(connection);
  webout::WebOutContext context{data, shell::test::UncheckedPass()};
  context.workFolder = dir / "export";
  context.defaultSharingFolder = dir / "sharing";
  context.archivePassword = archive::ArchivePassword(archive::PackageDirection::WebToYD);

  Round r;
  bench::ResetPeak();
  const auto start = Clock::now();
  // JVR_BENCH_TRACE=1: the export's journal with the seconds since the start, to see where the time goes.
  if (const char* trace = std::getenv("JVR_BENCH_TRACE"); trace && *trace == '1') {
    context.log = [start](std::string_view line, log::LogLevel) {
      std::printf("  %8.3f %.*s\n", std::chrono::duration<double>(Clock::now() - start).count(),
                  static_cast<int>(line.size()), line.data());
    };
  }
  std::string packageId;
  {
    webout::TEmitentPackageExport job(context, {kEmitent, kEmitent, kFilial, false, dir / "sharing", {}});
    job.Export();
    if (!job.Delivered()) throw std::runtime_error("the package was not delivered");
    packageId = job.PackageId();
  }
  r.exportSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  r.peakMb = bench::PeakMb();

  for (const auto& e : fs::directory_iterator(dir / "sharing")) {
    if (e.path().extension() != ".dat") throw std::runtime_error("not sealed: " + e.path().string());
    r.sealedMb += static_cast<double>(fs::file_size(e.path())) / 1048576.0;
    r.exported += CountExportedRequests(e.path(), dir / "ydkeys", dir);
    fs::remove(e.path());
  }

  const db::PgConnPtr conn =
      bench::OpenCopyConnection(bench::DatabaseParams(bench::kWebDatabase), bench::Env("JVR_SCHEMA"));
  const auto copyStart = Clock::now();
  for (const ListShare& list : kLists) {
    r.copied +=
        bench::CopyOut(conn.get(), fmt::format("SELECT * FROM {}('{}')", list.routine, packageId), [](auto, auto) {});
  }
  r.copySeconds = std::chrono::duration<double>(Clock::now() - copyStart).count();
  RemoveBenchRows(session);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path dir = fs::temp_directory_path() / fmt::format("webout-bench-{}", getpid());
  int code = 0;
  try {
    const long requests = argc > 1 ? std::atol(argv[1]) : 200000;
    fs::create_directories(dir / "export");
    fs::create_directories(dir / "sharing");
    { std::ofstream(dir / "jvr.ini") << "[KEYS]\nKeyStore=" << (dir / "keys").string() << "\n"; }
    setenv("JVR_SETTINGS", (dir / "jvr.ini").c_str(), 1);

    settings::TdmConnection connection;
    bench::ConnectService(connection, bench::kWebDatabase);
    db::Session& session = connection.session();
    RemoveBenchRows(session);
    {
      crypto::TEnDeCrypt yd(cryptoapi::KeyStore(dir / "ydkeys"));
      SeedEmitent(session, crypto::BinToHexStr(yd.GenerateExchangeKey(kYdContainer)), dir / "sharing");
    }

    std::printf(
        "shape: %ld requests (60%% recharges, 20%% debits, 10%% lost cards, 10%% holder changes); "
        "load average before: %s\n",
        requests, bench::LoadAverage().c_str());
    bench::ExportFigures figures("requests");
    for (int round = 0; round < bench::kRounds; ++round) figures.Add(RunRound(connection, requests, dir));
    session.Execute(fmt::format("DELETE FROM jvr_emitent WHERE emitent_id_web = {}", kEmitent));
    figures.PrintMedians();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "webout_export_bench: %s\n", e.what());
    code = 1;
  }
  fs::remove_all(dir);
  return code;
}
