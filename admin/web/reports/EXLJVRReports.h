#pragma once

#include "admin/web/reports/EXLJVRBaseReport.h"

// The three reports of JVRAdmin.
namespace jvr::webadmin {

// Client visits per emitent in the period (sheet JVRCountVisit): per client its last visit and its
// number of visits, a total per emitent and in all.
class TEXLJVRClientVisitsReport : public TEXLJVRBaseReport {
  Q_OBJECT
 public:
  TEXLJVRClientVisitsReport(QObject* owner, const QString& schema, db::Session* session);
  void FillReportData() override;
  void FillDictionary() override;
  [[nodiscard]] data::DataSet* GetDefaultStoredProc() override { return spVisits; }

  data::DataSet* spVisits;  // JVR_UTILS.GET_COUNT_WEB_CLIENTS_VISITS
};

// The number of clients per emitent that worked in the portal in the period (sheet
// JVRCountVisitByEmitent), with the total.
class TEXLJVRCountClientsWorkInWeb : public TEXLJVRBaseReport {
  Q_OBJECT
 public:
  TEXLJVRCountClientsWorkInWeb(QObject* owner, const QString& schema, db::Session* session);
  void FillReportData() override;
  void FillDictionary() override;
  [[nodiscard]] data::DataSet* GetDefaultStoredProc() override { return spClients; }

  data::DataSet* spClients;  // JVR_UTILS.GET_COUNT_VISITS_BY_EMITENT
};

// The clients' logins (sheet JVRLogins with a group per client, else JVRLoginsSimple), filtered on
// the client state (-1 all).
class TEXLJVRLoginClients : public TEXLJVRBaseReport {
  Q_OBJECT
 public:
  TEXLJVRLoginClients(QObject* owner, bool grouping, const QString& schema, db::Session* session);
  void FillReportData() override;
  void FillDictionary() override;
  [[nodiscard]] data::DataSet* GetDefaultStoredProc() override { return nullptr; }

  // -1 all, 4 with subscription, 2 invited.
  void SetStateFilter(int state) noexcept { stateFilter_ = state; }
  [[nodiscard]] int StateFilter() const noexcept { return stateFilter_; }
  [[nodiscard]] bool Grouping() const noexcept { return grouping_; }

  data::DataSet* qryLogins;

 private:
  bool grouping_;
  int stateFilter_ = -1;
};

}  // namespace jvr::webadmin
