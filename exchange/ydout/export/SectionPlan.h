#pragma once

#include <vector>

namespace jvr::ydout {

// SOURCE_DATA: which data sources a package carries.
enum class SourceData : int { All = 0, YD = 1, Tqn = 2 };

// The record types of a new package, in the order they are written.
[[nodiscard]] std::vector<int> NewPackageSections(SourceData source, bool exportDqv);
// The shorter set of a repeated package.
[[nodiscard]] std::vector<int> RepeatedPackageSections(SourceData source, bool exportDqv);

}  // namespace jvr::ydout
