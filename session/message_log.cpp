/*
 * Keeps the log of mission messages and acts on an entry picked from it. Entries arrive through
 * AddMessageLog, which InitMessageLog hooks into the simulation, and UseMessageLogEntry later
 * replays one: dialog first, then the view, then the selection.
 */
#include "session/message_log.h"

#include "foundation/game_tables.h"
#include "foundation/hook_ledger.h"
#include "map/model/hex_geometry.h"
#include "map/view/map_view.h"
#include "session/ingame_dialogs.h"
#include "session/selection.h"
#include "simulation/map_bounds.h"
#include "simulation/objects/simulation_objects_hooks.h"

namespace session {

TMessageLogState MessageLog;

namespace {

// The standard answer list of a dialog shown again.
constexpr int32_t kShowAgainAnswers = 2;

void centre_on(int32_t x, int32_t y) {
  const map::TPoint at = map::hex2pixel(x, y);
  foundation::TMapViewRecord& view = foundation::GameTables.MapView;
  // Half the view size is taken off to put the hex in the middle: at x 1000 with width 800, the
  // view starts at 600.
  view.x = at.x - view.scaledWidth / 2;
  view.y = at.y - view.scaledHeight / 2;
  map::NormalizeView();
}

}  // namespace

void ClearMessageLog() { MessageLog.entries.clear(); }

void AddMessageLog(simulation::PQMUnit object, const std::u16string& text, int32_t style, int32_t x, int32_t y,
                   int32_t category) {
  if (object != nullptr && object->side != foundation::GameTables.PlayerSide && style != 0) return;
  TDialogLog entry{text, style, category, x, y};
  if (object != nullptr) {
    entry.x = -1;
    entry.y = object->cislo;
  }
  MessageLog.entries.push_back(std::move(entry));
}

void UseMessageLogEntry(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(MessageLog.entries.size())) return;
  // A copy, so the entry outlives any change to the list while the dialog runs.
  const TDialogLog entry = MessageLog.entries[static_cast<size_t>(index)];
  if (entry.style == kLogStyleDialog) {
    const size_t colon = entry.text.find(u':');
    // The part up to the first colon is cut: Scout: Halt shows as Halt with its leading space.
    const std::u16string shown = colon == std::u16string::npos ? entry.text : entry.text.substr(colon + 1);
    query_dialog(u"\r" + shown, standard_answers(kShowAgainAnswers), true);
  }
  if (entry.category == kLogAboutObject || entry.category == kLogSelectObject) {
    const simulation::PQMUnit object = simulation::object_by_number(entry.y);
    // The object is gone, so neither view nor selection changes.
    if (object == nullptr) return;
    centre_on(object->x, object->y);
    if (entry.category == kLogSelectObject) {
      deselect_all();
      click_select_unit(object, 0, false);
    }
  } else if (entry.category == kLogAboutHex && !simulation::hex_out_of_map(entry.x, entry.y)) {
    centre_on(entry.x, entry.y);
  }
}

void InitMessageLog() { foundation::SetHook(simulation::SimulationObjectsHooks.add_message_log, AddMessageLog); }

}  // namespace session
