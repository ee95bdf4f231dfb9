#pragma once

#include <string>

class QWidget;

namespace jvr::comunits {

// Message dialog types, numbered as the callers pass them.
enum MsgDlgType : int { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3, mtCustom = 4 };

// Button sets: bit n stands for button n in this order.
enum MsgDlgBtn : int {
  mbYes = 0,
  mbNo,
  mbOK,
  mbCancel,
  mbAbort,
  mbRetry,
  mbIgnore,
  mbAll,
  mbNoToAll,
  mbYesToAll,
  mbHelp
};
using MsgDlgButtons = unsigned;
inline constexpr MsgDlgButtons kMbOK = 1u << mbOK;                             // 4
inline constexpr MsgDlgButtons kMbOKCancel = (1u << mbOK) | (1u << mbCancel);  // 12
inline constexpr MsgDlgButtons kMbYesNo = (1u << mbYes) | (1u << mbNo);        // 3

// Modal results.
enum ModalResult : int {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7,
  mrAll = 8,
  mrNoToAll = 9,
  mrYesToAll = 10
};

// The message box of the administration programs: buttons and caption from the program's
// vocabulary (DialogTexts). Escape gives Cancel, else No, else OK when the set holds one.
// HelpCtx is ignored; the Help button has no result and is not shown. Answers the modal result.
int MessageDlgLang(const std::string& Text, int DlgType, MsgDlgButtons Buttons, int HelpCtx = 0,
                   QWidget* parent = nullptr);
// The same box with a caption of the caller's.
int MessageDlgCaption(const std::string& Text, const std::string& Caption, int DlgType, MsgDlgButtons Buttons,
                      QWidget* parent = nullptr);
// The error box: the text under the error caption, with the OK button alone.
void ShowErrorBox(QWidget* parent, const std::string& text);

}  // namespace jvr::comunits
