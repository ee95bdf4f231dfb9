/*
 * Receives package letters from a POP3 mailbox. Receive opens a Pop3Session whose stop flag
 * follows the caller's stop token, then walks the letters by number. A letter whose unique id is
 * already in the accepted-letters file is deleted unread. Every other letter is retrieved and
 * passed to HandleLetter, which checks the subject, saves the attachments and then records and
 * deletes the letter. When the connection breaks during a retrieval, the ids saved so far are kept
 * aside, the session reconnects, and RepeatDelete deletes those letters again before the final
 * QUIT applies the deletions.
 */
#include "exchange/common/mail/Pop3Gateway.h"

#include <algorithm>
#include <cctype>

#include <vmime/vmime.hpp>

#include "exchange/common/mail/AcceptedLetters.h"
#include "exchange/common/mail/AttachmentSaver.h"
#include "exchange/common/mail/Pop3Session.h"
#include "exchange/common/mail/SignedSubject.h"
#include "platform/settings/SiteSettings.h"

namespace jvr::mail {

namespace fs = std::filesystem;

namespace {

// An all-blank text becomes empty; base() of the reverse search points just past the last
// non-blank character.
std::string Trim(std::string text) {
  auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));
  text.erase(std::find_if_not(text.rbegin(), text.rend(), blank).base(), text.end());
  return text;
}

// Byte-by-byte comparison through tolower; texts of different lengths never match, and multibyte
// characters match only when their bytes are equal.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

// A function-local static, built once on first use.
const vmime::charset& Utf8() {
  static const vmime::charset utf8(vmime::charsets::UTF_8);
  return utf8;
}

// A letter without a Subject field gives an empty subject, which is then checked like any other.
std::string SubjectOf(const vmime::message& message) {
  const auto header = message.getHeader();
  if (!header->hasField(vmime::fields::SUBJECT)) return {};
  return Trim(header->Subject()->getValue<vmime::text>()->getConvertedText(Utf8()));
}

// Without a From field both outputs are left as the caller passed them.
void SenderOf(const vmime::message& message, std::string& address, std::string& name) {
  const auto header = message.getHeader();
  if (!header->hasField(vmime::fields::FROM)) return;
  const auto from = header->From()->getValue<vmime::mailbox>();
  address = from->getEmail().toString();
  name = from->getName().getConvertedText(Utf8());
}

}  // namespace

TPop3Gateway::TPop3Gateway(fs::path saveFolder, Pop3Settings settings, std::string subjectKey, log::LogCallback log,
                           fs::path acceptedFile)
    : log::LogSource(std::move(log)),
      saveFolder_(std::move(saveFolder)),
      settings_(std::move(settings)),
      subjectKey_(std::move(subjectKey)),
      acceptedFile_(std::move(acceptedFile)) {
  // The key is looked up once, at construction.
  if (subjectKey_.empty()) subjectKey_ = site::SiteSettings().SubjectKey();
}

TPop3Gateway::~TPop3Gateway() = default;

// Linear scan of the subjects accepted during the life of the gateway.
bool TPop3Gateway::Remembered(std::string_view subject) const {
  return std::any_of(remembered_.begin(), remembered_.end(),
                     [&](const std::string& known) { return SameIgnoringCase(known, subject); });
}

// A remembered subject is refused before its signature is checked.
bool TPop3Gateway::AcceptSubject(std::string_view subject, std::string_view prefix) const {
  return !Remembered(subject) && SubjectSignatureValid(subject, prefix, subjectKey_);
}

