// The portal settings window: its pages and controls.
#include "admin/web/portal/TfmSettings.h"

#include <algorithm>

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>
#include <vector>

#include "ComUnits/dialogs/ConnectGuarded.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/widgets/RadioGroupBox.h"
#include "ComUnits/widgets/WindowMargins.h"
#include "admin/common/config/PageParts.h"
#include "admin/web/WebAdminTexts.h"

namespace jvr::webadmin {
namespace {

using comunits::Q;

// The label after the days of the warning before a subscription ends.
constexpr const char* kDays = "дней";

// A form layout whose labels sit right-aligned beside their fields and whose fields widen with the
// window; with a null parent the caller must add it to another layout, which then owns it.
QFormLayout* Form(QWidget* parent) {
  auto* form = new QFormLayout(parent);
  form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  return form;
}

// The fields of a sub-form (a container's rows inside `form`, laid out without margins) stand in
// the column of the form's own: every label of both takes the widest one's width. The labels are
// right-aligned, so the sub-form's still read as belonging to the row above. Run after the texts.
void AlignSubForm(QFormLayout& form, QFormLayout& sub) {
  // Labels of both forms are gathered first, since the shared width is the widest over the two;
  // rows without a label widget, such as a check box or container spanning the row, are skipped.
  std::vector<QWidget*> labels;
  for (QFormLayout* layout : {&form, &sub}) {
    for (int row = 0; row < layout->rowCount(); ++row) {
      QLayoutItem* item = layout->itemAt(row, QFormLayout::LabelRole);
      if (item != nullptr && item->widget() != nullptr) labels.push_back(item->widget());
    }
  }
  int width = 0;
  for (QWidget* label : labels) {
    // Each pass starts from no minimum, so the width taken is that of the texts now shown rather
    // than a width kept from an earlier call.
    label->setMinimumWidth(0);
    width = std::max(width, label->sizeHint().width());
  }
  // Example: form labels 80 and 120 wide, sub-form labels 60 and 90; every one of the four gets a
  // minimum of 120.
  for (QWidget* label : labels) {
    label->setMinimumWidth(width);
    // A label as wide as its column puts its text where the form puts its labels.
    if (auto* text = qobject_cast<QLabel*>(label)) text->setAlignment(form.labelAlignment());
  }
  // With equal label widths and equal spacing, the sub-form's fields start at the same x as the
  // form's.
  sub.setHorizontalSpacing(form.horizontalSpacing());
}

// A container whose enabling follows a check box (its controls are disabled with it).
QWidget* Container(QWidget* parent, const char* name) {
  // Only a named plain widget; what enables it is wired elsewhere, ApplyRules running on each
  // toggle of the boxes the constructor lists.
  auto* widget = new QWidget(parent);
  widget->setObjectName(name);
  return widget;
}

// A memo that keeps at most `limit` characters.
QPlainTextEdit* Memo(QWidget* parent, const char* name, int limit) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(name);
  // Text over the limit, typed or pasted, is cut back to the first `limit` characters and the
  // cursor stays where it was, capped at the new end. Example: limit 10, 14 characters with the
  // cursor at 14 become 10 with the cursor at 10. Setting the cut text raises textChanged again,
  // but that second run returns at once since the size now fits.
  QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, limit] {
    const QString text = memo->toPlainText();
    if (text.size() <= limit) return;
    QTextCursor cursor = memo->textCursor();
    const int position = std::min(cursor.position(), limit);
    memo->setPlainText(text.left(limit));
    cursor = memo->textCursor();
    cursor.setPosition(position);
    memo->setTextCursor(cursor);
  });
  return memo;
}

}  // namespace

// Builds the pages in Page order and adds them as tabs in that order, so a Page value is also a
// tab index; texts are left empty here and set by SetTexts.
TfmSettings::TfmSettings(QWidget* owner, db::Session* session, int langId)
    : comunits::TDesignForm(owner), session_(session), langId_(langId) {
  setObjectName("fmSettings");
  auto* root = new QVBoxLayout(pnlClient);
  comunits::SetWindowMargins(*root, this);
  pcSettings = new QTabWidget(pnlClient);
  pcSettings->setObjectName("pcSettings");
  root->addWidget(pcSettings);
  page_[kGeneral] = MakeGeneralPage();
  page_[kFeedback] = MakeFeedbackPage();
  page_[kRecovery] = MakeRecoveryPage();
  page_[kSecurity] = MakeSecurityPage();
  for (QWidget* page : page_) pcSettings->addTab(page, QString());

  // Each listed box re-applies every enabling rule on any toggle, whether the user or code changes
  // it.
  const auto rules = [this] { ApplyRules(); };
  for (QCheckBox* box : {chkUseFeedBack, chkUseAuthentication, chkUsePasswordRecovery, chkUseAuth_PR,
                         chkEnablePasswordSettings, chkSendtoYDImmEnabled, chbUseDateDescribe}) {
    connect(box, &QCheckBox::toggled, this, rules);
  }
  // Turning client blocking on chooses the beginning of the month; off clears the choice.
  connect(chbUseDateDescribe, &QCheckBox::clicked, this, [this](bool on) { rgDescribes->SetSelected(on ? 0 : -1); });
  // Turning immediate sending on picks the first of its two radio buttons; turning it off keeps
  // whichever was chosen.
  connect(chkSendtoYDImmEnabled, &QCheckBox::clicked, this, [this](bool on) {
    if (on) rbSendChecksAfter->setChecked(true);
  });
  resize(960, 640);
}

