#pragma once

#include <string>

#include <QHBoxLayout>

class QDialog;
class QPushButton;

namespace jvr::comunits {

// The one row of push buttons that every dialog of the programs takes. The buttons stand the
// style's spacing apart (also inside a parent layout without spacing), each at least 100 by 30 and
// wider when its caption and glyph need it, gathered at the right of the row: every dialog's
// buttons stand there. Centre is for a row whose window's design centres it (the data-window
// dialogs centre theirs in TDlgBaseForm::FormShow). Set on a panel of its own (QHBoxLayout(panel))
// the row keeps the style's margins from the panel's edges; added to a dialog's layout it lines up
// with that layout's margins, at the window margin from the bottom edge (WindowMargins.h).
class ButtonRow : public QHBoxLayout {
 public:
  enum class Place { Right, Centre };

  explicit ButtonRow(Place place = Place::Right, QWidget* panel = nullptr);

  // A button named `name` with its caption and the framework glyph `glyph` (51 apply, 52 cancel,
  // 53 close; 0 none), put after the buttons already in the row.
  QPushButton* AddButton(QWidget* parent, const QString& name, const QString& caption, int glyph = 0);
  // Puts a button made elsewhere in the row with the row's size rules (and the glyph `glyph`, when
  // not 0).
  void AddExisting(QPushButton* button, int glyph = 0);

  // The glyph of a button by what it does, one rule for every window of both programs.
  static constexpr int kApplyGlyph = 51;   // confirms, stores, runs
  static constexpr int kCancelGlyph = 52;  // gives up what the dialog holds
  static constexpr int kCloseGlyph = 53;   // closes a window that keeps nothing unsaved ("Выход")

  static constexpr int kButtonWidth = 100;
  static constexpr int kButtonHeight = 30;

 private:
  Place place_;
};

// The one size and glyph of a dialog's push button, whatever layout it stands in: at least
// ButtonRow::kButtonWidth by kButtonHeight (wider when its caption and glyph need it), with the
// framework glyph `glyph` when not 0 (the glyph by what the button does: ButtonRow::kApplyGlyph,
// kCancelGlyph, kCloseGlyph). A row's buttons take it through AddButton and AddExisting; a button
// beside a label, a progress bar or radio groups takes it here.
void DialogButton(QPushButton& button, int glyph = 0);

// A dialog's confirm and cancel pair in a ButtonRow: `okButton` (the default button, apply glyph;
// it runs the dialog's accept, overrides included) and `cancelButton` (cancel glyph; reject).
// Named "btnOK" and "btnCancel" unless the dialog names them otherwise. Answers the row, for the
// caller's layout to take.
ButtonRow* OkCancelRow(QDialog& dialog, const std::string& ok, const std::string& cancel, QPushButton*& okButton,
                       QPushButton*& cancelButton, bool centred = false, const char* okName = "btnOK",
                       const char* cancelName = "btnCancel");

// A window's one closing button ("Выход", "Закрыть") alone at the right of its row: named `name`,
// with the close glyph; it accepts `window`. The caption is the window's to set. Answers the row,
// for the caller's layout to take.
ButtonRow* ExitRow(QDialog& window, QWidget* parent, QPushButton*& button, const char* name = "btnExit");

}  // namespace jvr::comunits
