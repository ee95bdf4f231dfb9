#pragma once

// What the benchmark programs share: the environment, peak memory, the machine's load, medians,
// and the transaction record they write.

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "exchange/common/records/Records.h"
#include "exchange/common/settings/TdmConnection.h"
#include "platform/db/ConnectParams.h"

namespace jvr::bench {

// A variable of the environment that scripts/env.sh exports (with jvr_load_credentials).
inline std::string Env(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v)
    throw std::runtime_error(fmt::format("{} is not set: source scripts/env.sh and run jvr_load_credentials", name));
  return v;
}

// One side's database as scripts/env.sh names it: the variables of its name, its owner's login and
// password, and its administration login's (each side has its own).
struct BenchDatabase {
  const char* name;
  const char* user;
  const char* password;
  const char* adminUser;
  const char* adminPassword;
};
inline constexpr BenchDatabase kWebDatabase{"JVR_WEB_DB", "JVR_WEB_USER", "JVR_WEB_PASSWORD", "JVR_WEB_ADMIN_USER",
                                            "JVR_WEB_ADMIN_PASSWORD"};
inline constexpr BenchDatabase kYdDatabase{"JVR_YD_DB", "JVR_YD_USER", "JVR_YD_PASSWORD", "JVR_YD_ADMIN_USER",
                                           "JVR_YD_ADMIN_PASSWORD"};

// Connection parameters of a side's database, the exchange schema as search path.
inline db::ConnectParams DatabaseParams(const BenchDatabase& side) {
  return db::ConnectParams::ForHost(Env("JVR_PG_HOST"), Env("JVR_PG_PORT"), Env(side.name), Env(side.user),
                                    Env(side.password), Env("JVR_SCHEMA"));
}

// Connects a service connection to a side's database, as the services' Connection.ini would,
// without a statement time limit.
inline void ConnectService(settings::TdmConnection& c, const BenchDatabase& side) {
  c.server = Env("JVR_PG_HOST") + ":" + Env("JVR_PG_PORT") + "/" + Env(side.name);
  c.userName = Env(side.user);
  c.password = Env(side.password);
  c.schema = Env("JVR_SCHEMA");
  c.statementTimeoutMs = 0;
  c.Connect();
}

// Peak resident memory of this process since the last ResetPeak, in MB.
inline double PeakMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  }
  return 0;
}

inline void ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

// The load averages of the machine over 1, 5 and 15 minutes, as the kernel gives them.
inline std::string LoadAverage() {
  std::ifstream file("/proc/loadavg");
  std::string one, five, fifteen;
  file >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// How many rounds each benchmark runs in one invocation; its figures are the medians.
inline constexpr int kRounds = 3;

// A measured step run in a child process of its own, so that its peak memory is its alone.
struct ChildRun {
  double seconds = 0;
  double peakMb = 0;
  double cpuSeconds = 0;  // the child's own (user and system), not the server's
};

// Runs `step` in a child process; it answers whether it succeeded. Throws `failure` when not. The
// child starts with the parent's resident pages, so the parent first gives back what its allocator
// keeps of memory it freed: the rows a round's yardstick copied (tens of MB after two rounds, once the
// allocator took their blocks from its heap instead of mapping them) would count as the child's.
inline ChildRun RunInChild(const std::function<bool()>& step, const std::string& failure) {
  malloc_trim(0);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) _exit(step() ? 0 : 1);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  ChildRun result;
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(failure);
  result.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  result.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  return result;
}

// One round of an import benchmark: the import in its child process, the rows it stored, and the
// seconds of each yardstick (COPY ... FROM of those rows) in the order the benchmark names them.
struct ImportRound {
  ChildRun imported;
  long rows = 0;
  std::vector<double> yardstickSeconds;
  double packageMb = 0;
};

// A yardstick: its column head, its name in the medians, and in the ratio lines.
struct Yardstick {
  const char* column;  // "COPY s"
  const char* median;  // "COPY ... FROM"
  const char* ratio;   // "COPY"
};