TfmSettings::~TfmSettings() = default;

template <class W>
W* TfmSettings::Texted(W* widget, const std::string& key) {
  // Only the key's address is kept, so the string must outlive the window; SetTexts reads it again
  // on every run and sets the text by the widget's type.
  texts_.emplace_back(widget, &key);
  return widget;
}

QLabel* TfmSettings::Label(QWidget* parent, const std::string& key, const char* param) {
  auto* label = Texted(new QLabel(parent), key);
  // Passing `param` records the label under that parameter's name in labels_, the map of labels of
  // mandatory fields.
  if (param != nullptr) labels_[param] = label;
  return label;
}

QLineEdit* TfmSettings::TextEdit(QWidget* parent, const char* name, const char* param) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  // The parameter's definition decides the edit: a port accepts only up to five digits (an empty
  // text too) and gets a narrow box, any other text is capped at kPortalTextLength, and a secret
  // is masked.
  const PortalParamDef& def = PortalParam(param);
  if (def.kind == PortalParamKind::Port) {
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,5}"), edit));
    edit->setMaximumWidth(90);
  } else {
    edit->setMaxLength(kPortalTextLength);
  }
  if (def.kind == PortalParamKind::Secret) edit->setEchoMode(QLineEdit::Password);
  controls_.Add(param, edit);
  return edit;
}

QCheckBox* TfmSettings::Check(QWidget* parent, const char* name, const char* param, const std::string& key) {
  auto* box = Texted(new QCheckBox(parent), key);
  box->setObjectName(name);
  // A null `param` leaves the box out of controls_; such boxes (immediate sending, client
  // blocking) are kept in their own fields.
  if (param != nullptr) controls_.Add(param, box);
  return box;
}

QSpinBox* TfmSettings::Spin(QWidget* parent, const char* name, const char* param) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(name);
  const PortalParamDef& def = PortalParam(param);
  // The allowed range comes from the parameter's definition, so a value outside it is clamped by
  // the spin box when set.
  spin->setRange(def.min, def.max);
  spin->setMaximumWidth(90);
  controls_.Add(param, spin);
  return spin;
}

QComboBox* TfmSettings::Decimals(QWidget* parent, const char* name, const char* param) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(name);
  // One item per entry of the definition's list, in list order, shown as the entry's own text.
  for (const std::string_view count : PortalParam(param).list)
    combo->addItem(QString::fromUtf8(count.data(), static_cast<int>(count.size())));
  combo->setMaximumWidth(90);
  controls_.Add(param, combo);
  return combo;
}

comunits::RadioGroupBox* TfmSettings::Radio(QWidget* parent, const char* name, const std::string& caption,
                                            std::vector<const std::string*> items) {
  QStringList texts;
  // Texts are built once now for the box and kept by address in radios_, so SetTexts can rebuild
  // caption and items together in the same order.
  for (const std::string* item : items) texts << Q(*item);
  auto* box = new comunits::RadioGroupBox(parent, name, Q(caption), texts);
  radios_.push_back({box, &caption, std::move(items)});
  return box;
}

