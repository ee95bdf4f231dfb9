/*
 * A modal chooser of database schemas kept as keys of the SCHEMES section in an ini file that the
 * window owns. Each time the window is shown, Refill reads the section into schemes_ and into the
 * tree under one root item. The buttons then add, delete or activate keys, and activating also
 * closes the window. CheckNewSchemeName screens a typed name before AddScheme writes it.
 * ShowShemaForm runs the window and answers the active schema read after it closes.
 */
#include "ComUnits/forms/ShemaForm.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ComUnits/dialogs/ConnectGuarded.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/forms/FormFactory.h"
#include "ComUnits/forms/SchemeIni.h"
#include "ComUnits/texts/UILanguage.h"
#include "ComUnits/widgets/ButtonRow.h"
#include "ComUnits/widgets/WindowMargins.h"
#include "platform/db/ConnectParams.h"
#include "platform/db/DbError.h"
#include "platform/text/IniFile.h"
#include "platform/text/Utf8.h"

namespace jvr::comunits {
namespace {

constexpr const char* kSection = "SCHEMES";
// The navigator's glyphs of a new row and of a row deleted.
constexpr int kInsertGlyph = 106;
constexpr int kDeleteGlyph = 108;

}  // namespace

std::string CheckNewSchemeName(const std::string& name, const std::vector<std::string>& existing) {
  // An empty name gets a fixed message that does not depend on the language.
  if (name.empty()) return "AddScheme: Scheme(sname) = ' '";
  try {
    db::ValidateSchemaName(name);
  } catch (const db::DbError&) {
    return comres::ChooseLangText(
        "Название схемы \"" + name +
            "\" недопустимо: только латинские буквы, цифры, \"_\" и \"$\", не с цифры, "
            "не длиннее 63 знаков",
        "The schema name \"" + name +
            "\" is not allowed: Latin letters, digits, \"_\" and \"$\" only, not starting with "
            "a digit, at most 63 characters");
  }
  for (const auto& e : existing) {
    // Names compare without regard to case, and the reason shows the stored spelling: with "Main"
    // stored, the name "MAIN" is refused with "Main".
    if (text::EqualsNoCase(e, name)) {
      return comres::ChooseLangText("Схема \"" + e + "\" уже есть", "The schema \"" + e + "\" exists already");
    }
  }
  return {};
}

TfrmShemaForm::TfrmShemaForm(const std::string& iniPath, ShemaFormTexts texts, QWidget* parent)
    : TJvrBaseForm(parent), ini_(std::make_unique<text::IniFile>(iniPath, 0600)), texts_(std::move(texts)) {
  setObjectName("frmShemaForm");
  setWindowTitle(Q(texts_.FormCaption));
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  lblActiveScheme = new QLabel(Q(texts_.ActiveLabel), this);
  lblActiveScheme->setObjectName("lblActiveScheme");
  stActiveScheme = new QLabel(this);
  stActiveScheme->setObjectName("stActiveScheme");
  QFont bold = stActiveScheme->font();
  bold.setBold(true);
  stActiveScheme->setFont(bold);
  tvSchemeList = new QTreeWidget(this);
  tvSchemeList->setObjectName("tvSchemeList");
  tvSchemeList->setHeaderHidden(true);
  tvSchemeList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  left->addWidget(lblActiveScheme);
  left->addWidget(stActiveScheme);
  left->addWidget(tvSchemeList, 1);
  layout->addLayout(left, 1);
  auto* right = new QVBoxLayout;
  // The buttons of the column are the dialogs' buttons, each with the glyph of what it does, one
  // width for the column.
  const auto button = [&](const char* name, const std::string& caption, int glyph) {
    auto* b = new QPushButton(Q(caption), this);
    b->setObjectName(name);
    // A button that gets focus does not become the default, so Enter does not press whichever
    // button was focused last.
    b->setAutoDefault(false);
    DialogButton(*b, glyph);
    right->addWidget(b);
    return b;
  };
  btnNewScheme = button("btnNewScheme", texts_.NewCaption, kInsertGlyph);
  btnDelScheme = button("btnDelScheme", texts_.DeleteCaption, kDeleteGlyph);
  btnActivateScheme = button("btnActivateScheme", texts_.ActivateCaption, ButtonRow::kApplyGlyph);
  right->addStretch();
  btnExit = button("btnExit", texts_.ExitCaption, ButtonRow::kCloseGlyph);
  btnDelScheme->setEnabled(false);
  btnActivateScheme->setEnabled(false);
  layout->addLayout(right);
  resize(420, 300);

  connect(tvSchemeList, &QTreeWidget::currentItemChanged, this, [this] {
    // SelectedScheme gives nullptr for the root item and for no selection, so delete and activate
    // stay disabled until an actual schema is current.
    const bool scheme = SelectedScheme() != nullptr;
    btnActivateScheme->setEnabled(scheme);
    btnDelScheme->setEnabled(scheme);
  });
  // A double-click on a schema activates it and closes the window, the same as the activate
  // button.
  ConnectGuarded(tvSchemeList, &QTreeWidget::itemDoubleClicked, this, [this] { ActivateSelected(); });
  ConnectGuarded(btnNewScheme, &QPushButton::clicked, this, [this] { NewScheme(); });
  ConnectGuarded(btnDelScheme, &QPushButton::clicked, this, [this] { DeleteSelected(); });
  ConnectGuarded(btnActivateScheme, &QPushButton::clicked, this, [this] { ActivateSelected(); });
  // Exit also closes with mrOk, so the result alone does not tell exit from activation.
  connect(btnExit, &QPushButton::clicked, this, [this] { done(mrOk); });
  btnExit->setFocus();
}

TfrmShemaForm::~TfrmShemaForm() = default;

void TfrmShemaForm::GetSchemes(std::vector<std::string>* List) const {
  // A null list is treated as a caller error, not as an empty answer.
  if (!List) throw std::logic_error("GetSchemes: SchemesList(sList) = nil");
  *List = ini_->ReadSection(kSection);
}

void TfrmShemaForm::AddScheme(const std::string& Name, bool Active) {
  if (Name.empty()) throw std::invalid_argument("AddScheme: Scheme(sname) = ' '");
  // The identifier check throws for a name that cannot be used in SQL; an existing key of the same
  // name gets the new value.
  db::ValidateSchemaName(Name);
  ini_->WriteString(kSection, Name, Active ? "1" : "0");
}

void TfrmShemaForm::SetActiveScheme(const std::string& Name) { SetActiveSchemeIn(*ini_, Name); }

void TfrmShemaForm::GetActiveScheme(std::string& Name) { Name = ActiveSchemeIn(*ini_); }

// Deleting the active key leaves no key true, so the next read of the active schema makes the
// default active.
void TfrmShemaForm::DeleteScheme(const std::string& Name) { ini_->DeleteKey(kSection, Name); }

void TfrmShemaForm::Refill() {
  tvSchemeList->clear();
  // clear() deleted the old root, so root_ gets a new item before it is used again; schemes_ and
  // the tree are both rebuilt from the ini.
  GetSchemes(&schemes_);
  root_ = new QTreeWidgetItem(tvSchemeList, QStringList(Q(texts_.RootText)));
  for (const auto& s : schemes_) new QTreeWidgetItem(root_, QStringList(Q(s)));
  std::string active;
  // Reading the active schema can write the default to the ini when no key is true.
  GetActiveScheme(active);
  stActiveScheme->setText(Q(active));
  root_->setExpanded(true);
}

void TfrmShemaForm::showEvent(QShowEvent* event) {
  TJvrBaseForm::showEvent(event);
  // Refill runs on every show, so the tree follows the ini as it is now; Guard shows a read
  // failure over the window instead of letting it leave showEvent.
  Guard(this, [this] { Refill(); });
}

void TfrmShemaForm::keyPressEvent(QKeyEvent* event) {
  // Every key press that reaches the window itself beeps before the base class handles it.
  QApplication::beep();
  TJvrBaseForm::keyPressEvent(event);
}

QTreeWidgetItem* TfrmShemaForm::SelectedScheme() const {
  QTreeWidgetItem* item = tvSchemeList->currentItem();
  // Only a direct child of the current root counts as a schema; the root item itself, no current
  // item, or no root gives nullptr.
  return item && item->parent() == root_ && root_ ? item : nullptr;
}

void TfrmShemaForm::NewScheme() {
  std::string name;
  if (!InputSchemeName(btnNewScheme->text().toStdString(), texts_.NameLabel, name, texts_.OkCaption,
                       texts_.CancelCaption, this)) {
    return;
  }
  // The check reads the section again instead of using schemes_, so keys written outside the
  // window also count as duplicates.
  const std::string refused = CheckNewSchemeName(name, ini_->ReadSection(kSection));
  if (!refused.empty()) {
    ShowErrorBox(this, refused);
    return;
  }
  // A new schema is stored inactive, and it joins schemes_ and the tree without a full Refill.
  AddScheme(name, false);
  schemes_.push_back(name);
  new QTreeWidgetItem(root_, QStringList(Q(name)));
}

void TfrmShemaForm::DeleteSelected() {
  QTreeWidgetItem* item = SelectedScheme();
  if (!item) return;
  const std::string name = item->text(0).toStdString();
  // Only a Yes answer deletes; the question shows the quoted name under the delete caption.
  if (MessageDlgCaption("\"" + name + "\"", texts_.DeleteCaption, mtConfirmation, kMbYesNo, this) != mrYes) return;
  DeleteScheme(name);
  // Deleting the item takes it out of the tree; schemes_ is then read again from the ini.
  delete item;
  GetSchemes(&schemes_);
}

void TfrmShemaForm::ActivateSelected() {
  QTreeWidgetItem* item = SelectedScheme();
  if (!item) return;
  const std::string name = item->text(0).toStdString();
  SetActiveScheme(name);
  stActiveScheme->setText(Q(name));
  done(mrOk);
}

std::string ShowShemaForm(const std::string& iniPath, const ShemaFormTexts& texts, QWidget* parent) {
  // The dialog result is ignored, so the active schema is read however the window closed; with
  // none active, the default is written and returned.
  auto form = MakeForm<TfrmShemaForm>(iniPath, texts, parent);
  (void)ExecModal(*form);
  std::string active;
  form->GetActiveScheme(active);
  return active;
}

bool InputSchemeName(const std::string& Caption, const std::string& Prompt, std::string& Value,
                     const std::string& OkCaption, const std::string& CancelCaption, QWidget* parent) {
  QDialog dialog(parent);
  dialog.setObjectName("InputSchemeName");
  dialog.setWindowTitle(Q(Caption));
  auto* layout = new QVBoxLayout(&dialog);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  auto* prompt = new QLabel(Q(Prompt), &dialog);
  prompt->setObjectName("Prompt");
  prompt->setWordWrap(true);
  auto* edit = new QLineEdit(Q(Value), &dialog);
  edit->setObjectName("Edit");
  edit->setMaxLength(255);
  // Room for a schema name of 40 average letters.
  edit->setMinimumWidth(QFontMetrics(dialog.font()).averageCharWidth() * 40);
  edit->selectAll();
  layout->addWidget(prompt);
  layout->addWidget(edit);
  layout->addSpacing(ControlSpacing(&dialog));
  QPushButton* ok = nullptr;
  QPushButton* cancel = nullptr;
  layout->addLayout(OkCancelRow(dialog, OkCaption, CancelCaption, ok, cancel, false, "OkButton", "CancelButton"));
  edit->setFocus();
  // On cancel, Value keeps the caller's text, which also filled the edit and was selected there.
  if (ExecModal(dialog) != QDialog::Accepted) return false;
  Value = edit->text().toStdString();
  return true;
}

}  // namespace jvr::comunits
