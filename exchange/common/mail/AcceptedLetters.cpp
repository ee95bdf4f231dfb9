#include "exchange/common/mail/AcceptedLetters.h"

#include <algorithm>

#include "platform/text/IniFile.h"

namespace jvr {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";
constexpr std::string_view kSection = "ACCEPTED";

// Ini keys compare without regard to case and may not hold every sign a unique id may hold:
// the key is the id's bytes in hexadecimal (the value shows the id to a reader of the file).
std::string KeyOf(std::string_view uid) {
  std::string key;
  key.reserve(uid.size() * 2);
  for (unsigned char c : uid) {
    key.push_back(kHexDigits[c >> 4]);
    key.push_back(kHexDigits[c & 0xF]);
  }
  return key;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The id of a key; empty when the key is no id of ours.
std::string IdOf(std::string_view key) {
  std::string uid;
  if (key.size() % 2 != 0) return {};
  for (std::size_t i = 0; i < key.size(); i += 2) {
    const int high = HexValue(key[i]), low = HexValue(key[i + 1]);
    if (high < 0 || low < 0) return {};
    uid.push_back(static_cast<char>(high * 16 + low));
  }
  return uid;
}

}  // namespace

TAcceptedLetters::TAcceptedLetters(std::filesystem::path file) {
  if (file.empty()) return;
  file_ = std::make_unique<IniFile>(std::move(file));
  for (const std::string& key : file_->ReadSection(kSection)) {
    if (std::string uid = IdOf(key); !uid.empty() && !Contains(uid)) ids_.push_back(std::move(uid));
  }
}

TAcceptedLetters::~TAcceptedLetters() = default;

std::filesystem::path TAcceptedLetters::FileIn(const std::filesystem::path& home, std::string_view prefix) {
  return home / ("AcceptedLetters" + std::string(prefix) + ".ini");
}

bool TAcceptedLetters::Contains(std::string_view uid) const {
  return std::find(ids_.begin(), ids_.end(), uid) != ids_.end();
}

void TAcceptedLetters::Add(const std::string& uid) {
  if (Contains(uid)) return;
  if (file_) file_->WriteString(kSection, KeyOf(uid), uid);
  ids_.push_back(uid);
}

void TAcceptedLetters::KeepOnly(const std::vector<std::string>& onServer) {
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

}  // namespace jvr
