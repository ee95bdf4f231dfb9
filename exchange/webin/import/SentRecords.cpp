/*
 * Keeps the records of a pipelined import in a queue ordered by first statement number. Begin is
 * called as each record is sent and drops records whose statements have all answered. When a
 * failure surfaces, CausedBy finds the record of its statement by binary search, and IsLatest
 * tells whether the failure belongs to the newest record.
 */
#include "exchange/webin/import/SentRecords.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/db/Pipeline.h"

namespace jvr::webin {

SentRecord& SentRecords::Begin(std::int64_t next, std::int64_t answered) {
  // A record is done once the statement before the next record's first has answered.
  while (records_.size() >= 2 && records_[1].firstStatement - 1 <= answered) records_.pop_front();
  // The loop always keeps the newest record, because its last statement is not known yet. For
  // example, with records starting at 10, 20 and 30 and answered 19, only the record at 10 is
  // dropped, since 29 > 19. `next` must exceed every earlier start, because CausedBy's search
  // relies on that order.
  records_.push_back(SentRecord{next});
  return records_.back();
}

const SentRecord* SentRecords::CausedBy(const db::DbError& failure) const {
  const auto* statement = dynamic_cast<const db::PipelineError*>(&failure);
  if (!statement || failure.connectionLost() || records_.empty()) return nullptr;
  // upper_bound finds the first record that starts after the failed statement, and the record
  // before it holds that statement. For example, with starts 20 and 30, statement 25 gives the
  // record at 20, and statement 15 gives begin and so null.
  const auto after = std::upper_bound(records_.begin(), records_.end(), statement->statement(),
                                      [](std::int64_t s, const SentRecord& r) { return s < r.firstStatement; });
  if (after == records_.begin()) return nullptr;
  return &*std::prev(after);
}

bool SentRecords::IsLatest(const db::DbError& failure) const {
  const auto* statement = dynamic_cast<const db::PipelineError*>(&failure);
  if (!statement) return true;  // thrown by the call that caused it
  // A statement at or after the newest record's first statement belongs to that record; with no
  // records kept, a pipelined failure is never the latest.
  return !records_.empty() && statement->statement() >= records_.back().firstStatement;
}

std::vector<std::string> SentRecords::ReportLines(const SentRecord& record) {
  std::vector<std::string> lines;
  // Gives up to two lines: the client line when clientData is set and the service line when
  // account is set, or an empty vector when neither is set.
  if (record.clientData) {
    lines.push_back(fmt::format("ClientPetrolID = {}TypeClient ={}ClientWebID ={}", record.clientId, record.clientType,
                                record.clientWebId));
  }
  if (record.account) lines.push_back(fmt::format("ServicePetrolID = {}", record.serviceId));
  return lines;
}

}  // namespace jvr::webin
