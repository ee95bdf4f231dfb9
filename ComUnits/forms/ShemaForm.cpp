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
#include "ComUnits/glyphs/Glyphs.h"
#include "ComUnits/texts/UILanguage.h"
#include "ComUnits/widgets/ButtonRow.h"
#include "platform/db/ConnectParams.h"
#include "platform/db/DbError.h"
#include "platform/text/IniFile.h"
#include "platform/text/Utf8.h"

namespace jvr::comunits {
namespace {

constexpr const char* kSection = "SCHEMES";

}  // namespace

std::string CheckNewSchemeName(const std::string& name, const std::vector<std::string>& existing) {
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
  const auto button = [&](const char* name, const std::string& caption) {
    auto* b = new QPushButton(Q(caption), this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setMinimumWidth(130);
    right->addWidget(b);
    return b;
  };
  btnNewScheme = button("btnNewScheme", texts_.NewCaption);
  btnDelScheme = button("btnDelScheme", texts_.DeleteCaption);
  btnActivateScheme = button("btnActivateScheme", texts_.ActivateCaption);
  right->addStretch();
  btnExit = button("btnExit", texts_.ExitCaption);
  btnExit->setIcon(GlyphIcon(ButtonRow::kCloseGlyph));
  btnDelScheme->setEnabled(false);
  btnActivateScheme->setEnabled(false);
  layout->addLayout(right);
  resize(420, 300);

  connect(tvSchemeList, &QTreeWidget::currentItemChanged, this, [this] {
    const bool scheme = SelectedScheme() != nullptr;
    btnActivateScheme->setEnabled(scheme);
    btnDelScheme->setEnabled(scheme);
  });
  ConnectGuarded(tvSchemeList, &QTreeWidget::itemDoubleClicked, this, [this] { ActivateSelected(); });
  ConnectGuarded(btnNewScheme, &QPushButton::clicked, this, [this] { NewScheme(); });
  ConnectGuarded(btnDelScheme, &QPushButton::clicked, this, [this] { DeleteSelected(); });
  ConnectGuarded(btnActivateScheme, &QPushButton::clicked, this, [this] { ActivateSelected(); });
  connect(btnExit, &QPushButton::clicked, this, [this] { done(mrOk); });
  btnExit->setFocus();
}

TfrmShemaForm::~TfrmShemaForm() = default;

void TfrmShemaForm::GetSchemes(std::vector<std::string>* List) const {
  if (!List) throw std::logic_error("GetSchemes: SchemesList(sList) = nil");
  *List = ini_->ReadSection(kSection);
}

void TfrmShemaForm::AddScheme(const std::string& Name, bool Active) {
  if (Name.empty()) throw std::invalid_argument("AddScheme: Scheme(sname) = ' '");
  db::ValidateSchemaName(Name);
  ini_->WriteString(kSection, Name, Active ? "1" : "0");
}

void TfrmShemaForm::SetActiveScheme(const std::string& Name) { SetActiveSchemeIn(*ini_, Name); }

void TfrmShemaForm::GetActiveScheme(std::string& Name) { Name = ActiveSchemeIn(*ini_); }

void TfrmShemaForm::DeleteScheme(const std::string& Name) { ini_->DeleteKey(kSection, Name); }

void TfrmShemaForm::Refill() {
  tvSchemeList->clear();
  GetSchemes(&schemes_);
  root_ = new QTreeWidgetItem(tvSchemeList, QStringList(Q(texts_.RootText)));
  for (const auto& s : schemes_) new QTreeWidgetItem(root_, QStringList(Q(s)));
  std::string active;
  GetActiveScheme(active);
  stActiveScheme->setText(Q(active));
  root_->setExpanded(true);
}

void TfrmShemaForm::showEvent(QShowEvent* event) {
  TJvrBaseForm::showEvent(event);
  Guard(this, [this] { Refill(); });
}

void TfrmShemaForm::keyPressEvent(QKeyEvent* event) {
  QApplication::beep();
  TJvrBaseForm::keyPressEvent(event);
}

QTreeWidgetItem* TfrmShemaForm::SelectedScheme() const {
  QTreeWidgetItem* item = tvSchemeList->currentItem();
  return item && item->parent() == root_ && root_ ? item : nullptr;
}

void TfrmShemaForm::NewScheme() {
  std::string name;
  if (!InputSchemeName(btnNewScheme->text().toStdString(), texts_.NameLabel, name, texts_.OkCaption,
                       texts_.CancelCaption, this)) {
    return;
  }
  const std::string refused = CheckNewSchemeName(name, ini_->ReadSection(kSection));
  if (!refused.empty()) {
    ShowErrorBox(this, refused);
    return;
  }
  AddScheme(name, false);
  schemes_.push_back(name);
  new QTreeWidgetItem(root_, QStringList(Q(name)));
}

void TfrmShemaForm::DeleteSelected() {
  QTreeWidgetItem* item = SelectedScheme();
  if (!item) return;
  const std::string name = item->text(0).toStdString();
  if (MessageDlgCaption("\"" + name + "\"", texts_.DeleteCaption, mtConfirmation, kMbYesNo, this) != mrYes) return;
  DeleteScheme(name);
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
  const QFontMetrics fm(dialog.font());
  const int cx = fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52;
  const int cy = fm.height();
  auto* prompt = new QLabel(Q(Prompt), &dialog);
  prompt->setObjectName("Prompt");
  prompt->setWordWrap(true);
  prompt->setGeometry(8 * cx / 4, 8 * cy / 8, 164 * cx / 4, prompt->heightForWidth(164 * cx / 4));
  auto* edit = new QLineEdit(Q(Value), &dialog);
  edit->setObjectName("Edit");
  edit->setMaxLength(255);
  edit->setGeometry(prompt->x(), prompt->geometry().bottom() + 1 + 5, 164 * cx / 4, edit->sizeHint().height());
  edit->selectAll();
  const int buttonTop = edit->geometry().bottom() + 1 + 15;
  auto* ok = new QPushButton(Q(OkCaption), &dialog);
  ok->setObjectName("OkButton");
  ok->setDefault(true);
  ok->setGeometry(38 * cx / 4, buttonTop, 50 * cx / 4, 14 * cy / 8);
  auto* cancel = new QPushButton(Q(CancelCaption), &dialog);
  cancel->setObjectName("CancelButton");
  cancel->setGeometry(92 * cx / 4, buttonTop, 50 * cx / 4, 14 * cy / 8);
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  dialog.setFixedSize(180 * cx / 4, buttonTop + 14 * cy / 8 + 13);
  edit->setFocus();
  if (ExecModal(dialog) != QDialog::Accepted) return false;
  Value = edit->text().toStdString();
  return true;
}

}  // namespace jvr::comunits
