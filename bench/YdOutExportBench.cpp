// Exports packages from the YD database into sealed ".dat" files in a shared folder, beside
// PostgreSQL's COPY ... TO of the same package's transaction list, in 3 rounds; prints the medians.
// Then the same export with 5,000 new clients and with none, 3 rounds each, and the ratio of the
// median times (the new-clients list must not make the export more than 1.5 times slower).
//   ydout_export_bench [records]   (transactions per package, default 200000)
// The bench's own issuer holds clients and cards in the shape of a large processing centre (per
// 1,000,000 transactions: 50,000 clients, 100,000 cards, 5,000 of the clients new in the
// package). Old clients and cards are made once and covered by a package that counts as sent and
// confirmed; each round adds its new clients and the transactions, exports one package (which the
// shared folder delivers, so the next round's package covers only the next round's changes),
// counts the transactions in the sealed package itself, and removes its rows again. The package
// registry is left as the export leaves it.
// Needs the private PostgreSQL (scripts/pg-cluster.sh start, scripts/db-install.sh) and the
// environment of scripts/env.sh with jvr_load_credentials.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <libpq-fe.h>

#include "bench/BenchSupport.h"
#include "bench/ExportFigures.h"
#include "bench/PgCopy.h"
#include "bench/SealedPackage.h"
#include "exchange/common/crypto/EnDeCrypt.h"
#include "exchange/common/crypto/Encoding.h"
#include "exchange/common/delivery/PackageId.h"
#include "exchange/ydout/export/PackageExport.h"
#include "platform/crypto/KeyStore.h"
#include "platform/db/Session.h"
#include "tests/exchange/common/shell/UncheckedPass.h"

