#pragma once

#include "ComUnits/forms/MainBaseForm.h"

namespace jvr::webadmin {

// The list windows of the portal's texts (phrase translations, scheme and term names): the
// navigator hints and the base actions in the program's words, the close button "Выход", Unicode
// grids.
class TfmWebList : public comunits::TMainBaseForm {
  Q_OBJECT
 public:
  TfmWebList(QWidget* owner, const QString& schema, db::Session* session);

  void SetTexts() override;
  void SetNavigatorHints(comunits::DBNavigator* navigator) override;
  void DynamicAssignGridIntClass(comunits::DBGrid* grid, comunits::GridIntClass& cls) override;
};

}  // namespace jvr::webadmin
