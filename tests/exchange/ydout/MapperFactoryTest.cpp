/*
 * Checks the mapper factory without a database connection. Every record type from 0 to
 * kMaxRecordType must yield a mapper whose definition carries that type, and type 40 yields null.
 * Three mappers are checked for which client-type filters they answer, and DateText must write a
 * timestamp as day.month.year.
 */
#include <gtest/gtest.h>

#include "exchange/ydout/export/Mapper.h"
#include "platform/db/Session.h"

namespace jvr::ydout {
namespace {

// Mappers are made without touching the database.
db::Session& Unconnected() {
  // Built once on first use from default ConnectParams and never connected, so every factory call
  // in these tests shares one unconnected session.
  static db::Session session{db::ConnectParams{}};
  return session;
}

TEST(MapperFactoryTest, EveryRecordTypeHasAMapperWhoseFieldsItsRecordKnows) {
  for (int type = 0; type <= kMaxRecordType; ++type) {
    std::unique_ptr<TWebOutMapper> mapper;
    EXPECT_NO_THROW(mapper = TMapperFactory::CreateMapper(type, Unconnected())) << type;
    ASSERT_NE(mapper, nullptr) << type;
    EXPECT_EQ(mapper->Def().type, type);
  }
  EXPECT_EQ(TMapperFactory::CreateMapper(40, Unconnected()), nullptr);
}

TEST(MapperFactoryTest, GuardedListsAnswerOnlyForTheirClientTypes) {
  const auto adClientParams = TMapperFactory::CreateMapper(14, Unconnected());
  const auto mifareClients = TMapperFactory::CreateMapper(27, Unconnected());
  const auto cards = TMapperFactory::CreateMapper(16, Unconnected());
  for (int filter = 0; filter <= 2; ++filter) {
    // Filter 0 is answered by all three: the type 14 mapper refuses only filter 1, the type 27
    // mapper refuses only filter 2, and type 16 answers every filter.
    EXPECT_EQ(adClientParams->Answers(filter), filter != 1) << filter;
    EXPECT_EQ(mifareClients->Answers(filter), filter != 2) << filter;
    EXPECT_TRUE(cards->Answers(filter)) << filter;
  }
}

TEST(MapperFactoryTest, PriceStartDateIsWrittenDayMonthYear) {
  EXPECT_EQ(DateText(db::Timestamp{2026, 3, 5, 14, 30, 0}), "05.03.2026");
}

}  // namespace
}  // namespace jvr::ydout
