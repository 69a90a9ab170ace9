/*
 * Decides for the current selection which command icons are offered, greyed with a reason text,
 * marked or left out. UpdateCommandIcons drives it: ChooseSubject copies the main unit into the
 * shared icon state, the icons get a common default, and rule functions for buildings, vehicles,
 * construction and persons overwrite it before FinalRules ends the pass. A later write wins and
 * some rules read states set by earlier ones, so the order of calls and of lines matters. The
 * rules work on copies, so they can change a unit's fields without touching the world.
 */
#include "screens/command_icon_states.h"

#include <algorithm>
#include <initializer_list>

#include "foundation/game_tables.h"
#include "foundation/text/language_texts.h"
#include "screens/plan_preview.h"
#include "screens/selection_info.h"
#include "session/factory_choices.h"
#include "session/order_input.h"
#include "session/selection.h"
#include "session/synchronised/building_permits.h"
#include "simulation/definitions/definitions.h"
#include "simulation/bases.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/task_nodes.h"
#include "simulation/world_services.h"
#include "simulation/world_step.h"
#include "screens/screens_state.h"
#include "simulation/definitions/game_ids.h"

namespace screens {


namespace {

using simulation::PQMUnit;
using simulation::TQMBuilding;
using simulation::TQMHuman;
using simulation::TQMVehicle;

TIconStatesState& S() { return ScreensState.IconStates; }

bool In(int32_t value, std::initializer_list<int32_t> values) {
  for (int32_t v : values)
    if (v == value) return true;
  return false;
}

// Gives a reference into the icon table, so a caller can replace the whole state or change just
// its State or Mark.
TIconState& St(int32_t icon) { return IconOf(icon).State; }
void Set(int32_t icon, const TIconState& state) { St(icon) = state; }
void Enable(int32_t icon, bool x) { Set(icon, SetIconState(x)); }

// Numbers below 1 stand for no text and give an empty string without a lookup.
std::u16string TextOf(int32_t number) { return number >= 1 ? foundation::GetText(number) : std::u16string(); }

TIconState Disabled(int32_t text) { return {kIconDisabled, TextOf(text), false}; }

// Without an object the side is 0, so the technology tests below then read side 0. FinalRules sets
// a subject for a moment for this reason.
int32_t SideOf(PQMUnit object) { return object ? object->side : 0; }
int32_t NationOf(PQMUnit object) { return object ? object->nation : 0; }
int32_t MySide() { return foundation::GameTables.PlayerSide; }

const simulation::TTechState* WorldTech(int32_t side, int32_t t) {
  // A technology or side out of range gives null, which Researched and Allowed both read as no.
  if (t < 1 || t > simulation::kMaxTechnologies || side < 0 || side >= simulation::kSideCount) return nullptr;
  return &simulation::RulesState.tech_states[static_cast<size_t>(t)][static_cast<size_t>(side)];
}
// Reads the live world for the subject's side, whereas ResearchIconState reads the copies made by
// CopyTechnologies.
bool Researched(int32_t t) {
  const auto* tech = WorldTech(SideOf(S().Subject), t);
  return tech && tech->researched != 0;
}
bool Allowed(int32_t t) {
  const auto* tech = WorldTech(SideOf(S().Subject), t);
  return tech && tech->enabled != 0;
}
bool Permitted(int32_t kind) { return session::building_permitted(SideOf(S().Subject), kind); }
// The text of a technology's own research icon serves as the reason on icons that wait for it.
int32_t InfoTextOf(int32_t t) { return IconOf(TechnologyIcon(t)).InfoText; }

// Tech(t, x).
TIconState Tech(int32_t t, bool x) {
  // The cases narrow in order: a false x or a technology that is neither researched nor allowed
  // leaves the icon out, a researched one makes it usable, and one that is allowed but not yet
  // researched greys it with that technology's text.
  if (!x) return SetIconState(false);
  if (Researched(t)) return SetIconState(true);
  if (Allowed(t)) return Disabled(InfoTextOf(t));
  return SetIconState(false);
}
TIconState TechPermit(int32_t t, bool x, int32_t kind) {
  TIconState state = Tech(t, x);
  // A missing building permit takes the icon away altogether, even where the technology alone
  // would have shown it greyed.
  if (x && !Permitted(kind)) state = SetIconState(false);
  return state;
}
TIconState TechBase(int32_t t, bool x, int32_t kind, int32_t text, bool hasBase) {
  TIconState state = Tech(t, x);
  if (x) {
    // The permit is tested before the base: without a permit the icon is left out, without a base
    // it is greyed. The base's text then replaces whatever Tech decided, including a technology's
    // own reason.
    if (!Permitted(kind))
      state = SetIconState(false);
    else if (!hasBase)
      state = Disabled(text);
  }
  return state;
}
TIconState TechOrDemote(int32_t t, bool x, int32_t text, bool demote) {
  TIconState state = Tech(t, x);
  // Only a usable icon is demoted, so one that is greyed for its technology keeps that reason.
  if (state.State == kIconEnabled && demote) state = Disabled(text);
  return state;
}
TIconState Tech2(int32_t t1, int32_t t2, bool x) {
  if (!x) return SetIconState(false);
  if (Researched(t1) && Researched(t2)) return SetIconState(true);
  // Greyed only when both technologies are allowed. The text names one that is missing: t2 if t1
  // is done, otherwise t1.
  if (Allowed(t1) && Allowed(t2)) return Disabled(InfoTextOf(Researched(t1) ? t2 : t1));
  return SetIconState(false);
}
TIconState Either(int32_t t1, bool c1, bool p1, int32_t t2, bool c2, bool p2) {
  TIconState state = SetIconState(false);
  if (c1 || c2) {
    if (Researched(t1) || Researched(t2))
      state = SetIconState(true);
    else if (Allowed(t1) || Allowed(t2))
      state = Disabled(InfoTextOf(t1));
  }
  // At least one alternative must have both its condition and its permit, or the icon is left out
  // whatever the technologies say. This has to come last, since it overrides the result above.
  if (!((c1 && p1) || (c2 && p2))) state = SetIconState(false);
  return state;
}

// VehicleDesign(x): the parts chosen on the command panel form a vehicle.
TIconState VehicleDesign(bool x) {
  if (!x) return SetIconState(false);
  const auto& f = session::FactoryChoicesState;
  // The text number starts at 0, which would show as an empty reason, and is handed to the check
  // along with the four chosen parts.
  int32_t text = 0;
  if (simulation::vehicle_combination_ok(f.chassis.current(), f.engines.current(), f.controls.current(),
                                         f.weapons.current(), text))
    return SetIconState(true);
  return Disabled(text);
}

// LinkToTower(x): some link operator of the player's side can take one more vehicle.
TIconState LinkToTower(bool x) {
  if (!x) return SetIconState(false);
  // The two flags are there for the reason text only; the first operator who can link one more
  // vehicle ends the search with a usable icon.
  bool found = false, operatorSeen = false;
  const auto& world = simulation::WorldState;
  for (int32_t n = 1; n <= world.ObjectTableCount; ++n) {
    PQMUnit o = world.ObjectTable[static_cast<size_t>(n)];
    if (!o || !simulation::is_player_side(o)) continue;
    if (o->kind == simulation::kKindBuilding && simulation::building_kind_of(o) == simulation::kBuildingControlTower) {
      found = true;
      const auto* b = static_cast<const TQMBuilding*>(o);
      // Occupants are counted from 1, and the count is held to the size of the array. Empty places
      // are skipped.
      for (int32_t i = 1; i <= b->occupant_count && i <= simulation::kMaxOccupants; ++i) {
        PQMUnit p = b->occupants[static_cast<size_t>(i)];
        if (!p) continue;
        operatorSeen = operatorSeen || simulation::is_link_operator(p);
        if (simulation::can_link_more(p)) return SetIconState(true);
      }
    } else if (o->kind == simulation::kKindVehicle &&
               simulation::base_weapon(static_cast<const TQMVehicle*>(o)->weapon) == 31) {
      found = true;
      PQMUnit driver = static_cast<const TQMVehicle*>(o)->driver;
      if (driver) {
        operatorSeen = operatorSeen || simulation::is_link_operator(driver);
        if (simulation::can_link_more(driver)) return SetIconState(true);
      }
    }
  }
  // The reason follows how far the search got: 467 when there was no tower or vehicle of this
  // kind, 468 when there was one but no link operator in it, 469 when operators were seen but none
  // can take another vehicle.
  return Disabled(!found ? 467 : operatorSeen ? 469 : 468);
}

// GroupUsable / GroupShown: some icon of the group's sub-menu is offered now.
bool GroupHas(int32_t icon, bool countDone) {
  // Reads the states as they stand now, so the icons of the sub-menu must be computed before this
  // is called.
  const TCommandMenu& menu = CommandMenus()[static_cast<size_t>(MenuIndex(IconOf(icon).SubMenu))];
  for (int32_t id = 2; id < kIconCount; ++id) {
    if (!menu.Inherited.test(static_cast<size_t>(id))) continue;
    const uint8_t s = St(id).State;
    // A greyed icon counts as well, since its reason can be read only if the group opens. Finished
    // research counts where the caller asks for it.
    if (s == kIconEnabled || s == kIconDisabled || (countDone && s == kIconDone)) return true;
  }
  return false;
}

bool HasFactoryOfNation(int32_t side, int32_t nation) {
  const auto& world = simulation::WorldState;
  for (int32_t n = 1; n <= world.ObjectTableCount; ++n) {
    PQMUnit o = world.ObjectTable[static_cast<size_t>(n)];
    // A building that is not placed does not count, and side and nation must both match.
    if (o && o->kind == simulation::kKindBuilding && o->placed && o->side == side && o->nation == nation &&
        In(simulation::building_kind_of(o), {simulation::kBuildingWorkshop, simulation::kBuildingFactory}))
      return true;
  }
  return false;
}

int32_t CountSideBases(int32_t side) {
  int32_t count = 0;
  const auto& bases = simulation::BasesState;
  for (int32_t b = 1; b <= bases.base_count; ++b)
    if (bases.bases[static_cast<size_t>(b)].side == side) ++count;
  return count;
}

bool AttackingWeapon(int32_t weapon) { return !simulation::is_noncombat_weapon(simulation::base_weapon(weapon)); }
// A weapon that fires at an area, so its icon offers an attack on the ground.
bool AreaWeapon(int32_t weapon) {
  // Compares the weapon number as it stands, while AttackingWeapon above reduces it with
  // base_weapon first.
  return std::find(simulation::kAreaWeapons.begin(), simulation::kAreaWeapons.end(), weapon) !=
         simulation::kAreaWeapons.end();
}

const simulation::tdefbuilding* BuildingDef(const TQMBuilding* b) {
  const auto& types = simulation::Definitions.def_buildings.types;
  // A missing building or a type number beyond the table gives null, which callers must test.
  return b && b->druh < types.size() ? &types[b->druh] : nullptr;
}

bool BuildingGroundFlag(const TQMBuilding* b) {
  // A building's weapon may aim at the ground like a vehicle's.
  return b && simulation::weapon_can_target_env(b);
}

// The kind of a building type, -1 for none.
int32_t KindOfType(int32_t type) { return type > 0 ? simulation::building_kind(type) : -1; }

// The factory whose extension places hold the extension; nil when none.
PQMUnit FactoryOfExtension(PQMUnit extension) {
  // Searches the whole object table and compares addresses, so it needs the world's own extension
  // object; a copy would match nothing.
  const auto& world = simulation::WorldState;
  for (int32_t n = 1; n <= world.ObjectTableCount; ++n) {
    PQMUnit o = world.ObjectTable[static_cast<size_t>(n)];
    if (!o || o->kind != simulation::kKindBuilding) continue;
    for (const simulation::TObjectRef& e : static_cast<const TQMBuilding*>(o)->extensions)
      if (!e.empty() && e.get() == extension) return o;
  }
  return nullptr;
}

// Only the first task of the queue is looked at.
bool FirstTaskPatrols(PQMUnit o) { return o && o->tasks && o->tasks->patrol; }

// Step 1 of the computation: the subject and its copies.
void ChooseSubject(PQMUnit main, bool& fromPerson, bool& fromBuilding, bool& commanded) {
  TIconStatesState& s = S();
  // The icon state lives on between calls, so what the last subject left must be cleared first.
  s.PersonHolder = nullptr;
  s.VehicleDriver = nullptr;
  s.PersonIsOnlyOccupant = false;
  s.Subject = CopySubjectToTemplate(main);
  s.IsBuilding = s.Subject && s.Subject->kind == simulation::kKindBuilding;
  s.IsPerson = s.Subject && s.Subject->kind == simulation::kKindPerson;
  s.IsVehicle = s.Subject && s.Subject->kind == simulation::kKindVehicle;
  commanded = s.IsBuilding;
  fromBuilding = s.IsBuilding;
  // The holder comes from the unit itself. A person in a vehicle is not counted as a person here,
  // because the vehicle takes over as subject below.
  PQMUnit holder = s.IsPerson ? static_cast<TQMHuman*>(main)->inside.get() : nullptr;
  fromPerson = s.IsPerson && !(holder && holder->kind == simulation::kKindVehicle);
  if (s.IsPerson && holder) {
    if (holder->kind == simulation::kKindBuilding) {
      s.BuildingCopy = *static_cast<TQMBuilding*>(holder);
      s.PersonHolder = &s.BuildingCopy;
      // The person stays the subject for now, and UpdateCommandIcons switches to the building
      // later. This flag makes CopyOccupant return just this person, so the rules do not look at
      // the others inside.
      s.PersonIsOnlyOccupant = true;
      commanded = true;
    } else if (holder->kind == simulation::kKindVehicle) {
      // A person in a vehicle gives way to the vehicle, with the person's copy as its driver, so
      // choosing either of them leads to the vehicle's icons.
      s.VehicleCopy = *static_cast<TQMVehicle*>(holder);
      s.PersonHolder = &s.VehicleCopy;
      s.VehicleDriver = &s.PersonCopy;
      s.IsPerson = false;
      s.IsVehicle = true;
      fromPerson = false;
      s.Subject = &s.VehicleCopy;
    } else {
      s.PersonHolder = holder;
    }
  } else if (s.IsVehicle) {
    PQMUnit driver = s.VehicleCopy.driver;
    if (driver && driver->kind == simulation::kKindPerson) {
      // The driver is copied too, so VehicleDriver points into the icon state in this case as in
      // the one above.
      s.PersonCopy = *static_cast<TQMHuman*>(driver);
      s.PersonHolder = &s.VehicleCopy;
      s.VehicleDriver = &s.PersonCopy;
    }
  }
  s.CanAct = s.Subject && simulation::can_act(s.Subject);
  s.Armed = s.Subject && s.Subject->attack_range != 0;
  // A building under construction takes no commands, whatever can_act says.
  if (s.IsBuilding) s.CanAct = s.CanAct && s.Subject->activity != simulation::act_construction;
  // A factory extension linked to its factory offers the factory's commands.
  if (s.IsBuilding) {
    const int32_t kind = simulation::building_kind_of(s.Subject);
    // Relies on the extension kinds being numbered in one unbroken run from track to laser.
    if (kind >= simulation::kBuildingExtTrack && kind <= simulation::kBuildingExtLaser) {
      PQMUnit factory = FactoryOfExtension(main);
      if (factory) {
        // Overwrites BuildingCopy with the factory, so CanAct has to be worked out again from the
        // factory. With no factory found the extension stays the subject.
        s.Subject = CopySubjectToTemplate(factory);
        s.CanAct = simulation::can_act(factory) && factory->activity != simulation::act_construction;
      }
    }
  }
}

void CopyTechnologies(int32_t side) {
  // Slots without a valid technology, slot 0 among them, become neither allowed nor researched, so
  // readers need no test of their own for them.
  for (int32_t t = 0; t < kTechnologyCopies; ++t) {
    const auto* tech = WorldTech(side, t);
    S().Technologies[static_cast<size_t>(t)] = {tech && tech->enabled != 0, tech && tech->researched != 0};
  }
}

// The class set K of the class-change rules.
std::array<bool, 100> ClassChanges(bool fromBuilding, bool fromPerson, PQMUnit building) {
  std::array<bool, 100> k{};
  const auto add = [&](PQMUnit person) {
    for (int32_t c = 1; c <= 99; ++c) {
      // The class is passed in a variable of its own, so the call cannot disturb the loop counter.
      int32_t target = c;
      if (simulation::can_requalify(person, building, target)) k[static_cast<size_t>(c)] = true;
    }
  };
  if (fromBuilding) {
    for (int32_t i = 1; i <= CopyOccupantCount(); ++i) {
      PQMUnit o = CopyOccupant(i);
      // Of the occupants, only those selected and not already changing class are asked. A class is
      // marked as soon as one of them can take it.
      if (o && o->selected == 1 && o->activity != simulation::act_requalify) add(o);
    }
  }
  if (fromPerson && S().PersonCopy.activity != simulation::act_requalify) {
    // Class 0 opens classes 1..99 without asking can_requalify; entry 0 stays false because it is
    // no target.
    if (S().PersonCopy.class_ == 0)
      k.fill(true), k[0] = false;
    else
      add(&S().PersonCopy);
  }
  return k;
}

void BuildingRules(bool fromBuilding, bool fromPerson, bool commanded) {
  TIconStatesState& s = S();
  const auto* b = static_cast<const TQMBuilding*>(s.Subject);
  const int32_t kind = simulation::building_kind_of(b);
  const int32_t activity = b->activity;
  const int32_t nation = b->nation;
  const int32_t side = b->side;
  // An empty module place gives -1, which matches none of the module kinds compared below.
  const int32_t module1 = KindOfType(b->module1), module2 = KindOfType(b->module2);
  const uint8_t node = s.CommandMenuNode;
  const bool hasBase = b->base != 0;
  const simulation::TSideStatus& status =
      simulation::RulesState.SideStatus[static_cast<size_t>(side % simulation::kSideCount)];
  // 1. Research.
  for (int32_t icon = 75; icon <= 146; ++icon) Set(icon, ResearchIconState(IconTechnology(icon)));
  // 2..5. Laboratory groups.
  const bool B =
      commanded && !In(activity, {simulation::act_construction, simulation::act_research, simulation::act_suspended});
  // Must follow the research loop above, because GroupHas reads the states it has set. Finished
  // research keeps the group open.
  Enable(206, B && GroupHas(206, true));
  Set(182, SetIconStateBoth(B && kind == simulation::kBuildingLab, Permitted(7)));
  Set(183, SetIconStateBoth(B && kind == simulation::kBuildingLabHalf, Permitted(8)));
  const struct {
    int32_t icon1, icon2, moduleKind;
  } groups[] = {{184, 185, 15}, {188, 189, 10}, {186, 187, 13}, {190, 191, 14}, {192, 193, 12}, {194, 195, 11}};
  // In a pair the first icon belongs to the first module place and the second to the second: a
  // module of kind 15 in the second place enables 185 and not 184.
  for (const auto& g : groups) {
    Enable(g.icon1, B && module1 == g.moduleKind);
    Enable(g.icon2, B && module2 == g.moduleKind);
  }
  // 6. Class changes.
  const auto K = ClassChanges(fromBuilding, fromPerson, const_cast<TQMBuilding*>(b));
  bool any = false;
  for (bool k : K) any = any || k;
  // N stays 0 when no class change is possible, and none of the conditions below match 0, so the
  // class icons then go off together.
  const int32_t N = any ? MenuNodeOfObject(const_cast<TQMBuilding*>(b)) : 0;
  const auto k = [&](int32_t c) { return K[static_cast<size_t>(c)]; };
  // One icon can stand for two classes: 148 is offered when either class 1 or class 15 is open.
  Enable(148, In(N, {16, 17}) && (k(1) || k(15)));
  Enable(149, In(N, {14, 15}) && k(3));
  Enable(150, In(N, {18, 19, 20}) && k(4));
  Enable(151, In(N, {12, 13}) && (k(2) || k(16)));
  Enable(156, N == 36 && k(1));
  Enable(157, N == 36 && k(3));
  Enable(158, N == 36 && k(4));
  Enable(159, N == 36 && k(2));
  Enable(152, N == 17 && k(5));
  Enable(153, N == 17 && k(9));
  Enable(154, N == 17 && k(8));
  // Gives way to icon 154: when classes 8 and 17 are both open, just the one for class 8 is
  // offered.
  Enable(155, N == 17 && k(17) && !k(8));
  // 7. Soldier buildings.
  if (In(kind, {simulation::kBuildingArmoury, simulation::kBuildingBarracks, simulation::kBuildingBreastwork})) {
    // Collects over the people inside: an icon is offered when at least one of them qualifies, and
    // the result is written once after the loop. Writing it per person would let the last one
    // decide.
    std::array<bool, kIconCount> O{};
    const auto collect = [&](PQMUnit p) {
      if (!p) return;
      const int32_t cls = simulation::human_class(p);
      if (AreaWeapon(simulation::weapon_of_object(p)) || BuildingGroundFlag(b)) O[6] = true;
      if (Researched(29) && cls == 9) O[16] = true;
      if (Researched(28) && cls == 9) O[17] = true;
      if (Researched(13) && cls == 5) O[13] = true;
      // The kind is tested before the cast, since charge is read from the person's own type.
      if (Researched(18) && p->kind == simulation::kKindPerson && static_cast<TQMHuman*>(p)->charge > 0 &&
          p->nation == simulation::kNationArabian)
        O[22] = true;
    };
    if (fromBuilding)
      for (int32_t i = 1; i <= CopyOccupantCount(); ++i) collect(CopyOccupant(i));
    if (fromPerson) collect(&s.PersonCopy);
    const bool manned = CopyOccupantCount() > 0;
    Enable(3, manned);
    Enable(4, manned);
    Enable(5, manned);
    Enable(6, O[6]);
    Enable(16, O[16]);
    Enable(17, O[17]);
    // 13 gives way to 17 when the people inside would allow both.
    Enable(13, O[13] && !O[17]);
    // Reads the state of 148, so the class changes above must be settled first; while 148 is
    // usable, 22 is held back.
    Enable(22, O[22] && St(148).State != kIconEnabled);
  }
  // 8. Laboratory modules.
  const int32_t L = kind == simulation::kBuildingLabHalf ? module1 : 0;
  // L is the module a half laboratory already has, and that kind is not offered a second time:
  // with a module of kind 11, icon 161 is left out. In other buildings L is 0, which matches no
  // kind.
  Set(160,
      SetIconStateBoth(
          In(nation, {simulation::kNationAmerican, simulation::kNationArabian, simulation::kNationRussian}) && L != 10,
          Permitted(10)));
  Set(161,
      SetIconStateBoth(
          In(nation, {simulation::kNationAmerican, simulation::kNationArabian, simulation::kNationRussian}) && L != 11,
          Permitted(11)));
  Set(162, SetIconStateBoth(In(nation, {simulation::kNationAmerican, simulation::kNationRussian}) && L != 12,
                            Permitted(12)));
  Set(163, SetIconStateBoth(nation == simulation::kNationArabian && L != 13, Permitted(13)));
  Set(164, SetIconStateBoth(nation == simulation::kNationRussian && L != 14, Permitted(14)));
  Set(165, SetIconStateBoth(In(nation, {simulation::kNationAmerican, simulation::kNationArabian}) && L != 15,
                            Permitted(15)));
  // 9..12. Upgrades, exits, actions, vehicles.
  const auto* def = BuildingDef(b);
  // A building without a definition gets -1, and any negative kind means that it has no upgrade.
  const int32_t upgradeKind = def ? def->upgraded_to : -1;
  const bool upgradable = commanded && activity == simulation::act_none && upgradeKind >= 0;
  // The upgradable test stands before Permitted so that the permit is not asked for a kind of -1.
  Set(43, SetIconStateBoth(upgradable, upgradable && Permitted(upgradeKind)));
  Set(44, SetIconStateBoth(upgradable, upgradable && Permitted(upgradeKind)));
  Enable(45, fromBuilding && CopyOccupantCount() > 0 &&
                 In(activity,
                    {simulation::act_none, simulation::act_produce, simulation::act_release_vehicle,
                     simulation::act_leave_factory, simulation::act_research, simulation::act_production_blocked}));
  // At menu node 23 this icon does not need a commanded building, just one that is not suspended,
  // while icon 210 is kept off there.
  Enable(208, (commanded &&
               In(activity, {simulation::act_produce, simulation::act_research, simulation::act_production_blocked})) ||
                  (node == 23 && activity != simulation::act_suspended));
  Enable(209, commanded && activity == simulation::act_suspended);
  Enable(210, commanded && node != 23 &&
                  In(activity, {simulation::act_produce, simulation::act_research, simulation::act_suspended,
                                simulation::act_production_blocked}));
  Set(47, VehicleDesign(commanded && activity == simulation::act_none));
  // 13. Rebuilding.
  Set(72, ThreeWay(Permitted(32), hasBase, 459));
  Set(73, TechBase(32, In(nation, {simulation::kNationAmerican, simulation::kNationRussian}), 33, 459, hasBase));
  // 14. Transport between depots.
  const bool sends = !b->transport.empty() && b->transport.get();
  // The count includes the building's own base, so a transport needs a second one. Icons 198 and
  // 181 exclude each other: one shows before a target is set, the other after.
  Enable(198, !sends && CountSideBases(side) > 1);
  Enable(181, sends);
  // 15. Control tower links.
  PQMUnit self = const_cast<TQMBuilding*>(b);
  // Links are offered on the player's own buildings only; without a free link operator the icon is
  // greyed with text 469.
  Set(213, ThreeWay(MySide() == side, simulation::find_link_operator(self) != nullptr, 469));
  Enable(214, MySide() == side && simulation::find_linking_operator(self) != nullptr);
  // 16, 17.
  Set(37, Tech(38, nation == simulation::kNationRussian));
  Enable(236, simulation::JoinBaseAvailable(self));
  // 19. Bunkers and turrets.
  if (node == 30 || node == 31) {
    // A turret_weapon of 0 means that nothing is mounted. Icon 216 asks for 0 and icon 207 for
    // anything else, so the two are not offered together, and neither is while a weapon is
    // awaited.
    const int32_t weapon = b->turret_weapon;
    Enable(4, commanded && weapon != 0 && AttackingWeapon(weapon));
    Set(216, ThreeWay(commanded && activity != simulation::act_await_weapon && weapon == 0,
                      HasFactoryOfNation(side, nation), 439));
    Enable(217, true);
    Set(207, ThreeWay(commanded && activity != simulation::act_await_weapon && weapon != 0, status.has_factory, 439));
    Enable(218, activity == simulation::act_await_weapon);
    // Greys the choice when the weapon picked on the panel is the one already mounted. It has to
    // follow the line that enables 217.
    if (weapon == session::FactoryChoicesState.turret_weapons.current() && St(217).State == kIconEnabled)
      Set(217, Disabled(440));
  }
  // 20. Patrols of queued plans.
  bool F = false, E = false;
  // Without shift both flags stay false, which turns icons 234 and 235 off here.
  if (s.ShiftHeld) {
    PQMUnit main = session::main_unit();
    // F is for production buildings with queued tasks or a main unit that is producing, E for the
    // armed buildings with queued tasks.
    F = In(kind, {simulation::kBuildingWorkshop, simulation::kBuildingFactory}) &&
        (b->tasks || (main && main->activity == simulation::act_produce));
    E = In(kind, {simulation::kBuildingArmoury, simulation::kBuildingBarracks, simulation::kBuildingBreastwork,
                  simulation::kBuildingBunker, simulation::kBuildingTurret}) &&
        b->tasks;
  }
  Set(235, SetIconStateMarked(F, F && FirstTaskPatrols(self)));
  // The patrol icon takes the place of icon 3. This must come late, because the rules for soldier
  // buildings above may have enabled 3 again.
  if (F) Enable(3, false);
  Enable(234, E);
  if (E) Enable(3, false);
}

void VehicleRules(bool A) {
  TIconStatesState& s = S();
  TQMVehicle& v = s.VehicleCopy;
  const int32_t base = simulation::base_weapon(v.weapon);
  const simulation::TSideStatus& status =
      simulation::RulesState.SideStatus[static_cast<size_t>(v.side % simulation::kSideCount)];
  PQMUnit driver = s.VehicleDriver;
  // When the vehicle cannot act these icons keep the default given by UpdateCommandIcons; those
  // after this block are written in either case.
  if (A) {
    Enable(197, simulation::weapon_is_cargo(v.weapon));
    Enable(201, In(base, {13, 52}));
    Enable(24,
           !In(v.vehicle_type, {simulation::kVehicleBehemoth, simulation::kVehicleMastodont}) && status.has_factory);
    Enable(39, In(base, {13, 52}));
    Enable(238, v.control == simulation::kControlManual && driver && simulation::human_class(driver) == 3);
  }
  const bool cargo = simulation::weapon_is_cargo(v.weapon) && v.cargo_total > 0;
  // A vehicle with cargo gets exactly one of these two: 51 while it can act, 52 while it cannot.
  Enable(51, cargo && A);
  Enable(52, cargo && !A);
  Set(213, ThreeWay(A && base == 31, simulation::find_link_operator(&v) != nullptr, 469));
  Enable(214, base == 31 && simulation::find_linking_operator(&v) != nullptr);
  // Switched off for a vehicle that is the subject; FinalRules may offer it for a
  // remote-controlled one shown without a subject.
  Enable(211, false);
  Enable(212, v.control == simulation::kControlRemote);
  Set(50, Tech(43, v.nation == simulation::kNationArabian));
  // 214 wins over 238. Only State is changed, so this must come after both have been written.
  if (St(238).State == kIconEnabled && St(214).State == kIconEnabled) St(238).State = kIconHidden;
}

void BehaviourRules(PQMUnit subject) {
  const int32_t my = MySide();
  // The range is tested before the player's side is used as an index; a side outside 0..8 counts
  // as the switch not being set.
  const bool switchSet = my >= 0 && my < 9 && simulation::WorldState.holdfreemode[static_cast<size_t>(my)];
  const simulation::TSideStatus& status =
      simulation::RulesState.SideStatus[static_cast<size_t>(SideOf(subject) % simulation::kSideCount)];
  const bool mode = subject->unitmode;
  // With the switch off a single toggle is offered, marked while unitmode is off. With it on, 10
  // and 11 stand side by side, and in a mixed selection both can be marked: a unit with unitmode
  // set marks 10 while selected_guarding marks 11.
  Set(12, SetIconStateMarked(!switchSet, !mode));
  Set(10, SetIconStateMarked(switchSet, status.selected_free || mode));
  Set(11, SetIconStateMarked(switchSet, status.selected_guarding || !mode));
}

void ConstructionRules() {
  const int32_t n = NationOf(S().Subject);
  const bool n123 = In(n, {1, 2, 3}), n13 = In(n, {1, 3}), n12 = In(n, {1, 2});
  Set(166, SetIconStateBoth(n123, Permitted(16)));
  Set(167, TechPermit(39, n123, 17));
  Set(168, TechPermit(40, n123, 18));
  Set(169, SetIconStateBoth(n13, Permitted(19)));
  Set(171, TechPermit(21, n123, 21));
  // One icon serves two building kinds: 20 with technology 6 for nations 1 and 2, and 22 with
  // technology 15 for nation 2 alone.
  Set(170, Either(6, n12, Permitted(20), 15, n == 2, Permitted(22)));
  Enable(172, false);
  Set(173, SetIconStateBoth(n == 2, Permitted(23)));
  Set(174, TechPermit(27, n13, 24));
  Set(175, TechPermit(10, n == 1, 25));
  Set(63, TechPermit(35, n12, 27));
  Set(65, TechPermit(21, n123, 28));
  Set(64, TechPermit(46, n123, 26));
  Enable(66, Permitted(29));
  // No nation condition here, so technology and permit alone decide.
  Set(67, TechPermit(20, true, 30));
  Set(61, TechPermit(15, n == 1, 36));
  Enable(69, Permitted(32));
  Set(70, TechPermit(32, n13, 33));
  Enable(68, Permitted(31));
  Enable(57, Permitted(0));
  Enable(58, Permitted(2));
  Enable(59, Permitted(4));
  Enable(60, Permitted(6));
  Set(62, TechPermit(38, n == 3, 34));
  // The groups come last because they are judged by the icons written above. Finished icons are
  // not counted for them.
  Enable(202, GroupHas(202, false));
  Enable(204, GroupHas(204, false));
  Enable(205, Permitted(3) && GroupHas(205, false));
}

void PersonRules(int32_t H) {
  TIconStatesState& s = S();
  TQMHuman& p = s.PersonCopy;
  const int32_t n = p.nation;
  const int32_t cls = simulation::human_class(&p);
  // H is the menu node of whatever holds the person and 0 for one who stands free; several icons
  // below are refused to a held person.
  const bool held = H != 0;
  BehaviourRules(&p);
  Set(41, Tech(17, n == simulation::kNationArabian));
  Set(35, Tech(26, n == simulation::kNationArabian));
  Enable(53, simulation::has_cargo(&p, true));
  // A person who is getting up already counts as upright, so exactly one of icons 18 and 19
  // carries the mark at any time.
  const bool crawling = p.crawl && p.activity != simulation::act_stand_up;
  Set(18, SetIconStateMarked(true, !crawling));
  Set(19, SetIconStateMarked(true, crawling));
  const simulation::TSideStatus& status =
      simulation::RulesState.SideStatus[static_cast<size_t>(p.side % simulation::kSideCount)];
  // Needs an American in the open who is not invisible yet. Once the technology is there, a side
  // without module 15 sees the icon greyed with text 437.
  Set(215,
      TechOrDemote(16, n == simulation::kNationAmerican && !s.PersonHolder && p.activity != simulation::act_invisible,
                   437, !status.has_module15));
  Set(36, Tech(38, n == simulation::kNationRussian));
  Set(71, Tech2(22, 23, n == simulation::kNationRussian));
  Set(34, Tech(33, n == simulation::kNationRussian));
  Set(20, Tech(42, n == simulation::kNationArabian && !held));
  // The charge decides between this icon and the next: 0 or less leads to 21, 1 or more to 22.
  Set(21, Tech(18, n == simulation::kNationArabian && !held && p.charge <= 0));
  Set(22, Tech(18, n == simulation::kNationArabian && !held && p.charge >= 1));
  Set(16, Tech(29, cls == 9));
  Set(17, Tech(28, cls == 9));
  Set(13, Tech(13, cls == 5));
  Enable(14, false);
  Set(27, Tech(1, !held && cls == 4));
  if (cls == 11) {
    Enable(28, true);
    // The one of 48 and 49 that matches the present value is withheld; at values other than 1 and
    // 2 both are offered.
    Enable(48, p.aktivniutok != 1);
    Enable(49, p.aktivniutok != 2);
  }
}

void FinalRules(uint8_t orderMode) {
  TIconStatesState& s = S();
  PQMUnit single = session::first_selected_unit();
  const int32_t my = MySide();
  // True when there is no subject but a unit is selected whose side does not have attitude 1
  // towards the player.
  const bool V = !s.Subject && single && simulation::attitude(my, single->side) != 1;
  Enable(7, V);
  Enable(8, V);
  if (V) {
    // The entry is kept per side, here the player's. 0 and above marks icon 7, below -1 marks icon
    // 8, and -1 marks neither.
    const int16_t priority = single->unsuitable[static_cast<size_t>(my % simulation::kSideCount)];
    St(7).Mark = priority >= 0;
    St(8).Mark = priority < -1;
    s.CommandMenuNode = single->kind == simulation::kKindPerson    ? 1
                        : single->kind == simulation::kKindVehicle ? 9
                                                                   : 10;
  }
  PQMUnit shown = nullptr;
  if (!s.Subject) shown = SelectionInfoObject();
  if (shown && shown->kind == simulation::kKindVehicle) {
    s.CommandMenuNode = 9;
    // There is no subject in this branch, so the vehicle's copy is free to hold the vehicle on
    // show.
    s.VehicleCopy = *static_cast<TQMVehicle*>(shown);
    TQMVehicle& v = s.VehicleCopy;
    if (v.side == my) {
      // A remote-controlled vehicle gets one of two icons: with a remote driver 212, without one
      // 211, which is greyed with a reason when no operator can take it.
      if (orderMode != session::kOrderModePending && v.control == simulation::kControlRemote) {
        if (v.remote_driver.get())
          Enable(212, true);
        else
          Set(211, LinkToTower(true));
      }
      if (orderMode != session::kOrderModePending && v.control == simulation::kControlManual)
        Enable(9, v.driver.get() != nullptr);
      // Tech finds the side through Subject, which is null here and would lead to side 0. The
      // vehicle is put in for this one call and the old value is restored afterwards.
      const PQMUnit keep = s.Subject;
      s.Subject = &v;  // Tech reads the vehicle's side
      Set(50, Tech(43, v.nation == simulation::kNationArabian));
      s.Subject = keep;
      Enable(52, simulation::weapon_is_cargo(v.weapon) && v.cargo_total > 0);
    }
  }
  Enable(237, single && single->health <= 0);
  // The copies stay in the icon state after this call, so their task pointers are cleared to keep
  // later readers from following a queue that can change or go away in the meantime.
  s.PersonCopy.tasks = nullptr;
  s.VehicleCopy.tasks = nullptr;
  s.BuildingCopy.tasks = nullptr;
}

}  // namespace

PQMUnit CopySubjectToTemplate(PQMUnit object) {
  if (!object) return nullptr;
  TIconStatesState& s = S();
  // Each kind has one template, so a copy replaces the last subject of that kind and the returned
  // pointer is good until the next copy. Other kinds give null, which callers treat as no subject.
  switch (object->kind) {
    case simulation::kKindPerson: s.PersonCopy = *static_cast<TQMHuman*>(object); return &s.PersonCopy;
    case simulation::kKindVehicle: s.VehicleCopy = *static_cast<TQMVehicle*>(object); return &s.VehicleCopy;
    case simulation::kKindBuilding: s.BuildingCopy = *static_cast<TQMBuilding*>(object); return &s.BuildingCopy;
    default: return nullptr;
  }
}

// For a person chosen inside a building the count is 1 however many are inside, in step with
// CopyOccupant below.
int32_t CopyOccupantCount() { return S().PersonIsOnlyOccupant ? 1 : S().BuildingCopy.occupant_count; }

PQMUnit CopyOccupant(int32_t place) {
  if (S().PersonIsOnlyOccupant) return place == 1 ? &S().PersonCopy : nullptr;
  // Places start at 1, and one out of range gives null. A place within range may be empty too, so
  // callers test the result in any case.
  if (place < 1 || place > simulation::kMaxOccupants) return nullptr;
  return S().BuildingCopy.occupants[static_cast<size_t>(place)];
}

TIconState ThreeWay(bool offered, bool usable, int32_t text) {
  // Not offered is tested first, so the reason text appears only on an icon that would belong
  // here.
  if (!offered) return SetIconState(false);
  if (usable) return SetIconState(true);
  return Disabled(text);
}

TIconState IconStateFromTechnology(int32_t technology, bool offered) { return Tech(technology, offered); }

TIconState ResearchIconState(int32_t t) {
  const auto& techs = S().Technologies;
  const auto wResearched = [&](int32_t n) { return n >= 0 && n < kTechnologyCopies && techs[static_cast<size_t>(n)].researched; };
  const auto wAllowed = [&](int32_t n) { return n >= 0 && n < kTechnologyCopies && techs[static_cast<size_t>(n)].allowed; };
  // In these series a finished step is left out once the next one is allowed: with 48 researched
  // and 49 allowed, 48 makes way. With the next one not allowed it goes on to show as done.
  if (In(t, {48, 49, 51, 52, 54, 55, 57, 58, 60, 61, 63, 64, 66, 67}) && wResearched(t) && wAllowed(t + 1))
    return SetIconState(false);
  const int32_t nation = NationOf(S().Subject);
  const auto& def = simulation::Definitions.def_techs.techs[static_cast<size_t>(t)];
  // The nation is checked against its range before it serves as an index; without a subject it is
  // 0 and the flag is false.
  const bool nationFlag = nation >= simulation::kNationAmerican && nation <= simulation::kNationRussian &&
                          def.nations[static_cast<size_t>(nation)] != 0;
  if (wResearched(t) && nationFlag) return {kIconDone, {}, false};
  const auto& status = simulation::RulesState.SideStatus[static_cast<size_t>(SideOf(S().Subject) % simulation::kSideCount)];
  // The side needs people of at least one nation that has this technology, and this may be a
  // nation other than the subject's.
  bool nationCanResearch = false;
  for (int32_t n = 1; n <= 3; ++n)
    nationCanResearch = nationCanResearch || (def.nations[static_cast<size_t>(n)] != 0 && status.nations_present[static_cast<size_t>(n)]);
  if (!nationFlag || wResearched(t) || !wAllowed(t) || !nationCanResearch) return SetIconState(false);
  for (int32_t i = 1; i <= 2; ++i) {
    // The requirements sit in places 1 and 2, with 0 for none. The first one missing greys the
    // icon and gives its text, so a second one shows only after the first is done.
    const int32_t p = def.requires_[static_cast<size_t>(i)];
    if (p != 0 && !wResearched(p)) return Disabled(InfoTextOf(p));
  }
  return SetIconState(true);
}

void UpdateCommandIcons(bool shiftHeld) {
  TIconStatesState& s = S();
  s.ShiftHeld = shiftHeld;
  PQMUnit main = session::main_unit();
  bool fromPerson = false, fromBuilding = false, commanded = false;
  ChooseSubject(main, fromPerson, fromBuilding, commanded);
  if (s.Subject) CopyTechnologies(s.Subject->side);
  ResetPlanMarkers();
  // Runs after the subject and its technologies have been copied and before any rule reads them.
  if (shiftHeld) PredictPlan();
  // The ground flag of the subject before a person gives way to its building.
  const bool ground = s.IsVehicle ? simulation::weapon_can_target_env(&s.VehicleCopy)
                      : s.IsBuilding ? BuildingGroundFlag(&s.BuildingCopy)
                                     : false;
  // A person in a building now gives way to it. This waits until the ground flag has been taken,
  // so for such a person the building's own ground aim is not counted.
  if (s.IsPerson && s.PersonHolder == &s.BuildingCopy) {
    s.IsPerson = false;
    s.IsBuilding = true;
    s.Subject = &s.BuildingCopy;
    // Orders given with shift are queued for later, so the building is judged as if it were idle.
    if (shiftHeld) s.BuildingCopy.activity = simulation::act_none;
    s.CanAct = simulation::can_act(s.Subject);
    s.Armed = s.BuildingCopy.attack_range != 0;
    // When just the person inside is selected, the icons that command the building itself are
    // withheld.
    if (s.BuildingCopy.selected == 0) commanded = false;
  }
  // Taken after the switch above, so H is 0 for someone in a building; the test for icon 46 asks
  // IsBuilding for that case.
  const int32_t H = s.IsPerson ? MenuNodeOfObject(s.PersonHolder) : 0;
  // A person's menu follows its class type, a building's its kind.
  s.CommandMenuNode = s.IsPerson     ? MenuNodeOfObject(&s.PersonCopy)
                      : s.IsBuilding ? MenuNodeOfObject(&s.BuildingCopy)
                                     : MenuNodeFor(s.IsVehicle, false, false, 0, 0);
  const uint8_t orderMode = session::get_order_mode();
  if (orderMode == session::kOrderModePending) {
    // While an order is pending only icons 3 and 4 are usable. Just State is written here, so
    // marks and texts stay as they were. In order modes other than these two the icons keep their
    // last states, apart from what FinalRules writes.
    for (TCommandIcon& icon : ScreensState.CommandIcons.Icons) icon.State.State = kIconHidden;
    St(3).State = kIconEnabled;
    St(4).State = kIconEnabled;
  } else if (orderMode == session::kOrderModeNone) {
    const bool A = s.Subject && s.CanAct;
    // Starts each icon from whether the subject can act; the rules below need to write only where
    // they differ from that.
    for (TCommandIcon& icon : ScreensState.CommandIcons.Icons) icon.State = SetIconState(A);
    int32_t weapon = s.Subject ? simulation::weapon_of_object(s.Subject) : 0;
    bool armed = A && s.Armed;
    // A vehicle or building whose weapon is a noncombat one does not count as armed, even though
    // it has an attack range.
    if (s.IsVehicle) armed = armed && AttackingWeapon(s.VehicleCopy.weapon);
    if (s.IsBuilding) armed = armed && AttackingWeapon(s.BuildingCopy.turret_weapon);
    Enable(5, armed && weapon != simulation::kWeaponArabianLightGun);
    Enable(6, armed && (AreaWeapon(weapon) || ground));
    // Icons 10 to 12 start off and come back through BehaviourRules, which is run for persons and
    // for vehicles other than the behemoth.
    Enable(10, false);
    Enable(11, false);
    Enable(12, false);
    Enable(9, s.CommandMenuNode == 9 && s.IsVehicle &&
                  In(s.VehicleCopy.control, {simulation::kControlManual, simulation::kControlRider}) &&
                  s.VehicleDriver);
    Enable(46, fromPerson && (s.IsBuilding || (H != 0 && H != 9)));
    // With shift held and tasks queued, the patrol icon 234 replaces icon 3 for persons and
    // vehicles, marked when the first task patrols.
    const bool P = shiftHeld && (s.IsVehicle || s.IsPerson) && s.Subject->tasks;
    Set(234, SetIconStateMarked(P, P && FirstTaskPatrols(s.Subject)));
    Enable(3, !P && (s.IsVehicle || s.IsPerson));
    if (s.IsBuilding && A) BuildingRules(fromBuilding, fromPerson, commanded);
    if (s.IsVehicle) {
      if (A && s.VehicleCopy.vehicle_type != simulation::kVehicleBehemoth) BehaviourRules(&s.VehicleCopy);
      VehicleRules(A);
    }
    // Vehicles whose base weapon is 13 or 52 can construct and share these icons with persons.
    if (A && (s.IsPerson || (s.IsVehicle && In(simulation::base_weapon(s.VehicleCopy.weapon), {13, 52}))))
      ConstructionRules();
    if (s.IsPerson && A) PersonRules(H);
  }
  // Runs in every order mode, since it also covers units that are shown without being a subject
  // and clears the copies' task pointers.
  FinalRules(orderMode);
}

void ResetIconStates() { ScreensState.IconStates = TIconStatesState(); }

}  // namespace screens
