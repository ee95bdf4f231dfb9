#pragma once

#include <QDate>
#include <QString>

namespace jvr::data {
class DataSet;
}

namespace jvr::ydadmin {

// The list of the requests window: the four request views joined, with every text the list shows
// (kinds, states, refusal reasons, online limit types) bound as parameters from the vocabulary, and
// the period as :PBEGINDATE (inclusive) to :PENDDATE (exclusive).
[[nodiscard]] QString DRRequestSql();
// Binds the vocabulary's texts to the list's parameters (again after a language change).
void BindDRRequestTexts(data::DataSet& query);
// The period of the list: from the begin day's midnight up to the end of the end day.
void BindDRRequestPeriod(data::DataSet& query, const QDate& begin, const QDate& end);

// The choices of the window's radio groups, by their item index.
struct DRRequestFilter {
  int requests = 3;  // 0 "ОИ" (recharge and debit), 1 "ОИЛ", 2 "ИЛО карты", 3 all
  int clients = 2;   // 0 firms, 1 private persons, 2 all
  int checks = 2;    // 0 checked, 1 unchecked, 2 all
  int states = 3;    // 0 received, 1 accepted, 2 refused, 3 all
};
// The client filter text of the choices ("" when everything passes).
[[nodiscard]] QString DRRequestFilterText(const DRRequestFilter& filter);

}  // namespace jvr::ydadmin
