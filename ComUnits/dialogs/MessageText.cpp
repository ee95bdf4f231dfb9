/*
 * Prepares a message box's label. Hyphenated words are bound with a word joiner, the lines are
 * measured with QTextLayout, and the label is either left unwrapped or wrapped at a limit taken
 * from the screen's width.
 */
#include "ComUnits/dialogs/MessageText.h"

#include <algorithm>
#include <cmath>

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTextLayout>

namespace jvr::comunits {
namespace {

constexpr QChar kWordJoiner{0x2060};

// The widest a message's text may stand before it wraps, and the widest it may ever be.
int SoftLimit(const QScreen* screen) {
  // Without a screen a width of 1024 is assumed; a 1920-pixel screen gives min(960, 500) = 500, an
  // 800-pixel one 400.
  const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
  return std::min(screenWidth / 2, 500);
}

int HardLimit(const QScreen* screen) {
  const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
  // The screen less 100 pixels, never under the soft limit: 1920 gives 1820.
  return std::max(SoftLimit(screen), screenWidth - 100);
}

}  // namespace

QString KeepHyphenatedWords(const QString& text) {
  QString kept;
  kept.reserve(text.size() + 4);
  for (qsizetype i = 0; i < text.size(); ++i) {
    kept += text[i];
    // A joiner is added only after a hyphen with a letter or digit before it and a letter after
    // it, so leading, trailing and spaced hyphens are left as they are.
    if (text[i] == u'-' && i > 0 && i + 1 < text.size() && text[i - 1].isLetterOrNumber() && text[i + 1].isLetter()) {
      kept += kWordJoiner;
    }
  }
  return kept;
}

int WidestLine(const QLabel& label, const QString& text, int width) {
  QTextOption option;
  // Width 0 means manual wrap on a 1e6-pixel line, so each newline-separated paragraph is measured
  // as one whole line.
  option.setWrapMode(width > 0 ? QTextOption::WordWrap : QTextOption::ManualWrap);
  qreal widest = 0;
  for (const QString& paragraph : text.split(u'\n')) {
    QTextLayout layout(paragraph, label.font());
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(width > 0 ? width : 1e6);
      widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
  }
  return static_cast<int>(std::ceil(widest));
}

void FitMessageLabel(QLabel& label, const QString& text) {
  const QString shown = KeepHyphenatedWords(text);
  label.setTextFormat(Qt::PlainText);
  label.setText(shown);
  const QScreen* screen = label.screen() ? label.screen() : QGuiApplication::primaryScreen();
  const int soft = SoftLimit(screen);
  // If the widest unwrapped line fits the soft limit, the lines are kept whole and the label takes
  // the text's own width.
  if (WidestLine(label, shown, 0) <= soft) {
    label.setWordWrap(false);
    return;
  }
  label.setWordWrap(true);
  // A word longer than the limit widens the text, up to the screen's.
  label.setFixedWidth(std::min(WidestLine(label, shown, soft), HardLimit(screen)));
}

}  // namespace jvr::comunits
