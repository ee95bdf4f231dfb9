/*
 * Declares the tariff and coupon records, together with OperationRoutine, which maps an
 * Operation_Id to an index into a record's routine pair. Each tariff record exposes that index
 * through RoutineIndex. The coupon limits take their members from LimitValues, and each type names
 * its item in kItemTag.
 */
#pragma once

#include <string>

#include "exchange/common/records/ClientRecords.h"
#include "exchange/common/records/SharedFields.h"

namespace jvr::records {

// Operation_Id 1 stores, 2 deletes, anything else makes no call.
inline int OperationRoutine(int operationId) noexcept { return operationId == 1 ? 0 : operationId == 2 ? 1 : -1; }

class TClientTarif : public TableRecord<TClientTarif> {
 public:
  static constexpr const char* kItemTag = "CLIENT_TARIFS";
  TClientTarif() = default;
  static const RecordDef<TClientTarif>& Def();
  // Works from the Operation_Id read from the item, so it only has meaning once the record is
  // loaded. A default record has Operation_Id 0 and gives -1.
  [[nodiscard]] int RoutineIndex() const { return OperationRoutine(Operation_Id); }
  int Tarif_Id = 0, Base_Tarif_Id = 0, Operation_Id = 0;
};

class TClientTarifPrices : public TableRecord<TClientTarifPrices> {
 public:
  static constexpr const char* kItemTag = "CLIENT_TARIFS_PRICES";
  TClientTarifPrices() = default;
  static const RecordDef<TClientTarifPrices>& Def();
  [[nodiscard]] int RoutineIndex() const { return OperationRoutine(Operation_Id); }
  int Tarif_Id = 0, Service_Id = 0;
  DateTime Stert_Date;
  double Price = 0;
  int Operation_Id = 0;
};

class TClientTarifDiscounts : public TableRecord<TClientTarifDiscounts> {
 public:
  static constexpr const char* kItemTag = "CLIENT_TARIFS_DISCOUNTS";
  TClientTarifDiscounts() = default;
  static const RecordDef<TClientTarifDiscounts>& Def();
  [[nodiscard]] int RoutineIndex() const { return OperationRoutine(Operation_Id); }
  int Tarif_Id = 0, Service_Id = 0;
  double Discount = 0;
  int Discount_Type = 0, Operation_Id = 0;
};

// Has no members of its own: the limit values come from LimitValues, and the table is LimitFields
// alone.
class TCouponLimits : public TableRecord<TCouponLimits>, public LimitValues {
 public:
  static constexpr const char* kItemTag = "COUPON_LIMITS";
  TCouponLimits() = default;
  static const RecordDef<TCouponLimits>& Def();
};

// A virtual coupon. Storing one that the web side has archived fails with 2291.
class TCoupons : public TableRecord<TCoupons> {
 public:
  static constexpr const char* kItemTag = "COUPONS";
  TCoupons() = default;
  static const RecordDef<TCoupons>& Def();
  std::string VCGuid, GroupGuid;
  int VCState = 0;
  std::string VCNumberView;
  DateTime DateCreate, DateService;
  double Price = 0;
  std::string CardNumber;
};

class TCouponsSettings : public TableRecord<TCouponsSettings> {
 public:
  static constexpr const char* kItemTag = "COUPONS_SETTINGS";
  TCouponsSettings() = default;
  static const RecordDef<TCouponsSettings>& Def();
  std::string OnlClientId;
  int CanCreateVC = 0, CanVCFP = 0, CanVCPOSP = 0;
  DateTime VCLastDateCreate, PinExpDate;
  int PinState = 0, CodeTableNum = 0, CodeCount = 0;
  DateTime CodeExpDate;
};

}  // namespace jvr::records
