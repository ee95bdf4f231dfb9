/*
 * Prepares the database for the export list tests and puts it back afterwards. Clients
 * 993201-993299 are deleted before and after each test. SetUp records the export flag of every
 * other client in web state 1, and the EXPORT_NEW_CLIENT parameter, before calling
 * ConnectedAdmin::SetUp; TearDown drops the form and then writes them back. AddClients inserts the
 * test's clients and OpenWindow builds the window over the admin session. StoredFlags reads what
 * the database holds, while ShownFlags and GoTo read the window's query.
 */
#include "tests/admin/yd/exportlist/ExportListFixture.h"

#include <fmt/format.h>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/forms/FormFactory.h"
#include "platform/db/Session.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::ydadmin::test {

namespace {

// Called from both SetUp and TearDown, so each test starts without rows left by an earlier run.
void Cleanup() { OwnerExecute(fmt::format("delete from yd_client where cln_id between 993201 and 993299")); }

}  // namespace

void ExportListFixture::SetUp() {
  Cleanup();
  auto owner = OwnerSession();
  // Only clients below the test range are recorded, since the test's own rows are deleted anyway.
  for (const db::Row row :
       owner->Query("select source, cln_id, export_to_jvr from yd_client where jvr_state = 1 and cln_id < 993201")) {
    // The key is "source:id", e.g. source 1 and client 1001 give "1:1001"; TearDown writes an
    // empty flag back as NULL.
    savedFlags_[row[0].AsString() + ":" + row[1].AsString()] = row[2].AsString();
  }
  savedOption_ = OwnerValue("select param_value from jvr_exchange_params where param_name = 'EXPORT_NEW_CLIENT'");
  ConnectedAdmin::SetUp();
}

void ExportListFixture::TearDown() {
  form_.reset();
  // The form is destroyed before this check, so message boxes it shows while closing are counted
  // too.
  EXPECT_EQ(modals_.unexpected, 0) << "message boxes shown: " << modals_.seen.size();
  Cleanup();
  auto owner = OwnerSession();
  for (const auto& [key, flag] : savedFlags_) {
    const auto colon = key.find(':');
    // The key is split at its first colon, so "2:1001" gives source 2 and id 1001.
    owner->Execute("update yd_client set export_to_jvr = :f where source = :s and cln_id = :id",
                   db::Params{{"f", flag.empty() ? db::Value(db::Null{}) : db::Value(std::stoll(flag))},
                              {"s", std::stoll(key.substr(0, colon))},
                              {"id", std::stoll(key.substr(colon + 1))}});
  }
  // The option is written back only through a connected data module; without one it stays as the
  // test left it.
  if (dm_ && dm_->Connected()) dm_->SetParam("EXPORT_NEW_CLIENT", savedOption_);
}

void ExportListFixture::AddClients(const std::vector<Client>& clients) {
  auto owner = OwnerSession();
  for (const Client& c : clients) {
    owner->Execute(
        "insert into yd_client (cln_id, source, cln_type, cln_name, e_mail, jvr_state, export_to_jvr, in_work) "
        "values (:id, :source, :type, :name, :mail, :state, :flag, :work)",
        db::Params{{"id", c.id},
                   {"source", c.source},
                   {"type", c.type},
                   {"name", fmt::format("Клиент {}", c.id)},
                   {"mail", fmt::format("c{}@example.org", c.id)},
                   {"state", c.webState},
                   {"flag", c.exportFlag},
                   {"work", c.inWork}});
  }
}

void ExportListFixture::OpenWindow(bool isTqn, bool bonusClub) {
  // bonusClub goes to the window as its last constructor argument.
  form_ = comunits::MakeForm<TfrmExportClientList>(nullptr, QString::fromStdString(dm_->ActiveScheme), &dm_->Session(),
                                                   bonusClub);
  form_->OpenClientList(isTqn);
  form_->FormShow();
  form_->show();
}

std::string ExportListFixture::StoredFlags() {
  return OwnerValue(
      "select string_agg(cln_id || ':' || export_to_jvr, ' ' order by cln_id) from yd_client "
      "where cln_id between 993201 and 993299");
}

std::string ExportListFixture::ShownFlags() const {
  const data::DataSet& ds = *form_->ClientsQuery();
  const int id = ds.FieldIndex("CLIENT_ID");
  const int check = ds.FieldIndex("RCHECK");
  std::string out;
  for (int row = 0; row < ds.RecordCount(); ++row) {
    const int client = ds.Value(row, id).toInt();
    // Rows outside the test range are skipped, so the seeded clients never show up in the result,
    // e.g. "993211:1 993212:0".
    if (client < kFirst || client > kLast) continue;
    if (!out.empty()) out += ' ';
    out += fmt::format("{}:{}", client, ds.Value(row, check).toInt());
  }
  return out;
}

bool ExportListFixture::GoTo(int id, int tqn) const {
  // A client id alone may match two rows, one per source, so the TQN flag picks the row; the
  // default of 0 picks the YD one.
  return form_->ClientsQuery()->Locate("CLIENT_ID;CLIENT_TQN", {id, tqn});
}

}  // namespace jvr::ydadmin::test
