#pragma once

#include "exchange/common/shell/ExportPass.h"

namespace jvr::shell {

// The tests' and benches' way to a pass bound to no export lock: every step runs, nothing is checked.
// The services have none; their passes come from MayExport and StartUpPass.
struct UncheckedPassForTests {
  [[nodiscard]] static ExportPass Make() { return ExportPass(nullptr, 0); }
};

namespace test {

[[nodiscard]] inline ExportPass UncheckedPass() { return UncheckedPassForTests::Make(); }

}  // namespace test
}  // namespace jvr::shell
