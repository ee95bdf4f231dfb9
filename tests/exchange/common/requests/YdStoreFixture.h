#pragma once

#include <string>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "exchange/common/package/DbTarget.h"
#include "exchange/common/requests/TypeRequestEnum.h"
#include "platform/db/Session.h"
#include "tests/testutils/StoreSession.h"

namespace jvr::test {

// A session on the YD database's exchange schema inside a unit of work that is rolled back after
// each test.
class YdStoreTest : public StoreSessionTest<Side::YD> {
 protected:
  // The rows of a query, each value as the database holds it ("NULL" for null), columns joined
  // by "|", rows by "\n".
  std::string Rows(const std::string& sql, const db::Params& params = {}) {
    const db::RowSet rows = session_->Query(sql, params);
    if (rows.Empty()) return "<no row>";
    std::string out;
    for (int r = 0; r < rows.RowCount(); ++r) {
      if (r) out += "\n";
      for (int c = 0; c < rows.ColumnCount(); ++c) {
        if (c) out += "|";
        out += rows[r][c].IsNull() ? std::string("NULL") : std::string(rows[r][c].Raw());
      }
    }
    return out;
  }

  // A record of `type` read from its item element.
  static std::unique_ptr<requests::RequestRecord> Read(int type, const std::string& item,
                                                       const requests::RequestOptions& options = {}) {
    auto record = requests::TPersistentObjectFactory::CreateObject(type, options);
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(item.c_str())) << item;
    record->LoadFromXml(doc.first_child());
    return record;
  }

  void Store(requests::RequestRecord& record) {
    package::DbTarget db(*session_);
    record.SaveToDB(db);
  }
};

}  // namespace jvr::test
