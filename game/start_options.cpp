/*
 * Turns the command line, the ini settings and small files of the program folder into start-up
 * choices held in a TStartOptions. ReadFirstPass handles only the core switches.
 * SetSecondPassDefaults has to run before ReadSecondPass, because it overwrites fields that the
 * switches set, and ApplyCorrections belongs after both. The second pass works from a table of
 * names and effects; unusable values end as warnings or, for a join address, as fatalText. The
 * remaining functions derive an address, a core, a language or a screen mode from their input.
 */
#include "game/start_options.h"

#include <functional>

#include "foundation/archive/data_chain.h"
#include "foundation/log_channels.h"
#include "foundation/pascal.h"
#include "foundation/process_helpers.h"
#include "foundation/settings_files.h"
#include "platform/files.h"
#include "toolkit/screen_modes.h"

namespace game {

namespace {

// language.dat and test.txt are a few bytes; anything larger is not one of them.
constexpr uint64_t kSmallFileLimit = 64 * 1024;

// Only A to Z are changed, so the result does not depend on the locale.
std::string LowerCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The whole of a small file of the program folder; empty when it is missing,
// unreadable or larger than kSmallFileLimit.
std::string ReadSmallProgramFile(std::string_view name) {
  platform::HostFile file;
  if (!file.Open(foundation::DataChain.gameFolder + std::string(name), platform::HostFile::Mode::Read)) return {};
  const int64_t size = file.Size();
  // Zero and negative sizes are turned away before the cast to unsigned; a file of exactly 65536
  // bytes still passes.
  if (size <= 0 || static_cast<uint64_t>(size) > kSmallFileLimit) return {};
  std::string bytes(static_cast<size_t>(size), '\0');
  // A short read counts as a failure, so the caller gets the whole file or nothing, not a buffer
  // padded with zeros.
  if (file.ReadAt(0, bytes.data(), bytes.size()) != size) return {};
  return bytes;
}

// Text without a line end counts as one line. A missing file gives an empty string, which
// ParseJoinAddress refuses.
std::string ReadTestTxtFirstLine() {
  const std::string text = ReadSmallProgramFile("test.txt");
  const size_t end = text.find_first_of("\r\n");
  return end == std::string::npos ? text : text.substr(0, end);
}

// One switch of the second pass: its upper-case name, the parameters it
// consumes, and its effect given those parameters.
struct TSwitch {
  // ReadSecondPass compares this with the upper-cased parameter, so a name in lower case would not
  // match.
  std::string_view name;
  // Added to the index after apply, so that values are not read as switches themselves: with
  // CUSTOMRES at index 3 and 2 consumed, the next parameter tested is at 6.
  int consumed;
  std::function<void(TStartOptions&, const std::vector<std::string>& args, size_t at)> apply;
};

// The parameter after at (offset 1 or 2), empty past the end.
std::string ArgAfter(const std::vector<std::string>& args, size_t at, size_t offset) {
  // The bounds check lets a switch at the end of the command line see an empty value instead of
  // reading past the vector.
  return at + offset < args.size() ? args[at + offset] : std::string();
}

void WarnIgnored(TStartOptions& o, std::string_view sw, std::string_view value, std::string_view why) {
  o.warnings.push_back(std::string(sw) + ": '" + std::string(value) + "' " + std::string(why) +
                       "; the switch is ignored");
}

}  // namespace

void ReadFirstPass(const std::vector<std::string>& args, TStartOptions& options) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string p = LowerCase(args[i]);
    if (p == "singlecore") {
      options.multiCore = false;
    } else if (p == "multicore") {
      options.multiCore = true;
    } else if (p == "core") {
      // A missing or unreadable number gives 1. The extra step of i skips the value, so "core
      // multicore" leaves multiCore as it was.
      options.coreIndex = foundation::StrToIntDef(ArgAfter(args, i, 1), 1);
      ++i;
    }
  }
}

