#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace jvr::webadmin {

// The two kinds of bonus ranges, by the bonus type the database keeps them under.
enum class BonusRangeKind : int { PrMes = 0, Popravka = 1 };

// The kind a main-window action opens: 1 the first (ПРМЕС), 2 the second (Поправка); any other
// number is refused (std::invalid_argument) rather than opening a table of no kind.
[[nodiscard]] BonusRangeKind BonusRangeKindOfAction(int action);

// The places of a range's percent, in its dialog and in the list alike ("1,00" in Russian).
inline constexpr int kPercentDecimals = 2;

// The answer of the database to a range inserted or changed.
enum class RangeResult : int { Done = 0, Wrong = 1, Crossing = 2, Error = 3 };

// What the window shows for an answer code: nothing for 0 (done), "Неверный диапазон" for 1,
// "Пересечение диапазонов" for 2 and the error text for 3 and for every code the database is not
// known to give, so that no unknown answer passes for success.
[[nodiscard]] std::optional<std::string> RangeResultMessage(std::int64_t code);

// A border as typed, rounded to a whole number (halves away from zero). It stays 64 bits wide,
// so a number beyond 32 bits reaches the database as it is and is refused there as a wrong range
// instead of wrapping round into another one. A value that is no finite number gives nothing.
[[nodiscard]] std::optional<std::int64_t> RoundBorder(double typed);

// Reads a number as typed in the range dialog: blanks and group separators (blanks, no-break
// blanks) left out, a comma taken as the decimal point; empty reads as 0. Nothing for text that is
// no number.
[[nodiscard]] std::optional<double> ReadTypedNumber(const std::string& text);

}  // namespace jvr::webadmin

namespace jvr::webadmin {

// Whether a login may change the bonus ranges: the regional administrators (WGE_SFEHXQN) only read
// them (the database refuses them the writing routines).
[[nodiscard]] bool CanChangeBonusRanges(const std::string& connectedUser);

}  // namespace jvr::webadmin
