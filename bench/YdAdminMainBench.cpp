// JVRYDAdmin's main list over many clients (20,000 by default, with the demo's own), beside the
// bare read of the same rows through the database layer (yd_select, yd_connect_select, yd_open,
// yd_refresh: see AdminMainBench.h):
//   ydadmin_main_bench [Google Benchmark flags]   JVR_BENCH_CLIENTS=<n> for another size
// The clients (ids from 98000001, a fifth of them the loyalty module's) are made by the YD
// database's owner at the start and removed at the end. The connection comes from the environment
// scripts/env.sh exports.
#include "admin/yd/DmMain.h"
#include "admin/yd/main/TfrmMain.h"
#include "bench/AdminMainBench.h"

namespace {

using namespace jvr;

constexpr std::int64_t kFirstClient = 98000001;

struct YdProgram {
  using Dm = ydadmin::TdmMain;
  using Window = ydadmin::TfrmMain;
  static constexpr const char* Prefix = "yd";

  static constexpr const bench::BenchDatabase& Database = bench::kYdDatabase;
  static constexpr long DefaultClients = 20000;

  static void RemoveClients(db::Session& owner) {
    (void)owner.Execute("DELETE FROM yd_client WHERE cln_id BETWEEN :a AND :a + 999999", {{"a", kFirstClient}});
  }

  // Firms and private persons of the centre and of the loyalty module, every web state, in work or
  // not, a contract and a note each. The names are as long as the centre's own and as mixed: Cyrillic
  // with quotes, guillemets, numbers and backslashes, no two alike.
  static void MakeClients(db::Session& owner, long count) {
    (void)owner.Execute(
        "INSERT INTO yd_client (cln_id, source, cln_type, cln_name, e_mail, contract_num, note, in_work, jvr_state, "
        "export_to_jvr) "
        "SELECT :a + g, CASE WHEN g % 5 = 0 THEN 2 ELSE 1 END, 1 + g % 2, "
        "CASE g % 4 "
        "WHEN 0 THEN 'Общество с ограниченной ответственностью «Топливная компания \"Северо-Запад-' || g || "
        "'\"» филиал № ' || g % 97 || ' г. Великий Новгород' "
        "WHEN 1 THEN 'Индивидуальный предприниматель Воскресенская-Щербакова Ярослава Всеволодовна (ИНН 78' || "
        "lpad((g * 7919 % 100000000)::text, 8, '0') || ') «Автотранс»' "
        "WHEN 2 THEN 'ЗАО \"Межрегиональная нефтебаза \\ Склад ГСМ ' || g || '\" «Ёлкино-Южное» \\ отд. ' || "
        "g % 13 || ' (бывш. «Жилищно-эксплуатационная контора»)' "
        "ELSE 'Муниципальное унитарное предприятие «Пассажирское автотранспортное предприятие № ' || g || "
        "'» \"ПАТП\" \\ колонна «Шёлковая»' END, "
        "'client' || g || '@north-way.bench.invalid', 'Д-' || g, 'Примечание ' || g, "
        "CASE WHEN g % 7 = 0 THEN 0 ELSE 1 END, g % 6, g % 2 FROM generate_series(0, CAST(:n AS integer) - 1) g",
        {{"a", kFirstClient}, {"n", static_cast<std::int64_t>(count)}});
    (void)owner.Execute("ANALYZE yd_client");
  }

  static std::unique_ptr<Dm> MakeDataModule(const std::filesystem::path& folder) {
    auto dm = std::make_unique<Dm>(folder / "JVRYDAdmin.ini");
    dm->SetActiveScheme(bench::Env("JVR_SCHEMA"));
    return dm;
  }

  static data::DataSet& List(Window& window) { return *window.ClientsQuery(); }
  static bool Opened(const Window& window) { return window.ClientsQuery() != nullptr; }
};

}  // namespace

int jvr::bench::RunProgramMainBench(int argc, char** argv) { return MainWindowBench<YdProgram>::Main(argc, argv); }
