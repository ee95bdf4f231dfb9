// Prepares both roads of the main job in a folder of its own:
//   jvr-demo-setup DEMO_FOLDER
// - the issuer 12345/1 in the web database with its web id and import encryption on, a key
//   container "JVR_WEB_<web id>" with a key pair in the key store of the site settings
//   (JVR_SETTINGS), and its public key as the YD-out service's export key;
// - the YD-in key container "HYP_VT_SSTQJL" with a key pair, its public key as the issuer's export
//   key in the web database (export encryption on), and import encryption on in the YD database;
// - every exchange parameter of the four services, this computer registered for each, one shared
//   folder per direction ("shared" from YD to web, "shared-yd" from web to YD);
// - one recharge request of the issuer in the web database, waiting for JVRWebOutSrvc;
// - Connection.ini of every service, user names and passwords encrypted.
// The database logins come from the environment that scripts/env.sh exports.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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
  const site::SiteSettings site;
  const std::string phrase = profile.side == settings::Side::Web ? site.PassPhraseWeb() : site.PassPhraseYD();
  std::string user, password, error;
  if (!crypto::EncryptConfigString(Env(side.prefix + "USER"), phrase, false, user, error, true) ||
      !crypto::EncryptConfigString(Env(side.prefix + "PASSWORD"), phrase, false, password, error, true)) {
    throw std::runtime_error("cannot encrypt the login: " + error);
  }
  fs::create_directories(home);
  text::IniFile ini(home / "Connection.ini", 0640);
  const std::string section(profile.iniSection);
  ini.WriteString(section, "Server", side.server());
  ini.WriteString(section, "OraHome", "0");
  ini.WriteString(section, "Scheme", Env("JVR_SCHEMA"));
  ini.WriteString(section, "UserName", user);
  ini.WriteString(section, "Password", password);
  ini.WriteString("LOG", profile.logFolderKey, (home / "logs").string());
  ini.WriteString("LOG", "ExtendedLog", "0");
}

// The demo's value of one exchange parameter.
struct DemoValue {
  settings::Key key;
  std::string value;
};
using DemoValues = std::vector<DemoValue>;

// Every parameter of the service must have a demo value.
void CheckComplete(settings::ServiceKind kind, const DemoValues& values) {
  for (const auto& param : settings::ProfileOf(kind).params) {
    if (std::none_of(values.begin(), values.end(), [&](const DemoValue& v) { return v.key == param.name; }))
      throw std::runtime_error("no demo value for " + std::string(param.name.name()));
  }
}