QTableWidget* TfmSettings::Placeholders(QWidget* parent, const char* name,
                                        const std::vector<std::pair<const char*, const std::string*>>& rows) {
  // Two columns: the placeholder as literal text, which is never translated, and its meaning, an
  // empty item filled by SetTexts through placeholderTexts_. Nothing can be edited or selected.
  auto* table = new QTableWidget(static_cast<int>(rows.size()), 2, parent);
  table->setObjectName(name);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionMode(QAbstractItemView::NoSelection);
  table->verticalHeader()->hide();
  table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  table->horizontalHeader()->setStretchLastSection(true);
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    table->setItem(row, 0, new QTableWidgetItem(QString::fromUtf8(rows[row].first)));
    auto* detail = new QTableWidgetItem;
    placeholderTexts_.emplace_back(detail, rows[row].second);
    table->setItem(row, 1, detail);
  }
  // Rows are the font height plus 6 pixels, and the height is fixed to header, rows and both frame
  // edges so no scroll bar is needed. Example: a 20-pixel header, a 16-pixel font and a 1-pixel
  // frame give 20 + 22 × 6 + 2 = 154 pixels for six rows.
  table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
  table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Every placeholder in sight.
  table->setFixedHeight(table->horizontalHeader()->sizeHint().height() +
                        table->verticalHeader()->defaultSectionSize() * table->rowCount() + 2 * table->frameWidth());
  return table;
}

// ---- pages ----

QWidget* TfmSettings::MakeGeneralPage() {
  auto* page = new QWidget;
  page->setObjectName("tsGeneral");
  // Two equal columns: the texts and check boxes on the left, the radio groups and decimal counts
  // on the right.
  auto* columns = new QHBoxLayout(page);
  auto* left = new QVBoxLayout;
  columns->addLayout(left, 1);
  // Created without a parent widget since addLayout below adopts it.
  auto* form = Form(nullptr);
  form->addRow(Label(page, rstrWEBOwner), TextEdit(page, "edWEBOwner", "EMT_NAME"));
  // The contacts memo is registered by hand, as it is not built through TextEdit, and shares the
  // same length cap.
  auto* contacts = Memo(page, "memWEBContacts", kPortalTextLength);
  contacts->setFixedHeight(64);
  controls_.Add("EMT_CONTACTS", contacts);
  form->addRow(Label(page, rstrWEBContacts), contacts);
  form->addRow(Label(page, rstrWEBHeader), TextEdit(page, "edWEBHeader", "APP_TITLE"));
  left->addLayout(form);
  // Each entry ties an object name, a parameter and a text key; the key is held by reference and
  // Check keeps its address.
  const struct {
    const char* name;
    const char* param;
    const std::string& key;
  } checks[] = {
      {"chkWEBDREnabled", "CAN_DR_ON_WEB", rstrWEBDREnabled},
      {"chkWEBOILEnabled", "CAN_OIL_ON_WEB", rstrWEBOILEnabled},
      {"chkWEBDDEnabled", "CAN_DD_ON_WEB", vrstrWEBDDEnabled},
      {"chkChangeOnlParamsEnable", "CAN_CH_ONL_PARAMS", vrstrWEBChOnlParamsEnabled},
      {"chkChangeHolderEnabled", "CAN_CHANGE_HOLDER", vrstrChangeHolderEnabled},
      {"chkChangeImmediatly", "CH_HOLDER_AFTER_SEND", vrstrChangeHolderImmediately},
      {"chkLostCardEnabled", "CAN_LOST_CARD", vrstrLostCardEnabled},
      {"chkShowReportName", "SHOW_REPORT_NAME", rstrShowReport},
      {"chkShowMaxConsumption", "SHOW_MAX_CONSUMPTION", vrstrShowMacConsumption},
      {"chkShowPetrolTank", "SHOW_PETROLTANK", vrstrShowPetrolTank},
      {"chkShowOdometr", "SHOW_ODOMETR", vrstrShowOdometr},
      {"chkShowPopupSelectCard", "POPUP_CARD_SELECTION", rstrShowPopupSelectCard},
      {"chkHideTime", "HIDE_TIME", vrstrHideTime},
      {"chkShowInvisiblePosTrn", "SHOW_INVSBL_POS_TRN", vrstrShowInvisiblePosTrn},
      {"chkDontShowTqnHolder", "DONT_SHOW_TQN_HOLDER", vrstrDontShowTqnHolder},
      {"chkHideLocator", "HIDE_LOCATOR", vrstrHideLocator},
  };
  for (const auto& check : checks) left->addWidget(Check(page, check.name, check.param, check.key));
  // This box has no parameter in controls_, and the two radio buttons below are not registered
  // there either.
  chkSendtoYDImmEnabled = Check(page, "chkSendtoYDImmEnabled", nullptr, vrstrSendtoYDImmediateEnabled);
  left->addWidget(chkSendtoYDImmEnabled);
  auto* sendRow = new QVBoxLayout;
  // The indent places the two radio buttons under the box they belong to.
  sendRow->setContentsMargins(admincommon::kDependentIndent, 0, 0, 0);
  rbSendChecksAfter = Texted(new QRadioButton(page), vrstrSendChecksAfter);
  rbSendChecksAfter->setObjectName("rbSendChecksAfter");
  rbSendWithoutChecking = Texted(new QRadioButton(page), vrstrSendWithoutChecking);
  rbSendWithoutChecking->setObjectName("rbSendWithoutChecking");
  sendRow->addWidget(rbSendChecksAfter);
  sendRow->addWidget(rbSendWithoutChecking);
  left->addLayout(sendRow);
  left->addStretch(1);

  auto* right = new QVBoxLayout;
  columns->addLayout(right, 1);
  // Each group's items are given in order, so the first pointer is index 0 of the group.
  rgTypeOfSortInWEB = Radio(page, "rgTypeOfSortInWEB", rstrSortWebInterface, {&rstrByNumber, &rstrByName});
  right->addWidget(rgTypeOfSortInWEB);
  rgReportOrderBy = Radio(page, "rgReportOrderBy", vrstrReportOrderBy, {&vrstrReportOrderBy0, &vrstrReportOrderBy1});
  right->addWidget(rgReportOrderBy);
  rgDROrderBy = Radio(page, "rgDROrderBy", vrstrDROrderBy, {&vrstrDROrderBy0, &vrstrDROrderBy1, &vrstrDROrderBy2});
  right->addWidget(rgDROrderBy);
  rgPathType = Radio(page, "rgPathType", vrstrIsEmitentPath, {&vrstrWebIDPath, &vrstrPetrolIDPath});
  right->addWidget(rgPathType);
  // The group box title is a text key as well, set by SetTexts through its QGroupBox branch.
  auto* decimals = Texted(new QGroupBox(page), vrstrNumbersDecimalCount);
  decimals->setObjectName("gbDecimals");
  auto* decimalForm = Form(decimals);
  decimalForm->addRow(Label(decimals, vrstrDecimalCountForAmount),
                      Decimals(decimals, "cbForAmount", "AMOUNT_DECIMAL_COUNT"));
  decimalForm->addRow(Label(decimals, vrstrDecimalCountForCost), Decimals(decimals, "cbForCost", "COST_DECIMAL_COUNT"));
  decimalForm->addRow(Label(decimals, vrstrDecimalCountForPrice),
                      Decimals(decimals, "cbForCurrency", "CURR_DECIMAL_COUNT"));
  right->addWidget(decimals);
  right->addStretch(1);
  return page;
}

