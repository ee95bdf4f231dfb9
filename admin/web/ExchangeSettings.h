#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "admin/common/config/ExchangeParam.h"
#include "admin/common/config/ProgramConnection.h"

namespace jvr::db {
class Session;
}

namespace jvr::admincommon {
struct SideParams;
}

namespace jvr::webadmin {

// The exchange parameters of the web services as the settings dialog edits them. The mail
// credentials are held in plain text; the database keeps them scrambled (upper-case hex).
struct TExchConfigParams {
  // Where the program itself is connected (its ini file), which Connection.ini receives.
  int OraHomeWeb = 0;
  int IntervalWeb = 5;
  int IntervalWebInSrvc = 300;
  int SMTPUseAuthentication = 0;
  int SMTPPort = 25;
  int POP3Port = 110;
  int TimeOutIntervalWeb = 90;
  int TimeOutCountWeb = 3;
  int GenerateLogin = 1;
  int CardGrNumToLogin = 0;  // 0 the client's e-mail address, 1 the card's graphic number
  int TypeChange = 0;
  int GenerateLoginForFirm = 1;
  int CardGrNumToLoginFirm = 0;
  int CheckTrnExists = 0;
  int Pop3Enable = 0;
  std::string ServerNameWeb;
  std::string ShemaWeb;
  std::string FolderOutWeb;
  std::string FolderWebExport = "Export";
  bool SMTPSsl = false;
  std::string SMTPServer;
  std::string SMTPLogin;
  std::string SMTPPass;
  std::string SMTPSender;
  std::string SMTPGet;  // passes through; never stored
  bool POP3Ssl = false;
  std::string POP3Get;
  std::string POP3Server;
  std::string POP3Login;
  std::string POP3Pass;
  std::string FolderWebImport = "Import";
  std::string FolderWebInSrvc;
  std::string FolderSharing = "Sharing";
  bool WebExtendedLogs = false;
  int PasswordIsLogin = 0;
  int UrgentRepeatTime = 60;
  int UrgentRepeatTimeHMS = 0;  // 8-bit in the stored form: 0..255
  bool CheckEmailThreadSeparate = true;
  bool SAVE_TO_BACKUP = false;
};

// The three connection fields of the record come from the program's own connection, never from
// the database.
using ProgramConnection = admincommon::ProgramConnection;

// The record from the database: every parameter with its default when the stored text is missing
// or empty. A stored integer that is not a whole number (or out of its range) and a scrambled
// credential that is not hex text take their defaults; each such case adds a line to `warnings`
// (when given). Nothing is written and no folder is made.
[[nodiscard]] TExchConfigParams LoadExchangeSettings(const admincommon::SideParams& params,
                                                     const ProgramConnection& connection,
                                                     std::vector<std::string>* warnings = nullptr);

// Writes the 38 database parameters of the record (all but SMTPGet) in one unit of work on the
// session the parameters are written through. On failure nothing of it stays and the error is
// thrown again.
void SaveExchangeSettings(db::Session& session, const admincommon::SideParams& params, const TExchConfigParams& record);

// Every parameter of the record: key, default, kind and member (the settings dialog copies its
// fields in and out by it).
[[nodiscard]] std::span<const admincommon::ExchangeParamDef<TExchConfigParams>> ExchangeParams();

// The keys in the order they are loaded (36: the connection fields are not read) and saved (38).
[[nodiscard]] std::vector<std::string_view> ExchangeLoadOrder();
[[nodiscard]] std::vector<settings::Key> ExchangeSaveOrder();

}  // namespace jvr::webadmin
