#include <gtest/gtest.h>
#include <systemd/sd-daemon.h>

#include "platform/svcctl/SvcManager.h"
#include "platform/svcctl/SystemdBackend.h"

namespace jvr::svcctl::test {
namespace {

// Reads the suite's units from the running systemd. Where systemd is not PID 1 (containers, CI)
// there is nothing to ask.
TEST(SystemdLive, ReadsTheSuitesUnitsFromTheRunningSystemd) {
  if (sd_booted() <= 0) GTEST_SKIP() << "systemd is not PID 1 on this machine";
  SystemdBackend backend;
  const TSvcInfo unknown = SvcGetInfo(backend, "", "srvNoSuchService");
  EXPECT_EQ(unknown.Status, svsNotInstalled);
  const auto state = backend.Query("srvJVRWebInSrvc");
  ASSERT_TRUE(state.has_value());
  if (state->status != svsNotInstalled) {
    EXPECT_EQ(state->program, "JVRWebInSrvc");
    EXPECT_FALSE(state->home.empty());
  }
}

}  // namespace
}  // namespace jvr::svcctl::test
