#include "foundation/language_setup.h"

namespace foundation {

std::string langFolder;
std::string langFolder2;
std::string mediaLangSuffix = "\\";
std::string mediaLangSuffix2 = "\\";
bool isJapanese = false;

void ResetLanguageFolders() {
  langFolder.clear();
  langFolder2.clear();
  mediaLangSuffix = "\\";
  mediaLangSuffix2 = "\\";
  isJapanese = false;
}

}  // namespace foundation
