/*
 * Sets the language fields of the shared ProcessState from the forced language, the data present,
 * the ini setting and the command line. InitLanguage starts by clearing those fields, so
 * LanguageFromParams has to run after it for its switches to last. The switches leave the
 * secondary language as it was.
 */
#include "foundation/archive/language_setup.h"

#include "foundation/command_line.h"
#include "foundation/archive/data_chain.h"
#include "foundation/pascal.h"
#include "foundation/settings_files.h"
#include "foundation/process_helpers.h"

namespace foundation {

namespace {

// Both languages become the code.
void SetBothLanguages(const std::string& code) {
  // GER, for example, gives the suffix ".GER\" and the folder "#GER".
  ProcessState.mediaLangSuffix = ProcessState.mediaLangSuffix2 = "." + code + "\\";
  ProcessState.langFolder = ProcessState.langFolder2 = "#" + code;
  ProcessState.isJapanese = code == "JAP";
}

void SetPrimaryLanguage(const std::string& code) {
  ProcessState.mediaLangSuffix = "." + code + "\\";
  ProcessState.langFolder = "#" + code;
  ProcessState.isJapanese = UpperCase(code) == "JAP";
}

bool HasArgument(const std::string& upperText) {
  for (int i = 1; i <= ParamCount(); ++i) {
    if (UpperCase(ParamStr(i)) == upperText) return true;
  }
  return false;
}

}  // namespace

void InitLanguage() {
  ProcessState.langFolder.clear();
  ProcessState.langFolder2.clear();
  ProcessState.mediaLangSuffix = ProcessState.mediaLangSuffix2 = "\\";
  ProcessState.isJapanese = false;
  if (!ProcessState.forcedLanguage.empty()) {
    SetBothLanguages(ProcessState.forcedLanguage);
  } else {
    for (const char* code : kLanguageCodes) {
      if (DataFileExists(std::string("Texts\\#") + code + "\\Texts.bin", false)) {
        SetBothLanguages(code);
        // The first hit in table order wins; without a hit both languages stay English.
        break;
      }
    }
  }
  // Keeps the ini language as the forced one, so a later InitLanguage call would set both
  // languages from it instead of probing the data.
  if (ProcessState.forcedLanguage.empty()) ProcessState.forcedLanguage = ProcessState.iniLanguage;
  if (!ProcessState.iniLanguage.empty()) SetPrimaryLanguage(ProcessState.iniLanguage);
}

void LanguageFromParams() {
  for (const char* code : kLanguageCodes) {
    if (HasArgument(std::string("#") + code)) SetPrimaryLanguage(code);
  }
  if (HasArgument("#ENG")) {
    ProcessState.mediaLangSuffix = "\\";
    ProcessState.langFolder.clear();
    ProcessState.isJapanese = false;
  }
}

void ResetLanguageFolders() {
  ProcessState.langFolder.clear();
  ProcessState.langFolder2.clear();
  ProcessState.mediaLangSuffix = "\\";
  ProcessState.mediaLangSuffix2 = "\\";
  ProcessState.isJapanese = false;
  ProcessState.forcedLanguage.clear();
}

}  // namespace foundation
