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

template <class R>
std::unique_ptr<TWebOutMapper> Make(const MapperDef& def) {
  return std::make_unique<TTableMapper<R>>(def);
}

}  // namespace

std::unique_ptr<TWebOutMapper> TMapperFactory::CreateMapper(int type) {
  using namespace records;
  const MapperDef* def = FindMapperDef(type);
  if (!def) return nullptr;
  switch (type) {
    case 0:
    case 1: return Make<TNewClient>(*def);
    case 2: return Make<TServices>(*def);
    case 3: return Make<TEmitent>(*def);
    case 4: return Make<TPos>(*def);
    case 5: return Make<TADParams>(*def);
    case 6: return Make<TPosPrices>(*def);
    case 7: return Make<TRfidParams>(*def);
    case 8: return Make<TPackageConfirm>(*def);
    case 9: return Make<TOnlLimits>(*def);
    case 10:
    case 11: return Make<TClientForDataFile>(*def);
    case 12:
    case 13: return Make<THolder>(*def);
    case 14: return Make<TAdClientParams>(*def);
    case 15: return Make<TAccount>(*def);
    case 16: return Make<TCardYD>(*def);
    case 17: return Make<TCardTqn>(*def);
    case 18: return Make<TPurse>(*def);
    case 19: return Make<TDRResult>(*def);
    case 20: return Make<TDDResult>(*def);
    case 21: return Make<TOILResult>(*def);
    case 22: return Make<TTrnYD>(*def);
    case 23: return Make<TTrnTqn>(*def);
    case 24:
    case 25: return Make<TIbsTrn>(*def);
    case 26: return Make<TMifareOnCard>(*def);
    case 27: return Make<TMifareOnClient>(*def);
    case 28: return Make<TStatusRequest>(*def);
    case 29: return Make<TOnlCard>(*def);
    case 30: return Make<TOnlCardLimit>(*def);
    case 31: return Make<TOnlCardLimitResult>(*def);
    case 32: return Make<TClientTarif>(*def);
    case 33: return Make<TClientTarifPrices>(*def);
    case 34: return Make<TClientTarifDiscounts>(*def);
    case 35: return Make<TEmitentConfigs>(*def);
    case 36: return Make<TCouponLimits>(*def);
    case 37: return Make<TCoupons>(*def);
    case 38: return Make<TCouponsSettings>(*def);
    case 39: return Make<TCouponReqResult>(*def);
    default: return nullptr;
  }
}

}  // namespace jvr::ydout