QWidget* TfmSettings::MakeFeedbackTypes(QWidget* parent) {
  auto* box = Texted(new QGroupBox(parent), vrstrFeedbackTypes);
  box->setObjectName("gbFeedbackTypes");
  auto* layout = new QVBoxLayout(box);
  auto* bar = new QHBoxLayout;
  layout->addLayout(bar);
  // Builds one action with its tool button: the button takes the action's text, enabling and
  // triggering, and the trigger calls the given member function on this window.
  const auto action = [this, box, bar](QAction*& target, const char* name, const std::string& key,
                                       void (TfmSettings::*slot)()) {
    target = new QAction(box);
    target->setObjectName(name);
    actionTexts_.emplace_back(target, &key);
    auto* button = new QToolButton(box);
    // The button's name is "tb" plus the action's name without its first two characters:
    // "acEditTranslation" becomes "tbEditTranslation", the name looked up after the four calls.
    button->setObjectName(QStringLiteral("tb") + QString::fromUtf8(name + 2));
    button->setDefaultAction(target);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(button);
    comunits::ConnectGuarded(target, &QAction::triggered, this, [this, slot] { (this->*slot)(); });
    // Added to the window as well, so a shortcut set on it works anywhere in the window.
    addAction(target);
  };
  action(acAddFeedbackType, "acAddFeedbackType", vrstrAddFeedbackType, &TfmSettings::AddFeedbackType);
  action(acEditFeedbackType, "acEditFeedbackType", vrstrEditFeedbackType, &TfmSettings::EditFeedbackType);
  action(acDeleteFeedbackType, "acDeleteFeedbackType", vrstrDeleteFeedbackType, &TfmSettings::DeleteFeedbackType);
  action(acEditTranslation, "acEditTranslation", vrstrEditTranslations, &TfmSettings::EditTranslation);
  // The translation button is kept apart, found by the name built above.
  tbEditTranslation_ = box->findChild<QToolButton*>("tbEditTranslation");
  bar->addStretch(1);
  lbFeedbackTypes = new QListWidget(box);
  lbFeedbackTypes->setObjectName("lbFeedbackTypes");
  layout->addWidget(lbFeedbackTypes);
  // A double-click edits only when the edit action is enabled, so it obeys the same rules as the
  // button.
  comunits::ConnectGuarded(lbFeedbackTypes, &QListWidget::itemDoubleClicked, this, [this] {
    if (acEditFeedbackType->isEnabled()) EditFeedbackType();
  });
  connect(lbFeedbackTypes, &QListWidget::currentRowChanged, this, [this] { UpdateTypeActions(); });
  return box;
}

