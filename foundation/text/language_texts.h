// Language texts: every text shown to the player, by number.
//
// The table comes from Texts\texts.bin (a version tag, a count, an offset table and
// UTF-16 texts). Four override tables from Lang<LNG>.wri files are searched first
// (the language's file through the data chain, the same in the game archive, then
// English's two), so a mod or patch can replace single texts. Stored texts turn
// "*" into "|" and "~" into a line break when read. For one campaign a word
// substitution adapts two words in every text.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace foundation {

struct TUniSoubor;

// The ident-list version the program was built with.
inline constexpr std::string_view kIdentListVersion = "40E2100E8AD3FA87";

// One override text and its number.
struct TLangData {
  int32_t number = 0;
  std::u16string text;
};

// An override table: its texts in file order.
struct TLang {
  int32_t count = 0;
  std::vector<TLangData> items;  // in file order
};

// The texts of texts.bin as taken: its bytes, the text count and where the
// count + 1 offsets begin.
struct TTextsBin {
  std::vector<uint8_t> bytes;
  int32_t count = 0;
  uint64_t offsetTable = 0;
};

// The language texts' owner record: the game's and the engine's texts in the
// chosen language and in English, texts.bin and the substitution words.
struct TLanguageTexts {
  // The four override tables in search order.
  TLang langTable;
  TLang langTableGame;
  TLang langTableEng;
  TLang langTableEngGame;
  // Added to every glyph advance of the bitmap fonts (1 at start; the main
  // window sets it to 1 again after a screen-mode change).
  int32_t ExtraCharSpacing = 1;
  TTextsBin textsBin;
  // The two words a text's variant is looked up by (SetSubstitutionWords).
  std::array<std::u16string, 2> substitutionWords;
};
extern TLanguageTexts LanguageTexts;

enum class TextsBinState { Ok, Corrupted, Older, Newer };

// Takes the bytes of texts.bin and keeps them for the run. Corrupted leaves the
// previous table in place; Older and Newer (the version tag compared with the
// program's) keep the new table so that the caller may go on after asking.
TextsBinState SetTextsBin(std::vector<uint8_t> bytes);
// Number of texts in the table.
int32_t TextCount();

// Fills one override table from a Lang*.wri file held by the reader, or from
// the file's bytes (UTF-16 with mark).
void LoadLangTable(TLang& table, TUniSoubor& file);
void LoadLangTableBytes(TLang& table, std::span<const uint8_t> bytes);

// The first override of the number in the four tables.
void FindLangText(int32_t number, bool& found, std::u16string& text);
// Text number: an override first (when asked), else texts.bin.
void GetText(int32_t number, bool useOverrides, std::u16string& text);
// The same as a result.
std::u16string GetText(int32_t number, bool useOverrides = true);
// ShowSideMessage (game_tables.h) with the language text textNumber.
void ShowTextMessage(uint8_t side, int32_t textNumber, int32_t a, int32_t b);

// One argument of FormatText: %d takes an integer, %s an 8-bit or wide text.
using TextArg = std::variant<int64_t, std::string, std::u16string>;
// Text number with its placeholders filled and its variant applied.
void FormatText(int32_t number, const std::vector<TextArg>& args, std::u16string& text);
// Fills placeholders of an already looked-up text (FormatText's step).
std::u16string FormatTextString(std::u16string_view source, const std::vector<TextArg>& args);

// The word substitution (applied only while campaign 3 runs).
void ApplyTextVariant(std::u16string& text);
// The two substitution words (texts 996 and 997, set by the engine start-up).
void SetSubstitutionWords(std::u16string first, std::u16string second);

// Clears the text table, the overrides, the words and the query.
void ResetLanguageTexts();

}  // namespace foundation
