// The portal settings window: filling and reading the controls, the enabling rules, the checks of
// OK, the feedback types and the letter templates.
#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>

#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/forms/EditString.h"
#include "ComUnits/widgets/RadioGroupBox.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/portal/TfmSettings.h"
#include "platform/db/DbError.h"
#include "platform/db/UnitOfWork.h"
#include "platform/text/UnicodeEscapes.h"

namespace jvr::webadmin {
namespace {

using comunits::Q;
using comunits::S;

// A parameter's shown number; one the values lack shows its default.
int Int(const PortalValues& values, std::string_view key) {
  // Looks the key up in the values and, when it is absent, takes PortalShownValue of the parameter
  // with an empty text instead. std::stoi then turns the text into a number and throws if the text
  // does not start with a number.
  const auto it = values.find(key);
  return std::stoi(it != values.end() ? it->second : PortalShownValue(PortalParam(key), ""));
}

// The longest name of a feedback type.
constexpr int kFeedbackTypeLength = 255;

}  // namespace

// ---- filling and reading ----

void TfmSettings::SetValues(const PortalValues& values) {
  // Every control in controls_ is shown with its value. A key the values lack gets an empty
  // QString, so the control does not keep whatever it showed before.
  for (const auto& [key, control] : controls_) {
    const auto it = values.find(key);
    (void)admincommon::ParamControls::Show(control, it == values.end() ? QString() : Q(it->second));
  }
  // TYPE_BLOCK_DESCRIBE drives two controls. A negative number unchecks chbUseDateDescribe, and 0
  // or more checks it. The same number goes to rgDescribes as its selection, so 2 checks the box
  // and selects the third item.
  const int block = Int(values, "TYPE_BLOCK_DESCRIBE");
  chbUseDateDescribe->setChecked(block >= 0);
  rgDescribes->SetSelected(block);
  // CAN_SEND_YD_IMM: 0 leaves the option off, 1 turns it on with rbSendChecksAfter, and 2 turns it
  // on with rbSendWithoutChecking. Values() rebuilds the same number from these controls.
  const int send = Int(values, "CAN_SEND_YD_IMM");
  chkSendtoYDImmEnabled->setChecked(send > 0);
  rbSendChecksAfter->setChecked(send == 1);
  rbSendWithoutChecking->setChecked(send == 2);
  // The stored order codes start at 1 while the radio groups count from 0, hence the -1; Values()
  // adds the 1 back.
  rgReportOrderBy->SetSelected(Int(values, "REPORT_ORDER_BY") - 1);
  rgDROrderBy->SetSelected(Int(values, "DR_ORDER_BY") - 1);
  cbBlockLoginHMS->setCurrentIndex(Int(values, "LOGIN_BLOCK_TO_HMS"));
  rgPathType->SetSelected(Int(values, "USE_EMITENT_PATH"));

  // The web sort type is read from the database, not from the values. Anything above 1 shows as
  // the second choice, so a stored 3 selects index 1.
  rgTypeOfSortInWEB->SetSelected(std::min(ReadTypeSort(*session_), 1));
  // ReloadFeedbackTypes(0) normally makes the first row current. ApplyRules runs after all
  // checkboxes are set, so the enabled state matches the loaded values.
  ReloadFeedbackTypes(0);
  LoadLanguages();
  ApplyRules();
  ShowPage(kGeneral);
}

PortalValues TfmSettings::Values() const {
  PortalValues values;
  // Starts from the shown text of every mapped control. The operator[] assignments below then
  // replace any entry already emplaced under the same key.
  for (const auto& [key, control] : controls_) values.emplace(key, S(admincommon::ParamControls::Shown(control)));
  // An unchecked box stores -1. When the box is checked, a selection below -1 is raised to -1, and
  // index 1 stores "1".
  values["TYPE_BLOCK_DESCRIBE"] =
      std::to_string(chbUseDateDescribe->isChecked() ? std::max(rgDescribes->Selected(), -1) : -1);
  int send = 0;
  // Unchecked stores 0. Checked stores 2 only when rbSendWithoutChecking is checked, and 1
  // otherwise, even when neither radio button is checked.
  if (chkSendtoYDImmEnabled->isChecked()) send = rbSendWithoutChecking->isChecked() ? 2 : 1;
  values["CAN_SEND_YD_IMM"] = std::to_string(send);
  // No selection (-1) is raised to 0 before adding 1, so it stores "1". The same clamp keeps the
  // combo and path entries at 0 or more.
  values["REPORT_ORDER_BY"] = std::to_string(std::max(rgReportOrderBy->Selected(), 0) + 1);
  values["DR_ORDER_BY"] = std::to_string(std::max(rgDROrderBy->Selected(), 0) + 1);
  values["LOGIN_BLOCK_TO_HMS"] = std::to_string(std::max(cbBlockLoginHMS->currentIndex(), 0));
  values["USE_EMITENT_PATH"] = std::to_string(std::max(rgPathType->Selected(), 0));
  return values;
}

// When secrets are unreadable, both SMTP password edits are emptied. Their placeholder then tells
// only whether isSet reports a stored value. When secrets are readable, the edits keep what
// SetValues showed. The flag travels to OnSave through SaveData.
void TfmSettings::SetSecretsReadable(bool readable, const std::function<bool(const std::string& key)>& isSet) {
  secretsReadable_ = readable;
  if (readable) return;
  for (const char* key : {"FB_SMTP_PASSWORD", "PR_SMTP_PASSWORD"}) {
    auto* edit = qobject_cast<QLineEdit*>(controls_.At(key));
    edit->clear();
    edit->setPlaceholderText(Q(isSet(key) ? vrstrSecretSet : vrstrSecretNotSet));
  }
}

// Template 1 is the feedback letter; 2 and 3 are the recovery letters and are always added as a
// pair. Only templates changed since they were loaded go in. The sort type is clamped to 0 or
// more.
PortalSettingsSave TfmSettings::SaveData() const {
  PortalSettingsSave save;
  save.values = Values();
  if (fbChanged_) save.templates.push_back(ShownTemplate(1));
  if (prChanged_) {
    save.templates.push_back(ShownTemplate(2));
    save.templates.push_back(ShownTemplate(3));
  }
  save.sortType = std::max(rgTypeOfSortInWEB->Selected(), 0);
  save.secretsReadable = secretsReadable_;
  return save;
}

// ---- rules ----

void TfmSettings::ApplyRules() {
  // Each group box and the two send radio buttons follow their checkbox's current state. The
  // states are only re-read when this method is called.
  gbFeedback->setEnabled(chkUseFeedBack->isChecked());
  gbFeedbackAuth->setEnabled(chkUseAuthentication->isChecked());
  gbRecovery->setEnabled(chkUsePasswordRecovery->isChecked());
  gbRecoveryAuth->setEnabled(chkUseAuth_PR->isChecked());
  rgDescribes->setEnabled(chbUseDateDescribe->isChecked());
  gbPasswordRules->setEnabled(chkEnablePasswordSettings->isChecked());
  rbSendChecksAfter->setEnabled(chkSendtoYDImmEnabled->isChecked());
  rbSendWithoutChecking->setEnabled(chkSendtoYDImmEnabled->isChecked());
  UpdateTypeActions();
}

// Adding needs only feedback switched on. Editing, deleting and translating also need a current
// item with a non-zero id. The translation action and its tool button are hidden when
// OnEditTranslation is unset.
void TfmSettings::UpdateTypeActions() {
  const bool on = chkUseFeedBack->isChecked();
  const bool current = on && CurrentFeedbackType() != 0;
  acAddFeedbackType->setEnabled(on);
  acEditFeedbackType->setEnabled(current);
  acDeleteFeedbackType->setEnabled(current);
  acEditTranslation->setEnabled(current && OnEditTranslation != nullptr);
  acEditTranslation->setVisible(OnEditTranslation != nullptr);
  tbEditTranslation_->setVisible(OnEditTranslation != nullptr);
}

void TfmSettings::ShowPage(int page) { pcSettings->setCurrentIndex(page); }

// ---- OK ----

bool TfmSettings::Missing(const std::string& param, int page) {
  // A line edit whose text trims to nothing counts as missing.
  auto* edit = qobject_cast<QLineEdit*>(controls_.At(param));
  if (!edit->text().trimmed().isEmpty()) return false;
  // The error names the field by its label's text, then switches to the page and focuses the edit.
  // A param absent from labels_ makes at() throw std::out_of_range.
  const QLabel* label = labels_.at(param);
  comunits::ShowErrorBox(this, vrstrMandatoryFieldNotFilled + " " + S(label->text()));
  ShowPage(page);
  edit->setFocus();
  return true;
}

bool TfmSettings::CheckMandatory() {
  // Checks run in page order and stop at the first gap. A section that is switched off requires
  // nothing, and a login is required only with authentication checked. Feedback also needs at
  // least one type in types_ as of the last reload.
  if (chkUseFeedBack->isChecked()) {
    if (Missing("FB_SMTP_SERVER", kFeedback) || Missing("FB_SMTP_PORT", kFeedback)) return false;
    if (chkUseAuthentication->isChecked() && Missing("FB_SMTP_LOGIN", kFeedback)) return false;
    if (Missing("FB_SENDER_EMAIL", kFeedback) || Missing("FB_RECEIVER_EMAIL", kFeedback)) return false;
    if (types_.empty()) {
      comunits::ShowErrorBox(this, vrstrFeedbackTypesNotFiiled);
      ShowPage(kFeedback);
      lbFeedbackTypes->setFocus();
      return false;
    }
  }
  if (chkUsePasswordRecovery->isChecked()) {
    if (Missing("PR_SMTP_SERVER", kRecovery) || Missing("PR_SMTP_PORT", kRecovery)) return false;
    if (chkUseAuth_PR->isChecked() && Missing("PR_SMTP_LOGIN", kRecovery)) return false;
    if (Missing("PR_SENDER_EMAIL", kRecovery)) return false;
  }
  return true;
}

void TfmSettings::accept() {
  // OK does nothing until every mandatory field is filled. Then OnSave, if set, runs on SaveData()
  // inside Guard, and the window closes only when Guard returns true.
  if (!CheckMandatory()) return;
  // A failure is shown and nothing of it is stored; the window stays open with the user's edits.
  if (OnSave && !comunits::Guard(this, [this] { OnSave(SaveData()); })) return;
  comunits::TDesignForm::accept();
}

// ---- feedback types ----

int TfmSettings::CurrentFeedbackType() const {
  const QListWidgetItem* item = lbFeedbackTypes->currentItem();
  // The type id lives in the item's Qt::UserRole. 0 means there is no current item, and every
  // caller treats 0 as nothing to act on.
  return item == nullptr ? 0 : item->data(Qt::UserRole).toInt();
}

// Re-reads the types for langId_ and rebuilds the list. The row whose id equals currentId becomes
// current; otherwise the first row does, or none when the list is empty. For ids 4, 7 and 9 with
// currentId 7, row 1 becomes current.
void TfmSettings::ReloadFeedbackTypes(int currentId) {
  types_ = ReadFeedbackTypes(*session_, langId_);
  lbFeedbackTypes->clear();
  int currentRow = types_.empty() ? -1 : 0;
  for (const FeedbackType& type : types_) {
    auto* item = new QListWidgetItem(Q(type.name), lbFeedbackTypes);
    item->setData(Qt::UserRole, type.id);
    if (type.id == currentId) currentRow = lbFeedbackTypes->count() - 1;
  }
  lbFeedbackTypes->setCurrentRow(currentRow);
  UpdateTypeActions();
}

// Cancel changes nothing. The entered name is decoded from Unicode escapes before the insert, and
// the list reloads with the new id current.
void TfmSettings::AddFeedbackType() {
  std::string name;
  if (comunits::EditStringDialog(vrstrFeedbackType, kFeedbackTypeLength, name, this) != comunits::mrOk) return;
  const int id = InsertFeedbackType(*session_, text::DecodeUnicodeEscapes(name), langId_);
  ReloadFeedbackTypes(id);
}

void TfmSettings::EditFeedbackType() {
  const int id = CurrentFeedbackType();
  if (id == 0) return;
  // The name is shown in escaped form, so the 255-character limit counts the escaped text. It is
  // decoded back before the update.
  std::string name = text::EncodeUnicodeEscapes(S(lbFeedbackTypes->currentItem()->text()));
  if (comunits::EditStringDialog(vrstrFeedbackType, kFeedbackTypeLength, name, this) != comunits::mrOk) return;
  try {
    UpdateFeedbackType(*session_, id, text::DecodeUnicodeEscapes(name), langId_);
  } catch (...) {
    // On failure the list is rebuilt from the database with the same type current, and the
    // exception goes on to the caller.
    ReloadFeedbackTypes(id);
    throw;
  }
  ReloadFeedbackTypes(id);
  // A successful rename goes straight on to editing the translations of the same type.
  EditTranslation();
}

void TfmSettings::DeleteFeedbackType() {
  const int id = CurrentFeedbackType();
  if (id == 0) return;
  // Nothing is deleted unless the user confirms with OK.
  if (comunits::MessageDlgLang(vrstrTRGrConfirmDel, comunits::mtConfirmation, comunits::kMbOKCancel, 0, this) !=
      comunits::mrOk) {
    return;
  }
  try {
    webadmin::DeleteFeedbackType(*session_, id);
  } catch (const db::DbError& e) {
    // A database error rebuilds the list with the same type current and shows a text built from
    // the error. Other exceptions propagate.
    ReloadFeedbackTypes(id);
    comunits::ShowErrorBox(this, FeedbackTypeDeleteError(e));
    return;
  }
  // After deletion the first row becomes current.
  ReloadFeedbackTypes(0);
}

void TfmSettings::EditTranslation() {
  const int id = CurrentFeedbackType();
  if (id == 0 || !OnEditTranslation) return;
  // The list is reloaded afterwards so it shows whatever the callback stored for langId_.
  OnEditTranslation(id);
  ReloadFeedbackTypes(id);
}

// ---- letter templates ----

void TfmSettings::LoadLanguages() {
  languages_ = ReadPortalLanguages(*session_);
  int chosen = 0;
  for (QComboBox* combo : {cbLanguage, cbLanguage_PR}) {
    // Both combos get the same list with their signals blocked, so filling them emits no index
    // changes.
    const QSignalBlocker blocker(combo);
    combo->clear();
    for (int i = 0; i < static_cast<int>(languages_.size()); ++i) {
      combo->addItem(Q(languages_[i].name), languages_[i].id);
      // The last language flagged as default wins, and the first one is used when none is flagged.
      // That language becomes both fbLang_ and prLang_, or 0 when there are no languages.
      if (languages_[i].isDefault) chosen = i;
    }
    combo->setCurrentIndex(languages_.empty() ? -1 : chosen);
  }
  fbLang_ = prLang_ = languages_.empty() ? 0 : languages_[chosen].id;
  // Loading both templates clears fbChanged_ and prChanged_, so unsaved template edits are
  // dropped.
  LoadFeedbackTemplate();
  LoadRecoveryTemplates();
}

void TfmSettings::LoadFeedbackTemplate() {
  // loadingTemplates_ is raised around the setText calls. fbChanged_ is cleared afterwards,
  // whatever those calls triggered. Language 0 shows an empty template without a query.
  loadingTemplates_ = true;
  const LetterTemplate letter = fbLang_ == 0 ? LetterTemplate{} : ReadLetterTemplate(*session_, 1, fbLang_);
  edTemplateHeader->setText(QString::fromUtf8(letter.header));
  memTemplateMessage->setPlainText(QString::fromUtf8(letter.message));
  loadingTemplates_ = false;
  fbChanged_ = false;
}

void TfmSettings::LoadRecoveryTemplates() {
  loadingTemplates_ = true;
  // Templates 2 and 3 share prLang_ and are read and shown together.
  const LetterTemplate password = prLang_ == 0 ? LetterTemplate{} : ReadLetterTemplate(*session_, 2, prLang_);
  const LetterTemplate confirm = prLang_ == 0 ? LetterTemplate{} : ReadLetterTemplate(*session_, 3, prLang_);
  edMessageHeader_PR->setText(QString::fromUtf8(password.header));
  memMessageText_PR->setPlainText(QString::fromUtf8(password.message));
  edMessageHeaderConfirm_PR->setText(QString::fromUtf8(confirm.header));
  memMessageTextConfirm_PR->setPlainText(QString::fromUtf8(confirm.message));
  loadingTemplates_ = false;
  prChanged_ = false;
}

LetterTemplate TfmSettings::ShownTemplate(int id) const {
  // Builds a template from the shown texts under its current language. Any id other than 1 or 2
  // gives template 3.
  switch (id) {
    case 1:
      return {1, fbLang_, S(edTemplateHeader->text()), S(memTemplateMessage->toPlainText())};
    case 2:
      return {2, prLang_, S(edMessageHeader_PR->text()), S(memMessageText_PR->toPlainText())};
    default:
      return {3, prLang_, S(edMessageHeaderConfirm_PR->text()), S(memMessageTextConfirm_PR->toPlainText())};
  }
}

void TfmSettings::StoreShown(const std::vector<int>& ids, int langId) {
  // The given templates are stored under langId inside one unit of work and committed once, after
  // all of them.
  db::UnitOfWork work(*session_);
  for (const int id : ids) {
    LetterTemplate letter = ShownTemplate(id);
    letter.langId = langId;
    StoreLetterTemplate(*session_, letter);
  }
  work.Commit();
}

void TfmSettings::ChooseFeedbackLanguage(int index) {
  // An index outside the list, such as -1 from an emptied combo, is ignored.
  if (index < 0 || index >= static_cast<int>(languages_.size())) return;
  try {
    if (fbChanged_ && comunits::MessageDlgLang(vrstrTemplateWasChanged, comunits::mtWarning, comunits::kMbYesNo, 0,
                                               this) == comunits::mrYes) {
      // Answering Yes stores the edited text under the old language first; No discards it.
      StoreShown({1}, fbLang_);
    }
  } catch (...) {
    // Not stored: the shown template stays with its language.
    const QSignalBlocker blocker(cbLanguage);
    // The combo returns to the old language with signals blocked, so fbLang_ and the shown text
    // stay as they were.
    cbLanguage->setCurrentIndex(cbLanguage->findData(fbLang_));
    throw;
  }
  fbLang_ = languages_[index].id;
  // Loading the new language's template clears fbChanged_.
  LoadFeedbackTemplate();
}

void TfmSettings::ChooseRecoveryLanguage(int index) {
  if (index < 0 || index >= static_cast<int>(languages_.size())) return;
  try {
    if (prChanged_ && comunits::MessageDlgLang(vrstrTemplateWasChanged, comunits::mtWarning, comunits::kMbYesNo, 0,
                                               this) == comunits::mrYes) {
      // Same as for feedback, except that templates 2 and 3 are stored together under the old
      // prLang_.
      StoreShown({2, 3}, prLang_);
    }
  } catch (...) {
    const QSignalBlocker blocker(cbLanguage_PR);
    cbLanguage_PR->setCurrentIndex(cbLanguage_PR->findData(prLang_));
    throw;
  }
  prLang_ = languages_[index].id;
  LoadRecoveryTemplates();
}

}  // namespace jvr::webadmin
