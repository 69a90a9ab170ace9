// The technologies and restrictions editor's work: private copies of the
// mission's technology states (technology 1..200 by column 0..8, column 0 the
// default of the sides without their own setting) and building permissions
// (kind 0..40 by column), their rows and cell texts, the cell edits, the
// all-buttons and the consistent upgrade and downgrade that make the two
// tables agree.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "simulation/definitions/def_rules.h"
#include "simulation/upgrades.h"

namespace editor {

constexpr int32_t kTechColumns = 9;        // 0 default, 1..8 the sides
constexpr int32_t kRestrictionKinds = 41;  // building kinds 0..40

struct TTechTables {
  std::array<std::array<simulation::TTechState, kTechColumns>, simulation::kMaxTechnologies + 1> techs{};
  std::array<std::array<uint8_t, kTechColumns>, kRestrictionKinds> buildings{};  // 1: may be built
};
TTechTables MissionTechTables();
void StoreMissionTechTables(const TTechTables& tables);

// The nation filter: Americans, Arabians, Russians (nations 1..3).
using TNationFilter = std::array<bool, 3>;
struct TTechRow {
  int32_t number = 0;  // the technology (1..200) or the building kind (0..40)
  std::string label;
};
// "Technologies": every technology of a ticked nation in the order of the
// definitions, indented one blank per level of its chain of first
// prerequisites (at most three).
std::vector<TTechRow> TechnologyRows(const TNationFilter& nations);
// "Restrictions": every kind 0..40 with a building type of a ticked nation:
// kind + ". " + the type's name without its first word, indented two blanks
// when the type is upgraded from another.
std::vector<TTechRow> RestrictionRows(const TNationFilter& nations);

// Cell values: 0 blank (same as default), 1 "Disabled", 2 "Enabled", 3 "Invented".
std::string TechCellText(const TTechTables& t, int32_t technology, int32_t column);
std::string RestrictionCellText(const TTechTables& t, int32_t kind, int32_t column);
int32_t CellValue(std::string_view text);
// A key on a cell: Enter cycles up to 3 (technologies) or 2 (restrictions) and
// back to 0; blank, Delete and F give 0; D 1; E 2; I and R 3 (technologies only).
enum class TTechKey : uint8_t { Enter, Clear, Disable, Enable, Invent, Other };
int32_t CellValueAfterKey(int32_t value, TTechKey key, bool technologies);
// Stores a value into a cell; side cells of the same-as-default state follow
// the default column.
void SetTechCell(TTechTables& t, int32_t technology, int32_t column, int32_t value);
void SetRestrictionCell(TTechTables& t, int32_t kind, int32_t column, int32_t value);

// "Disable All", "Enable All", "Invent All" on one tab.
enum class TAllMode : uint8_t { Disable, Enable, Invent };
void SetAllCells(TTechTables& t, bool technologies, TAllMode mode);
// "Consistent upgrade" and "Consistent downgrade" (eight passes each).
void ConsistentUpgrade(TTechTables& t, bool cross_grade, bool technologies_tab);
void ConsistentDowngrade(TTechTables& t, bool cross_grade, bool technologies_tab);
// The information box of a technology's label.
std::string TechRequirementText(int32_t technology);

}  // namespace editor
