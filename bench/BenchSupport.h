#pragma once

// What the benchmark programs share: the environment, peak memory, the machine's load, medians,
// and the transaction record they write.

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

namespace jvr::bench {

// A variable of the environment that scripts/env.sh exports (with jvr_load_credentials).
inline std::string Env(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v)
    throw std::runtime_error(fmt::format("{} is not set: source scripts/env.sh and run jvr_load_credentials", name));
  return v;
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

// Runs `step` in a child process; it answers whether it succeeded. Throws `failure` when not.
inline ChildRun RunInChild(const std::function<bool()>& step, const std::string& failure) {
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
