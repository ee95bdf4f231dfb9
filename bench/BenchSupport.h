#pragma once

// What the benchmark programs share: peak memory and the transaction record they write.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <fmt/format.h>

#include "exchange/common/records/Records.h"

namespace jvr::bench {

// A variable of the environment that scripts/env.sh exports; ends the program when it is missing.
inline std::string Env(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v) {
    std::fprintf(stderr, "%s is not set: source scripts/env.sh and run jvr_load_credentials\n", name);
    std::exit(2);
  }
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
