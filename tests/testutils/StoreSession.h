#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/db/Session.h"
#include "platform/text/Utf8.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::test {

// A session on one side's exchange schema inside a unit of work that is rolled back after each
// test, so the store tests leave no rows behind.
template <Side kSide>
class StoreSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = OpenTestSession(kSide);
    session_->StartTransaction();
  }
  void TearDown() override {
    if (session_ && session_->Connected() && session_->InTransaction()) session_->Rollback();
  }

  std::unique_ptr<db::Session> session_;
};

// The input parameters of a routine, upper case, sorted and joined by ",": `prefix` is the
// package's function prefix ("jvr_exp_utils__"), `routine` the Oracle name ("PKG.NAME").
inline std::string RoutineInputs(db::Session& session, const std::string& prefix, const std::string& routine) {
  const std::string name = text::AsciiLower(prefix + routine.substr(routine.find('.') + 1));
  return std::string(session
                         .Query("SELECT string_agg(upper(a.n), ',' ORDER BY upper(a.n)) FROM pg_proc p "
                                "JOIN pg_namespace s ON s.oid = p.pronamespace, "
                                "unnest(p.proargnames, coalesce(p.proargmodes::text[], "
                                "array_fill('i'::text, ARRAY[cardinality(p.proargnames)]))) AS a(n, m) "
                                "WHERE s.nspname = current_schema() AND p.proname = :name AND a.m IN ('i', 'b')",
                                {{"name", name}})[0][0]
                         .Raw());
}

}  // namespace jvr::test