// The rounds of an import benchmark: each in an import folder and a work folder of its own
// (removed after it), one line per round, then the medians, the load average, the ratio of the
// import to each yardstick and the peak memory.
inline void RunImportRounds(int records, const std::filesystem::path& root, const std::vector<Yardstick>& yardsticks,
                            const std::function<ImportRound(int round, const std::filesystem::path& importFolder,
                                                            const std::filesystem::path& work)>& measure) {
  namespace fs = std::filesystem;
  std::printf("%-6s %12s %12s %10s", "round", "import s", "client CPU s", "peak MB");
  for (const Yardstick& y : yardsticks) std::printf(" %14s", y.column);
  std::printf(" %10s\n", "package MB");
  std::vector<double> importRates, importSeconds;
  std::vector<std::vector<double>> rates(yardsticks.size()), seconds(yardsticks.size());
  double peak = 0;
  for (int round = 0; round < kRounds; ++round) {
    const fs::path importFolder = root / fmt::format("import-{}-{}", records, round);
    const fs::path work = root / fmt::format("work-{}-{}", records, round);
    fs::create_directories(importFolder);
    fs::create_directories(work);
    const ImportRound r = measure(round, importFolder, work);
    if (r.rows != records) throw std::runtime_error(fmt::format("the import stored {} rows of {}", r.rows, records));
    std::printf("%-6d %12.3f %12.3f %10.1f", round + 1, r.imported.seconds, r.imported.cpuSeconds, r.imported.peakMb);
    for (std::size_t i = 0; i < yardsticks.size(); ++i) {
      std::printf(" %14.3f", r.yardstickSeconds.at(i));
      rates[i].push_back(static_cast<double>(r.rows) / r.yardstickSeconds[i]);
      seconds[i].push_back(r.yardstickSeconds[i]);
    }
    std::printf(" %10.1f\n", r.packageMb);
    importRates.push_back(records / r.imported.seconds);
    importSeconds.push_back(r.imported.seconds);
    peak = std::max(peak, r.imported.peakMb);
    fs::remove_all(importFolder);
    fs::remove_all(work);
  }
  const double importRate = Median(importRates);
  std::printf("median import: %.3f s, %.0f records/s\n", Median(importSeconds), importRate);
  for (std::size_t i = 0; i < yardsticks.size(); ++i) {
    std::printf("median %s: %.3f s, %.0f records/s\n", yardsticks[i].median, Median(seconds[i]), Median(rates[i]));
  }
  std::printf("load average: %s\n", LoadAverage().c_str());
  for (std::size_t i = 0; i < yardsticks.size(); ++i) {
    std::printf("ratio import/%s: %.3f\n", yardsticks[i].ratio, importRate / Median(rates[i]));
  }
  std::printf("peak MB: %.1f\n\n", peak);
}

// The body of a benchmark program: a work folder of its own with a key store in its site settings,
// `run` once per record count of the command line (default 200,000), the folder removed at the end.
inline int BenchMain(int argc, char** argv, const std::string& name,
                     const std::function<void(int records, const std::filesystem::path& root)>& run) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / fmt::format("jvr-{}-{}", name, getpid());
  fs::create_directories(root / "keys");
  std::ofstream(root / "jvr.ini") << "[KEYS]\nKeyStore=" << (root / "keys").string() << "\n";
  setenv("JVR_SETTINGS", (root / "jvr.ini").c_str(), 1);
  int code = 0;
  try {
    if (argc < 2) {
      run(200000, root);
    } else {
      for (int i = 1; i < argc; ++i) run(std::atoi(argv[i]), root);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), e.what());
    code = 1;
  }
  fs::remove_all(root);
  return code;
}

// The i-th transaction of an issuer whose `clients` clients (ids from 100000 on) take turns.
inline records::TTrnYD SampleTransaction(int i, int emitent, int clients = 5000) {
  records::TTrnYD t;
  t.ClientId = 100000 + i % clients;
  t.ClientType = 1 + (i % clients) % 2;
  t.Trn_GUID = fmt::format("{{{:08}-0000-0000-0000-{:012}}}", emitent, i);
  t.EmitentID = emitent;
  t.FilialNum = 1;
  t.POSID = i % 300;
  t.TerminalID = i % 4;
  t.Card_Number = fmt::format("70050010{:08}", i % 100000);
  t.Date_Of = package::DateTime(41887.4273 + i * 0.0001);
  t.ServiceID = 95;
  t.CurrencyID = 643;
  t.Amount = 40.25 + i % 17;
  t.Cost_On_POS = 2107.09;
  t.Cost_Client = 2087.25;
  t.Price_On_POS = 52.35;
  t.Price_Client = 51.86;
  t.Delta_Price = 0.49;
  t.Delta_Cost = 19.84;
  t.Trn_Number = i;
  t.AccTrnComment = i % 3 == 0 ? "Заправка по карте" : "";
  t.Odometr = 120000 + i;
  t.RfidNum = 3735928559.0;
  return t;
}

}  // namespace jvr::bench
