// The set-based import (a list of plain upserts staged by COPY and stored in one statement) against
// the record by record import: the same package through both leaves the same rows and writes the
// same journal, also when the set statement fails and the list is stored again record by record.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>
#include <string>
#include <vector>

#include "exchange/common/records/Records.h"
#include "exchange/webin/import/EmitentPackageImport.h"
#include "tests/exchange/webin/WebInFixture.h"
#include "tests/testutils/TwoPathImport.h"

namespace jvr::webin::test {
namespace {

namespace fs = std::filesystem;

records::TNewClient Client(int id, std::string name) {
  records::TNewClient c;
  c.ClientId = id;
  c.ClientType = 1;
  c.Name = std::move(name);
  c.RptName = c.Name;
  c.TrnCount = 1;
  return c;
}

records::TTrnYD Trn(int n, int client, std::string comment = {}) {
  records::TTrnYD t;
  t.ClientId = client;
  t.ClientType = 1;
  t.Trn_GUID = fmt::format("{{TEST-TRN-{:04}}}", n);
  t.EmitentID = kEmitent;
  t.FilialNum = kFilial;
  t.POSID = n % 7;
  t.Card_Number = fmt::format("7005001{:09}", client);
  t.Date_Of = package::EncodeDateTime(2024, 5, 6, 7, 8, n % 60, 0);
  t.ServiceID = 95;
  t.CurrencyID = 643;
  t.Amount = 40.25 + n;
  t.Cost_On_POS = 2107.09;
  t.Price_On_POS = 52.35;
  t.Trn_Number = n;
  t.AccTrnComment = std::move(comment);
  t.Odometr = n % 2 ? -1 : 120000 + n;  // -1: no value
  return t;
}

void Clients(package::TXMLGenerator& gen) {
  auto list = gen.BeginList("NEW_CLIENT_LIST_YD");
  list.Add(Client(501, "ООО \"Ёлка\""));
  list.Add(Client(502, "Иванов И. И."));
}

void Transactions(package::TXMLGenerator& gen, int count, const std::function<void(records::TTrnYD&)>& change = {}) {
  auto list = gen.BeginList("TRN_YD_LIST");
  for (int n = 1; n <= count; ++n) {
    records::TTrnYD t = Trn(n, 501 + n % 2);
    if (change) change(t);
    list.Add(t);
  }
}

struct Case {
  const char* name;
  std::function<void(package::TXMLGenerator&)> lists;
  int setLists;  // lists the set-based import stores as a set
  int copied;    // of those, lists copied straight into their table (all rows new)
  bool imported;
  // A package imported (record by record) before this one, whose rows this one changes.
  std::function<void(package::TXMLGenerator&)> earlier = nullptr;
};

// Lists of 2,500 transactions make three list elements of the file.
const Case kCases[] = {
    {"good",
     [](auto& gen) {
       Clients(gen);
       Transactions(gen, 2500);
     },
     4, 3, true},
    {"duplicate keys: the later row wins",
     [](auto& gen) {
       {
         auto clients = gen.BeginList("NEW_CLIENT_LIST_YD");
         clients.Add(Client(501, "Первый"));
         clients.Add(Client(502, "Второй"));
         clients.Add(Client(501, "Client 501 renamed\tΩ"));
       }
       Transactions(gen, 20, [](records::TTrnYD& t) {
         if (t.Trn_Number == 15) t.Trn_GUID = "{TEST-TRN-0003}";
       });
     },
     0, 0, true},
    {"a client that does not exist in the middle",
     [](auto& gen) {
       Clients(gen);
       Transactions(gen, 20, [](records::TTrnYD& t) {
         if (t.Trn_Number == 10) t.ClientId = 599;
       });
     },
     1, 0, false},
    {"a row the table refuses in the middle",
     [](auto& gen) {
       Clients(gen);
       Transactions(gen, 20, [](records::TTrnYD& t) {
         if (t.Trn_Number == 10) t.Trn_GUID.clear();  // stored as NULL
       });
     },
     1, 0, false},
    {"coupons, one of them archived",
     [](auto& gen) {
       Clients(gen);
       Transactions(gen, 5);
       auto coupons = gen.BeginList("COUPON_LIST");
       coupons.Add(Coupon("TEST-ARCHIVED"));
       coupons.Add(Coupon("TEST-C2"));
     },
     2, 1, true},
    // While a list is stored as a set, the next one is read and its rows built ahead.
    {"a refused row in a list while the next one is read ahead",
     [](auto& gen) {
       Clients(gen);
       Transactions(gen, 20, [](records::TTrnYD& t) {
         if (t.Trn_Number == 15) t.Trn_GUID.clear();
       });
       auto coupons = gen.BeginList("COUPON_LIST");
       coupons.Add(Coupon("TEST-C2"));
     },
     1, 0, false},
    {"a client that does not exist in the list read ahead",
     [](auto& gen) {
       Clients(gen);
       Transactions(gen, 2500, [](records::TTrnYD& t) {
         if (t.Trn_Number == 2222) t.ClientId = 599;
       });
     },
     3, 2, false},
    {"a client stored by the list before the one read ahead",
     [](auto& gen) {
       Clients(gen);
       Transactions(gen, 10);
       {
         auto clients = gen.BeginList("NEW_CLIENT_LIST_YD");
         clients.Add(Client(503, "Новый"));
       }
       auto list = gen.BeginList("TRN_YD_LIST");
       for (int n = 11; n <= 20; ++n) list.Add(Trn(n, 503));
     },
     4, 2, true},
    {"Cyrillic, escapes and control characters",
     [](auto& gen) {
       Clients(gen);
       Transactions(gen, 6, [](records::TTrnYD& t) {
         const char* comments[] = {"Заправка по карте", "Ω\\u0041 €", "tab\there", "two\nlines", "back\\slash", ""};
         t.AccTrnComment = comments[t.Trn_Number - 1];
       });
     },
     2, 1, true},
    // A list is first stored as new rows; a row that exists undoes that and the list is upserted,
    // and the later lists of transactions are upserted too.
    {"transactions stored by an earlier package are changed",
     [](auto& gen) {
       Clients(gen);
       Transactions(gen, 2500);
     },
     4, 0, true,
     [](auto& gen) {
       Transactions(gen, 1500, [](records::TTrnYD& t) {
         t.Amount = 1.5;
         t.AccTrnComment = "before";
       });
     }},
    {"transactions of an earlier package in the middle of a list",
     [](auto& gen) {
       Clients(gen);
       Transactions(gen, 2500);
     },
     4, 1, true,
     [](auto& gen) {
       auto list = gen.BeginList("TRN_YD_LIST");
       for (int n = 1400; n <= 1600; ++n) {
         records::TTrnYD t = Trn(n, 501 + n % 2);
         t.Amount = 1.5;
         list.Add(t);
       }
     }},
};

class SetBasedImportTest : public WebInFixture, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    WebInFixture::SetUp();
    emitentWebId = RegisterEmitent(kEmitent, false);
    // The package's clients exist already, so they keep their web ids (named in the journal)
    // from one import to the next.
    for (const int client : {501, 502}) {
      connection.session().Execute(
          "INSERT INTO jvr_web_client (emitent_web_id, client_petrol_id, client_petrol_type) VALUES (:e, :c, 1)",
          db::Params{{"e", emitentWebId}, {"c", client}});
    }
  }