QWidget* TfmSettings::MakeFeedbackPage() {
  auto* page = new QWidget;
  page->setObjectName("tsFeedback");
  auto* layout = new QVBoxLayout(page);
  chkUseFeedBack = Check(page, "chkUseFeedBack", "USE_FEEDBACK", vrstrUseFeedbackFunction);
  layout->addWidget(chkUseFeedBack);
  // All feedback controls below are children of this container, so disabling it disables them
  // together.
  gbFeedback = Container(page, "gbFeedback");
  layout->addWidget(gbFeedback, 1);
  auto* columns = new QHBoxLayout(gbFeedback);
  columns->setContentsMargins(0, 0, 0, 0);
  auto* left = new QVBoxLayout;
  columns->addLayout(left, 1);
  auto* form = Form(nullptr);
  // Labels given a parameter name are the ones recorded for mandatory fields; the password and
  // sender name labels are not.
  form->addRow(Label(gbFeedback, rstrSMTPServer, "FB_SMTP_SERVER"),
               TextEdit(gbFeedback, "edtSMTPServer", "FB_SMTP_SERVER"));
  form->addRow(Label(gbFeedback, rstrPort, "FB_SMTP_PORT"), TextEdit(gbFeedback, "edtSMTPPort", "FB_SMTP_PORT"));
  chkUseAuthentication = Check(gbFeedback, "chkUseAuthentication", "FB_USE_AUTH", rstrAuth);
  form->addRow(chkUseAuthentication);
  // The login and password rows form a sub-form in their own container, so they can be enabled as
  // one.
  gbFeedbackAuth = Container(gbFeedback, "gbFeedbackAuth");
  auto* auth = Form(gbFeedbackAuth);
  auth->setContentsMargins(0, 0, 0, 0);
  auth->addRow(Label(gbFeedbackAuth, rstrUser, "FB_SMTP_LOGIN"),
               TextEdit(gbFeedbackAuth, "edtSMTPLogin", "FB_SMTP_LOGIN"));
  auth->addRow(Label(gbFeedbackAuth, rstrPass), TextEdit(gbFeedbackAuth, "edtSMTPPass", "FB_SMTP_PASSWORD"));
  form->addRow(gbFeedbackAuth);
  form->addRow(Check(gbFeedback, "chkUseSSL", "FB_SMTP_USE_SSL", vrstrUseEncription));
  form->addRow(Label(gbFeedback, vrstrSenderAddress, "FB_SENDER_EMAIL"),
               TextEdit(gbFeedback, "edtSMTPSender", "FB_SENDER_EMAIL"));
  form->addRow(Label(gbFeedback, vrstrSenderName), TextEdit(gbFeedback, "edtSenderName", "FB_SENDER_NAME"));
  form->addRow(Label(gbFeedback, vrstrAdminAddress, "FB_RECEIVER_EMAIL"),
               TextEdit(gbFeedback, "edtAdminAddress", "FB_RECEIVER_EMAIL"));
  form->addRow(Check(gbFeedback, "chkSendToManager", "FB_SEND_TO_MANAGER", vrstrSendToManager));
  // Recorded so SetTexts lines the sub-form's labels up with the outer form's once texts are set.
  subForms_.emplace_back(form, auth);
  left->addLayout(form);
  left->addWidget(MakeFeedbackTypes(gbFeedback), 1);

  // The template side edits one language's letter at a time, the one chosen in cbLanguage.
  auto* letter = Texted(new QGroupBox(gbFeedback), vrstrLetterTemplate);
  letter->setObjectName("gbLetterTemplate");
  columns->addWidget(letter, 1);
  auto* letterLayout = new QVBoxLayout(letter);
  auto* languageRow = new QHBoxLayout;
  cbLanguage = new QComboBox(letter);
  cbLanguage->setObjectName("cbLanguage");
  languageRow->addWidget(Label(letter, vrstrLanguage));
  languageRow->addWidget(cbLanguage, 1);
  letterLayout->addLayout(languageRow);
  edTemplateHeader = new QLineEdit(letter);
  edTemplateHeader->setObjectName("edTemplateHeader");
  letterLayout->addWidget(Label(letter, vrstrTemplateHeader));
  letterLayout->addWidget(edTemplateHeader);
  memTemplateMessage = new QPlainTextEdit(letter);
  memTemplateMessage->setObjectName("memTemplateMessage");
  letterLayout->addWidget(Label(letter, vrstrTemplateMessage));
  letterLayout->addWidget(memTemplateMessage, 2);
  letterLayout->addWidget(Label(letter, vrstrTemlpatesParams));
  // The placeholders as they are written in the template; the second column gets the localized
  // meaning.
  letterLayout->addWidget(Placeholders(letter, "grdFeedbackParams",
                                       {{"%1$s", &vrstrFeedbackNumber},
                                        {"%2$s", &rstrClient},
                                        {"%3$s", &vrstrAdmninEmail},
                                        {"%4$s", &vrstrFeedbackText},
                                        {"%5$s", &vrstrFeedbackType},
                                        {"%6$s", &rstrLogin}}));
  // Marks the feedback template changed on any edit of header or text, but not while
  // loadingTemplates_ is set, so filling the edits from stored templates does not count as a
  // change.
  const auto changed = [this] {
    if (!loadingTemplates_) fbChanged_ = true;
  };
  connect(edTemplateHeader, &QLineEdit::textChanged, this, changed);
  connect(memTemplateMessage, &QPlainTextEdit::textChanged, this, changed);
  // activated is raised by a user's choice, not by setting the index from code, so only the user's
  // choice switches the shown template.
  comunits::ConnectGuarded(cbLanguage, &QComboBox::activated, this,
                           [this](int index) { ChooseFeedbackLanguage(index); });
  return page;
}

