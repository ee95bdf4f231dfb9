// Prepares the YD-to-web road of the main job in a folder of its own:
//   jvr-demo-setup DEMO_FOLDER
// - the issuer 12345/1 in the web database with its web id and import encryption on, a key
//   container "JVR_WEB_<web id>" with a key pair in the key store of the site settings
//   (JVR_SETTINGS), and its public key as the YD-out service's export key;
// - every exchange parameter of JVRYDOutSrvc and JVRWebInSrvc, this computer registered for both,
//   one shared folder between them;
// - Connection.ini of both services, user names and passwords encrypted.
// The database logins come from the environment that scripts/env.sh exports.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include <fmt/format.h>

#include "exchange/common/crypto/EnDeCrypt.h"
#include "exchange/common/settings/ServiceProfile.h"
#include "platform/db/Session.h"
#include "platform/service/HostName.h"
#include "platform/settings/SiteSettings.h"
#include "platform/text/IniFile.h"

namespace {

namespace fs = std::filesystem;
using namespace jvr;

constexpr int kEmitent = 12345;
constexpr int kFilial = 1;

std::string Env(const std::string& name) {
  const char* v = std::getenv(name.c_str());
  if (!v || !*v) throw std::runtime_error("environment variable " + name + " is not set");
  return v;
}

struct Side {
  std::string prefix;  // JVR_WEB_ or JVR_YD_
  std::string server() const { return Env("JVR_PG_HOST") + ":" + Env("JVR_PG_PORT") + "/" + Env(prefix + "DB"); }
  std::unique_ptr<db::Session> Connect() const {
    auto s = std::make_unique<db::Session>(db::ConnectParams::ForHost(Env("JVR_PG_HOST"), Env("JVR_PG_PORT"),
                                                                      Env(prefix + "DB"), Env(prefix + "USER"),
                                                                      Env(prefix + "PASSWORD"), Env("JVR_SCHEMA")));
    s->Connect();
    return s;
  }
};

void WriteConnectionIni(const fs::path& home, settings::ServiceKind kind, const Side& side) {
  const auto& profile = settings::ProfileOf(kind);
  const SiteSettings site;
  const std::string phrase = profile.side == settings::Side::Web ? site.PassPhraseWeb() : site.PassPhraseYD();
  std::string user, password, error;
  if (!EncryptConfigString(Env(side.prefix + "USER"), phrase, false, user, error, true) ||
      !EncryptConfigString(Env(side.prefix + "PASSWORD"), phrase, false, password, error, true)) {
    throw std::runtime_error("cannot encrypt the login: " + error);
  }
  fs::create_directories(home);
  IniFile ini(home / "Connection.ini", 0640);
  const std::string section(profile.iniSection);
  ini.WriteString(section, "Server", side.server());
  ini.WriteString(section, "OraHome", "0");
  ini.WriteString(section, "Scheme", Env("JVR_SCHEMA"));
  ini.WriteString(section, "UserName", user);
  ini.WriteString(section, "Password", password);
  ini.WriteString("LOG", profile.logFolderKey, (home / "logs").string());
  ini.WriteString("LOG", "ExtendedLog", "0");
}

void SetWebParams(db::Session& web, const fs::path& demo) {
  const std::map<std::string, std::string> values{{"IntervalWebInSrvc", "60"},
                                                  {"FolderSharing", (demo / "shared").string()},
                                                  {"FolderWebImport", (demo / "webin" / "import").string()},
                                                  {"Pop3Enable", "0"},
                                                  {"TimeOutIntervalWeb", "1"},
                                                  {"TimeOutCountWeb", "10"},
                                                  {"GenerateLogin", "1"},
                                                  {"PasswordIsLogin", "1"},
                                                  {"CardGrNumToLogin", "0"},
                                                  {"GenerateLoginForFirm", "1"},
                                                  {"CardGrNumToLoginFirm", "0"},
                                                  {"CheckTrnExists", "0"},
                                                  {"POP3Port", ""},
                                                  {"POP3Server", ""},
                                                  {"POP3Login", ""},
                                                  {"POP3Pass", ""},
                                                  {"CheckEmailThreadSeparate", "0"},
                                                  {"PC_SRV_NAME_WEB_IN", service::ComputerName()},
                                                  {"POP3Ssl", "0"}};
  for (const auto& param : settings::ProfileOf(settings::ServiceKind::WebIn).params) {
    if (!values.count(std::string(param.name)))
      throw std::runtime_error("no demo value for " + std::string(param.name));
  }
  for (const auto& [name, value] : values) {
    web.Call("JVR_UTILS.SET_JVR_CONFIGS", db::Params{{"P_PARAM_NAME", name}, {"P_PARAM_VAL", value}});
  }
}

void SetYdParams(db::Session& yd, const fs::path& demo, const std::string& publicKeyHex) {
  const std::map<std::string, std::string> values{{"FolderSharing", (demo / "shared").string()},
                                                  {"FolderExport", (demo / "ydout" / "export").string()},
                                                  {"EnableExportEncrypt", "1"},
                                                  {"ExportPublicKey", publicKeyHex},
                                                  {"IsAutoStart", "1"},
                                                  {"PC_SRV_NAME_YD_OUT", service::ComputerName()}};
  for (const auto& [name, value] : values) {
    yd.Call("JVR_EXPORT_OUT_PACK.SET_JVR_PARAM", db::Params{{"P_PARAM", name}, {"P_VALUE", value}});
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: jvr-demo-setup DEMO_FOLDER\n");
    return 2;
  }
  try {
    const fs::path demo = fs::absolute(argv[1]);
    fs::create_directories(demo / "shared");
    const Side web{"JVR_WEB_"}, yd{"JVR_YD_"};

    auto webSession = web.Connect();
    const int webId = static_cast<int>(
        webSession
            ->Call("JVR_EXP_UTILS.INS_EMITENT_OWNER_DATA", db::Params{{"PEMITENT", kEmitent}, {"PFILIAL", kFilial}})
            .Out("P_JVR_EMITENT_ID")
            .AsInt());
    webSession->Execute("UPDATE jvr_emitent SET use_import_crypt = 1, emitent_name = :n WHERE emitent_id_web = :id",
                        db::Params{{"id", webId}, {"n", "ООО \"Топливная карта\""}});
    SetWebParams(*webSession, demo);

    TEnDeCrypt crypt;
    const std::string container = fmt::format("JVR_WEB_{}", webId);
    std::string blob = crypt.HasExchangeKey(container) ? TEnDeCrypt().ExportPublicKeyBlob(container)
                                                       : TEnDeCrypt().GenerateExchangeKey(container);
    if (blob.empty()) throw std::runtime_error("no key in container " + container);
    auto ydSession = yd.Connect();
    SetYdParams(*ydSession, demo, BinToHexStr(blob));

    WriteConnectionIni(demo / "ydout", settings::ServiceKind::YDOut, yd);
    WriteConnectionIni(demo / "webin", settings::ServiceKind::WebIn, web);
    std::printf("demo: issuer %d/%d has web id %d; key container %s; homes %s and %s\n", kEmitent, kFilial, webId,
                container.c_str(), (demo / "ydout").c_str(), (demo / "webin").c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "jvr-demo-setup: %s\n", e.what());
    return 1;
  }
}
