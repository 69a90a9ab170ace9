/*
 * Saves and restores the player's main unit, numbered groups and map view as keyword text, and
 * passes the macro section to hooks or handles an empty one. The writer stores object numbers and
 * skips references that are null. The reader clears the selection first, then takes keywords in
 * whatever order they come until the end keyword, noting each number with AddReference. Both work
 * directly on the global SelectionState and MapView, and within a keyword the values must be read
 * in the order they are written.
 */
#include "session/user_interface_section.h"

#include "session/session_hooks.h"

#include <string>

#include "foundation/game_tables.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "session/game_state_file.h"
#include "session/selection.h"
#include "session/synchronised/keyword_stream.h"

namespace session {

namespace {

constexpr int32_t kKirsaFlags = 2;
// Map pixels a view may stand at: the largest map is well inside.
constexpr int32_t kViewLimit = 1000000;

}  // namespace

void WriteUserInterfaceSection(savestream& s) {
  s.sl_write_keyword_ln(kw::USER_INTERFACE);
  s.sl_indent();
  const TSelectionState& selection = SelectionState;
  if (selection.main_unit.get() != nullptr) {
    s.sl_write_keyword(kw::ACTIVE_UNIT);
    s.sl_write_int(selection.main_unit.number);
    s.sl_write_eoln();
  }
  for (int32_t g = 0; g < kGroupCount; ++g) {
    // The live members are collected first because their count is written before the numbers and
    // has to match them.
    std::vector<int32_t> members;
    for (const TObjectRef& u : selection.groups[static_cast<size_t>(g)].units) {
      if (u.get() != nullptr) members.push_back(u.number);
    }
    // An empty group is not written; the reader's reset at its start leaves such a group empty.
    if (members.empty()) continue;
    s.sl_write_keyword(kw::NUMBERED_GROUP);
    s.sl_write_int(g);
    s.sl_write_int(static_cast<int32_t>(members.size()));
    s.sl_write_bool(selection.groups[static_cast<size_t>(g)].active);
    s.sl_write_eoln();
    s.sl_indent();
    for (const int32_t n : members) s.sl_write_int(n);
    s.sl_write_eoln();
    s.sl_unindent();
  }
  s.sl_write_keyword(kw::VIEW);
  s.sl_write_int(foundation::GameTables.MapView.x);
  s.sl_write_int(foundation::GameTables.MapView.y);
  // Three zeros fill the rest of the line; the reader takes the first two as plain integers and
  // the last one within 0 to 255.
  for (int32_t i = 0; i < 3; ++i) s.sl_write_int(0);
  s.sl_write_eoln();
  s.sl_write_keyword(kw::KIRSA_FLAG);
  s.sl_write_int(kKirsaFlags);
  s.sl_write_bool(false);
  s.sl_write_bool(false);
  s.sl_write_eoln();
  s.sl_unindent();
  s.sl_write_keyword_ln(kw::END_OF_USER_INTERFACE);
  s.sl_write_eoln();
}

void ReadUserInterfaceSection(savestream& s) {
  TSelectionState& selection = SelectionState;
  // Units of the session before are none of this file's.
  selection.main_unit = nullptr;
  for (TUnitGroup& group : selection.groups) group = TUnitGroup{};
  for (;;) {
    const int k = s.sl_read_keyword();
    switch (static_cast<kw>(k)) {
      case kw::ACTIVE_UNIT:
        AddReference(s.sl_read_int(), &selection.main_unit);
        break;
      case kw::NUMBERED_GROUP: {
        const int32_t g = s.sl_read_int_in(0, kGroupCount - 1, "Group");
        const int32_t count = s.sl_read_int_in(0, kHistoryUnits, "Group size");
        TUnitGroup& group = selection.groups[static_cast<size_t>(g)];
        group.active = s.sl_read_bool();
        // Sized before any reference is noted: the noted fields must not move.
        group.units.assign(static_cast<size_t>(count), TObjectRef());
        for (TObjectRef& u : group.units) AddReference(s.sl_read_int(), &u);
        break;
      }
      case kw::VIEW: {
        int32_t x = s.sl_read_int_in(-kViewLimit, kViewLimit, "View x");
        int32_t y = s.sl_read_int_in(-kViewLimit, kViewLimit, "View y");
        for (int32_t i = 0; i < 2; ++i) s.sl_read_int();
        s.sl_read_int_in(0, 255, "View value");
        // The range check above applies to the numbers as they stand in the file; scaling comes
        // after it.
        map::ScaleSmallVersionCoords(x, y, map::MapModel.MapSmallVersion);
        foundation::GameTables.MapView.x = x;
        foundation::GameTables.MapView.y = y;
        break;
      }
      case kw::KIRSA_FLAG:
        if (s.sl_read_int() != kKirsaFlags) s.sl_error("Load error. (Excl.)");
        s.sl_read_bool();
        s.sl_read_bool();
        break;
      case kw::END_OF_USER_INTERFACE:
        return;
      default:
        s.sl_error_foreign_keyword(k);
    }
  }
}

void WriteMacroSection(savestream& s) {
  // A hook that is set takes over the whole section, its opening and closing keywords included.
  if (SessionHooks.macros.write_section) return SessionHooks.macros.write_section(s);
  s.sl_write_keyword_ln(kw::MC_COMMANDS);
  s.sl_write_keyword_ln(kw::END_OF_MC_COMMANDS);
  s.sl_write_eoln();
}

void ReadMacroSection(savestream& s) {
  if (SessionHooks.macros.read_section) return SessionHooks.macros.read_section(s);
  // The opening keyword has been read by the time this runs. Without a hook only the empty form is
  // accepted, so the very next keyword has to be the end keyword.
  const int k = s.sl_read_keyword();
  if (k == static_cast<int>(kw::IDENT)) s.sl_error("Computer-player macros are not kept by this program");
  if (k != static_cast<int>(kw::END_OF_MC_COMMANDS)) s.sl_error_foreign_keyword(k);
}

}  // namespace session
