// The language text files: Texts\texts.bin and the Lang<LNG>.wri overrides,
// read through the data access chain by the engine start-up, and the export of
// the text table back to an editable text file.
#pragma once

#include <string>

namespace foundation {

// Reads Texts\texts.bin (its language version first) through the data chain,
// then the overrides. A missing or damaged file shows a "Fatal error" box and
// ends the process with exit code 2; a version tag other than the program's asks
// whether to go on, and No ends the process with exit code 87.
void LoadTextsBin();
// The four override tables: Texts\Lang<LNG>.wri through the data chain and from
// the game archive, then the same for LangENG.wri unless LNG is ENG.
void LoadLangOverrides();
// LNG: the primary language folder without its "#", or ENG.
std::string LanguageFileCode();
// Writes texts 1..1016 without overrides as "<number>=<text>" lines ("|" back to
// "*", line breaks to "~") in UTF-16 to <program folder>\LangBinTxt<LNG>.txt;
// returns the file's engine path. EInOutError when it cannot be written.
std::string ExportTexts();

}  // namespace foundation
