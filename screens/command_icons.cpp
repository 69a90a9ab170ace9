/*
 * Keeps a constant catalogue of command icons and a constant tree of command menus, and answers
 * lookups between icon ids, names, technologies, building kinds and menu nodes. The mutable side
 * is the icon array in ScreensState.CommandIcons: its constructor fills it from the catalogue,
 * then the button grid loader adds each placed icon's position, size, strip index and starting
 * state. Both arrays share the catalogue's row order, so an id is first turned into a position
 * through IconIndex. Menus refer to each other by node id, and a menu's icon set is gathered by
 * climbing parents to the root. A reset drops what the loader wrote, so the grid has to be loaded
 * again afterwards.
 */
#include "screens/command_icons.h"

#include <cstdlib>
#include <sstream>

#include "foundation/errors.h"
#include "foundation/pascal.h"
#include "simulation/definitions/definitions.h"
#include "simulation/object_predicates.h"
#include "toolkit/definition_text.h"
#include "screens/screens_state.h"

namespace screens {


namespace {

// Passed to each QUEL_ASSERT here as the unit the failure is reported under.
constexpr const char* kUnit = "PGameUIDef";
// The highest cell of the icon grid (sixteen rows of three) and strip index.
constexpr int32_t kMostCells = 48;
// Upper bound the grid loader accepts for the third number of a line; the lower bound is 0.
constexpr int32_t kMostStripIndex = 255;

// One catalogue row: id, name, hint text, opened menu node, technology.
struct TIconRow {
  // Key used by the other tables and by callers. It must be unique and below kIconCount, because
  // IndexById uses it directly as an array subscript.
  uint8_t id;
  // Matched without regard to case by IconIndexByName, so renaming a row also cuts it off from
  // lines of the button file that use the old name.
  const char* name;
  // Number of the hint text. On research rows the next number is taken as the info text, so those
  // hints come in pairs.
  int32_t hint;
  // Node id in kMenus of the menu this icon opens, 0 for none. For example Transport carries 52,
  // which is the IG_Transport row.
  uint8_t subMenu;
  // Technology researched by the icon. Zero means the icon is not a research, which also leaves
  // its info text at 0.
  int32_t technology;
};

// Row order is free as far as ids go (id 2 comes first, id 0 much later), but it fixes the order
// of the Icons array and decides which row wins a search by name. A new icon needs kIconCount
// raised with it: with fewer rows than the count, the language fills the rest with id 0 and a null
// name, which would spoil the entry of the real id 0.
constexpr TIconRow kCatalogue[kIconCount] = {
    {2, "Move", 1, 0, 0},
    {3, "Stop", 302, 0, 0},
    {4, "FortStop", 272, 0, 0},
    {5, "Attack", 2, 0, 0},
    {6, "AttackGround", 6, 0, 0},
    {7, "AttackPrior", 300, 0, 0},
    {8, "AttackNo", 301, 0, 0},
    {10, "Free", 4, 0, 0},
    {11, "Hold", 3, 0, 0},
    {12, "StandGround", 5, 0, 0},
    {13, "SleepOn", 13, 0, 0},
    {14, "SleepOff", 14, 0, 0},
    {15, "NormalGrenades", 0, 0, 0},
    {16, "SpaceOn", 15, 0, 0},
    {17, "TimeOn", 16, 0, 0},
    {18, "Walk", 8, 0, 0},
    {19, "Crawl", 9, 0, 0},
    {20, "PlaceDelayedCharge", 10, 0, 0},
    {21, "PlaceExp", 11, 0, 0},
    {22, "FireExp", 12, 0, 0},
    {23, "RepairVehicle", 21, 0, 0},
    {24, "RecycleVehicle", 70, 0, 0},
    {25, "DismantleBuilding", 58, 0, 0},
    {26, "Heal", 60, 0, 0},
    {27, "Tame", 61, 0, 0},
    {28, "TameAr", 20, 0, 0},
    {29, "Pacify", 0, 0, 0},
    {30, "Dumb", 0, 0, 0},
    {31, "Harakir", 0, 0, 0},
    {32, "Berserk", 0, 0, 0},
    {33, "Hack", 63, 0, 0},
    {34, "Infect", 63, 0, 0},
    {35, "Contaminate", 62, 0, 0},
    {36, "PlaceTeleportExit", 64, 0, 0},
    {37, "PlaceTeleportExit2", 282, 0, 0},
    {40, "PlaceSecurityLaser", 0, 0, 0},
    {41, "PlaceHiddenCamera", 59, 0, 0},
    {38, "RepairBuilding", 56, 0, 0},
    {39, "CraneRepairBuilding", 72, 0, 0},
    {9, "ExitVehicle", 65, 0, 0},
    {42, "Destruct", 0, 0, 0},
    {43, "UpgradeBuilding", 82, 0, 0},
    {44, "UpgradeArmory", 257, 0, 0},
    {45, "EverybodyExit", 81, 0, 0},
    {46, "ExitBuilding", 80, 0, 0},
    {47, "ConstructVehicle", 254, 0, 0},
    {0, "IconGroupCancel", 303, 0, 0},
    {1, "IconGroupCancel2", 304, 0, 0},
    {48, "SabreOn", 18, 0, 0},
    {49, "CarabineOn", 19, 0, 0},
    {50, "SelfDestruction", 69, 0, 0},
    {51, "CargoUnload", 74, 0, 0},
    {52, "CargoUnload2", 75, 0, 0},
    {53, "PutDown", 280, 0, 0},
    {54, "Speed", 756, 0, 0},
    {55, "SelectionUndo", 298, 0, 0},
    {56, "SelectionRedo", 299, 0, 0},
    {57, "B_Depot", 24, 0, 0},
    {58, "B_WorkShop", 25, 0, 0},
    {59, "B_Armoury", 26, 0, 0},
    {60, "B_BasicLab", 27, 0, 0},
    {61, "B_RemoteCT", 54, 0, 0},
    {62, "B_Teleport", 55, 0, 0},
    {63, "B_PowerPlantSolar", 29, 0, 0},
    {64, "B_PowerPlantOil", 30, 0, 0},
    {65, "B_PowerPlantSiberium", 31, 0, 0},
    {66, "B_OilDrillingTower", 32, 0, 0},
    {67, "B_SiberiumMine", 33, 0, 0},
    {68, "B_BWorks", 35, 0, 0},
    {69, "B_Bunker", 36, 0, 0},
    {70, "B_Turret", 37, 0, 0},
    {71, "BuildBehemoth", 22, 0, 0},
    {72, "RebuildToBunker", 270, 0, 0},
    {73, "RebuildToTurret", 271, 0, 0},
    {75, "LR_SolPow", 105, 0, 35},
    {76, "LR_SolEng", 107, 0, 45},
    {77, "LR_OilPow", 97, 0, 46},
    {78, "LR_OilEng", 99, 0, 47},
    {79, "LR_ApeLang", 103, 0, 1},
    {80, "LR_ApePsych", 109, 0, 2},
    {81, "LR_ApeAgres", 111, 0, 11},
    {82, "LR_ApeNeural", 121, 0, 3},
    {83, "LR_ApeBrain", 123, 0, 4},
    {84, "LR_StimDrugs", 125, 0, 5},
    {85, "LR_Radar", 157, 0, 6},
    {86, "LR_MatDet", 161, 0, 7},
    {87, "LR_BioDet", 127, 0, 8},
    {88, "LR_MatPred", 145, 0, 9},
    {89, "LR_LasSight", 163, 0, 12},
    {90, "LR_Soporific", 233, 0, 13},
    {91, "LR_Laser", 165, 0, 10},
    {92, "LR_LasDouble", 167, 0, 14},
    {93, "LR_RemCont", 159, 0, 15},
    {94, "LR_RemCharge", 169, 0, 18},
    {95, "LR_PartInvis", 171, 0, 16},
    {96, "LR_HidCam", 173, 0, 17},
    {97, "LR_SibDet", 101, 0, 20},
    {98, "LR_SibLoc", 189, 0, 19},
    {99, "LR_SibPow", 183, 0, 21},
    {100, "LR_SibEng", 185, 0, 22},
    {101, "LR_Behemoth", 237, 0, 23},
    {102, "LR_Artifact", 187, 0, 24},
    {103, "LR_SibFiss", 191, 0, 25},
    {104, "LR_SibImpl", 195, 0, 72},
    {105, "LR_SibContam", 193, 0, 26},
    {106, "LR_TauRad", 205, 0, 28},
    {107, "LR_SpacAnom", 207, 0, 29},
    {108, "LR_TauField", 209, 0, 30},
    {109, "LR_Lapser", 211, 0, 31},
    {110, "LR_LimTeleport", 213, 0, 37},
    {111, "LR_TargTeleport", 147, 0, 38},
    {112, "LR_AI", 137, 0, 32},
    {113, "LR_AdvAI", 139, 0, 27},
    {114, "LR_Virus", 143, 0, 33},
    {115, "LR_AdvChassis", 141, 0, 36},
    {116, "LR_Flame", 245, 0, 70},
    {117, "LR_Gatling", 223, 0, 69},
    {118, "LR_Gun", 225, 0, 39},
    {119, "LR_AdvMet", 231, 0, 34},
    {120, "LR_Rocket", 227, 0, 40},
    {121, "LR_AdvRocket", 229, 0, 71},
    {122, "LR_Mortar", 241, 0, 41},
    {123, "LR_Explos", 239, 0, 42},
    {124, "LR_SelfDest", 243, 0, 43},
    {125, "LR_Bazooka", 235, 0, 44},
    {126, "LR_Tech1", 113, 0, 48},
    {127, "LR_Tech2", 115, 0, 49},
    {128, "LR_Tech3", 117, 0, 50},
    {129, "LR_Weap1", 247, 0, 51},
    {130, "LR_Weap2", 249, 0, 52},
    {131, "LR_Weap3", 251, 0, 53},
    {132, "LR_Sib1", 197, 0, 54},
    {133, "LR_Sib2", 199, 0, 55},
    {134, "LR_Sib3", 201, 0, 56},
    {135, "LR_Comp1", 149, 0, 57},
    {136, "LR_Comp2", 151, 0, 58},
    {137, "LR_Comp3", 153, 0, 59},
    {138, "LR_Opto1", 175, 0, 60},
    {139, "LR_Opto2", 177, 0, 61},
    {140, "LR_Opto3", 179, 0, 62},
    {141, "LR_ST1", 215, 0, 63},
    {142, "LR_ST2", 217, 0, 64},
    {143, "LR_ST3", 219, 0, 65},
    {144, "LR_Bio1", 129, 0, 66},
    {145, "LR_Bio2", 131, 0, 67},
    {146, "LR_Bio3", 133, 0, 68},
    {148, "CP_Soldier", 261, 0, 0},
    {149, "CP_Mechanic", 253, 0, 0},
    {150, "CP_Scientist", 87, 0, 0},
    {151, "CP_Engineer", 255, 0, 0},
    {152, "CP_AmericanSniper", 262, 0, 0},
    {153, "CP_RussianBazooker", 263, 0, 0},
    {154, "CP_ArabianMortarer", 264, 0, 0},
    {155, "CP_Kamikaze", 265, 0, 0},
    {156, "CP_SoldierF", 261, 0, 0},
    {157, "CP_MechanicF", 253, 0, 0},
    {158, "CP_ScientistF", 87, 0, 0},
    {159, "CP_EngineerF", 255, 0, 0},
    {166, "FE_Track", 39, 0, 0},
    {167, "FE_Gun", 40, 0, 0},
    {168, "FE_Rocket", 41, 0, 0},
    {169, "FE_NonCombat", 42, 0, 0},
    {170, "FE_Radar", 43, 0, 0},
    {171, "FE_Siberium", 44, 0, 0},
    {172, "FE_Radio", 47, 0, 0},
    {173, "FE_Stitching", 45, 0, 0},
    {174, "FE_Computer", 46, 0, 0},
    {175, "FE_Laser", 48, 0, 0},
    {160, "LabWeapon", 90, 0, 0},
    {161, "LabSiberium", 91, 0, 0},
    {162, "LabComputer", 92, 0, 0},
    {163, "LabBio", 93, 0, 0},
    {164, "LabSpace", 94, 0, 0},
    {165, "LabOpto", 95, 0, 0},
    {196, "Transport", 57, 52, 0},
    {197, "VehTransport", 73, 53, 0},
    {198, "DepotTransport", 256, 54, 0},
    {199, "Infect", 63, 0, 0},
    {200, "Build", 23, 51, 0},
    {201, "VehBuild", 23, 51, 0},
    {202, "BuildResources", 28, 63, 0},
    {203, "BuildMine", 0, 0, 0},
    {204, "BuildFortification", 34, 64, 0},
    {205, "FactoryAddExtension", 38, 65, 0},
    {207, "ReplaceWeapon", 268, 66, 0},
    {206, "LabBasicResearch", 96, 56, 0},
    {184, "OptoResearch1", 155, 57, 0},
    {185, "OptoResearch2", 156, 57, 0},
    {186, "BioResearch1", 119, 58, 0},
    {187, "BioResearch2", 120, 58, 0},
    {188, "WeaponResearch1", 221, 59, 0},
    {189, "WeaponResearch2", 222, 59, 0},
    {190, "TimeResearch1", 203, 60, 0},
    {191, "TimeResearch2", 204, 60, 0},
    {192, "CompResearch1", 135, 61, 0},
    {193, "CompResearch2", 136, 61, 0},
    {194, "SibResearch1", 181, 62, 0},
    {195, "SibResearch2", 182, 62, 0},
    {182, "UpgradeLab1", 88, 55, 0},
    {183, "UpgradeLab2", 89, 55, 0},
    {208, "ActionPause", 306, 0, 0},
    {209, "ActionResume", 307, 0, 0},
    {210, "ActionCancel", 305, 0, 0},
    {211, "LinkToCT", 66, 0, 0},
    {212, "UnLink", 67, 0, 0},
    {213, "CT_Link", 273, 0, 0},
    {214, "CT_UnLink", 274, 0, 0},
    {176, "TransportCans", 275, 0, 0},
    {177, "TransportOil", 276, 0, 0},
    {178, "TransportSib", 277, 0, 0},
    {179, "Transport1", 278, 0, 0},
    {180, "Transport2", 279, 0, 0},
    {181, "TransportStop", 281, 0, 0},
    {216, "PlaceWeapon", 266, 0, 0},
    {217, "PlaceWeapon2", 267, 0, 0},
    {218, "CancelPlaceWeapon", 269, 0, 0},
    {219, "UseArtefact1", 283, 0, 0},
    {220, "UseArtefact2", 284, 0, 0},
    {221, "UseArtefact3", 285, 0, 0},
    {222, "UseArtefact4", 286, 0, 0},
    {223, "UseArtefact5", 287, 0, 0},
    {224, "UseArtefact6", 288, 0, 0},
    {225, "UseArtefact7", 289, 0, 0},
    {226, "UseArtefact8", 290, 0, 0},
    {227, "UseArtefact9", 291, 0, 0},
    {228, "UseArtefact10", 292, 0, 0},
    {229, "UseArtefact11", 293, 0, 0},
    {230, "UseArtefact12", 294, 0, 0},
    {231, "UseArtefact13", 295, 0, 0},
    {232, "UseArtefact14", 296, 0, 0},
    {233, "UseArtefact15", 297, 0, 0},
    {215, "MakeInvisible", 7, 0, 0},
    {234, "Patrol", 308, 0, 0},
    {235, "Patrol2", 309, 0, 0},
    {236, "LinkToBase", 259, 0, 0},
    {237, "Bury", 310, 0, 0},
    {238, "Maintenance", 68, 0, 0},
    {74, "", 0, 0, 0},
    {147, "", 0, 0, 0},
    {239, "Build Custom Building", 24, 0, 0},
};

// One menu row: id, name, parent, inherited and own icon ids ("a b c-d").
struct TMenuRow {
  // Node id used in parent links and in the catalogue's subMenu; it is not the row's position,
  // which MenuIndex finds.
  uint8_t id;
  const char* name;
  // A node id again. Following it from row to row must end at the root, or the loops that climb
  // the tree would not stop.
  uint8_t parent;
  // Icons that this menu offers and that every menu below it gets too.
  const char* inherited;
  // Icons for this node alone. Depot (12) has 43 here, so its child Warehouse (13) does not
  // receive it, while 3, 181, 198 and 236 do pass down.
  const char* own;
};

// Rows may stand in any order because parents are found by id. Only the root (69) may name itself
// as parent. Node 0 doubles as the answer for objects that have no menu of their own, so it has to
// stay in the table.
constexpr TMenuRow kMenus[kMenuCount] = {
    {69, "Root", 69, "", ""},
    {0, "None", 69, "237", ""},
    {1, "Human", 69, "2 3 5 6 7 8 10 11 12 46 215 234", ""},
    {2, "Soldier", 1, "18 19 20 21 22", ""},
    {3, "Sniper", 1, "13 14", ""},
    {4, "zzz", 1, "16 17", ""},
    {5, "Mechanic", 1, "23 71", ""},
    {6, "Scientist", 1, "26 27 34 35 36", ""},
    {7, "Engineer", 1, "25 38 41 196 200", ""},
    {8, "Apeman Engineer", 1, "38 196", ""},
    {11, "Noble", 1, "28 48 49", ""},
    {9, "Vehicle", 69, "2 3 5 6 7 8 9 10 11 12 24 39 50 52 197 201 211 212 213 214 234 238", ""},
    {10, "Building", 69, "7 8 42 45 46 148-159 208 209 210 219-233 234 235", ""},
    {12, "Depot", 10, "3 181 198 236", "43"},
    {13, "Warehouse", 12, "", ""},
    {14, "Workshop", 10, "45 47", "43"},
    {15, "Factory", 14, "", ""},
    {16, "Armoury", 10, "3 5 6 13 16 17 22", "44"},
    {17, "Barracks", 16, "", ""},
    {18, "BasicLab", 10, "3 182-195 206", ""},
    {19, "BasicLab", 18, "", ""},
    {20, "BasicLab", 18, "", ""},
    {21, "PowerPlant", 10, "", ""},
    {22, "PowerPlantSolar", 21, "", ""},
    {23, "PowerPlantOil", 21, "", ""},
    {24, "PowerPlantSiberium", 21, "", ""},
    {25, "Mine", 10, "", ""},
    {26, "OilDrillingTower", 25, "", ""},
    {27, "SiberiumMine", 25, "", ""},
    {28, "Fortification", 10, "5", ""},
    {29, "BWorks", 28, "4 6 13 16 17 22 72 73", ""},
    {30, "Bunker", 28, "4 6 73 207 216 218", ""},
    {31, "Turret", 28, "4 6 72 207 216 218", ""},
    {32, "RemoteControlTower", 10, "3 213 214", ""},
    {33, "Radar", 10, "", ""},
    {34, "Teleport", 10, "3 37", ""},
    {35, "SecurityLaser", 69, "", ""},
    {38, "AlienBuilding", 10, "", ""},
    {39, "Eon", 10, "", ""},
    {40, "Behemoth", 69, "", ""},
    {36, "Fort", 10, "", ""},
    {37, "None", 10, "", ""},
    {41, "FE_Track", 37, "", ""},
    {42, "FE_Gun", 37, "", ""},
    {43, "FE_Rocket", 37, "", ""},
    {44, "FE_NonCombat", 37, "", ""},
    {45, "FE_Radar", 37, "", ""},
    {46, "FE_Siberium", 37, "", ""},
    {47, "FE_Radio", 37, "", ""},
    {48, "FE_Solar", 37, "", ""},
    {49, "FE_Computer", 37, "", ""},
    {50, "FE_Laser", 37, "", ""},
    {51, "IG_Build", 69, "0 57 58 59 60 61 62 202 204 205", ""},
    {52, "IG_Transport", 69, "0 53 176 177 178 179", ""},
    {53, "IG_VehTransport", 69, "0 51 176 177 178 179", ""},
    {54, "IG_DepotTransport", 69, "0 176 177 178 180", ""},
    {66, "IG_ReplaceWeapon", 69, "1 217", ""},
    {56, "IG_BasicResearch", 69, "0 75-81 97 126 127 128", ""},
    {57, "IG_OptoResearch", 69, "0 85 86 89 91-96 138 139 140", ""},
    {58, "IG_BioResearch", 69, "0 82 83 84 87 144 145 146", ""},
    {59, "IG_WeaponResearch", 69, "0 90 101 116-125 129 130 131", ""},
    {60, "IG_TimeResearch", 69, "0 106-110 141 142 143", ""},
    {61, "IG_CompResearch", 69, "0 88 111-115 135 136 137", ""},
    {62, "IG_SibResearch", 69, "0 98 99 100 102-105 132 133 134", ""},
    {64, "IG_BuildFort", 69, "0 68 69 70", ""},
    {63, "IG_BuildPowerPlant", 69, "0 63-67", ""},
    {55, "IG_UpgradeLab", 69, "0 160-165", ""},
    {65, "IG_FactoryAddExt", 69, "0 166-175", ""},
};

// Splits the text at white space and adds each number or inclusive range to the set. "3 182-195
// 206" gives 3, the fourteen ids 182 to 195, and 206. Empty text gives an empty set, and
// overlapping entries do no harm since a set bit is merely set again.
TIconSet ParseIconSet(std::string_view text) {
  TIconSet set;
  std::istringstream in{std::string(text)};
  std::string word;
  while (in >> word) {
    const size_t dash = word.find('-');
    const int first = std::atoi(word.c_str());
    // atoi stops at the first character that is not a digit, so for "148-159" the line above reads
    // 148 from the whole word and this one reads 159 from behind the dash. A word without a dash
    // is a range of one.
    const int last = dash == std::string::npos ? first : std::atoi(word.c_str() + dash + 1);
    for (int i = first; i <= last; ++i) set.set(static_cast<size_t>(i));
  }
  return set;
}

std::array<TCommandMenu, kMenuCount> BuildMenus() {
  std::array<TCommandMenu, kMenuCount> menus;
  for (int32_t i = 0; i < kMenuCount; ++i) {
    const TMenuRow& row = kMenus[i];
    // Position i here must stay the same as in kMenus: MenuIcons takes a position from MenuIndex,
    // which searches kMenus, and uses it on this array.
    menus[static_cast<size_t>(i)] = {row.id, row.name, row.parent, ParseIconSet(row.inherited), ParseIconSet(row.own)};
  }
  return menus;
}

// Catalogue index by icon id, made once from the table.
const std::array<int16_t, kIconCount>& IndexById() {
  // Initialised on the first call and kept; the language guarantees that this happens once even
  // with several threads.
  static const std::array<int16_t, kIconCount> index = [] {
    std::array<int16_t, kIconCount> result{};
    // Inverts the table: the first row has id 2, so result[2] becomes 0. Should two rows share an
    // id, the later would win, and an id without a row would keep 0 and so point at the first row,
    // which is why the ids must cover the whole range once each.
    for (int32_t i = 0; i < kIconCount; ++i) result[kCatalogue[i].id] = static_cast<int16_t>(i);
    return result;
  }();
  return index;
}

}  // namespace

// Fills the icons in catalogue order, which is what lets IconOf and the grid loader use a
// catalogue position as a subscript here. Grid place and state keep the defaults of TCommandIcon
// until a grid is loaded.
TCommandIconsState::TCommandIconsState() {
  for (int32_t i = 0; i < kIconCount; ++i) {
    const TIconRow& row = kCatalogue[i];
    TCommandIcon& icon = Icons[static_cast<size_t>(i)];
    icon = TCommandIcon();
    icon.IconId = row.id;
    icon.Name = row.name;
    icon.HintText = row.hint;
    icon.SubMenu = row.subMenu;
    icon.Technology = row.technology;
    // The info text of a research directly follows its hint: LR_SolPow has hint 105 and so info
    // text 106. Other icons get 0.
    icon.InfoText = row.technology != 0 ? row.hint + 1 : 0;
  }
}

// Replaces the whole state, so references from IconOf stay valid but show the fresh values,
// without grid places or computed states.
void ResetCommandIcons() { ScreensState.CommandIcons = TCommandIconsState(); }

// A constant cache: the menus are built once from the constant icon table.
const std::array<TCommandMenu, kMenuCount>& CommandMenus() {
  static const std::array<TCommandMenu, kMenuCount> menus = BuildMenus();
  return menus;
}

// Turns an icon id into its position in the catalogue and in the Icons array. The range is
// asserted first because the id is then used as an unchecked subscript.
int32_t IconIndex(int32_t iconId) {
  QUEL_ASSERT(iconId >= 0 && iconId < kIconCount, "Unknown command icon " + std::to_string(iconId), kUnit);
  return IndexById()[static_cast<size_t>(iconId)];
}

// Gives a reference into the shared state, so writing through it changes the icon for everyone who
// reads ScreensState.
TCommandIcon& IconOf(int32_t iconId) {
  return ScreensState.CommandIcons.Icons[static_cast<size_t>(IconIndex(iconId))];
}

// Returns a position, not an id, and -1 for an unknown name. The first match wins: "Infect" stands
// on the rows of ids 34 and 199, and the search gives the row of 34.
int32_t IconIndexByName(std::string_view name) {
  const std::string upper = foundation::UpperCase(name);
  for (int32_t i = 0; i < kIconCount; ++i)
    if (foundation::UpperCase(kCatalogue[i].name) == upper) return i;
  return -1;
}

// Zero for an icon that is not a research.
int32_t IconTechnology(int32_t iconId) { return kCatalogue[IconIndex(iconId)].technology; }

// The reverse of IconTechnology, giving an icon id. It needs a non-zero technology, since 0 is
// shared by the non-research rows and would match the first of them.
int32_t TechnologyIcon(int32_t technology) {
  for (const TIconRow& row : kCatalogue)
    if (row.technology == technology) return row.id;
  QUEL_ASSERT(false, "No research icon for technology " + std::to_string(technology), kUnit);
  return 0;
}

// Linear search from node id to position in kMenus, valid for the array of CommandMenus as well.
// An unknown id is a programming error and is asserted; it is not reported through the return
// value.
int32_t MenuIndex(int32_t nodeId) {
  for (int32_t i = 0; i < kMenuCount; ++i)
    if (kMenus[i].id == nodeId) return i;
  QUEL_ASSERT(false, "Unknown command menu " + std::to_string(nodeId), kUnit);
  return 0;
}

// A node counts as lying within itself, so 13 is within 13, 12 and 10. The loop ends before the
// root is compared, so asking for kRootMenu as the ancestor gives false for any node.
bool IsMenuWithin(int32_t node, int32_t ancestor) {
  // The parent chain ends at the root, whose parent is itself.
  for (int32_t n = node; n != kRootMenu; n = kMenus[MenuIndex(n)].parent)
    if (n == ancestor) return true;
  return false;
}

// Unites the node's own icons with the inherited icons of the node and of each ancestor. For
// Factory (15) that is its own empty sets, 45 and 47 from Workshop (14), and the list of Building
// (10); Workshop's own 43 is left out.
TIconSet MenuIcons(int32_t node) {
  const auto& menus = CommandMenus();
  TIconSet icons = menus[static_cast<size_t>(MenuIndex(node))].Own;
  for (int32_t n = node; n != kRootMenu; n = menus[static_cast<size_t>(MenuIndex(n))].Parent)
    icons |= menus[static_cast<size_t>(MenuIndex(n))].Inherited;
  // The loop stops short of the root, so the root's inherited icons are added here.
  return icons | menus[static_cast<size_t>(MenuIndex(kRootMenu))].Inherited;
}

// Picks the menu node for a subject; the flags are tested in the order vehicle, person, building,
// and the first one set decides. A person class without a case falls back to the general Human
// menu (1), whereas a building kind without a node, such as 9 to 15, ends at 0.
uint8_t MenuNodeFor(bool isVehicle, bool isPerson, bool isBuilding, int32_t buildingKind, int32_t personClass) {
  if (isVehicle) return 9;
  if (isPerson) {
    switch (personClass) {
      case 1: return 2;
      case 2: return 7;
      case 3: return 5;
      case 4: return 6;
      case 5: return 3;
      case 9: return 4;
      case 11: return 11;
      case 16: return 8;
      default: return 1;
    }
  }
  if (isBuilding) {
    // Kinds 0 to 8 run parallel to nodes 12 to 20, and kinds 16 to 25 to nodes 41 to 50, so
    // renumbering those menu rows would break this arithmetic.
    if (buildingKind >= 0 && buildingKind <= 8) return static_cast<uint8_t>(12 + buildingKind);
    if (buildingKind >= 16 && buildingKind <= 25) return static_cast<uint8_t>(41 + buildingKind - 16);
    // Kinds 26 to 39 do not follow the node order and need a table. Kind 36 takes entry 10, node
    // 32, the RemoteControlTower row.
    static constexpr uint8_t kFrom26[] = {23, 22, 24, 26, 27, 29, 30, 31, 34, 36, 32, 40, 39, 38};
    if (buildingKind >= 26 && buildingKind <= 39) return kFrom26[buildingKind - 26];
  }
  return 0;
}

// Reads the kind, and for a person or building the class or building kind, then leaves the choice
// to MenuNodeFor. A null object or another kind gives 0.
uint8_t MenuNodeOfObject(simulation::PQMUnit object) {
  if (!object) return 0;
  switch (object->kind) {
    case simulation::kKindPerson: {
      const int32_t cls = simulation::human_class(object);
      // Only classes 1 to 99 are looked up; anything else is passed on as 0 and so gets the
      // general Human menu.
      return MenuNodeFor(false, true, false, 0, cls >= 1 && cls <= 99 ? simulation::class_type_of_class(cls) : 0);
    }
    case simulation::kKindVehicle: return 9;
    case simulation::kKindBuilding: return MenuNodeFor(false, false, true, simulation::building_kind_of(object), 0);
    default: return 0;
  }
}

// Translates a construction icon into the building kind it stands for. When the icon is not one of
// these, required decides between an exception and -1, so a caller passing false has to test for
// -1 before using the result.
int32_t BuildingKindOfIcon(int32_t iconId, bool required) {
  // Entries belong to icons 57 to 71 in order. Icon 63, B_PowerPlantSolar, takes entry 6, kind 27,
  // which MenuNodeFor in turn maps to node 22, PowerPlantSolar.
  static constexpr int32_t kFrom57[] = {0, 2, 4, 6, 36, 34, 27, 26, 28, 29, 30, 31, 32, 33, 37};
  if (iconId >= 57 && iconId <= 71) return kFrom57[iconId - 57];
  // These icons match kinds 10 to 25 one for one: FE_Track is 166 and gives kind 16.
  if (iconId >= 160 && iconId <= 175) return 10 + iconId - 160;
  if (required) throw foundation::EQuelError(std::string("Icon IT_") + kCatalogue[IconIndex(iconId)].name + " is not building");
  return -1;
}

// Loads a grid from text in memory; the name serves to identify the source in error messages.
void LoadButtonGridText(std::string_view text, std::string name) {
  toolkit::TDefinitionText file(text, std::move(name));
  LoadButtonGridFrom(file);
}

void LoadButtonGrid() {
  toolkit::TDefinitionText file = toolkit::TDefinitionText::Open("Interface\\Buttons.txt");
  LoadButtonGridFrom(file);
}

// Applies each line to the shared icons as it is read, so an exception on a later line leaves the
// earlier ones in effect. Icons the text does not mention are left as they were, and when a name
// occurs twice the last line wins.
void LoadButtonGridFrom(toolkit::TDefinitionText& file) {
  std::string line;
  while (file.TryReadLine(line)) {
    if (foundation::Trim(line).empty()) continue;
    std::vector<int32_t> numbers;
    if (!toolkit::ParseNumbers(line, 3, numbers)) file.FailNumber();
    const int32_t cell = numbers[0], half = numbers[1], strip = numbers[2];
    // Checked before the name is looked up, so a bad number stops the load even on a line whose
    // icon is unknown.
    if (cell < 1 || cell > kMostCells || half < 0 || half > 2 || strip < 0 || strip > kMostStripIndex)
      throw foundation::ELoadError(file.Name() + ", line " + std::to_string(file.LineNumber()) +
                                   ": cell, half code or strip index out of range");
    // The name is what follows the three numbers.
    std::istringstream in(line);
    std::string skipped;
    for (int i = 0; i < 3; ++i) in >> skipped;
    std::string rest;
    // Reads to the end of the line because a name may contain spaces, as "Build Custom Building"
    // does. The blank left before it is trimmed below.
    std::getline(in, rest);
    const int32_t index = IconIndexByName(foundation::Trim(rest));
    // Names absent from the catalogue are passed over without an error.
    if (index < 0) continue;
    TCommandIcon& icon = ScreensState.CommandIcons.Icons[static_cast<size_t>(index)];
    // Cells count from 1, row by row, three to a row. Cell 5 gives 4 % 3 = 1 and 4 / 3 = 1, the
    // middle column of the second row. Half code 0 fills the cell, 1 takes its left half, and 2
    // its right half, hence the shift by half a cell.
    icon.GridX = (cell - 1) % 3 * kIconCellSize + (half == 2 ? kIconCellSize / 2 : 0);
    icon.GridY = (cell - 1) / 3 * kIconCellSize;
    icon.GridWidth = half == 0 ? kIconCellSize : kIconCellSize / 2;
    icon.GridHeight = kIconCellSize;
    icon.SmallIndex = strip;
    // A placed icon starts out enabled, with no reason text and no mark.
    icon.State = SetIconState(true);
  }
}

// Chooses between enabled and hidden only; a state shown disabled with a reason has to be built
// elsewhere.
TIconState SetIconState(bool enabled) { return {enabled ? kIconEnabled : kIconHidden, {}, false}; }

// The mark is carried independently of enabled, so a hidden icon can hold it too.
TIconState SetIconStateMarked(bool enabled, bool mark) { return {enabled ? kIconEnabled : kIconHidden, {}, mark}; }

TIconState SetIconStateBoth(bool a, bool b) { return SetIconState(a && b); }

}  // namespace screens
