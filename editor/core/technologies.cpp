/*
 * Edits a private copy of the mission's technology states and building permissions; the mission
 * changes only when StoreMissionTechTables writes the copy back. In both tables column 0 is the
 * default and the other columns are sides. A technology cell records in as_default that it follows
 * the default, while a permission has no such flag and counts as following when it equals column
 * 0. The consistent upgrade and downgrade carry changes along prerequisites, building upgrades and
 * labs, within one table or across both.
 */
#include "editor/core/technologies.h"

#include <algorithm>

#include "session/synchronised/building_permits.h"
#include "session/synchronised/session_values.h"
#include "simulation/definitions/def_buildings.h"
#include "simulation/definitions/definitions.h"
#include "simulation/object_predicates.h"
#include "simulation/world_step.h"

namespace editor {

namespace {

using simulation::TTechState;

// A pass visits rows in number order, so a link to a row already visited is followed only in the
// next pass. If 9 requires 5 and 5 requires 3, enabling 9 reaches 5 in the first upgrade pass and
// 3 in the second.
constexpr int32_t kPasses = 8;
// Also ends the walk along the prerequisites if the definitions form a loop.
constexpr int32_t kMaxIndent = 3;
constexpr const char* kNationNames[3] = {" Americans.", " Arabians.", " Russians."};

const simulation::tdeftechs& Techs() { return simulation::Definitions.def_techs; }

// Definitions may hold numbers that name no technology, so prerequisites go through this test
// before they are used as an index. Both the loaded count and the table's size limit the range.
bool ValidTech(int32_t n) { return n >= 1 && n <= Techs().count && n <= simulation::kMaxTechnologies; }
bool ValidKind(int32_t k) { return k >= 0 && k < kRestrictionKinds; }

// Does no range check; tech and column must already be valid.
TTechState& Cell(TTechTables& t, int32_t tech, int32_t column) {
  return t.techs[static_cast<size_t>(tech)][static_cast<size_t>(column)];
}
uint8_t& Allowed(TTechTables& t, int32_t kind, int32_t column) {
  return t.buildings[static_cast<size_t>(kind)][static_cast<size_t>(column)];
}

// The first building type of the kind among the nations 1..3, 0 none.
int32_t TypeOfKind(int32_t kind, const TNationFilter* nations) {
  for (int32_t nation = 1; nation <= 3; ++nation) {
    if (nations != nullptr && !(*nations)[static_cast<size_t>(nation - 1)]) continue;
    if (const int32_t type = simulation::find_building_type(kind, nation); type > 0) return type;
  }
  return 0;
}

// A side cell's same-as-default flag set again from whether it differs.
void FixDefaultFlag(TTechTables& t, int32_t tech, int32_t column) {
  if (column == 0) return;
  TTechState& s = Cell(t, tech, column);
  const TTechState& d = Cell(t, tech, 0);
  // Only ever clears the flag. A side cell that comes to equal the default by chance keeps its own
  // setting, and a difference in progress alone does not count.
  if (s.enabled != d.enabled || s.researched != d.researched) s.as_default = 0;
}

// Side cells that follow the default take its state again.
void FollowDefault(TTechTables& t, int32_t tech) {
  const TTechState d = Cell(t, tech, 0);
  for (int32_t c = 1; c < kTechColumns; ++c) {
    TTechState& s = Cell(t, tech, c);
    if (s.as_default == 0) continue;
    s = d;
    // The copy also brought the default's own flag, which SetTechCell leaves at 0; without this
    // line the side would stop following after one edit.
    s.as_default = 1;
  }
}

// Ignores a kind out of range, so a definition's lab can be passed in unchecked.
void EnableKind(TTechTables& t, int32_t kind, int32_t column) {
  if (ValidKind(kind)) Allowed(t, kind, column) = 1;
}

// Raises enabled only; researched stays as it was, and a side cell that now differs from the
// default stops following it.
void EnableTech(TTechTables& t, int32_t tech, int32_t column) {
  if (!ValidTech(tech)) return;
  Cell(t, tech, column).enabled = 1;
  FixDefaultFlag(t, tech, column);
}

// The kind that a specialised kind depends on, or -1 for none. The upgrade permits the base of a
// permitted kind, the downgrade forbids a kind whose base is forbidden. Kind 12 gives 8 for the
// upgrade and 7 for the downgrade.
int32_t LabSpecialisationBase(int32_t kind, bool downgrade) {
  if (kind == 9) return 6;
  if (kind >= 10 && kind <= 15) return downgrade ? 7 : 8;
  if (kind >= 16 && kind <= 25) return 3;
  return -1;
}

}  // namespace

TTechTables MissionTechTables() {
  TTechTables t;
  const auto& states = simulation::RulesState.tech_states;
  for (size_t tech = 0; tech < t.techs.size(); ++tech)
    for (size_t c = 0; c < kTechColumns; ++c) t.techs[tech][c] = states[tech][c];
  const auto& permits = session::SessionValues.building_permits.permitted;
  // The session keeps permissions by column and then kind, the copy by kind and then column. Any
  // nonzero value becomes 1, because following the default is judged by comparing values for
  // equality.
  for (size_t k = 0; k < t.buildings.size(); ++k)
    for (size_t c = 0; c < kTechColumns; ++c) t.buildings[k][c] = permits[c][k] != 0 ? 1 : 0;
  return t;
}

// Overwrites every cell of both mission tables, so the argument should come from MissionTechTables
// and not be a fresh, zeroed table.
void StoreMissionTechTables(const TTechTables& t) {
  auto& states = simulation::RulesState.tech_states;
  for (size_t tech = 0; tech < t.techs.size(); ++tech)
    for (size_t c = 0; c < kTechColumns; ++c) states[tech][c] = t.techs[tech][c];
  auto& permits = session::SessionValues.building_permits.permitted;
  for (size_t k = 0; k < t.buildings.size(); ++k)
    for (size_t c = 0; c < kTechColumns; ++c) permits[c][k] = t.buildings[k][c];
}

std::vector<TTechRow> TechnologyRows(const TNationFilter& nations) {
  std::vector<int32_t> order;
  for (int32_t n = 1; n <= Techs().count && n <= simulation::kMaxTechnologies; ++n) {
    const simulation::tdeftech& d = Techs().techs[static_cast<size_t>(n)];
    bool available = false;
    // A definition's nations are indexed from 1, the filter from 0.
    for (size_t nation = 1; nation <= 3; ++nation) available = available || (d.nations[nation] != 0 && nations[nation - 1]);
    if (available) order.push_back(n);
  }
  // Stable, so technologies with the same order value stay sorted by number.
  std::stable_sort(order.begin(), order.end(), [](int32_t a, int32_t b) {
    return Techs().techs[static_cast<size_t>(a)].order < Techs().techs[static_cast<size_t>(b)].order;
  });
  std::vector<TTechRow> rows;
  for (const int32_t n : order) {
    int32_t depth = 0;
    // Counts the steps up the chain of first prerequisites: a technology that needs A, where A
    // needs B and B needs nothing, gets depth 2.
    for (int32_t p = Techs().techs[static_cast<size_t>(n)].requires_[1]; ValidTech(p) && depth < kMaxIndent;
         p = Techs().techs[static_cast<size_t>(p)].requires_[1])
      ++depth;
    rows.push_back({n, std::string(static_cast<size_t>(depth), ' ') +
                           simulation::definition_display_name(Techs().techs[static_cast<size_t>(n)].name)});
  }
  return rows;
}

std::vector<TTechRow> RestrictionRows(const TNationFilter& nations) {
  std::vector<TTechRow> rows;
  for (int32_t kind = 0; kind < kRestrictionKinds; ++kind) {
    const int32_t type = TypeOfKind(kind, &nations);
    if (type == 0) continue;
    const simulation::tdefbuilding& d = simulation::building_definition(type);
    std::string name = simulation::definition_display_name(d.name);
    const size_t blank = name.find(' ');
    // Drops everything up to the first blank; a name of a single word leaves the label with the
    // number alone.
    name = blank == std::string::npos ? std::string() : name.substr(blank + 1);
    // Kind 0 is a real kind, so 0 in upgraded_from also indents the row.
    rows.push_back({kind, std::string(d.upgraded_from >= 0 ? "  " : "") + std::to_string(kind) + ". " + name});
  }
  return rows;
}

// A following side cell gives one blank, which CellValue reads back as 0. Researched is tested
// before enabled, so it decides the text when both are set.
std::string TechCellText(const TTechTables& t, int32_t technology, int32_t column) {
  const TTechState& s = t.techs[static_cast<size_t>(technology)][static_cast<size_t>(column)];
  if (column > 0 && s.as_default != 0) return " ";
  return s.researched != 0 ? "Invented" : s.enabled != 0 ? "Enabled" : "Disabled";
}

std::string RestrictionCellText(const TTechTables& t, int32_t kind, int32_t column) {
  const auto& row = t.buildings[static_cast<size_t>(kind)];
  if (column > 0 && row[static_cast<size_t>(column)] == row[0]) return " ";
  return row[static_cast<size_t>(column)] != 0 ? "Enabled" : "Disabled";
}

// Only the first letter counts, in either case, so "Invented" and "R" both give 3; a leading blank
// or any other character gives 0.
int32_t CellValue(std::string_view text) {
  if (text.empty()) return 0;
  switch (text[0]) {
    case 'D':
    case 'd':
      return 1;
    case 'E':
    case 'e':
      return 2;
    case 'I':
    case 'i':
    case 'R':
    case 'r':
      return 3;
    default:
      return 0;
  }
}

int32_t CellValueAfterKey(int32_t value, TTechKey key, bool technologies) {
  switch (key) {
    case TTechKey::Enter:
      // The cycle wraps after the highest value of the tab: 3 goes to 0 for technologies, 2 goes
      // to 0 for restrictions.
      return value + 1 > (technologies ? 3 : 2) ? 0 : value + 1;
    case TTechKey::Clear:
      return 0;
    case TTechKey::Disable:
      return 1;
    case TTechKey::Enable:
      return 2;
    case TTechKey::Invent:
      return technologies ? 3 : value;
    default:
      return value;
  }
}

void SetTechCell(TTechTables& t, int32_t technology, int32_t column, int32_t value) {
  if (technology < 1 || technology > simulation::kMaxTechnologies || column < 0 || column >= kTechColumns) return;
  TTechState& s = Cell(t, technology, column);
  // Blank makes a side cell copy the default and follow it from now on. The default column has
  // nothing to follow, so there 0 falls through and is stored as disabled.
  if (value == 0 && column > 0) {
    s = Cell(t, technology, 0);
    s.as_default = 1;
    return;
  }
  s.as_default = 0;
  s.enabled = value >= 2 ? 1 : 0;
  s.researched = value == 3 ? 1 : 0;
  // Enabling by hand restarts the research; the other values leave progress alone.
  if (value == 2) s.progress = 0;
  if (column == 0) FollowDefault(t, technology);
}

void SetRestrictionCell(TTechTables& t, int32_t kind, int32_t column, int32_t value) {
  if (!ValidKind(kind) || column < 0 || column >= kTechColumns) return;
  auto& row = t.buildings[static_cast<size_t>(kind)];
  if (column == 0) {
    // The old default must be read before row[0] changes, since equality with it is the only sign
    // that a side follows. With default 1 and sides 1 and 0, a new default of 0 turns the first
    // side to 0; the second keeps its 0 and from then on counts as following too.
    const uint8_t old_default = row[0], new_default = value == 2 ? 1 : 0;
    // The side cells shown blank follow the default.
    for (int32_t c = 1; c < kTechColumns; ++c)
      if (row[static_cast<size_t>(c)] == old_default) row[static_cast<size_t>(c)] = new_default;
    row[0] = new_default;
    return;
  }
  // Blank copies the default's present value, 2 permits, and any other value forbids.
  row[static_cast<size_t>(column)] = value == 0 ? row[0] : value == 2 ? 1 : 0;
}

// Gives each side cell the same state as the default and marks it as following. Restrictions know
// no invented state, so Invent permits them just as Enable does.
void SetAllCells(TTechTables& t, bool technologies, TAllMode mode) {
  const uint8_t enabled = mode != TAllMode::Disable ? 1 : 0;
  if (technologies) {
    for (size_t tech = 1; tech < t.techs.size(); ++tech)
      for (size_t c = 0; c < kTechColumns; ++c) {
        TTechState& s = t.techs[tech][c];
        s.as_default = c > 0 ? 1 : 0;
        s.enabled = enabled;
        s.researched = mode == TAllMode::Invent ? 1 : 0;
      }
    return;
  }
  for (auto& row : t.buildings) row.fill(enabled);
}

// Only adds: whatever is enabled or permitted pulls in what it depends on. Without cross_grade
// only the open tab's table is worked on; with it, both tables change. Each column is handled by
// itself, the default column like a side.
void ConsistentUpgrade(TTechTables& t, bool cross_grade, bool technologies_tab) {
  for (int32_t pass = 0; pass < kPasses; ++pass) {
    if (cross_grade || !technologies_tab) {
      for (int32_t kind = 0; kind < kRestrictionKinds; ++kind) {
        const int32_t type = TypeOfKind(kind, nullptr);
        if (type == 0) continue;
        const simulation::tdefbuilding& d = simulation::building_definition(type);
        const int32_t base = LabSpecialisationBase(kind, false);
        for (int32_t c = 0; c < kTechColumns; ++c) {
          // A permitted upgrade needs the kind it is built from, so the permission passes down the
          // upgrade chain.
          if (ValidKind(d.upgraded_to) && Allowed(t, d.upgraded_to, c) != 0) Allowed(t, kind, c) = 1;
          if (Allowed(t, kind, c) == 0) continue;
          if (cross_grade && d.technology > 0) EnableTech(t, d.technology, c);
          if (base >= 0) EnableKind(t, base, c);
        }
      }
    }
    if (cross_grade || technologies_tab) {
      for (int32_t tech = 1; tech <= Techs().count && tech <= simulation::kMaxTechnologies; ++tech) {
        const simulation::tdeftech& d = Techs().techs[static_cast<size_t>(tech)];
        for (int32_t c = 0; c < kTechColumns; ++c) {
          const TTechState s = Cell(t, tech, c);
          if (s.enabled == 0) continue;
          if (cross_grade) EnableKind(t, d.lab, c);
          for (size_t r = 1; r <= 2; ++r) {
            const int32_t p = d.requires_[r];
            if (!ValidTech(p)) continue;
            EnableTech(t, p, c);
            if (s.researched != 0) {
              Cell(t, p, c).researched = 1;
              // Needed again because researched was raised after EnableTech had made its
              // comparison.
              FixDefaultFlag(t, p, c);
            }
          }
          FixDefaultFlag(t, tech, c);
        }
      }
    }
  }
}

// Only takes away: whatever lacks something it depends on is disabled or forbidden. Technologies
// come before buildings, so with cross_grade a building loses its permission in the same pass as
// its technology.
void ConsistentDowngrade(TTechTables& t, bool cross_grade, bool technologies_tab) {
  for (int32_t pass = 0; pass < kPasses; ++pass) {
    if (cross_grade || technologies_tab) {
      for (int32_t tech = 1; tech <= Techs().count && tech <= simulation::kMaxTechnologies; ++tech) {
        const simulation::tdeftech& d = Techs().techs[static_cast<size_t>(tech)];
        for (int32_t c = 0; c < kTechColumns; ++c) {
          TTechState& s = Cell(t, tech, c);
          if (cross_grade && ValidKind(d.lab) && Allowed(t, d.lab, c) == 0) s.enabled = 0;
          for (size_t r = 1; r <= 2; ++r) {
            const int32_t p = d.requires_[r];
            if (!ValidTech(p)) continue;
            if (Cell(t, p, c).enabled == 0) s.enabled = 0;
            // A prerequisite that is enabled but not researched still lets this technology be
            // enabled, just not invented.
            if (Cell(t, p, c).researched == 0) s.researched = 0;
          }
          // Must follow the tests above, which may have just cleared enabled; nothing stays
          // invented while disabled.
          if (s.enabled == 0) s.researched = 0;
          FixDefaultFlag(t, tech, c);
        }
      }
    }
    if (cross_grade || !technologies_tab) {
      for (int32_t kind = 0; kind < kRestrictionKinds; ++kind) {
        const int32_t type = TypeOfKind(kind, nullptr);
        if (type == 0) continue;
        const simulation::tdefbuilding& d = simulation::building_definition(type);
        const int32_t base = LabSpecialisationBase(kind, true);
        for (int32_t c = 0; c < kTechColumns; ++c) {
          if (ValidKind(d.upgraded_from) && Allowed(t, d.upgraded_from, c) == 0) Allowed(t, kind, c) = 0;
          if (cross_grade && ValidTech(d.technology) && Cell(t, d.technology, c).enabled == 0) Allowed(t, kind, c) = 0;
          if (base >= 0 && Allowed(t, base, c) == 0) Allowed(t, kind, c) = 0;
        }
      }
    }
  }
}

std::string TechRequirementText(int32_t technology) {
  if (!ValidTech(technology)) return {};
  const simulation::tdeftech& d = Techs().techs[static_cast<size_t>(technology)];
  const auto name = [](int32_t n) { return simulation::definition_display_name(Techs().techs[static_cast<size_t>(n)].name); };
  std::string text = "Technology '" + name(technology) + "' requires ";
  // Unusable prerequisites become 0, so a single one is named properly whichever slot it is in.
  const int32_t first = ValidTech(d.requires_[1]) ? d.requires_[1] : 0;
  const int32_t second = ValidTech(d.requires_[2]) ? d.requires_[2] : 0;
  if (first != 0 && second != 0) {
    text += "'" + name(first) + "' and '" + name(second) + "'";
  } else if (first != 0 || second != 0) {
    text += "'" + name(first != 0 ? first : second) + "'";
  } else {
    text += "nothing";
  }
  text += ".";
  // The nation names bring their own leading blank and full stop, giving for example "requires
  // 'A'. Americans. Russians."
  for (size_t nation = 1; nation <= 3; ++nation)
    if (d.nations[nation] != 0) text += kNationNames[nation - 1];
  return text;
}

}  // namespace editor
