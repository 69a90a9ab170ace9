/*
 * Fills the process-wide record ProcessState at module start and supplies small services around
 * it: number texts with a '.' whatever the locale, wide trimming, version strings, default service
 * names, folder clearing and a heap report line. InitProcessHelpers has to run before
 * DescrambleString can undo anything, because it creates the unscrambler and loads the keys with
 * which the defaults were scrambled at compile time. The folder functions turn engine paths into
 * host paths first and then work through the platform layer.
 */
#include "foundation/process_helpers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "foundation/errors.h"
#include "foundation/mod_state.h"
#include "foundation/multi_def.h"
#include "foundation/pascal.h"
#include "foundation/path_names.h"
#include "platform/clock.h"
#include "platform/heap_status.h"
#include "platform/host_files.h"
#include "platform/host_paths.h"
#include "foundation/foundation_hooks.h"

#ifndef QUEL_FILE_VERSION
#define QUEL_FILE_VERSION ""
#endif

namespace foundation {

TProcessState ProcessState;

namespace {

// The unscrambler's keys. The service defaults below are scrambled with them at
// compile time, so the program file holds only the scrambled texts.
constexpr TENDEKey kKeys[] = {{"Vesno", 17}, {"quel!", 61}};
constexpr size_t kKeyCount = sizeof kKeys / sizeof kKeys[0];

template <size_t N>
struct ScrambledText {
  char text[N];
};

template <size_t N>
consteval ScrambledText<N> Scrambled(const char (&plain)[N]) {
  ScrambledText<N> out{};
  // Stops before the closing zero, which out already holds. The defaults are later read as
  // zero-terminated text, so no scrambled character may itself become zero.
  for (size_t i = 0; i + 1 < N; ++i) out.text[i] = TENDEMove(plain[i], TENDEShift(kKeys, kKeyCount, i));
  return out;
}

// No service of this game runs anywhere yet: the defaults lie in the reserved
// .invalid domain, so an unconfigured build never talks to a stranger's server.
constexpr auto kClanbaseURL = Scrambled("http://league.quel.invalid/");
constexpr auto kMasterServerURL = Scrambled("http://master.quel.invalid/list.php");
constexpr auto kStatisticsURL = Scrambled("http://stats.quel.invalid/report.php");
constexpr auto kIRCChannelName = Scrambled("#quel");
constexpr auto kIRCHostName = Scrambled("irc.quel.invalid");
constexpr auto kMasterHost1 = Scrambled("master1.quel.invalid");
constexpr auto kMasterHost2 = Scrambled("master2.quel.invalid");

// The unscrambler, in the process's owner record (made by the module's start).
std::unique_ptr<TENDE>& unscrambler = ProcessState.unscrambler;

[[noreturn]] void ThrowNotFloat(std::string_view s) {
  throw EConvertError("'" + std::string(s) + "' is not a valid floating point value");
}

// The general format of 15 significant digits: fixed while the decimal exponent
// allows, else d.dddEx.
std::string GeneralFloatText(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  // -0.0 equals 0 as well, so it's written without a sign.
  if (value == 0) return "0";
  char buf[64];
  // One digit before the point and 14 after it make 15 significant digits, so 0.1 + 0.2 comes out
  // as "0.3" once the trailing zeros are dropped.
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
  const std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));
  const bool negative = sci.front() == '-';
  const size_t e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(negative ? 1 : 0, e - (negative ? 1 : 0))) {
    if (c != '.') digits.push_back(c);
  }
  const int exp10 = std::atoi(std::string(sci.substr(e + 1)).c_str());
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  // For 1234.5 the digits are "12345" and exp10 is 3, so point is 4 and the text "1234.5".
  const int point = exp10 + 1;  // digits before the decimal point
  std::string out = negative ? "-" : "";
  // Fixed notation covers point -3 to 15: 0.00012 has point -3 and stays "0.00012", while 0.000012
  // has point -4 and becomes "1.2E-5".
  if (point > 15 || point < -3) {
    out += digits[0];
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += "E" + std::to_string(exp10);
  } else if (point <= 0) {
    out += "0." + std::string(static_cast<size_t>(-point), '0') + digits;
  } else if (static_cast<size_t>(point) >= digits.size()) {
    out += digits + std::string(static_cast<size_t>(point) - digits.size(), '0');
  } else {
    out += digits.substr(0, static_cast<size_t>(point)) + "." + digits.substr(static_cast<size_t>(point));
  }
  return out;
}

// Drops the same codes as the narrow Trim, 32 and below. It only narrows the view, so the text is
// copied once, by the public functions.
std::u16string_view TrimWideLeftView(std::u16string_view s) {
  while (!s.empty() && s.front() < 33) s.remove_prefix(1);
  return s;
}

