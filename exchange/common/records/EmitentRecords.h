/*
 * Declares the records the processing centre sends about emitents, their services, service points,
 * prices, settings and online-client limits. Each type names its XML item in kItemTag and exposes
 * its field table through Def, defined in EmitentRecords.cpp. Its public members are the values
 * that table reads and binds. TOnlLimits gets its limit members from LimitValues instead of
 * declaring them itself.
 */
#pragma once

#include <string>

#include "exchange/common/records/ClientRecords.h"
#include "exchange/common/records/SharedFields.h"

namespace jvr::records {

class TServices : public TableRecord<TServices> {
 public:
  static constexpr const char* kItemTag = "SERVICE";
  TServices() = default;
  static const RecordDef<TServices>& Def();
  int ID = 0;
  std::string Name, Unit;
  int Active = 0, IsCurrency = 0;
};

class TEmitent : public TableRecord<TEmitent> {
 public:
  static constexpr const char* kItemTag = "EMITENT";
  TEmitent() = default;
  static const RecordDef<TEmitent>& Def();
  int ID = 0, FilialNum = 0;
  std::string Name;
  int IsActive = 0, EmitentFirmID = 0;
};

// A service point.
class TPos : public TableRecord<TPos> {
 public:
  static constexpr const char* kItemTag = "POS";
  TPos() = default;
  static const RecordDef<TPos>& Def();
  int EmitentID = 0, FilialNum = 0, POS_Number = 0;
  std::string Name, Address;
  int OperationID = 0;
};

class TADParams : public TableRecord<TADParams> {
 public:
  static constexpr const char* kItemTag = "AD_PARAMS";
  TADParams() = default;
  static const RecordDef<TADParams>& Def();
  // The -1 here matches Def(-1) in the field table, which is the value the NotMinus1 guard is
  // paired with.
  int HasActiveDiscount = 0, AdCalcMonthCount = -1;
};

// A price of a service point. The start date travels as text "dd.mm.yyyy".
class TPosPrices : public TableRecord<TPosPrices> {
 public:
  static constexpr const char* kItemTag = "POS_PRICES";
  TPosPrices() = default;
  static const RecordDef<TPosPrices>& Def();
  int POS_Number = 0, TrmNumber = 0, ServiceID = 0;
  double Price_On_POS = 0;
  // Kept as a string because the table binds it with Kind::Text. PriceStartDateText builds this
  // form from a DateTime.
  std::string PosPriceStartDate;
  int PosPriceStatus = 0;
};

// The start-date text of TPosPrices: "dd.mm.yyyy".
[[nodiscard]] std::string PriceStartDateText(DateTime value);

class TRfidParams : public TableRecord<TRfidParams> {
 public:
  static constexpr const char* kItemTag = "RFID_PARAMS";
  TRfidParams() = default;
  static const RecordDef<TRfidParams>& Def();
  int HasRFID = 0;
};

// The limit members that LimitFields binds come from LimitValues. can_create_vc is added here, and
// the table appends it after those members.
class TOnlLimits : public TableRecord<TOnlLimits>, public LimitValues {
 public:
  static constexpr const char* kItemTag = "ONL_LIMITS";
  TOnlLimits() = default;
  static const RecordDef<TOnlLimits>& Def();
  int can_create_vc = 0;
};

class TEmitentConfigs : public TableRecord<TEmitentConfigs> {
 public:
  static constexpr const char* kItemTag = "EMITENT_CONFIGS";
  TEmitentConfigs() = default;
  static const RecordDef<TEmitentConfigs>& Def();
  std::string Code, Value;
};

}  // namespace jvr::records