  using Outcome = jvr::test::ImportOutcome;

  Outcome Import(const Case& c, bool setBased) {
    auto& s = connection.session();
    s.Execute("DELETE FROM jvr_web_transaction WHERE emitent_web_id = :e", db::Params{{"e", emitentWebId}});
    s.Execute("DELETE FROM jvr_web_client WHERE emitent_web_id = :e AND client_petrol_id > 502",
              db::Params{{"e", emitentWebId}});
    s.Execute("DELETE FROM jvr_package_import WHERE emitent_id_web = :e", db::Params{{"e", emitentWebId}});
    s.Execute("DELETE FROM jvr_web_coupon WHERE vc_guid LIKE 'TEST-%'");
    s.Execute("DELETE FROM jvr_web_coupon_archive WHERE vc_guid LIKE 'TEST-%'");
    s.Execute("INSERT INTO jvr_web_coupon_archive (vc_guid) VALUES ('TEST-ARCHIVED')");

    const fs::path folder = dir / (setBased ? "set" : "records");
    fs::create_directories(folder);
    if (c.earlier) ImportEarlier(c, folder);
    const std::string name = "JVRYDExport_7700101_20240506070809123.xml";
    WritePackage(folder / name,
                 {"{00000000-0000-0000-0000-000077001123}", kEmitent, kFilial,
                  package::EncodeDateTime(2024, 5, 6, 7, 8, 9, 123)},
                 c.lists);
    journal.clear();
    Outcome out;
    {
      TEmitentPackageImport job(kEmitent, name, folder, kFilial, connection, records::LoginSettings{});
      job.SetLogCallback(Log());
      job.SetSession(&s);
      job.SetSetBased(setBased);
      try {
        job.Import();
      } catch (const std::exception& e) {
        out.failure = e.what();
      }
      out.setLists = job.listsStoredAsSets();
      out.copiedLists = job.listsCopiedStraight();
    }
    out.journal = JournalText();
    out.rows = Rows();
    return out;
  }

