#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ComUnits/forms/JvrBaseForm.h"
#include "admin/web/invitation/InvitationLogins.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace jvr::webadmin {

// "Просмотр сообщений": the letters of the entries one at a time, as they would be sent, from the
// first; "<-" and "->" move between them while there is a letter that way.
class TfrmPreviewMessage : public comunits::TJvrBaseForm {
  Q_OBJECT
 public:
  // The text of the letter to an entry.
  using LetterText = std::function<std::string(const InvitationEntry&)>;

  TfrmPreviewMessage(QWidget* owner, std::vector<InvitationEntry> entries, LetterText letterText);

  void FormCreate() override;
  void SetTexts();
  // Shows the letter at the index (kept between the first and the last entry).
  void ShowLetter(int index);
  [[nodiscard]] int Index() const noexcept { return index_; }

  QLabel* lblClient;
  QPlainTextEdit* mmMessage;
  QPushButton* btnPrev;
  QPushButton* btnNext;
  QPushButton* btnClose;

 private:
  std::vector<InvitationEntry> entries_;
  LetterText letterText_;
  int index_ = 0;
};

}  // namespace jvr::webadmin