bool TPop3Gateway::Receive(std::string_view prefix, std::stop_token stop) {
  // The first missing setting, in the order host, user, password, is reported, and no connection
  // is tried.
  const char* missing = settings_.host.empty()       ? "Host pop3 is not set"
                        : settings_.user.empty()     ? "Username is not set"
                        : settings_.password.empty() ? "Password is not set"
                                                     : nullptr;
  if (missing) {
    LogError(std::string("ERROR on MailRead (") + missing + ")");
    return false;
  }

  // The flag starts raised when a stop was already requested; otherwise the callback raises it
  // later. It is shared so that the session's time-out can read it during any wait.
  auto stopFlag = std::make_shared<std::atomic<bool>>(stop.stop_requested());
  std::stop_callback onStop(stop, [stopFlag] { stopFlag->store(true); });
  Pop3Session session(settings_, stopFlag);
  try {
    session.Connect();
  } catch (const std::exception& e) {
    LogError(std::string("Error POP3: Unsuccessful connecting to server. Error: \"") + e.what() + "\"");
    LogError(std::string("ERROR on MailRead (") + e.what() + ")");
    session.Abandon();
    return false;
  }

  bool result = false;
  try {
    std::vector<std::string> savedUids;  // saved in the current session
    std::vector<std::string> lostUids;   // saved in a session that broke off: their deletion was lost
    bool retry = false;
    int received = 0;
    // Created at the first pass and kept for later ones.
    if (!accepted_) accepted_ = std::make_unique<AcceptedLetters>(acceptedFile_);
    std::vector<std::string> uids = session.Uids();
    // Ids that are no longer on the server are dropped, so the file holds only letters whose
    // deletion is still pending.
    accepted_->KeepOnly(uids);  // the others the server has deleted
    const std::size_t count = session.Count();
    if (count > 0) Log("Count of letters: " + std::to_string(count));
    // The count comes from the first session; after a reconnect, uids may be shorter than count,
    // which is why index i - 1 is checked against its size.
    for (std::size_t i = 1; i <= count; ++i) {
      Log("------------------------------------------", log::LogLevel::Detail);
      if (i <= uids.size() && accepted_->Contains(uids[i - 1])) {
        // Its files were saved at an earlier pass; only its deletion was lost.
        savedUids.push_back(uids[i - 1]);
        session.Delete(i);
        Log("    POP3: Letter already received was deleted.");
        continue;
      }
      std::string raw;
      try {
        raw = session.Retrieve(i);
      } catch (const std::exception& e) {
        // Rethrowing reaches the outer catch, which logs the failure and abandons the session.
        if (stopFlag->load()) throw;  // the service is stopping: end the pass here
        LogError(std::string(e.what()) + "email #" + std::to_string(i));
        // Deletions of a broken session are lost. The ids saved in it move to lostUids, and the
        // new session numbers its letters afresh, so uids is read again before the loop continues
        // with the next number.
        if (!session.Connected()) {
          lostUids.insert(lostUids.end(), savedUids.begin(), savedUids.end());
          savedUids.clear();
          session.Connect();
          uids = session.Uids();
        }
        retry = true;
        continue;
      }
      try {
        // HandleLetter returns Received for every letter with an accepted subject, even when its
        // files were not saved.
        if (HandleLetter(session, i, raw, prefix, savedUids) == LetterResult::Received) ++received;
      } catch (const std::exception& e) {
        // A lost connection or a stop still ends the pass; only errors inside a letter that still
        // has a live session are swallowed.
        if (stopFlag->load() || !session.Connected()) throw;
        // A letter that cannot be decoded (an attachment in an unknown transfer encoding, say)
        // fails again at every pass: it must not keep the letters behind it from being received.
        LogError("Letter # " + std::to_string(i) + " cannot be received (" + e.what() + "); it stays on the server");
      }
    }
    // lostUids is only filled after a reconnect.
    if (retry && !lostUids.empty()) RepeatDelete(lostUids, session);
    if (received > 0) {
      Log("Total received " + std::to_string(received) + ".");
      result = true;
    }
    // QUIT: the server applies the deletions of this session here.
    session.Disconnect();
  } catch (const std::exception& e) {
    Log(std::string("Error POP3: \"") + e.what() + "\"");
    LogError(std::string("ERROR on MailRead (") + e.what() + ")");
    session.Abandon();
    return false;
  }
  return result;
}

