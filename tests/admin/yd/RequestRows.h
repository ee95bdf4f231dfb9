#pragma once

#include <string>

#include "admin/yd/requests/RequestRules.h"

namespace jvr::ydadmin::test {

// Requests of the four kinds in the YD request tables, made by the schema's owner with numbers
// from 993001 to 994999, and removed with their answers by CleanupRequests.
void CleanupRequests();
// A request of the client 1001 (a firm) dated now, or at `dateOf` ("YYYY-MM-DD HH:MM:SS"); a limit
// change starts on 2026-12-20 15:30 unless `withBegin` is false.
void AddRequest(RequestKind kind, int id, int state, bool withBegin = true, const std::string& dateOf = {},
                int clientType = 1);
// The state and refusal reason of a request and of its answer: "1/ 1/" or "2/5 2/5"; "-" when no
// answer was written.
[[nodiscard]] std::string Outcome(RequestKind kind, int id);

}  // namespace jvr::ydadmin::test
