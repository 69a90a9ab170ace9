/*
 * Chooses the primary and secondary language folders and suffixes from a forced code, the texts
 * found on disk, the ini setting and the command line. The two slots can differ, because the ini
 * setting and the command line replace only the primary one.
 */
#include "foundation/language_setup.h"

#include "foundation/command_line.h"
#include "foundation/data_chain.h"
#include "foundation/pascal.h"
#include "foundation/settings_files.h"

namespace foundation {

std::string langFolder;
std::string langFolder2;
std::string mediaLangSuffix = "\\";
std::string mediaLangSuffix2 = "\\";
bool isJapanese = false;
std::string forcedLanguage;

namespace {

// Both languages become the code.
void SetBothLanguages(const std::string& code) {
  mediaLangSuffix = mediaLangSuffix2 = "." + code + "\\";
  langFolder = langFolder2 = "#" + code;
  isJapanese = code == "JAP";
}

void SetPrimaryLanguage(const std::string& code) {
  mediaLangSuffix = "." + code + "\\";
  langFolder = "#" + code;
  isJapanese = UpperCase(code) == "JAP";
}

bool HasArgument(const std::string& upperText) {
  for (int i = 1; i <= ParamCount(); ++i) {
    if (UpperCase(ParamStr(i)) == upperText) return true;
  }
  return false;
}

}  // namespace

void InitLanguage() {
  langFolder.clear();
  langFolder2.clear();
  mediaLangSuffix = mediaLangSuffix2 = "\\";
  isJapanese = false;
  if (!forcedLanguage.empty()) {
    SetBothLanguages(forcedLanguage);
  } else {
    for (const char* code : kLanguageCodes) {
      // The first code in table order with a texts file wins: with GER and RUS both present, GER
      // is taken.
      if (DataFileExists(std::string("Texts\\#") + code + "\\Texts.bin", false)) {
        SetBothLanguages(code);
        break;
      }
    }
  }
  if (forcedLanguage.empty()) forcedLanguage = iniLanguage;
  // With GER forced and FRA in the ini, the primary folder becomes "#FRA" while the secondary
  // stays "#GER".
  if (!iniLanguage.empty()) SetPrimaryLanguage(iniLanguage);
}

void LanguageFromParams() {
  for (const char* code : kLanguageCodes) {
    // There is no break, so with several codes given the last in table order wins, whatever their
    // order on the command line.
    if (HasArgument(std::string("#") + code)) SetPrimaryLanguage(code);
  }
  if (HasArgument("#ENG")) {
    mediaLangSuffix = "\\";
    langFolder.clear();
    isJapanese = false;
  }
}

void ResetLanguageFolders() {
  langFolder.clear();
  langFolder2.clear();
  mediaLangSuffix = "\\";
  mediaLangSuffix2 = "\\";
  isJapanese = false;
  forcedLanguage.clear();
}

}  // namespace foundation
