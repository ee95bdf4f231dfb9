#pragma once

#include <cstdint>
#include <string>

#include <QDialog>

#include "platform/svcctl/SvcTypes.h"

class QLabel;
class QProgressBar;
class QTimer;

namespace jvr::comunits {

// The small window shown while a service command waits: the pending state's name, an empty line
// and the service's display name, and a progress bar that fills over the wait hint (100 every
// 100 ms). It closes itself when the bar is full, or when the command ends.
class TfmWait : public QDialog {
  Q_OBJECT
 public:
  TfmWait(const std::string& displayName, std::uint32_t waitHintMs, svcctl::TSvcStatus kind,
          svcctl::TSvcLabelSet labelSet, QWidget* parent = nullptr);

  QLabel* lblText;
  QProgressBar* pbWait;
  QTimer* tmWait;

 private:
  void Tick();
};

}  // namespace jvr::comunits