QWidget* TfmSettings::MakeRecoveryPage() {
  auto* page = new QWidget;
  page->setObjectName("tsPasswordRecovery");
  auto* layout = new QVBoxLayout(page);
  chkUsePasswordRecovery = Check(page, "chkUsePasswordRecovery", "USE_PASS_RECOVERY", vrstrUsePasswordRecovery);
  layout->addWidget(chkUsePasswordRecovery);
  // Same layout as the feedback page: one container for everything under the use-recovery box,
  // with the authentication rows as an aligned sub-form.
  gbRecovery = Container(page, "gbRecovery");
  layout->addWidget(gbRecovery, 1);
  auto* columns = new QHBoxLayout(gbRecovery);
  columns->setContentsMargins(0, 0, 0, 0);
  auto* form = Form(nullptr);
  columns->addLayout(form, 1);
  form->addRow(Label(gbRecovery, rstrSMTPServer, "PR_SMTP_SERVER"),
               TextEdit(gbRecovery, "edtSMTPServer_PR", "PR_SMTP_SERVER"));
  form->addRow(Label(gbRecovery, rstrPort, "PR_SMTP_PORT"), TextEdit(gbRecovery, "edtPort_PR", "PR_SMTP_PORT"));
  chkUseAuth_PR = Check(gbRecovery, "chkUseAuth_PR", "PR_USE_AUTH", rstrAuth);
  form->addRow(chkUseAuth_PR);
  gbRecoveryAuth = Container(gbRecovery, "gbRecoveryAuth");
  auto* auth = Form(gbRecoveryAuth);
  auth->setContentsMargins(0, 0, 0, 0);
  auth->addRow(Label(gbRecoveryAuth, rstrUser, "PR_SMTP_LOGIN"),
               TextEdit(gbRecoveryAuth, "edtUser_PR", "PR_SMTP_LOGIN"));
  auth->addRow(Label(gbRecoveryAuth, rstrPass), TextEdit(gbRecoveryAuth, "edtPassword_PR", "PR_SMTP_PASSWORD"));
  form->addRow(gbRecoveryAuth);
  form->addRow(Check(gbRecovery, "chkUseSSL_PR", "PR_SMTP_USE_SSL", vrstrUseEncription));
  form->addRow(Label(gbRecovery, vrstrSenderAddress, "PR_SENDER_EMAIL"),
               TextEdit(gbRecovery, "edtSenderAddress_PR", "PR_SENDER_EMAIL"));
  form->addRow(Label(gbRecovery, vrstrSenderName), TextEdit(gbRecovery, "edtSenderName_PR", "PR_SENDER_NAME"));
  form->addRow(Label(gbRecovery, vrstrOrganizationSender),
               TextEdit(gbRecovery, "edtSenderOrganization", "PR_ORG_SENDER"));
  // The temporary password length uses a spin box, its range from the parameter's definition.
  form->addRow(Label(gbRecovery, vrstrTempPasswordLength),
               Spin(gbRecovery, "seTempPasswordLength", "PR_PASSWORD_LENGTH"));
  subForms_.emplace_back(form, auth);

  auto* letters = Texted(new QGroupBox(gbRecovery), vrstrLetterTemplate);
  letters->setObjectName("gbLetterTemplate_PR");
  columns->addWidget(letters, 1);
  auto* letterLayout = new QVBoxLayout(letters);
  auto* languageRow = new QHBoxLayout;
  cbLanguage_PR = new QComboBox(letters);
  cbLanguage_PR->setObjectName("cbLanguage_PR");
  languageRow->addWidget(Label(letters, vrstrLanguage));
  languageRow->addWidget(cbLanguage_PR, 1);
  letterLayout->addLayout(languageRow);
  edMessageHeader_PR = new QLineEdit(letters);
  edMessageHeader_PR->setObjectName("edMessageHeader_PR");
  letterLayout->addWidget(Label(letters, vrstrMessageHeaderPR));
  letterLayout->addWidget(edMessageHeader_PR);
  // Two letters per language, each with header and text, the second pair being the confirmation
  // letter.
  memMessageText_PR = new QPlainTextEdit(letters);
  memMessageText_PR->setObjectName("memMessageText_PR");
  letterLayout->addWidget(Label(letters, vrstrMessageText_PR));
  letterLayout->addWidget(memMessageText_PR, 2);
  edMessageHeaderConfirm_PR = new QLineEdit(letters);
  edMessageHeaderConfirm_PR->setObjectName("edMessageHeaderConfirm_PR");
  letterLayout->addWidget(Label(letters, vrstrMessageHeaderConfirmPR));
  letterLayout->addWidget(edMessageHeaderConfirm_PR);
  memMessageTextConfirm_PR = new QPlainTextEdit(letters);
  memMessageTextConfirm_PR->setObjectName("memMessageTextConfirm_PR");
  letterLayout->addWidget(Label(letters, vrstrMessaegText_PR_confirm));
  letterLayout->addWidget(memMessageTextConfirm_PR, 2);
  letterLayout->addWidget(Label(letters, vrstrTemlpatesParams));
  // The last row lists the paired markers as one entry rather than a numbered placeholder.
  letterLayout->addWidget(Placeholders(letters, "grdRecoveryParams",
                                       {{"%1$s", &rstrLogin},
                                        {"%2$s", &rstrPass},
                                        {"%3$s", &rstrLoginType},
                                        {"%4$s", &vrstrPAsswordRecoveryURL},
                                        {"<<<, >>>", &vrstrIterationsBlocks}}));
  // Any of the four recovery edits marks prChanged_, with the same exemption while templates load.
  const auto changed = [this] {
    if (!loadingTemplates_) prChanged_ = true;
  };
  for (QLineEdit* edit : {edMessageHeader_PR, edMessageHeaderConfirm_PR}) {
    connect(edit, &QLineEdit::textChanged, this, changed);
  }
  for (QPlainTextEdit* memo : {memMessageText_PR, memMessageTextConfirm_PR}) {
    connect(memo, &QPlainTextEdit::textChanged, this, changed);
  }
  // As with the feedback language, only a user's choice switches the shown templates.
  comunits::ConnectGuarded(cbLanguage_PR, &QComboBox::activated, this,
                           [this](int index) { ChooseRecoveryLanguage(index); });
  return page;
}

