// Small process-wide services: locale-independent number texts, wide trimming,
// the version texts, the string unscrambler, a one-millisecond sleep, integer
// helpers, folder deletion and the text hook; and the values their module
// initialisation sets.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

// The start-up's object: created first by GlobalInit (engine_startup.h), alive
// for the whole run (ProcessState.TMObject).
class TM {
 public:
  // "TotAlloc: A  HeapSize: B (TA-HS= D)" from the heap's status (statistics line).
  void HeapStatusText(std::string& text) const;
};

// The heap status text for allocated bytes A and the committed heap B
// (D = B - A), with "." marks grouping the digits.
std::string FormatHeapStatus(uint64_t allocated, uint64_t committed);

// --- Values set by the module initialisation ---

class TENDE;

// The process's owner record: which program runs, its version and title texts, the
// default service addresses and their unscrambler, the language folders, the
// profile and video folders, the developer switches, the start-up's object and the
// error report's captured stack.
struct TProcessState {
  // The error report's captured stack: its addresses, and them joined with ";".
  std::vector<std::string> capturedStack;
  std::string capturedStackJoined;
  // "#" + code of the primary and the secondary language, or empty: the language
  // sub-folder the data chain looks in (Texts\#GER\Texts.bin).
  std::string langFolder;
  std::string langFolder2;
  // "\" or "." + code + "\", appended to the folder names Videos and Dialogs.
  std::string mediaLangSuffix = "\\";
  std::string mediaLangSuffix2 = "\\";
  // The primary language is Japanese (Unicode interface fonts).
  bool isJapanese = false;
  // A three-letter code that overrides the language detection, or empty. The game
  // may set it from its language file before the start-up; the start-up fills it
  // from quel.ini's Language when empty.
  std::string forcedLanguage;
  // Set by the editor's main block before the module start: the few start-up
  // differences between the two programs depend on it.
  bool isEditorProgram = false;
  // gameFolder + "UserProfiles\".
  std::string userProfilesFolder;
  // "Videos" + mediaLangSuffix (Videos\ or Videos.GER\).
  std::string videosFolder;
  // Process-wide switches of the running game that the report prints as they stand.
  bool GodMode = false;
  bool DeveloperMode = false;
  int32_t InterfSide = 0;
  int32_t MultiCore = 0;
  // quel.ini [Main] Language: the primary language code, three letters or empty.
  std::string iniLanguage;
  // "1.12.8" until start-up, then the program's file version + "_OGL".
  std::string versionText = "1.12.8";
  // The second version text, set with the first.
  std::string versionText2 = "1.12.8";
  // Empty until start-up, then the file version + "_OGL".
  std::string versionOGL;
  // The application's title (the program's name), printed by the error report.
  std::string applicationTitle;
  // A process flag, true from start-up; the error report prints it.
  bool ModCBMode = false;
  // Built-in defaults of the online services, restored from their scrambled form.
  std::string defaultClanbaseURL;
  std::string defaultMasterServerURL;
  std::string defaultStatisticsURL;
  std::string defaultIRCChannelName;
  std::string defaultIRCHostName;
  std::array<std::string, 2> defaultMasterServerHosts;
  // The start-up's object: created first by GlobalInit, freed by its end.
  std::unique_ptr<TM> TMObject;
  // Set by GlobalInit, cleared by its end (DoneGlobalInit).
  bool globalInitDone = false;
  // The unscrambler of the built-in service defaults, made by the module's start.
  std::unique_ptr<TENDE> unscrambler;
};
extern TProcessState ProcessState;

// Sets the values above, clears the mod state and the multiplayer record.
void InitProcessHelpers();

// --- Number texts ('.' as the decimal separator, whatever the locale) ---

