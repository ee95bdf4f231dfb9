#pragma once

#include <functional>

#include <QString>
#include <QVariantList>

class QObject;
class QWidget;

namespace jvr::data {
class DataSet;
}

namespace jvr::webadmin {

// Calls `update` whenever the list opens, closes, moves or is read again.
void ConnectListActions(data::DataSet& list, QObject* context, const std::function<void()>& update);

// Reads the list again with its controls disabled and goes to the row whose `fields` (";"-separated)
// hold `values`, else to its first row.
void ReadAgainAt(data::DataSet& list, const QString& fields, const QVariantList& values);

// Runs `store`, then reads the list again with its controls disabled and goes back to the row whose
// `fields` (";"-separated) hold `values`. A failing store leaves the list read again the same way
// before its error goes on to the caller.
void StoreAndReturn(data::DataSet& list, QWidget* parent, const QString& fields, const QVariantList& values,
                    const std::function<void()>& store);

}  // namespace jvr::webadmin
