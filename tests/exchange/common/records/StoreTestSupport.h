#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "exchange/common/package/DbTarget.h"
#include "platform/db/Session.h"
#include "tests/testutils/StoreSession.h"

namespace jvr::test {

// A session on the web database's exchange schema, inside a unit of work that is rolled back
// after each test, so the tests leave no rows behind.
class WebStoreTest : public StoreSessionTest<Side::Web> {
 protected:
  static constexpr int kEmitentWebId = 990007;

  // The first row of a query, each value as text ("NULL" for null), joined by "|".
  std::string Row(const std::string& sql, const db::Params& params = {}) {
    const db::RowSet rows = session_->Query(sql, params);
    if (rows.Empty()) return "<no row>";
    std::string out;
    for (int c = 0; c < rows.ColumnCount(); ++c) {
      if (c) out += "|";
      out += rows.IsNull(0, c) ? std::string("NULL") : std::string(rows.Text(0, c));
    }
    return out;
  }
  long long Count(const std::string& sql) { return session_->Query(sql)[0][0].AsInt(); }
};

// Reads one item element into a record.
template <class R>
void LoadItem(R& record, const std::string& xml) {
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(xml.c_str())) << xml;
  record.LoadFromXml(doc.first_child());
}

}  // namespace jvr::test
