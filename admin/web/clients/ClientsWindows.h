#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "admin/web/WindowDoor.h"
#include "admin/web/clients/ClientsCalls.h"
#include "admin/web/clients/LoginCalls.h"

// The windows of the clients, their subscriptions and their web logins. The main window opens them
// over the data module: its session, schema and named parameters (CAN_*_ON_WEB, ADV_PASS_SECUR),
// its login and subscription lists, and the main window's client list. Below those entries the
// same windows over a given session, schema, list and parameters.
namespace jvr::webadmin {

// The client card over the current row of the client list; true when stored.
bool ShowClientEdit(QWidget* owner, TdmMain& dm, data::DataSet& clients);
// The group edit of the checked rows of the client list; true when stored.
bool ShowClientGroupEdit(QWidget* owner, TdmMain& dm, data::DataSet& clients);
// A new subscription of the client, the data module's subscription list refreshed; true when stored.
bool ShowDescribeAdd(QWidget* owner, TdmMain& dm, std::int64_t clientId);
// Changes the current subscription of the data module's list; true when stored.
bool ShowDescribeEdit(QWidget* owner, TdmMain& dm);
// Deletes the current subscription of the data module's list after asking.
bool DeleteDescribeAsked(QWidget* owner, TdmMain& dm);
// The login edit over the current row of the data module's login list; true when stored.
bool ShowLoginEdit(QWidget* owner, TdmMain& dm);
// "Добавить логин" for the client with the data module's password rules; the id of the login made, 0
// when none was.
std::int64_t ShowLoginAdd(QWidget* owner, TdmMain& dm, std::int64_t clientId);
// "Изменить пароль логина" for one login with the data module's password rules; true when set.
bool ShowLoginPassEdit(QWidget* owner, TdmMain& dm, std::int64_t loginId, const std::string& login);
// Lifts the block of the login on the data module's session and tells so.
void UnlockLogin(QWidget* owner, TdmMain& dm, std::int64_t loginId);

// The client card over the current row of the client list (WBC_ID, WBC_NAME_ANSI or WBC_NAME,
// WBC_EMAIL, STATE or WBC_CLIENT_STATE, WBC_DESCRIPTION, CLIENTISTQN, CLIENTISBONUS, the ALLOW_*
// columns, TEST_CLIENT, WBC_UPDATE_EMAIL). OK stores it in one unit of work, refreshes the list and
// returns to the client; true then. Nothing happens on an empty list.
bool EditClient(QWidget* owner, const std::string& schema, db::Session& session, data::DataSet& clients,
                const admincommon::SideParams& params);

// The group edit of the given clients (CheckedClients of the list: the checked rows under its
// filter). OK changes them all in one unit of work; a failure at any of them changes none and is
// shown. True when stored; the caller then refreshes the list.
bool EditClientGroup(QWidget* owner, db::Session& session, const std::vector<GroupClient>& clients,
                     const admincommon::SideParams& params);

// The group edit of the checked rows of the client list under its filter (ISVISIBLE = 1): the list's
// controls stay disabled meanwhile, and after OK the list is read again, on the same client.
bool EditCheckedClients(QWidget* owner, db::Session& session, data::DataSet& clients,
                        const admincommon::SideParams& params);

// A new subscription of the client; the subscription list (WBD_ID, WBD_DATE_END, WBD_COMMENT) is
// refreshed and goes to its end date. An end date the client has already is told and nothing is
// stored. True when stored.
bool AddDescribe(QWidget* owner, db::Session& session, std::int64_t clientId, data::DataSet& describes);
// Changes the current subscription of the list (nothing when neither date nor comment changed).
bool EditDescribe(QWidget* owner, db::Session& session, data::DataSet& describes);
// Deletes the current subscription after "Удалить выбранную подписку?".
bool DeleteDescribeAsked(QWidget* owner, db::Session& session, data::DataSet& describes);

// The login edit over the current row of the login list (ID, WBL_LOGIN, EMAIL, WBL_IS_ACTIVE,
// WBL_IS_JOURNALISING, STATEHOLDER, CARD_HOLDER_ID). True when stored; the caller refreshes the
// logins and returns to the same ID whatever the result.
bool EditLogin(QWidget* owner, const std::string& schema, db::Session& session, const data::DataSet& logins);
// "Добавить логин" for the client; the id of the login made, 0 when none was.
std::int64_t AddLogin(QWidget* owner, const std::string& schema, db::Session& session, std::int64_t clientId,
                      const admincommon::SideParams& params, const LoginPasswords& passwords);
// "Изменить пароль логина" for one login. True when the password was set.
bool EditLoginPassword(QWidget* owner, std::int64_t loginId, const std::string& login,
                       const admincommon::SideParams& params, const LoginPasswords& passwords);
// Lifts the block of the login and tells so; a database error is thrown.
void UnlockLogin(QWidget* owner, db::Session& session, std::int64_t loginId);

}  // namespace jvr::webadmin
