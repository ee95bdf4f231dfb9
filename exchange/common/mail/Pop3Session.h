#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <vmime/vmime.hpp>

#include "exchange/common/mail/MailSettings.h"

namespace jvr::mail {

// One POP3 connection on VMime, with the mailbox open. Letters are numbered from 1 as the server
// numbers them in this session. Deletions take effect when the session ends with QUIT; a session
// that breaks off deletes nothing.
class Pop3Session {
 public:
  // The stop flag ends any wait of the session at once.
  Pop3Session(Pop3Settings settings, std::shared_ptr<const std::atomic<bool>> stop);
  ~Pop3Session();
  Pop3Session(const Pop3Session&) = delete;
  Pop3Session& operator=(const Pop3Session&) = delete;

  void Connect();
  [[nodiscard]] bool Connected() const;
  // QUIT: the server applies the deletions of this session.
  void Disconnect();
  // Ends the session, with QUIT when the connection still stands; never throws.
  void Abandon() noexcept;

  [[nodiscard]] std::size_t Count();
  // The unique id (UIDL) of a letter.
  [[nodiscard]] std::string Uid(std::size_t number);
  // The unique ids of all letters, in the order of their numbers (one UIDL command).
  [[nodiscard]] std::vector<std::string> Uids();
  // The whole letter (RETR).
  [[nodiscard]] std::string Retrieve(std::size_t number);
  void Delete(std::size_t number);
  // Whether the letter was deleted in this session.
  [[nodiscard]] bool Deleted(std::size_t number) const { return deleted_.contains(number); }

 private:
  Pop3Settings settings_;
  std::shared_ptr<const std::atomic<bool>> stop_;
  vmime::shared_ptr<vmime::net::session> session_;
  vmime::shared_ptr<vmime::net::store> store_;
  vmime::shared_ptr<vmime::net::folder> inbox_;
  std::set<std::size_t> deleted_;
};

}  // namespace jvr::mail
