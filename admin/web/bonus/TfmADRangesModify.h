#pragma once

#include <cstdint>

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace jvr::webadmin {

// The range dialog: the borders "От" and "до" (whole numbers; decimals typed are rounded) and the
// percent. It judges nothing about the range: the database answers for it. Text that is no number
// at all keeps the dialog open with "Неверный диапазон", the values typed kept.
class TfmADRangesModify : public QDialog {
  Q_OBJECT
 public:
  explicit TfmADRangesModify(QWidget* parent = nullptr);

  void SetValues(std::int64_t left, std::int64_t right, double percent);
  [[nodiscard]] std::int64_t Left() const noexcept { return left_; }
  [[nodiscard]] std::int64_t Right() const noexcept { return right_; }
  [[nodiscard]] double Percent() const noexcept { return percent_; }

  // Reads the three values; accepts the dialog when all are numbers.
  void accept() override;

  QGroupBox* gbRanges;
  QLabel* lblLeft;
  QLineEdit* numedLeft;
  QLabel* lblRight;
  QLineEdit* numedRight;
  QGroupBox* gbPercents;
  QLineEdit* numedPercents;
  QPushButton* btnOK;
  QPushButton* btnCancel;

 private:
  std::int64_t left_ = 0;
  std::int64_t right_ = 0;
  double percent_ = 0;
};

}  // namespace jvr::webadmin
