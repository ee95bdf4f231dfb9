#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/common/main/LocalServices.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/portal/PortalWindows.h"
#include "admin/web/portal/TfmSettings.h"
#include "platform/db/DbError.h"
#include "tests/admin/web/PortalTestData.h"
#include "tests/admin/web/WebAdminFixture.h"
#include "tests/testutils/ModalScript.h"

namespace jvr::webadmin::test {
namespace {

using jvr::test::ModalScript;

std::string Stored(const char* name) {
  return OwnerValue("SELECT coalesce(param_val, '<null>') FROM jvr_exchange_params WHERE param_name = :n",
                    {{"n", name}});
}

void SetParams(const std::vector<std::pair<const char*, const char*>>& params) {
  if (params.empty()) return;
  std::string values;
  db::Params bound;
  for (std::size_t i = 0; i < params.size(); ++i) {
    const std::string n = std::to_string(i);
    values += (i == 0 ? "(:n" : ", (:n") + n + ", :v" + n + ")";
    bound.Set("n" + n, params[i].first);
    bound.Set("v" + n, params[i].second);
  }
  OwnerExecute("INSERT INTO jvr_exchange_params (param_name, param_val) VALUES " + values +
                   " ON CONFLICT (param_name) DO UPDATE SET param_val = EXCLUDED.param_val",
               bound);
}

// The window offscreen as the administrator, over the data module's parameters; OK stores as the
// main window's action does.
class SettingsWindow : public ConnectedAdmin {
 protected:
  KeptPortal kept;
  ModalScript script;
  std::unique_ptr<TfmSettings> form;

