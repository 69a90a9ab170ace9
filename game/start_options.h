// The game's start-up record and the two passes over its command line.
//
// The first pass reads the processor switches (compared in lower case); the
// second upper-cases every parameter and compares it with every switch of the
// table in start_options.cpp in order. A switch that takes arguments consumes
// them (they are not compared as switches), except TIMEDEMO, whose demo name is
// also compared. A parameter that is no switch changes nothing.
//
// Bad values never end the run: a CUSTOMRES size or a QMLINK id that is not a
// number leaves that switch without effect and adds one warning line. Only a
// "/J" address that does not read back as itself is fatal (fatalText), as the
// join could go nowhere else.
//
// The passes are pure: they read the arguments and the defaults already in the
// record; ApplyStartOptions then hands the values to the modules that own them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// An IPv4 socket address as the join switch gives it.
struct TJoinAddress {
  uint16_t family = 0;             // 2 once parsed
  uint16_t port = 0;               // host order
  std::array<uint8_t, 4> bytes{};  // a.b.c.d
};

// The port a join address takes without ":port".
inline constexpr uint16_t kDefaultJoinPort = 27963;

// The start-up record: what the command line, the ini files and the program
// folder decided before the windows exist.
struct TStartOptions {
  // First pass.
  bool multiCore = true;
  int32_t coreIndex = 1;
  // Second pass: the multiplayer start.
  bool hostAtStart = false;
  bool joinAtStart = false;
  TJoinAddress joinAddress;
  bool linkAtStart = false;
  int32_t linkId = 0;
  bool noListing = false;
  bool clanLeagueTest = false;
  bool clanLeagueEnabled = true;
  std::string clanBaseUrl;
  // language.dat: three upper-case letters or empty.
  std::string installedLanguage;
  // FORCEINSTLANG, or quel.ini [Main] Language.
  std::string textLanguage;
  bool developerMode = false;
  bool skipIntro = false;
  bool timeDemo = false;
  std::string demoName;
  bool animatedCreditWater = false;
  bool tickLog = false;
  bool soundsDisabled = false;
  bool verboseLog = false;
  // Display.
  bool fullScreen = true;
  bool border = false;
  bool centerWindow = false;
  bool singleResolution = false;
  bool keepAspectRatio = false;
  bool sameResolution = false;
  bool limitMouse = false;
  bool vsyncOff = true;
  bool fpsCounterEnabled = false;
  bool bitOnExit32 = false;
  bool maskExceptions = false;
  // Game-mode overrides, applied after the registry's choice in this order.
  bool demoMenu = false;
  bool demo800 = false;
  bool demo640 = false;
  bool customRes = false;
  int32_t customWidth = 0;
  int32_t customHeight = 0;
  bool textsToText = false;
  // Ours: quit after the first frame of the game screen (the start-up benchmark)
  // and start a skirmish straight from the menu's start.
  bool quitAfterFirstFrame = false;
  bool skirmishAtStart = false;
  // Ours: sessions record replays (RECORDREPLAY), and a replay in the Replays
  // folder to play at the start (PLAYREPLAY name).
  bool recordReplay = false;
  std::string replayToPlay;
  // One line per bad value the second pass ignored.
  std::vector<std::string> warnings;
  // Non-empty: the run must end with this text before any window exists.
  std::string fatalText;
};

// The first pass: singlecore, multicore, core N.
void ReadFirstPass(const std::vector<std::string>& args, TStartOptions& options);
// The second pass's defaults from the ini files (quel.ini Windowed included) and
// the flags the start-up clears before it.
void SetSecondPassDefaults(TStartOptions& options);
// The second pass over the arguments; readTestLine gives the first line of
// test.txt for the join argument "test".
void ReadSecondPass(const std::vector<std::string>& args, TStartOptions& options,
                    std::string (*readTestLine)() = nullptr);
// Windowed or same-resolution turn single resolution off.
void ApplyCorrections(TStartOptions& options);

// The address of a join argument; false when it does not format back as the
// argument (with or without its port).
bool ParseJoinAddress(std::string_view text, TJoinAddress& address);
// "a.b.c.d".
std::string FormatJoinAddress(const TJoinAddress& address);

// The single bit of mask whose count among mask's set bits (from 0, bits 0..31)
// is index; 0 when there is none.
uint32_t PickNthCore(int32_t index, uint32_t mask);

// The whole text of language.dat, trimmed, upper-cased when it is three
// characters long; empty otherwise.
std::string LanguageFromDat(std::string_view text);
// Reads language.dat from the program folder (a missing or unreadable file, or
// one larger than a few kilobytes, gives empty).
std::string ReadLanguageDat();

// The game mode after the registry's choice: DEMO800, DEMO640 and CUSTOMRES in
// that order (the later wins); the 800 x 600 / 640 x 480 defaults of the DEMO
// switches are read from the profile's ScreenModeGame values by the caller.
struct TModeChoice {
  int32_t width = 0;
  int32_t height = 0;
};
TModeChoice ApplyModeSwitches(TModeChoice registryChoice, const TStartOptions& options,
                              TModeChoice demo800Mode, TModeChoice demo640Mode);

}  // namespace game
