// The store rules that the import relies on: client lookup, operation dispatch, archived coupons,
// reused records, price start dates and the pipelined batch.
#include <algorithm>
#include <map>
#include <set>

#include <fmt/format.h>

#include "exchange/common/package/Errors.h"
#include "exchange/common/records/ClientFinder.h"
#include "exchange/common/records/Records.h"
#include "exchange/common/records/TypeRequestEnum.h"
#include "platform/text/Utf8.h"
#include "tests/exchange/common/records/StoreTestSupport.h"

namespace jvr::records {
namespace {

using package::DbTarget;
using test::LoadItem;

// Works on the web database session of WebStoreTest and adds a helper that stores a client as the
// import would.
class StoreRules : public test::WebStoreTest {
 protected:
  // A client of the test emitent; its web id.
  int AddClient(int petrolId, int type) {
    // The client is stored and then looked up through a new finder, so the id returned is the one
    // the database assigned.
    TNewClient c;
    LoadItem(c, fmt::format("<NEW_CLIENT><ID>{}</ID><Type>{}</Type><Name>Клиент</Name><RptName/><EMail/>"
                            "<InBL>0</InBL><MaxCrdNum/><SLALFlag>0</SLALFlag><SLINFlag>0</SLINFlag>"
                            "<MLALFlag>0</MLALFlag><MLINFlag>0</MLINFlag><Phone/><TrnCount>1</TrnCount></NEW_CLIENT>",
                            petrolId, type));
    c.OwnerEmitentWebId = kEmitentWebId;
    c.SetLoginSettings(true, true, false, false, 1, true);
    DbTarget db(*session_);
    c.SaveToDB(db);
    TClientFinder finder(kEmitentWebId);
    return finder.FindClientWebId(petrolId, type, db);
  }
  // The emitent web id as text, for building queries and expected messages.
  std::string E() const { return std::to_string(kEmitentWebId); }
};

// Two records may share a routine (cards, transactions): its parameters are those that its
// records bind, together.
TEST_F(StoreRules, EveryRoutineTakesExactlyTheParametersItsRecordsBind) {
  // Maps each routine name to the parameter names bound to it. The set merges records that share a
  // routine and keeps the names sorted and unique.
  std::map<std::string, std::set<std::string>> bound;
  for (int type = 0; type < kRecordTypeCount; ++type) {
    // Each record is built under operations 1 and 2, since records with an Operation_Id bind a
    // different call for each.
    for (int operation : {1, 2}) {
      auto record = TPersistentObjectFactory::CreateObject(type);
      if (auto* r = dynamic_cast<TOnlCard*>(record.get())) r->Operation_Id = operation;
      if (auto* r = dynamic_cast<TOnlCardLimit*>(record.get())) r->Operation_Id = operation;
      if (auto* r = dynamic_cast<TClientTarif*>(record.get())) r->Operation_Id = operation;
      if (auto* r = dynamic_cast<TClientTarifPrices*>(record.get())) r->Operation_Id = operation;
      if (auto* r = dynamic_cast<TClientTarifDiscounts*>(record.get())) r->Operation_Id = operation;
      db::Params params;
      const char* routine = record->BuildCall(params);
      ASSERT_NE(routine, nullptr) << type;
      for (const auto& [name, value] : params.Items()) bound[routine].insert(name);
    }
  }
  // No BuildCall here names these two routines, so their inputs are listed by hand.
  bound["JVR_EXP_UTILS.IBS_CLEAR"] = {"P_TRN_QUID"};
  bound["JVR_EXP_UTILS.GET_CLIENT_ID_WEB"] = {"P_CLIENT_PETROL_ID", "P_CLIENT_PETROL_TYPE", "P_EMITENT_ID_WEB",
                                              "P_IS_TQN"};
  for (const auto& [routine, names] : bound) {
    std::string joined;
    // The names are joined with commas in set order, the form compared with the routine's declared
    // inputs.
    for (const auto& n : names) joined += (joined.empty() ? "" : ",") + n;
    EXPECT_EQ(test::RoutineInputs(*session_, "jvr_exp_utils__", routine), joined) << routine;
  }
}

TEST_F(StoreRules, TheFinderAsksLoyaltyClientsAsFirmOrPersonWithTheFlagAndRemembersTheLastAnswer) {
  // The same petrol id as type 4 and as type 2 gives two clients. The loyalty client is stored as
  // type 2 with is_tqn 1.
  const int loyal = AddClient(700, 4);
  const int plain = AddClient(700, 2);
  EXPECT_NE(loyal, plain);
  EXPECT_EQ(Row("SELECT client_petrol_type, is_tqn, generate_login, card_or_email, password_num_crd "
                "FROM jvr_web_client WHERE client_web_id = " +
                std::to_string(loyal)),
            "2|1|1|1|1");
  DbTarget db(*session_);
  TClientFinder finder(kEmitentWebId);
  EXPECT_EQ(finder.FindClientWebId(700, 4, db), loyal);
  // With the row deleted, the same id and type still get the old answer because the finder
  // remembers it, while another type is still asked.
  session_->Execute("DELETE FROM jvr_web_client WHERE client_web_id = " + std::to_string(loyal));
  EXPECT_EQ(finder.FindClientWebId(700, 4, db), loyal);  // no second question for the same pair
  EXPECT_EQ(finder.FindClientWebId(700, 2, db), plain);
}

// An unknown client surfaces with the no-data code, and its message gives the petrol id, type and
// emitent web id.
TEST_F(StoreRules, AClientTheWebDatabaseDoesNotKnowIsAnErrorNamingItsIdAndType) {
  DbTarget db(*session_);
  TClientFinder finder(kEmitentWebId);
  try {
    (void)finder.FindClientWebId(424242, 3, db);
    FAIL();
  } catch (const db::DbError& e) {
    EXPECT_EQ(e.oraCode(), db::ora::kNoData);
    EXPECT_STREQ(
        e.what(),
        ("ORA-01403: Web client not found: ClientPetrolID = 424242 TypeClient = 3 EmitentWebID = " + E()).c_str());
  }
}

TEST_F(StoreRules, OperationOneStoresTwoDeletesAndAnyOtherMakesNoCall) {
  // type is the factory number, item a template whose {} takes the operation, and table the rows
  // counted after each save.
  struct Case {
    int type;
    const char* item;  // {} is the operation
    const char* table;
  };
  const Case cases[] = {
      {29,
       "<ONL_CARDS><onl_client_id>ONL-1</onl_client_id><Card_Number>C-1</Card_Number><days>1111111</days>"
       "<time_from>0</time_from><time_to>1440</time_to><card_type>1</card_type><plate_num/>"
       "<Operation_Id>{}</Operation_Id></ONL_CARDS>",
       "jvr_web_onl_card WHERE card_num = 'C-1'"},
      {30,
       "<ONL_CARD_LIM><Card_Number>C-1</Card_Number><limit_type>1</limit_type><service_id>95</service_id>"
       "<daily_limit>1</daily_limit><weekly_limit>2</weekly_limit><monthly_limit>3</monthly_limit>"
       "<active>1</active><ind_limit>0</ind_limit><Operation_Id>{}</Operation_Id></ONL_CARD_LIM>",
       "jvr_web_onl_card_limit WHERE emitent_web_id = 990007"},
      {32,
       "<CLIENT_TARIFS><Tarif_Id>1</Tarif_Id><Base_Tarif_Id>0</Base_Tarif_Id><Operation_Id>{}</Operation_Id>"
       "</CLIENT_TARIFS>",
       "jvr_web_client_tarif WHERE emitent_web_id = 990007"},
      {33,
       "<CLIENT_TARIFS_PRICES><Tarif_Id>1</Tarif_Id><Service_Id>95</Service_Id><Stert_Date>2014-09-01T00:00:00Z"
       "</Stert_Date><Price>50</Price><Operation_Id>{}</Operation_Id></CLIENT_TARIFS_PRICES>",
       "jvr_web_client_tarif_price WHERE emitent_web_id = 990007"},
      {34,
       "<CLIENT_TARIFS_DISCOUNTS><Tarif_Id>1</Tarif_Id><Service_Id>95</Service_Id><Discount>2</Discount>"
       "<Discount_Type>1</Discount_Type><Operation_Id>{}</Operation_Id></CLIENT_TARIFS_DISCOUNTS>",
       "jvr_web_client_tarif_discount WHERE emitent_web_id = 990007"},
  };
  DbTarget db(*session_);
  for (const auto& c : cases) {
    auto record = TPersistentObjectFactory::CreateObject(c.type);
    record->OwnerEmitentWebId = kEmitentWebId;
    const std::string count = std::string("SELECT count(*) FROM ") + c.table;
    // One record goes through the operations in order. 1 stores a row, 3 and 0 make no call so the
    // count stays 1, and 2 deletes the row to leave 0. Each count builds on the step before, so
    // the order matters.
    for (const auto& [operation, rows] : {std::pair{1, 1}, std::pair{3, 1}, std::pair{0, 1}, std::pair{2, 0}}) {
      pugi::xml_document doc;
      // fmt::runtime is needed because the template is not a compile-time format string.
      ASSERT_TRUE(doc.load_string(fmt::format(fmt::runtime(c.item), operation).c_str()));
      record->LoadFromXml(doc.first_child());
      db::Params params;
      // BuildCall returns null exactly when the operation is neither 1 nor 2.
      EXPECT_EQ(record->BuildCall(params) == nullptr, operation != 1 && operation != 2) << c.type;
      record->SaveToDB(db);
      EXPECT_EQ(Count(count), rows) << c.type << " operation " << operation;
    }
  }
}

TEST_F(StoreRules, AReusedCouponRecordStoresAMissingServiceDateAsNull) {
  DbTarget db(*session_);
  TCoupons coupon;
  const std::string item =
      "<COUPONS><VCGuid>{}</VCGuid><GroupGuid>G</GroupGuid><VCState>1</VCState>"
      "<VCNumberView>N</VCNumberView><DateCreate>2014-09-01T09:00:00Z</DateCreate>{}"
      "<Price>100</Price><CardNumber>C</CardNumber></COUPONS>";
  // The same object is loaded twice. The second item has no DateService, and its row must show
  // NULL rather than the first item's date.
  LoadItem(coupon, fmt::format(fmt::runtime(item), "VC-1", "<DateService>2014-09-02T09:00:00Z</DateService>"));
  coupon.SaveToDB(db);
  LoadItem(coupon, fmt::format(fmt::runtime(item), "VC-2", ""));
  coupon.SaveToDB(db);
  EXPECT_EQ(Row("SELECT string_agg(vc_guid || '=' || coalesce(date_service::text, 'NULL'), ';' ORDER BY vc_guid) "
                "FROM jvr_web_coupon WHERE vc_guid IN ('VC-1', 'VC-2')"),
            "VC-1=2014-09-02 09:00:00;VC-2=NULL");
}

TEST_F(StoreRules, AnArchivedCouponIsRefusedWithTheParentKeyError) {
  // An archive row with this guid makes the save fail with the parent-key code.
  session_->Execute("INSERT INTO jvr_web_coupon_archive (vc_guid) VALUES ('VC-ARCH')");
  DbTarget db(*session_);
  TCoupons coupon;
  LoadItem(coupon,
           "<COUPONS><VCGuid>VC-ARCH</VCGuid><GroupGuid>G</GroupGuid><VCState>2</VCState><VCNumberView>N"
           "</VCNumberView><DateCreate>2014-09-01T09:00:00Z</DateCreate><Price>1</Price><CardNumber/></COUPONS>");
  try {
    coupon.SaveToDB(db);
    FAIL();
  } catch (const db::DbError& e) {
    EXPECT_EQ(e.oraCode(), db::ora::kParentKeyMissing);
    EXPECT_STREQ(e.what(), "ORA-02291: Coupon VC-ARCH is placed in the archive");
  }
}

TEST_F(StoreRules, PriceStartDatesAreTakenInBothFormsAndAnyOtherIsRefused) {
  DbTarget db(*session_);
  TPosPrices price;
  price.OwnerEmitentWebId = kEmitentWebId;
  price.OwnerEmitent = 12345;
  price.OwnerFilial = 1;
  price.POS_Number = 1;
  price.ServiceID = 95;
  price.Price_On_POS = 50;
  // PriceStartDateText gives dd.mm.yyyy, the next save uses yyyy-mm-dd, and both are stored as
  // dates.
  price.PosPriceStartDate = PriceStartDateText(package::EncodeDateTime(2014, 9, 5));
  EXPECT_EQ(price.PosPriceStartDate, "05.09.2014");
  price.SaveToDB(db);
  price.PosPriceStartDate = "2014-09-06";
  price.SaveToDB(db);
  EXPECT_EQ(Row("SELECT string_agg(start_date::text, ';' ORDER BY start_date) FROM jvr_web_pos_price "
                "WHERE emitent_web_id = " +
                E()),
            "2014-09-05;2014-09-06");
  // A slash-separated date is refused with SQLSTATE 22007, and the message quotes the text.
  price.PosPriceStartDate = "09/05/2014";
  try {
    price.SaveToDB(db);
    FAIL();
  } catch (const db::DbError& e) {
    EXPECT_STREQ(e.what(), "SQLSTATE 22007: Price start date \"09/05/2014\" is neither dd.mm.yyyy nor yyyy-mm-dd");
  }
}

TEST_F(StoreRules, IbsLinesOfOneTransactionAreReplacedAfterClearing) {
  DbTarget db(*session_);
  TIbsTrn line;
  line.IBS139GUID = "T-1";
  for (const char* id : {"L-1", "L-2"}) {
    line.IBSGUID = id;
    line.SaveToDB(db);
  }
  // Clearing removes the lines saved so far for T-1, so only the line saved afterwards remains.
  line.ClearTransactions(db);
  line.IBSGUID = "L-3";
  line.SaveToDB(db);
  EXPECT_EQ(Row("SELECT string_agg(ibs_guid, ';') FROM jvr_web_trn_goods WHERE guid_139 = 'T-1'"), "L-3");
}

TEST_F(StoreRules, RecordsGoThroughAPipelinedBatchAsThroughDirectCalls) {
  const int client = AddClient(800, 1);
  {
    // Calls go into a pipelined batch through the DbTarget. Sync runs before the batch leaves
    // scope, so the rows exist when they are counted.
    db::Pipeline batch(*session_);
    DbTarget db(*session_, batch);
    TClientFinder finder(kEmitentWebId);
    TAccount account;
    account.OwnerEmitentWebId = kEmitentWebId;
    account.ClientId = 800;
    account.ClientType = 1;
    for (int service = 1; service <= 50; ++service) {
      // The finder is asked on every pass but answers repeats from memory.
      account.ClientWebId = finder.FindClientWebId(800, 1, db);
      account.ServiceID = service;
      account.Balance = service * 1.5;
      account.SaveToDB(db);
    }
    batch.Sync();
  }
  // 50 accounts with balances 1.5 times 1 to 50 sum to 1.5 * 1275 = 1912.5.
  EXPECT_EQ(Row("SELECT count(*), sum(balance) FROM jvr_web_account WHERE client_web_id = " + std::to_string(client)),
            "50|1912.5");
}

}  // namespace
}  // namespace jvr::records
