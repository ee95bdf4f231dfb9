#pragma once

#include <array>
#include <functional>

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QToolButton;

namespace jvr::data {
class DataSet;
}

namespace jvr::comunits {

// The record navigator of a dataset: ten buttons in a row (first, prior, next, last, insert,
// delete, edit, post, cancel, refresh), of which the window shows those it names. Buttons are
// enabled as the dataset's cursor and state allow; a failing action shows its error.
class DBNavigator : public QWidget {
  Q_OBJECT

 public:
  enum Button { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };
  static constexpr int kButtonCount = 10;
  // First, prior, next, last and refresh: the navigator of a list that is browsed, not edited.
  static constexpr unsigned kBrowseButtons =
      1u << nbFirst | 1u << nbPrior | 1u << nbNext | 1u << nbLast | 1u << nbRefresh;

  explicit DBNavigator(QWidget* parent = nullptr);

  void SetDataSet(data::DataSet* dataSet);
  [[nodiscard]] data::DataSet* GetDataSet() const noexcept { return dataSet_; }

  // The buttons shown, as a set of 1 << Button; all ten by default.
  void SetVisibleButtons(unsigned buttons);
  [[nodiscard]] unsigned VisibleButtons() const noexcept { return visible_; }

  // The ten buttons in the order of Button.
  [[nodiscard]] QToolButton* ButtonOf(Button button) const { return buttons_[static_cast<std::size_t>(button)]; }

  // The framework's glyphs on the ten buttons (when the glyph library is loaded, which it always is
  // in this build).
  void LoadGlyphs();
  // The ten hints in the order of Button (missing ones empty).
  void SetHints(const QStringList& hints);

  // What the delete button does instead of deleting the current row (nothing happens without a
  // dataset either way).
  void SetDeleteHandler(std::function<void()> handler) { deleteHandler_ = std::move(handler); }

  // Runs a button's action as a click would.
  void BtnClick(Button button);

 private:
  std::array<QToolButton*, kButtonCount> buttons_{};
  QPointer<data::DataSet> dataSet_;
  unsigned visible_ = (1u << kButtonCount) - 1;
  std::function<void()> deleteHandler_;

  void UpdateButtons();
};

}  // namespace jvr::comunits
