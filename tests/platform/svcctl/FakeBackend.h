#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/svcctl/SvcBackend.h"

namespace jvr::svcctl::test {

// A scripted service manager for the pure tables: each Query answers the next scripted read (the
// last one repeats); an empty script entry stands for a read that fails.
class FakeBackend : public SvcBackend {
 public:
  std::deque<std::optional<SvcState>> reads;
  std::string refuse;  // non-empty: Start, Stop and SetRunType throw it
  std::vector<std::string> calls;
  int queries = 0;

  std::optional<SvcState> Query(const std::string&) override {
    ++queries;
    if (reads.empty()) return SvcState{};
    auto state = reads.front();
    if (reads.size() > 1) reads.pop_front();
    return state;
  }
  void Start(const std::string& name) override { Call("start " + name); }
  void Stop(const std::string& name) override { Call("stop " + name); }
  void SetRunType(const std::string& name, TSvcRunType runType) override {
    Call("runtype " + name + " " + std::to_string(runType));
  }

 private:
  void Call(std::string what) {
    calls.push_back(std::move(what));
    if (!refuse.empty()) throw SvcError(refuse);
  }
};

inline SvcState State(TSvcStatus status, std::uint32_t hint = 0, std::uint32_t checkPoint = 0,
                      TSvcRunType runType = srtManual) {
  SvcState s;
  s.status = status;
  s.waitHintMs = hint;
  s.checkPoint = checkPoint;
  s.runType = runType;
  s.displayName = "JVR Web In Srvc";
  if (status == svsStarted) s.accesses.Include(scaStop);
  return s;
}

}  // namespace jvr::svcctl::test
