#pragma once

// The one way a session writes dates and times, in every language: the grids, the period and date
// editors and the reports' periods alike. Four-digit years and a 24-hour clock, so that no locale
// turns a year into two digits or a time into "PM" beside a grid that shows it otherwise.
namespace jvr::data {

inline constexpr const char* kDateForm = "dd.MM.yyyy";
inline constexpr const char* kDateTimeForm = "dd.MM.yyyy HH:mm:ss";
// A moment whose editor leaves the seconds out.
inline constexpr const char* kDateMinuteForm = "dd.MM.yyyy HH:mm";
inline constexpr const char* kTimeForm = "HH:mm:ss";
inline constexpr const char* kMinuteForm = "HH:mm";

}  // namespace jvr::data
