#include "game/test_trace.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "foundation/game_tables.h"
#include "session/hover_pass.h"
#include "session/order_input.h"
#include "session/session_hooks.h"
#include "simulation/grid_placement.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/object_table.h"

namespace game {

namespace {

// The lines last printed, so that only changes are printed again.
struct TTestTrace {
  std::map<int32_t, std::string> people;
  std::string pointer;
  std::string selection;
};

void SayTrace(const std::string& line) {
  std::printf("QuelOGL: %s\n", line.c_str());
  std::fflush(stdout);
}

void SayIfChanged(std::string& last, std::string line) {
  if (line == last) return;
  last = std::move(line);
  SayTrace(last);
}

void TraceFrame(TTestTrace& trace) {
  const foundation::TMapViewRecord& view = foundation::GameTables.MapView;
  const uint8_t side = foundation::GameTables.PlayerSide;
  std::string selection;
  simulation::for_each_table_object([&](simulation::PQMUnit o) {
    if (o->placed == 0) return;
    if (o->selected != 0) selection += (selection.empty() ? "" : ",") + std::to_string(o->cislo);
    if (o->kind != simulation::kKindPerson || o->side != side) return;
    SayIfChanged(trace.people[o->cislo], "person " + std::to_string(o->cislo) + " at " + std::to_string(o->x) + "," +
        std::to_string(o->y) + " drawn at " + std::to_string(o->draw_x - view.x) + "," +
        std::to_string(o->draw_y - view.y));
  });
  SayIfChanged(trace.selection, "selected " + selection);
  const session::TOrderInput& in = session::OrderInput;
  int32_t x = 0, y = 0;
  if (session::hex_at_screen(in.mouse_x, in.mouse_y, x, y)) {
    SayIfChanged(trace.pointer, "pointer at " + std::to_string(in.view_mouse_x) + "," +
        std::to_string(in.view_mouse_y) + " over hex " + std::to_string(x) + "," + std::to_string(y) +
        (simulation::hex_free_for_object(x, y) ? " free" : " taken"));
  }
}

}  // namespace

void InstallTestTraceIfAsked() {
  if (std::getenv("QUEL_TEST_TRACE") == nullptr) return;
  session::SessionHooks.frame = [trace = TTestTrace{}]() mutable { TraceFrame(trace); };
}

}  // namespace game
