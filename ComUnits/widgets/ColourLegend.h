#pragma once

#include <vector>

#include <QColor>
#include <QSize>
#include <QStringList>
#include <QWidget>

class QLabel;

namespace jvr::comunits {

// The legend of a list's row colours: one entry per colour, in the order given, one under the
// other. An entry is a framed square of its colour with its caption beside it, or, when no square
// size is given, its caption written in black on its colour. A caption that may wrap keeps its
// square at its first line. The legend has no margins of its own: it stands where its owner puts it.
class ColourLegend : public QWidget {
 public:
  ColourLegend(QWidget* parent, const std::vector<QColor>& colours, QSize square, bool wrap = false);

  // The captions, one per colour in the legend's order (the window's texts, set again with the language).
  void SetCaptions(const QStringList& captions);
  [[nodiscard]] int Count() const noexcept { return static_cast<int>(captions_.size()); }
  [[nodiscard]] QLabel* Caption(int entry) const { return captions_.at(entry); }
  // The entry's square; none when the caption is written on the colour.
  [[nodiscard]] QLabel* Square(int entry) const { return squares_.empty() ? nullptr : squares_.at(entry); }

 private:
  std::vector<QLabel*> squares_;
  std::vector<QLabel*> captions_;
};

}  // namespace jvr::comunits
