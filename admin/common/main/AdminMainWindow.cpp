/*
 * Provides the main window behavior shared by the admin programs, built on the data module: status
 * panels, the language menu, schema changes with reconnection, local service registration, the
 * about box, and first-show and close handling. Reconnecting closes the lists, drops the session
 * and connects again, in that order, and a failed connection restores the previously active
 * schema. Terminate records an exit code and closes the window, and the flag it sets keeps
 * FirstShow from running.
 */
#include "admin/common/main/AdminMainWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>

#include "ComUnits/Languages.h"
#include "ComUnits/dialogs/ConnectGuarded.h"
#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/forms/ShemaForm.h"
#include "admin/common/main/LocalServices.h"
#include "platform/text/IniFile.h"

namespace jvr::admincommon {

namespace {

using comunits::Q;

// The Russian item's language id.
constexpr int kRussian = 25;

}  // namespace

TAdminMainWindow::TAdminMainWindow(QWidget* owner, AdminDataModule& module)
    : comunits::TfmMainJVR(owner), module_(module) {
  setObjectName("frmMain");
  setWindowFlags(Qt::Window);
}

TAdminMainWindow::~TAdminMainWindow() = default;

void TAdminMainWindow::SetCaption(QAction* action, const std::string& caption, const std::string& hint) {
  action->setText(Q(caption));
  // The tooltip falls back to the caption when no hint is given.
  action->setToolTip(Q(hint.empty() ? caption : hint));
}

void TAdminMainWindow::Terminate(int exitCode) {
  terminated_ = true;
  exitCode_ = exitCode;
  close();
}

QStringList TAdminMainWindow::StatusTexts() const {
  QStringList texts;
  for (const QLabel* panel : stPanels) texts << panel->text();
  return texts;
}

void TAdminMainWindow::MakeStatusPanels(const std::array<int, 5>& widths, bool fixedWidths) {
  for (std::size_t i = 0; i < stPanels.size(); ++i) {
    stPanels[i] = new QLabel(sbMain);
    stPanels[i]->setObjectName(QString("stPanel%1").arg(i));
    // Fixed widths pin each of the five panels; otherwise the widths are only minimums and the
    // panels may grow.
    if (fixedWidths) {
      stPanels[i]->setFixedWidth(widths[i]);
    } else {
      stPanels[i]->setMinimumWidth(widths[i]);
    }
    sbMain->addWidget(stPanels[i]);
  }
}

void TAdminMainWindow::MakeLanguageMenu(QMenu* parent) {
  miLanguageSelect = parent->addMenu(QString());
  miLanguageSelect->setObjectName("miLanguageSelect");
  miLang_RU = miLanguageSelect->addAction(QString());
  miLang_RU->setObjectName("miLang_RU");
  miLang_RU->setCheckable(true);
  // The item's data is its language id; the menu's triggered signal serves every entry, including
  // those RefillLanguageMenu adds later.
  miLang_RU->setData(kRussian);
  comunits::ConnectGuarded(miLanguageSelect, &QMenu::triggered, this,
                           [this](QAction* entry) { SelectLanguage(entry->data().toInt()); });
}

void TAdminMainWindow::RefillLanguageMenu() {
  for (QAction* entry : miLanguageSelect->actions()) {
    // Every entry but the Russian one is removed; deleteLater defers the deletion to the event
    // loop.
    if (entry != miLang_RU) {
      miLanguageSelect->removeAction(entry);
      entry->deleteLater();
    }
  }
  for (const comunits::TLangRecord& language : comunits::Translator().Languages) {
    // The translator's entry with the Russian id is skipped, since that item already exists.
    if (language.LangId == miLang_RU->data().toInt()) continue;
    QAction* entry = miLanguageSelect->addAction(Q(language.LangName));
    entry->setCheckable(true);
    entry->setData(language.LangId);
  }
}

bool TAdminMainWindow::CheckLanguage(int languageId) {
  bool found = false;
  for (QAction* entry : miLanguageSelect->actions()) {
    // Only the entries whose id matches are checked; when none matches, the result is false and
    // every entry is left unchecked.
    entry->setChecked(entry->data().toInt() == languageId);
    found = found || entry->isChecked();
  }
  return found;
}

void TAdminMainWindow::ChangeScheme(const comunits::ShemaFormTexts& texts) {
  PreviousScheme = module_.ActiveScheme;
  const std::string chosen = comunits::ShowShemaForm(module_.IniFileName().string(), texts, this);
  // The chooser wrote the file itself: read it again, so that no schema it added or removed is
  // written over.
  module_.Ini().Reload();
  // An empty choice or the same schema changes nothing beyond the reload.
  if (chosen.empty() || chosen == PreviousScheme) return;
  module_.SetActiveScheme(chosen);
  if (!ConnectAgain()) {
    // The schema that worked stays the active one.
    module_.SetActiveScheme(PreviousScheme);
    return;
  }
  // Only a successful connection makes the chosen schema the one to return to.
  PreviousScheme = chosen;
}

void TAdminMainWindow::AskAndReconnect(const std::string& question) {
  if (comunits::MessageDlgLang(question, comunits::mtConfirmation, comunits::kMbOKCancel, 0, this) != comunits::mrOk)
    return;
  (void)ConnectAgain();
}

bool TAdminMainWindow::ConnectAgain() {
  // The lists are closed before the session is dropped.
  CloseLists();
  module_.DisconnectSession();
  return ConnectSession();
}

void TAdminMainWindow::RegisterServicesHere(const AdminSide& side, int installed, const std::string& registeredText) {
  const std::string computer = RegisterLocalServices(side, installed, module_.Params());
  WorkOutServices();
  // Register mode ends after the services are registered and the service state is worked out
  // again, and before the actions are updated.
  module_.RegisterMode = false;
  UpdateActions();
  (void)comunits::MessageDlgLang(registeredText + " " + computer, comunits::mtInformation, comunits::kMbOK, 0, this);
}

bool TAdminMainWindow::EndSession(const std::string& error) {
  module_.DisconnectSession();
  comunits::ShowErrorBox(this, error);
  Terminate(1);
  // The result is always false, so a caller can return it directly.
  return false;
}

void TAdminMainWindow::ShowAbout(const AboutTexts& texts) {
  QDialog about(this);
  about.setObjectName("frmAbout");
  std::string title = texts.title;
  // Ampersands are removed from the title, so "&About" shows as "About".
  std::erase(title, '&');
  about.setWindowTitle(Q(title));
  auto* layout = new QVBoxLayout(&about);
  auto* name = new QLabel(Q(texts.caption), &about);
  QFont bold = name->font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 2);
  name->setFont(bold);
  layout->addWidget(name);
  layout->addWidget(new QLabel(Q(texts.program), &about));
  if (!texts.version.empty()) layout->addWidget(new QLabel(Q(texts.version), &about));
  layout->addWidget(new QLabel(QString("Qt %1").arg(qVersion()), &about));
  auto* ok = new QPushButton(Q(comunits::DialogTexts().ok), &about);
  ok->setObjectName("btnOK");
  ok->setDefault(true);
  layout->addWidget(ok, 0, Qt::AlignHCenter);
  connect(ok, &QPushButton::clicked, &about, &QDialog::accept);
  about.setMinimumWidth(320);
  (void)comunits::ExecModal(about);
}

void TAdminMainWindow::showEvent(QShowEvent* event) {
  comunits::TfmMainJVR::showEvent(event);
  // FirstShow runs on the first show only, and never once Terminate has run.
  if (!shown_ && !terminated_) {
    shown_ = true;
    comunits::Guard(this, [this] { FirstShow(); });
  }
}

void TAdminMainWindow::closeEvent(QCloseEvent* event) {
  // Closing is never refused: a settings file that cannot be written is told once.
  comunits::GuardedSteps save(this);
  save.Run([this] { module_.SaveLanguageId(); });
  // Sort orders are saved only while connected; the language id is always saved.
  if (module_.Connected()) SaveSortOrders(save);
  save.Finish();
  event->accept();
  comunits::TfmMainJVR::closeEvent(event);
}

void TAdminMainWindow::keyPressEvent(QKeyEvent* event) {
  // Escape is consumed here and never reaches the base window's handling.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  comunits::TfmMainJVR::keyPressEvent(event);
}

}  // namespace jvr::admincommon
