/*
 * Holds the widget-free rules of the client windows: the table of rights with their list columns,
 * parameters and group arguments, the reading of configuration integers, the state mapping, the
 * line-break conversion between stored descriptions and the memo, the login character test and the
 * joining of error messages.
 */
#include "admin/web/clients/ClientRules.h"

#include <charconv>

#include "platform/text/UnicodeEscapes.h"

namespace jvr::webadmin {

const std::array<ClientRightRule, kClientRightCount>& ClientRightRules() noexcept {
  // The row order is the index order of every rights array in ClientsCalls (ClientCard::rights,
  // GroupChange::rights, RightParams), so reordering rows changes what each index means.
  static const std::array<ClientRightRule, kClientRightCount> rules{{
      {ClientRight::DR, "ALLOW_CREATE_DR", "CAN_DR_ON_WEB", "P_JVR_ALLOW_CREATE_DR", false, true},
      {ClientRight::DD, "ALLOW_CREATE_DD", "CAN_DD_ON_WEB", "P_ALLOW_CREATE_DD", false, false},
      {ClientRight::ChOnlParams, "ALLOW_CH_ONL_PARAMS", "CAN_CH_ONL_PARAMS", "P_ALLOW_CH_ONL_PARAMS", false, false},
      {ClientRight::OIL, "ALLOW_CREATE_OIL", "CAN_OIL_ON_WEB", "P_JVR_ALLOW_CREATE_OIL", false, false},
      {ClientRight::ChangeHolder, "ALLOW_CHANGE_HOLDER", "CAN_CHANGE_HOLDER", "P_ALLOW_CHANGE_HOLDER", false, false},
      {ClientRight::LostCard, "ALLOW_LOST_CARD", "CAN_LOST_CARD", "P_ALLOW_LOST_CARD", true, true},
  }};
  return rules;
}

bool RightOffered(const ClientRightRule& rule, bool tqn, bool bonus) noexcept {
  // A right is withheld only by a false flag for a kind the client is: DR (false, true) is offered
  // to a bonus client but not to a loyalty-module client.
  return (rule.forTqn || !tqn) && (rule.forBonus || !bonus);
}

int ParamInt(std::string_view value) noexcept {
  while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
  int result = 0;
  const char* first = value.data();
  const char* last = value.data() + value.size();
  // from_chars must consume the whole trimmed text: " 12 " gives 12, while "12a", an empty text or
  // an out-of-range number give 0; a leading '-' is read, a '+' is not.
  const auto [end, ec] = std::from_chars(first, last, result);
  return ec == std::errc() && end == last ? result : 0;
}

// Position 0 gives 1 and 4 gives 5; -1 (nothing selected) or anything above 4 gives 0.
int StateOfPosition(int position) noexcept { return position >= 0 && position < 5 ? position + 1 : 0; }

std::string DescriptionForMemo(std::string_view stored) {
  std::string memo;
  memo.reserve(stored.size());
  for (std::size_t i = 0; i < stored.size(); ++i) {
    if (stored[i] == '\r') {
      memo += '\n';
      // The '\n' of a "\r\n" pair is skipped, so "a\r\nb\rc" becomes "a\nb\nc".
      if (i + 1 < stored.size() && stored[i + 1] == '\n') ++i;
    } else {
      memo += stored[i];
    }
  }
  return memo;
}

std::string DescriptionToStore(std::string_view stored, std::string_view memo) {
  // An unchanged memo returns the stored text as is, keeping its own mix of breaks; an edited one
  // has each '\n' written as "\r\n", so "a\nb" is stored as "a\r\nb".
  if (DescriptionForMemo(stored) == memo) return std::string(stored);
  std::string text;
  text.reserve(memo.size());
  for (const char c : memo) {
    if (c == '\n') text += '\r';
    text += c;
  }
  return text;
}

int StoredDescriptionLength(std::string_view memo) {
  // With no stored text to match, the memo is converted, so each line break counts two before
  // text::EscapedLength measures the result.
  return static_cast<int>(text::EscapedLength(DescriptionToStore({}, memo)));
}

// Codes 0x21 to 0x7E only: the blank 0x20 and DEL 0x7F fall outside.
bool LoginCharAllowed(char32_t ch) noexcept { return ch > 0x20 && ch < 0x7F; }

std::string JoinMessage(std::string_view caption, std::string_view message) {
  std::string text(caption);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  // "Ошибка: " trimmed to "Ошибка:" gets a single blank, while "Ошибка" gets ": ".
  text += text.empty() || text.back() == ':' ? " " : ": ";
  // An empty caption leaves the message on its own.
  if (caption.empty()) text.clear();
  text += message;
  return text;
}

}  // namespace jvr::webadmin
