/*
 * Lays out dialog buttons in a horizontal row padded by stretches. A Right row has one leading
 * stretch, so appended buttons gather at the right. A Centre row adds a trailing stretch and
 * inserts each button before it. OkCancelRow and ExitRow build ready rows wired to the dialog's
 * accept and reject.
 */
#include "ComUnits/widgets/ButtonRow.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QStyle>

#include "ComUnits/glyphs/Glyphs.h"

namespace jvr::comunits {
namespace {

// The style's distance between two push buttons side by side.
int ButtonSpacing(const QStyle* style) {
  // A negative metric means the style leaves spacing to layoutSpacing; if that is negative too, 6
  // pixels are used.
  int spacing = style->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);
  if (spacing < 0) spacing = style->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Horizontal);
  return spacing < 0 ? 6 : spacing;
}

}  // namespace

ButtonRow::ButtonRow(Place place, QWidget* panel) : QHBoxLayout(panel), place_(place) {
  setObjectName("ButtonRow");
  // Without a panel the application style decides.
  setSpacing(ButtonSpacing(panel ? panel->style() : QApplication::style()));
  addStretch(1);
  // The second stretch keeps centred buttons between two equal stretches.
  if (place_ == Place::Centre) addStretch(1);
}

QPushButton* ButtonRow::AddButton(QWidget* parent, const QString& name, const QString& caption, int glyph) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  AddExisting(button, glyph);
  return button;
}

void DialogButton(QPushButton& button, int glyph) {
  // Glyph 0 leaves the button's icon as it is.
  if (glyph != 0) button.setIcon(GlyphIcon(glyph));
  button.setMinimumSize(ButtonRow::kButtonWidth, ButtonRow::kButtonHeight);
}

void ButtonRow::AddExisting(QPushButton* button, int glyph) {
  DialogButton(*button, glyph);
  if (place_ == Place::Centre) {
    // count() - 1 is the trailing stretch: [stretch, A, stretch] becomes [stretch, A, B, stretch].
    insertWidget(count() - 1, button);
  } else {
    addWidget(button);
  }
}

ButtonRow* OkCancelRow(QDialog& dialog, const std::string& ok, const std::string& cancel, QPushButton*& okButton,
                       QPushButton*& cancelButton, bool centred, const char* okName, const char* cancelName) {
  // The row is made without a parent; the caller's layout must take it, which gives it an owner.
  auto* row = new ButtonRow(centred ? ButtonRow::Place::Centre : ButtonRow::Place::Right);
  okButton = row->AddButton(&dialog, okName, QString::fromStdString(ok), ButtonRow::kApplyGlyph);
  // Makes OK the default button, so Enter in the dialog triggers it.
  okButton->setDefault(true);
  cancelButton = row->AddButton(&dialog, cancelName, QString::fromStdString(cancel), ButtonRow::kCancelGlyph);
  QObject::connect(okButton, &QPushButton::clicked, &dialog, &QDialog::accept);
  QObject::connect(cancelButton, &QPushButton::clicked, &dialog, &QDialog::reject);
  return row;
}

ButtonRow* ExitRow(QDialog& window, QWidget* parent, QPushButton*& button, const char* name) {
  auto* row = new ButtonRow(ButtonRow::Place::Right);
  // The caption is left empty for the window to set.
  button = row->AddButton(parent, name, {}, ButtonRow::kCloseGlyph);
  QObject::connect(button, &QPushButton::clicked, &window, &QDialog::accept);
  return row;
}

}  // namespace jvr::comunits
