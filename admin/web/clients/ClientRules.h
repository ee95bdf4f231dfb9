#pragma once

#include <array>
#include <string>
#include <string_view>

namespace jvr::webadmin {

// The request rights the portal grants a web client, in the order the client card shows them.
enum class ClientRight { DR, DD, ChOnlParams, OIL, ChangeHolder, LostCard };
inline constexpr int kClientRightCount = 6;

// One right: its column in the client list (0 or 1), the configuration parameter whose integer
// value 1 lets the administrator change it, the argument of the group edit that carries it, and
// the clients it is offered to (a client of the loyalty module, a bonus client).
struct ClientRightRule {
  ClientRight right;
  const char* column;
  const char* parameter;
  const char* groupArgument;
  bool forTqn;
  bool forBonus;
};

[[nodiscard]] const std::array<ClientRightRule, kClientRightCount>& ClientRightRules() noexcept;

// Whether the right is offered to the client: shown on its card, sent by the group edit.
[[nodiscard]] bool RightOffered(const ClientRightRule& rule, bool tqn, bool bonus) noexcept;

// A configuration parameter read as an integer (blanks around it aside): 0 when it is no number.
[[nodiscard]] int ParamInt(std::string_view value) noexcept;

// The client's state as stored (1 created ... 5 blocked) from the position of the card's state list
// (0-4); 0 for no position, which the database answers by keeping the stored state.
[[nodiscard]] int StateOfPosition(int position) noexcept;

// The longest description the database keeps, in characters.
inline constexpr int kDescriptionMax = 255;

// The stored description as the memo shows it: every line break ("\r\n", "\r", "\n") as "\n".
[[nodiscard]] std::string DescriptionForMemo(std::string_view stored);
// What is stored for the memo's text: the stored text itself while the memo shows it unchanged,
// else the memo's lines joined by "\r\n". Line breaks are kept; nothing is trimmed or added.
[[nodiscard]] std::string DescriptionToStore(std::string_view stored, std::string_view memo);
// The characters the memo's text (UTF-8) takes in the database: a line break takes two, a character
// kept as a "\u" escape six (twelve beyond the basic plane).
[[nodiscard]] int StoredDescriptionLength(std::string_view memo);

// A character the login field takes: a Latin letter, a digit or a sign (no blank, no control
// character, nothing from code 128 on).
[[nodiscard]] bool LoginCharAllowed(char32_t ch) noexcept;

// A caption such as "Ошибка обновления клиента: " and the error's message, joined by one ": "
// (a caption that ends with a colon gets no second one).
[[nodiscard]] std::string JoinMessage(std::string_view caption, std::string_view message);

}  // namespace jvr::webadmin
