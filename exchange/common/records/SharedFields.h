#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "exchange/common/package/FieldTable.h"

namespace jvr::records {

// The fields a record table starts with, followed by the record's own.
template <class R>
[[nodiscard]] std::vector<package::FieldDef<R>> Fields(std::vector<package::FieldDef<R>> head,
                                                       std::initializer_list<package::FieldDef<R>> own) {
  head.insert(head.end(), own);
  return head;
}

namespace fields {

using package::F;
using package::Kind;
using package::P;

// The values of a limit of an online client: its client limits and its coupon limits hold the same.
struct LimitValues {
  std::string onl_client_id;
  int limit_type = 0, service_id = 0;
  double daily_limit = 0, weekly_limit = 0, monthly_limit = 0;
  int active = 0;
};

// The fields of LimitValues, stored for the emitent that owns the package.
template <class R>
[[nodiscard]] std::vector<package::FieldDef<R>> LimitFields() {
  return {
      P<R>(&R::OwnerEmitentWebId, "P_EMITENT_WEB_ID"),
      F<R>("onl_client_id", Kind::Text, &R::onl_client_id).Bind("P_ONL_CLIENT_ID"),
      F<R>("limit_type", Kind::Integer, &R::limit_type).Bind("P_LIMIT_TYPE_ID"),
      F<R>("service_id", Kind::Integer, &R::service_id).Bind("P_SERVICE_PETROL_ID"),
      F<R>("daily_limit", Kind::Float, &R::daily_limit).Bind("P_DAILY_LIMIT"),
      F<R>("weekly_limit", Kind::Float, &R::weekly_limit).Bind("P_WEEKLY_LIMIT"),
      F<R>("monthly_limit", Kind::Float, &R::monthly_limit).Bind("P_MONTHLY_LIMIT"),
      F<R>("active", Kind::Integer, &R::active).Bind("P_ACTIVE"),
  };
}

// The values both card lists start with.
struct CardValues {
  std::string Num;
  int State = 0;
  std::string CardHolder;
};

// The fields both card lists start with: the card of a client, stored for the client.
template <class R>
[[nodiscard]] std::vector<package::FieldDef<R>> CardFields() {
  return {
      P<R>(&R::ClientWebId, "P_CLIENT_WEB_ID"),
      F<R>("ID", Kind::Integer, &R::ClientId),
      F<R>("Type", Kind::Integer, &R::ClientType),
      F<R>("Num", Kind::Text, &R::Num).Bind("P_JVR_CARD_NUM"),
      F<R>("State", Kind::Integer, &R::State).Bind("P_JVR_CARD_STATE"),
      F<R>("CardHolder", Kind::Text, &R::CardHolder).Bind("P_JVR_CARD_HOLDER"),
  };
}

}  // namespace fields

using fields::CardFields;
using fields::CardValues;
using fields::LimitFields;
using fields::LimitValues;

}  // namespace jvr::records
