#pragma once

#include <QString>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ComUnits/forms/DesignForm.h"
#include "admin/common/config/ParamControls.h"
#include "admin/web/portal/PortalCalls.h"
#include "admin/web/portal/PortalSettings.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTableWidgetItem;

namespace jvr::db {
class Session;
}

namespace jvr::comunits {
class RadioGroupBox;
}

namespace jvr::webadmin {

// The settings of the web portal: what it shows and allows, its sort order, client blocking, the
// feedback function with its mail server, letter template and message types, the password recovery
// with its mail server and letter templates, and the rules for logins and passwords.
class TfmSettings : public comunits::TDesignForm {
  Q_OBJECT
 public:
  enum Page { kGeneral = 0, kFeedback = 1, kRecovery = 2, kSecurity = 3 };

  // `langId` is the language of the program's texts (feedback type names are shown in it).
  TfmSettings(QWidget* owner, db::Session* session, int langId);
  ~TfmSettings() override;

  void SetTexts() override;

  // Fills the controls from the parameters as shown (LoadPortalValues); then reads the sort order,
  // the feedback types, the languages and the default language's templates.
  void SetValues(const PortalValues& values);
  [[nodiscard]] PortalValues Values() const;
  // Whether the session reads the portal's secrets: when not, their edits start empty, say whether
  // a secret is stored (`isSet`), and an empty one keeps the stored secret.
  void SetSecretsReadable(bool readable, const std::function<bool(const std::string& key)>& isSet);
  // What OK stores: the parameters, the changed templates and the sort order.
  [[nodiscard]] PortalSettingsSave SaveData() const;

  // Stores what OK took (set by the entry); a failure is shown and the window stays open.
  std::function<void(const PortalSettingsSave&)> OnSave;
  // Opens the translations of a feedback type (phrase type 4); without it the action is hidden.
  std::function<void(int typeId)> OnEditTranslation;

  // The checks of OK: the window stays open, the message names the field, whose page is shown and
  // which has the focus. True when everything needed is filled.
  bool CheckMandatory();
  void accept() override;

  // Feedback types.
  void AddFeedbackType();
  void EditFeedbackType();
  void DeleteFeedbackType();
  void EditTranslation();
  void ReloadFeedbackTypes(int currentId);
  [[nodiscard]] int CurrentFeedbackType() const;

  // Templates: the language of a set chosen as the user would.
  void ChooseFeedbackLanguage(int index);
  void ChooseRecoveryLanguage(int index);
  [[nodiscard]] bool FeedbackTemplateChanged() const noexcept { return fbChanged_; }
  [[nodiscard]] bool RecoveryTemplatesChanged() const noexcept { return prChanged_; }

  void ShowPage(int page);
  // The enabling rules of the check boxes, applied again.
  void ApplyRules();

  QTabWidget* pcSettings = nullptr;
  QAction* acAddFeedbackType = nullptr;
  QAction* acEditFeedbackType = nullptr;
  QAction* acDeleteFeedbackType = nullptr;
  QAction* acEditTranslation = nullptr;

 private:
  db::Session* session_;
  int langId_;
  bool secretsReadable_ = true;
  std::vector<FeedbackType> types_;
  std::vector<PortalLanguage> languages_;
  int fbLang_ = 0;
  int prLang_ = 0;
  bool fbChanged_ = false;
  bool prChanged_ = false;
  bool loadingTemplates_ = false;

  // Parameter controls by parameter name (edits, memos, check boxes, spin edits, combos).
  admincommon::ParamControls controls_;
  // Label of a mandatory field, by parameter name.
  std::map<std::string, QLabel*, std::less<>> labels_;
  // Widgets whose text is a vocabulary key.
  std::vector<std::pair<QWidget*, const std::string*>> texts_;
  struct RadioTexts {
    comunits::RadioGroupBox* box;
    const std::string* caption;
    std::vector<const std::string*> items;
  };
  std::vector<RadioTexts> radios_;
  std::vector<std::pair<QAction*, const std::string*>> actionTexts_;
  // Forms whose sub-form (the authentication rows) keeps the form's field column, aligned anew
  // with every language.
  std::vector<std::pair<QFormLayout*, QFormLayout*>> subForms_;
  // The placeholder lists' second column.
  std::vector<std::pair<QTableWidgetItem*, const std::string*>> placeholderTexts_;

