/*
 * Assembles the message sets of the shared pieces from the shared words; each set only refers to
 * those strings, in the field order of its struct.
 */
#include "admin/common/config/SharedMessages.h"

#include "admin/common/SharedTexts.h"

namespace jvr::admincommon {

KeyTexts KeyMessages() {
  return {vrstrKeyNotGenerated, vrstrKeyNotExported, vrstrKeyFileNotWritten, vrstrKeyFileNotRead,
          vrstrNoPublicKeyInFile};
}

DefaultFolderTexts DefaultFolderMessages() { return {vrstrServiceNotInstalled, vrstrFolderNotCreated}; }

ConnectionFileTexts ConnectionFileMessages() {
  return {vrstrServiceNotInstalled, vrstrServiceHomeNotWritable, vrstrConnectionFileNotWritten, vrstrOldPasswordKept,
          vrstrWriteConnectionFileAgain};
}

}  // namespace jvr::admincommon
