/*
 * Tests StoreAndReturn. It runs a store step, then reads the client list again and moves back to
 * the row a ListPlace names, with the list's controls disabled during that read. An exception from
 * the store still goes on to the caller, but only after the reread. When the reread itself fails,
 * a message box is shown and the done callback is not called.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/forms/StoreAndReturn.h"
#include "tests/ComUnits/FrameworkDb.h"
#include "tests/testutils/ModalScript.h"

namespace jvr::comunits {
namespace {

TEST(StoreAndReturn, TheListIsReadAgainAtThePlaceWithItsControlsDisabledAlsoWhenTheStoreFails) {
  const std::unique_ptr<db::Session> session = test::ConnectFramework();
  data::DataSet clients;
  test::SetUpClientQuery(clients, *session);
  ListPlace place;
  // Adds a row that sorts first by name, so a successful return must find it by id.
  const auto insert = [&] { session->Execute("INSERT INTO client (id, name) VALUES (4, 'Aaron')"); };
  const struct {
    const char* name;
    std::function<void()> store;
    std::string error;               // what goes on to the caller; "" for none
    std::vector<std::string> boxes;  // what the person reads meanwhile
    int id;                          // the current row after
  } cases[] = {
      {"stored where it made",
       [&] {
         insert();
         // The store points the place at the new row, so the list ends on id 4.
         place.values = {4};
       },
       "",
       {},
       4},
      {"refused",
       [&] {
         insert();
         // The row is inserted but the store fails, so the place keeps id 2.
         throw std::runtime_error("refused");
       },
       "refused",
       {},
       2},
      {"refused and unreadable",
       [&] {
         // Breaks the list's SQL so that the reread fails, leaving the cursor on the last row from
         // before.
         clients.SetSql("SELECT 1/0 AS id");
         throw std::runtime_error("refused");
       },
       "refused",
       {"SQLSTATE 22012: division by zero"},
       11},
  };
  for (const auto& c : cases) {
    test::ResetFrameworkRows(*session);
    test::SetUpClientQuery(clients, *session);
    clients.Open();
    clients.Last();
    // The place names column ID and value 2.
    place = {"ID", {2}};
    std::vector<bool> disabledWhileReading;
    int shown = 0;
    const auto connection = QObject::connect(&clients, &data::DataSet::afterRefresh,
                                             [&] { disabledWhileReading.push_back(clients.ControlsDisabled()); });
    test::ModalScript modals;
    // Every message box is answered with button 0, and its text is recorded for Read().
    modals.otherwise = test::ModalScript::Answer(0);
    std::string error;
    try {
      // The done callback counts only rereads that succeeded.
      StoreAndReturn(clients, nullptr, place, c.store, [&] { ++shown; });
    } catch (const std::exception& e) {
      error = e.what();
    }
    // Disconnected before the next case's Open, so that refresh is not recorded.
    QObject::disconnect(connection);
    EXPECT_EQ(error, c.error) << c.name;
    EXPECT_EQ(modals.Read(), c.boxes) << c.name;
    EXPECT_EQ(clients.FieldValue("ID").toInt(), c.id) << c.name;
    EXPECT_EQ(disabledWhileReading, std::vector<bool>(c.boxes.empty() ? 1 : 0, true)) << c.name;
    EXPECT_FALSE(clients.ControlsDisabled()) << c.name;
    EXPECT_EQ(shown, c.boxes.empty() ? 1 : 0) << c.name;
  }
}

}  // namespace
}  // namespace jvr::comunits
