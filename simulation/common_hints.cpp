/*
 * Shows the player each common or weapon hint once, by looking up its text in the loaded hint
 * lines under a key built from a name. The option words reached through SimulationHooks remember
 * what was shown: word 0 holds the common hints, the following words the weapon hints. Both entry
 * points set the bit first and then pass the key to the shared lookup, which follows redirections.
 * A found text goes to the hint display and the message log, a missing one raises a warning.
 */
#include "simulation/common_hints.h"

#include "foundation/errors.h"
#include "foundation/log_channels.h"
#include "foundation/pascal.h"
#include "simulation/definitions/definitions.h"
#include "simulation/objects/simulation_objects_hooks.h"
#include "simulation/simulation_hooks.h"

namespace simulation {

// A leading '+' hands the number on to the next entry, so 3 and 4 both end at 5, "LowPower", and
// share its bit. A leading '-' marks a number that shows nothing.
const std::array<std::string_view, kCommonHintCount> kCommonHintNames{
    "-OilDeposit",       "-SibDeposit",      "+Power",  "+Power",         "LowPower",
    "NoPower",           "ScientistRequired", "MechanicRequired", "NoExtension", "OutOfFuel",
    "NoTeleportExit",    "NoSpace",          "NoApeman", "Restart",        "Turret"};

namespace {

constexpr std::string_view kKeyPrefix = "COMMON HINT X ";
// The option word of the common hints.
constexpr int32_t kCommonHintWord = 0;
// A redirection chain longer than the list cannot end: it loops.
constexpr size_t kRedirectLimitExtra = 1;
// Hints stay until the player closes them; logged as a message of style 1
// (shown again as a dialog), category 4.
constexpr int32_t kHintLogStyle = 1;
constexpr int32_t kHintLogCategory = 4;

std::string key_of(std::u16string_view line) { return foundation::Trim(foundation::UpperCase(foundation::WideToAnsi(line))); }

const std::vector<std::u16string>* loaded_hint_lines() {
  const std::vector<std::u16string>* lines = SimulationHooks.hint_lines ? SimulationHooks.hint_lines() : nullptr;
  return lines != nullptr && !lines->empty() ? lines : nullptr;
}

int32_t hint_word(int32_t word) { return SimulationHooks.hint_word ? SimulationHooks.hint_word(word) : 0; }

// Sets the bit in the option word; false when it was set already.
bool mark_shown(int32_t word, int32_t bit) {
  // Without the hook the word reads 0, so nothing counts as shown and the hint appears on every
  // call.
  const int32_t value = hint_word(word);
  if ((value & bit) != 0) return false;
  if (SimulationHooks.set_hint_word) SimulationHooks.set_hint_word(word, value | bit);
  return true;
}

// Finds the text of the key and shows it, or warns with the message's lead.
void show_hint_text(const std::vector<std::u16string>& lines, const std::string& key, std::string_view missing) {
  std::u16string text;
  if (!find_hint_text(lines, key, text)) {
    foundation::ShowWarning(true, std::string(missing) + key);
    return;
  }
  if (SimulationObjectsHooks.add_hint) SimulationObjectsHooks.add_hint(text, 0, 0, -1, -1);
  if (SimulationObjectsHooks.add_message_log)
    SimulationObjectsHooks.add_message_log(nullptr, text, kHintLogStyle, 0, 0, kHintLogCategory);
}

}  // namespace

// Collects the lines between the key's line and "---"; a block that reaches the end of the list
// without "---" counts as not found. The text may hold a partial block when the result is false.
bool find_hint_text(const std::vector<std::u16string>& lines, std::string key, std::u16string& text) {
  key = foundation::Trim(foundation::UpperCase(key));
  for (size_t redirects = 0; redirects <= lines.size() + kRedirectLimitExtra; ++redirects) {
    size_t i = 0;
    while (i < lines.size() && key_of(lines[i]) != key) ++i;
    if (i == lines.size()) return false;
    text.clear();
    int32_t kept = 0;
    bool redirected = false;
    for (++i; i < lines.size() && !redirected; ++i) {
      const std::u16string& line = lines[i];
      if (foundation::WideToAnsi(line) == "---") return true;
      if (line.size() >= 2 && line[0] == u'/' && line[1] == u'/') {
        // The new key starts after the two slashes and four more characters; the search then
        // restarts from the top and drops the text gathered so far.
        key = key_of(line.size() > 6 ? std::u16string_view(line).substr(6) : std::u16string_view());
        redirected = true;
      } else if (!line.empty() && (line[0] == u'[' || line[0] == u'$')) {
        continue;
      } else {
        // Kept lines A, B, C become "\rA\r\rB\rC": the second is set off by an empty line, as a
        // title would be.
        text += ++kept == 2 ? u"\r\r" : u"\r";
        text += line.empty() ? std::u16string(u" ") : line;
      }
    }
    if (!redirected) return false;
  }
  return false;
}

void ShowCommonHint(int32_t n) {
  const std::vector<std::u16string>* lines = loaded_hint_lines();
  if (lines == nullptr) return;
  QUEL_ASSERT(n >= 1 && n <= kCommonHintCount, "Assertion failure", "UExtras");
  while (n < kCommonHintCount && kCommonHintNames[static_cast<size_t>(n - 1)].starts_with('+')) ++n;
  const std::string_view name = kCommonHintNames[static_cast<size_t>(n - 1)];
  if (name.starts_with('-')) return;
  // Marked before the lookup, so a missing text warns only once while the option word is kept.
  if (!mark_shown(kCommonHintWord, 1 << (n - 1))) return;
  show_hint_text(*lines, foundation::UpperCase(std::string(kKeyPrefix) + std::string(name)), "Common hint not found: ");
}

// Out-of-range numbers simply read as not shown, where ShowCommonHint asserts.
bool common_hint_shown(int32_t n) {
  if (n < 1 || n > kCommonHintCount) return false;
  return (hint_word(kCommonHintWord) & (1 << (n - 1))) != 0;
}

void ShowWeaponHintOnce(int32_t weapon) {
  QUEL_ASSERT(weapon >= 1 && weapon <= kWeaponHintCount, "Assertion failure", "UExtras");
  // The + 1 keeps weapon bits out of word 0, which belongs to the common hints.
  const int32_t word = weapon / kWeaponHintsPerWord + 1;
  if (!mark_shown(word, 1 << (weapon % kWeaponHintsPerWord))) return;
  const std::vector<std::u16string>* lines = loaded_hint_lines();
  if (lines == nullptr) return;
  const std::string& symbol = Definitions.def_vehicles.weapons[static_cast<size_t>(weapon)].symbol;
  show_hint_text(*lines, foundation::UpperCase(std::string(kKeyPrefix) + symbol), "Weapon hint not found: ");
}

}  // namespace simulation
