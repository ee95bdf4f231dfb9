// Prints the version of the web or the YD database as the programs read it.
// Usage: jvr-dbversion web|yd; the connection comes from the environment that scripts/env.sh
// exports (JVR_PG_HOST, JVR_PG_PORT, JVR_SCHEMA, JVR_WEB_*/JVR_YD_*).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/db/Session.h"

namespace {

std::string Env(const std::string& name) {
  const char* v = std::getenv(name.c_str());
  if (!v || !*v) throw std::runtime_error("environment variable " + name + " is not set");
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string side = argc > 1 ? argv[1] : "";
  if (side != "web" && side != "yd") {
    std::fprintf(stderr, "usage: jvr-dbversion web|yd\n");
    return 2;
  }
  try {
    const std::string prefix = side == "web" ? "JVR_WEB_" : "JVR_YD_";
    jvr::db::Session session(jvr::db::ConnectParams::ForHost(Env("JVR_PG_HOST"), Env("JVR_PG_PORT"), Env(prefix + "DB"),
                                                             Env(prefix + "USER"), Env(prefix + "PASSWORD"),
                                                             Env("JVR_SCHEMA")));
    session.Connect();
    const char* routine =
        side == "web" ? "JVR_UTILS.GET_JVR_WEB_DB_VERSION" : "JVR_EXPORT_OUT_PACK.GET_JVR_YD_DB_VERSION";
    const std::string version = session.Call(routine).Result().AsString();
    std::printf("%s database %s: version %s%s\n", side == "web" ? "web" : "YD", session.params().Redacted().c_str(),
                version.c_str(), version.rfind("2.9.2.0", 0) == 0 ? "" : " (not supported: the programs need 2.9.2.0)");
    return version.rfind("2.9.2.0", 0) == 0 ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "jvr-dbversion: %s\n", e.what());
    return 1;
  }
}