  static void WritePackage(const fs::path& file, const package::PackageHeader& header,
                           const std::function<void(package::TXMLGenerator&)>& lists) {
    auto gen = package::TXMLGenerator::Create(file, header);
    lists(*gen);
    gen->SaveToFile();
  }

  void ImportEarlier(const Case& c, const fs::path& folder) {
    const std::string name = "JVRYDExport_7700101_20240506060000000.xml";
    WritePackage(
        folder / name,
        {"{00000000-0000-0000-0000-000077001122}", kEmitent, kFilial, package::EncodeDateTime(2024, 5, 6, 6, 0, 0, 0)},
        c.earlier);
    TEmitentPackageImport job(kEmitent, name, folder, kFilial, connection, records::LoginSettings{});
    job.SetSession(&connection.session());
    job.SetSetBased(false);
    job.Import();
  }

  // The rows of the issuer's clients, transactions and the test's coupons, without generated ids
  // and time stamps of the moment.
  std::string Rows() {
    const std::string e = std::to_string(emitentWebId);
    const std::string queries[] = {
        "SELECT string_agg((to_jsonb(c) - 'client_web_id' - 'date_create' - 'date_update')::text, E'\\n' "
        "ORDER BY client_petrol_id) FROM jvr_web_client c WHERE emitent_web_id = " +
            e,
        "SELECT string_agg((to_jsonb(t) - 'client_web_id')::text || ' client ' || c.client_petrol_id, E'\\n' "
        "ORDER BY trn_guid) FROM jvr_web_transaction t JOIN jvr_web_client c USING (client_web_id) "
        "WHERE c.emitent_web_id = " +
            e,
        "SELECT string_agg((to_jsonb(v) - 'date_update')::text, E'\\n' ORDER BY vc_guid) FROM jvr_web_coupon v "
        "WHERE vc_guid LIKE 'TEST-%'",
        "SELECT string_agg(concat_ws(',', package_id, status), ';' ORDER BY package_id) FROM jvr_package_import "
        "WHERE emitent_id_web = " +
            e,
    };
    std::string all;
    for (const std::string& q : queries) all += connection.session().Query(q).First("STRING_AGG").AsString() + "\n";
    return all;
  }

  int emitentWebId = 0;
};

TEST_P(SetBasedImportTest, BothPathsLeaveTheSameRowsAndWriteTheSameJournal) {
  const Case& c = GetParam();
  const Outcome records = Import(c, false);
  const Outcome set = Import(c, true);

  jvr::test::ExpectSameOutcome(records, set, c.setLists, c.imported);
  EXPECT_EQ(set.copiedLists, c.copied);
  if (c.imported) {
    EXPECT_NE(records.rows.find("TEST-TRN-0001"), std::string::npos) << records.rows;
  }
}

INSTANTIATE_TEST_SUITE_P(Packages, SetBasedImportTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return jvr::test::CaseName(info.param.name);
                         });

// A connection lost while the set is stored is no failure of a record: the package stays queued
// and is imported whole at the next pass.
TEST_F(WebInFixture, ConnectionLostWhileAListIsStoredAsASetLeavesThePackageQueued) {
  const int emitentWebId = RegisterEmitent(kEmitent, false);
  SessionEnder ender(connection, "jvr_web_transaction", "NEW.trn_guid = '{TEST-TRN-0007}'");
  const fs::path file = MakePackage({.moreLists = [](package::TXMLGenerator& gen) {
    Clients(gen);
    Transactions(gen, 20);
  }});
  QueueAndProcess(file);

  if (!connection.Connected()) connection.Connect();
  EXPECT_EQ(OrderListStatus(file), "QUEUED") << JournalText();
  EXPECT_TRUE(fs::exists(file));
  const std::string trns =
      fmt::format("SELECT count(*) c FROM jvr_web_transaction WHERE emitent_web_id = {}", emitentWebId);
  EXPECT_EQ(Count(trns), 0);

  ender.Lift();
  journal.clear();
  ProcessQueued();
  EXPECT_EQ(FilesIn(importFolder / "Back"), std::vector<std::string>{file.filename().string()}) << JournalText();
  EXPECT_EQ(Count(trns), 20);
}

}  // namespace
}  // namespace jvr::webin::test
