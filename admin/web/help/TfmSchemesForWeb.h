#pragma once

#include "admin/web/help/TfmWebNames.h"

namespace jvr::webadmin {

// "Схемы обслуживания в web-интерфейсе": the web names of the service schemes in one web language.
// A scheme without a name in the chosen language is not listed.
class TfmSchemesForWeb : public TfmWebNames {
  Q_OBJECT
 public:
  TfmSchemesForWeb(QWidget* owner, const QString& schema, db::Session* session, int programLanguage);

 protected:
  [[nodiscard]] const std::string& Caption() const override;
  [[nodiscard]] QString KeyFields() const override { return "SCHEMA_NUMBER;SCHEMA_TYPE"; }
  [[nodiscard]] QString NameField() const override { return "SCHEMA_NAME"; }
  [[nodiscard]] const std::string& EditCaption() const override;
  [[nodiscard]] int NameLength() const override;
  void SetColumns() override;
  void StoreName(const std::string& name) override;
};

}  // namespace jvr::webadmin
