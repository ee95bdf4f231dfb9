#include "admin/common/ConnectErrors.h"

#include "admin/common/AdminSide.h"
#include "platform/db/Session.h"
#include "platform/text/Utf8.h"

namespace jvr::admincommon {

bool VersionAccepted(const std::string& version) {
  return version.substr(0, kDatabaseVersion.size()) == kDatabaseVersion;
}

std::optional<std::string> SessionErrorText(int oraCode, const ConnectErrorTexts& texts) {
  switch (oraCode) {
    case db::ora::kNoSuchTable:
      return texts.userNotRegistered;
    case db::ora::kNullPassword:
      return texts.passwordNotEntered;
    case db::ora::kBadLogin:
      return texts.badLogin;
    case db::ora::kNoSuchObject:
      return texts.noPrivileges;
    case db::ora::kUnresolvedIdentifier:
      return texts.serverNotFound;
    case db::ora::kHostUnknown:
    case db::ora::kProtocolAdapter:
      return texts.noConnect;
    case db::ora::kAccountLocked:
      return texts.userBlocked;
    default:
      return std::nullopt;
  }
}

db::DbError LocalizedDbError(const db::DbError& error, const ConnectErrorTexts& texts) {
  const auto text = SessionErrorText(error.oraCode(), texts);
  if (!text) return error;
  return db::DbError(error.oraCode(), error.sqlState(), *text, error.transient(), error.connectionLost());
}

bool IsSchemaOwnerName(std::string_view user, std::string_view schema) {
  return text::EqualsNoCase(text::TrimBlanks(user), schema);
}

std::string DatabaseVersion(db::Session& session, const AdminSide& side) {
  // The view's name is the side's constant, never a text from outside.
  return session.Query("select * from " + std::string(side.versionView) + " t").First("VERSION").AsString();
}

std::unique_ptr<db::Session> OpenAdminSession(db::ConnectParams params, const AdminSide& side,
                                              const ConnectErrorTexts& texts) {
  params.user = std::string(text::TrimBlanks(params.user));
  if (IsSchemaOwnerName(params.user, params.schema)) throw ConnectRefused(texts.ownerRefused);
  auto session = std::make_unique<db::Session>(std::move(params));
  try {
    session->Connect();
  } catch (const db::DbError& e) {
    throw LocalizedDbError(e, texts);
  }
  // The owner of the schema may log in under another name only in Oracle; here the role that owns
  // the schema is refused as well, before anything is read or written.
  bool owner = false;
  std::string version;
  try {
    owner = session
                ->Query(
                    "select n.nspowner = r.oid as OWNER from pg_namespace n, pg_roles r "
                    "where n.nspname = current_schema() and r.rolname = session_user")
                .First("OWNER")
                .AsBool();
    // Nothing is written to a database of another version: the check comes first.
    if (!owner) version = DatabaseVersion(*session, side);
  } catch (const db::DbError& e) {
    throw LocalizedDbError(e, texts);
  }
  if (owner) throw ConnectRefused(texts.ownerRefused);
  if (!VersionAccepted(version)) throw VersionMismatch(texts.versionMismatch, version);
  return session;
}

}  // namespace jvr::admincommon
