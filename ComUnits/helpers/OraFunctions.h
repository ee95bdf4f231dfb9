#pragma once

#include <QString>

class QObject;

namespace jvr::db {
class Session;
}

namespace jvr::comunits {

// Every single quote doubled; quotes already doubled stay as they are (O'Brien -> O''Brien,
// O''Brien unchanged). Kept for texts shown or stored as SQL literals by outside tools: the
// programs bind their values and build no SQL with it.
[[nodiscard]] QString QuoteSQLText(const QString& text);

// The part of Name before its first "." becomes Schema. A name without "." raises
// "uOraFunctions.fSetShemaName: Symbol \".\" is not found in \"<Name>\"".
void fSetShemaName(QString& name, const QString& schema);

// Every dataset owned by `owner` (its children, recursively) works on `session`.
void fSetSession(QObject* owner, db::Session* session);

// Binds one component to the schema unless its "tag" property is not 0: a query's "Shema" macro
// (only a plain identifier is taken) or a routine dataset's routine name. Errors raise.
void fSetShemaComponent(QObject* component, const QString& schema);

// Binds every component owned by `owner`; a failure raises with "<component>: " in front. An empty
// schema raises "uOraFunctions.fSetShema: \r\nSchema is not define". When ShowSchemaErrors is on
// the error is also shown in an error box; it raises in every case, so no component is left on
// the old schema unnoticed.
void fSetShema(QObject* owner, const QString& schema);

// On at start; the web administration program switches it off.
inline bool ShowSchemaErrors = true;

}  // namespace jvr::comunits
