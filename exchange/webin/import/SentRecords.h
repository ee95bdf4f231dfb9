#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace jvr::db {
class DbError;
}

namespace jvr::webin {

// One record (or one step that belongs to no record) of a pipelined import, from its first
// statement on, with what its failure report names.
struct SentRecord {
  std::int64_t firstStatement = 0;
  bool clientData = false;  // a record of one client: "ClientPetrolID = ..."
  int clientId = 0;
  int clientType = 0;
  int clientWebId = 0;
  bool account = false;  // an account also names its service: "ServicePetrolID = ..."
  int serviceId = 0;
};

// The records whose answers the database still owes. A record's failure comes back while a later
// record is sent; its statement number leads back here to the record that caused it.
class SentRecords {
 public:
  // The record that starts with statement `next`; records whose statements have all answered by
  // `answered` are forgotten.
  SentRecord& Begin(std::int64_t next, std::int64_t answered);

  // The record whose statement failed: null when the failure names no statement (a lost
  // connection) or one that was no record's.
  [[nodiscard]] const SentRecord* CausedBy(const db::DbError& failure) const;
  // Whether the failure is the latest record's own (not one of an earlier record surfacing now).
  [[nodiscard]] bool IsLatest(const db::DbError& failure) const;

  // The journal lines that name a failed record.
  [[nodiscard]] static std::vector<std::string> ReportLines(const SentRecord& record);

 private:
  std::deque<SentRecord> records_;
};

}  // namespace jvr::webin