QWidget* TfmSettings::MakeSecurityPage() {
  auto* page = new QWidget;
  page->setObjectName("tsSecurity");
  auto* layout = new QVBoxLayout(page);
  // Client blocking has no parameter in controls_; its box and the radio group below are kept in
  // their own fields.
  chbUseDateDescribe = Check(page, "chbUseDateDescribe", nullptr, rstrUseBlockClient);
  layout->addWidget(chbUseDateDescribe);
  // The item order fixes the indexes: the constructor's click handler selects index 0 and clears
  // with -1.
  rgDescribes = Radio(page, "rgDescribes", vrstrClientBlock, {&rstrMonthBegin, &rstrSpecDate});
  layout->addWidget(rgDescribes);

  auto* warning = new QHBoxLayout;
  warning->addWidget(Check(page, "chkUseWarning", "USE_BLOCK_WARNING", vrstrUseClientBlock));
  warning->addWidget(Spin(page, "seWarningPeriod", "BLOCK_WARNING_DAYS"));
  // The unit after the day count is a fixed literal, not a text key, so SetTexts leaves it as is.
  warning->addWidget(new QLabel(QString::fromUtf8(kDays), page));
  warning->addStretch(1);
  layout->addLayout(warning);

  auto* grid = new QGridLayout;
  grid->addWidget(Label(page, vrstrMaxWrongPswCount), 0, 0);
  grid->addWidget(Spin(page, "sePasswordTryCount", "PSW_ATTEMPTS_COUNT"), 0, 1);
  grid->addWidget(Label(page, vrstrAlertFailedLogins), 1, 0);
  grid->addWidget(Spin(page, "seAlertFailedLogins", "ALERT_FAILED_LOGINS"), 1, 1);
  grid->addWidget(Label(page, vrstrBlockTimeout), 2, 0);
  grid->addWidget(Spin(page, "seBlockTimeout", "LOGIN_BLOCK_TIMEOUT"), 2, 1);
  // Three unit items, empty here; SetTexts fills them in this order, so index 0, 1 and 2 carry the
  // texts of vrstrS, vrstrM and vrstrH.
  cbBlockLoginHMS = new QComboBox(page);
  cbBlockLoginHMS->setObjectName("cbBlockLoginHMS");
  cbBlockLoginHMS->addItems({QString(), QString(), QString()});
  grid->addWidget(cbBlockLoginHMS, 2, 2);
  // A stretching fourth column keeps labels, spins and the unit combo packed to the left.
  grid->setColumnStretch(3, 1);
  layout->addLayout(grid);

  chkEnablePasswordSettings = Check(page, "chkEnablePasswordSettings", "ADV_PASS_SECUR", vrstrUseAdvPassSecur);
  layout->addWidget(chkEnablePasswordSettings);
  // The password rules sit in one indented container under the box that enables them.
  gbPasswordRules = Container(page, "gbPasswordRules");
  auto* rules = new QVBoxLayout(gbPasswordRules);
  rules->setContentsMargins(admincommon::kDependentIndent, 0, 0, 0);
  rules->addWidget(Check(gbPasswordRules, "chkUseNumbers", "PSW_NUMBERS_REQ", vrstrNumbersMandatoryInPsw));
  rules->addWidget(Check(gbPasswordRules, "chkUseCapitals", "PSW_CAPITALS_REQ", vrstrCapitalsMandatoryInPsw));
  rules->addWidget(Check(gbPasswordRules, "chkUseSymbols", "JVR_SYMBOLS_REQ", vrstrSymbolsMandatoryInPsw));
  rules->addWidget(Check(gbPasswordRules, "chkUseChars", "PSW_CHARS_REQ", vrstrCharsMandatoryInPsw));
  auto* length = new QHBoxLayout;
  length->addWidget(Label(gbPasswordRules, vrstrMinPasswordLength));
  length->addWidget(Spin(gbPasswordRules, "sePasswordLength", "PSW_MIN_LENGTH"));
  length->addStretch(1);
  rules->addLayout(length);
  layout->addWidget(gbPasswordRules);
  layout->addStretch(1);
  return page;
}

