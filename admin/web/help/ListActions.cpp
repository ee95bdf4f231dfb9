/*
 * Connects the four no-argument list signals and the two (int, int) row signals to one update,
 * ignoring the row range; the connections end when context is destroyed.
 */
#include "admin/web/help/ListActions.h"

#include "ComUnits/data/DataSet.h"

namespace jvr::webadmin {

void ConnectListActions(data::DataSet& list, QObject* context, const std::function<void()>& update) {
  for (auto signal : {&data::DataSet::afterOpen, &data::DataSet::afterClose, &data::DataSet::afterScroll,
                      &data::DataSet::rowsReset}) {
    QObject::connect(&list, signal, context, [update] { update(); });
  }
  for (auto signal : {&data::DataSet::rowsInserted, &data::DataSet::rowsRemoved}) {
    QObject::connect(&list, signal, context, [update](int, int) { update(); });
  }
}

}  // namespace jvr::webadmin
