#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ComUnits/forms/MainJvr.h"
#include "admin/web/coupons/ArchiveRun.h"

class QDateEdit;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;

namespace jvr::comunits {
class DBNavigator;
}

namespace jvr::db {
class Session;
}

namespace jvr::webadmin {

// "Перенос талонов в архив": the archive sessions so far, a new session for the coupons created
// before a chosen date, or the continuation of one that did not finish. Archiving is refused while
// other programs are connected to the web database. A run goes on in the background: the window
// shows that it works and stays responsive, takes no other command and cannot be closed until the
// run has ended.
class TfrmCouponsArchive : public comunits::TfmMainJVR {
  Q_OBJECT
 public:
  // The window over `session`, reading the sessions of `schema` (a plain identifier).
  TfrmCouponsArchive(QWidget* owner, const QString& schema, db::Session* session);
  ~TfrmCouponsArchive() override;

  void FormCreate() override;
  // Opens the list again; the date goes to the first day of the current month.
  void FormShow();
  // Whether other programs are connected (true also when the check itself failed).
  [[nodiscard]] bool HasActiveSessions();
  // Checks, asks and starts the run (see ArchiveStep); the answer comes when it ends.
  void btnArchiveCouponsClick();
  // Closes the window, asking first while a session is unfinished: OK closes it (accepted), Cancel
  // keeps it open. Closing with Escape or the window's frame asks the same.
  void btnCloseClick();
  void reject() override;

  [[nodiscard]] bool Running() const noexcept { return run_ != nullptr; }

  data::DataSet* oqArchiveData;
  comunits::DBGrid* dbgArchiveData;
  comunits::DBNavigator* DBNavigator1;
  QMenu* popMenu;
  QLabel* lblDateOf;
  QDateEdit* dtpArchiveDate;
  QPushButton* btnArchiveCoupons;
  QProgressBar* pbArchive;
  QPushButton* btnClose;

 private:
  db::Session& session_;
  std::string schema_;
  std::unique_ptr<ArchiveRun> run_;

  void StartRun(std::int64_t archiveId);
  void RunEnded(const ArchiveOutcome& outcome);
  void SetRunning(bool running);
  void RefreshList();
};

}  // namespace jvr::webadmin
