/*
 * Shows every subscriber group with its ISVISIBLE mark for one news item, read through the
 * group-list routine with P_NEWS_ID set to that item. The user toggles marks or opens a group's
 * members. accept gathers every row's mark, hands them all to BindGroupsToNews, and closes the
 * window only when Guard reports that the call went through.
 */
#include "admin/web/news/TfmSelectGroupForNews.h"

#include <QAction>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/glyphs/Glyphs.h"
#include "ComUnits/widgets/ButtonRow.h"
#include "admin/web/DmMain.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/news/GroupListForms.h"
#include "admin/web/news/NewsCalls.h"
#include "admin/web/news/NewsForms.h"
#include "admin/web/news/NewsQueries.h"

namespace jvr::webadmin {

namespace {

using comunits::Q;

}  // namespace

TfmSelectGroupForNews::TfmSelectGroupForNews(QWidget* owner, TdmMain& dm, std::int64_t newsId)
    : comunits::TfrmMainJvrBaseSelect(owner), dm_(dm), newsId_(newsId) {
  setObjectName("fmSelectGroupForNews");
  ospGetGroupList = new data::DataSet(this);
  SetUpGroupListQuery(*ospGetGroupList);
  BindToProgram(*ospGetGroupList, dm_);
  // P_NEWS_ID is set before FormShow opens the list, so every read is for this news item.
  ospGetGroupList->SetParam("P_NEWS_ID", newsId_);
  SetMainDataSet(ospGetGroupList);
  actSelectSubscriber = AddMembersAction(*this, [this] { actSelectSubscriberExecute(); });
  tbMain->addActions({acFind, acFilter, acReport});
  sbMain->hide();
  SetTexts();
  resize(560, 440);
}

TfmSelectGroupForNews::~TfmSelectGroupForNews() = default;

void TfmSelectGroupForNews::SetTexts() {
  setWindowTitle(Q(vrstrSelectGroupCaption));
  btnApply->setText(Q(comunits::DialogTexts().apply));
  btnCancel->setText(Q(comunits::DialogTexts().cancel));
  // Here it gives up the choice: the cancel glyph instead of the base's close.
  btnCancel->setIcon(comunits::GlyphIcon(comunits::ButtonRow::kCancelGlyph));
  SetGroupListTexts(*this, true);
}

void TfmSelectGroupForNews::showEvent(QShowEvent* event) {
  comunits::TfrmMainJvrBaseSelect::showEvent(event);
  if (!shown_) comunits::Guard(this, [this] { FormShow(); });
}

void TfmSelectGroupForNews::FormShow() {
  shown_ = true;
  // Close and then Open runs the routine again with the current parameter.
  ospGetGroupList->Close();
  ospGetGroupList->Open();
  SetGroupListTexts(*this, true);
  dbgMain->setFocus();
}

void TfmSelectGroupForNews::actSelectSubscriberExecute() { OpenMembersOfCurrent(dm_, *ospGetGroupList, this); }

void TfmSelectGroupForNews::accept() {
  const bool stored = comunits::Guard(this, [this] {
    data::DataSet& ds = *ospGetGroupList;
    // A pending edit is posted first so that the last toggled mark counts.
    if (ds.IsEditing()) ds.Post();
    std::vector<GroupMark> marks;
    if (ds.IsActive()) {
      const int id = ds.FieldIndex("GROUP_ID");
      const int mark = ds.FieldIndex("ISVISIBLE");
      for (int row = 0; row < ds.RecordCount(); ++row) {
        // A mark of 1 binds the group; any other value, null included, is sent as 0. An inactive
        // list sends an empty vector.
        marks.push_back({ds.Value(row, id).toLongLong(), ds.Value(row, mark).toInt() == 1 ? 1 : 0});
      }
    }
    try {
      BindGroupsToNews(dm_.Session(), newsId_, marks);
    } catch (...) {
      // On a refusal the list is read again to show the stored marks. An error from that read is
      // dropped so that the first error is the one rethrown to Guard.
      try {
        ds.Refresh();
      } catch (...) {
      }
      throw;
    }
  });
  if (stored) comunits::TfrmMainJvrBaseSelect::accept();
}

}  // namespace jvr::webadmin