// Fields not named here, such as tickLog and timeDemo, keep the value they came with.
void SetSecondPassDefaults(TStartOptions& options) {
  const foundation::TIniSettings& ini = foundation::IniSettings;
  options.hostAtStart = options.joinAtStart = options.linkAtStart = false;
  options.clanLeagueTest = options.textsToText = options.sameResolution = options.noListing = false;
  options.demoMenu = options.demo800 = options.demo640 = options.customRes = false;
  // The ini setting has the opposite sense and is inverted; the other ini values below are copied
  // as they are.
  options.fullScreen = !ini.Windowed;
  options.verboseLog = foundation::LogSwitches.verboseLog.load();
  options.skipIntro = ini.Skip;
  options.border = ini.Border;
  options.centerWindow = ini.CenterWindow;
  options.singleResolution = ini.SingleResolution;
  options.keepAspectRatio = ini.KeepAspectRatio;
  options.animatedCreditWater = ini.AnimateCreditWater;
  options.clanBaseUrl = ini.ClanbaseURL;
  options.textLanguage = foundation::ProcessState.iniLanguage;
  options.fpsCounterEnabled = ini.EnableFPSCounter;
  options.vsyncOff = ini.VSyncOff;
  options.bitOnExit32 = ini.BitOnExit32;
}

