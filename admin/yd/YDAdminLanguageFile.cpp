// A step of the build: writes JVRYDAdmin's Russian language file from the vocabulary's built-in
// texts, so that choosing Russian after another language brings every Russian text back.
#include <cstdio>
#include <exception>

#include "admin/common/LanguageFile.h"
#include "admin/yd/YDAdminTexts.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: jvr_ydadmin_langfile <JVRYDAdmin_Russian.ini>\n", stderr);
    return 2;
  }
  try {
    jvr::admincommon::WriteLanguageFile(argv[1], "Русский", 25, jvr::ydadmin::YDAdminVocabulary());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "jvr_ydadmin_langfile: %s\n", e.what());
    return 1;
  }
  return 0;
}
