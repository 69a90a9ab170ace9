// Colour profiles: rules that recolour registered palettes.
//
// A profile (colors.txt) is a list of rules; each rule has conditions on the
// registered palette (its kind, index, sub-index or name) and colour operations
// (scale channels, rotate hue, change saturation, blend with a colour, change
// contrast). Two profiles are active at once: the global one,
// data\GlobalColorProfile\colors.txt, and the current mission's. The registry
// (palette_registry.h) applies both to every palette it registers, always starting
// from the colours as registered, so re-applying gives the same result.
//
// colors.txt, read with the keyword tokenizer:
//   ... begin
//   new                             starts a rule (the first rule exists already)
//   ? [not ...] type grass          conditions: type <word>, subtype <n>, index <n>,
//                                   inident <text>, ident <text>
//   ! all 50                        operations: rgb r g b, all n, hue n, sat n,
//                                   add n RRGGBB-as-colour-integer, contr n
//   end
// "subtype" tests the registered index and "index" the registered sub-index.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {
struct tsoubor;
}

namespace graphics {

struct RegisteredPalette;

// Term kinds: conditions, operations, 0 unknown.
enum : uint8_t {
  kColorCondType = 1,
  kColorCondSubtype = 2,
  kColorCondIndex = 3,
  kColorCondInident = 4,
  kColorCondIdent = 5,
  kColorOpRgb = 21,
  kColorOpAll = 22,
  kColorOpHue = 23,
  kColorOpSat = 24,
  kColorOpAdd = 25,
  kColorOpContr = 26,
};

// One condition or one operation.
struct tcolorcom {
  bool not_flag = false;  // conditions only
  uint8_t kind = 0;
  int32_t first = 0;
  int32_t second = 0;
  int32_t third = 0;
  std::string ident;  // inident, ident
  friend bool operator==(const tcolorcom&, const tcolorcom&) = default;
};

// One rule: the operations apply to a palette entry that meets every condition.
struct colorrule {
  std::vector<tcolorcom> conditions;
  std::vector<tcolorcom> operations;
  friend bool operator==(const colorrule&, const colorrule&) = default;
};

// A profile: its rules in order. Nil means no profile. Rules are shared so that the
// mission rules stay valid while the cache that loaded them is dropped.
using colorrules = std::vector<colorrule>;
using PColorRules = std::shared_ptr<colorrules>;

inline constexpr std::string_view kGlobalColorProfile = "data\\GlobalColorProfile\\colors.txt";


// The profile words of the palette kinds 1..10 ("terrain" .. "crate"); "" otherwise.
std::string_view colour_kind_word(int32_t kind);

// Reads a profile through the data access chain; nil when the file is missing. A
// malformed number raises the tokenizer's conversion error.
PColorRules load_color_profile_file(std::string_view file_name);
// The same from the text of a file.
PColorRules parse_color_profile(std::string text, std::string_view file_name);
// Writes the rules (nil: an empty profile) to an engine path.
void SaveColorProfile(const colorrules* rules, std::string_view file_name);
// The same into a writer already open. Rules without operations are written
// without their conditions, and only the first rule is written when empty.
void WriteColorProfile(foundation::tsoubor& f, const colorrules* rules);
// With reload_global: the global rules are read again and the cache of mission
// profiles is dropped. Then the file's rules come from the cache or are read and
// cached; unless keep_mission is set they become the mission rules.
void load_color_profiles(std::string_view file_name, bool reload_global, bool keep_mission);
// Reads a profile into the cache without making it the mission rules.
void cache_color_profile(std::string_view file_name);
// Drops the reference to a profile (nil afterwards).
void free_color_rules(PColorRules& rules);
// Drops the global profile.
void free_global_color_rules();
// A copy of the rules of its own (nil for nil).
PColorRules copy_color_rules(const PColorRules& rules);
// Writes the mission rules to Missions\<mission>\colors.txt where the data access
// chain keeps that file (else under the program folder); nothing without mission
// rules. A mission name that is not one plain folder name raises EBadName.
void save_mission_color_profile(std::string_view mission);
// Upper-case hexadecimal, at least 6 digits.
std::string IntToHex6(int64_t value);
// Copies one condition or operation.
void tcolorcom_copy(const tcolorcom& source, tcolorcom& destination);
// Swaps two conditions or operations.
void tcolorcom_swap(tcolorcom& a, tcolorcom& b);

// Applies the global and then the mission rules to a registered palette from its
// working colours, then rebuilds the fog twin.
void apply_colour_profiles(RegisteredPalette& entry);

// Forgets both profiles and the cache (end of a session, tests).
void reset_colour_profiles();

}  // namespace graphics
