// The web database's side of every record: the golden items stored through their routines, the
// rows they leave, and the binding rules.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include <fmt/format.h>

#include "exchange/common/package/Errors.h"
#include "exchange/common/records/ClientFinder.h"
#include "exchange/common/records/Records.h"
#include "exchange/common/records/TypeRequestEnum.h"
#include "tests/exchange/common/records/StoreTestSupport.h"

namespace jvr::records {
namespace {

namespace fs = std::filesystem;
using package::DbTarget;

// The golden items (list tag, item text), in file order.
std::vector<std::pair<std::string, std::string>> GoldenItems() {
  // Uses the same golden files as the round-trip test, sorted because directory order is not
  // fixed. Only the tag and the item are kept.
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(JVR_GOLDEN_DIR)) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  std::vector<std::pair<std::string, std::string>> items;
  for (const auto& f : files) {
    std::ifstream in(f);
    std::string tag, line, item;
    std::getline(in, tag);
    while (std::getline(in, line) && line.rfind("=== ", 0) != 0) item += line + "\n";
    items.emplace_back(tag, item);
  }
  return items;
}

// Imports the golden items into the web database and reads back what each routine left.
class Store : public test::WebStoreTest {
 protected:
  // Imports every golden item as the web-in import does.
  void ImportGolden(DbTarget& db) {
    // One finder serves the whole import, so a client asked for again is answered from memory. An
    // unknown client is an error, so a client must be stored by a file that sorts before any
    // record that looks it up.
    TClientFinder finder(kEmitentWebId);
    for (const auto& [tag, xml] : GoldenItems()) {
      auto record = TPersistentObjectFactory::CreateObject(TTypeRequestEnum::GetTypeByListName(tag));
      pugi::xml_document doc;
      ASSERT_TRUE(doc.load_string(xml.c_str()));
      record->LoadFromXml(doc.first_child());
      record->OwnerEmitentWebId = kEmitentWebId;
      record->OwnerEmitent = 12345;
      record->OwnerFilial = 1;
      // Client records get their web id from their petrol id and type, as the import does.
      if (auto* c = dynamic_cast<TClientData*>(record.get()))
        c->ClientWebId = finder.FindClientWebId(c->ClientId, c->ClientType, db);
      // A transaction's IBS lines are cleared before saving, so a second import replaces them
      // instead of adding to them.
      if (auto* ibs = dynamic_cast<TIbsTrn*>(record.get())) ibs->ClearTransactions(db);
      record->SaveToDB(db);
    }
  }

  // Looks up the web id of one stored client by emitent, petrol id, type and loyalty flag,
  // returned as text.
  std::string ClientId(int petrolId, int type, int tqn) {
    return Row(
        fmt::format("SELECT client_web_id FROM jvr_web_client WHERE emitent_web_id = {} AND "
                    "client_petrol_id = {} AND client_petrol_type = {} AND is_tqn = {}",
                    kEmitentWebId, petrolId, type, tqn));
  }