void TfmSettings::SetTexts() {
  // The base class sets its own texts first; everything here is re-read from the stored keys, so
  // each call retranslates the whole window.
  comunits::TDesignForm::SetTexts();
  setWindowTitle(Q(vrstrCommonSettings));
  const std::string* pages[] = {&vrstrGeneralSettings, &vrstrFeedbackSettings, &vrstrPasswordRecovery,
                                &vrstrSecuritySettings};
  // The tab texts follow the Page order used when the tabs were added.
  for (int page = 0; page < 4; ++page) pcSettings->setTabText(page, Q(*pages[page]));
  // Each widget gets its text by type: label text, button text for check boxes and radio buttons,
  // or group box title; a widget of any other type is left unchanged.
  for (const auto& [widget, key] : texts_) {
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      label->setText(Q(*key));
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      button->setText(Q(*key));
    } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
      box->setTitle(Q(*key));
    }
  }
  for (const auto& [action, key] : actionTexts_) action->setText(Q(*key));
  // Each radio group gets its caption and items again, in the order given to Radio.
  for (const RadioTexts& radio : radios_) {
    QStringList items;
    for (const std::string* item : radio.items) items << Q(*item);
    radio.box->SetTexts(Q(*radio.caption), items);
  }
  // Alignment comes after all labels have their texts, since the shared width is taken from the
  // labels' size hints.
  for (const auto& [form, sub] : subForms_) AlignSubForm(*form, *sub);
  cbBlockLoginHMS->setItemText(0, Q(vrstrS));
  cbBlockLoginHMS->setItemText(1, Q(vrstrM));
  cbBlockLoginHMS->setItemText(2, Q(vrstrH));
  // Every table child of the window, which here means the two placeholder tables, gets the same
  // two headers.
  for (QTableWidget* table : findChildren<QTableWidget*>()) {
    table->setHorizontalHeaderLabels({Q(vrstrEvJrnParam), Q(vrstrEvJrnDetail)});
  }
  // The login type is shown without its trailing blanks.
  for (const auto& [item, key] : placeholderTexts_) item->setText(Q(*key).trimmed());
}

}  // namespace jvr::webadmin
