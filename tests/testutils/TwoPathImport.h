#pragma once

// The comparison of an importer's two paths, a list of plain upserts stored as one set and record
// by record: one package through both must leave the same rows, write the same journal and fail
// the same way.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace jvr::test {

// What one import of a package left.
struct ImportOutcome {
  std::string rows;     // the rows the test looks at, as text
  std::string journal;  // every journal line
  std::string failure;  // what the import raised; empty when it was imported
  int setLists = 0;     // lists stored as a set
  int copiedLists = 0;  // of those, lists copied straight into their table
};

// `setLists`: how many lists the set path stores as a set; `imported`: whether the package is.
inline void ExpectSameOutcome(const ImportOutcome& records, const ImportOutcome& set, int setLists, bool imported) {
  EXPECT_EQ(set.rows, records.rows);
  EXPECT_EQ(set.journal, records.journal);
  EXPECT_EQ(set.failure, records.failure);
  EXPECT_EQ(records.setLists, 0);
  EXPECT_EQ(set.setLists, setLists) << set.journal;
  EXPECT_EQ(records.failure.empty(), imported) << records.failure << "\n" << records.journal;
}

// A case's name as a test name: letters and digits kept, anything else '_'.
inline std::string CaseName(const char* name) {
  std::string out;
  for (const char* p = name; *p; ++p) out += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return out;
}

}  // namespace jvr::test
