// The manager thread of JVRWebOutSrvc in this process, on a server that never answers.
#include <gtest/gtest.h>

#include "exchange/common/settings/TParamsStorage.h"
#include "exchange/webout/WebOutService.h"
#include "exchange/webout/export/WorkerThreads.h"
#include "tests/exchange/common/mail/MailTestSupport.h"
#include "tests/testutils/ServiceTestSupport.h"
#include "tests/testutils/TempDir.h"

namespace jvr::webout::test {
namespace {

TEST(WebOutWorkerTest, AStopWhileTheManagerThreadWaitsForItsConnectionEndsIt) {
  jvr::test::TempDir home("jvr-webout-worker");
  settings::TParamsStorage params(settings::ServiceKind::WebOut);
  params.server = "127.0.0.1:1/jvr_web";  // nothing listens there
  params.oraHome = 0;
  params.schema = "jvr_exch";
  params.userName = "nobody";
  params.password = "none";
  // Every parameter the service reads (empty), its export folder in the test's home.
  for (const auto& param : settings::ProfileOf(settings::ServiceKind::WebOut).params) params.SetValue(param.name, "");
  params.SetValue("FolderWebExport", (home / "work").string());
  jvr::test::LogLines lines;
  const shell::WorkerContext context{WebOutService(), params, home.path(), lines.Callback()};
  TManagerThread thread(context);
  thread.Start();
  ASSERT_TRUE(jvr::test::WaitUntil([&] { return lines.Joined().find("Error: ") != std::string::npos; },
                                   std::chrono::seconds(30)))
      << lines.Joined();
  thread.Terminate();
  thread.WaitFor();
  EXPECT_TRUE(lines.Has("Error: Thread terminated. Stop trying establish connection.")) << lines.Joined();
  EXPECT_FALSE(lines.Has("Connection: ok"));
}

}  // namespace
}  // namespace jvr::webout::test
