#pragma once

#include <string>

#include "exchange/common/package/FieldTable.h"

namespace jvr::records {

using package::DateTime;
using package::RecordDef;
using package::TableRecord;
using package::TPersistentObject;

// A record that belongs to one client ("ID", "Type"); the import finds the client's web id
// before storing it.
class TClientData : public TPersistentObject {
 public:
  int ClientId = 0;
  int ClientWebId = 0;
  int ClientType = 0;

 protected:
  explicit TClientData(std::string codeName) : TPersistentObject(std::move(codeName)) {}
};

// A client of the processing centre.
class TClient : public TPersistentObject {
 public:
  std::string Name;
  std::string RptName;
  std::string EMail;
  int GenerateLogin = 0;  // the generate-login flag
  int ClientId = 0;
  int InBL = 0;
  int CardOrEmail = 0;  // the card-or-e-mail flag
  std::string MaxCrdNum;
  std::string OnlClientId;
  int PasswordIsCard = 0;  // the password-is-card flag
  int SLALFlag = 0;
  int SLINFlag = 0;
  int MLALFlag = 0;
  int MLINFlag = 0;
  std::string Phone;
  int TrnCount = 0;
  int ClientType = 0;

 protected:
  explicit TClient(std::string codeName) : TPersistentObject(std::move(codeName)) {}
};

// The web-in service's login parameters that new clients get.
struct LoginSettings {
  bool generateLogin = false;
  bool checkTrnExists = false;
  bool cardGrNumToLoginFirm = false;
  bool generateLoginForFirm = false;
  int passwordIsLogin = 0;
  bool cardGrNumToLogin = false;
};

class TNewClient : public TableRecord<TNewClient, TClient> {
 public:
  static constexpr const char* kItemTag = "NEW_CLIENT";
  TNewClient() = default;
  static const RecordDef<TNewClient>& Def();
  // Phone is read only for the loyalty module's clients (types 3 and 4, where it must be there);
  // the other types leave it empty, whether their item carries it or not.
  void LoadFromXml(const pugi::xml_node& item) override;
  void SetLoginSettings(bool generateLogin, bool checkTrnExists, bool cardGrNumToLoginFirm, bool generateLoginForFirm,
                        int passwordIsLogin, bool cardGrNumToLogin);
  void SetLoginSettings(const LoginSettings& s) {
    SetLoginSettings(s.generateLogin, s.checkTrnExists, s.cardGrNumToLoginFirm, s.generateLoginForFirm,
                     s.passwordIsLogin, s.cardGrNumToLogin);
  }
};

class TClientForDataFile : public TableRecord<TClientForDataFile, TClient> {
 public:
  static constexpr const char* kItemTag = "CLIENT_DATA";
  TClientForDataFile() = default;
  static const RecordDef<TClientForDataFile>& Def();

  int WLALFlag = 0;
  int WLINFlag = 0;
  std::string INN, KPP, Address, FactAddress, Account, BankName, CorrAccount, BIK, Fax;
  int ConsigneeID = 0;
  int BuyerFirmID = 0;
  DateTime ContractDate;
  std::string ContractNum, DirectorFIO, DirectorPost, ControllerFIO, WarrantNum;
  DateTime WarrantDate;
  std::string ManagerEmail;
  int ClientTarif = 0;
};

class THolder : public TableRecord<THolder, TClientData> {
 public:
  static constexpr const char* kItemTag = "HOLDER";
  THolder() = default;
  static const RecordDef<THolder>& Def();
  std::string HolderName;
};

class TAdClientParams : public TableRecord<TAdClientParams, TClientData> {
 public:
  static constexpr const char* kItemTag = "AD_CLIENT_PARAMS";
  TAdClientParams() = default;
  static const RecordDef<TAdClientParams>& Def();
  DateTime Ad_birth;
  std::string Ad_sex;
};

class TAccount : public TableRecord<TAccount, TClientData> {
 public:
  static constexpr const char* kItemTag = "ACCOUNT";
  TAccount() = default;
  static const RecordDef<TAccount>& Def();
  int ServiceID = 0;
  double Balance = 0, DLInformBarrier = 0, DLAlarmBarrier = 0, MLInformBarrier = 0, MLAlarmBarrier = 0;
  double TimeCredit = 0, Overdraft = 0, LimitOverdraft = 0, VCSum = 0;
};

}  // namespace jvr::records
