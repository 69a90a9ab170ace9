// The campaign data stores and their file: what campaign missions hand on to
// later ones.
//
// Two stores live for the whole run: store 0 the running campaign's data (read
// from the current save's file, written when a mission is won), store 1 the
// campaign's starting data (Campaigns\<camp>\Start.txt). Each holds named script
// values and named sets of characters, both sorted by name without regard to
// case. A character set is a chain of entries in file order; a DEAD entry keeps
// its place (get_character_from_set counts it) but holds nothing and yields
// nothing.
//
// The file is a keyword text: VARIABLES <n> and n lines <name> <value>, then
// CHARACTERS <n> and per name <name> <count> with count blocks (DEAD, or DEFINE
// ... END_OF_DEFINE), then END. A value is "-", I <int>, R <real>, A <scope>
// <offset>, S <text> or L <count> followed by count values. The file comes from
// the player's profile and is not trusted: an address value (a slot of some
// other mission's script), lists nested deeper than the script lists may be, a
// negative count and a text that ends before its END are load errors naming the
// file; the store is left empty then. A portrait face is kept as its token block
// (PORTRET ... END_OF_PORTRET) for the face code to read when the person is made.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "DUZA/script_values.h"
#include "foundation/pascal.h"
#include "simulation/object_creation.h"
#include "simulation/objects/object_table.h"

namespace session {

constexpr int32_t kCampaignStores = 2;
// Face kinds of a character.
constexpr uint8_t kFaceRandom = 0;
constexpr uint8_t kFaceGallery = 1;
constexpr uint8_t kFacePortrait = 2;
// The deepest list nesting a campaign file may hold (the script lists' limit).
constexpr int32_t kCampaignListDepth = 64;

// One character (tcharacterlist, without its chain link: a set is a vector).
struct tcharacterlist {
  uint8_t defined = 1;                // DEFINE 1, DEAD 0
  simulation::thumancreate human;     // the person creation record
  uint8_t voice = 0;
  std::vector<std::string> portrait;  // the PORTRET block's tokens (portrait face)
};

// Names compared without regard to case.
struct TCaseInsensitiveLess {
  bool operator()(const std::string& a, const std::string& b) const { return foundation::CompareText(a, b) < 0; }
};

// One campaign store.
struct TCampaignStore {
  std::map<std::string, duza::TDuzaVar, TCaseInsensitiveLess> variables;
  std::map<std::string, std::vector<tcharacterlist>, TCaseInsensitiveLess> characters;
};

// The campaign data owner record: the two stores.
struct TCampaignDataState {
  std::array<TCampaignStore, kCampaignStores> stores;
};
extern TCampaignDataState CampaignData;

void clear_store(int32_t store);  // Empties the store.
// Writes the store's file; pack: into the profile's folder as <name>.qmp.
void save_global_data(std::string_view file, int32_t store, bool pack);
// Clears the store and reads the file into it (a missing file: empty).
void LoadCampaignGlobalData(std::string_view file, int32_t store);
// Reads a campaign data text into the store (the file's name for errors).
void ReadCampaignDataText(std::string text, std::string_view name, int32_t store);
// The store's text as save_global_data writes it.
std::string CampaignDataText(int32_t store);

bool test_variable(std::string_view identifier, int32_t store);   // The store holds the variable.
bool test_character(std::string_view identifier, int32_t store);  // The store holds the character set.
// Copies the variable into value; false when missing.
bool load_variable(std::string_view identifier, duza::TDuzaVar& value, int32_t store);
// Stores a copy; true when it replaced one.
bool save_variable(std::string_view identifier, const duza::TDuzaVar& value, int32_t store);
bool delete_variable(std::string_view identifier, int32_t store);    // False when missing.
bool delete_characters(std::string_view identifier, int32_t store);  // False when missing.
// The living people of objects as the set; true when it replaced one.
bool save_characters(std::string_view identifier, const std::vector<simulation::PQMUnit>& objects, int32_t store);
// The defined entries of the set (0 when missing).
int32_t character_set_count(std::string_view identifier, int32_t store);
// The n-th entry (1-based, DEAD entries counted); false for a missing name, an
// n outside the set or a DEAD entry. voice and portrait receive the entry's.
bool get_character_from_set(std::string_view identifier, simulation::thumancreate& human, int32_t n, int32_t store,
                            uint8_t* voice = nullptr, std::vector<std::string>* portrait = nullptr);

// Module reset: both stores empty.
void ResetCampaignData();

}  // namespace session
