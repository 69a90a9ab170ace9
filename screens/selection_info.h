// Which object of the selection the info panel shows, and what it shows of it.
//
// Each frame UpdateSelectionPanel picks the object (the main unit, or without
// one the first selected object that is not a person, else the last selected
// person), takes its values and description lines, and tells the frame step
// whether the panel must be rebuilt (SelectionChanged) or only redrawn
// (SmallChange). Values and texts are recomputed only when they change or when
// a refresh is forced.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "simulation/objects/object_table.h"

namespace screens {

constexpr int32_t kInfoValues = 5;
constexpr int32_t kInfoSkills = 4;
constexpr int32_t kInfoHelpLines = 4;

// A help line: left and right text.
using THelpLine = std::array<std::u16string, 2>;

// What the info panel shows of its object (arrays are 1-based; entry 0 unused).
struct tinfo_panel {
  int32_t SelectedId = 0;        // id of the shown object; 0 none
  int32_t SelectedKind = 0;      // 1 person, 2 vehicle, 3 building; 0 none; -1 after a game closed
  double HealthFraction = 0;     // health / maxhealth when the health last changed
  int32_t CrewCount = 0;         // vehicles: the count of the crew list
  std::array<int32_t, kInfoValues + 1> Values{};  // parameter columns 1..5
  std::array<std::array<THelpLine, kInfoHelpLines + 1>, kInfoValues + 1> ParamHelp{};  // column, line
  std::array<std::u16string, 4> NameTexts{};       // further name texts 1..3
  std::array<std::u16string, kInfoValues + 1> ValueTexts{};  // text forms of the values
  std::array<std::u16string, kInfoValues + 1> Desc{};         // description lines 1..5
  std::array<int32_t, kInfoSkills + 1> Skills{};               // skill levels 1..4
  std::array<std::array<THelpLine, kInfoHelpLines + 1>, kInfoSkills + 1> SkillHelp{};  // skill, line
  int32_t ClassType = 0;     // a person's class type
  int32_t WorkValue = 0;     // buildings: the work value last seen while busy
  int32_t LastActivity = 0;  // buildings: the activity last seen
};

// The record and its three flags.
struct TSelectionInfoState {
  tinfo_panel Info;
  bool ForceRefresh = false;      // recompute everything in the next call
  bool SmallChange = false;       // redraw without a rebuild
  uint8_t InfoMenuNode = 0;       // the command menu of the shown object
  bool SelectionChanged = false;  // the panel must be rebuilt (the frame step clears it)
};

// Picks the shown object and takes its values and texts.
void UpdateSelectionPanel();
// The shown object, nil for none.
simulation::PQMUnit SelectionInfoObject();
// The record and the flags back at their start.
void ResetSelectionInfo();

}  // namespace screens
