/*
 * Pages through prepared letters one at a time in a read-only text box that does not wrap lines.
 * The constructor only builds the widgets and wires the arrows to ShowLetter with the current
 * index plus or minus one. FormCreate then sets the texts and shows the first letter. ShowLetter
 * is the single place that moves index_, sets which arrows are enabled and asks the letterText_
 * callback for the text, so a letter is built only when it is shown.
 */
#include "admin/web/invitation/TfrmPreviewMessage.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/widgets/ButtonRow.h"
#include "admin/web/WebAdminTexts.h"

namespace jvr::webadmin {

using comunits::Q;

TfrmPreviewMessage::TfrmPreviewMessage(QWidget* owner, std::vector<InvitationEntry> entries, LetterText letterText)
    : comunits::TJvrBaseForm(owner), entries_(std::move(entries)), letterText_(std::move(letterText)) {
  setObjectName("frmPreviewMessage");
  auto* layout = new QVBoxLayout(this);
  lblClient = new QLabel(this);
  lblClient->setObjectName("lblClient");
  mmMessage = new QPlainTextEdit(this);
  mmMessage->setObjectName("mmMessage");
  mmMessage->setReadOnly(true);
  mmMessage->setLineWrapMode(QPlainTextEdit::NoWrap);
  layout->addWidget(lblClient);
  layout->addWidget(mmMessage, 1);
  auto* buttons = new QHBoxLayout;
  btnPrev = new QPushButton("<-", this);
  btnPrev->setObjectName("btnPrev");
  btnNext = new QPushButton("->", this);
  btnNext->setObjectName("btnNext");
  btnClose = new QPushButton(this);
  btnClose->setObjectName("btnClose");
  // One size for the row: the arrows are the dialogs' buttons too.
  comunits::DialogButton(*btnPrev);
  comunits::DialogButton(*btnNext);
  comunits::DialogButton(*btnClose, comunits::ButtonRow::kCloseGlyph);
  buttons->addWidget(btnPrev);
  buttons->addWidget(btnNext);
  buttons->addStretch();
  buttons->addWidget(btnClose);
  layout->addLayout(buttons);
  // The index may step past either end here; ShowLetter clamps it back into range.
  connect(btnPrev, &QPushButton::clicked, this, [this] { ShowLetter(index_ - 1); });
  connect(btnNext, &QPushButton::clicked, this, [this] { ShowLetter(index_ + 1); });
  connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
  resize(640, 520);
}

void TfrmPreviewMessage::FormCreate() {
  comunits::TJvrBaseForm::FormCreate();
  SetTexts();
  ShowLetter(0);
}

void TfrmPreviewMessage::SetTexts() {
  setWindowTitle(Q(vrstrMessagesPreview));
  btnPrev->setToolTip(Q(vrstrPrevLetter));
  btnNext->setToolTip(Q(vrstrNextLetter));
  btnClose->setText(Q(rstrClose));
}

void TfrmPreviewMessage::ShowLetter(int index) {
  const int last = static_cast<int>(entries_.size()) - 1;
  // With 3 entries last is 2, so ShowLetter(5) shows index 2 with "->" disabled. With no entries
  // last is -1: index_ stays 0, both arrows are disabled, and the early return leaves the label
  // and text as they were.
  index_ = std::clamp(index, 0, std::max(last, 0));
  btnPrev->setEnabled(index_ > 0);
  btnNext->setEnabled(index_ < last);
  if (entries_.empty()) return;
  const InvitationEntry& entry = entries_[static_cast<std::size_t>(index_)];
  // The label and the text are both taken from the same clamped entry, so they always describe one
  // letter.
  lblClient->setText(Q(vrstrLetterForClient + ": " + entry.info.name));
  // The callback is called again each time a letter is shown, inside comunits::Guard with this
  // form.
  comunits::Guard(this, [&] { mmMessage->setPlainText(Q(letterText_(entry))); });
}

}  // namespace jvr::webadmin
