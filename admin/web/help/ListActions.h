#pragma once

#include <functional>

class QObject;

namespace jvr::data {
class DataSet;
}

namespace jvr::webadmin {

// Calls `update` whenever the list opens, closes, moves or is read again.
void ConnectListActions(data::DataSet& list, QObject* context, const std::function<void()>& update);

}  // namespace jvr::webadmin
