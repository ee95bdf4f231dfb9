/*
 * Shows the news items in an upper grid and, in a lower grid tied to the current item through
 * NEWS_ID, the groups that item is bound to. The constructor builds both queries, the toolbar
 * actions and the split layout, and the first show reads the data. UpdateActions keeps edit,
 * delete and group binding enabled only while a news row exists. Add and edit open the item
 * editor, store the result through the session and then reload the list on the affected row.
 * Delete asks first, then moves the current row to a neighbour once the item is gone.
 */
#include "admin/web/news/TfrmNews.h"

#include <QAction>
#include <QDateTime>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/ConnectGuarded.h"
#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/forms/StoreAndReturn.h"
#include "ComUnits/glyphs/Glyphs.h"
#include "ComUnits/grid/ColumnTable.h"
#include "ComUnits/grid/DBGrid.h"
#include "ComUnits/grid/DBNavigator.h"
#include "ComUnits/widgets/ButtonRow.h"
#include "ComUnits/widgets/FormAction.h"
#include "ComUnits/widgets/WindowMargins.h"
#include "admin/web/DmMain.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/news/NewsForms.h"
#include "admin/web/news/NewsQueries.h"
#include "admin/web/news/NewsWindows.h"

namespace jvr::webadmin {

namespace {

using comunits::Q;

// Copies the date and time fields one by one, so anything below whole seconds is dropped:
// 10:15:30.750 becomes 10:15:30.
db::Timestamp TimestampOf(const QDateTime& at) {
  return {at.date().year(), at.date().month(),  at.date().day(),
          at.time().hour(), at.time().minute(), at.time().second()};
}

}  // namespace

TfrmNews::TfrmNews(QWidget* owner, TdmMain& dm) : comunits::TfmMainJVR(owner), dm_(dm) {
  setObjectName("frmNews");
  oqNews = new data::DataSet(this);
  SetUpNewsQuery(*oqNews);
  oqGroupNews = new data::DataSet(this);
  SetUpGroupNewsQuery(*oqGroupNews);
  for (data::DataSet* ds : {oqNews, oqGroupNews}) BindToProgram(*ds, dm_);
  // Makes the group query follow the current news row: its news_id parameter is taken from the
  // NEWS_ID field of oqNews.
  oqGroupNews->SetMaster(oqNews, {{"NEWS_ID", "news_id"}});

  dbnNews = new comunits::DBNavigator(tbMain);
  dbnNews->setObjectName("dbnNews");
  dbnNews->SetVisibleButtons(comunits::DBNavigator::kBrowseButtons);
  tbMain->addWidget(dbnNews);
  tbMain->addSeparator();
  // Each toolbar action gets the glyph of the given number and runs the member function through a
  // pointer, so the add, edit and delete actions share one construction path.
  const auto action = [this](const char* name, int image, void (TfrmNews::*run)()) {
    QAction* made =
        comunits::MakeFormAction(this, name, comunits::GlyphIcon(image), {}, [this, run] { (this->*run)(); });
    tbMain->addAction(made);
    return made;
  };
  actAddNews = action("actAddNews", 106, &TfrmNews::actAddNewsExecute);
  actUpdNews = action("actUpdNews", 107, &TfrmNews::actUpdNewsExecute);
  actDelNews = action("actDelNews", 108, &TfrmNews::actDelNewsExecute);
  tbMain->addSeparator();
  actSelectGroup = comunits::MakeFormAction(this, "actSelectGroup", {}, {}, [this] { actSelectGroupExecute(); });
  tbMain->addAction(actSelectGroup);
  tbMain->addSeparator();
  tbMain->addActions({acFind, acSort, acFilter, acReport});
  sbMain->hide();

  auto* client = new QVBoxLayout(pnlClient);
  comunits::SetWindowMargins(*client, this);
  splMain = new QSplitter(Qt::Vertical, pnlClient);
  splMain->setObjectName("splMain");
  dbgNews = new comunits::DBGrid(splMain);
  dbgNews->setObjectName("dbgNews");
  dbgNews->SetDataSet(oqNews);
  DBGrid1 = new comunits::DBGrid(splMain);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->SetDataSet(oqGroupNews);
  splMain->addWidget(dbgNews);
  splMain->addWidget(DBGrid1);
  splMain->setStretchFactor(0, 3);
  splMain->setStretchFactor(1, 1);
  client->addWidget(splMain, 1);
  client->addLayout(comunits::ExitRow(*this, pnlClient, btnClose, "btnClose"));
  dbnNews->SetDataSet(oqNews);

  comunits::ConnectGuarded(dbgNews, &QAbstractItemView::doubleClicked, this,
                           [this](const QModelIndex&) { actUpdNewsExecute(); });
  comunits::ConnectGuarded(DBGrid1, &QAbstractItemView::doubleClicked, this,
                           [this](const QModelIndex&) { actSelectGroupExecute(); });
  // Every change in the rows of oqNews (reset, open, close, removed or inserted rows) re-evaluates
  // which actions are enabled; without these, edit and delete could stay enabled on an empty list.
  for (auto signal : {&data::DataSet::rowsReset, &data::DataSet::afterOpen, &data::DataSet::afterClose}) {
    connect(oqNews, signal, this, &TfrmNews::UpdateActions);
  }
  connect(oqNews, &data::DataSet::rowsRemoved, this, &TfrmNews::UpdateActions);
  connect(oqNews, &data::DataSet::rowsInserted, this, &TfrmNews::UpdateActions);
  SetTexts();
  UpdateActions();
  resize(900, 560);
}

TfrmNews::~TfrmNews() = default;

void TfrmNews::SetTexts() {
  setWindowTitle(Q(vrstrNews));
  btnClose->setText(Q(rstrClose));
  // Each action gets the same text for its label and its tooltip.
  const std::pair<QAction*, const std::string*> hints[] = {{actAddNews, &vrstrAddNews},
                                                           {actUpdNews, &vrstrEditNews},
                                                           {actDelNews, &vrstrDeleteNews},
                                                           {actSelectGroup, &vrstrSelectGroup},
                                                           {acFind, &rstrFind},
                                                           {acSort, &rstrSort},
                                                           {acFilter, &rstrFilter},
                                                           {acReport, &rstrReport}};
  for (const auto& [act, text] : hints) {
    act->setText(Q(*text));
    act->setToolTip(Q(*text));
  }
  // Only the date, the ANSI headline and the visibility text are shown; the id, the other headline
  // and body fields and the visibility flag stay in the row, where the edit action reads them.
  comunits::ApplyColumnTable(*oqNews,
                             {{.field = "NEWS_ID", .hidden = true},
                              {.field = "DATE_NEWS", .text = Q(vrstrDate), .width = 17, .midnightAsDate = true},
                              {.field = "HEADLINE_NEWS", .hidden = true},
                              {.field = "BODY_NEWS", .hidden = true},
                              {.field = "HEADLINE_NEWS_ANSI", .text = Q(vrstrHeadline), .width = 50, .stretch = true},
                              {.field = "BODY_NEWS_ANSI", .hidden = true},
                              {.field = "CARDHOLDER_VISIBILITY", .hidden = true},
                              {.field = "CARDHOLDER_VISIBILITY_TXT",
                               .text = comunits::TitleLines(Q(vrstrCardholderVisibility), 18),
                               .width = 18}});
  comunits::ApplyColumnTable(*oqGroupNews,
                             {{.field = "NEWS_ID", .hidden = true},
                              {.field = "GROUP_ID", .hidden = true},
                              {.field = "NAME_GROUP", .hidden = true},
                              {.field = "NAME_GROUP_ANSI", .text = Q(vrstrGroupName), .width = 40, .stretch = true}});
}

void TfrmNews::showEvent(QShowEvent* event) {
  comunits::TfmMainJVR::showEvent(event);
  // shown_ is set inside FormShow, so later show events do not read the data again.
  if (!shown_) comunits::Guard(this, [this] { FormShow(); });
}

void TfrmNews::FormShow() {
  shown_ = true;
  // Closing before opening forces a fresh read even when the query was already open.
  oqNews->Close();
  oqNews->Open();
  SetTexts();
  // The group query is opened only once; after that it follows oqNews as its master.
  if (!oqGroupNews->IsActive()) oqGroupNews->Open();
  UpdateActions();
  dbgNews->setFocus();
}

void TfrmNews::UpdateActions() {
  // Add stays enabled always; the other three need an open query with at least one row.
  const bool rows = oqNews->IsActive() && !oqNews->IsEmpty();
  for (QAction* act : {actSelectGroup, actUpdNews, actDelNews}) act->setEnabled(rows);
  actAddNews->setEnabled(true);
}

std::int64_t TfrmNews::CurrentNewsId() const {
  // 0 means there is no current item; every action below returns early on it.
  if (!oqNews->IsActive() || oqNews->IsEmpty()) return 0;
  return oqNews->FieldValue("NEWS_ID").toLongLong();
}

void TfrmNews::ReloadAt(std::int64_t newsId) {
  oqNews->RefreshAt("NEWS_ID", {QVariant::fromValue(newsId)});
  UpdateActions();
}

void TfrmNews::actAddNewsExecute() {
  NewsItem start;
  const QDate today = QDate::currentDate();
  start.date = {today.year(), today.month(), today.day()};
  // An empty optional means the editor was cancelled, so nothing is stored.
  const std::optional<NewsItem> item = EditNewsItem(dm_, this, true, start);
  if (!item) return;
  std::int64_t id = 0;
  try {
    id = CreateNews(dm_.Session(), *item);
  } catch (const std::exception& e) {
    // On failure the error is shown and the list is left as it was, since there is no new id to
    // reload at.
    comunits::ShowErrorBox(this, vrstrErrorAddNews + "\n" + e.what());
    return;
  }
  ReloadAt(id);
}

void TfrmNews::actUpdNewsExecute() {
  const std::int64_t id = CurrentNewsId();
  if (id == 0) return;
  NewsItem start;
  start.headline = oqNews->FieldValue("HEADLINE_NEWS_ANSI").toString().toStdString();
  // The editor starts from the current row's ANSI text fields and its date; visibility is true
  // only when the flag is exactly 1.
  start.date = TimestampOf(oqNews->FieldValue("DATE_NEWS").toDateTime());
  start.body = oqNews->FieldValue("BODY_NEWS_ANSI").toString().toStdString();
  start.cardholderVisible = oqNews->FieldValue("CARDHOLDER_VISIBILITY").toInt() == 1;
  const std::optional<NewsItem> item = EditNewsItem(dm_, this, false, start);
  if (!item) return;
  try {
    UpdateNews(dm_.Session(), id, *item);
  } catch (const std::exception& e) {
    // A failed update is shown, but the list is still reloaded at the same id, so the grid shows
    // what is actually stored.
    comunits::ShowErrorBox(this, vrstrErrorEditNews + "\n" + e.what());
  }
  ReloadAt(id);
}

void TfrmNews::actDelNewsExecute() {
  const std::int64_t id = CurrentNewsId();
  if (id == 0) return;
  if (comunits::MessageDlgLang(vrstrDeleteNewsQuestion, comunits::mtWarning, comunits::kMbOKCancel, 0, this) !=
      comunits::mrOk) {
    return;
  }
  // The neighbour is computed before the delete, from the ids as they stand and the current row
  // position.
  const std::int64_t neighbour = NeighbourId(RowIds(*oqNews, "NEWS_ID"), oqNews->CurrentRow());
  comunits::ListPlace place{"NEWS_ID", {QVariant::fromValue(id)}};
  comunits::StoreAndReturn(
      *oqNews, this, place,
      [&] {
        DeleteNews(dm_.Session(), id);
        place.values = {QVariant::fromValue(neighbour)};
      },
      [this] { UpdateActions(); });
}

void TfrmNews::actSelectGroupExecute() {
  const std::int64_t id = CurrentNewsId();
  if (id == 0) return;
  ShowGroupsForNews(this, dm_, id);
  // Refreshed after the dialog closes, so the lower grid shows the bindings as they were changed
  // there.
  oqGroupNews->Refresh();
}

}  // namespace jvr::webadmin
