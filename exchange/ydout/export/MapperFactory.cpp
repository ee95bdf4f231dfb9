/*
 * Builds the mapper for a record type. The type's MapperDef from the table gives the routine and
 * the columns, and the switch picks the record class that TableMapper fills. Pairs such as 0 and
 * 1, 10 and 11, 12 and 13, or 24 and 25 share a record class but keep their own definitions, so
 * they call different routines.
 */
#include "exchange/common/records/CardRecords.h"
#include "exchange/common/records/ClientRecords.h"
#include "exchange/common/records/EmitentRecords.h"
#include "exchange/common/records/ResultRecords.h"
#include "exchange/common/records/TariffCouponRecords.h"
#include "exchange/common/records/TrnRecords.h"
#include "exchange/ydout/export/Mapper.h"
#include "exchange/ydout/export/TableMapper.h"

namespace jvr::ydout {

namespace {

// Make moves the caller's callback out. CreateMapper calls it only once per call, because every
// case returns at once, so the moved-from log is never used again.
template <class R>
std::unique_ptr<TWebOutMapper> Make(const MapperDef& def, db::Session& session, log::LogCallback& log) {
  // TableMapper<R> converts to the TWebOutMapper pointer, so every case returns the same
  // interface.
  return std::make_unique<TableMapper<R>>(def, session, std::move(log));
}

}  // namespace

std::unique_ptr<TWebOutMapper> TMapperFactory::CreateMapper(int type, db::Session& session, log::LogCallback log) {
  using namespace records;
  const MapperDef* def = FindMapperDef(type);
  // A type with no table entry gets nullptr before the switch is reached; the default case covers
  // in-range types without a case.
  if (!def) return nullptr;
  switch (type) {
    case 0:
    case 1:
      // Type 0 gets the TNewClientYDMapper entry (get_new_client_list_yd) and type 1 the
      // TNewClientTqnMapper entry; both fill TNewClient from the same 13 columns.
      return Make<TNewClient>(*def, session, log);
    case 2:
      return Make<TServices>(*def, session, log);
    case 3:
      return Make<TEmitent>(*def, session, log);
    case 4:
      return Make<TPos>(*def, session, log);
    case 5:
      return Make<TADParams>(*def, session, log);
    case 6:
      return Make<TPosPrices>(*def, session, log);
    case 7:
      return Make<TRfidParams>(*def, session, log);
    case 8:
      return Make<TPackageConfirm>(*def, session, log);
    case 9:
      return Make<TOnlLimits>(*def, session, log);
    case 10:
    case 11:
      return Make<TClientForDataFile>(*def, session, log);
    case 12:
    case 13:
      return Make<THolder>(*def, session, log);
    case 14:
      return Make<TAdClientParams>(*def, session, log);
    case 15:
      return Make<TAccount>(*def, session, log);
    case 16:
      return Make<TCardYD>(*def, session, log);
    case 17:
      return Make<TCardTqn>(*def, session, log);
    case 18:
      return Make<TPurse>(*def, session, log);
    case 19:
      return Make<TDRResult>(*def, session, log);
    case 20:
      return Make<TDDResult>(*def, session, log);
    case 21:
      return Make<TOILResult>(*def, session, log);
    case 22:
      return Make<TTrnYD>(*def, session, log);
    case 23:
      return Make<TTrnTqn>(*def, session, log);
    case 24:
    case 25:
      // Both fill TIbsTrn from kIbsColumns, but type 24 calls get_ibs_yd_trns and type 25 calls
      // get_ibs_tqn_trns.
      return Make<TIbsTrn>(*def, session, log);
    case 26:
      return Make<TMifareOnCard>(*def, session, log);
    case 27:
      return Make<TMifareOnClient>(*def, session, log);
    case 28:
      return Make<TStatusRequest>(*def, session, log);
    case 29:
      return Make<TOnlCard>(*def, session, log);
    case 30:
      return Make<TOnlCardLimit>(*def, session, log);
    case 31:
      return Make<TOnlCardLimitResult>(*def, session, log);
    case 32:
      return Make<TClientTarif>(*def, session, log);
    case 33:
      return Make<TClientTarifPrices>(*def, session, log);
    case 34:
      return Make<TClientTarifDiscounts>(*def, session, log);
    case 35:
      return Make<TEmitentConfigs>(*def, session, log);
    case 36:
      return Make<TCouponLimits>(*def, session, log);
    case 37:
      return Make<TCoupons>(*def, session, log);
    case 38:
      return Make<TCouponsSettings>(*def, session, log);
    case 39:
      return Make<TCouponReqResult>(*def, session, log);
    default:
      return nullptr;
  }
}

}  // namespace jvr::ydout
