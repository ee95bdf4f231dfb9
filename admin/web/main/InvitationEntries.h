#pragma once

#include <vector>

#include "admin/web/invitation/InvitationWindows.h"

namespace jvr::data {
class DataSet;
}  // namespace jvr::data

namespace jvr::webadmin {

// The checked clients under the client list's filter, in list order. A checked row the filter
// hides is not invited.
// Each is the client's web id (WBC_ID) as text, its decoded name (WBC_NAME_ANSI), its e-mail
// (WBC_EMAIL) and its number in the processing centre (WBC_PETROL_ID).
[[nodiscard]] std::vector<InvitationClient> InvitationEntries(const data::DataSet& clients);

}  // namespace jvr::webadmin
