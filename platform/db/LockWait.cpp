/*
 * Works out, from the context text of a lock error, what a session was waiting for and which other
 * sessions hold it. LockWaitTargetOf picks out a quoted relation name, a pg_advisory call with its
 * argument list, and the last routine named. Describe turns these into a short phrase. LockHolders
 * then queries pg_locks for the sessions holding that relation, or any advisory lock, leaving out
 * both the querying session and the waiter, and describes each of them through FindServerSession.
 */
#include "platform/db/LockWait.h"

#include <fmt/format.h>

#include "platform/db/ServerSession.h"
#include "platform/db/Session.h"

namespace jvr::db {
namespace {

// A session holding the relation in a mode that row locks and writes take (a plain read's
// AccessShareLock holds no row).
constexpr std::string_view kRowHolders = R"(
SELECT DISTINCT l.pid
  FROM pg_catalog.pg_locks l
 WHERE l.locktype = 'relation' AND l.granted AND l.mode <> 'AccessShareLock'
   AND l.database = (SELECT oid FROM pg_catalog.pg_database WHERE datname = pg_catalog.current_database())
   AND l.relation = pg_catalog.to_regclass(:relation)
   AND l.pid <> pg_catalog.pg_backend_pid() AND l.pid <> :waiter
 ORDER BY 1)";

// This matches every granted advisory lock in the database, not only the key of the call, because
// LockHolders passes no key to it.
constexpr std::string_view kAdvisoryHolders = R"(
SELECT DISTINCT l.pid
  FROM pg_catalog.pg_locks l
 WHERE l.locktype = 'advisory' AND l.granted
   AND l.database = (SELECT oid FROM pg_catalog.pg_database WHERE datname = pg_catalog.current_database())
   AND l.pid <> pg_catalog.pg_backend_pid() AND l.pid <> :waiter
 ORDER BY 1)";

bool NameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
}

// The text between the parenthesis at `open` and the one that closes it, both included.
std::string_view Balanced(std::string_view text, std::size_t open) {
  // depth counts open parentheses, so nested calls stay inside the result: for "f(g(1),2)"
  // starting at the first "(", the result is "(g(1),2)". An unclosed parenthesis gives an empty
  // view.
  int depth = 0;
  for (std::size_t i = open; i < text.size(); ++i) {
    if (text[i] == '(') ++depth;
    if (text[i] == ')' && --depth == 0) return text.substr(open, i + 1 - open);
  }
  return {};
}

}  // namespace

LockWaitTarget LockWaitTargetOf(std::string_view context) {
  LockWaitTarget t;
  constexpr std::string_view kRelation = " in relation \"";
  if (const auto at = context.find(kRelation); at != std::string_view::npos) {
    const auto from = at + kRelation.size();
    const auto to = context.find('"', from);
    if (to != std::string_view::npos) t.relation = context.substr(from, to - from);
  }
  if (const auto at = context.find("pg_advisory"); at != std::string_view::npos) {
    // end runs over the dotted name, such as pg_advisory_xact_lock; the argument list is appended
    // only when a "(" follows the name directly.
    auto end = at;
    while (end < context.size() && NameChar(context[end])) ++end;
    const std::string_view call = end < context.size() && context[end] == '(' ? Balanced(context, end) : "";
    t.advisory = std::string(context.substr(at, end - at)) + std::string(call);
  }
  // "PL/pgSQL function name(types) line 5 at PERFORM", "SQL function \"name\" statement 1": the
  // last is the outermost.
  constexpr std::string_view kFunction = "function ";
  // There is no break here: every match overwrites routine, so the last one is kept. A match that
  // yields an empty name leaves the earlier routine in place.
  for (auto at = context.find(kFunction); at != std::string_view::npos; at = context.find(kFunction, at + 1)) {
    auto from = at + kFunction.size();
    // This skips the opening quote of an SQL function's name; NameChar then stops at the closing
    // quote.
    if (from < context.size() && context[from] == '"') ++from;
    auto to = from;
    while (to < context.size() && NameChar(context[to])) ++to;
    if (to > from) t.routine = context.substr(from, to - from);
  }
  return t;
}

std::string LockWaitTarget::Describe() const {
  // When both a relation and an advisory call were found, the relation is the one described.
  std::string what = !relation.empty() ? "a row of " + relation : !advisory.empty() ? advisory : "a lock";
  if (!routine.empty()) what += " in " + routine;
  return what;
}

// The same SQLSTATE is raised for NOWAIT; only the words of the message tell a lock timeout apart.
bool IsLockTimeout(std::string_view sqlState, std::string_view primaryMessage) {
  return sqlState == "55P03" && primaryMessage.find("lock timeout") != std::string_view::npos;
}

std::vector<std::string> LockHolders(Session& session, const LockWaitTarget& target, std::int64_t waiterPid) {
  std::vector<std::string> holders;
  // With neither a relation nor an advisory call there is nothing to look for, so no query is run.
  if (target.relation.empty() && target.advisory.empty()) return holders;
  try {
    const RowSet pids = target.relation.empty()
                            ? session.Query(kAdvisoryHolders, Params{{"waiter", waiterPid}})
                            : session.Query(kRowHolders, Params{{"relation", target.relation}, {"waiter", waiterPid}});
    for (const Row row : pids) {
      // A pid for which FindServerSession returns nothing is skipped.
      if (const auto holder = FindServerSession(session, row["PID"].AsInt())) holders.push_back(holder->Describe());
    }
  } catch (const std::exception&) {
    // Any failure drops even the holders already found, so the caller gets either the full list or
    // an empty one, never an exception.
    holders.clear();
  }
  return holders;
}

}  // namespace jvr::db
