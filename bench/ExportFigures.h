#pragma once

// The figures of an export benchmark: one line per round, then the medians beside COPY ... TO.

#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/BenchSupport.h"

namespace jvr::bench {

// One round: the export into a sealed package, and COPY ... TO of the same rows.
struct ExportRound {
  long exported = 0;  // records counted in the sealed package
  double exportSeconds = 0;
  double peakMb = 0;
  long copied = 0;
  double copySeconds = 0;
  double sealedMb = 0;
};

class ExportFigures {
 public:
  // `records` names what is counted in the note of a round whose counts differ.
  explicit ExportFigures(const char* records) : records_(records) {
    std::printf("%-6s %12s %12s %10s %12s %12s %12s\n", "round", "exported", "export s", "peak MB", "COPY rows",
                "COPY s", "sealed MB");
  }

  void Add(const ExportRound& r) {
    const int round = static_cast<int>(exportRates_.size()) + 1;
    std::printf("%-6d %12ld %12.3f %10.1f %12ld %12.3f %12.1f\n", round, r.exported, r.exportSeconds, r.peakMb,
                r.copied, r.copySeconds, r.sealedMb);
    if (r.exported != r.copied) {
      std::printf("note: the package holds %ld %s, COPY gives %ld\n", r.exported, records_, r.copied);
    }
    exportRates_.push_back(r.exported / r.exportSeconds);
    copyRates_.push_back(r.copied / r.copySeconds);
    exportSeconds_.push_back(r.exportSeconds);
    copySeconds_.push_back(r.copySeconds);
    peak_ = std::max(peak_, r.peakMb);
  }

  void PrintMedians() const {
    const double exportRate = Median(exportRates_);
    const double copyRate = Median(copyRates_);
    std::printf("median export: %.3f s, %.0f records/s\n", Median(exportSeconds_), exportRate);
    std::printf("median COPY ... TO: %.3f s, %.0f records/s\n", Median(copySeconds_), copyRate);
    std::printf("load average: %s\n", LoadAverage().c_str());
    std::printf("ratio export/COPY: %.3f\n", exportRate / copyRate);
    std::printf("peak MB: %.1f\n", peak_);
  }

 private:
  const char* records_;
  std::vector<double> exportRates_, copyRates_, exportSeconds_, copySeconds_;
  double peak_ = 0;
};

}  // namespace jvr::bench
