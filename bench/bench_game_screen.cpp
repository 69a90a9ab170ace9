// A frame of the game screen at 1920 x 1080 over the demo map with 500 objects:
// the panels' part of the frame, the map view composed and the changed parts of
// its layer collected for the map window's upload, against one memcpy of the
// layer (goal: at most 3 times the copy's time, since most frames change
// little: here the units stand and the view stays). Beside it the command icon
// states and the selection info for a selection of 100 mixed units (goal: under
// 50 us a frame). Then the crowd grows to 2,000 objects in the same view and the
// hover pass runs as the player sees it (side 1's view through the fog, a person
// of side 1 the main unit), the pointer going round 64 points spread over the
// view, over objects and free hexes alike (goal: under 100 us a pass).
#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

#include "bench_ratios.h"
#include "foundation/game_tables.h"
#include "graphics/layers/change_list.h"
#include "graphics/opengl/game_window.h"
#include "map/view/map_view.h"
#include "screens/command_icon_states.h"
#include "screens/game_screen.h"
#include "screens/selection_info.h"
#include "screens/timed_hints.h"
#include "session/hover_pass.h"
#include "session/local/local_state.h"
#include "session/order_input.h"
#include "session/selection.h"
#include "simulation/objects/object_table.h"
#include "simulation/objects/world_links.h"
#include "toolkit/interface_parameters.h"
#include "toolkit/ui_colours.h"
#include "tools/demo_scene.h"

namespace {

constexpr int32_t kW = 1920, kH = 1080;
constexpr int32_t kViewX = 150, kViewY = 60;
constexpr int32_t kObjects = 500;
constexpr int32_t kHoverObjects = 2000;
// The hover pass's pointer positions: a grid of this many columns and rows.
constexpr int32_t kPointerGrid = 8;

screens::TGameScreen* screen = nullptr;

// The demo world with its 500 objects under a 1920 x 1080 view, the game screen
// built (without its pictures, which need a window) and one frame composed.
bool SetUpGameScreen() {
  static bool done = false, ok = false;
  if (done) return ok;
  done = true;
  try {
    demo::OpenDemoWorld(QUEL_DEMO_DIR);
    demo::StartDemoView(kViewX, kViewY, kW, kH, 0);
    const demo::TDemoSceneCount n = demo::PlaceDemoCrowd(kObjects, kViewX, kViewY, kW, kH);
    std::printf("objects placed: %d\n", n.Total());
    // The screen's labels take their fonts from the interface colours.
    toolkit::LoadUIColors();
    // The info panel places its elements by the skin's parameters.
    toolkit::LoadUIParameters();
    graphics::DisplayState.VirtualScreenWidth = kW;
    graphics::DisplayState.VirtualScreenHeight = kH;
    screen = screens::CreateGameScreen();
    map::DrawMapFrame();
    ok = true;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "the demo world did not open: %s\n", e.what());
  }
  return ok;
}

int64_t LayerBytes() { return int64_t{kW} * kH * 2; }

void BM_MemcpyLayer(benchmark::State& state) {
  std::vector<uint8_t> from(static_cast<size_t>(LayerBytes()), 7), to(static_cast<size_t>(LayerBytes()));
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), to.size());
    benchmark::ClobberMemory();
  }
}

int32_t SelectMixedUnits(bool on, int32_t most = 100);

void BM_GameScreenFrame(benchmark::State& state) {
  if (!SetUpGameScreen()) {
    state.SkipWithError("the demo world did not open");
    return;
  }
  // Every panel busy: the info panel shows a selected person, the command
  // panel its menu, and a hint waits on the hint panel.
  state.counters["units"] = SelectMixedUnits(true, 1);
  screens::AddHint(1, u"bench", 0);
  uint32_t now = 1000;
  int64_t rects = 0;
  for (auto _ : state) {
    screen->InterfaceWork(now += 16);
    map::DrawMapFrame();
    graphics::chlist_gather();
    graphics::TRect r;
    while (graphics::chlist_get(r)) ++rects;
    benchmark::ClobberMemory();
  }
  state.counters["rects_per_frame"] = static_cast<double>(rects) / static_cast<double>(state.iterations());
  screens::ClearHints();
  SelectMixedUnits(false, 1);
  // One frame without the selection gives its marks' registrations back before
  // the program's end tears the map's tables down.
  screen->InterfaceWork(now += 16);
  map::DrawMapFrame();
}

// The first objects of the crowd (100 unless told) selected or deselected
// again, people, vehicles and buildings alike, the first person among them the
// main unit.
int32_t SelectMixedUnits(bool on, int32_t most) {
  const auto& world = simulation::WorldState;
  int32_t selected = 0;
  session::SelectionState.main_unit = nullptr;
  for (int32_t n = 1; n <= world.ObjectTableCount && selected < most; ++n) {
    simulation::PQMUnit o = world.ObjectTable[static_cast<size_t>(n)];
    if (!o || (most == 1 && o->kind != simulation::kKindPerson)) continue;
    o->selected = on ? 1 : 0;
    ++selected;
    if (on && !session::main_unit() && o->kind == simulation::kKindPerson) session::SelectionState.main_unit = o;
  }
  return selected;
}

