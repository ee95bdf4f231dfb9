#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace jvr::db {
class DbError;
}

namespace jvr::webadmin {

// What a click on "Перенести в архив" leads to, in the order it is judged.
enum class ArchiveStep {
  RefuseSessions,  // other programs are connected to the database (or the check failed)
  RefuseDate,      // the chosen date lies after today (today itself is allowed)
  AskContinue,     // the session `unfinished` did not finish: continue it, if the user agrees
  StartNew,        // a new session (id 0)
};

// `chosen` and `today` are calendar days; `unfinished` the session found unfinished, if any.
[[nodiscard]] ArchiveStep DecideArchive(bool hasActiveSessions, std::chrono::sys_days chosen,
                                        std::chrono::sys_days today, std::optional<std::int64_t> unfinished);

// Closing the window asks first while a session is unfinished.
[[nodiscard]] bool AskBeforeClose(std::optional<std::int64_t> unfinished) noexcept;

// "Обнаружены активные соединения с БД Системы (<schema>)." and "Закройте все соединения с БД
// Системы и повторите." on the next line.
[[nodiscard]] std::string ActiveSessionsMessage(const std::string& schema);

// How a failed run is shown: the text and the kind of box (comunits::MsgDlgType).
struct ArchiveFailure {
  std::string text;
  int dlgType = 1;
};

// Other sessions appeared (55006): the active-connections warning. An unfinished session in the
// way (55000) and another run holding the archive (ORA-00054) are archiving errors: "Ошибка при
// архивировании" over the database's own words. Anything else: the database's message.
[[nodiscard]] ArchiveFailure DescribeArchiveFailure(const db::DbError& error, const std::string& schema);

}  // namespace jvr::webadmin
