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

#include "bench/BenchSupport.h"
#include "exchange/common/package/PackageReader.h"
#include "exchange/common/package/XMLGenerator.h"
#include "exchange/common/records/Records.h"

namespace {

using namespace jvr;
using Clock = std::chrono::steady_clock;

// Writes `count` sample transactions as one list of a package file, then reads every list item
// back through PackageReader, timing each phase and taking its own peak memory; both MB/s figures
// divide the byte count the generator reported, so write and read rates refer to the same file
// size.
void Run(int count, const std::string& folder) {
  const std::string file = folder + "/bench_package.xml";
  package::PackageHeader header;
  header.packageId = "{6F9619FF-8B86-D011-B42D-00C04FC964FF}";
  header.emitent = 12345;
  header.filial = 1;
  header.created = package::Now();

  // The peak is reset before each phase so the write's peak never shows in the read figure;
  // baseWrite is the peak just after the reset, printed as "before".
  bench::ResetPeak();
  const double baseWrite = bench::PeakMb();
  auto start = Clock::now();
  // The generator lives in the block below, so its destruction falls inside the timed write, and
  // BytesWritten must be taken before the block ends.
  std::uint64_t bytes = 0;
  {
    auto gen = package::TXMLGenerator::Create(file, header);
    package::ListWriter list = gen->BeginList("TRN_YD_LIST");
    for (int i = 0; i < count; ++i) list.Add(bench::SampleTransaction(i, 12345));
    list.End();
    gen->SaveToFile();
    bytes = gen->BytesWritten();
  }
  const double writeSec = std::chrono::duration<double>(Clock::now() - start).count();
  const double writePeak = bench::PeakMb();

  bench::ResetPeak();
  start = Clock::now();
  long long read = 0;
  double checksum = 0;
  {
    package::PackageReader reader(file);
    // One record object is reused for every item; the Amount sum gives the read loop a result that
    // is printed.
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
  const double readPeak = bench::PeakMb();
  // The file is removed only after readSec is taken, so deleting it is not timed.
  std::remove(file.c_str());

  // For example, 52,428,800 bytes give 50.0 MB.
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
  // atoi yields 0 for a non-numeric argument, which runs a round with an empty list.
  for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  if (counts.empty()) counts = {200000, 1000000};
  const char* tmp = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp.
  const std::string folder = tmp && *tmp ? tmp : "/tmp";
  for (int n : counts) Run(n, folder);
  return 0;
}
