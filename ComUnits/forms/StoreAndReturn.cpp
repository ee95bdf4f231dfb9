/*
 * Runs a store step, then reads a list again at a given place, with the list's controls disabled
 * only while it is being read.
 */
#include "ComUnits/forms/StoreAndReturn.h"

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/Guard.h"

namespace jvr::comunits {

void ReadAgainAt(data::DataSet& list, const ListPlace& place) {
  list.DisableControls();
  try {
    list.RefreshAt(place.fields, place.values, place.recNo);
  } catch (...) {
    list.EnableControls();
    throw;
  }
  list.EnableControls();
}

void StoreAndReturn(data::DataSet& list, QWidget* parent, const ListPlace& place, const std::function<void()>& store,
                    const std::function<void()>& shown) {
  const auto readAgain = [&] {
    ReadAgainAt(list, place);
    if (shown) shown();
  };
  try {
    store();
  } catch (...) {
    // Guard shows a failure of the reading over parent, so the error that goes on to the caller is
    // the store's own.
    Guard(parent, readAgain);
    throw;
  }
  readAgain();
}

}  // namespace jvr::comunits