  QWidget* page_[4]{};
  // General.
  QCheckBox* chkSendtoYDImmEnabled = nullptr;
  QRadioButton* rbSendChecksAfter = nullptr;
  QRadioButton* rbSendWithoutChecking = nullptr;
  comunits::RadioGroupBox* rgReportOrderBy = nullptr;
  comunits::RadioGroupBox* rgDROrderBy = nullptr;
  comunits::RadioGroupBox* rgTypeOfSortInWEB = nullptr;
  comunits::RadioGroupBox* rgPathType = nullptr;
  // Feedback.
  QCheckBox* chkUseFeedBack = nullptr;
  QWidget* gbFeedback = nullptr;
  QCheckBox* chkUseAuthentication = nullptr;
  QWidget* gbFeedbackAuth = nullptr;
  QListWidget* lbFeedbackTypes = nullptr;
  QWidget* tbEditTranslation_ = nullptr;
  QComboBox* cbLanguage = nullptr;
  QLineEdit* edTemplateHeader = nullptr;
  QPlainTextEdit* memTemplateMessage = nullptr;
  // Password recovery.
  QCheckBox* chkUsePasswordRecovery = nullptr;
  QWidget* gbRecovery = nullptr;
  QCheckBox* chkUseAuth_PR = nullptr;
  QWidget* gbRecoveryAuth = nullptr;
  QComboBox* cbLanguage_PR = nullptr;
  QLineEdit* edMessageHeader_PR = nullptr;
  QPlainTextEdit* memMessageText_PR = nullptr;
  QLineEdit* edMessageHeaderConfirm_PR = nullptr;
  QPlainTextEdit* memMessageTextConfirm_PR = nullptr;
  // Security.
  QCheckBox* chbUseDateDescribe = nullptr;
  comunits::RadioGroupBox* rgDescribes = nullptr;
  QCheckBox* chkEnablePasswordSettings = nullptr;
  QWidget* gbPasswordRules = nullptr;
  QComboBox* cbBlockLoginHMS = nullptr;

  template <class W>
  W* Texted(W* widget, const std::string& key);
  QLineEdit* TextEdit(QWidget* parent, const char* name, const char* param);
  QCheckBox* Check(QWidget* parent, const char* name, const char* param, const std::string& key);
  QSpinBox* Spin(QWidget* parent, const char* name, const char* param);
  QComboBox* Decimals(QWidget* parent, const char* name, const char* param);
  QLabel* Label(QWidget* parent, const std::string& key, const char* param = nullptr);
  comunits::RadioGroupBox* Radio(QWidget* parent, const char* name, const std::string& caption,
                                 std::vector<const std::string*> items);
  QWidget* MakeGeneralPage();
  QWidget* MakeFeedbackPage();
  QWidget* MakeRecoveryPage();
  QWidget* MakeSecurityPage();
  QWidget* MakeFeedbackTypes(QWidget* parent);
  QTableWidget* Placeholders(QWidget* parent, const char* name,
                             const std::vector<std::pair<const char*, const std::string*>>& rows);

  void LoadLanguages();
  void LoadFeedbackTemplate();
  void LoadRecoveryTemplates();
  [[nodiscard]] LetterTemplate ShownTemplate(int id) const;
  void StoreShown(const std::vector<int>& ids, int langId);
  void UpdateTypeActions();
  bool Missing(const std::string& param, int page);
};

}  // namespace jvr::webadmin