// The shortest general form with 15 significant digits, always with a "." so
// that the text reads as a real: 2 gives "2.0", 2.5 "2.5", 1e10 "10000000000.0",
// 1e15 "1.0E15".
std::string FloatToStrDot(double value);
// Converts a decimal real ("1.5", "-2", "1.0E15", blanks around allowed);
// anything else throws EConvertError "'<text>' is not a valid floating point value".
double StrToFloatDot(std::string_view text);
// Keeps digits and the first ".", replaces every other character by its code in
// decimal, and converts: "1.1a" gives 1.197, "2.0.1" 2.0461, "" 0.
double VersionToFloat(std::string_view text);

// --- Wide texts: drop characters below 33 ---

// The text without such characters at its start, at its end, at both ends.
std::u16string TrimLeftWide(std::u16string_view text);
std::u16string TrimRightWide(std::u16string_view text);
std::u16string TrimWide(std::u16string_view text);

// --- Version ---

// The program's file version; empty when it has none.
std::string GetFileVersionText();
// versionOGL, versionText and versionText2 from the file version (unchanged
// when it is empty).
void InitVersionStrings();

// --- String unscrambler ---

// One key: its text and byte together give a shift per character position.
struct TENDEKey {
  std::string_view text;
  uint8_t value;
};

// The shift of position i under the keys, 0..94.
constexpr int TENDEShift(const TENDEKey* keys, size_t keyCount, size_t i) {
  int shift = 0;
  for (size_t k = 0; k < keyCount; ++k) {
    const std::string_view t = keys[k].text;
    const int c = t.empty() ? 0 : static_cast<unsigned char>(t[i % t.size()]);
    shift = (shift + c + keys[k].value) % 95;
  }
  return shift;
}

// Moves a printable character (32..126) by shift within those 95 codes; others stay.
constexpr char TENDEMove(char c, int shift) {
  const int code = static_cast<unsigned char>(c);
  if (code < 32 || code > 126) return c;
  return static_cast<char>(32 + ((code - 32 + shift) % 95 + 95) % 95);
}

// The string unscrambler.
class TENDE {
 public:
  void AddKey(std::string text, uint8_t value);  // Adds a key; every key shifts each position.
  // The text with every position moved back, forward by the keys' shift.
  std::string Unscramble(std::string_view text) const;
  std::string Scramble(std::string_view text) const;  // The text with every position moved forward by the keys' shift.

 private:
  // One key added: its text and byte.
  struct Key {
    std::string text;
    uint8_t value;
  };
  std::vector<Key> keys_;
  // The shift of position i under the keys added.
  int Shift(size_t i) const;
};

// result := text, unscrambled when the unscrambler exists.
std::string DescrambleString(std::string_view text);

// --- Process ---

// Sleeps 1 ms, giving up the rest of the time slice.
void SleepOne();

// --- Integers ---

// The smaller and the larger of two signed integers (of three); every folder's
// integer minimum and maximum are these.
constexpr int32_t imin(int32_t x, int32_t y) { return x < y ? x : y; }
// imin under its other name.
constexpr int32_t MinOf(int32_t x, int32_t y) { return imin(x, y); }
constexpr int32_t imax(int32_t x, int32_t y) { return x > y ? x : y; }                    // The larger.
constexpr int32_t imin3(int32_t x, int32_t y, int32_t z) { return imin(imin(x, y), z); }  // The smallest of three.
constexpr int32_t imax3(int32_t x, int32_t y, int32_t z) { return imax(imax(x, y), z); }  // The largest of three.
// value with the bits of mask cleared in its lowest byte; the upper bytes stay.
inline int32_t ClearBits(int32_t value, int32_t mask) { return value & ~(mask & 0xFF); }
// A byte flag as a boolean.
inline bool ByteToBool(uint8_t b) { return b != 0; }

// --- Folders (engine paths) ---

// Deletes every file directly in folder; sub-folders stay. Errors of single
// deletions are ignored.
void DeleteFolderFiles(std::string_view folder);
// Deletes the folder with everything below it. Symbolic links are removed, never
// followed.
void DeleteFolderTree(std::string_view folder);

// --- Text hook ---

// Passes a text to FoundationHooks.text when it is set.
void CallTextHook(std::string_view text);

}  // namespace foundation
