/*
 * Collects an invitation entry for each checked row of the client list's view, in view order. Each
 * entry holds the row's id, decoded name, e-mail and processing-centre number, all read as text.
 */
#include "admin/web/main/InvitationEntries.h"

#include "ComUnits/data/DataSet.h"
#include "admin/web/main/ClientSelection.h"

namespace jvr::webadmin {

std::vector<InvitationClient> InvitationEntries(const data::DataSet& clients) {
  std::vector<InvitationClient> entries;
  // An inactive list gives no entries.
  if (!clients.IsActive()) return entries;
  const int id = clients.FieldIndex("WBC_ID");
  const int name = clients.FieldIndex("WBC_NAME_ANSI");
  const int email = clients.FieldIndex("WBC_EMAIL");
  const int petrolId = clients.FieldIndex("WBC_PETROL_ID");
  // A missing field or a null value gives an empty string, so every entry has all four parts.
  const auto text = [&clients](int row, int field) {
    return field < 0 || clients.IsNull(row, field) ? std::string() : clients.Value(row, field).toString().toStdString();
  };
  for (int row = 0; row < clients.RecordCount(); ++row) {
    if (!RowSelected(clients, row)) continue;
    entries.push_back({text(row, id), text(row, name), text(row, email), text(row, petrolId)});
  }
  return entries;
}

}  // namespace jvr::webadmin