void BM_CommandIconStates(benchmark::State& state) {
  if (!SetUpGameScreen()) {
    state.SkipWithError("the demo world did not open");
    return;
  }
  state.counters["units"] = SelectMixedUnits(true);
  for (auto _ : state) {
    screens::UpdateCommandIcons(false);
    screens::UpdateSelectionPanel();
    benchmark::ClobberMemory();
  }
  SelectMixedUnits(false);
}

// The objects the drawn frame placed inside the view.
int32_t ObjectsInView() {
  int32_t n = 0;
  simulation::for_each_table_object([&](simulation::PQMUnit o) {
    n += o->placed != 0 && o->draw_x >= kViewX && o->draw_x < kViewX + kW && o->draw_y >= kViewY &&
         o->draw_y < kViewY + kH;
  });
  return n;
}

// The crowd grown to 2,000 objects in the view and drawn once, so that every
// object has its drawn point. The new ones are people, who need one hex each:
// the first 500 hold as many bases as a world may, and vehicles would not fit.
// The player becomes side 1, whose view the fog limits, as in a game. Runs
// after the frame's measures, which keep their 500.
int32_t hover_objects_in_view = 0;
void GrowCrowdForHover() {
  if (!SetUpGameScreen()) return;
  const int32_t start = simulation::WorldState.ObjectTableCount;
  for (int32_t round = 0; round < 8 && ObjectsInView() < kHoverObjects; ++round) {
    demo::PlaceDemoCrowd(kHoverObjects - ObjectsInView(), kViewX, kViewY, kW, kH, demo::kScenePeople);
    map::DrawMapFrame();
  }
  demo::RefreshDemoSight();
  foundation::GameTables.PlayerSide = 1;
  session::LocalSession.ViewingSide = 1;
  map::DrawMapFrame();
  hover_objects_in_view = ObjectsInView();
  std::printf("objects added for the hover pass: %d, in view: %d\n",
              simulation::WorldState.ObjectTableCount - start, hover_objects_in_view);
}

// A person of side 1 the main unit and alone selected (nil: none found).
simulation::PQMUnit SelectPlayersPerson(bool on) {
  session::SelectionState.main_unit = nullptr;
  simulation::PQMUnit chosen = nullptr;
  simulation::for_each_table_object([&](simulation::PQMUnit o) {
    if (chosen == nullptr && o->kind == simulation::kKindPerson && o->side == 1) chosen = o;
  });
  if (chosen == nullptr) return nullptr;
  chosen->selected = on ? 1 : 0;
  if (on) session::SelectionState.main_unit = chosen;
  return chosen;
}

void BM_HoverPass(benchmark::State& state) {
  if (!SetUpGameScreen() || hover_objects_in_view < kHoverObjects) {
    state.SkipWithError("the crowd did not reach 2,000 objects in the view");
    return;
  }
  if (SelectPlayersPerson(true) == nullptr) {
    state.SkipWithError("no person of side 1 to give orders");
    return;
  }
  std::vector<std::pair<int32_t, int32_t>> pointers;
  for (int32_t row = 0; row < kPointerGrid; ++row)
    for (int32_t column = 0; column < kPointerGrid; ++column)
      pointers.emplace_back(kViewX + (2 * column + 1) * kW / (2 * kPointerGrid),
                            kViewY + (2 * row + 1) * kH / (2 * kPointerGrid));
  session::TOrderInput& in = session::OrderInput;
  in.over_panels = false;
  in.order_mode = session::kOrderModeNone;
  // How many of the pointers lie over an object the player sees.
  int32_t over_objects = 0;
  for (const auto& [x, y] : pointers) {
    in.mouse_x = x;
    in.mouse_y = y;
    int32_t hx = 0, hy = 0;
    simulation::PQMUnit object = nullptr;
    over_objects += session::target_under_mouse(hx, hy, object) && object != nullptr;
  }
  size_t next = 0;
  for (auto _ : state) {
    const auto [x, y] = pointers[next];
    next = (next + 1) % pointers.size();
    in.mouse_x = x;
    in.mouse_y = y;
    session::hover_pass();
    benchmark::DoNotOptimize(in.cursor_kind);
  }
  state.counters["objects_in_view"] = hover_objects_in_view;
  state.counters["pointers_over_objects"] = over_objects;
  SelectPlayersPerson(false);
}

BENCHMARK(BM_MemcpyLayer);
BENCHMARK(BM_GameScreenFrame);
BENCHMARK(BM_CommandIconStates);
BENCHMARK(BM_HoverPass)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  static char kInterleave[] = "--benchmark_enable_random_interleaving=true";
  args.push_back(kInterleave);
  const int result = bench::RunWithRatios(
      static_cast<int>(args.size()), args.data(), {}, {{"BM_CommandIconStates", 50e-6}, {"BM_HoverPass", 100e-6}},
      {{"BM_GameScreenFrame", "BM_MemcpyLayer", 3.0}}, {},
      {{"BM_MemcpyLayer|BM_GameScreenFrame|BM_CommandIconStates", {}}, {"BM_HoverPass", GrowCrowdForHover}});
  // The world and its view taken down before the program's end: drawing the
  // selected units leaves registrations the end would otherwise meet unlisted.
  if (screen) demo::CloseDemoWorld();
  return result;
}
