// JVRAdmin's main window over an emitent of many clients (10,000 by default), beside the bare
// read of the same rows through the database layer:
//   web_connect_select   the same on a connection made for it (connection and first statement)
//   web_select   the client list's own query (text, macros, parameters) by Session::QueryEach
//   web_open     the window as the program opens it: data module, connection, version, emitent,
//                client list, shown and painted once
//   web_refresh  the client list read again (the navigator's Refresh), painted once
//   webadmin_main_bench [Google Benchmark flags]   JVR_BENCH_CLIENTS=<n> for another size
// The emitent 9881 and its clients (ids from 98810001) are made by the web database's owner at the
// start and removed at the end. The connection comes from the environment scripts/env.sh exports.
#include <memory>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/web/DmMain.h"
#include "admin/web/main/TfrmMain.h"
#include "bench/AdminWindowBench.h"

namespace {

using namespace jvr;

constexpr int kEmitent = 9881;

db::ConnectParams OwnerParams() { return bench::DatabaseParams(bench::kWebDatabase); }

db::ConnectParams AdminParams() {
  return db::ConnectParams::ForHost(bench::Env("JVR_PG_HOST"), bench::Env("JVR_PG_PORT"), bench::Env("JVR_WEB_DB"),
                                    bench::Env("JVR_YD_ADMIN_USER"), bench::Env("JVR_YD_ADMIN_PASSWORD"),
                                    bench::Env("JVR_SCHEMA"));
}

void RemoveClients(db::Session& owner) {
  (void)owner.Execute("DELETE FROM jvr_web_client WHERE emitent_web_id = :e", {{"e", std::int64_t{kEmitent}}});
  (void)owner.Execute("DELETE FROM jvr_emitent WHERE emitent_id_web = :e", {{"e", std::int64_t{kEmitent}}});
}

// The emitent and its clients: firms and private persons, a fifth of the loyalty module's, names
// with "\u" escapes, every state and right, an e-mail and a manager's e-mail each.
class Clients {
 public:
  explicit Clients(long count) : owner_(OwnerParams()) {
    owner_.Connect();
    RemoveClients(owner_);
    const db::Params emitent{{"e", std::int64_t{kEmitent}}, {"n", static_cast<std::int64_t>(count)}};
    (void)owner_.Execute(
        "INSERT INTO jvr_emitent (emitent_id_web, emitent_number, filial_number, emitent_num_owner, filial_num_owner, "
        "emitent_name, isvisible, emit_type_change) VALUES (:e, :e, 0, :e, 0, 'Эмитент замеров', 1, 0)",
        emitent);
    (void)owner_.Execute(
        "INSERT INTO jvr_web_client (client_web_id, emitent_web_id, client_petrol_id, client_petrol_type, is_tqn, "
        "client_name, email, manager_email) "
        "SELECT :e * 10000 + g, :e, g, 1 + g % 2, CASE WHEN g % 5 = 0 THEN 1 ELSE 0 END, "
        "'Клиент ' || g || CASE WHEN g % 3 = 0 THEN ' \\u00ABАльфа\\u00BB' ELSE ' ООО \"Бета-Сервис\"' END, "
        "'client' || g || '@north-way.bench.invalid', 'manager' || g % 40 || '@bench.invalid' "
        "FROM generate_series(1, CAST(:n AS integer)) g",
        emitent);
    (void)owner_.Execute(
        "INSERT INTO jvr_web_client_portal (client_web_id, client_state, description, allow_create_dr, "
        "allow_create_dd, allow_create_oil, allow_ch_onl_params, allow_change_holder, allow_lost_card) "
        "SELECT client_web_id, 1 + client_petrol_id % 5, 'Договор ' || client_petrol_id, client_petrol_id % 2, "
        "client_petrol_id % 3 % 2, client_petrol_id % 4 % 2, 1, 0, 1 FROM jvr_web_client WHERE emitent_web_id = :e",
        emitent);
    (void)owner_.Execute("ANALYZE jvr_web_client");
    (void)owner_.Execute("ANALYZE jvr_web_client_portal");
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

// A data module over a fresh settings file with the bench's emitent chosen last.
std::unique_ptr<webadmin::TdmMain> MakeDataModule(const std::filesystem::path& folder) {
  auto dm = std::make_unique<webadmin::TdmMain>(folder / "JVRAdmin.ini");
  dm->SetActiveScheme(bench::Env("JVR_SCHEMA"));
  dm->SetLastSelectedEmitent(kEmitent);
  return dm;
}

std::unique_ptr<webadmin::TfrmMain> OpenWindow(webadmin::TdmMain& dm) {
  auto window = comunits::MakeForm<webadmin::TfrmMain>(nullptr, dm, [](webadmin::TdmMain& d, QWidget*) {
    d.ActiveScheme = d.GetActiveScheme();
    d.Connect(AdminParams());
    return true;
  });
  if (window->Terminated()) throw std::runtime_error("the main window did not connect");
  window->show();
  QApplication::processEvents();
  if (window->Terminated() || !window->StartupDone) throw std::runtime_error("the main window did not open");
  return window;
}

// What the benchmarks share: the data, and a window kept open for the list's own reads.
struct Fixture {
  std::filesystem::path folder;
  std::unique_ptr<Clients> clients;
  std::unique_ptr<webadmin::TdmMain> dm;
  std::unique_ptr<webadmin::TfrmMain> window;
};
Fixture* fixture = nullptr;

void WebSelect(benchmark::State& state) {
  long rows = 0;
  for (auto _ : state) rows = bench::BareSelect(fixture->dm->Session(), fixture->window->Clients());
  state.counters["rows"] = static_cast<double>(rows);
}

void WebConnectSelect(benchmark::State& state) {
  long rows = 0;
  for (auto _ : state) rows = bench::ConnectAndSelect(AdminParams(), fixture->window->Clients());
  state.counters["rows"] = static_cast<double>(rows);
}

void WebOpen(benchmark::State& state) {
  for (auto _ : state) {
    auto dm = MakeDataModule(fixture->folder);
    auto window = OpenWindow(*dm);
    state.PauseTiming();
    state.counters["rows"] = window->Clients().RecordCount();
    window.reset();
    dm.reset();
    state.ResumeTiming();
  }
}

void WebRefresh(benchmark::State& state) {
  data::DataSet& list = fixture->window->Clients();
  for (auto _ : state) {
    list.Refresh();
    QApplication::processEvents();
  }
  state.counters["rows"] = list.RecordCount();
}

}  // namespace

int main(int argc, char** argv) {
  const char* size = std::getenv("JVR_BENCH_CLIENTS");
  const long count = size && *size ? std::atol(size) : 10000;
  bench::WindowRounds(benchmark::RegisterBenchmark("web_select", WebSelect), 10);
  bench::WindowRounds(benchmark::RegisterBenchmark("web_connect_select", WebConnectSelect), 10);
  bench::WindowRounds(benchmark::RegisterBenchmark("web_open", WebOpen), 5);
  bench::WindowRounds(benchmark::RegisterBenchmark("web_refresh", WebRefresh), 10);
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
      {{"web_open", "web_select"}, {"web_open", "web_connect_select"}, {"web_refresh", "web_select"}});
}
