/*
 * Builds the wait dialog. It shows a plain-text label with the status name, a blank line and the
 * display name, and a progress bar ranged over the wait hint in milliseconds. A 100 ms timer
 * advances the bar until it is full and then closes the dialog.
 */
#include "ComUnits/svc/TfmWait.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <climits>

namespace jvr::comunits {

TfmWait::TfmWait(const std::string& displayName, std::uint32_t waitHintMs, svcctl::TSvcStatus kind,
                 svcctl::TSvcLabelSet labelSet, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName("fmWait");
  setWindowTitle("Service Control");
  // Closing also deletes the dialog, which clears the QPointer that tracks the shown window.
  setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(this);
  lblText = new QLabel(this);
  lblText->setObjectName("lblText");
  lblText->setWordWrap(true);
  lblText->setTextFormat(Qt::PlainText);
  // Built from the status name's UTF-8 bytes with an explicit length, so no terminator is needed.
  lblText->setText(QString::fromUtf8(svcctl::StatusName(kind, labelSet).data(),
                                     static_cast<int>(svcctl::StatusName(kind, labelSet).size())) +
                   "\n\n" + QString::fromStdString(displayName));
  layout->addWidget(lblText);
  pbWait = new QProgressBar(this);
  pbWait->setObjectName("pbWait");
  pbWait->setTextVisible(false);
  // The hint is clamped to INT_MAX because the bar takes an int; a hint of 0 gives the range 0 to
  // 0.
  pbWait->setRange(0, static_cast<int>(std::min<std::uint32_t>(waitHintMs, INT_MAX)));
  pbWait->setValue(0);
  layout->addWidget(pbWait);
  setMinimumWidth(300);
  tmWait = new QTimer(this);
  tmWait->setInterval(100);
  connect(tmWait, &QTimer::timeout, this, &TfmWait::Tick);
  tmWait->start();
}

void TfmWait::Tick() {
  // Steps by 100 or by what remains, so the bar never overshoots: with a maximum of 250 the values
  // are 100, 200, 250, then it closes; with 0 it closes on the first tick.
  const int next = pbWait->value() + std::min(100, pbWait->maximum() - pbWait->value());
  pbWait->setValue(next);
  if (next >= pbWait->maximum()) close();
}

}  // namespace jvr::comunits
