/*
 * Builds the mapper of one record type. The definition is found in the static mapper table first;
 * then the type picks the request record class whose fields that definition's columns fill. The
 * mapper keeps a reference to the definition, which outlives it because the table has static
 * storage.
 */
#include "exchange/common/requests/Requests.h"
#include "exchange/webout/export/Mapper.h"

namespace jvr::webout {

using TRechargeRequestMapper = WebOutTableMapper<requests::TRechargeRequest>;
using TDebitRequestMapper = WebOutTableMapper<requests::TDebitRequest>;
using TChangeLimitRequestMapper = WebOutTableMapper<requests::TChangeLimitRequest>;
using TBlockCardRequestMapper = WebOutTableMapper<requests::TBlockCardRequest>;
using TChangeHolderRequestMapper = WebOutTableMapper<requests::TChangeHolderRequest>;
using TChangeClientStateMapper = WebOutTableMapper<requests::TChangeClientState>;
using TStatusRequestMapper = WebOutTableMapper<requests::TStatusRequest>;
using TPackageConfirmMapper = WebOutTableMapper<requests::TPackageConfirm>;
using TOnlineLimitCardRequestMapper = WebOutTableMapper<requests::TOnlineLimitCardRequest>;
using TCreateCouponRequestMapper = WebOutTableMapper<requests::TCreateCouponRequest>;
using TCouponRequestMapper = WebOutTableMapper<requests::TCouponRequest>;
using TNotificationSubscribeRequestMapper = WebOutTableMapper<requests::TNotificationSubscribeRequest>;
using TFleetManagerMapper = WebOutTableMapper<requests::TFleetManager>;
using TCardDetailMapper = WebOutTableMapper<requests::TCardDetail>;

std::unique_ptr<TWebOutMapper> TMapperFactory::CreateMapper(int type, db::Session& session, log::LogCallback log) {
  // FindMapperDef rejects types outside 0-13, so e.g. 14 or -1 returns nullptr before the switch.
  const MapperDef* def = FindMapperDef(type);
  if (!def) return nullptr;
  // Case numbers must agree with the rows of the table: case 7 pairs the package-confirmation
  // record with the GET_PACKAGE_CONFIRM_LIST row, and a mismatch would bind one list's columns to
  // another record class.
  switch (type) {
    case 0:
      // Types 0 and 1 share the same column list but fill different record classes.
      return std::make_unique<TRechargeRequestMapper>(*def, session, std::move(log));
    case 1:
      return std::make_unique<TDebitRequestMapper>(*def, session, std::move(log));
    case 2:
      return std::make_unique<TChangeLimitRequestMapper>(*def, session, std::move(log));
    case 3:
      return std::make_unique<TBlockCardRequestMapper>(*def, session, std::move(log));
    case 4:
      return std::make_unique<TChangeHolderRequestMapper>(*def, session, std::move(log));
    case 5:
      return std::make_unique<TChangeClientStateMapper>(*def, session, std::move(log));
    case 6:
      return std::make_unique<TStatusRequestMapper>(*def, session, std::move(log));
    case 7:
      return std::make_unique<TPackageConfirmMapper>(*def, session, std::move(log));
    case 8:
      return std::make_unique<TOnlineLimitCardRequestMapper>(*def, session, std::move(log));
    case 9:
      return std::make_unique<TCreateCouponRequestMapper>(*def, session, std::move(log));
    case 10:
      return std::make_unique<TCouponRequestMapper>(*def, session, std::move(log));
    case 11:
      return std::make_unique<TNotificationSubscribeRequestMapper>(*def, session, std::move(log));
    case 12:
      return std::make_unique<TFleetManagerMapper>(*def, session, std::move(log));
    case 13:
      return std::make_unique<TCardDetailMapper>(*def, session, std::move(log));
    // Reached by no type the table accepts, since each of 0-13 has its case.
    default:
      return nullptr;
  }
}

}  // namespace jvr::webout
