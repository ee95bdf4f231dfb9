#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "admin/yd/exportlist/TfrmExportClientList.h"
#include "tests/admin/yd/YDAdminTestDb.h"
#include "tests/testutils/ModalScript.h"

namespace jvr::ydadmin::test {

// Clients 9932xx in their web states (the test's own, removed afterwards), and the window over
// them. The export flags of the other clients in web state 1 are put back afterwards.
class ExportListFixture : public ConnectedAdmin {
 protected:
  struct Client {
    int id;
    int source;  // 1 YD, 2 loyalty module
    int type;    // 1 firm, 2 private person
    int webState;
    int exportFlag;
    int inWork = 1;
  };
  static constexpr int kFirst = 993201;
  static constexpr int kLast = 993299;

  void SetUp() override;
  void TearDown() override;

  void AddClients(const std::vector<Client>& clients);
  // The window as ShowExportClientList makes it, shown offscreen.
  void OpenWindow(bool isTqn, bool bonusClub);

  // "id:flag" of the test's clients as the database holds them, in id order.
  [[nodiscard]] static std::string StoredFlags();
  // "id:RCHECK" of the test's clients among the window's rows (its filter as it stands), in row order.
  [[nodiscard]] std::string ShownFlags() const;
  // Moves to the row of a client; false when the window does not show it.
  bool GoTo(int id, int tqn = 0) const;

  // Answers any message box (an error shown by the window), so that none waits for a person.
  jvr::test::ModalScript modals_;
  std::unique_ptr<TfrmExportClientList> form_;

 private:
  std::map<std::string, std::string> savedFlags_;  // "source:id" -> export flag
  std::string savedOption_;
};

}  // namespace jvr::ydadmin::test
