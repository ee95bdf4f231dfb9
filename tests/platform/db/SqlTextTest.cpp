/*
 * Checks the SQL text helpers. PrepareText rewrites colon parameters into numbered placeholders
 * and expands ampersand macros from a given table. ResolveRoutineName splits a dotted routine name
 * into a schema and a function name. FindMacros lists macro references, and IsPlainIdentifier
 * screens names. The table cases pin down which parts of the text are left untouched: string
 * literals, quoted identifiers, line and block comments, dollar-quoted bodies, casts and array
 * slices.
 */
#include <gtest/gtest.h>

#include "platform/db/SqlText.h"

namespace jvr::db {
namespace {

// One PrepareText case holds the test name, the input text, the expected SQL and the expected
// parameter names in order of first appearance.
struct PrepareCase {
  const char* name;
  std::string source;
  std::string sql;
  std::vector<std::string> params;
};

class PrepareTextTest : public ::testing::TestWithParam<PrepareCase> {};

TEST_P(PrepareTextTest, TurnsNamedParametersIntoNumberedOnes) {
  const auto& c = GetParam();
  // The macro keys are given in lower and upper case while the inputs use the other case, so the
  // MacrosAnyCase row shows that macro lookup ignores case.
  const PreparedText t = PrepareText(c.source, {{"shema", "jvr_exch"}, {"ORDER", "order by 1"}});
  EXPECT_EQ(t.sql, c.sql);
  EXPECT_EQ(t.paramNames, c.params);
}

// The last lambda turns each row's name into the test name. Parameter names come back upper-cased.
// A repeated name, matched regardless of case, reuses its first number: :x, :y, :X gives $1, $2,
// $1. A double colon after a placeholder stays as a cast.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrepareTextTest,
    ::testing::Values(
        PrepareCase{"Simple",
                    "select * from t where a = :id and b=:Name",
                    "select * from t where a = $1 and b=$2",
                    {"ID", "NAME"}},
        PrepareCase{"RepeatedNameKeepsNumber", "select :x, :y, :X", "select $1, $2, $1", {"X", "Y"}},
        PrepareCase{"CastsStay", "select :a::int, b::text from t", "select $1::int, b::text from t", {"A"}},
        PrepareCase{"LiteralsStay", "select ':no', 'it''s :no', :yes", "select ':no', 'it''s :no', $1", {"YES"}},
        PrepareCase{
            "QuotedNamesStay", "select \":no\" from t where c = :c", "select \":no\" from t where c = $1", {"C"}},
        PrepareCase{"CommentsStay", "select 1 -- :no\n, :a /* :no */", "select 1 -- :no\n, $1 /* :no */", {"A"}},
        PrepareCase{"DollarBodiesStay",
                    "do $$ begin perform :no; end $$; select :a",
                    "do $$ begin perform :no; end $$; select $1",
                    {"A"}},
        PrepareCase{"MacrosAnyCase", "select * from &SHEMA.v_x &order", "select * from jvr_exch.v_x order by 1", {}},
        PrepareCase{"UnknownMacroStays", "select a &b from t", "select a &b from t", {}},
        PrepareCase{"MacroInsideLiteralStays", "select '&shema'", "select '&shema'", {}},
        PrepareCase{"ArraySliceStays", "select a[1:2] from t", "select a[1:2] from t", {}}),
    [](const auto& info) { return info.param.name; });

// An input dotted name, the schema expected from it (empty when there is none) and the expected
// function name.
struct NameCase {
  const char* oracle;
  const char* schema;
  const char* name;
};

class ResolveRoutineNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ResolveRoutineNameTest, MapsOracleNamesToFunctions) {
  // JVR_EXCH is the known schema. A leading part equal to it, in any case, becomes the schema. The
  // remaining parts are joined by a double underscore and lower-cased, so JVR_EXCH.JVR_UTILS.X
  // gives jvr_exch and jvr_utils__x. A first part other than the schema stays in the name.
  const RoutineName r = ResolveRoutineName(GetParam().oracle, "JVR_EXCH");
  EXPECT_EQ(r.schema, GetParam().schema);
  EXPECT_EQ(r.name, GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResolveRoutineNameTest,
                         ::testing::Values(NameCase{"JVR_UTILS.GET_JVR_CONFIGS", "", "jvr_utils__get_jvr_configs"},
                                           NameCase{"JVR_EXCH.JVR_UTILS.X", "jvr_exch", "jvr_utils__x"},
                                           NameCase{"jvr_exch.some_proc", "jvr_exch", "some_proc"},
                                           NameCase{"SOME_PROC", "", "some_proc"}));

TEST(FindMacrosTest, ListsMacroReferencesOutsideLiteralsAndComments) {
  const std::string sql = "select * from &shema.v_x where a = '&no' -- &nor\n&ORDER &field";
  // Of the five ampersands, the one inside a literal and the one after a line comment are skipped,
  // which leaves three references. Names come back upper-cased, and position and length cover both
  // the ampersand and the name.
  const auto refs = FindMacros(sql);
  ASSERT_EQ(refs.size(), 3u);
  EXPECT_EQ(refs[0].name, "SHEMA");
  EXPECT_EQ(refs[1].name, "ORDER");
  EXPECT_EQ(sql.substr(refs[1].position, refs[1].length), "&ORDER");
  EXPECT_EQ(refs[2].name, "FIELD");
}

TEST(IsPlainIdentifierTest, AcceptsOnlyPlainNames) {
  for (const char* good : {"ID", "client_id", "A$1", "_x"}) EXPECT_TRUE(IsPlainIdentifier(good)) << good;
  for (const char* bad : {"", "1A", "A B", "A;B", "A\"B", "ID--", "ЯИД"}) EXPECT_FALSE(IsPlainIdentifier(bad)) << bad;
  // A 64-character name is refused, so the length limit lies below that. Non-ASCII letters fail,
  // and so do quotes, spaces, semicolons and comment markers.
  EXPECT_FALSE(IsPlainIdentifier(std::string(64, 'a')));
}

}  // namespace
}  // namespace jvr::db
