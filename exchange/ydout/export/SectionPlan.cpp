/*
 * Chooses which record types a package carries, and in what order, from the data source setting
 * and the DQV flag. New packages begin with types 8 and 28. Repeated packages take a shorter list.
 */
#include "exchange/ydout/export/SectionPlan.h"

namespace jvr::ydout {

namespace {

bool WithYD(SourceData s) { return s == SourceData::All || s == SourceData::YD; }
bool WithTqn(SourceData s) { return s == SourceData::All || s == SourceData::Tqn; }

void Append(std::vector<int>& to, std::initializer_list<int> types) { to.insert(to.end(), types); }

}  // namespace

std::vector<int> NewPackageSections(SourceData source, bool exportDqv) {
  // With exportDqv, types 8 and 28 are followed only by 35, 39, 38, 36 and 37, whatever the
  // source.
  std::vector<int> types{8, 28};
  if (exportDqv) {
    Append(types, {35, 39, 38, 36, 37});
    return types;
  }
  // Source YD adds 0 and the YD tail, Tqn adds 1 and the Tqn tail, and All adds both.
  if (WithYD(source)) Append(types, {0});
  if (WithTqn(source)) Append(types, {1});
  Append(types, {2, 3, 35, 4, 32, 33, 34, 5, 6, 7});
  if (WithYD(source)) Append(types, {10, 12, 15, 16, 18, 26, 27, 22, 24, 19, 20, 21, 31, 9, 29, 30, 39, 38, 36, 37});
  if (WithTqn(source)) Append(types, {11, 13, 17, 14, 23, 25});
  return types;
}

std::vector<int> RepeatedPackageSections(SourceData source, bool exportDqv) {
  // The DQV repeat carries just these four types, without 8 and 28.
  if (exportDqv) return {39, 38, 36, 37};
  std::vector<int> types{6, 4, 32, 33, 34};
  if (WithYD(source)) Append(types, {10, 22, 24, 19, 20, 21, 31, 9, 29, 30, 39, 38, 36, 37});
  if (WithTqn(source)) Append(types, {11, 23, 25});
  return types;
}

}  // namespace jvr::ydout
