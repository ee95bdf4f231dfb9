/*
 * Each function opens one news window modal over the owner with the data module, runs it until it
 * closes and does not use its result.
 */
#include "admin/web/news/NewsWindows.h"

#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/web/news/TfmEditGroupForNews.h"
#include "admin/web/news/TfmSelectGroupForNews.h"
#include "admin/web/news/TfmSubscriberSelect.h"
#include "admin/web/news/TfrmNews.h"

namespace jvr::webadmin {

void ShowNews(QWidget* owner, TdmMain& dm) {
  auto window = comunits::MakeForm<TfrmNews>(owner, dm);
  (void)comunits::ExecModal(*window);
}

void ShowSubscriberGroups(QWidget* owner, TdmMain& dm) {
  auto window = comunits::MakeForm<TfmEditGroupForNews>(owner, dm);
  (void)comunits::ExecModal(*window);
}

void ShowGroupsForNews(QWidget* owner, TdmMain& dm, std::int64_t newsId) {
  // The news item's id goes to the window, so the marks it shows and stores belong to that item
  // only.
  auto window = comunits::MakeForm<TfmSelectGroupForNews>(owner, dm, newsId);
  (void)comunits::ExecModal(*window);
}

void ShowSubscriberSelect(QWidget* owner, TdmMain& dm, std::int64_t groupId, const std::string& caption) {
  auto window = comunits::MakeForm<TfmSubscriberSelect>(owner, dm, groupId, caption);
  (void)comunits::ExecModal(*window);
}

}  // namespace jvr::webadmin
