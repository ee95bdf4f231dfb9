#pragma once

#include "admin/web/help/TfmWebNames.h"

namespace jvr::webadmin {

// "Термины в web-интерфейсе": the web names of the terms in one web language. A term without a
// name in the chosen language is not listed.
class TfmTermsForWeb : public TfmWebNames {
  Q_OBJECT
 public:
  TfmTermsForWeb(QWidget* owner, const QString& schema, db::Session* session, int programLanguage);

  void SetTexts() override;

 protected:
  [[nodiscard]] const std::string& Caption() const override;
  [[nodiscard]] QString KeyFields() const override { return "TERM_ID"; }
  [[nodiscard]] QString NameField() const override { return "TERM_NAME"; }
  [[nodiscard]] const std::string& EditCaption() const override;
  [[nodiscard]] int NameLength() const override;
  void SetColumns() override;
  void StoreName(const std::string& name) override;
};

}  // namespace jvr::webadmin
