#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace jvr::db {
class Session;
}

namespace jvr::webadmin {

// What the points and transaction-type windows let the connected user change; the database refuses
// the rest (SQLSTATE 42501).
struct PointsRights {
  bool changePoints = true;  // visibility, updating, name and address of a point
  bool changeTypes = true;   // an emitent's visibility of a type
  bool changeSign = true;    // a type's sign (one for every emitent)
};

// The rights of the upper-cased user name of the connection: "JVR_OPERATOR" changes neither points
// nor types, "WGE_SFEHXQN" never the sign of a type.
[[nodiscard]] PointsRights PointsRightsOf(const std::string& connectedUser);

// A service point as the point list holds it; name and address as typed (the database layer writes
// every text with its "\u" escapes, so a stored text is decoded before it is written back).
struct PosRow {
  std::int64_t posWebId = 0;
  std::string emitentNumber;
  std::string filialNumber;
  std::string posNumber;
  std::string name;
  std::string address;
  int visible = 0;
  int update = 0;
};

// The longest name and address the point dialog accepts, in typed characters.
inline constexpr int kPosTextLength = 255;
// The longest group name the groups window accepts, in typed characters.
inline constexpr int kTrnGroupNameLength = 100;

// Which flag of the points a select-all button sets.
enum class PosFlag { Visible, Update };

// UPDATE_POS with the row's values, committed at once.
void UpdatePos(db::Session& session, const PosRow& row);

// Select all (target 1), clear all (0) or invert (-1) of `flag` over `rows`: every row with its new
// value, as it is to be written.
[[nodiscard]] std::vector<PosRow> PosFlagChanges(const std::vector<PosRow>& rows, PosFlag flag, int target);

// UPDATE_POS for every row in one unit of work: a refusal at any row stores none of them.
void ApplyPosChanges(db::Session& session, const std::vector<PosRow>& rows);

// UPDATE_TRNTYPE: the emitent's visibility of a type.
void UpdateTrnType(db::Session& session, int trnTypeNumber, int visible, int emitentId);
// change_mark_of_trntype: turns a type's sign over.
void ChangeMarkOfTrnType(db::Session& session, int trnTypeNumber);

// A new transaction group named `name` (as typed) in the language `languageId`; its id.
[[nodiscard]] int InsertTrnTypeGroup(db::Session& session, const std::string& name, int languageId);
void UpdateTrnTypeGroup(db::Session& session, int groupId, const std::string& name, int languageId);
void DeleteTrnTypeGroup(db::Session& session, int groupId);
// The types of a group replaced by `types` in one unit of work (delete, then insert): a refusal at
// any type leaves the group with the types it had.
void SetTypesOfGroup(db::Session& session, int groupId, const std::vector<int>& types);

// The count of transaction types in no group.
[[nodiscard]] int UngroupedTypeCount(db::Session& session);

}  // namespace jvr::webadmin
