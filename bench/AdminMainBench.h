#pragma once

// What the benchmarks of the two programs' main windows share: the bench's clients, made by the
// database's owner at the start and removed at the end; the window opened as the program opens it
// (a fresh data module over the run's settings folder, the program's login, version, list, shown and
// painted once); the four benchmarks and their ratios:
//   <p>_connect_select   the list's bare read on a connection made for it (connection and first
//                        statement)
//   <p>_select           the list's own query (text, macros, parameters) by Session::QueryEach
//   <p>_open             the window as the program opens it
//   <p>_refresh          the list read again (the navigator's Refresh), painted once
// A program gives a traits class: Dm and Window; Prefix ("web"); Database (its side's, which the
// bench's clients are made in by the owner and the window logs in to as the administration login);
// DefaultClients; MakeClients and RemoveClients; MakeDataModule over a folder; List (the window's
// list) and Opened (whether the window came up whole). Its bench file defines RunProgramMainBench
// over it, which the one main of these benchmarks (AdminMainBenchMain.cpp) runs.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/forms/FormFactory.h"
#include "bench/AdminWindowBench.h"

namespace jvr::bench {

// The administration login of a side, over its database.
inline db::ConnectParams AdminLoginParams(const BenchDatabase& side) {
  return db::ConnectParams::ForHost(Env("JVR_PG_HOST"), Env("JVR_PG_PORT"), Env(side.name), Env(side.adminUser),
                                    Env(side.adminPassword), Env("JVR_SCHEMA"));
}

// The main window bench of the program the executable is built for: MainWindowBench over its
// traits.
int RunProgramMainBench(int argc, char** argv);

template <class Program>
class MainWindowBench {
 public:
  using Dm = typename Program::Dm;
  using Window = typename Program::Window;

  // Registers the four benchmarks and runs them over `JVR_BENCH_CLIENTS` clients (else the
  // program's DefaultClients).
  static int Main(int argc, char** argv) {
    const char* size = std::getenv("JVR_BENCH_CLIENTS");
    const long count = size && *size ? std::atol(size) : Program::DefaultClients;
    const std::string p = Program::Prefix;
    WindowRounds(benchmark::RegisterBenchmark((p + "_select").c_str(), Select), 10);
    WindowRounds(benchmark::RegisterBenchmark((p + "_connect_select").c_str(), ConnectSelect), 10);
    WindowRounds(benchmark::RegisterBenchmark((p + "_open").c_str(), Open), 5);
    WindowRounds(benchmark::RegisterBenchmark((p + "_refresh").c_str(), Refresh), 10);
    return RunWindowBenchmarks(
        argc, argv,
        [count](const std::filesystem::path& folder) {
          auto made = std::make_unique<Fixture>();
          made->folder = folder;
          made->clients = std::make_unique<Clients>(count);
          made->dm = Program::MakeDataModule(folder);
          made->window = OpenWindow(*made->dm);
          fixture_ = made.get();
          return made;
        },
        {{p + "_open", p + "_select"}, {p + "_open", p + "_connect_select"}, {p + "_refresh", p + "_select"}});
  }

 private:
  // The bench's clients for the life of the run.
  class Clients {
   public:
    explicit Clients(long count) : owner_(DatabaseParams(Program::Database)) {
      owner_.Connect();
      Program::RemoveClients(owner_);
      Program::MakeClients(owner_, count);
    }
    ~Clients() {
      try {
        Program::RemoveClients(owner_);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "removing the bench's clients: %s\n", e.what());
      }
    }
    Clients(const Clients&) = delete;
    Clients& operator=(const Clients&) = delete;

   private:
    db::Session owner_;
  };

  // The data, and a window kept open for the list's own reads.
  struct Fixture {
    std::filesystem::path folder;
    std::unique_ptr<Clients> clients;
    std::unique_ptr<Dm> dm;
    std::unique_ptr<Window> window;
  };
  static inline Fixture* fixture_ = nullptr;

  static std::unique_ptr<Window> OpenWindow(Dm& dm) {
    auto window = comunits::MakeForm<Window>(nullptr, dm, [](Dm& d, QWidget*) {
      d.ActiveScheme = d.GetActiveScheme();
      d.Connect(AdminLoginParams(Program::Database));
      return true;
    });
    if (window->Terminated()) throw std::runtime_error("the main window did not connect");
    window->show();
    QApplication::processEvents();
    if (window->Terminated() || !Program::Opened(*window)) throw std::runtime_error("the main window did not open");
    return window;
  }

  static void Select(benchmark::State& state) {
    long rows = 0;
    for (auto _ : state) rows = BareSelect(fixture_->dm->Session(), Program::List(*fixture_->window));
    state.counters["rows"] = static_cast<double>(rows);
  }

  static void ConnectSelect(benchmark::State& state) {
    long rows = 0;
    for (auto _ : state) rows = ConnectAndSelect(AdminLoginParams(Program::Database), Program::List(*fixture_->window));
    state.counters["rows"] = static_cast<double>(rows);
  }

  static void Open(benchmark::State& state) {
    for (auto _ : state) {
      auto dm = Program::MakeDataModule(fixture_->folder);
      auto window = OpenWindow(*dm);
      state.PauseTiming();
      state.counters["rows"] = Program::List(*window).RecordCount();
      window.reset();
      dm.reset();
      state.ResumeTiming();
    }
  }

  static void Refresh(benchmark::State& state) {
    data::DataSet& list = Program::List(*fixture_->window);
    for (auto _ : state) {
      list.Refresh();
      QApplication::processEvents();
    }
    state.counters["rows"] = list.RecordCount();
  }
};

}  // namespace jvr::bench
