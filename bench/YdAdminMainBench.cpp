// JVRYDAdmin's main list over many clients (20,000 by default, with the demo's own), beside the
// bare read of the same rows through the database layer:
//   yd_connect_select   the same on a connection made for it (connection and first statement)
//   yd_select    the list's own query (text, macros, parameters) by Session::QueryEach
//   yd_refresh   the list read again (the navigator's Refresh), painted once
//   yd_open      the window as the program opens it: data module, connection, version, list, shown
//                and painted once
//   ydadmin_main_bench [Google Benchmark flags]   JVR_BENCH_CLIENTS=<n> for another size
// The clients (ids from 98000001, a fifth of them the loyalty module's) are made by the YD
// database's owner at the start and removed at the end. The connection comes from the environment
// scripts/env.sh exports.
#include <memory>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/yd/DmMain.h"
#include "admin/yd/main/TfrmMain.h"
#include "bench/AdminWindowBench.h"

namespace {

using namespace jvr;

constexpr std::int64_t kFirstClient = 98000001;

db::ConnectParams OwnerParams() { return bench::DatabaseParams(bench::kYdDatabase); }

db::ConnectParams AdminParams() {
  return db::ConnectParams::ForHost(bench::Env("JVR_PG_HOST"), bench::Env("JVR_PG_PORT"), bench::Env("JVR_YD_DB"),
                                    bench::Env("JVR_YD_ADMIN_USER"), bench::Env("JVR_YD_ADMIN_PASSWORD"),
                                    bench::Env("JVR_SCHEMA"));
}

void RemoveClients(db::Session& owner) {
  (void)owner.Execute("DELETE FROM yd_client WHERE cln_id BETWEEN :a AND :a + 999999", {{"a", kFirstClient}});
}

// Firms and private persons of the centre and of the loyalty module, every web state, in work or
// not, a contract and a note each.
class Clients {
 public:
  explicit Clients(long count) : owner_(OwnerParams()) {
    owner_.Connect();
    RemoveClients(owner_);
    (void)owner_.Execute(
        "INSERT INTO yd_client (cln_id, source, cln_type, cln_name, e_mail, contract_num, note, in_work, jvr_state, "
        "export_to_jvr) "
        "SELECT :a + g, CASE WHEN g % 5 = 0 THEN 2 ELSE 1 END, 1 + g % 2, 'Клиент ' || g || ' ООО \"Бета-Сервис\"', "
        "'client' || g || '@north-way.bench.invalid', 'Д-' || g, 'Примечание ' || g, "
        "CASE WHEN g % 7 = 0 THEN 0 ELSE 1 END, g % 6, g % 2 FROM generate_series(0, CAST(:n AS integer) - 1) g",
        {{"a", kFirstClient}, {"n", static_cast<std::int64_t>(count)}});
    (void)owner_.Execute("ANALYZE yd_client");
  }
  ~Clients() {
    try {
      RemoveClients(owner_);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "removing the bench's clients: %s\n", e.what());
    }
  }
  Clients(const Clients&) = delete;
  Clients& operator=(const Clients&) = delete;

 private:
  db::Session owner_;
};

std::unique_ptr<ydadmin::TdmMain> MakeDataModule(const std::filesystem::path& folder) {
  auto dm = std::make_unique<ydadmin::TdmMain>(folder / "JVRYDAdmin.ini");
  dm->SetActiveScheme(bench::Env("JVR_SCHEMA"));
  return dm;
}

std::unique_ptr<ydadmin::TfrmMain> OpenWindow(ydadmin::TdmMain& dm) {
  auto window = comunits::MakeForm<ydadmin::TfrmMain>(nullptr, dm, [](ydadmin::TdmMain& d, QWidget*) {
    d.ActiveScheme = d.GetActiveScheme();
    d.Connect(AdminParams());
    return true;
  });
  if (window->Terminated()) throw std::runtime_error("the main window did not connect");
  window->show();
  QApplication::processEvents();
  if (window->Terminated() || !window->ClientsQuery()) throw std::runtime_error("the main window did not open");
  return window;
}

struct Fixture {
  std::filesystem::path folder;
  std::unique_ptr<Clients> clients;
  std::unique_ptr<ydadmin::TdmMain> dm;
  std::unique_ptr<ydadmin::TfrmMain> window;
};
Fixture* fixture = nullptr;

void YdSelect(benchmark::State& state) {
  long rows = 0;
  for (auto _ : state) rows = bench::BareSelect(fixture->dm->Session(), *fixture->window->ClientsQuery());
  state.counters["rows"] = static_cast<double>(rows);
}

void YdConnectSelect(benchmark::State& state) {
  long rows = 0;
  for (auto _ : state) rows = bench::ConnectAndSelect(AdminParams(), *fixture->window->ClientsQuery());
  state.counters["rows"] = static_cast<double>(rows);
}

void YdRefresh(benchmark::State& state) {
  data::DataSet& list = *fixture->window->ClientsQuery();
  for (auto _ : state) {
    list.Refresh();
    QApplication::processEvents();
  }
  state.counters["rows"] = list.RecordCount();
}

void YdOpen(benchmark::State& state) {
  for (auto _ : state) {
    auto dm = MakeDataModule(fixture->folder);
    auto window = OpenWindow(*dm);
    state.PauseTiming();
    state.counters["rows"] = window->ClientsQuery()->RecordCount();
    window.reset();
    dm.reset();
    state.ResumeTiming();
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* size = std::getenv("JVR_BENCH_CLIENTS");
  const long count = size && *size ? std::atol(size) : 20000;
  bench::WindowRounds(benchmark::RegisterBenchmark("yd_select", YdSelect), 10);
  bench::WindowRounds(benchmark::RegisterBenchmark("yd_connect_select", YdConnectSelect), 10);
  bench::WindowRounds(benchmark::RegisterBenchmark("yd_refresh", YdRefresh), 10);
  bench::WindowRounds(benchmark::RegisterBenchmark("yd_open", YdOpen), 5);
  return bench::RunWindowBenchmarks(
      argc, argv,
      [count](const std::filesystem::path& folder) {
        auto made = std::make_unique<Fixture>();
        made->folder = folder;
        made->clients = std::make_unique<Clients>(count);
        made->dm = MakeDataModule(folder);
        made->window = OpenWindow(*made->dm);
        fixture = made.get();
        return made;
      },
      {{"yd_refresh", "yd_select"}, {"yd_open", "yd_select"}, {"yd_open", "yd_connect_select"}});
}