  // What each routine left, one query per record type.
  std::map<std::string, std::string> Snapshot() {
    const std::string e = std::to_string(kEmitentWebId);
    // Each check is one query whose result Row returns as text. string_agg with ORDER BY fixes the
    // order of multi-row results, and coalesce shows a NULL that concat_ws would otherwise drop.
    const std::pair<const char*, std::string> checks[] = {
        {"clients",
         "SELECT string_agg(concat_ws(',', client_petrol_id, client_petrol_type, is_tqn, client_name, "
         "name_for_report, email, phone, graph_num_card, in_bl, holder_name, birth, sex, inn, "
         "contract_date, warrant_date, client_tarif_id), ';' ORDER BY client_petrol_id) "
         "FROM jvr_web_client WHERE emitent_web_id = " +
             e},
        {"services",
         "SELECT concat_ws(',', service_petrol_id, service_name, service_unit, is_active, is_currency) "
         "FROM jvr_web_service WHERE emitent_web_id = " +
             e},
        {"emitents",
         "SELECT concat_ws(',', emitent_id_owner, filial_owner, emitent_petrol_id, filial_num, emitent_name) "
         "FROM jvr_web_emitent_list WHERE emitent_id_owner = 12345 AND emitent_petrol_id = 12345 AND filial_num = 2"},
        {"pos",
         "SELECT concat_ws(',', emitent_id_owner, pos_number, pos_name, pos_address, is_deleted) "
         "FROM jvr_web_pos WHERE emitent_web_id_owner = " +
             e},
        {"prices",
         "SELECT concat_ws(',', pos_number, trm_num, service_id, start_date, price, status) "
         "FROM jvr_web_pos_price WHERE emitent_web_id = " +
             e},
        {"emitent data",
         "SELECT concat_ws(',', has_active_discount, coalesce(ad_calc_month_count::text, 'NULL'), has_rfid) "
         "FROM jvr_web_emitent_data WHERE emitent_web_id = " +
             e},
        {"confirm",
         "SELECT concat_ws(',', datetime_receipt, state) FROM jvr_web_package_confirm "
         "WHERE package_id = '{6F9619FF-8B86-D011-B42D-00C04FC964FF}'"},
        {"onl client limit",
         "SELECT concat_ws(',', onl_client_id, limit_type_id, daily_limit, weekly_limit, can_create_vc) "
         "FROM jvr_web_onl_client_limit WHERE emitent_web_id = " +
             e},
        {"accounts",
         "SELECT concat_ws(',', service_petrol_id, balance, overdraft, vc_sum) FROM jvr_web_account a "
         "JOIN jvr_web_client c USING (client_web_id) WHERE c.emitent_web_id = " +
             e},
        {"cards",
         "SELECT string_agg(concat_ws(',', card_num, card_state, card_holder, bonus_size, "
         "coalesce(max_consumption::text, 'NULL'), coalesce(petroltank::text, 'NULL'), "
         "coalesce(tqn_types_id::text, 'NULL'), coalesce(max_bonus::text, 'NULL'), discont_percent, "
         "expiry_date, coalesce(ad_begin_of_period::text, 'NULL')), ';' ORDER BY card_num) "
         "FROM jvr_web_card WHERE emitent_web_id = " +
             e},
        {"purses",
         "SELECT concat_ws(',', card_num, service_petrol_id, balance, quota_kind) FROM jvr_web_purse "
         "WHERE emitent_web_id = " +
             e},
        {"dr",
         "SELECT concat_ws(',', request_state_id, coalesce(cancel_cause_id::text, 'NULL'), date_begin, "
         "coalesce(date_end::text, 'NULL'), dr_group_id, price) FROM jvr_dr_request WHERE dr_request_id = 3001"},
        {"dd",
         "SELECT concat_ws(',', request_state_id, cancel_cause_id, coalesce(dd_group_id::text, 'NULL'), "
         "coalesce(price::text, 'NULL'), date_of_answer) FROM jvr_dd_request WHERE dd_request_id = 4001"},
        {"oil",
         "SELECT concat_ws(',', request_state_id, date_end, guid) FROM jvr_oil_request WHERE oil_request_id = 5001"},
        {"transactions",
         "SELECT string_agg(concat_ws(',', trn_guid, card_number, date_of, amount, "
         "coalesce(schema_number::text, 'NULL'), acc_trn_comment, odometr, rfid_num, "
         "coalesce(discount_type::text, 'NULL'), trn_bonus), ';' ORDER BY trn_guid) "
         "FROM jvr_web_transaction WHERE emitent_web_id = " +
             e},
        {"goods",
         "SELECT string_agg(concat_ws(',', ibs_guid, gds_name, amount, price), ';') FROM jvr_web_trn_goods "
         "WHERE guid_139 LIKE '{AAAAAAAA-%'"},
        {"mifare",
         "SELECT concat_ws(',', card_num, mifare_card_num, vehicle_name) FROM jvr_web_card_mifare "
         "WHERE card_num = '7006001000000001'"},
        {"client mifare",
         "SELECT concat_ws(',', mifare_card_num, vehicle_name) FROM jvr_web_client_mifare m "
         "JOIN jvr_web_client c USING (client_web_id) WHERE c.emitent_web_id = " +
             e},
        {"status request", "SELECT package_id FROM jvr_web_package_status_request WHERE emitent_web_id = " + e},
        {"onl card",
         "SELECT concat_ws(',', onl_client_id, days_schedule, plate_num, card_type) FROM jvr_web_onl_card "
         "WHERE card_num = '7006001000000001'"},
        {"onl card limit", "SELECT count(*) FROM jvr_web_onl_card_limit WHERE emitent_web_id = " + e},
        {"onl limit answer",
         "SELECT concat_ws(',', request_state_id, coalesce(cancel_cause_id::text, 'NULL')) "
         "FROM jvr_onl_limit_card_request WHERE request_id = 6001"},
        {"tariff",
         "SELECT concat_ws(',', tarif_petrol_id, base_tarif_id) FROM jvr_web_client_tarif WHERE emitent_web_id = " + e},
        {"tariff price",
         "SELECT concat_ws(',', start_date, price) FROM jvr_web_client_tarif_price WHERE emitent_web_id = " + e},
        {"tariff discount",
         "SELECT concat_ws(',', discount, discount_type) FROM jvr_web_client_tarif_discount "
         "WHERE emitent_web_id = " +
             e},
        {"settings",
         "SELECT concat_ws(',', param_code, param_value) FROM jvr_web_emitent_settings WHERE emitent_web_id = " + e},
        {"coupon limit",
         "SELECT concat_ws(',', limit_type_id, monthly_limit, active) FROM jvr_web_coupon_limit "
         "WHERE emitent_web_id = " +
             e},
        {"coupon",
         "SELECT concat_ws(',', vc_state_id, vc_number, date_service, price) FROM jvr_web_coupon "
         "WHERE vc_guid = '{CCCCCCCC-0000-0000-0000-000000000001}'"},
        {"coupon settings",
         "SELECT concat_ws(',', can_create_vc, last_date_create, coalesce(pin_exp_date::text, 'NULL'), "
         "coalesce(pin_state::text, 'NULL'), code_count) FROM jvr_web_coupon_settings "
         "WHERE onl_client_id = 'ONL-601'"},
        {"coupon answer",
         "SELECT concat_ws(',', request_state_id, cancel_cause_id) FROM jvr_coupon_request WHERE request_id = 7001"},
    };
    // Each check's name becomes a map key, so a mismatch is reported per check.
    std::map<std::string, std::string> snap;
    for (const auto& [name, sql] : checks) snap[name] = Row(sql);
    return snap;
  }
};

TEST_F(Store, EveryRecordTypeLeavesItsRowsAndASecondImportLeavesTheSameRows) {
  // Imports twice. The first snapshot must match the expected rows, and the second import must
  // change neither the snapshot nor the number of clients.
  DbTarget db(*session_);
  ImportGolden(db);
  const auto first = Snapshot();
  const std::map<std::string, std::string> expected{
      {"clients",  // concat_ws leaves out nulls
       "501,2,0,Иванов Пётр,Иванов П.,ivanov@example.ru,7005001,0,Иванов П. С.,1980-02-29,M;"
       "502,2,1,Сидорова Анна,почта@пример.рф,+7 (495) 123-45-67 доб. 5,1,Иванов П. С.;"
       "601,1,0,ООО «Ромашка»,Ромашка,office@romashka.ru,+7 495 000-00-01,0,7701234567,2013-01-15 00:00:00,3;"
       "602,1,1,ИП Кузнецов,8-800-000,0,0"},
      {"services", "95,АИ-95,л,1,0"},
      {"emitents", "12345,1,12345,2,Филиал \"Север\" & Ко"},
      {"pos", "12345,17,АЗС \\u211617,г. Москва, ул. Ленина, 1,0"},  // stored with the escape
      {"prices", "17,2,95,2014-09-05,52.35,1"},
      {"emitent data", "1,NULL,1"},
      {"confirm", "2014-09-05 10:15:30,1"},
      {"onl client limit", "ONL-501,6,100.5,700,0"},
      {"accounts", "95,12500.75,2000,0.1"},
      {"cards",
       "7005001000012345,1,Иванов П.,2.5,1000,NULL,NULL,NULL,NULL;"
       "7777000000000001,1,Сидорова А.,0,NULL,NULL,NULL,500,0.5,2016-12-31 23:59:59,NULL"},
      {"purses", "7005001000012345,95,-12.5,2"},
      {"dr", "2,NULL,2014-09-01 00:00:00,NULL,12,52.35"},
      {"dd", "3,7,NULL,NULL,2014-09-06 08:00:00"},
      {"oil", "2,2014-10-05 00:00:00,{11111111-2222-3333-4444-555555555555}"},
      {"transactions",
       "{AAAAAAAA-0000-0000-0000-000000000001},7005001000012345,2014-09-05 10:15:30,40.25,NULL,Заправка \\u2713,"
       "123456,3735928559,NULL;"
       "{AAAAAAAA-0000-0000-0000-000000000002},7777000000000001,2014-09-05 11:00:00,10,NULL,NULL,5.25"},
      {"goods", "{BBBBBBBB-0000-0000-0000-000000000001},Кофе <эспрессо>,2,99.9"},
      {"mifare", "7006001000000001,M-0001,ГАЗель"},
      {"client mifare", "M-0002,КамАЗ"},
      {"status request", "{6F9619FF-8B86-D011-B42D-00C04FC964FF}"},
      {"onl card", "ONL-601,1111100,А123ВС77,2"},
      {"onl card limit", "0"},
      {"onl limit answer", "2,NULL"},
      {"tariff", "3,1"},
      {"tariff price", "2014-09-01 00:00:00,51.9"},
      {"tariff discount", "2.5,1"},
      {"settings", "VC_ENABLED,1"},
      {"coupon limit", "4,300,0"},
      {"coupon", "1,0001-0002,2014-09-05 10:15:30,500"},
      {"coupon settings", "1,2014-09-01 09:00:00,NULL,NULL,20"},
      {"coupon answer", "3,5"},
  };
  // Comparing the whole maps reports every differing check at once.
  EXPECT_EQ(first, expected);
  // The client count is taken before the second import so the count afterwards can show that no
  // client was added twice.
  const long long clients =
      Count("SELECT count(*) FROM jvr_web_client WHERE emitent_web_id = " + std::to_string(kEmitentWebId));
  ImportGolden(db);
  // An equal snapshot shows the second import left every checked result as the first one did.
  EXPECT_EQ(Snapshot(), first);
  EXPECT_EQ(Count("SELECT count(*) FROM jvr_web_client WHERE emitent_web_id = " + std::to_string(kEmitentWebId)),
            clients);
}

}  // namespace
}  // namespace jvr::records
