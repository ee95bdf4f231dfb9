// Writes and reads a package data file of transaction records and reports records per second,
// MB/s and the peak memory of each phase.
//   package_bench [records ...]   (default: 200000 1000000)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "exchange/common/package/PackageReader.h"
#include "exchange/common/package/XMLGenerator.h"
#include "exchange/common/records/Records.h"

namespace {

using namespace jvr;
using Clock = std::chrono::steady_clock;

// Peak resident memory since the last reset, in MB.
double PeakMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  }
  return 0;
}

void ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

records::TTrnYD Sample(int i) {
  records::TTrnYD t;
  t.ClientId = 100000 + i % 5000;
  t.ClientType = 1 + i % 2;
  t.Trn_GUID = fmt::format("{{AAAAAAAA-0000-0000-0000-{:012}}}", i);
  t.EmitentID = 12345;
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

void Run(int count, const std::string& folder) {
  const std::string file = folder + "/bench_package.xml";
  package::PackageHeader header;
  header.packageId = "{6F9619FF-8B86-D011-B42D-00C04FC964FF}";
  header.emitent = 12345;
  header.filial = 1;
  header.created = package::Now();

  ResetPeak();
  const double baseWrite = PeakMb();
  auto start = Clock::now();
  std::uint64_t bytes = 0;
  {
    auto gen = package::TXMLGenerator::Create(file, header);
    package::ListWriter list = gen->BeginList("TRN_YD_LIST");
    for (int i = 0; i < count; ++i) list.Add(Sample(i));
    list.End();
    gen->SaveToFile();
    bytes = gen->BytesWritten();
  }
  const double writeSec = std::chrono::duration<double>(Clock::now() - start).count();
  const double writePeak = PeakMb();

  ResetPeak();
  start = Clock::now();
  long long read = 0;
  double checksum = 0;
  {
    package::PackageReader reader(file);
    records::TTrnYD record;
    pugi::xml_node list;
    while (reader.NextList(list)) {
      for (pugi::xml_node item = list.first_child(); item; item = item.next_sibling()) {
        record.LoadFromXml(item);
        checksum += record.Amount;
        ++read;
      }
    }
  }
  const double readSec = std::chrono::duration<double>(Clock::now() - start).count();
  const double readPeak = PeakMb();
  std::remove(file.c_str());

  const double mb = static_cast<double>(bytes) / (1024.0 * 1024.0);
  fmt::print("records {:>9}  file {:8.1f} MB\n", count, mb);
  fmt::print("  write: {:10.0f} records/s {:8.1f} MB/s  peak memory {:6.1f} MB (before {:.1f})\n", count / writeSec,
             mb / writeSec, writePeak, baseWrite);
  fmt::print("  read:  {:10.0f} records/s {:8.1f} MB/s  peak memory {:6.1f} MB  ({} records, checksum {:.0f})\n",
             read / readSec, mb / readSec, readPeak, read, checksum);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  if (counts.empty()) counts = {200000, 1000000};
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder = tmp && *tmp ? tmp : "/tmp";
  for (int n : counts) Run(n, folder);
  return 0;
}