  // The parameters stored by the test are read by a new connection.
  void Open() {
    form.reset();
    Reconnect();
    form = comunits::MakeForm<TfmSettings>(nullptr, &dm_->Session(), 25);
    form->SetValues(LoadPortalValues(dm_->Params()));
    form->OnSave = [this](const PortalSettingsSave& save) { SavePortalSettings(dm_->Session(), dm_->Params(), save); };
  }
  template <class W>
  W* Find(const char* name) {
    auto* widget = form->findChild<W*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  QStringList Types() {
    QStringList names;
    auto* list = Find<QListWidget>("lbFeedbackTypes");
    for (int row = 0; row < list->count(); ++row) names << list->item(row)->text();
    return names;
  }
  void SelectType(const QString& name) {
    auto* list = Find<QListWidget>("lbFeedbackTypes");
    list->setCurrentItem(list->findItems(name, Qt::MatchExactly).value(0));
  }
};

// Deleting a type that messages use shows the program's words and reloads the list with the type;
// an unused one goes after the confirmation.
TEST_F(SettingsWindow, AUsedFeedbackTypeIsNotDeletedAndTheReasonIsShown) {
  (void)MakeFeedbackType("Portal test used", true);
  (void)MakeFeedbackType("Portal test free", false);
  SetParams({{"USE_FEEDBACK", "1"}});
  Open();
  SelectType("Portal test used");
  script.steps = {ModalScript::Answer(comunits::mrOk), ModalScript::Answer(comunits::mrOk)};
  form->acDeleteFeedbackType->trigger();
  EXPECT_EQ(script.Read(), (std::vector<std::string>{"Удалить запись?",
                                                     "Не возможно удалить тип обращения, т.к. существует обращение "
                                                     "с таким типом."}));
  EXPECT_TRUE(Types().contains("Portal test used"));
  EXPECT_EQ(Find<QListWidget>("lbFeedbackTypes")->currentItem()->text(), "Portal test used");

  script.Forget();
  SelectType("Portal test free");
  script.steps = {ModalScript::Answer(comunits::mrOk)};
  form->acDeleteFeedbackType->trigger();
  EXPECT_EQ(script.Read(), std::vector<std::string>{"Удалить запись?"});
  EXPECT_FALSE(Types().contains("Portal test free"));
  EXPECT_EQ(OwnerValue("SELECT count(*) FROM jvr_web_feedback_type WHERE type_name = 'Portal test free'"), "0");

  // Any other refusal is shown as the database gave it, and the list shows what is stored.
  const int gone = MakeFeedbackType("Portal test gone", false);
  form->ReloadFeedbackTypes(gone);
  OwnerExecute("DELETE FROM jvr_web_feedback_type WHERE type_id = :t", {{"t", std::int64_t{gone}}});
  script.Forget();
  script.steps = {ModalScript::Answer(comunits::mrOk), ModalScript::Answer(comunits::mrOk)};
  form->acDeleteFeedbackType->trigger();
  EXPECT_EQ(script.Read(), (std::vector<std::string>{"Удалить запись?", "ORA-01403: feedback type " +
                                                                            std::to_string(gone) + " does not exist"}));
  EXPECT_FALSE(Types().contains("Portal test gone"));
}

// A type added through the one-line dialog is stored with "\u" escapes, shown decoded and current.
TEST_F(SettingsWindow, AnAddedFeedbackTypeBecomesCurrent) {
  SetParams({{"USE_FEEDBACK", "1"}});
  Open();
  script.steps = {[](QDialog& dialog) {
    dialog.findChild<QLineEdit*>("edName")->setText("Portal test é €");
    return static_cast<int>(comunits::mrOk);
  }};
  form->acAddFeedbackType->trigger();
  EXPECT_EQ(script.seen, std::vector<std::string>{"fmEditString"});
  EXPECT_EQ(Find<QListWidget>("lbFeedbackTypes")->currentItem()->text(), "Portal test é €");
  EXPECT_EQ(OwnerValue("SELECT type_name FROM jvr_web_feedback_type WHERE type_name LIKE 'Portal test%'"),
            "Portal test \\u00E9 \\u20AC");
}

// OK stays in the window while a mandatory field of a function in use is blank, naming the field,
// showing its page and giving it the focus; the feedback function needs a type.
TEST_F(SettingsWindow, OkNamesTheFirstBlankMandatoryField) {
  const std::vector<std::pair<const char*, const char*>> filled = {{"USE_FEEDBACK", "1"},
                                                                   {"FB_SMTP_SERVER", "smtp.test"},
                                                                   {"FB_SMTP_PORT", "25"},
                                                                   {"FB_USE_AUTH", "1"},
                                                                   {"FB_SMTP_LOGIN", "user"},
                                                                   {"FB_SENDER_EMAIL", "a@test"},
                                                                   {"FB_RECEIVER_EMAIL", "b@test"},
                                                                   {"USE_PASS_RECOVERY", "1"},
                                                                   {"PR_SMTP_SERVER", "smtp.test"},
                                                                   {"PR_SMTP_PORT", "25"},
                                                                   {"PR_USE_AUTH", "0"},
                                                                   {"PR_SMTP_LOGIN", ""},
                                                                   {"PR_SENDER_EMAIL", "c@test"}};
  const struct {
    std::vector<std::pair<const char*, const char*>> params;
    bool types;
    const char* message;
    int page;
    const char* focus;
  } cases[] = {
      {{{"FB_SMTP_SERVER", " "}},
       true,
       "Не заполнено обязательное поле: SMTP-сервер",
       TfmSettings::kFeedback,
       "edtSMTPServer"},
      {{{"FB_SMTP_PORT", ""}}, true, "Не заполнено обязательное поле: Порт", TfmSettings::kFeedback, "edtSMTPPort"},
      {{{"FB_SMTP_LOGIN", ""}},
       true,
       "Не заполнено обязательное поле: Пользователь",
       TfmSettings::kFeedback,
       "edtSMTPLogin"},
      {{{"FB_RECEIVER_EMAIL", ""}},
       true,
       "Не заполнено обязательное поле: Адрес администратора",
       TfmSettings::kFeedback,
       "edtAdminAddress"},
      {{}, false, "Не заполнено ни одного типа обращения", TfmSettings::kFeedback, "lbFeedbackTypes"},
      {{{"PR_SENDER_EMAIL", ""}},
       true,
       "Не заполнено обязательное поле: Адрес отправителя",
       TfmSettings::kRecovery,
       "edtSenderAddress_PR"},
      {{{"PR_USE_AUTH", "1"}},
       true,
       "Не заполнено обязательное поле: Пользователь",
       TfmSettings::kRecovery,
       "edtUser_PR"},
  };
  // Only the types of this test: the messages of others (demo data among them) go with them.
  OwnerExecute("DELETE FROM jvr_web_phrase WHERE type_id = 4");
  OwnerExecute("DELETE FROM jvr_web_feedback_msg");
  OwnerExecute("DELETE FROM jvr_web_feedback_type");
  for (const auto& c : cases) {
    SetParams(filled);
    SetParams(c.params);
    if (c.types) (void)MakeFeedbackType("Portal test type", false);
    Open();
    script.Forget();
    script.steps = {ModalScript::Answer(comunits::mrOk)};
    form->show();
    form->accept();
    EXPECT_EQ(script.Read(), std::vector<std::string>{c.message});
    EXPECT_EQ(form->pcSettings->currentIndex(), c.page) << c.message;
    EXPECT_EQ(form->focusWidget(), form->findChild<QWidget*>(c.focus)) << c.focus;
    EXPECT_NE(form->result(), QDialog::Accepted);
    form.reset();
    OwnerExecute("DELETE FROM jvr_web_feedback_type WHERE type_name LIKE 'Portal test%'");
  }
}

// A refusal of the database is shown, the window stays open and nothing is stored.
TEST_F(SettingsWindow, AFailingOkIsShownAndStoresNothing) {
  SetParams({{"EMT_NAME", "Before"}, {"USE_FEEDBACK", "0"}, {"USE_PASS_RECOVERY", "0"}});
  Open();
  Find<QLineEdit>("edWEBOwner")->setText("After");
  Find<QLineEdit>("edtPort_PR")->setText("99999");
  script.steps = {ModalScript::Answer(comunits::mrOk)};
  form->accept();
  EXPECT_EQ(script.Read(), std::vector<std::string>{"SQLSTATE 22023: The parameter \"PR_SMTP_PORT\" takes a whole "
                                                    "number from 0 to 65535, not \"99999\""});
  EXPECT_NE(form->result(), QDialog::Accepted);
  EXPECT_EQ(Stored("EMT_NAME"), "Before");
  EXPECT_EQ(dm_->GetConfigParam("EMT_NAME"), "Before");
}

// Sending to YD right after creation shows its radio button; the check box off stores 0. Client
// blocking missing shows no choice and is stored as -1; the minimal password length shows 5.
TEST_F(SettingsWindow, CompositeControlsStoreTheirParameters) {
  SetParams({{"CAN_SEND_YD_IMM", "2"}, {"USE_FEEDBACK", "0"}, {"USE_PASS_RECOVERY", "0"}});
  OwnerExecute("DELETE FROM jvr_exchange_params WHERE param_name IN ('TYPE_BLOCK_DESCRIBE', 'PSW_MIN_LENGTH')");
  Open();
  EXPECT_TRUE(Find<QCheckBox>("chkSendtoYDImmEnabled")->isChecked());
  EXPECT_TRUE(Find<QRadioButton>("rbSendWithoutChecking")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>("chbUseDateDescribe")->isChecked());
  EXPECT_EQ(Find<QSpinBox>("sePasswordLength")->value(), 5);
  Find<QCheckBox>("chkSendtoYDImmEnabled")->click();
  EXPECT_FALSE(Find<QRadioButton>("rbSendWithoutChecking")->isEnabled());
  form->accept();
  EXPECT_EQ(form->result(), QDialog::Accepted);
  EXPECT_EQ(Stored("CAN_SEND_YD_IMM"), "0");
  EXPECT_EQ(Stored("TYPE_BLOCK_DESCRIBE"), "-1");
  EXPECT_EQ(Stored("PSW_MIN_LENGTH"), "5");
}

// A changed template asks before another language is shown: No loses the edits and shows the new
// language's template; Yes stores them under the language before.
TEST_F(SettingsWindow, SwitchingTheTemplateLanguageAsksToKeepTheChanges) {
  OwnerExecute("DELETE FROM jvr_web_feedback_template WHERE template_id = 1");
  OwnerExecute(
      "INSERT INTO jvr_web_feedback_template VALUES (1, 25, convert_to('Тема', 'UTF8'), convert_to('Текст', "
      "'UTF8')), (1, 9, convert_to('Subject', 'UTF8'), convert_to('Body', 'UTF8'))");
  SetParams({{"LANG_ID", "25"}, {"USE_FEEDBACK", "1"}});
  Open();
  auto* language = Find<QComboBox>("cbLanguage");
  auto* header = Find<QLineEdit>("edTemplateHeader");
  EXPECT_EQ(language->currentData().toInt(), 25);
  EXPECT_EQ(header->text(), "Тема");
  EXPECT_FALSE(form->FeedbackTemplateChanged());

  header->setText("Тема изменена");
  script.steps = {ModalScript::Answer(comunits::mrNo)};
  language->setCurrentIndex(language->findData(9));
  form->ChooseFeedbackLanguage(language->currentIndex());
  EXPECT_EQ(script.Read(), std::vector<std::string>{"Шаблон был изменен. Сохранить изменения?"});
  EXPECT_EQ(header->text(), "Subject");
  EXPECT_EQ(Find<QPlainTextEdit>("memTemplateMessage")->toPlainText(), "Body");

  header->setText("Subject €");
  script.steps = {ModalScript::Answer(comunits::mrYes)};
  language->setCurrentIndex(language->findData(25));
  form->ChooseFeedbackLanguage(language->currentIndex());
  EXPECT_EQ(header->text(), "Тема");
  EXPECT_EQ(OwnerValue("SELECT convert_from(template_header, 'UTF8') FROM jvr_web_feedback_template "
                       "WHERE template_id = 1 AND lang_id = 9"),
            "Subject €");
}

// The entry as the main window's action calls it: the window is "fmSettings"; the operator, whom the
// database refuses the templates, gets the refusal before any window.
TEST_F(SettingsWindow, TheEntryShowsTheWindowAndTheOperatorIsRefused) {
  script.steps = {[](QDialog& dialog) {
    // The feedback types' translations, in the plural as the transaction groups say it.
    auto* translate = dialog.findChild<QAction*>("acEditTranslation");
    EXPECT_NE(translate, nullptr);
    if (translate) {
      EXPECT_EQ(translate->text().toStdString(), "Редактировать переводы");
    }
    return ModalScript::Click("CancelBtn")(dialog);
  }};
  EXPECT_FALSE(ShowPortalSettings(nullptr, *dm_));
  EXPECT_EQ(script.seen, std::vector<std::string>{"fmSettings"});

  script.Forget();
  dm_->DisconnectSession();
  dm_->Connect(LoginParams(WebLogin::Operator));
  try {
    (void)ShowPortalSettings(nullptr, *dm_);
    ADD_FAILURE() << "the operator opened the portal settings";
  } catch (const db::DbError& e) {
    EXPECT_EQ(e.sqlState(), "42501") << e.what();
  }
  EXPECT_TRUE(script.seen.empty());
}

}  // namespace
}  // namespace jvr::webadmin::test