TPop3Gateway::LetterResult TPop3Gateway::HandleLetter(Pop3Session& session, std::size_t number, const std::string& raw,
                                                      std::string_view prefix, std::vector<std::string>& savedUids) {
  // A parse failure propagates to the catch in Receive and leaves the letter on the server.
  auto message = vmime::make_shared<vmime::message>();
  message->parse(raw);
  const std::string subject = SubjectOf(*message);
  const std::string n = std::to_string(number);
  Log("Subject of letter # " + n + " : \"" + subject + "\"");

  // A Deleted result is not counted as received.
  if (Remembered(subject)) {
    // Its files were saved from an earlier letter; only its deletion was lost.
    savedUids.push_back(session.Uid(number));
    session.Delete(number);
    Log("    POP3: Letter already received was deleted.");
    return LetterResult::Deleted;
  }
  // Left: nothing is saved or deleted.
  if (!AcceptSubject(subject, prefix)) return LetterResult::Left;

  Log("This letter contain data for import");
  std::error_code ec;
  // The error is ignored here; a folder that cannot be made shows up as a failed save.
  fs::create_directories(saveFolder_, ec);
  std::string address, name;
  SenderOf(*message, address, name);
  Log("-------------------------");
  Log("  POP3: Letter received :");
  Log("  From:   " + address + " <" + name + ">");

  const auto attachments = vmime::attachmentHelper::findAttachmentsInMessage(message);
  std::vector<AttachmentFile> files;
  bool refused = false;
  // One refused name blocks the whole letter; the loop still goes on so that every refused name is
  // journalled.
  for (const auto& attachment : attachments) {
    AttachmentFile file;
    file.name = attachment->getName().getConvertedText(Utf8());
    if (!AttachmentNameAllowed(file.name, prefix)) {
      LogError("Attachment name refused: \"" + file.name + "\" (letter # " + n + ")");
      refused = true;
      continue;
    }
    vmime::utility::outputStreamStringAdapter out(file.data);
    attachment->getData()->extract(out);
    files.push_back(std::move(file));
  }

  bool saved = false;
  std::string uid;
  if (!refused) {
    uid = session.Uid(number);  // before saving: once the files are there, the letter must go
    const SaveOutcome outcome = SaveAttachments(saveFolder_, files);
    switch (outcome.result) {
      case SaveResult::Saved:
        for (const fs::path& path : outcome.paths) Log("    File formed: " + path.string());
        saved = true;
        break;
      case SaveResult::Exists:
        LogError("File already exists: " + outcome.paths.at(0).string() + " (letter # " + n + ")");
        break;
      case SaveResult::Failed:
        Log("    Error while saving included file");
        LogError(outcome.detail);
        break;
    }
  }

  // The id is recorded in the session list and the accepted file, and the subject is remembered,
  // before the deletion is sent, so a later pass can finish a deletion that is lost.
  if (saved) {
    savedUids.push_back(uid);
    RememberAccepted(uid);
    remembered_.push_back(subject);
    session.Delete(number);
    Log(attachments.empty() ? "    POP3: Letter without attachment was deleted."
                            : "    POP3: Letter was deleted from server. Attachment saved.");
  } else {
    Log("    POP3: Saved 0 of " + std::to_string(attachments.size()) +
        " message attachments. Not saved files keeped on mail server.");
  }
  return LetterResult::Received;
}

void TPop3Gateway::RememberAccepted(const std::string& uid) {
  try {
    // The id is only kept when the file can be written.
    accepted_->Add(uid);
  } catch (const std::exception& e) {
    // The files are saved: the letter is deleted all the same, as it always was.
    LogError(std::string("Cannot keep the id of the received letter: ") + e.what());
  }
}

// Runs on the current session, reconnecting if needed. Each letter not yet deleted in this session
// has its id fetched on its own and is deleted when the id is in savedUids. A failure on one
// letter is journalled and skipped; any other failure ends the scan.
void TPop3Gateway::RepeatDelete(const std::vector<std::string>& savedUids, Pop3Session& session) {
  try {
    if (!session.Connected()) session.Connect();
    const std::size_t count = session.Count();
    for (std::size_t j = 1; j <= count; ++j) {
      if (session.Deleted(j)) continue;
      std::string uid;
      try {
        uid = session.Uid(j);
      } catch (const std::exception& e) {
        LogError(e.what());
        continue;
      }
      if (std::find(savedUids.begin(), savedUids.end(), uid) == savedUids.end()) continue;
      Log("Repeated remove UIN:" + uid);
      try {
        session.Delete(j);
      } catch (const std::exception& e) {
        LogError(e.what());
      }
    }
  } catch (const std::exception&) {
    // Nothing more can be done in this pass; the letters are seen again at the next one.
  }
}

}  // namespace jvr::mail
