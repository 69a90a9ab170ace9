/*
 * Builds the part and weapon lists for the building on the command panel, remembers the picks per
 * factory, and runs the preview of a building being placed. Both halves share FactoryChoicesState.
 * fill_factory_lists filters the definitions by nation, technology and production capability, and
 * apply_factory_choice stores the current entries, which factory_parts hands back at the next
 * fill. A placement begins in start_building_placement; each later move or turn edits the
 * placement record and runs check_placement, which sets OrderInput.placement_state and copies the
 * result to LocalSession for drawing.
 */
#include "session/factory_choices.h"

#include <functional>

#include "foundation/game_tables.h"
#include "foundation/pascal.h"
#include "foundation/random_streams.h"
#include "foundation/text/language_texts.h"
#include "map/model/map_grid.h"
#include "session/hover_pass.h"
#include "session/local/local_state.h"
#include "session/order_input.h"
#include "simulation/creation_checks.h"
#include "simulation/power.h"
#include "simulation/definitions/definitions.h"
#include "simulation/map_bounds.h"
#include "simulation/movement_data.h"
#include "simulation/object_creation.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_parts.h"
#include "simulation/step_services.h"
#include "simulation/target_actions.h"
#include "simulation/upgrades.h"

namespace session {

TFactoryChoicesState FactoryChoicesState;

namespace {

using namespace simulation;

// The direction a new placement faces unless its definition lets it turn freely.
constexpr int32_t kFirstPlacementDirection = 2;
// The approach hex lies this far in front of the building.
constexpr int32_t kApproachDistance = 5;
// Depot KINDs, whose placement keeps the game's distance from other depots.
constexpr int32_t kKindDepot = 0, kKindWarehouse = 1, kKindOutpost = 35;
// Three-part buildings and the KIND of their side parts.
constexpr int32_t kKindFirstTriple = 6, kKindLastTriple = 8, kKindSidePart = 9;
// The texts shown when a placement is refused: a depot too close, no base.
constexpr int32_t kTextDepotTooClose = 458, kTextNoBase = 459;
constexpr int32_t kPlacementMessageValue = 200;
// The stream of local draws (outside the synchronised world).
constexpr int kLocalStream = 7;

// Entry 0 counts as no definition, so with 40 table entries the numbers 1 to 39 give a pointer and
// all others null.
const tdefbuilding* definition_of(int32_t type) {
  const auto& types = Definitions.def_buildings.types;
  return type >= 1 && static_cast<size_t>(type) < types.size() ? &types[static_cast<size_t>(type)] : nullptr;
}

// Copies the placement to what the map view draws.
void publish_preview() {
  const TPlacementRecord& p = FactoryChoicesState.placement;
  TBuildingPlacement& shown = LocalSession.BuildingPlacement;
  // Tells only that a placement exists; whether it may stand there is the separate valid flag.
  shown.state = OrderInput.placement_state == kPlacementNone ? 0 : 1;
  shown.dir = static_cast<uint8_t>(p.dir);
  shown.x = p.x;
  shown.y = p.y;
  shown.type = p.definition;
  shown.valid = OrderInput.placement_state == kPlacementValid;
  shown.ring_invalid = !p.approach_ok;
  shown.pair_active = p.side_parts;
  // Both entries are filled for buildings without side parts too; pair_active above tells whether
  // they count.
  for (size_t i = 0; i < 2; ++i)
    shown.pair[i] = {building_type_of(kKindSidePart, p.nation), p.part_dir[i], p.part_x[i], p.part_y[i], shown.valid};
  shown.extra_marker_count = 0;
}

// can_create_building for the placement at its hex and direction.
bool placement_fits() {
  // Asks the creation rules about a request that is not carried out here. The error number is
  // dropped, so the caller learns only yes or no.
  const TPlacementRecord& p = FactoryChoicesState.placement;
  tbuildingcreate request;
  request.head = {0, true, "", p.x, p.y, p.dir, p.side, p.nation, p.health};
  request.type = p.definition;
  request.base = -1;
  int32_t error = 0;
  return can_create_building(request, false, error, !fog_is_off());
}

// The validity of the placement where it stands, with the refusal texts.
void check_placement() {
  TPlacementRecord& p = FactoryChoicesState.placement;
  bool valid = placement_fits();
  // The further tests run only for a placement that already fits and lies on the map, so one check
  // shows at most one refusal text.
  if (valid && !hex_out_of_map(p.x, p.y)) {
    const int32_t kind = building_kind(p.definition);
    if (kind == kKindDepot || kind == kKindWarehouse || kind == kKindOutpost) {
      // The constant acts here as the least distance allowed: if it were 20, a depot 19 away would
      // refuse the placement and one 20 away would not.
      if (NearestDepotDistance(p.side, p.x, p.y) < Definitions.game_constants.max_distance) {
        valid = false;
        foundation::ShowTextMessage(p.side, kTextDepotTooClose, kPlacementMessageValue, 0);
      }
    } else if (BaseAtPosition(p.definition, p.dir, p.side, p.x, p.y) == 0) {
      valid = false;
      foundation::ShowTextMessage(p.side, kTextNoBase, kPlacementMessageValue, 0);
    }
  }
  // The order matters: publish_preview reads the state, the approach result and the side parts, so
  // all three have to be up to date before it runs.
  OrderInput.placement_state = valid ? kPlacementValid : kPlacementInvalid;
  update_placement_preview();
  update_side_parts();
  publish_preview();
}

}  // namespace

namespace {

// The text of "no engine".
constexpr int32_t kTextNoEngine = 359;
// The special parts: a control that needs this technology is built only by
// Arabian factories, a weapon that needs that technology only where the factory
// also offers that capability.
constexpr int32_t kNationalControlTech = 3;
constexpr int32_t kSpecialWeaponTech = 25, kSpecialWeaponCapability = 18;

// Technology 0 means that nothing has to be researched.
bool researched(int32_t side, int32_t technology) { return technology == 0 || has_technology(side, technology); }
// The factory offers the production capability (none needed: -1).
bool offers(PQMUnit factory, int32_t capability) { return capability < 0 || FactoryHasExtension(factory, capability); }

TFactoryChoice choice_of(const std::string& name, int32_t definition) {
  return {foundation::AnsiToWide(definition_display_name(name)), definition};
}

// Rebuilds the list; its position is the entry of the chosen definition, else 1.
template <class Def, size_t N>
void build_list(TChoiceList& list, const std::array<Def, N>& defs, int32_t count, int32_t chosen,
                const std::function<bool(const Def&)>& keep) {
  // Clearing the list also sets the position to 0, which below means that the chosen definition
  // has not been met.
  list = TChoiceList{};
  // Definitions are numbered from 1, and the array size limits the walk as well as count, so a
  // count larger than the table cannot read past it.
  for (int32_t n = 1; n <= count && n < static_cast<int32_t>(N); ++n) {
    const Def& def = defs[static_cast<size_t>(n)];
    if (!keep(def)) continue;
    list.entries.push_back(choice_of(def.name, n));
    // The position counts the kept entries, not the definitions: if 2, 5 and 7 are kept and 5 is
    // chosen, the position is 2 and current() returns 5.
    if (n == chosen) list.position = static_cast<int32_t>(list.entries.size());
  }
  if (list.position == 0 && !list.entries.empty()) list.position = 1;
}

}  // namespace

std::array<int32_t, 4> factory_parts(PQMUnit factory) {
  // A stored choice wins over the building's own values. The null test is needed because an entry
  // whose factory is gone also yields null and would otherwise match a null argument.
  for (const TFactoryParts& f : FactoryChoicesState.chosen)
    if (f.factory.get() == factory && factory != nullptr) return f.parts;
  if (!is_building(factory)) return {};
  const TQMBuilding* b = building_part(factory);
  const int32_t kind = building_kind_of(factory);
  // A weapon building uses only the fourth part, the slot in which apply_factory_choice stores its
  // weapon.
  if (kind == simulation::kBuildingBunker || kind == simulation::kBuildingTurret) return {0, 0, 0, b->turret_weapon};
  const auto& own = b->user_interface;
  return {own[0], own[1], own[2], own[3]};
}

void fill_factory_lists(PQMUnit building) {
  TFactoryChoicesState& st = FactoryChoicesState;
  // The lists are rebuilt only when the building changes; to force a rebuild for the same one,
  // panel_building has to be cleared first, as ResetFactoryChoices does.
  if (building != nullptr && st.panel_building.get() == building) return;
  const int32_t kind = building_kind_of(building);
  // Emptied before the kind is judged, so that a building without choices leaves no entries of the
  // previous one behind.
  st.chassis = st.engines = st.controls = st.weapons = st.turret_weapons = TChoiceList{};
  const bool weaponBuilding = kind == simulation::kBuildingBunker || kind == simulation::kBuildingTurret;
  if (kind != simulation::kBuildingWorkshop && kind != simulation::kBuildingFactory && !weaponBuilding) {
    st.panel_building = nullptr;
    return;
  }
  // Has to be set before apply_factory_choice runs, which finds its factory through this
  // reference.
  st.panel_building = building;
  const int32_t side = building->side, nation = building->nation;
  const auto& v = Definitions.def_vehicles;
  if (weaponBuilding) {
    // Weapons a building may mount that some working factory of its base can
    // make; the list starts at the building's own weapon.
    const TQMBuilding* b = building_part(building);
    const int32_t base = b->base;
    build_list<tdefweapon>(st.turret_weapons, v.weapons, Definitions.def_max_weapons, b->turret_weapon,
                           [&](const tdefweapon& d) {
                             // A negative produced_in needs no factory; otherwise the capability
                             // is looked up in the base, since the bunker or turret does not make
                             // the weapon itself.
                             return d.nation == nation && d.turretable != 0 && researched(side, d.technology) &&
                                    (d.produced_in < 0 || BaseHasExtension(base, d.produced_in, nation));
                           });
    // Stores the positions at once, so a list that fell back to its first entry counts as chosen
    // without any action by the player.
    apply_factory_choice();
    return;
  }
  const std::array<int32_t, 4> chosen = factory_parts(building);
  build_list<tdefchassis>(st.chassis, v.chassis, Definitions.def_max_chassis, chosen[0], [&](const tdefchassis& d) {
    return d.nation == nation && researched(side, d.technology) && offers(building, d.produced_in);
  });
  // Engines and controls are not compared with the nation through a field of their own, unlike
  // chassis and weapons.
  build_list<tdefengine>(st.engines, v.engines, Definitions.def_max_engines, chosen[1], [&](const tdefengine& d) {
    return researched(side, d.technology) && offers(building, d.produced_in);
  });
  // A placeholder with definition -1 keeps the list from being empty, so the panel has a text to
  // show and current() still reports no engine.
  if (st.engines.entries.empty()) {
    st.engines.entries.push_back({foundation::GetText(kTextNoEngine), -1});
    st.engines.position = 1;
  }
  build_list<tdefcontrol>(st.controls, v.controls, Definitions.def_max_controls, chosen[2], [&](const tdefcontrol& d) {
    if (d.technology == kNationalControlTech && nation != simulation::kNationArabian) return false;
    return researched(side, d.technology) && offers(building, d.produced_in);
  });
  build_list<tdefweapon>(st.weapons, v.weapons, Definitions.def_max_weapons, chosen[3], [&](const tdefweapon& d) {
    // This capability comes on top of the weapon's own produced_in, which the next line still
    // tests.
    if (d.technology == kSpecialWeaponTech && !offers(building, kSpecialWeaponCapability)) return false;
    return d.nation == nation && researched(side, d.technology) && offers(building, d.produced_in);
  });
  apply_factory_choice();
}

void apply_factory_choice() {
  TFactoryChoicesState& st = FactoryChoicesState;
  const PQMUnit factory = st.panel_building.get();
  if (factory == nullptr) return;
  const int32_t kind = building_kind_of(factory);
  const std::array<int32_t, 4> parts = kind == simulation::kBuildingBunker || kind == simulation::kBuildingTurret
                                           ? std::array<int32_t, 4>{0, 0, 0, st.turret_weapons.current()}
                                           : std::array<int32_t, 4>{st.chassis.current(), st.engines.current(),
                                                                    st.controls.current(), st.weapons.current()};
  // Replaces an existing entry in place, which keeps at most one entry per factory.
  for (TFactoryParts& f : st.chosen) {
    if (f.factory.get() == factory) {
      f.parts = parts;
      return;
    }
  }
  // Entries whose factory no longer exists are dropped only when a new one is added, which is
  // enough to keep the list from growing without end.
  std::erase_if(st.chosen, [](const TFactoryParts& f) { return f.factory.get() == nullptr; });
  st.chosen.push_back({TObjectRef(factory), parts});
}

// A position outside the entries gives -1 as well. With three entries, position 2 reads index 1
// and position 4 gives -1.
int32_t TChoiceList::current() const {
  return position >= 1 && position <= static_cast<int32_t>(entries.size())
             ? entries[static_cast<size_t>(position - 1)].definition
             : -1;
}

void start_building_placement(int32_t kind_or_definition, bool is_definition, uint8_t shift) {
  // Without a command unit for at_build nothing is touched, so an order in progress stays as it
  // was.
  const PQMUnit builder = command_unit(at_build);
  if (builder == nullptr) return;
  TOrderInput& in = OrderInput;
  in.order_mode = kOrderModePending;
  in.pending_action = at_build;
  in.last_shift = shift;
  TPlacementRecord& p = FactoryChoicesState.placement;
  // Starts from a fresh record, so the approach result and side parts of an earlier placement do
  // not linger.
  p = TPlacementRecord{};
  p.builder = builder;
  p.definition = is_definition ? kind_or_definition : building_type_of(kind_or_definition, builder->nation);
  p.side = builder->side;
  p.nation = builder->nation;
  p.health = 1000;
  int32_t x = 0, y = 0;
  hex_at_screen(in.mouse_x, in.mouse_y, x, y);
  p.x = x;
  p.y = y;
  const tdefbuilding* def = definition_of(p.definition);
  // A definition that may turn freely gets a random direction. The draw uses the local stream
  // because the preview exists on this machine only and must not disturb the synchronised random
  // numbers. An unknown definition gets the fixed direction.
  p.dir = def != nullptr && def->single_direction < 1 ? foundation::RandStream(kLocalStream, 6) : kFirstPlacementDirection;
  check_placement();
}

void update_building_placement(int32_t x, int32_t y) {
  TPlacementRecord& p = FactoryChoicesState.placement;
  p.x = x;
  p.y = y;
  check_placement();
}

void rotate_building_placement() {
  TPlacementRecord& p = FactoryChoicesState.placement;
  // Wraps after the sixth direction, so 5 is followed by 0.
  p.dir = WrapHexDir(p.dir + 1);
  check_placement();
}

void update_placement_preview() {
  TPlacementRecord& p = FactoryChoicesState.placement;
  // The approach lies on the side opposite to dir: for dir 2 it is five hexes away in direction 5,
  // for dir 4 in direction 1, since 7 wraps round.
  const TPoint approach = hex_step(p.x, p.y, WrapHexDir(p.dir + 3), kApproachDistance);
  bool ok = !hex_out_of_map(approach.x, approach.y) && HumanCanStand(approach.x, approach.y);
  // Stops at the first neighbour occupied by a building; a neighbour off the map does not spoil
  // the approach.
  for (int32_t d = 0; ok && d < 6; ++d) {
    const TPoint n = hex_step(approach.x, approach.y, d);
    ok = hex_out_of_map(n.x, n.y) || !is_building(map::Hex(n.x, n.y).occupant);
  }
  // The loop looked only at the neighbours, so the approach hex itself is tested here. The result
  // marks the ring in the preview and leaves placement_state alone.
  ok = ok && !is_building(hex_out_of_map(approach.x, approach.y) ? nullptr : map::Hex(approach.x, approach.y).occupant);
  p.approach_ok = ok;
}

void update_side_parts() {
  TPlacementRecord& p = FactoryChoicesState.placement;
  const int32_t kind = building_kind(p.definition);
  p.side_parts = kind >= kKindFirstTriple && kind <= kKindLastTriple;
  // The part arrays keep their old contents here, so side_parts has to be tested before they are
  // used.
  if (!p.side_parts) return;
  const int32_t d = p.dir;
  // Two steps: one in direction a, then one in direction a + 1.
  const auto two_steps = [&](int32_t a) {
    const TPoint mid = hex_step(p.x, p.y, WrapHexDir(a));
    return hex_step(mid.x, mid.y, WrapHexDir(a + 1));
  };
  // For dir 2 the first part is reached by steps in directions 3 and 4, the second by steps in 0
  // and 1, which puts them on opposite sides of the building.
  const TPoint first = two_steps(d + 1), second = two_steps(d + 4);
  p.part_x = {first.x, second.x};
  p.part_y = {first.y, second.y};
  // The parts face opposite ways: for dir 2 the first faces 5 and the second 2.
  p.part_dir = {WrapHexDir(d + 3), d};
}

void ResetFactoryChoices() { FactoryChoicesState = TFactoryChoicesState{}; }

}  // namespace session
