/*
 * Holds the framework's default text table and the base data window built on it. Creation hooks
 * run as LoadGlyphs, SetTexts, then FormCreate. SetTexts points each form at one shared
 * index-to-text map, and FormCreate rewrites the date and time editors' formats. Each show keeps
 * the window on screen and its toolbars tidy. It also calls FormShow for non-spontaneous shows and
 * translates unless a close has set the closing flag.
 */
#include "ComUnits/forms/ComBaseForm.h"

#include <QAction>
#include <QDateTimeEdit>
#include <QShowEvent>

#include "ComUnits/data/DateForms.h"
#include "ComUnits/texts/ComResources.h"
#include "ComUnits/widgets/FormAction.h"
#include "ComUnits/widgets/ScreenFit.h"
#include "ComUnits/widgets/ToolBarSeparators.h"

namespace jvr::comunits {

const std::vector<std::pair<int, std::string>>& FrameworkDefaultSources() {
  static const std::vector<std::pair<int, std::string>> table{
      {99, "16711680"},
      {98, "16711680"},
      {101, comres::kErrorWithMessage},
      {102, comres::kFolderMissing},
      {103, comres::kAskCreateFolder},
      {104, comres::kFolderDoesNotExist},
      {105, comres::kFolderNotCreated},
      {106, comres::kCheckName},
      {107, comres::kValueBetween},
      {108, comres::kAutoPrint},
      {109, comres::kCopies},
      {110, comres::kPrinter},
      {111, comres::kByCurrentRecord},
      {112, comres::kMakeUnderNewName},
      {113, comres::kSaveUnderNewName},
      {114, comres::kSaveFolder},
      {115, comres::kSendFolder},
      {116, comres::kAskChangeSendFolder},
      {117, comres::kChangeSendFolder},
      {118, comres::kToAddress},
      {119, comres::kAddresseeSubfolder},
      {121, comres::kBadCharacters},
      {122, comres::kBadCharactersInName},
      {123, comres::kOpen},
      {124, comres::kCreate},
      {125, comres::kCollapse},
      {126, comres::kExpand},
      {127, comres::kView},
      {128, comres::kSaveToFile},
      {129, comres::kSendByMail},
      {130, comres::kOpenCreateFolder},
      {131, comres::kClear},
      {132, comres::kChoose},
      {133, comres::kFolderChoice},
      {134, comres::kChooseFolder},
      {135, comres::kCancelFolderChoice},
      {136, comres::kSearch},
      {137, comres::kCannotSearchField},
      {138, comres::kNoSearchField},
      {139, comres::kDay},
      {140, comres::kMonth},
      {141, comres::kYear},
      {145, comres::kQuarter},
      {142, comres::kSelectSendFolder},
      {143, comres::kSelectAddresseeSubfolder},
      {144, comres::kSelectSaveFolder},
  };
  return table;
}

namespace {

const std::map<int, std::string>& DefaultSourcesObject() {
  static const std::map<int, std::string> sources = [] {
    std::map<int, std::string> m;
    // Assignment rather than insert means a later row with a repeated index would replace the
    // earlier text.
    for (const auto& [index, text] : FrameworkDefaultSources()) m[index] = text;
    return m;
  }();
  return sources;
}

}  // namespace

TComBaseForm::TComBaseForm(QWidget* parent) : TVariantForm(parent) {
  QFont f = font();
  // Only the family changes; size and style come from the inherited font, and child widgets take
  // it unless they set their own.
  f.setFamily("Tahoma");
  setFont(f);
  // A form-level action reached only through its Ctrl+Shift+F12 shortcut.
  acDBGExist = MakeFormAction(this, "acDBGExist", {}, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12));
}

TComBaseForm::~TComBaseForm() = default;

void TComBaseForm::RunCreateHooks() {
  LoadGlyphs();
  SetTexts();
  FormCreate();
}

// Every form points at the same map, built on the first call and kept for the program's life, so
// no form may expect its own copy.
void TComBaseForm::SetTexts() { sources_ = &DefaultSourcesObject(); }

void TComBaseForm::ExcludeFromLang(QObject* component) {
  // The list exists only while form translation is on.
  if (translationState_ & 1) excluded_.emplace_back(component);
}

bool TComBaseForm::Excluded(const QObject* component) const {
  // The entries are QPointers, so a deleted component's entry becomes null and never matches a
  // live pointer.
  for (const auto& e : excluded_) {
    if (e == component) return true;
  }
  return false;
}

void TComBaseForm::TranslateForm() {
  // Without bit 0 of the state there is no translation pass, so neither AfterTranslate runs nor
  // the exclusions are cleared.
  if (!(translationState_ & 1)) return;
  AfterTranslate();
  // Exclusions last for one translation pass only and must be recorded again before the next.
  excluded_.clear();
}

void TComBaseForm::TranslateText(QString&) {}

void TComBaseForm::BindSourceReferences() {
  for (auto* edit : findChildren<QDateTimeEdit*>()) {
    // Uppercasing folds "h"/"H" and "d"/"D" together. For example, "dd.MM.yyyy" has no H and gets
    // the date form. "HH:mm:ss" has H, S and no D and gets the time form. "dd.MM.yyyy HH:mm" has H
    // and D but no S and gets the date-and-minute form.
    const QString format = edit->displayFormat().toUpper();
    const bool seconds = format.contains('S');
    if (!format.contains('H')) {
      edit->setDisplayFormat(data::kDateForm);
    } else if (!format.contains('D')) {
      edit->setDisplayFormat(seconds ? data::kTimeForm : data::kMinuteForm);
    } else {
      edit->setDisplayFormat(seconds ? data::kDateTimeForm : data::kDateMinuteForm);
    }
  }
}

void TComBaseForm::FormCreate() {
  // The closing flag is cleared only here, so it stays set after a close until the create hooks
  // run again.
  closing_ = false;
  BindSourceReferences();
}

void TComBaseForm::showEvent(QShowEvent* event) {
  TVariantForm::showEvent(event);
  KeepWithinScreen(*this, false);
  KeepToolBarsTidy(*this);
  // Spontaneous shows, those coming from the window system rather than from show or exec, do not
  // call FormShow again.
  if (!event->spontaneous()) FormShow();
  if (!closing_) TranslateForm();
}

void TComBaseForm::closeEvent(QCloseEvent* event) {
  // The flag is set before the base handler runs, so a show handled during closing skips
  // translation.
  closing_ = true;
  TVariantForm::closeEvent(event);
}

void TComBaseForm::done(int result) {
  closing_ = true;
  TVariantForm::done(result);
}

}  // namespace jvr::comunits
