#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "exchange/common/settings/ServiceProfile.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::test {

// A program started by a test, with its output collected in a file; killed when the object goes
// away and still running.
class ChildProcess {
 public:
  ChildProcess(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& output);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  void Signal(int sig) const;
  // The exit status; -1 when it did not end within `limit` (it is killed then), 128 + signal when
  // a signal ended it.
  int Wait(std::chrono::seconds limit = std::chrono::seconds(60));

 private:
  pid_t pid_ = -1;
};

// A datagram socket in place of systemd's notification socket: the child processes started while
// it lives get its path in NOTIFY_SOCKET.
class NotifySocket {
 public:
  explicit NotifySocket(const std::filesystem::path& path);
  ~NotifySocket();
  NotifySocket(const NotifySocket&) = delete;
  NotifySocket& operator=(const NotifySocket&) = delete;

  // The messages received so far, in order.
  [[nodiscard]] std::vector<std::string> Messages() const;

 private:
  int fd_ = -1;
};

// Polls `done` every 100 ms until it is true or `limit` passed; answers its last value.
bool WaitUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(60));

// The Server value of Connection.ini that reaches the private PostgreSQL of one side.
[[nodiscard]] std::string ServerOf(const DatabaseTarget& target);

// Writes <home>/Connection.ini for a service (user and password encrypted with the side's pass
// phrase of the default site settings), with the journal under <home>/logs.
void WriteConnectionIni(const std::filesystem::path& home, settings::ServiceKind kind, const std::string& server,
                        const DatabaseTarget& target);

// Sets exchange parameters in the side's database (each through the database's own setter, the
// passwords last).
void SetParams(Side side, const std::map<std::string, std::string>& values);

// How often the journals under `logFolder` say a service connected ("Connection: ok").
int Connections(const std::filesystem::path& logFolder);
// Every parameter of the service, valid, with this computer registered; folders under `base`.
[[nodiscard]] std::map<std::string, std::string> ValidParams(settings::ServiceKind kind,
                                                             const std::filesystem::path& base);

[[nodiscard]] Side SideOf(settings::ServiceKind kind);

// What an exporter refused by the export lock is told of the session of `applicationName` that holds
// it, as `session` (of a login that sees that session whole) reads pg_stat_activity: "Another
// exporter of database "<db>" (schema <schema>) holds its export lock (<name>, login <login>, from
// <host>, server process <pid>, since <start>)".
[[nodiscard]] std::string ExportLockHolder(db::Session& session, Side side, const std::string& applicationName);

// A session of the login beside the services that could once hold up an exporter (the regional
// administrators' on the web side, jvr_yd_user on the YD side), in a unit of work left open that holds
// whatever that login could take of the export lock and of the registration's advisory key (each
// try it is refused is undone to a savepoint).
[[nodiscard]] std::unique_ptr<db::Session> HoldWhatALoginCan(Side side);

}  // namespace jvr::test