void ReadSecondPass(const std::vector<std::string>& args, TStartOptions& options, std::string (*readTestLine)()) {
  using Args = std::vector<std::string>;
  // Builds the effect of a plain on or off switch from a pointer to the member. Both values are
  // captured by copy because the returned lambda outlives this call.
  const auto flag = [](bool TStartOptions::*member, bool value) {
    return [member, value](TStartOptions& o, const Args&, size_t) { o.*member = value; };
  };
  // Names are compared whole, so WINDOW does not catch WINDOWFULL and the order of the rows is
  // free.
  const std::vector<TSwitch> switches = {
      {"LOG", 0, flag(&TStartOptions::verboseLog, true)},
      {"TICKLOG", 0, flag(&TStartOptions::tickLog, true)},
      {"SKIP", 0, flag(&TStartOptions::skipIntro, true)},
      {"WINDOW", 0, flag(&TStartOptions::fullScreen, false)},
      {"WINDOWFULL", 0, flag(&TStartOptions::fullScreen, true)},
      {"WINDOWEX", 0, [](TStartOptions& o, const Args&, size_t) { o.fullScreen = false, o.border = true; }},
      {"BORDER", 0, flag(&TStartOptions::border, true)},
      {"TIMEDEMO", 0,
       [](TStartOptions& o, const Args& a, size_t at) { o.timeDemo = true, o.demoName = ArgAfter(a, at, 1); }},
      {"DEMOMENU", 0, flag(&TStartOptions::demoMenu, true)},
      {"DEMO800", 0, flag(&TStartOptions::demo800, true)},
      {"DEMO640", 0, flag(&TStartOptions::demo640, true)},
      {"DEVMODE", 0, flag(&TStartOptions::developerMode, true)},
      {"/H", 0, flag(&TStartOptions::hostAtStart, true)},
      {"/J", 2,
       [readTestLine](TStartOptions& o, const Args& a, size_t at) {
         // The address is the second parameter after the switch; the first is skipped without
         // being read.
         std::string text = ArgAfter(a, at, 2);
         // A caller can supply the line through readTestLine; with null, test.txt is read.
         if (text == "test") text = readTestLine ? readTestLine() : ReadTestTxtFirstLine();
         o.joinAtStart = true;
         if (!ParseJoinAddress(text, o.joinAddress)) o.fatalText = text + " is not valid IP address";
       }},
      {"NOLISTING", 0, flag(&TStartOptions::noListing, true)},
      {"QMLINK", 1,
       [](TStartOptions& o, const Args& a, size_t at) {
         const std::string text = ArgAfter(a, at, 1);
         std::string digits;
         // Digits are gathered from anywhere in the value, so "game-42" gives 42. If the
         // conversion refuses them, the switch ends as a warning and linkAtStart stays as it was.
         for (char c : text)
           if (c >= '0' && c <= '9') digits += c;
         int32_t id = 0;
         if (!foundation::TryStrToInt(digits, id)) return WarnIgnored(o, "QMLINK", text, "is no link number");
         o.linkAtStart = true, o.linkId = id;
       }},
      {"ANIMATECREDITWATER", 0, flag(&TStartOptions::animatedCreditWater, true)},
      {"CBTEST", 0, flag(&TStartOptions::clanLeagueTest, true)},
      {"TXTBINTOTXT", 0, flag(&TStartOptions::textsToText, true)},
      {"CLANBASEURL", 1, [](TStartOptions& o, const Args& a, size_t at) { o.clanBaseUrl = ArgAfter(a, at, 1); }},
      {"CUSTOMRES", 2,
       [](TStartOptions& o, const Args& a, size_t at) {
         const std::string w = ArgAfter(a, at, 1), h = ArgAfter(a, at, 2);
         int32_t width = 0, height = 0;
         if (!foundation::TryStrToInt(w, width) || !foundation::TryStrToInt(h, height))
           return WarnIgnored(o, "CUSTOMRES", w + " " + h, "is not a width and a height");
         // Both limits are inclusive. The options are written only after both tests, so a refused
         // size leaves customRes and the earlier size alone.
         if (width < 1 || height < 1 || width > toolkit::kMaxScreenSide || height > toolkit::kMaxScreenSide)
           return WarnIgnored(o, "CUSTOMRES", w + " " + h, "is no usable screen size");
         o.customRes = true, o.customWidth = width, o.customHeight = height;
       }},
      {"SAMERES", 0, [](TStartOptions& o, const Args&, size_t) { o.sameResolution = true, o.singleResolution = false; }},
      {"SINGLERES", 0, flag(&TStartOptions::singleResolution, true)},
      {"SINGLERESKEEPAR", 0,
       [](TStartOptions& o, const Args&, size_t) { o.singleResolution = true, o.keepAspectRatio = true; }},
      {"CENTERWINDOW", 0, flag(&TStartOptions::centerWindow, true)},
      {"LIMITMOUSE", 0, flag(&TStartOptions::limitMouse, true)},
      {"MASKEXCEPTIONS", 0, flag(&TStartOptions::maskExceptions, true)},
      {"FORCEINSTLANG", 1,
       [](TStartOptions& o, const Args& a, size_t at) { o.textLanguage = foundation::UpperCase(ArgAfter(a, at, 1)); }},
      {"ENABLEFPSCOUNTER", 0, flag(&TStartOptions::fpsCounterEnabled, true)},
      {"DISABLEFPSCOUNTER", 0, flag(&TStartOptions::fpsCounterEnabled, false)},
      {"ENABLEVSYNC", 0, flag(&TStartOptions::vsyncOff, false)},
      {"DISABLEVSYNC", 0, flag(&TStartOptions::vsyncOff, true)},
      {"32BITONEXIT", 0, flag(&TStartOptions::bitOnExit32, true)},
      // Ours: the start-up benchmark's switches.
      {"QUITAFTERFIRSTFRAME", 0, flag(&TStartOptions::quitAfterFirstFrame, true)},
      {"SKIRMISHATSTART", 0, flag(&TStartOptions::skirmishAtStart, true)},
      // Ours: recording and playing replays.
      {"RECORDREPLAY", 0, flag(&TStartOptions::recordReplay, true)},
      {"PLAYREPLAY", 1, [](TStartOptions& o, const Args& a, size_t at) { o.replayToPlay = ArgAfter(a, at, 1); }},
  };
  for (size_t i = 0; i < args.size(); ++i) {
    // Upper-casing lets switches be typed in either case, while apply gets the original args, so a
    // demo name or a URL keeps its own.
    const std::string p = foundation::UpperCase(args[i]);
    // A parameter that matches no row is passed over without a warning.
    for (const TSwitch& sw : switches) {
      if (p != sw.name) continue;
      sw.apply(options, args, i);
      i += static_cast<size_t>(sw.consumed);
      break;
    }
  }
}

