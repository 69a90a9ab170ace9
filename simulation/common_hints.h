// The one-time hints the player gets: fifteen common hints (low power, no
// scientist, out of fuel, ...) and one per weapon the first time the player gets
// a vehicle or turret with it.
//
// Each hint has a bit in an option word of the player's profile: the common
// hints share word 0 (hint n has bit n - 1), weapon w has bit w mod 14 of word
// w div 14 + 1. A hint whose bit is set is never shown again, also in a later
// run, since the session keeps the words in the profile. The common hint table
// names each hint; a name led by "-" is switched off, one led by "+" hands the
// call to the next hint. The text of a hint is found in the hint text list by
// its key line "COMMON HINT X <name>" (see find_hint_text).
//
// Nothing here touches the world: the hints only show and are logged.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace simulation {

constexpr int32_t kCommonHintCount = 15;
constexpr int32_t kWeaponHintCount = 200;
// The weapons per option word of the weapon hints.
constexpr int32_t kWeaponHintsPerWord = 14;
// The common hint table, hints 1..15 at indices 0..14.
extern const std::array<std::string_view, kCommonHintCount> kCommonHintNames;

// The text of the hint with the key line in the list of lines: the lines after
// the key up to "---", an empty line as " ", lines led by "[" or "$" left out,
// a line led by "//" naming (from its seventh character) the key to look up
// instead; the lines are joined by line breaks, two before the second. Keys
// are compared trimmed and in upper case. False when the key, or the "---" that
// ends its text, is missing (or redirections loop).
bool find_hint_text(const std::vector<std::u16string>& lines, std::string key, std::u16string& text);

// Shows common hint n (1..15) once: nothing while no hint text list is loaded;
// a hint that is switched off or already shown shows nothing. A hint missing
// from the list raises a warning "Common hint not found: <key>".
void ShowCommonHint(int32_t n);
// Whether the bit of common hint n is set (it was shown once).
bool common_hint_shown(int32_t n);
// Shows the hint of weapon w (1..200) once, keyed by the weapon's symbol.
void ShowWeaponHintOnce(int32_t weapon);

}  // namespace simulation
