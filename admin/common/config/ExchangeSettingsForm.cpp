#include "admin/common/config/ExchangeSettingsForm.h"

#include <QBoxLayout>
#include <QLineEdit>

#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/dialogs/QtText.h"
#include "admin/common/config/FolderCheck.h"
#include "admin/common/config/SideBarPages.h"

namespace jvr::admincommon {

ExchangeSettingsForm::ExchangeSettingsForm(QWidget* owner, QString schema, db::Session* session,
                                           ProgramConnection connection)
    : comunits::TJvrBaseForm(owner), schema_(std::move(schema)), session_(session), connection_(std::move(connection)) {
  setObjectName("fmConfig");
  root_ = new QVBoxLayout(this);
  auto* body = new QHBoxLayout;
  root_->addLayout(body, 1);
  pages_ = std::make_unique<SideBarPages>(*this, *body);
}

ExchangeSettingsForm::~ExchangeSettingsForm() = default;

void ExchangeSettingsForm::RunCreateHooks() { FormCreate(); }

void ExchangeSettingsForm::ShowPage(int page) { pages_->ShowPage(page); }

QStringList ExchangeSettingsForm::SideBarCaptions() const { return pages_->Captions(); }

QWidget* ExchangeSettingsForm::MakePage(const char* name, QVBoxLayout*& layout) {
  auto* page = new QWidget;
  page->setObjectName(name);
  layout = new QVBoxLayout(page);
  return page;
}

void ExchangeSettingsForm::DefaultFolder(QLineEdit* edit, const std::string& service, const std::string& subfolder) {
  comunits::Guard(
      this, [&] { edit->setText(comunits::Q(MakeDefaultFolder(ServiceHome(service), service, subfolder).string())); });
}

}  // namespace jvr::admincommon