std::u16string_view TrimWideRightView(std::u16string_view s) {
  while (!s.empty() && s.back() < 33) s.remove_suffix(1);
  return s;
}

// Works depth first: subfolders, then files, then the folder itself. folder must end in '/',
// because the names are appended directly; a folder that can't be listed is left alone, and the
// results of the deletions aren't checked.
void DeleteHostTree(const std::string& folder) {
  platform::HostFolderEntries entries;
  if (!platform::ListHostFolder(folder, entries)) return;
  for (const std::string& sub : entries.folders) DeleteHostTree(folder + sub + "/");
  for (const std::string& file : entries.files) platform::DeleteHostFile(folder + file);
  platform::RemoveHostFolder(folder);
}

// Guarantees the closing '/' that the delete functions need for appending names, unless the
// resolved path is empty.
std::string HostFolder(std::string_view engineFolder) {
  std::string host = platform::ResolveEnginePath(IncludeTrailingBackslash(engineFolder));
  if (!host.empty() && host.back() != '/') host.push_back('/');
  return host;
}

}  // namespace

void InitProcessHelpers() {
  ProcessState.versionText = "1.12.8";
  ProcessState.versionText2 = ProcessState.versionText;
  ProcessState.versionOGL.clear();
  // Must follow the fixed version texts above, since it replaces them only when the program has a
  // file version.
  InitVersionStrings();
  ProcessState.applicationTitle = platform::ProgramFileName();

  // A fresh object replaces an earlier one, so a second start doesn't add the keys twice. The keys
  // have to be in place before the first DescrambleString below.
  unscrambler = std::make_unique<TENDE>();
  for (const TENDEKey& k : kKeys) unscrambler->AddKey(std::string(k.text), k.value);
  ProcessState.defaultClanbaseURL = DescrambleString(kClanbaseURL.text);
  ProcessState.defaultMasterServerURL = DescrambleString(kMasterServerURL.text);
  ProcessState.defaultStatisticsURL = DescrambleString(kStatisticsURL.text);
  ProcessState.defaultIRCChannelName = DescrambleString(kIRCChannelName.text);
  ProcessState.defaultIRCHostName = DescrambleString(kIRCHostName.text);
  ProcessState.defaultMasterServerHosts = {DescrambleString(kMasterHost1.text), DescrambleString(kMasterHost2.text)};

  ProcessState.ModCBMode = true;
  ClearModState();
  ClearMultiDef();
}

// Makes the text recognisable as a real number by adding ".0" where there is no point: 5 gives
// "5.0", and "1E15" becomes "1.0E15", with the insertion before the exponent.
std::string FloatToStrDot(double value) {
  std::string text = GeneralFloatText(value);
  if (text == "NAN" || text == "INF" || text == "-INF") return text;
  if (text.find('.') == std::string::npos) {
    const size_t e = text.find('E');
    if (e == std::string::npos) text += ".0";
    else text.insert(e, ".0");
  }
  return text;
}

// Checks the whole text by hand before converting it, so it accepts only the forms listed here.
// The error message carries the text as it was passed, before trimming.
double StrToFloatDot(std::string_view text) {
  const std::string t = Trim(text);
  const std::string upper = UpperCase(t);
  if (upper == "NAN") return std::nan("");
  if (upper == "INF" || upper == "+INF") return HUGE_VAL;
  if (upper == "-INF") return -HUGE_VAL;
  // sign, digits, optional '.' and digits (one digit at least), optional exponent.
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  size_t mantissaDigits = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++mantissaDigits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++mantissaDigits;
  }
  // ".5" and "5." pass this test, a lone "." doesn't.
  if (mantissaDigits == 0) ThrowNotFloat(text);
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++expDigits;
    if (expDigits == 0) ThrowNotFloat(text);
  }
  if (i != t.size()) ThrowNotFloat(text);
  // from_chars takes no '+' before the mantissa or the exponent.
  std::string plain;
  // The signs were checked above, so dropping each '+' can't change the value: "+1.5E+3" is read
  // as "1.5E3", which is 1500.
  for (char c : t) {
    if (c != '+') plain.push_back(c);
  }
  double value = 0;
  const auto res = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  // Also catches numbers a double can't hold: "1E400" has a valid form but throws here.
  if (res.ec != std::errc() || res.ptr != plain.data() + plain.size()) ThrowNotFloat(text);
  return value;
}