// Has to follow the switches, because they may come in any order: SINGLERES together with WINDOW
// would otherwise leave single resolution on in a window.
void ApplyCorrections(TStartOptions& options) {
  if (!options.fullScreen) options.singleResolution = false;
  if (options.sameResolution) options.singleResolution = false;
}

// The address is overwritten even when the result is false.
bool ParseJoinAddress(std::string_view text, TJoinAddress& address) {
  address = {};
  address.family = 2;
  address.port = kDefaultJoinPort;
  const size_t colon = text.find(':');
  std::string_view host = text.substr(0, colon);
  for (int part = 0; part < 4; ++part) {
    // The last part takes all that is left of host, so a fifth part is not dropped unnoticed but
    // spoils the comparison at the end.
    const size_t dot = part < 3 ? host.find('.') : std::string_view::npos;
    const std::string_view piece = host.substr(0, dot);
    address.bytes[part] = static_cast<uint8_t>(foundation::StrToIntDef(piece, 0) & 0xFF);
    host = dot == std::string_view::npos ? std::string_view() : host.substr(dot + 1);
  }
  // A port beyond 16 bits wraps, 70000 becoming 4464, and the comparison below then refuses it.
  if (colon != std::string_view::npos)
    address.port = static_cast<uint16_t>(foundation::StrToIntDef(text.substr(colon + 1), kDefaultJoinPort));
  // The lenient parsing above is checked by writing the address out again and comparing it with
  // the text. A part of 300 was masked to 44, a leading zero is gone and a missing part has become
  // 0, so each of these differs and gives false. An explicit port must match as well.
  const std::string dotted = FormatJoinAddress(address);
  return text == dotted || text == dotted + ":" + std::to_string(address.port);
}

std::string FormatJoinAddress(const TJoinAddress& address) {
  return std::to_string(address.bytes[0]) + "." + std::to_string(address.bytes[1]) + "." +
         std::to_string(address.bytes[2]) + "." + std::to_string(address.bytes[3]);
}

// Counts the set bits from the lowest, starting at 0. With mask 0b1010 and index 1, bit 1 is
// passed over and bit 3 gives 8. A negative index, or one beyond the set bits, gives 0.
uint32_t PickNthCore(int32_t index, uint32_t mask) {
  int32_t count = 0;
  for (int bit = 0; bit < 32; ++bit) {
    if ((mask & (1u << bit)) == 0) continue;
    if (count == index) return 1u << bit;
    ++count;
  }
  return 0;
}

std::string LanguageFromDat(std::string_view text) {
  const std::string trimmed = foundation::Trim(text);
  // The length is tested after trimming, so "ger" with a line end becomes "GER". Any other length
  // gives an empty string, just as a missing file does in ReadLanguageDat.
  return trimmed.size() == 3 ? foundation::UpperCase(trimmed) : std::string();
}

std::string ReadLanguageDat() { return LanguageFromDat(ReadSmallProgramFile("language.dat")); }

TModeChoice ApplyModeSwitches(TModeChoice registryChoice, const TStartOptions& options, TModeChoice demo800Mode,
                              TModeChoice demo640Mode) {
  TModeChoice mode = registryChoice;
  // Each later test overwrites the one before, which sets the rank whatever the order on the
  // command line: CUSTOMRES beats DEMO640, which beats DEMO800, and with none of them the
  // registry's choice stays.
  if (options.demo800) mode = demo800Mode;
  if (options.demo640) mode = demo640Mode;
  if (options.customRes) mode = {options.customWidth, options.customHeight};
  return mode;
}

}  // namespace game
