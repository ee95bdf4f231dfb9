#pragma once

namespace jvr::data {
class DataSet;
}

namespace jvr::webadmin {

// The datasets of the news windows: their statements, keys and decoded fields. Every view and
// routine is named with "&shema." (the window binds its schema).

// The news (oqNews), with CARDHOLDER_VISIBILITY_TXT from the bound texts "vyes" and "vno".
void SetUpNewsQuery(data::DataSet& news);
// The groups bound to one news item (oqGroupNews), parameter "news_id".
void SetUpGroupNewsQuery(data::DataSet& groups);
// Every group, marked where it is bound to the news item of "P_NEWS_ID" (ospGetGroupList).
void SetUpGroupListQuery(data::DataSet& groups);
// The emitents that own themselves, with "[number, branch] name" (oqEmitentSelect).
void SetUpEmitentOwnerQuery(data::DataSet& emitents);
// The free clients of one emitent ("P_GROUP_ID", "P_EMITENT_ID", "P_USE_NAME_FOR_REPORT") and the
// group's clients ("group_id", "rpt").
void SetUpFreeClientsQuery(data::DataSet& clients);
void SetUpSubscribedClientsQuery(data::DataSet& clients);
// The free emitents ("P_GROUP_ID") and the group's emitents ("group_id").
void SetUpFreeEmitentsQuery(data::DataSet& emitents);
void SetUpSubscribedEmitentsQuery(data::DataSet& emitents);

}  // namespace jvr::webadmin
