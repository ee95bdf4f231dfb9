#pragma once

#include <cstdint>
#include <memory>

#include "ComUnits/forms/JvrBaseForm.h"

class QLabel;
class QPushButton;
class QToolBar;

namespace jvr::data {
class DataSet;
}
namespace jvr::comunits {
class ColourLegend;
class DBGrid;
}  // namespace jvr::comunits

namespace jvr::webadmin {

class TdmMain;

// Whose greatest limits the window shows.
enum class LimitsMode { Emitent = 1, Client = 2 };

// The greatest day, week and month limit that the portal lets a client set on each active service
// of an emitent: the emitent's own values, or one client's, which fall back on the emitent's where
// the client has none (those rows are drawn grey, and "Загрузить значения эмитента" drops all of
// the client's own). One service is edited in TfrmLimitEdit; a refused edit is shown with its
// reason and stores nothing. The rows are read again after every edit, on the same service.
class TfrmLimitsEdit : public comunits::TJvrBaseForm {
  Q_OBJECT
 public:
  TfrmLimitsEdit(QWidget* owner, TdmMain& dm, LimitsMode mode, std::int64_t webId);

  void SetTexts();
  // Opens the rows of the emitent or of the client, the limits at their service's decimal places.
  void OpenRows();
  [[nodiscard]] std::unique_ptr<comunits::TGridInterfaced> AssignGridInterface(comunits::DBGrid* grid) override;

  // actEditMaxLimit: the dialog over the current row; on OK the values are stored.
  void EditMaxLimitExecute();
  // actLoadDefaults (client mode): the client's own values are dropped.
  void LoadDefaultsExecute();

  [[nodiscard]] LimitsMode Mode() const noexcept { return mode_; }
  // Whether a row shows any of the emitent's values in place of the client's (client mode).
  [[nodiscard]] bool ShowsEmitentValues(int row) const;

  data::DataSet* qryLimits;
  QToolBar* tbLimits;
  QAction* actEditMaxLimit;
  QAction* actLoadDefaults;
  comunits::DBGrid* grdLimits;
  comunits::ColourLegend* pnlLegend;
  QLabel* lbLegend;
  QLabel* lbNullValueMeans;
  QPushButton* btnClose;

 public slots:
  // Closing the window closes the rows.
  void done(int result) override;

 private:
  TdmMain& dm_;
  LimitsMode mode_;
  std::int64_t webId_;

  void UpdateActions();
  void SetColumnTitles();
};

}  // namespace jvr::webadmin
