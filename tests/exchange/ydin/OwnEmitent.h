#pragma once

#include "exchange/common/settings/TdmConnection.h"
#include "exchange/ydin/import/YDInDataModule.h"
#include "tests/testutils/ExchangeFixture.h"

namespace jvr::ydin {

// Connects to the YD test database and answers its own issuer, seeding the demo's when the
// database has none yet.
inline SelfEmitent ConnectYdTestDatabase(settings::TdmConnection& connection) {
  jvr::test::ConnectTestDatabase(connection, jvr::test::Side::YD);
  connection.session().Execute(
      "INSERT INTO yd_emitent (emt_id, fll_id, emt_name, emt_active, emt_firm_id, is_own) "
      "SELECT 12345, 1, 'Own', 1, 501, true WHERE NOT EXISTS (SELECT 1 FROM yd_emitent WHERE is_own)");
  return TdmYDInDataModule::GetSelfEmitent(connection.session());
}

}  // namespace jvr::ydin
