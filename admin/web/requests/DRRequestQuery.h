#pragma once

#include <QString>

namespace jvr::data {
class DataSet;
}

namespace jvr::webadmin {

// The list of the requests viewer: the rows of the four request views of the web schema for the
// emitent :PEMITENTID (each view's routine of one emitent's rows), joined. Kinds and refusal reasons
// are translated into the language :PLANGID; the states and the names of online limit types are
// vocabulary texts bound as parameters. A number reads as Oracle writes it (no trailing zeros), and
// the three limits of an online card limit as "daily/weekly/monthly", a missing one empty.
[[nodiscard]] QString DRRequestSql();
// Binds the vocabulary's texts to the list's parameters (again after a language change).
void BindDRRequestTexts(data::DataSet& query);

// The choices of the window's radio groups, by their item index.
struct DRRequestFilter {
  int requests = 3;  // 0 "ОИ" (recharge and debit), 1 "ОИЛ", 2 "ИЛО карты", 3 all
  int clients = 2;   // 0 firms, 1 private persons, 2 all
  int states = 4;    // 0 created, 1 sent, 2 accepted, 3 refused, 4 all
};
// The client filter text of the choices, joined by " AND " in the order kind, client type,
// state ("" when everything passes).
[[nodiscard]] QString DRRequestFilterText(const DRRequestFilter& filter);

}  // namespace jvr::webadmin
