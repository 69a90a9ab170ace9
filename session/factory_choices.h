// Factory choices and building placement.
//
// A factory builds vehicles from four parts the player chooses on the command
// panel, and a weapon building mounts a chosen weapon: this module fills those
// choice lists for the building the selection shows and writes the choices back.
// A new building is placed with a live preview: the player picks it on the panel,
// the hover pass moves the preview with the mouse, the right button turns it and
// the left places it ("B", or "X" for the large special vehicle, written by
// issue_order). The placement record below is that preview's state; the map view
// draws it from session/local/order_marks.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "simulation/objects/object_table.h"

namespace session {

using simulation::PQMUnit;
using simulation::TObjectRef;

// One entry of a choice list: its text and the definition number (-1 none).
struct TFactoryChoice {
  std::u16string text;
  int32_t definition = 0;
};
// One choice list and its current position (1-based, 0 when empty).
struct TChoiceList {
  std::vector<TFactoryChoice> entries;
  int32_t position = 0;
  // The definition at the current position; -1 when the list is empty.
  int32_t current() const;
};

// One extension slot of the preview: its hex and whether an extension may stand there.
struct TExtensionSlot {
  int32_t x = 0, y = 0;
  bool on_map = false;
  bool usable = false;
};

// The placement record: who places what where, facing which way.
struct TPlacementRecord {
  TObjectRef builder;      // the command unit that started it
  int32_t definition = 0;  // building definition number
  int32_t x = 0, y = 0;
  int32_t dir = 2;         // 0..5
  uint8_t side = 0, nation = 0;
  int32_t health = 1000;
  // The approach five hexes in front is usable.
  bool approach_ok = false;
  std::array<TExtensionSlot, 5> extensions{};
  int32_t extension_count = 0;
  // The two side parts of a three-part building, active for KINDs 6 to 8.
  bool side_parts = false;
  std::array<int32_t, 2> part_x{}, part_y{}, part_dir{};
};

// A factory's chosen parts: chassis, engine, control and weapon definitions.
struct TFactoryParts {
  TObjectRef factory;
  std::array<int32_t, 4> parts{};
};

// The owner record of the factory lists and the placement. The player's choices
// stay here, per factory, and travel to the world only in the "j" record: the
// building record's own fields belong to the synchronised world.
struct TFactoryChoicesState {
  TObjectRef panel_building;  // the factory the panel shows
  TChoiceList chassis, engines, controls, weapons;
  TChoiceList turret_weapons;  // the weapons a bunker or turret may mount
  std::vector<TFactoryParts> chosen;
  TPlacementRecord placement;
};
extern TFactoryChoicesState FactoryChoicesState;

// The panel shows the factory's part lists (a factory of KIND 2 or 3), the weapon
// list of a bunker or turret (KIND 32 or 33), or none.
// Nothing changes when the panel already shows this building.
void fill_factory_lists(PQMUnit building);
// The lists' current positions become the panel building's chosen parts (a
// bunker or turret: its weapon, the fourth part).
void apply_factory_choice();
// The factory's chosen parts (its own start values until the player chose).
std::array<int32_t, 4> factory_parts(PQMUnit factory);

// Starts a building placement of the KIND for the command unit's nation, or of the
// definition itself when is_definition is set.
void start_building_placement(int32_t kind_or_definition, bool is_definition, uint8_t shift);
// The hover pass moves the placement to the hex with the current direction and
// checks it: valid or not (sets the order input's placement state).
void update_building_placement(int32_t x, int32_t y);
// The approach test and the extension slots of the placement; its side parts.
void update_placement_preview();
void update_side_parts();  // A triple building's two side parts beside the placement.
// The placement turned one step (right click).
void rotate_building_placement();
// Everything back to its start.
void ResetFactoryChoices();

}  // namespace session
