// The language folders and suffixes that the data access chain and the archive
// module build names from, and the language set-up of the engine start-up.
//
// The archive module's start (InitPPak) makes a first guess from the command
// line; InitLanguage and LanguageFromParams complete them. English is the
// language without a code: empty folders and "\" suffixes.
//
// The primary language (langFolder, mediaLangSuffix) is where the data chain
// looks first; the secondary one (langFolder2, mediaLangSuffix2) is the first
// language whose texts the data holds, through which the chain looks when a file
// has no version in the primary language.
#pragma once

#include <string>

namespace foundation {


// The eight language codes in their table order.
inline constexpr const char* kLanguageCodes[8] = {"FRA", "GER", "ITA", "SPA",
                                                  "CZE", "JAP", "POL", "RUS"};

// Chooses the languages: the forced language, else the first code whose
// Texts\#<code>\Texts.bin the data chain holds (primary and secondary); then the
// ini language, when set, becomes the primary one.
void InitLanguage();
// The command-line switches "#<code>" (the later code in the table wins) and
// "#ENG" (English, beats every other switch) set the primary language.
void LanguageFromParams();

// Back to English, without a forced language.
void ResetLanguageFolders();

}  // namespace foundation
