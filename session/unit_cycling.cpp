/*
 * Finds the next unit by walking the object numbers as a ring that starts behind the main unit,
 * then passes it to click_select_unit, so a key press selects through the same path as a click.
 */
#include "session/unit_cycling.h"

#include "foundation/game_tables.h"
#include "session/order_input.h"
#include "session/selection.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/object_parts.h"
#include "simulation/world_services.h"

namespace session {

namespace {

using namespace simulation;

bool of_player(PQMUnit o) { return o != nullptr && o->side == foundation::GameTables.PlayerSide; }

// The first object in search order (after `after` to the end, then from the
// start up to and including `after`) that the test accepts; nil when none.
template <typename Accept>
PQMUnit first_after(int32_t after, Accept accept) {
  const int32_t count = WorldState.ObjectTableCount;
  for (int32_t step = 1; step <= count; ++step) {
    // Numbers run from 1 to count: with count 5 and after 3 the steps visit 4, 5, 1, 2, 3, and
    // with after 0 they visit 1 to 5.
    const int32_t n = (after + step - 1) % count + 1;
    const PQMUnit o = object_by_number(n);
    if (o != nullptr && accept(o)) return o;
  }
  return nullptr;
}

}  // namespace

void cycle_units(bool ctrl, bool shift) {
  if (WorldState.ObjectTableCount <= 0) return;
  const PQMUnit main = main_unit();
  if (ctrl) {
    if (main == nullptr) return;
    const PQMUnit next = first_after(main->cislo, [](PQMUnit o) {
      return of_player(o) && o->placed != 0 && is_selected(o);
    });
    if (next != nullptr) click_select_unit(next, kCtrlHeld, false);
    return;
  }
  // Unless the main unit is a person, Shift has no class to match and the search takes persons of
  // whatever class.
  const bool same_class = shift && is_person(main);
  const uint8_t wanted_class = same_class ? person_part(main)->class_ : 0;
  const PQMUnit next = first_after(main != nullptr ? main->cislo : 0, [&](PQMUnit o) {
    if (!of_player(o) || o->placed == 0 || !is_person(o)) return false;
    return !same_class || person_part(o)->class_ == wanted_class;
  });
  if (next != nullptr) click_select_unit(next, 0, false);
}

}  // namespace session
