/*
 * Opens the login dialogs modally and tells the caller what happened. Each entry point builds its
 * form with MakeForm, loads it where needed and runs it with ExecModal; an accepted dialog has
 * already stored its change. The password dialogs get the LoginPasswords operations and a flag,
 * read from the side parameters, saying whether the portal's password rules apply.
 */
#include <QString>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/common/main/LocalServices.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/clients/ClientsWindows.h"
#include "admin/web/clients/TfmLoginAdd.h"
#include "admin/web/clients/TfmLoginPassEdit.h"
#include "admin/web/clients/TfrmLoginEdit.h"

namespace jvr::webadmin {

namespace {

// The portal checks passwords against its rules when ADV_PASS_SECUR is exactly "1".
bool AdvancedSecurity(const admincommon::SideParams& params) {
  // A side-parameter set without a getter is treated as rules off, instead of calling an empty
  // function.
  return params.get && params.get("ADV_PASS_SECUR") == "1";
}

}  // namespace

bool EditLogin(QWidget* owner, const std::string& schema, db::Session& session, const data::DataSet& logins) {
  // A closed or empty data set gives nothing to edit: no dialog appears and the answer is false.
  if (!logins.IsActive() || logins.IsEmpty()) return false;
  auto form = comunits::MakeForm<TfrmLoginEdit>(owner, comunits::Q(schema), &session);
  form->LoadRow(logins);
  return comunits::ExecModal(*form) == QDialog::Accepted;
}

std::int64_t AddLogin(QWidget* owner, const std::string& schema, db::Session& session, std::int64_t clientId,
                      const admincommon::SideParams& params, const LoginPasswords& passwords) {
  auto form = comunits::MakeForm<TfmLoginAdd>(owner, comunits::Q(schema), &session, clientId, passwords,
                                              AdvancedSecurity(params));
  // Holders are loaded after construction, so the holder combo is filled before the dialog shows.
  form->LoadHolders();
  // 0 stands for cancel; an accepted dialog answers the id that CreateWebLogin returned.
  return comunits::ExecModal(*form) == QDialog::Accepted ? form->NewLoginId() : 0;
}

bool EditLoginPassword(QWidget* owner, std::int64_t loginId, const std::string& login,
                       const admincommon::SideParams& params, const LoginPasswords& passwords) {
  auto form =
      comunits::MakeForm<TfmLoginPassEdit>(owner, loginId, comunits::Q(login), passwords, AdvancedSecurity(params));
  return comunits::ExecModal(*form) == QDialog::Accepted;
}

void UnlockLogin(QWidget* owner, db::Session& session, std::int64_t loginId) {
  // If unlocking throws, the information message is not shown.
  UnlockWebLogin(session, loginId);
  (void)comunits::MessageDlgLang(vrstrLoginUnlocked, comunits::mtInformation, comunits::kMbOK, 0, owner);
}

}  // namespace jvr::webadmin
