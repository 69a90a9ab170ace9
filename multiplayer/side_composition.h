// Side composition and start check: the lobby's players become the game's sides.
//
// Every lobby of a game runs ComposeSides on the same lobby state whenever it
// changes. The players that name one pair of team and side slot form one side
// candidate (its values are those of the first player naming it); what the
// players left to chance (colour, position, nation, a team's map slot) is drawn
// from random stream 22 seeded with the game seed, so every machine draws the
// same and no machine sends what it drew. Then the set-up is checked against the
// map description: counts of sides and teams, colours, map slots, positions and
// the nations each position allows, and every player's ready flag. The first
// check that fails gives the start message and the result "not startable";
// otherwise the side table (side n = the candidate of colour n) and the team
// table are filled.
//
// Draws that cannot end (more than 1000 draws of a team slot or a nation) throw
// foundation::EAssertionFailed; every other failure is an ordinary message.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/multi_def.h"
#include "foundation/text/language_texts.h"
#include "multiplayer/multi_desc.h"

namespace multiplayer {

// The start messages (language text numbers).
namespace start_message {
inline constexpr int32_t NoPositionForNation = 864;
inline constexpr int32_t NoPosition = 865;
inline constexpr int32_t PositionNotInSlot = 866;
inline constexpr int32_t PositionTaken = 867;
inline constexpr int32_t NationNotAllowed = 868;
inline constexpr int32_t ColourTwice = 869;
inline constexpr int32_t SlotTwice = 870;
inline constexpr int32_t NotReady = 871;
inline constexpr int32_t CanStart = 872;
inline constexpr int32_t OnePlayer = 875;
inline constexpr int32_t TooManySides = 882;
inline constexpr int32_t TooFewSides = 894;
inline constexpr int32_t TooManySidesOfMap = 895;
inline constexpr int32_t TooFewTeams = 898;
inline constexpr int32_t TooManyTeams = 899;
}  // namespace start_message

// The nations' names (language texts 810..812) and the spectator entry (1113).
inline constexpr int32_t kNationTextBase = 809;
inline constexpr int32_t kSpectatorText = 1113;

// One lobby player as the composition reads it.
struct TSidePlayer {
  std::string name;
  int32_t team = 0, slot = 0, nation = 0, position = 0, colour = 0, side_value = 0;
  bool spectator = false, ready = false;
};

// What the composition starts from: the lobby state of one machine.
struct TSideSetup {
  int64_t seed = 0;            // the game seed (must fit in 32 bits)
  int32_t own_index = -1;      // this machine's player
  std::vector<TSidePlayer> players;
  std::array<uint8_t, 9> team_map_slots{};  // [t - 1]: the map slot of team t, 0 = none
  bool random_positions = false;  // option 27
  bool random_colours = false;    // option 28
};

// One side candidate: a team and side slot with its members.
struct TSideCandidate {
  int32_t team = 0, slot = 0, nation = 0, position = 0, colour = 0, side_value = 0;
  std::string names;
  std::vector<int32_t> members;
  bool spectator = false;
};

// The team table's entry of one team.
struct TTeamSides {
  int32_t SideCount = 0;
  std::array<int32_t, 8> positions{-1, -1, -1, -1, -1, -1, -1, -1};
  std::array<int32_t, 8> colours{-1, -1, -1, -1, -1, -1, -1, -1};
};

// The outcome of one composition.
struct TSideComposition {
  bool startable = false;
  int32_t message = 0;                       // the start message's text number (0: none)
  std::vector<foundation::TextArg> args;     // its arguments
  std::array<foundation::TMultiSide, 9> sides{};  // the side table, sides 1..8
  std::array<TTeamSides, 9> teams{};         // the team table, teams 1..8
  int32_t own_side = -1;
  int32_t teams_in_use = 0;
  std::vector<TSideCandidate> candidates;    // as drawn (valid with startable)
};

// Composes and checks the sides (see above).
TSideComposition ComposeSides(const TSideSetup& setup, const TMultiMap& map);
// The launch: the composition's side table becomes the game's, and every
// member of a side plays the side's colour.
void PlayComposedSides(const TSideComposition& c, foundation::TMultiDef& def);
// The start message as the lobby shows it.
std::u16string StartMessageText(const TSideComposition& c);
// The name of nation 1..3 (language texts 810..812), "?" for none.
std::u16string NationName(int32_t nation);

}  // namespace multiplayer
