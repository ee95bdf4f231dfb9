// JVRAdmin's lists that keep to the session's emitents, each read again as its window reads it
// (the dataset's Refresh: the window's query text, macros and parameters, the rows stored with
// their decoded and calculated fields) beside its bare read through the database layer
// (Session::QueryEach of the same text), as the web administration login and as the regional login
// signed in as manager 9701:
//   webadmin_lists_bench [Google Benchmark flags]
// Benchmarks are named <refresh|select>/<list>/<login>. The data is bench/web_lists_data.sql,
// which bench/web_lists.sh loads before and removes after. The connection comes from the
// environment scripts/env.sh exports.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QDateTime>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/helpers/OraFunctions.h"
#include "admin/web/DmMain.h"
#include "admin/web/journal/JournalQueries.h"
#include "admin/web/main/ClientList.h"
#include "admin/web/news/NewsQueries.h"
#include "admin/web/requests/DRRequestQuery.h"
#include "bench/AdminWindowBench.h"

namespace {

using namespace jvr;

constexpr int kEmitent = 9881;     // manager 9701's emitent of 10,000 clients
constexpr int kClient = 98815000;  // one of its clients
constexpr int kGroup = 98810;      // a news group of 1,000 of its clients
constexpr int kNews = 9881001;     // a news item of that group
constexpr std::int64_t kLanguage = 25;

// A login the lists are read as: its environment variables, and the manager it signs in as (0 for
// none).
struct Login {
  const char* id;
  const char* userVariable;
  const char* passwordVariable;
  int manager;
};
constexpr Login kLogins[] = {{"user", "JVR_WEB_ADMIN_USER", "JVR_WEB_ADMIN_PASSWORD", 0},
                             {"m9701", "JVR_WEB_MANAGER_USER", "JVR_WEB_MANAGER_PASSWORD", 9701}};

// A list as its window sets it up: the data module's own dataset, or one made by the window's
// set-up over the module's datasets. `iterations` keeps a round of the slow lists short.
struct List {
  const char* id;
  std::function<data::DataSet*(webadmin::TdmMain&, QObject&)> make;
  int iterations = 10;
};

data::DataSet* Module(webadmin::TdmMain& dm, const char* name) {
  auto* ds = dm.DataSets().findChild<data::DataSet*>(name);
  if (!ds) throw std::runtime_error(std::string("no dataset ") + name);
  return ds;
}

template <class SetUp>
data::DataSet* Made(QObject& owner, SetUp setUp) {
  auto* ds = new data::DataSet(&owner);
  setUp(*ds);
  return ds;
}

std::vector<List> Lists() {
  auto one = [](const char* name, const char* param, std::int64_t value) {
    return [=](webadmin::TdmMain& dm, QObject&) {
      data::DataSet* ds = Module(dm, name);
      ds->SetParam(param, value);
      return ds;
    };
  };
  // A list its window sets up over one news item or group.
  auto of = [](void (*setUp)(data::DataSet&), const char* param, std::int64_t value) {
    return [=](webadmin::TdmMain&, QObject& owner) {
      return Made(owner, [=](data::DataSet& ds) {
        setUp(ds);
        ds.SetParam(param, value);
      });
    };
  };
  return {
      {"clients",
       [](webadmin::TdmMain&, QObject& owner) {
         return Made(owner, [](data::DataSet& ds) {
           webadmin::SetUpClientList(ds);
           ds.SetParam("emitent_id", std::int64_t{kEmitent});
         });
       },
       3},
      {"emitents", [](webadmin::TdmMain& dm, QObject&) { return Module(dm, "oqEmitentSelect"); }},
      {"pos_emitents", one("oqEmitentPos", "P_EMITENT_ID_WEB_OWNER", kEmitent)},
      {"points", one("oquPOSes", "emitent_id", kEmitent)},
      {"trntypes", one("oquTrnTypes", "emitent_id", kEmitent)},
      {"holders", one("oquHoldersForLogin", "P_CLIENT_ID", kClient)},
      {"logins", one("qryLogins", "wbc_id", kClient)},
      {"visits",
       [](webadmin::TdmMain& dm, QObject&) {
         data::DataSet* ds = Module(dm, "qryJournal");
         ds->SetParam("wbc_id", std::int64_t{kClient});
         ds->SetParam("lang_id", kLanguage);
         return ds;
       }},
      {"describes", one("oqDescribes", "wbc_id", kClient)},
      {"news", [](webadmin::TdmMain&, QObject& owner) { return Made(owner, webadmin::SetUpNewsQuery); }, 3},
      {"news_groups", of(webadmin::SetUpGroupNewsQuery, "news_id", kNews)},
      {"news_emitents",
       [](webadmin::TdmMain&, QObject& owner) { return Made(owner, webadmin::SetUpEmitentOwnerQuery); }},
      {"group_clients", of(webadmin::SetUpSubscribedClientsQuery, "group_id", kGroup)},
      {"group_emitents", of(webadmin::SetUpSubscribedEmitentsQuery, "group_id", kGroup)},
      // The two journals over the period they open on, the requests viewer over the emitent, as
      // their windows set them up.
      {"events",
       [](webadmin::TdmMain&, QObject& owner) {
         return Made(owner, [](data::DataSet& ds) {
           ds.SetSql(webadmin::EventsJournalSql());
           ds.SetMacro("ORDER", "ORDER BY");
           ds.SetMacro("FIELD", "journal_date");
           const webadmin::JournalPeriod period = webadmin::EventsJournalPeriod(QDateTime::currentDateTime());
           ds.SetParam("PLANGID", kLanguage);
           ds.SetParam("PDATEBEGIN", webadmin::Stamp(period.begin));
           ds.SetParam("PDATEEND", webadmin::Stamp(period.end));
         });
       },
       3},
      {"feedback",
       [](webadmin::TdmMain&, QObject& owner) {
         return Made(owner, [](data::DataSet& ds) {
           ds.SetSql(webadmin::FeedbackMessagesSql());
           ds.SetMacro("ORDER", "ORDER BY");
           ds.SetMacro("FIELD", "message_num");
           const webadmin::JournalPeriod period = webadmin::FeedbackPeriod(QDateTime::currentDateTime());
           ds.SetParam("PDATESTART", webadmin::Stamp(period.begin));
           ds.SetParam("PDATEEND", webadmin::Stamp(period.end));
           ds.SetParam("PTYPEID", std::int64_t{-1});
           ds.SetParam("PLANGID", kLanguage);
         });
       },
       3},
      {"requests",
       [](webadmin::TdmMain&, QObject& owner) {
         return Made(owner, [](data::DataSet& ds) {
           ds.SetSql(webadmin::DRRequestSql());
           ds.SetMacro("ORDER", "ORDER BY");
           ds.SetMacro("FIELD", "1");
           webadmin::BindDRRequestTexts(ds);
           ds.SetParam("PLANGID", kLanguage);
           ds.SetParam("PEMITENTID", std::int64_t{kEmitent});
         });
       },
       3},
  };
}

// A data module connected as a login (signed in as its manager), with every list set up and
// opened once.
struct Reader {
  std::unique_ptr<webadmin::TdmMain> dm;
  std::unique_ptr<QObject> windows = std::make_unique<QObject>();
  std::vector<data::DataSet*> lists;
};

std::vector<std::unique_ptr<Reader>>* readers = nullptr;

std::unique_ptr<Reader> Connect(const Login& login, const std::filesystem::path& folder,
                                const std::vector<List>& lists) {
  auto reader = std::make_unique<Reader>();
  reader->dm = std::make_unique<webadmin::TdmMain>(folder / (std::string(login.id) + ".ini"));
  auto& dm = *reader->dm;
  dm.SetActiveScheme(bench::Env("JVR_SCHEMA"));
  dm.ActiveScheme = dm.GetActiveScheme();
  dm.Connect(db::ConnectParams::ForHost(bench::Env("JVR_PG_HOST"), bench::Env("JVR_PG_PORT"), bench::Env("JVR_WEB_DB"),
                                        bench::Env(login.userVariable), bench::Env(login.passwordVariable),
                                        bench::Env("JVR_SCHEMA")));
  if (login.manager != 0 && dm.AuthenticateManager(login.manager, "North-2026") != webadmin::ManagerCheck::Accepted)
    throw std::runtime_error("the manager was not signed in");
  for (const List& list : lists) reader->lists.push_back(list.make(dm, *reader->windows));
  comunits::fSetSession(reader->windows.get(), &dm.Session());
  comunits::fSetShema(reader->windows.get(), QString::fromStdString(dm.ActiveScheme));
  for (std::size_t i = 0; i < lists.size(); ++i) {
    try {
      reader->lists[i]->Open();
    } catch (const std::exception& e) {
      throw std::runtime_error(std::string(lists[i].id) + " as " + login.id + ": " + e.what());
    }
  }
  return reader;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<List> lists = Lists();
  std::vector<std::pair<std::string, std::string>> ratios;
  for (std::size_t l = 0; l < std::size(kLogins); ++l) {
    for (std::size_t i = 0; i < lists.size(); ++i) {
      const std::string name = std::string(lists[i].id) + "/" + kLogins[l].id;
      bench::WindowRounds(benchmark::RegisterBenchmark(("refresh/" + name).c_str(),
                                                       [l, i](benchmark::State& state) {
                                                         data::DataSet& ds = *(*readers)[l]->lists[i];
                                                         for (auto _ : state) ds.Refresh();
                                                         state.counters["rows"] = ds.RecordCount();
                                                       }),
                          lists[i].iterations);
      bench::WindowRounds(benchmark::RegisterBenchmark(("select/" + name).c_str(),
                                                       [l, i](benchmark::State& state) {
                                                         auto& reader = *(*readers)[l];
                                                         long rows = 0;
                                                         for (auto _ : state)
                                                           rows = bench::BareSelect(reader.dm->Session(),
                                                                                    *reader.lists[i]);
                                                         state.counters["rows"] = static_cast<double>(rows);
                                                       }),
                          lists[i].iterations);
      ratios.emplace_back("refresh/" + name, "select/" + name);
    }
  }
  return bench::RunWindowBenchmarks(
      argc, argv,
      [&lists](const std::filesystem::path& folder) {
        auto made = std::make_unique<std::vector<std::unique_ptr<Reader>>>();
        for (const Login& login : kLogins) made->push_back(Connect(login, folder, lists));
        readers = made.get();
        return made;
      },
      ratios);
}
