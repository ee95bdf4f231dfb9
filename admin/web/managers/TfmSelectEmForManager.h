#pragma once

#include <cstdint>
#include <vector>

#include "ComUnits/forms/MainJvrBaseSelect.h"

namespace jvr::db {
class Session;
}

namespace jvr::webadmin {

// "Добавить эмитента": the emitents not yet assigned to one manager, each marked by a click or
// Space, or all at once; "Добавить" closes it with the marked ones.
class TfmSelectEmForManager : public comunits::TfrmMainJvrBaseSelect {
  Q_OBJECT
 public:
  TfmSelectEmForManager(QWidget* owner, const QString& schema, db::Session* session, std::int64_t managerId);

  void FormCreate() override;
  void SetTexts();
  void OpenRows();
  // The web ids of the marked emitents, in list order.
  [[nodiscard]] std::vector<std::int64_t> MarkedEmitents() const;

  data::DataSet* qryFreeEmitents;
};

}  // namespace jvr::webadmin
