#pragma once

// What the benchmarks of the administration programs' windows share: widgets offscreen, a
// settings folder of their own, the bare read of a list through the database layer, Google
// Benchmark's run with the medians kept, and the lines `ratio <name>/<name>: <x>` printed after.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <QApplication>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/griddialogs/Gridmesk.h"
#include "bench/BenchSupport.h"
#include "platform/db/Session.h"

namespace jvr::bench {

// A folder of the run's own ($XDG_CONFIG_HOME for the programs' settings and sort orders), removed
// at the end.
class ConfigFolder {
 public:
  ConfigFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "jvr-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
    ::setenv("XDG_CONFIG_HOME", path_.c_str(), 1);
  }
  ~ConfigFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ConfigFolder(const ConfigFolder&) = delete;
  ConfigFolder& operator=(const ConfigFolder&) = delete;
  [[nodiscard]] const std::filesystem::path& path() const noexcept { return path_; }

 private:
  std::filesystem::path path_;
};

// The rows of a list read as the list itself sends its query (text, macros and parameters), with
// every value touched once: what the database layer alone costs. Answers the number of rows.
inline long BareSelect(db::Session& session, const data::DataSet& list) {
  long rows = 0;
  std::size_t bytes = 0;
  session.QueryEach(list.EffectiveSql(), list.Params(), [&](const db::Row& row) {
    for (int c = 0; c < row.Set().ColumnCount(); ++c) bytes += row[c].Raw().size();
    ++rows;
  });
  benchmark::DoNotOptimize(bytes);
  return rows;
}

// The same read on a connection of its own made for it, as a program's first read is: the
// connection and the server's first statement on it included.
inline long ConnectAndSelect(const db::ConnectParams& params, const data::DataSet& list) {
  db::Session session(params);
  session.Connect();
  return BareSelect(session, list);
}

// Google Benchmark's console output, keeping the median real time of each benchmark (in ms).
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        medians[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> medians;
};

// How each window benchmark runs: five rounds of a few iterations, medians reported. The rounds of
// the benchmarks are taken in turns (RunWindowBenchmarks), so that a busy moment of the machine
// falls on all of them rather than on one.
inline benchmark::internal::Benchmark* WindowRounds(benchmark::internal::Benchmark* b, int iterations) {
  return b->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->Iterations(iterations)
      ->Repetitions(5)
      ->ReportAggregatesOnly(true);
}

// Runs the registered benchmarks with widgets offscreen and prints, for each pair (measured,
// base), `ratio measured/base: <x>` of their medians, and the machine's load.
// The offscreen platform's warning at every window shown says nothing about the figures.
inline void QuietOffscreenWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (message.contains("propagateSizeHints")) return;
  std::fprintf(stderr, "%s%s\n", type == QtWarningMsg ? "warning: " : "", qPrintable(message));
}

template <class Setup>
int RunWindowBenchmarks(int argc, char** argv, Setup setup,
                        const std::vector<std::pair<std::string, std::string>>& ratios) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Rounds in turns unless the command line says otherwise (its flags come after this one).
  std::vector<char*> args(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + (argc > 0 ? 1 : 0), interleave);
  argc = static_cast<int>(args.size());
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  qInstallMessageHandler(QuietOffscreenWarnings);
  QApplication app(argc, argv);
  comunits::RegisterGridDialogs();
  ConfigFolder config;
  try {
    auto data = setup(config.path());
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [measured, base] : ratios) {
      const auto m = reporter.medians.find(measured);
      const auto b = reporter.medians.find(base);
      if (m != reporter.medians.end() && b != reporter.medians.end() && b->second > 0)
        std::printf("ratio %s/%s: %.2f\n", measured.c_str(), base.c_str(), m->second / b->second);
    }
    std::printf("load average: %s\n", LoadAverage().c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace jvr::bench
