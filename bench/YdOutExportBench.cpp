// Exports a package of N transaction records (default 200000) from the YD database into a sealed
// ".dat" in a shared folder, and copies the same rows with PostgreSQL's COPY ... TO in the same
// run; prints records per second and peak memory of each, and the ratio of the two rates.
//   ydout_export_bench [records]
// Needs the private PostgreSQL (scripts/pg-cluster.sh start, scripts/db-install.sh) and the
// environment of scripts/env.sh with jvr_load_credentials.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <fmt/format.h>
#include <libpq-fe.h>

#include "exchange/common/crypto/EnDeCrypt.h"
#include "exchange/common/crypto/Encoding.h"
#include "bench/BenchSupport.h"
#include "exchange/ydout/export/PackageExport.h"
#include "platform/crypto/KeyStore.h"
#include "platform/db/Session.h"

namespace {

using namespace jvr;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using bench::Env;

db::ConnectParams YdParams() {
  return db::ConnectParams::ForHost(Env("JVR_PG_HOST"), Env("JVR_PG_PORT"), Env("JVR_YD_DB"), Env("JVR_YD_USER"),
                                    Env("JVR_YD_PASSWORD"), Env("JVR_SCHEMA"));
}

// The bench rows: transactions of one seeded card, each with a new change number.
void Prepare(db::Session& session, long records) {
  session.ExecuteScript(
      "DELETE FROM yd_transaction WHERE trn_guid LIKE 'BENCH-%';"
      "DELETE FROM jvr_out_package;"
      "INSERT INTO yd_client (cln_id, cln_type, cln_name) VALUES (990001, 1, 'Bench firm') ON CONFLICT DO NOTHING;"
      "INSERT INTO yd_card (crd_graphnum, client_id) VALUES ('7899000000000001', 990001) ON CONFLICT DO NOTHING;");
  session.ExecuteScript(fmt::format(
      "INSERT INTO yd_transaction (trn_guid, card_num, emt_pos, fil_pos, pos_num, term_num, dateof, srv_id, amount,"
      " cost_on_pos, cost_client, price_on_pos, price_client, schema_num, trn_type, acc_comment)"
      " SELECT 'BENCH-' || lpad(i::text, 10, '0'), '7899000000000001', 12345, 1, 7, i % 4,"
      " timestamp '2026-03-01 00:00:00' + i * interval '1 second', 1 + i % 3, (i % 60) + 0.25,"
      " (i % 60) * 52.35, (i % 60) * 51.9, 52.35, 51.9, 1, 1, 'Заправка №' || i"
      " FROM generate_series(1, {}) i",
      records));
}

struct Result {
  long rows = 0;
  double seconds = 0;
  double peakMb = 0;
};

Result CopyRows(const db::ConnectParams& params, const std::string& packageId) {
  const db::PgConnPtr conn = db::OpenPgConnection(params);
  if (PQstatus(conn.get()) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(conn.get()));
  PQclear(PQexec(conn.get(), ("SET search_path = " + params.schema + ", oracle, public").c_str()));
  bench::ResetPeak();
  const auto start = Clock::now();
  const std::string sql = "COPY (SELECT * FROM jvr_export_out_pack__get_trn_yd_list('" + packageId + "')) TO STDOUT";
  PGresult* r = PQexec(conn.get(), sql.c_str());
  if (PQresultStatus(r) != PGRES_COPY_OUT) throw std::runtime_error(PQerrorMessage(conn.get()));
  PQclear(r);
  Result result;
  char* line = nullptr;
  int n;
  while ((n = PQgetCopyData(conn.get(), &line, 0)) > 0) {
    ++result.rows;
    PQfreemem(line);
  }
  while ((r = PQgetResult(conn.get()))) PQclear(r);
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  result.peakMb = bench::PeakMb();
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const long records = argc > 1 ? std::atol(argv[1]) : 200000;
    const fs::path dir = fs::temp_directory_path() / fmt::format("ydout-bench-{}", getpid());
    fs::create_directories(dir / "export");
    fs::create_directories(dir / "sharing");
    { std::ofstream(dir / "jvr.ini") << "[KEYS]\nKeyStore=" << (dir / "keys").string() << "\n"; }
    setenv("JVR_SETTINGS", (dir / "jvr.ini").c_str(), 1);

    const db::ConnectParams params = YdParams();
    db::Session session(params);
    session.Connect();
    Prepare(session, records);

    ydout::ExportSettings settings;
    settings.issuer = 12345;
    settings.filial = 1;
    settings.exportFolder = dir / "export";
    settings.sharingFolder = dir / "sharing";
    settings.archivePassword = "bench";
    settings.encrypt = true;
    {
      TEnDeCrypt web(cryptoapi::KeyStore(dir / "webkeys"));
      settings.publicKeyHex = BinToHexStr(web.GenerateExchangeKey("BENCH_WEB"));
    }

    bench::ResetPeak();
    const auto start = Clock::now();
    std::string packageId;
    {
      const ydout::ExportContext context{session, settings, nullptr, {}, {}};
      ydout::TEmitentPackageExport exportJob(context);
      packageId = exportJob.PackageId();
      exportJob.Export();
    }
    Result exported;
    exported.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    exported.peakMb = bench::PeakMb();
    exported.rows = records;
    std::uintmax_t sealed = 0;
    for (const auto& e : fs::directory_iterator(dir / "sharing")) sealed += fs::file_size(e.path());

    const Result copied = CopyRows(params, packageId);

    const double exportRate = exported.rows / exported.seconds;
    const double copyRate = copied.rows / copied.seconds;
    std::printf("%-34s %10s %12s %14s %10s\n", "stage", "records", "seconds", "records/s", "peak MB");
    std::printf("%-34s %10ld %12.3f %14.0f %10.1f\n", "export (read, XML, zip, envelope)", exported.rows,
                exported.seconds, exportRate, exported.peakMb);
    std::printf("%-34s %10ld %12.3f %14.0f %10.1f\n", "COPY ... TO of the same rows", copied.rows, copied.seconds,
                copyRate, copied.peakMb);
    std::printf("sealed package: %.1f MB\n", sealed / 1048576.0);
    std::printf("ratio export/COPY: %.3f (target at least 0.12; peak memory target under 64 MB)\n",
                exportRate / copyRate);

    session.ExecuteScript(
        "DELETE FROM yd_transaction WHERE trn_guid LIKE 'BENCH-%'; DELETE FROM yd_card WHERE client_id = 990001;"
        "DELETE FROM yd_client WHERE cln_id = 990001; DELETE FROM jvr_out_package;");
    fs::remove_all(dir);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ydout_export_bench: %s\n", e.what());
    return 1;
  }
}
