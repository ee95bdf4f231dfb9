#pragma once

#include <string>

class QWidget;

namespace jvr::db {
class Session;
}

namespace jvr::webadmin {

// The window "Отчеты JVR" over the given session and schema, shown modally; answers its modal result.
int ShowWebReports(QWidget* owner, const std::string& schema, db::Session& session);

}  // namespace jvr::webadmin
