/*
 * Runs a settings form with a side bar of pages and a button row. It shows the connection (server,
 * schema, Oracle home) and reads it back, builds folder rows with browse and default buttons, and
 * hands the write-connection-file action to WriteConnectionIni. The form is built in steps. The
 * constructor makes only the root layout and the page set, and MakePage makes the pages.
 * AddConnectionRows must run before ShowConnection or ShownConnection, and AddButtonRow adds the
 * buttons below the pages. The labels are aligned again each time the form is shown.
 */
#include "admin/common/config/ExchangeSettingsForm.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <vector>

#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/widgets/ButtonRow.h"
#include "admin/common/AdminSide.h"
#include "admin/common/config/FolderCheck.h"
#include "admin/common/config/MailPage.h"
#include "admin/common/config/SideBarPages.h"
#include "admin/common/main/LocalServices.h"

namespace jvr::admincommon {

ExchangeSettingsForm::ExchangeSettingsForm(QWidget* owner, QString schema, db::Session* session,
                                           ProgramConnection connection, const FolderTexts& folderTexts)
    : comunits::TJvrBaseForm(owner),
      schema_(std::move(schema)),
      session_(session),
      connection_(std::move(connection)),
      folderTexts_(folderTexts) {
  setObjectName("fmConfig");
  // root_ holds the body with stretch 1, so a button row added later sits below it and does not
  // grow.
  root_ = new QVBoxLayout(this);
  auto* body = new QHBoxLayout;
  root_->addLayout(body, 1);
  pages_ = std::make_unique<SideBarPages>(*this, *body);
  resize(780, 560);
}

// Defaulted here, where SideBarPages is a complete type, as std::unique_ptr needs for its deleter.
ExchangeSettingsForm::~ExchangeSettingsForm() = default;

void ExchangeSettingsForm::RunCreateHooks() { FormCreate(); }

void ExchangeSettingsForm::ShowPage(int page) { pages_->ShowPage(page); }

void ExchangeSettingsForm::ShowStoredSecrets(const SideParams& params) {
  // Each mail protocol reads three keys: whether a password is stored, and the server and the port
  // as text.
  const auto stored = [&](const char* password, const char* server, const char* port) {
    return MailPage::StoredSecret{params.isSet(password), QString::fromStdString(params.get(server)),
                                  QString::fromStdString(params.get(port))};
  };
  mail_->ShowStoredSecrets(stored("SMTPPass", "SMTPServer", "SMTPPort"), stored("POP3Pass", "POP3Server", "POP3Port"));
}

QStringList ExchangeSettingsForm::SideBarCaptions() const { return pages_->Captions(); }

// The page's layout is handed back through the reference so that the caller can fill the page.
QWidget* ExchangeSettingsForm::MakePage(const char* name, QVBoxLayout*& layout) {
  auto* page = new QWidget;
  page->setObjectName(name);
  layout = new QVBoxLayout(page);
  return page;
}

void ExchangeSettingsForm::AddConnectionRows(QFormLayout& form, QWidget* serverLabel, QWidget* schemaLabel,
                                             QWidget* homeLabel) {
  // The widgets take the form layout's parent widget as their parent, so Qt deletes them with it.
  QWidget* group = form.parentWidget();
  cbServer_ = new QComboBox(group);
  cbServer_->setObjectName("cbServer");
  cbServer_->setEditable(true);
  cbServer_->setEnabled(false);
  form.addRow(serverLabel, cbServer_);
  edSchema_ = new QLineEdit(group);
  edSchema_->setObjectName("edSchema");
  edSchema_->setEnabled(false);
  form.addRow(schemaLabel, edSchema_);
  cbOraHome_ = new QComboBox(group);
  cbOraHome_->setObjectName("cbOraHome");
  // Index 0 is Default and index i+1 is Home i, which gives seven items, 0 to 6.
  cbOraHome_->addItem("Default");
  for (int i = 0; i <= 5; ++i) cbOraHome_->addItem(QString("Home%1").arg(i));
  cbOraHome_->setEnabled(false);
  form.addRow(homeLabel, cbOraHome_);
}

void ExchangeSettingsForm::ShowConnection(const std::string& server, const std::string& schema) {
  cbServer_->setEditText(comunits::Q(server));
  edSchema_->setText(comunits::Q(schema).trimmed());
  const int home = connection_.oraHome;
  // A home outside the combo's range falls back to 0, Default. Example: 3 selects Home2, while 9
  // or -1 selects Default.
  cbOraHome_->setCurrentIndex(home >= 0 && home < cbOraHome_->count() ? home : 0);
}

ProgramConnection ExchangeSettingsForm::ShownConnection() const {
  // Starts from the stored connection, so the fields the form does not show keep their values.
  ProgramConnection shown = connection_;
  shown.oraHome = cbOraHome_->currentIndex();
  shown.server = comunits::S(cbServer_->currentText());
  // Trimmed as ShowConnection trims it, so showing a schema and reading it back give the same
  // text.
  shown.schema = comunits::S(edSchema_->text().trimmed());
  return shown;
}

void ExchangeSettingsForm::AddButtonRow(const std::string& save) {
  root_->addLayout(comunits::OkCancelRow(*this, save, comunits::DialogTexts().canceling, btnOK_, btnCancel_, false));
}

void ExchangeSettingsForm::AlignLabels() {
  // Each page is aligned on its own: a width is worked out per page over all of its form layouts.
  for (int i = 0; i < pages_->pages->count(); ++i) {
    QWidget* page = pages_->pages->widget(i);
    std::vector<QWidget*> labels;
    int width = 0;
    for (auto* form : page->findChildren<QFormLayout*>()) {
      for (int row = 0; row < form->rowCount(); ++row) {
        QLayoutItem* item = form->itemAt(row, QFormLayout::LabelRole);
        if (item == nullptr || item->widget() == nullptr) continue;
        // The minimum width is reset first, so a row that is hidden now does not keep a width from
        // an earlier show.
        item->widget()->setMinimumWidth(0);
        // A row hidden with the page shown (its own or its group's) counts for nothing.
        if (!item->widget()->isVisibleTo(page)) continue;
        if (auto* label = qobject_cast<QLabel*>(item->widget())) label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        labels.push_back(item->widget());
        // Example: labels whose size hints are 80, 120 and 95 all get a minimum width of 120.
        width = std::max(width, item->widget()->sizeHint().width());
      }
    }
    for (QWidget* label : labels) label->setMinimumWidth(width);
  }
}

void ExchangeSettingsForm::showEvent(QShowEvent* event) {
  // This runs on each show, before the base class's handling, since rows may have been shown or
  // hidden since the last show.
  AlignLabels();
  comunits::TJvrBaseForm::showEvent(event);
}

// A row holds an edit, a browse button and a reset-to-default button; both buttons act on this
// row's edit for the given service.
ExchangeSettingsForm::FolderRow ExchangeSettingsForm::MakeFolderRow(const std::string& service,
                                                                    const std::string& subfolder) {
  FolderRow f{};
  f.row = new QWidget;
  auto* layout = new QHBoxLayout(f.row);
  // Zero margins keep the row's edit lined up with the plain edits of the form.
  layout->setContentsMargins(0, 0, 0, 0);
  f.edit = new QLineEdit(f.row);
  layout->addWidget(f.edit, 1);
  f.browse = new QToolButton(f.row);
  f.browse->setText("...");
  layout->addWidget(f.browse);
  f.byDefault = new QToolButton(f.row);
  f.byDefault->setText("↺");
  layout->addWidget(f.byDefault);
  // The lambdas capture the edit pointer and copies of service and subfolder, because the
  // arguments do not outlive this call. Passing this as the context ends the connections when the
  // form is destroyed.
  QLineEdit* target = f.edit;
  connect(f.browse, &QToolButton::clicked, this, [this, target, service] { BrowseFolder(target, service); });
  connect(f.byDefault, &QToolButton::clicked, this,
          [this, target, service, subfolder] { DefaultFolder(target, service, subfolder); });
  return f;
}

void ExchangeSettingsForm::BrowseFolder(QLineEdit* edit, const std::string& service) {
  namespace fs = std::filesystem;
  comunits::Guard(this, [&] {
    // A relative folder lies in the service's home.
    const std::string home = ServiceHome(service);
    // Without a home, relative folders resolve against the current directory.
    const fs::path base = home.empty() ? fs::current_path() : fs::path(home);
    const auto current = ServiceFolder(edit->text().toStdString(), base);
    const QString chosen = comunits::GetExistingDirectoryJ(this, comunits::Q(folderTexts_.caption),
                                                           current ? comunits::Q(current->string()) : QString());
    // An empty choice leaves the edit as it was.
    if (chosen.isEmpty()) return;
    QLineEdit* other = OtherWorkFolder(edit);
    const auto same = [&] {
      if (other == nullptr) return false;
      const auto otherFolder = ServiceFolder(other->text().toStdString(), base);
      // Both paths are normalized lexically, so a/b/../c and a/c compare equal; links and letter
      // case are not resolved.
      return otherFolder && otherFolder->lexically_normal() == fs::path(chosen.toStdString()).lexically_normal();
    };
    // Writability is checked before sameness. Only the first failing check is reported, and the
    // edit then keeps its text.
    if (!CheckFolderWritable(chosen.toStdString(), base)) {
      comunits::ShowErrorBox(this, folderTexts_.notWritable);
    } else if (same()) {
      comunits::ShowErrorBox(this, folderTexts_.sameAsOther);
    } else {
      edit->setText(chosen);
    }
    // The form is brought back to the front after the picker or the error box.
    raise();
    activateWindow();
  });
}

void ExchangeSettingsForm::WriteConnectionFile(const AdminSide& side, const ConnectionIniTexts& texts,
                                               comunits::TSvcControler* in, comunits::TSvcControler* out,
                                               const std::function<ServiceConnectionSettings()>& read,
                                               const std::function<void()>& store, const std::string& passPhrase) {
  ConnectionIniRequest request;
  request.mode = mode_;
  request.in = in;
  request.out = out;
  request.schema = edSchema_->text();
  // Captures read and side by reference; WriteConnectionIni calls this lambda before this method
  // returns, so both are still alive then.
  request.read = [&] {
    ServiceConnectionSettings settings = read();
    // The services' login is the connection's default user, or the side's services login when no
    // default user is set.
    settings.login = connection_.defaultUser.empty() ? std::string(side.servicesLogin) : connection_.defaultUser;
    return settings;
  };
  request.store = store;
  // The password is set through this form's session, so session_ must be non-null by the time the
  // files are written.
  request.setPassword = [this, &side](const std::string& login, const std::string& password) {
    SetServicePassword(*session_, side, login, password);
  };
  request.passPhrase = passPhrase;
  WriteConnectionIni(*this, side, texts, request);
}

void ExchangeSettingsForm::DefaultFolder(QLineEdit* edit, const std::string& service, const std::string& subfolder) {
  comunits::Guard(this, [&] {
    // The edit's text is replaced by the path built from the service's home, the service and the
    // subfolder.
    edit->setText(
        comunits::Q(MakeDefaultFolder(ServiceHome(service), service, subfolder, folderTexts_.byDefault).string()));
  });
}

}  // namespace jvr::admincommon
