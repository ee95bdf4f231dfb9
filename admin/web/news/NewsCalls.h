#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/db/Value.h"

namespace jvr::db {
class Session;
}

namespace jvr::webadmin {

// The longest texts a user types; the database keeps their escaped forms (six stored characters
// per typed one at most).
inline constexpr int kHeadlineLength = 255;
inline constexpr int kNewsBodyLength = 4000;
inline constexpr int kNewsGroupNameLength = 255;

// A news item as its editor gives it.
struct NewsItem {
  std::string headline;
  db::Timestamp date;
  std::string body;
  bool cardholderVisible = false;
};

// The text as it is stored: control characters and blanks cut off both ends.
[[nodiscard]] std::string StoredText(const std::string& text);

// Each call is one unit of work: all of it is stored, or nothing. Errors go on to the caller.
[[nodiscard]] std::int64_t CreateNews(db::Session& session, const NewsItem& item);
void UpdateNews(db::Session& session, std::int64_t newsId, const NewsItem& item);
void DeleteNews(db::Session& session, std::int64_t newsId);

// One row of the group binding: the group and whether the news item is bound to it.
struct GroupMark {
  std::int64_t groupId = 0;
  int mark = 0;
};
// Binds and unbinds every listed group in one unit of work: a refused row stores none of them.
void BindGroupsToNews(db::Session& session, std::int64_t newsId, const std::vector<GroupMark>& marks);

[[nodiscard]] std::int64_t CreateGroup(db::Session& session, const std::string& name);
void UpdateGroup(db::Session& session, std::int64_t groupId, const std::string& name);
void DeleteGroup(db::Session& session, std::int64_t groupId);

enum class MemberKind { Client, Emitent };
// Puts the members into the group (include) or takes them out, in one unit of work: a refused
// member moves none of them.
void MoveMembers(db::Session& session, std::int64_t groupId, MemberKind kind, bool include,
                 const std::vector<std::int64_t>& ids);

// The parameter SHOW_REPORT_NAME as the clients' lists take it: its number, 0 when it is none.
[[nodiscard]] int ReportNameFlag(const std::string& parameter);

// The row to show after the row `current` of `ids` is deleted: the next one, else the one before;
// 0 when the list holds no other row.
[[nodiscard]] std::int64_t NeighbourId(const std::vector<std::int64_t>& ids, int current);

}  // namespace jvr::webadmin
