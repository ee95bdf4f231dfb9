#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "admin/common/config/ExchangeParam.h"

namespace jvr::ydadmin {

class TdmMain;

// When and how often JVRYDOutSrvc exports.
struct TSchedule {
  bool IsAutoStart = false;
  int ScheduleType = 0;  // 0 repeat every Interval, 1 at the times of TimeList
  std::string TimeList;  // "hh:mm;hh:mm;..."
  int Interval = 86400;
  int RepeatEveryTimeHMS = 0;  // unit of Interval: 0 seconds, 1 minutes, 2 hours
};

// The exchange parameters of the YD services as the settings dialog edits them. The mail
// credentials are held in plain text; the database keeps them scrambled (upper-case hex).
struct TExchConfigParams {
  // Connection values of the program's ini file, not database parameters.
  int OraHome = 0;
  std::string ServerName;
  std::string Shema;

  int TypeChange = 0;
  std::string FolderYDInSrvc;
  std::string FolderOut;
  std::string FolderExport;
  std::string FolderSharingYDIn = "Sharing";
  std::string CFolderYDImport = "Import";
  int CIntervalYDInSrvc = 300;
  int Pop3EnableYDIn = 0;
  std::string FolderSharing = "Sharing";
  bool YDExtendedLogs = false;
  int TimeOutInterval = 90;
  int TimeOutCount = 3;
  int HTTPYDServerPort = 8085;
  int SMTPUseAuthentication = 0;
  int SMTPPort = 25;
  std::string SMTPServer;
  std::string SMTPLogin;
  std::string SMTPPass;
  std::string SMTPSender;
  std::string SMTPGet;
  int POP3Port = 110;
  std::string POP3Server;
  std::string POP3Login;
  std::string POP3Pass;
  std::string POP3Get;
  int SOURCE_DATA = 1;
  int CLIENT_TYPE_EXPORT = 0;
  std::string TYPE_PRICE_SCHEMES = "11110111";
  int EXPORT_PERIOD = 1;
  bool EXPORT_NEW_CLIENT = true;
  bool EnableImportEncrypt = false;
  bool EnableExportEncrypt = false;
  std::string ExportPublicKey;  // written only by the key import, never by SaveExchangeSettings
  int ExportDQV = 0;
  bool SAVE_TO_BACKUP = false;
  bool SMTPSsl = false;
  bool POP3Ssl = false;
  TSchedule Schedule;
};

// The record from the database: every parameter with its default when the stored text is empty.
// A stored integer that is not a whole number, a scrambled credential that is not hex text, and a
// price-scheme digit other than 0/1 take their defaults; each such case adds a line to `warnings`
// (when given). The three connection values come from the program's ini file. Nothing is created.
[[nodiscard]] TExchConfigParams LoadExchangeSettings(TdmMain& dm, std::vector<std::string>* warnings = nullptr);

// Writes the 41 database parameters of the record in one unit of work (ExportPublicKey and the
// connection values are not written). When the program may change the data source and the
// record's SOURCE_DATA or CLIENT_TYPE_EXPORT differ from the stored ones, change_data_source runs
// inside the same unit of work. On failure nothing of it stays and the error is thrown again;
// after the commit dm.ExportNewClient follows EXPORT_NEW_CLIENT.
void SaveExchangeSettings(TdmMain& dm, const TExchConfigParams& params);

// Every parameter of the record: key, default, kind and member (the settings dialog copies its
// fields in and out by it).
[[nodiscard]] std::span<const admincommon::ExchangeParamDef<TExchConfigParams>> ExchangeParams();

// The keys in the order they are loaded (42) and saved (41).
[[nodiscard]] std::vector<std::string_view> ExchangeLoadOrder();
[[nodiscard]] std::vector<settings::Key> ExchangeSaveOrder();

// TYPE_PRICE_SCHEMES as stored: eight digits; a character other than "0"/"1", or a missing one,
// takes the digit of "11110111" at its position. Position 6 belongs to no scheme and is "0" when
// `forSave` is set.
[[nodiscard]] std::string NormalizePriceSchemes(std::string_view text, bool forSave);

}  // namespace jvr::ydadmin
