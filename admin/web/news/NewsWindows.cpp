#include "admin/web/news/NewsWindows.h"

#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/web/news/TfmEditGroupForNews.h"
#include "admin/web/news/TfmSelectGroupForNews.h"
#include "admin/web/news/TfmSubscriberSelect.h"
#include "admin/web/news/TfrmNews.h"

namespace jvr::webadmin {

void ShowNews(TdmMain& dm, QWidget* parent) {
  auto window = comunits::MakeForm<TfrmNews>(parent, dm);
  (void)comunits::ExecModal(*window);
}

void ShowSubscriberGroups(TdmMain& dm, QWidget* parent) {
  auto window = comunits::MakeForm<TfmEditGroupForNews>(parent, dm);
  (void)comunits::ExecModal(*window);
}

void ShowGroupsForNews(TdmMain& dm, std::int64_t newsId, QWidget* parent) {
  auto window = comunits::MakeForm<TfmSelectGroupForNews>(parent, dm, newsId);
  (void)comunits::ExecModal(*window);
}

void ShowSubscriberSelect(TdmMain& dm, std::int64_t groupId, const std::string& caption, QWidget* parent) {
  auto window = comunits::MakeForm<TfmSubscriberSelect>(parent, dm, groupId, caption);
  (void)comunits::ExecModal(*window);
}

}  // namespace jvr::webadmin
