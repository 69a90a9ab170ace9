// The command icons of the game screen's command panel and the tree of
// command menus that decides which icons an object offers.
//
// The catalogue of 240 icons and the 68 menu nodes are fixed tables of the
// program; only the place of each icon in the icon picture comes from
// Interface\Buttons.txt (a grid three cells wide of 36 x 36 pixel cells, a
// half-width icon taking the left or right half of a cell) and only the icon
// states change, every frame (command_icon_states.h).
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

#include "simulation/objects/object_table.h"

namespace toolkit {
class TDefinitionText;
}

namespace screens {

constexpr int32_t kIconCount = 240;
constexpr int32_t kMenuCount = 68;
constexpr uint8_t kRootMenu = 69;
constexpr uint8_t kExtensionsMenu = 37;  // the factory extensions' node
constexpr int32_t kIconCellSize = 36;
constexpr int32_t kResearchTechnologies = 72;

// Icon ids, 0..239, sets of them (0..247) and menu node ids.
using TIconSet = std::bitset<248>;

// The state of one command icon.
struct TIconState {
  uint8_t State = 0;     // 0 hidden, 1 enabled, 2 shown disabled, 3 done
  std::u16string Reason;  // why a disabled icon cannot be used; may be empty
  bool Mark = false;      // the icon shows as the current choice
};
constexpr uint8_t kIconHidden = 0, kIconEnabled = 1, kIconDisabled = 2, kIconDone = 3;

// One entry of the icon catalogue.
struct TCommandIcon {
  uint8_t IconId = 0;       // the icon id, 0..239
  int32_t Technology = 0;   // the technology a research icon researches (1..72), else 0
  std::string Name;         // matched against Buttons.txt
  TIconState State;         // rewritten every frame
  int32_t GridX = 0, GridY = 0, GridWidth = 0, GridHeight = 0;  // the button in the panel's grid; width 0 unplaced
  uint8_t SubMenu = 0;      // the menu node the icon opens, 0 none
  int32_t HintText = 0;     // language text of the hint, 0 none
  int32_t InfoText = 0;     // research icons: what the research provides (HintText + 1)
  int32_t SmallIndex = 0;   // row in Buttons.tga and frame in the small-icon strip
};

// One node of the command menu tree.
struct TCommandMenu {
  uint8_t NodeId = 0;  // the node id; 69 is the root
  std::string Name;    // the node's name, for reading the tables
  uint8_t Parent = 0;  // the parent node; 69 for top nodes and the root
  TIconSet Inherited;  // icons of this node and every node below it
  TIconSet Own;        // icons of this node alone
};

// The catalogue with its changing states and atlas fields.
struct TCommandIconsState {
  TCommandIconsState();
  std::array<TCommandIcon, kIconCount> Icons;  // in catalogue order
};

// The catalogue back at its start: every state hidden, no icon placed.
void ResetCommandIcons();
// The fixed menu tree, in table order.
const std::array<TCommandMenu, kMenuCount>& CommandMenus();

// Catalogue index of an icon id (an unknown id is an assertion failure).
int32_t IconIndex(int32_t iconId);
// The catalogue entry of an icon id.
TCommandIcon& IconOf(int32_t iconId);
// Catalogue index of a name, compared in upper case; -1 when none has it.
int32_t IconIndexByName(std::string_view name);
// The technology of a research icon, else 0.
int32_t IconTechnology(int32_t iconId);
// The research icon of technology 1..72.
int32_t TechnologyIcon(int32_t technology);
// Table index of a menu node.
int32_t MenuIndex(int32_t nodeId);
// node lies below ancestor (walking parents up to, not including, the root).
bool IsMenuWithin(int32_t node, int32_t ancestor);
// The icons a node offers: its own set and the inherited sets of it, its
// parents and the root.
TIconSet MenuIcons(int32_t node);
// The menu node of a vehicle, a person of a class type or a building of a kind.
uint8_t MenuNodeFor(bool isVehicle, bool isPerson, bool isBuilding, int32_t buildingKind, int32_t personClass);
// The menu node of an object; nil and crates give 0.
uint8_t MenuNodeOfObject(simulation::PQMUnit object);
// The building kind a building icon makes; -1 for other icons, or an error
// "Icon IT_<name> is not building" when required.
int32_t BuildingKindOfIcon(int32_t iconId, bool required = false);

// Reads Interface\Buttons.txt through the data access chain.
void LoadButtonGrid();
// The same from an opened definition text.
void LoadButtonGridFrom(toolkit::TDefinitionText& file);
// The same from the text of a file called name; a line without its three
// numbers, or with a cell, half code or strip index out of range, raises an
// error naming the file and the line.
void LoadButtonGridText(std::string_view text, std::string name);

// The state constructors of the icon rules.
TIconState SetIconState(bool enabled);
TIconState SetIconStateMarked(bool enabled, bool mark);  // Enabled or hidden, marked as asked.
TIconState SetIconStateBoth(bool a, bool b);             // Enabled when both hold.

}  // namespace screens
