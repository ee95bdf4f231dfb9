/*
 * Runs the archiving procedure on a worker thread, catches every failure into an ArchiveOutcome,
 * and queues the finished callback to the host's thread.
 */
#include "admin/web/coupons/ArchiveRun.h"

#include <QMetaObject>
#include <QObject>

#include "platform/db/Session.h"

namespace jvr::webadmin {

ArchiveRun::ArchiveRun(QObject* host, db::Session& session, db::Timestamp date, std::int64_t archiveId,
                       Finished finished) {
  // The session is captured by reference, so it must outlive the run; the callback is moved into
  // the thread.
  thread_ = std::jthread([this, host, &session, date, archiveId, finished = std::move(finished)] {
    ArchiveOutcome outcome;
    try {
      (void)session.CallProcedure("JVR_UTILS.ARCHIVE_COUPONS",
                                  db::Params{{"P_DATE", date}, {"P_CUR_ARCHIVE_ID", archiveId}});
    } catch (const db::DbError& e) {
      outcome.dbError = e;
    } catch (const std::exception& e) {
      outcome.otherError = e.what();
    } catch (...) {
      outcome.otherError = "Unknown error";
    }
    // done_ is set before the callback is queued, so Done() is true by the time finished runs.
    done_ = true;
    QMetaObject::invokeMethod(
        host, [finished, outcome] { finished(outcome); }, Qt::QueuedConnection);
  });
}

ArchiveRun::~ArchiveRun() {
  // Waits for a run still in progress.
  if (thread_.joinable()) thread_.join();
}

}  // namespace jvr::webadmin
