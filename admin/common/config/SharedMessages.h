#pragma once

#include "admin/common/config/FolderCheck.h"
#include "admin/common/config/ServiceConnection.h"
#include "admin/common/config/ServiceKeys.h"

// The messages of the shared pieces, made of the words both programs share (SharedTexts.h).
namespace jvr::admincommon {

// The key operations' failures.
[[nodiscard]] KeyTexts KeyMessages();
// A default folder that cannot be given.
[[nodiscard]] DefaultFolderTexts DefaultFolderMessages();
// The failures of writing the services' connection files.
[[nodiscard]] ConnectionFileTexts ConnectionFileMessages();

}  // namespace jvr::admincommon
