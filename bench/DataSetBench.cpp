// Fetches a query of 12 columns into a dataset and its table model and reports rows per second
// beside Session::QueryEach of the same query alone in the same run, their ratio, the bytes the
// rows are held in against the size of their text, and the peak memory per row; then reads every
// row through the model as a scrolling grid would, with no fetch.
//   dataset_bench [rows]   (default: 200000)
// The connection comes from the environment that scripts/env.sh exports.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/data/DataSetModel.h"
#include "bench/BenchSupport.h"
#include "platform/db/Session.h"

namespace {

using namespace jvr;
using Clock = std::chrono::steady_clock;

using bench::Env;

constexpr const char* kQuery = R"SQL(
SELECT g AS id, 'Клиент ' || g AS client_name, g % 7 AS client_type, (g * 1.25)::numeric(12, 2) AS amount,
       timestamp '2024-01-01' + g * interval '1 minute' AS created, md5(g::text) AS code,
       CASE WHEN g % 2 = 0 THEN '+' ELSE '-' END AS rcheck, g % 100 AS service_id,
       'card ' || (7005001000000000 + g) AS card_number, g % 3 = 0 AS active,
       round((g % 1000) / 7.0, 3) AS price, 'emitent ' || (g % 50) AS emitent_name
  FROM generate_series(1, :n) g
 ORDER BY g
)SQL";

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

}  // namespace

int main(int argc, char** argv) {
  const long rows = argc > 1 ? std::atol(argv[1]) : 200000;
  db::Session session(db::ConnectParams::ForHost(Env("JVR_PG_HOST"), Env("JVR_PG_PORT"), Env("JVR_WEB_DB"),
                                                 Env("JVR_WEB_USER"), Env("JVR_WEB_PASSWORD")));
  session.Connect();
  const db::Params params{{"n", static_cast<std::int64_t>(rows)}};

  // QueryEach alone: the rate of the database layer itself, and the size of the text.
  std::size_t textBytes = 0;
  long seen = 0;
  auto start = Clock::now();
  session.QueryEach(kQuery, params, [&](const db::Row& row) {
    for (int c = 0; c < row.Set().ColumnCount(); ++c) textBytes += row[c].Raw().size();
    ++seen;
  });
  const double eachSeconds = Seconds(start);

  bench::ResetPeak();
  const double baseMb = bench::PeakMb();
  data::DataSet ds;
  ds.SetSession(&session);
  ds.SetSql(kQuery);
  ds.SetParam("n", static_cast<std::int64_t>(rows));
  data::DataSetModel* model = data::DataSetModel::Of(&ds);
  int fetches = 0;
  QObject::connect(&ds, &data::DataSet::afterOpen, [&] { ++fetches; });
  start = Clock::now();
  ds.Open();
  const double openSeconds = Seconds(start);
  const double peakMb = bench::PeakMb();

  // A grid scrolling through every row: the model answers from the held rows.
  start = Clock::now();
  std::size_t shown = 0;
  for (int r = 0; r < model->rowCount(); r += 1) {
    for (int c = 0; c < model->columnCount(); ++c) shown += model->data(model->index(r, c)).toString().size();
  }
  const double scrollSeconds = Seconds(start);

  const double eachRate = seen / eachSeconds;
  const double openRate = ds.RecordCount() / openSeconds;
  std::printf("rows: %ld of 12 columns, text %.1f MB\n", seen, textBytes / 1048576.0);
  std::printf("Session::QueryEach alone:   %10.0f rows/s\n", eachRate);
  std::printf("dataset and model (Open):   %10.0f rows/s  (%.2f of QueryEach; target >= 0.50)\n", openRate,
              openRate / eachRate);
  std::printf("rows held in %.1f MB: %.2f times their text (target <= 2.00)\n", ds.RowBytes() / 1048576.0,
              static_cast<double>(ds.RowBytes()) / static_cast<double>(textBytes));
  std::printf("peak memory of the open: %.1f MB, %.0f bytes per row\n", peakMb - baseMb,
              (peakMb - baseMb) * 1048576.0 / static_cast<double>(std::max<long>(rows, 1)));
  std::printf("scroll through %d rows by the model: %.2f s, fetches: %d, %zu characters shown\n", model->rowCount(),
              scrollSeconds, fetches, shown);
  return 0;
}
