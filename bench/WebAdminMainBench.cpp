// JVRAdmin's main window over an emitent of many clients (10,000 by default), beside the bare
// read of the same rows through the database layer (web_select, web_connect_select, web_open with
// the emitent and its client list, web_refresh: see AdminMainBench.h):
//   webadmin_main_bench [Google Benchmark flags]   JVR_BENCH_CLIENTS=<n> for another size
// The emitent 9881 and its clients (ids from 98810001) are made by the web database's owner at the
// start and removed at the end. The connection comes from the environment scripts/env.sh exports.
#include "admin/web/DmMain.h"
#include "admin/web/main/TfrmMain.h"
#include "bench/AdminMainBench.h"

namespace {

using namespace jvr;

constexpr int kEmitent = 9881;

struct WebProgram {
  using Dm = webadmin::TdmMain;
  using Window = webadmin::TfrmMain;
  static constexpr const char* Prefix = "web";

  static constexpr const bench::BenchDatabase& Database = bench::kWebDatabase;
  static constexpr long DefaultClients = 10000;

  static void RemoveClients(db::Session& owner) {
    (void)owner.Execute("DELETE FROM jvr_web_client WHERE emitent_web_id = :e", {{"e", std::int64_t{kEmitent}}});
    (void)owner.Execute("DELETE FROM jvr_emitent WHERE emitent_id_web = :e", {{"e", std::int64_t{kEmitent}}});
  }

  // The emitent and its clients: firms and private persons, a fifth of the loyalty module's, every
  // state and right, an e-mail and a manager's e-mail each. The names are as long and as mixed as
  // real ones, no two alike: Cyrillic with quotes, guillemets and backslashes, and "\u" escapes
  // of the letters Windows-1251 lacks (an escaped backslash before a "u" among them).
  static void MakeClients(db::Session& owner, long count) {
    const db::Params emitent{{"e", std::int64_t{kEmitent}}, {"n", static_cast<std::int64_t>(count)}};
    (void)owner.Execute(
        "INSERT INTO jvr_emitent (emitent_id_web, emitent_number, filial_number, emitent_num_owner, filial_num_owner, "
        "emitent_name, isvisible, emit_type_change) VALUES (:e, :e, 0, :e, 0, 'Эмитент замеров', 1, 0)",
        emitent);
    (void)owner.Execute(
        "INSERT INTO jvr_web_client (client_web_id, emitent_web_id, client_petrol_id, client_petrol_type, is_tqn, "
        "client_name, email, manager_email) "
        "SELECT :e * 10000 + g, :e, g, 1 + g % 2, CASE WHEN g % 5 = 0 THEN 1 ELSE 0 END, "
        "CASE g % 4 "
        "WHEN 0 THEN 'Общество с ограниченной ответственностью «Топливная компания \"Северо-Запад-' || g || "
        "'\"» филиал № ' || g % 97 || ' г. Великий Новгород' "
        "WHEN 1 THEN 'ТОО «\\u049Aазм\\u04B1найгаз \\u04E8німдері-' || g || '» \\u00ABАльфа\\u00BB "
        "(Индивидуальный предприниматель Воскресенская-Щербакова Ярослава Всеволодовна)' "
        "WHEN 2 THEN 'ЗАО \"Межрегиональная нефтебаза \\ Склад ГСМ ' || g || '\" «Ёлкино-Южное» \\ отд. ' || "
        "g % 13 || ' (бывш. «Жилищно-эксплуатационная контора»)' "
        "ELSE 'Муниципальное унитарное предприятие «Пассажирское автотранспортное предприятие № ' || g || "
        "'» \"ПАТП\" \\u005Cu колонна «Шёлковая»' END, "
        "'client' || g || '@north-way.bench.invalid', 'manager' || g % 40 || '@bench.invalid' "
        "FROM generate_series(1, CAST(:n AS integer)) g",
        emitent);
    (void)owner.Execute(
        "INSERT INTO jvr_web_client_portal (client_web_id, client_state, description, allow_create_dr, "
        "allow_create_dd, allow_create_oil, allow_ch_onl_params, allow_change_holder, allow_lost_card) "
        "SELECT client_web_id, 1 + client_petrol_id % 5, 'Договор ' || client_petrol_id, client_petrol_id % 2, "
        "client_petrol_id % 3 % 2, client_petrol_id % 4 % 2, 1, 0, 1 FROM jvr_web_client WHERE emitent_web_id = :e",
        emitent);
    (void)owner.Execute("ANALYZE jvr_web_client");
    (void)owner.Execute("ANALYZE jvr_web_client_portal");
  }

  // A data module over a fresh settings file with the bench's emitent chosen last.
  static std::unique_ptr<Dm> MakeDataModule(const std::filesystem::path& folder) {
    auto dm = std::make_unique<Dm>(folder / "JVRAdmin.ini");
    dm->SetActiveScheme(bench::Env("JVR_SCHEMA"));
    dm->SetLastSelectedEmitent(kEmitent);
    return dm;
  }

  static data::DataSet& List(Window& window) { return window.Clients(); }
  static bool Opened(const Window& window) { return window.StartupDone; }
};

}  // namespace

int jvr::bench::RunProgramMainBench(int argc, char** argv) { return MainWindowBench<WebProgram>::Main(argc, argv); }
