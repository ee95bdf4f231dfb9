#pragma once

#include <string>
#include <vector>

namespace jvr::db {

// What the server says about one routine: how to call it and what it answers.
struct RoutineSignature {
  enum class Answer { Scalar, Void, OutParams, Dataset };

  std::string schema;
  std::string name;
  std::vector<std::string> inNames;  // upper case, in order
  std::vector<std::string> inTypes;  // SQL type names for the casts
  Answer answer = Answer::Scalar;
  // A procedure (run by CALL) rather than a function; a CALL names its OUT parameters too.
  bool procedure = false;
  std::vector<std::string> outOnlyNames;  // a procedure's OUT parameters, upper case, in order
  std::vector<std::string> outOnlyTypes;
};

}  // namespace jvr::db