namespace {

using namespace jvr;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kIssuer = 99002;
constexpr int kFilial = 1;
constexpr long kOldClientBase = 99000000;  // the bench's clients: old from here, new per round above
constexpr long kNewClientBase = 99500000;
constexpr const char* kWebContainer = "BENCH_WEB";
constexpr long kManyNewClients = 5000;

db::ConnectParams YdParams() {
  return db::ConnectParams::ForHost(bench::Env("JVR_PG_HOST"), bench::Env("JVR_PG_PORT"), bench::Env("JVR_YD_DB"),
                                    bench::Env("JVR_YD_USER"), bench::Env("JVR_YD_PASSWORD"), bench::Env("JVR_SCHEMA"));
}

struct Shape {
  long transactions, clients, cards, newClients;
};

Shape ShapeFor(long transactions) {
  const long clients = std::max(2L, transactions / 20);
  return {transactions, clients, 2 * clients, std::max(1L, transactions / 200)};
}

// Removes every row the bench made (transactions of its cards, its cards and clients).
void RemoveBenchRows(db::Session& session) {
  session.ExecuteScript(
      fmt::format("DELETE FROM yd_transaction WHERE card_num IN (SELECT crd_graphnum FROM yd_card WHERE client_id >= "
                  "{0} AND client_id < {0} + 1000000);"
                  "DELETE FROM yd_card WHERE client_id >= {0} AND client_id < {0} + 1000000;"
                  "DELETE FROM yd_client WHERE cln_id >= {0} AND cln_id < {0} + 1000000;",
                  kOldClientBase));
}

// The old clients and their cards, covered by a package that was sent and confirmed.
void SeedOldClients(db::Session& session, const Shape& shape) {
  const long old = shape.clients - shape.newClients;
  session.ExecuteScript(fmt::format(
      "INSERT INTO yd_client (cln_id, source, cln_type, cln_name)"
      " SELECT {0} + i, 1, 1 + i % 2, 'Bench client ' || i FROM generate_series(0, {1} - 1) i;"
      "INSERT INTO yd_card (crd_graphnum, client_id, crd_holder)"
      " SELECT '7899' || lpad(i::text, 12, '0'), {0} + i % {1}, 'Holder ' || i FROM generate_series(0, {2} - 1) i;",
      kOldClientBase, old, old * 2));
  const std::string id = delivery::NewPackageId();
  session.Call("JVR_EXPORT_OUT_PACK.ADD_ENTRIES_TO_PACKAGE",
               db::Params{{"P_PACKAGE_ID", id}, {"P_DATETIME_CREATE", db::Timestamp{2026, 1, 1, 0}}});
  session.Call("JVR_EXPORT_OUT_PACK.ADD_SEND_DATE_TO_PACKAGE", db::Params{{"P_PACKAGE_ID", id}});
  session.Call("JVR_EXPORT_OUT_PACK.CONFIRM_OUT_PACKAGE",
               db::Params{{"P_PACKAGE_ID", id}, {"P_DATETIME_CONFIRM", db::Timestamp{2026, 1, 1, 0}}});
}

// One round's new clients with two cards each, then the transactions over all the bench's cards
// (every 20th on a new client's card, when there are new clients). `old` is the number of old
// clients SeedOldClients made.
void SeedRound(db::Session& session, const Shape& shape, long old, int round) {
  const long firstNew = kNewClientBase + round * 100000L;
  session.ExecuteScript(
      fmt::format("INSERT INTO yd_client (cln_id, source, cln_type, cln_name)"
                  " SELECT {0} + i, 1, 1 + i % 2, 'Bench new client ' || i FROM generate_series(0, {1} - 1) i;"
                  "INSERT INTO yd_card (crd_graphnum, client_id)"
                  " SELECT '78{2}' || lpad(i::text, 12, '0'), {0} + i % {1} FROM generate_series(0, 2 * {1} - 1) i;",
                  firstNew, shape.newClients, 90 + round));
  session.ExecuteScript(fmt::format(
      "INSERT INTO yd_transaction (trn_guid, card_num, emt_pos, fil_pos, pos_num, term_num, dateof, srv_id, amount,"
      " cost_on_pos, cost_client, price_on_pos, price_client, schema_num, trn_type, acc_comment)"
      " SELECT format('{{BENCH-%s-%s}}', {0}, lpad(i::text, 10, '0')),"
      "  CASE WHEN {1} > 0 AND i % 20 = 0 THEN '78{0}' || lpad((i / 20 % greatest(2 * {1}, 1))::text, 12, '0')"
      "       ELSE '7899' || lpad((i % {2})::text, 12, '0') END,"
      "  {3}, {4}, 7, i % 4, timestamp '2026-03-01 00:00:00' + i * interval '1 second', 1 + i % 3, (i % 60) + 0.25,"
      "  (i % 60) * 52.35, (i % 60) * 51.9, 52.35, 51.9, 1, 1, 'Заправка №' || i"
      " FROM generate_series(1, {5}) i",
      90 + round, shape.newClients, 2 * old, kIssuer, kFilial, shape.transactions));
  // Fresh statistics, as a database in service has them: the export, COPY and the foreign-key
  // checks of the clean-up are planned for the tables as they now are.
  session.ExecuteScript("ANALYZE yd_client, yd_card, yd_transaction");
}

// The round's own rows: its transactions, new clients and their cards.
void RemoveRound(db::Session& session, int round) {
  const long firstNew = kNewClientBase + round * 100000L;
  session.ExecuteScript(
      fmt::format("DELETE FROM yd_transaction WHERE trn_guid LIKE '{{BENCH-{0}-%';"
                  "DELETE FROM yd_card WHERE client_id >= {1} AND client_id < {1} + 100000;"
                  "DELETE FROM yd_client WHERE cln_id >= {1} AND cln_id < {1} + 100000;",
                  90 + round, firstNew));
}

// How many transaction records the sealed package holds: opened with the web side's key and the
// archive password (Info-ZIP's unzip), the data file's <TRN_YD> elements counted.
long CountExportedTransactions(const fs::path& sealed, const fs::path& webKeys, const fs::path& work) {
  return bench::CountInSealedPackage(sealed, webKeys, kWebContainer, "bench", "<TRN_YD>", work);
}

using Round = bench::ExportRound;

Round RunRound(db::Session& session, const ydout::ExportSettings& settings, const Shape& shape, long old, int round,
               const fs::path& dir) {
  SeedRound(session, shape, old, round);
  Round r;
  bench::ResetPeak();
  const auto start = Clock::now();
  std::string packageId;
  {
    const ydout::ExportContext context{
        ydout::TdmYDOutDataModule(session), shell::test::UncheckedPass(), settings, nullptr, {}, {}};
    ydout::TEmitentPackageExport exportJob(context);
    exportJob.Export();
    if (!exportJob.Delivered()) throw std::runtime_error("the package was not delivered");
    packageId = exportJob.PackageId();
  }
  r.exportSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  r.peakMb = bench::PeakMb();

  for (const auto& e : fs::directory_iterator(settings.sharingFolder)) {
    r.sealedMb += static_cast<double>(fs::file_size(e.path())) / 1048576.0;
    r.exported += CountExportedTransactions(e.path(), dir / "webkeys", dir);
    fs::remove(e.path());
  }

  const db::PgConnPtr conn = bench::OpenCopyConnection(YdParams(), bench::Env("JVR_SCHEMA"));
  const auto copyStart = Clock::now();
  r.copied = bench::CopyOut(conn.get(), "SELECT * FROM jvr_export_out_pack__get_trn_yd_list('" + packageId + "')",
                            [](const char*, std::size_t) {});
  r.copySeconds = std::chrono::duration<double>(Clock::now() - copyStart).count();
  RemoveRound(session, round);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path dir = fs::temp_directory_path() / fmt::format("ydout-bench-{}", getpid());
  int code = 0;
  try {
    const long records = argc > 1 ? std::atol(argv[1]) : 200000;
    const Shape shape = ShapeFor(records);
    fs::create_directories(dir / "export");
    fs::create_directories(dir / "sharing");
    { std::ofstream(dir / "jvr.ini") << "[KEYS]\nKeyStore=" << (dir / "keys").string() << "\n"; }
    setenv("JVR_SETTINGS", (dir / "jvr.ini").c_str(), 1);

    db::Session session(YdParams());
    session.Connect();
    RemoveBenchRows(session);
    SeedOldClients(session, shape);

    ydout::ExportSettings settings;
    settings.issuer = kIssuer;
    settings.filial = kFilial;
    settings.exportFolder = dir / "export";
    settings.sharingFolder = dir / "sharing";
    settings.archivePassword = "bench";
    settings.encrypt = true;
    {
      crypto::TEnDeCrypt web(cryptoapi::KeyStore(dir / "webkeys"));
      settings.publicKeyHex = crypto::BinToHexStr(web.GenerateExchangeKey(kWebContainer));
    }

    std::printf("shape: %ld transactions, %ld clients (%ld new), %ld cards; load average before: %s\n",
                shape.transactions, shape.clients, shape.newClients, shape.cards, bench::LoadAverage().c_str());
    const long old = shape.clients - shape.newClients;
    bench::ExportFigures figures("transactions");
    for (int round = 0; round < bench::kRounds; ++round) {
      figures.Add(RunRound(session, settings, shape, old, round, dir));
    }
    figures.PrintMedians();

    // The same package with many new clients and with none: the new-clients list's share.
    std::vector<double> many, none;
    for (int round = 0; round < bench::kRounds; ++round) {
      Shape withMany = shape;
      withMany.newClients = kManyNewClients;
      many.push_back(RunRound(session, settings, withMany, old, round, dir).exportSeconds);
      Shape withNone = shape;
      withNone.newClients = 0;
      none.push_back(RunRound(session, settings, withNone, old, round, dir).exportSeconds);
      std::printf("round %d: %ld new clients %.3f s, none %.3f s\n", round + 1, kManyNewClients, many.back(),
                  none.back());
    }
    RemoveBenchRows(session);
    std::printf("median export with %ld new clients: %.3f s, with none: %.3f s\n", kManyNewClients, bench::Median(many),
                bench::Median(none));
    std::printf("ratio new-clients/none: %.3f\n", bench::Median(many) / bench::Median(none));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ydout_export_bench: %s\n", e.what());
    code = 1;
  }
  fs::remove_all(dir);
  return code;
}
