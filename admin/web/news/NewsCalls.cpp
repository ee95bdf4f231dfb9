/*
 * Database calls for news and news groups. Each opens a db::UnitOfWork, makes one or more
 * JVR_UTILS routine calls, and commits only after all of them have returned. Headlines, bodies and
 * group names pass through StoredText before they are sent. ReportNameFlag and NeighbourId are
 * small parsing and positioning helpers that do not touch the session.
 */
#include "admin/web/news/NewsCalls.h"

#include <charconv>

#include "platform/db/Session.h"
#include "platform/db/UnitOfWork.h"

namespace jvr::webadmin {

namespace {

// Byte values up to and including the space, taken as unsigned, so bytes of multi-byte UTF-8
// characters never count as blank.
bool Blank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Reads the routine's named out parameter as an integer id.
std::int64_t OutId(const db::CallResult& result, std::string_view name) { return result.Out(name).AsInt(); }

db::Params NewsParams(const NewsItem& item) {
  return {{"P_HEADLINE", StoredText(item.headline)},
          {"P_NEWSDATE", item.date},
          {"P_BODY", StoredText(item.body)},
          {"P_CARDHOLDER_VISIBILITY", std::int64_t{item.cardholderVisible ? 1 : 0}}};
}

}  // namespace

std::string StoredText(const std::string& text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && Blank(text[begin])) ++begin;
  while (end > begin && Blank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

std::int64_t CreateNews(db::Session& session, const NewsItem& item) {
  db::UnitOfWork work(session);
  const std::int64_t id = OutId(session.Call("JVR_UTILS.CREATE_NEWS", NewsParams(item)), "P_NEWS_ID");
  // An exception from the call skips Commit; the id is returned only after the commit.
  work.Commit();
  return id;
}

void UpdateNews(db::Session& session, std::int64_t newsId, const NewsItem& item) {
  db::Params params = NewsParams(item);
  // The update sends the same parameters as create, plus the news id.
  params.Set("P_NEWS_ID", newsId);
  db::UnitOfWork work(session);
  (void)session.Call("JVR_UTILS.UPD_NEWS", params);
  work.Commit();
}

void DeleteNews(db::Session& session, std::int64_t newsId) {
  db::UnitOfWork work(session);
  (void)session.Call("JVR_UTILS.DEL_NEWS", {{"P_NEWS_ID", newsId}});
  work.Commit();
}

void BindGroupsToNews(db::Session& session, std::int64_t newsId, const std::vector<GroupMark>& marks) {
  db::UnitOfWork work(session);
  // All marks go in one unit of work, each as its own call carrying the mark as P_CHECK_OPERATION.
  // An empty list commits without calling anything.
  for (const GroupMark& row : marks) {
    (void)session.Call(
        "JVR_UTILS.BIND_GROUP_TO_NEWS",
        {{"P_NEWS_ID", newsId}, {"P_GROUP_ID", row.groupId}, {"P_CHECK_OPERATION", std::int64_t{row.mark}}});
  }
  work.Commit();
}

std::int64_t CreateGroup(db::Session& session, const std::string& name) {
  db::UnitOfWork work(session);
  const std::int64_t id =
      OutId(session.Call("JVR_UTILS.CREATE_GROUP_FOR_NEWS", {{"P_GROUP_NAME", StoredText(name)}}), "P_GROUP_ID");
  work.Commit();
  return id;
}

void UpdateGroup(db::Session& session, std::int64_t groupId, const std::string& name) {
  db::UnitOfWork work(session);
  (void)session.Call("JVR_UTILS.UPD_GROUP_FOR_NEWS", {{"P_GROUP_ID", groupId}, {"P_GROUP_NAME", StoredText(name)}});
  work.Commit();
}

void DeleteGroup(db::Session& session, std::int64_t groupId) {
  db::UnitOfWork work(session);
  (void)session.Call("JVR_UTILS.DEL_GROUP_FOR_NEWS", {{"P_GROUP_ID", groupId}});
  work.Commit();
}

void MoveMembers(db::Session& session, std::int64_t groupId, MemberKind kind, bool include,
                 const std::vector<std::int64_t>& ids) {
  const bool client = kind == MemberKind::Client;
  // The routine depends on member kind and direction, e.g. a client being included uses
  // INS_CLIENT_IN_GROUP. The id parameter's name depends on the kind alone.
  const char* routine = client ? (include ? "JVR_UTILS.INS_CLIENT_IN_GROUP" : "JVR_UTILS.DEL_CLIENT_FROM_GROUP")
                               : (include ? "JVR_UTILS.INS_EMITENT_IN_GROUP" : "JVR_UTILS.DEL_EMITENT_FROM_GROUP");
  const char* member = client ? "P_CLIENT_WEB_ID" : "P_EMITENT_WEB_ID";
  db::UnitOfWork work(session);
  // One call per id inside a single unit of work; a throw from any id skips the commit for all of
  // them.
  for (const std::int64_t id : ids) (void)session.Call(routine, {{"P_GROUP_ID", groupId}, {member, id}});
  work.Commit();
}

int ReportNameFlag(const std::string& parameter) {
  const std::string text = StoredText(parameter);
  int value = 0;
  // The trimmed text must be an integer with nothing after it: "12" gives 12, "-3" gives -3, while
  // "12a", an empty text or a value outside int's range give 0.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}

std::int64_t NeighbourId(const std::vector<std::int64_t>& ids, int current) {
  // Returns 0 for an out-of-range index or a list of fewer than two ids. With ids {5, 7, 9},
  // current 1 gives 9 and current 2 gives 7.
  if (current < 0 || current >= static_cast<int>(ids.size()) || ids.size() < 2) return 0;
  const auto index = static_cast<std::size_t>(current);
  return index + 1 < ids.size() ? ids[index + 1] : ids[index - 1];
}

}  // namespace jvr::webadmin