// Keeps digits and the first point and replaces other characters by their decimal code. In
// "1.12.8" the second point becomes "46", giving "1.12468". Such numbers don't follow the order of
// versions in general, as the digits just run together.
double VersionToFloat(std::string_view text) {
  // StrToFloatDot would throw for an empty text.
  if (text.empty()) return 0;
  std::string number;
  bool pointTaken = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      number.push_back(c);
    } else if (c == '.' && !pointTaken) {
      number.push_back(c);
      pointTaken = true;
    } else {
      number += std::to_string(static_cast<unsigned char>(c));
    }
  }
  return StrToFloatDot(number);
}

std::u16string TrimLeftWide(std::u16string_view text) { return std::u16string(TrimWideLeftView(text)); }
std::u16string TrimRightWide(std::u16string_view text) { return std::u16string(TrimWideRightView(text)); }
std::u16string TrimWide(std::u16string_view text) {
  return std::u16string(TrimWideRightView(TrimWideLeftView(text)));
}

std::string GetFileVersionText() { return QUEL_FILE_VERSION; }

void InitVersionStrings() {
  const std::string fileVersion = GetFileVersionText();
  // Without a file version the texts set by InitProcessHelpers stay.
  if (fileVersion.empty()) return;
  ProcessState.versionOGL = fileVersion + "_OGL";
  ProcessState.versionText = ProcessState.versionOGL;
  ProcessState.versionText2 = ProcessState.versionText;
}

void TENDE::AddKey(std::string text, uint8_t value) { keys_.push_back(Key{std::move(text), value}); }

// Rebuilds the key list in the form TENDEShift takes on every call, and so once per character of a
// text; keys added later count at once.
int TENDE::Shift(size_t i) const {
  std::vector<TENDEKey> views;
  views.reserve(keys_.size());
  for (const Key& k : keys_) views.push_back(TENDEKey{k.text, k.value});
  return TENDEShift(views.data(), views.size(), i);
}

// Undoes Scramble by moving each character back by the shift of its position. It needs the same
// keys in the same order, and the text from its first character on, because a piece cut from the
// middle would get the wrong shifts.
std::string TENDE::Unscramble(std::string_view text) const {
  std::string out(text);
  for (size_t i = 0; i < out.size(); ++i) out[i] = TENDEMove(out[i], -Shift(i));
  return out;
}

std::string TENDE::Scramble(std::string_view text) const {
  std::string out(text);
  for (size_t i = 0; i < out.size(); ++i) out[i] = TENDEMove(out[i], Shift(i));
  return out;
}

std::string DescrambleString(std::string_view text) {
  // Before InitProcessHelpers has made the unscrambler, the text comes back unchanged.
  return unscrambler ? unscrambler->Unscramble(text) : std::string(text);
}

void SleepOne() { platform::SleepMilliseconds(1); }

// Removes only the files directly in the folder; subfolders and the folder itself stay.
void DeleteFolderFiles(std::string_view folder) {
  const std::string host = HostFolder(folder);
  platform::HostFolderEntries entries;
  if (!platform::ListHostFolder(host, entries)) return;
  for (const std::string& file : entries.files) platform::DeleteHostFile(host + file);
}

void DeleteFolderTree(std::string_view folder) { DeleteHostTree(HostFolder(folder)); }

void CallTextHook(std::string_view text) {
  // Without a hook the text is simply dropped.
  if (FoundationHooks.text) FoundationHooks.text(text);
}

namespace {

// Inserts "." before the last three digits and, when wanted, before the next
// three: groups of three for numbers of seven to nine digits.
std::string MarkDigits(int64_t value, bool secondMarkAlways) {
  std::string s = IntToStr(value);
  // Insert counts from 1, so size - 2 is the third digit from the end: "12345678" becomes
  // "12345.678". That text has 9 characters, so the next step inserts at 3 and gives "12.345.678".
  Insert(".", s, static_cast<int64_t>(s.size()) - 2);
  if (secondMarkAlways || s.size() > 8) Insert(".", s, static_cast<int64_t>(s.size()) - 6);
  return s;
}

}  // namespace

std::string FormatHeapStatus(uint64_t allocated, uint64_t committed) {
  // Signed values let the difference below go negative instead of wrapping to a huge number when
  // allocated exceeds committed.
  const int64_t a = static_cast<int64_t>(allocated);
  const int64_t b = static_cast<int64_t>(committed);
  return "TotAlloc: " + MarkDigits(a, true) + "  HeapSize: " + MarkDigits(b, true) + " (TA-HS= " +
         MarkDigits(b - a, false) + ")";
}

void TM::HeapStatusText(std::string& text) const {
  // Both numbers come from one reading, so the printed difference fits them. text is replaced, not
  // extended.
  const platform::HeapStatus heap = platform::ReadHeapStatus();
  text = FormatHeapStatus(heap.allocated, heap.committed);
}

}  // namespace foundation
