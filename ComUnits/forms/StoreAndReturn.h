#pragma once

#include <functional>

#include <QString>
#include <QVariantList>

class QWidget;

namespace jvr::data {
class DataSet;
}

namespace jvr::comunits {

// Where a list read again comes back to: the row whose `fields` (";"-separated) hold `values`;
// when none does, or no fields are given, row number `recNo` (the last row when there are fewer;
// 0 keeps the row the list was on, found again by its key).
struct ListPlace {
  QString fields;
  QVariantList values;
  int recNo = 1;
};

// Reads the list again with its controls disabled and goes to `place`.
void ReadAgainAt(data::DataSet& list, const ListPlace& place);

// Runs `store`, then reads the list again with its controls disabled, goes to `place` (read after
// `store`, which may move it to the row it made) and runs `shown` (the window's own steps that follow
// the list). A failing store leaves the list read again the same way before its error goes on to the
// caller; a reading that fails after it is shown over `parent` and hides nothing.
void StoreAndReturn(data::DataSet& list, QWidget* parent, const ListPlace& place, const std::function<void()>& store,
                    const std::function<void()>& shown = {});

}  // namespace jvr::comunits
