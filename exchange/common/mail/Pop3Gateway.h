#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/common/log/Log.h"
#include "exchange/common/mail/MailSettings.h"

namespace jvr::mail {

class AcceptedLetters;
class Pop3Session;

// The receiving side of package mail: reads the mailbox over POP3, accepts the letters whose
// subject is signed with the subject key for the expected direction, saves their package files
// into the save folder (all or nothing, never over an existing file) and deletes them from the
// server. Letters with a foreign or forged subject are left alone. The subjects of accepted
// letters are remembered for the life of the gateway; a letter arriving again with such a subject
// is deleted without saving anything. The unique ids of accepted letters are kept in
// `acceptedFile` (see AcceptedLetters) until the server has deleted them: a letter whose
// deletion was lost is deleted at a later pass, of this gateway or another, without saving its
// files again. A letter that cannot be decoded is journalled and left on the server; the letters
// behind it are received.
class TPop3Gateway : public log::LogSource {
 public:
  // An empty subject key means the SubjectKey of the site settings; an empty `acceptedFile` keeps
  // the ids for the life of the gateway only.
  TPop3Gateway(std::filesystem::path saveFolder, Pop3Settings settings, std::string subjectKey, log::LogCallback log,
               std::filesystem::path acceptedFile = {});
  ~TPop3Gateway();

  // One pass; true when at least one letter was accepted. A stop request ends every wait of the
  // pass at once (the pass then fails and is logged like any other failure).
  bool Receive(std::string_view prefix, std::stop_token stop = {});

  // Whether a letter's subject is accepted: signed for this direction and not remembered.
  [[nodiscard]] bool AcceptSubject(std::string_view subject, std::string_view prefix) const;
  [[nodiscard]] bool Remembered(std::string_view subject) const;

  // Deletes again, in a new session, the letters whose files were saved in a session that broke
  // off: matched by their unique ids.
  void RepeatDelete(const std::vector<std::string>& savedUids, Pop3Session& session);

 private:
  enum class LetterResult { Left, Received, Deleted };
  LetterResult HandleLetter(Pop3Session& session, std::size_t number, const std::string& raw, std::string_view prefix,
                            std::vector<std::string>& savedUids);
  void RememberAccepted(const std::string& uid);

  std::filesystem::path saveFolder_;
  Pop3Settings settings_;
  std::string subjectKey_;
  std::vector<std::string> remembered_;
  std::filesystem::path acceptedFile_;
  std::unique_ptr<AcceptedLetters> accepted_;  // read at the first pass
};

}  // namespace jvr::mail
