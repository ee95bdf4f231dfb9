/*
 * Builds a grid with one row per colour. When a valid, non-empty square size is given, column 0
 * holds a fixed-size framed colour label and column 1 its caption. Otherwise a single cell holds
 * the caption painted in black on its colour. SetCaptions fills the captions later and requires
 * exactly one per colour.
 */
#include "ComUnits/widgets/ColourLegend.h"

#include <stdexcept>

#include <QGridLayout>
#include <QLabel>

namespace jvr::comunits {
namespace {

QLabel* ColourLabel(QWidget* parent, const QColor& colour) {
  auto* label = new QLabel(parent);
  label->setFrameShape(QFrame::Box);
  // Without auto-fill the label does not paint its Window colour, and the colour would not show.
  label->setAutoFillBackground(true);
  QPalette palette = label->palette();
  palette.setColor(QPalette::Window, colour);
  label->setPalette(palette);
  return label;
}

}  // namespace

ColourLegend::ColourLegend(QWidget* parent, const std::vector<QColor>& colours, QSize square, bool wrap)
    : QWidget(parent) {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  // A default QSize() is invalid and an empty size has zero area; either selects caption-on-colour
  // mode.
  const bool squares = square.isValid() && !square.isEmpty();
  for (int row = 0; row < static_cast<int>(colours.size()); ++row) {
    QLabel* caption = nullptr;
    if (squares) {
      QLabel* box = ColourLabel(this, colours[row]);
      box->setObjectName(QString("Square%1").arg(row));
      box->setFixedSize(square);
      // With wrapping, the square is pinned to the top so it stays beside the caption's first
      // line.
      grid->addWidget(box, row, 0, wrap ? Qt::AlignTop : Qt::Alignment());
      squares_.push_back(box);
      caption = new QLabel(this);
      grid->addWidget(caption, row, 1);
    } else {
      caption = ColourLabel(this, colours[row]);
      caption->setMargin(2);
      QPalette palette = caption->palette();
      palette.setColor(QPalette::WindowText, Qt::black);
      caption->setPalette(palette);
      grid->addWidget(caption, row, 0);
    }
    caption->setObjectName(QString("Caption%1").arg(row));
    caption->setWordWrap(wrap);
    captions_.push_back(caption);
  }
  // The caption column takes the spare width: column 1 beside squares, column 0 otherwise.
  grid->setColumnStretch(squares ? 1 : 0, 1);
}

void ColourLegend::SetCaptions(const QStringList& captions) {
  // A count mismatch throws before any caption changes.
  if (captions.size() != Count()) throw std::logic_error("ColourLegend: one caption per colour");
  for (int entry = 0; entry < Count(); ++entry) captions_[entry]->setText(captions[entry]);
}

}  // namespace jvr::comunits
