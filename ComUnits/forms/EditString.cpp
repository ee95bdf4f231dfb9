/*
 * Implements a one-line text dialog on the design form. The constructor puts a line edit in the
 * client area and moves OkBtn from a plain accept onto the acOk action, so the button follows the
 * action's enabled state, text and icon. ActionList1Update enables acOk from the edited text.
 * EditStringDialog creates the form, fills it, runs it modally and converts the text between its
 * escaped and plain forms.
 */
#include "ComUnits/forms/EditString.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ComUnits/LangUtils.h"
#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/forms/FormFactory.h"
#include "ComUnits/forms/Glyphs.h"
#include "ComUnits/texts/ComResources.h"
#include "ComUnits/widgets/FormAction.h"

namespace jvr::comunits {

TfmEditString::TfmEditString(QWidget* parent) : TDesignForm(parent) {
  setObjectName("fmEditString");
  pnlEditString = new QWidget(pnlClient);
  pnlEditString->setObjectName("pnlEditString");
  auto* client = new QVBoxLayout(pnlClient);
  client->addWidget(pnlEditString);
  auto* layout = new QVBoxLayout(pnlEditString);
  edName = new QLineEdit(pnlEditString);
  edName->setObjectName("edName");
  QFont f = edName->font();
  f.setFamily("Tahoma");
  edName->setFont(f);
  edName->setMaxLength(50);
  layout->addWidget(edName);
  // The button shows its action: caption, state and the apply glyph beside the cancel one.
  acOk = MakeFormAction(this, "acOk", FrameworkGlyph(51), {}, [this] { acOkExecute(); });
  acOk->setText(comres::kApply);
  OkBtn->setIcon(acOk->icon());
  // After the disconnect, a click closes the dialog only through acOkExecute.
  disconnect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
  // Marks OkBtn as driven by an action, so the design form's default glyph and caption are not
  // applied to it.
  OkBtn->setProperty("action", QVariant::fromValue<QObject*>(acOk));
  connect(OkBtn, &QPushButton::clicked, acOk, &QAction::trigger);
  connect(acOk, &QAction::changed, this, [this] {
    OkBtn->setEnabled(acOk->isEnabled());
    OkBtn->setText(acOk->text());
    OkBtn->setIcon(acOk->icon());
  });
  connect(edName, &QLineEdit::textChanged, this, &TfmEditString::ActionList1Update);
  resize(360, 110);
}

void TfmEditString::acOkExecute() {
  // Closes with mrOk only while acOk is enabled, that is, while the trimmed text is not empty.
  if (acOk->isEnabled()) done(mrOk);
}

void TfmEditString::ActionList1Update() { acOk->setEnabled(!edName->text().trimmed().isEmpty()); }

int EditStringDialog(const std::string& Caption, int MaxLength, std::string& Text, QWidget* parent) {
  auto form = MakeForm<TfmEditString>(parent);
  form->setWindowTitle(QString::fromStdString(Caption));
  form->acOk->setText(QString::fromStdString(DialogTexts().apply));
  form->CancelBtn->setText(QString::fromStdString(DialogTexts().canceling));
  form->edName->setMaxLength(MaxLength);
  form->edName->setText(QString::fromStdString(DecodeUnicodeEscapes(Text)));
  // Called directly because setting an empty text into an empty edit emits no textChanged, which
  // would leave acOk enabled for a blank text.
  form->ActionList1Update();
  const int result = ExecModal(*form);
  // Text is written back only on OK; cancelling leaves the caller's string unchanged.
  if (result == mrOk) Text = EncodeUnicodeEscapes(form->edName->text().toStdString());
  // A window closed with Escape or the close box ends as QDialog::Rejected (0), which is reported
  // as mrCancel.
  return result == QDialog::Rejected ? int(mrCancel) : result;
}

}  // namespace jvr::comunits