void SetWebParams(db::Session& web, const fs::path& demo) {
  const DemoValues values{{"IntervalWebInSrvc", "60"},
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
  CheckComplete(settings::ServiceKind::WebIn, values);
  const DemoValues webOut{{"IntervalWeb", "1"},
                          {"FolderWebExport", (demo / "webout" / "export").string()},
                          {"SMTPUseAuthentication", "0"},
                          {"SMTPPort", ""},
                          {"SMTPServer", ""},
                          {"SMTPLogin", ""},
                          {"SMTPPass", ""},
                          {"SMTPSender", ""},
                          {"PC_SRV_NAME_WEB_OUT", service::ComputerName()},
                          {"SAVE_TO_BACKUP", "0"},
                          {"SMTPSsl", "0"}};
  CheckComplete(settings::ServiceKind::WebOut, webOut);
  for (const auto* list : {&values, &webOut}) {
    for (const auto& [key, value] : *list) {
      web.Call("JVR_UTILS.SET_JVR_CONFIGS",
               db::Params{{"P_PARAM_NAME", std::string(key.name())}, {"P_PARAM_VAL", value}});
    }
  }
}

void SetYdParams(db::Session& yd, const fs::path& demo, const std::string& publicKeyHex) {
  const DemoValues values{{"FolderSharing", (demo / "shared").string()},
                          {"FolderExport", (demo / "ydout" / "export").string()},
                          {"EnableExportEncrypt", "1"},
                          {"ExportPublicKey", publicKeyHex},
                          {"IsAutoStart", "1"},
                          // every 5 seconds, so the next package soon
                          // confirms the web package
                          {"ScheduleType", "0"},
                          {"Interval", "5"},
                          {"RepeatEveryTimeHMS", "0"},
                          {"PC_SRV_NAME_YD_OUT", service::ComputerName()},
                          // JVRYDInSrvc
                          {"CIntervalYDInSrvc", "300"},
                          {"FolderSharingYDIn", (demo / "shared-yd").string()},
                          {"CFolderYDImport", (demo / "ydin" / "import").string()},
                          {"Pop3EnableYDIn", "0"},
                          {"EnableImportEncrypt", "1"},
                          {"PC_SRV_NAME_YD_IN", service::ComputerName()}};
  for (const auto& [key, value] : values) {
    yd.Call("JVR_EXPORT_OUT_PACK.SET_JVR_PARAM", db::Params{{"P_PARAM", std::string(key.name())}, {"P_VALUE", value}});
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
    fs::create_directories(demo / "shared-yd");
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

    crypto::TEnDeCrypt crypt;
    const std::string container = fmt::format("JVR_WEB_{}", webId);
    std::string blob = crypt.HasExchangeKey(container) ? crypto::TEnDeCrypt().ExportPublicKeyBlob(container)
                                                       : crypto::TEnDeCrypt().GenerateExchangeKey(container);
    if (blob.empty()) throw std::runtime_error("no key in container " + container);
    auto ydSession = yd.Connect();
    SetYdParams(*ydSession, demo, crypto::BinToHexStr(blob));

    // The web-to-YD road: sealed for the YD-in key, into the YD-in service's sharing folder.
    const std::string ydInContainer = "HYP_VT_SSTQJL";
    const std::string ydInBlob = crypto::TEnDeCrypt().HasExchangeKey(ydInContainer)
                                     ? crypto::TEnDeCrypt().ExportPublicKeyBlob(ydInContainer)
                                     : crypto::TEnDeCrypt().GenerateExchangeKey(ydInContainer);
    if (ydInBlob.empty()) throw std::runtime_error("no key in container " + ydInContainer);
    webSession->Execute(
        "UPDATE jvr_emitent SET use_export_crypt = 1, export_key_data = :k, sharing_folder = :f "
        "WHERE emitent_id_web = :id",
        db::Params{{"id", webId}, {"k", crypto::BinToHexStr(ydInBlob)}, {"f", (demo / "shared-yd").string()}});
    const std::int64_t requestId =
        webSession->Query("SELECT coalesce(max(dr_request_id), 990000) + 1 AS id FROM jvr_dr_request")
            .First("ID")
            .AsInt();
    webSession->Execute(
        "INSERT INTO jvr_dr_request (dr_request_id, emitent_web_id, client_petrol_id, client_type_petrol_id, "
        "card_number, amount, service_id, date_of) VALUES (:id, :e, 5, 1, '7000001', 250, 3, localtimestamp(0))",
        db::Params{{"id", requestId}, {"e", std::int64_t{webId}}});

    WriteConnectionIni(demo / "ydout", settings::ServiceKind::YDOut, yd);
    WriteConnectionIni(demo / "webin", settings::ServiceKind::WebIn, web);
    WriteConnectionIni(demo / "webout", settings::ServiceKind::WebOut, web);
    WriteConnectionIni(demo / "ydin", settings::ServiceKind::YDIn, yd);
    std::printf("demo: issuer %d/%d has web id %d; key containers %s and %s; web request %lld; homes in %s\n", kEmitent,
                kFilial, webId, container.c_str(), ydInContainer.c_str(), static_cast<long long>(requestId),
                demo.c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "jvr-demo-setup: %s\n", e.what());
    return 1;
  }
}
