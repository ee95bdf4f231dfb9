/*
 * Reads a list again and returns to a row after a store, keeping the controls disabled meanwhile
 * and enabling them again even when the refresh or the locate throws.
 */
#include "admin/web/help/ListReturn.h"

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/Guard.h"

namespace jvr::webadmin {

void ReadAgainAt(data::DataSet& list, const QString& fields, const QVariantList& values) {
  list.DisableControls();
  try {
    list.Refresh();
    // A row that vanished, such as a deleted item, leaves the list on its first row.
    if (!list.Locate(fields, values)) list.First();
  } catch (...) {
    list.EnableControls();
    throw;
  }
  list.EnableControls();
}

void ConnectListActions(data::DataSet& list, QObject* context, const std::function<void()>& update) {
  for (auto signal : {&data::DataSet::afterOpen, &data::DataSet::afterClose, &data::DataSet::afterScroll,
                      &data::DataSet::rowsReset}) {
    QObject::connect(&list, signal, context, [update] { update(); });
  }
  for (auto signal : {&data::DataSet::rowsInserted, &data::DataSet::rowsRemoved}) {
    QObject::connect(&list, signal, context, [update](int, int) { update(); });
  }
}

void StoreAndReturn(data::DataSet& list, QWidget* parent, const QString& fields, const QVariantList& values,
                    const std::function<void()>& store) {
  try {
    store();
  } catch (...) {
    // The list is read again inside comunits::Guard before the store's exception is rethrown.
    comunits::Guard(parent, [&] { ReadAgainAt(list, fields, values); });
    throw;
  }
  ReadAgainAt(list, fields, values);
}

}  // namespace jvr::webadmin
