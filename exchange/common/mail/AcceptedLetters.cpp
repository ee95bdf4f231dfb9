#include "exchange/common/mail/AcceptedLetters.h"

#include <algorithm>

#include "exchange/common/crypto/Encoding.h"
#include "platform/text/IniFile.h"
#include "platform/text/Utf8.h"

namespace jvr::mail {
namespace {

constexpr std::string_view kSection = "ACCEPTED";

// Ini keys compare without regard to case and may not hold every sign a unique id may hold:
// the key is the id's bytes in hexadecimal (the value shows the id to a reader of the file).
std::string KeyOf(std::string_view uid) { return crypto::BinToHexStr(uid); }

// The id of a key; empty when the key is no id of ours.
std::string IdOf(std::string_view key) {
  std::string uid = crypto::HexStrToBin(key);
  return text::EqualsNoCase(KeyOf(uid), key) ? uid : std::string();
}

}  // namespace

AcceptedLetters::AcceptedLetters(std::filesystem::path file) {
  if (file.empty()) return;
  file_ = std::make_unique<text::IniFile>(std::move(file));
  for (const std::string& key : file_->ReadSection(kSection)) {
    if (std::string uid = IdOf(key); !uid.empty() && !Contains(uid)) ids_.push_back(std::move(uid));
  }
}

AcceptedLetters::~AcceptedLetters() = default;

std::filesystem::path AcceptedLetters::FileIn(const std::filesystem::path& home, std::string_view prefix) {
  return home / ("AcceptedLetters" + std::string(prefix) + ".ini");
}

bool AcceptedLetters::Contains(std::string_view uid) const {
  return std::find(ids_.begin(), ids_.end(), uid) != ids_.end();
}

void AcceptedLetters::Add(const std::string& uid) {
  if (Contains(uid)) return;
  if (file_) file_->WriteString(kSection, KeyOf(uid), uid);
  ids_.push_back(uid);
}

void AcceptedLetters::KeepOnly(const std::vector<std::string>& onServer) {
  std::vector<std::string> kept;
  for (const std::string& uid : ids_) {
    if (std::find(onServer.begin(), onServer.end(), uid) != onServer.end()) {
      kept.push_back(uid);
    } else if (file_) {
      file_->DeleteKey(kSection, KeyOf(uid));
    }
  }
  ids_ = std::move(kept);
}

}  // namespace jvr::mail
