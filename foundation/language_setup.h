// The language folders and suffixes that the data access chain and the archive
// module build names from.
//
// The archive module's start (InitPPak) makes a first guess from the command
// line; the engine start-up's language set-up completes them. English is the
// language without a code: empty folders and "\" suffixes.
#pragma once

#include <string>

namespace foundation {

// "#" + code of the primary and the secondary language, or empty: the language
// sub-folder the data chain looks in (Texts\#GER\Texts.bin).
extern std::string langFolder;
extern std::string langFolder2;
// "\" or "." + code + "\", appended to the folder names Videos and Dialogs.
extern std::string mediaLangSuffix;
extern std::string mediaLangSuffix2;
// The primary language is Japanese (Unicode interface fonts).
extern bool isJapanese;

// The eight language codes in their table order.
inline constexpr const char* kLanguageCodes[8] = {"FRA", "GER", "ITA", "SPA",
                                                  "CZE", "JAP", "POL", "RUS"};

// Back to English.
void ResetLanguageFolders();

}  // namespace foundation
