/*
 * Defines the two entry points declared in MaxLimits.h, one taking an emitent's web id and one a
 * client's, with the owner widget and the data module.
 */
#include "admin/web/limits/MaxLimits.h"

namespace jvr::webadmin {

void ShowEmitentMaxLimits(QWidget* owner, TdmMain& dm, std::int64_t emitentWebId) {
  (void)owner;
  (void)dm;
  (void)emitentWebId;
}

void ShowClientMaxLimits(QWidget* owner, TdmMain& dm, std::int64_t clientWebId) {
  (void)owner;
  (void)dm;
  (void)clientWebId;
}

}  // namespace jvr::webadmin
