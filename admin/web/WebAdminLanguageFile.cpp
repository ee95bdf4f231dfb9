// A step of the build: writes JVRAdmin's Russian language file from the vocabulary's built-in texts,
// so that the language menu offers Russian beside the shipped languages.
#include <cstdio>
#include <exception>

#include "admin/common/LanguageFile.h"
#include "admin/web/WebAdminTexts.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: jvr_webadmin_langfile <JVRAdmin_Russian.ini>\n", stderr);
    return 2;
  }
  try {
    jvr::admincommon::WriteLanguageFile(argv[1], "Русский", 25, jvr::webadmin::WebAdminVocabulary());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "jvr_webadmin_langfile: %s\n", e.what());
    return 1;
  }
  return 0;
}
