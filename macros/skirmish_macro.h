// The skirmish macro (kind 7): the economy of one computer side. It keeps a depot
// and the buildings of a base at places the script lays out (twelve position
// lists of up to 15 places), researches, produces vehicles into numbered vehicle
// groups (1..20), raises fortifications (1..10), collects resource crates and
// parks idle vehicles. It does not attack: the script reads the groups and
// sends them to fight with other macros.
//
// The script steers it with the main list, an ordered list of wishes. Every 15
// ticks the macro sorts its members into unit classes, updates what it knows of
// crates, plans (skirmish_planning.cpp: workplaces, the walk of the main list
// with a priority falling by 1.25 a line and a running budget) and then shares
// its units out over the requests and gives their orders (skirmish_orders.cpp).
//
// The editor shows the configuration errors in boxes; the game takes the same
// paths silently.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "macros/macro_utilities.h"

namespace duza {
struct TDuzaVar;
}
namespace session {
class savestream;
}

namespace macros {

constexpr int32_t kSkirmishPositionKinds = 12;
constexpr int32_t kSkirmishPlaces = 15;
constexpr int32_t kSkirmishGroups = 20;
constexpr int32_t kSkirmishForts = 10;
constexpr int32_t kSkirmishCrateLists = 7;
// The crate list of places announced with an unknown count, and of unreachable ones.
constexpr int32_t kCratesUnknown = 6, kCratesUnreachable = 7;
// The macro acts every 15th tick.
constexpr int32_t kSkirmishPeriod = 15;

// Script constants of the skirmish macro.
constexpr int32_t kMcsBuild = 1, kMcsUpgrade = 2, kMcsTech = 3, kMcsVeh = 4, kMcsFort = 5, kMcsFortUpgrade = 6,
                  kMcsMat = 7, kMcsBlank = 8;       // mcs_Build .. mcs_Blank
constexpr int32_t kMcsPosList = 1, kMcsStrategy = 2, kMcsParking = 3;  // mcs_PosList, mcs_Strategy, mcs_Parking
constexpr int32_t kMcsDepotPos = 1, kMcsDefendPos = 6;  // mcs_depot_pos, mcs_defend_pos

// The types of a main-list entry.
constexpr uint8_t kEntryBuilding = 0, kEntryFort = 1, kEntryFortUpgrade = 2, kEntryVehicle = 3, kEntryResearch = 4,
                  kEntryCrates = 5, kEntryBlank = 6;

// A place of a position list; all three 0 marks an unset place.
struct TMcSPlace {
  int16_t x = 0, y = 0, direction = 0;
  bool set() const { return x != 0 || y != 0 || direction != 0; }
  bool operator==(const TMcSPlace&) const = default;
};

// `TMcSVehGroup`: the vehicle parts a group accepts and its vehicles.
struct TMcSVehGroup {
  TMcList chassis, controls, engines, weapons;  // in order of preference
  McTarget parking;                             // kind 1 with an area, or none
  TMcIntArray vehicles;
  uint8_t enabled = 0;
};

// `TMcSFortification`: building kinds (31..33) and weapons in order of preference.
struct TMcSFortification {
  TMcList kinds, weapons;
};

// `TMcSMainEntry`: one wish of the main list.
struct TMcSMainEntry {
  uint8_t type = 0;    // kEntry*
  uint8_t kind = 0;    // building KIND
  int16_t small = 0;   // place (buildings), technology (research)
  int32_t number = 0;  // fortification, group, material amount, blank lines
  int16_t second = 0;  // place (fortifications), wanted vehicles (groups)
  bool operator==(const TMcSMainEntry&) const = default;
};

// `TMcSkirmish`: the record of one skirmish macro.
struct TMcSkirmish {
  int32_t number = 0;
  int16_t side = 0, nation = 0;
  int16_t base = 0;     // the depot it uses, 0 none
  int16_t counter = 0;  // ticks; it acts at 15
  std::array<std::array<TMcSPlace, kSkirmishPlaces>, kSkirmishPositionKinds> positions{};
  std::array<TMcSVehGroup, kSkirmishGroups + 1> groups{};  // 1..20
  std::array<TMcSFortification, kSkirmishForts + 1> forts{};  // 1..10
  std::vector<TMcSMainEntry> main_list;
  TMcIntArray managed;  // vehicles it parks
  McTarget parking;     // the default parking area
  std::array<TMcIntArray, kSkirmishCrateLists + 1> crates{};  // 1..7, packed x + 1024 y
  uint8_t crates_wanted = 0;
};

// A packed position.
constexpr int32_t McPackPosition(int32_t x, int32_t y) { return x + 1024 * y; }

// McSkirmish(importance, units, options): the macro number; -1 when no slot is free.
int32_t McSkirmishCreate(int32_t importance, const duza::TDuzaVar& units, const duza::TDuzaVar& options);
// The record of a live skirmish macro of this number; nil otherwise.
TMcSkirmish* McSkirmishOf(int32_t number);
void McSkirmishPosList(TMcSkirmish& s, const duza::TDuzaVar& list);    // `McSkirmishPosList`
void McSkirmishStrategy(TMcSkirmish& s, const duza::TDuzaVar& list);   // `McSkirmishStrategy`
// `McSkirmishVehGroup`: the group number set (0 none).
int32_t McSkirmishVehGroup(TMcSkirmish& s, int32_t group, const duza::TDuzaVar& weapons,
                           const duza::TDuzaVar& chassis, const duza::TDuzaVar& engines,
                           const duza::TDuzaVar& controls, int32_t area);
// `McSkirmishFortification`: the fortification number set (0 none).
int32_t McSkirmishFortification(TMcSkirmish& s, int32_t number, const duza::TDuzaVar& kinds,
                                const duza::TDuzaVar& weapons);
void McSkirmishSetParking(TMcSkirmish& s, int32_t area);  // `McSkirmishSetParking`
void McSkirmishTick(int32_t index);                        // `McSkirmishTick`
void McSkirmishSave(session::savestream& s, int32_t index);
void McSkirmishLoad(session::savestream& s, int32_t index);
// `McSkirmishVehicleBuilt`: a factory finished the vehicle.
void McSkirmishVehicleBuilt(PQMUnit vehicle);
// `McSkirmishCrateUnreachable`: the object's crate collection found its hex unreachable.
void McSkirmishCrateUnreachable(int32_t index, PQMUnit object);
// Whether the group accepts the vehicle (enabled, each part listed).
bool McSkirmishGroupAccepts(const TMcSVehGroup& group, PQMUnit vehicle);

// The steps of the acting tick (skirmish_planning.cpp and skirmish_orders.cpp).
void McSkirmishUpdateCrates(TMcSkirmish& s);
void McSkirmishPlanAndOrder(int32_t index, TMcSkirmish& s);

}  // namespace macros
