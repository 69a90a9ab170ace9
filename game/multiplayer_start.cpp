#include "game/multiplayer_start.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/log_channels.h"
#include "foundation/pascal.h"
#include "game/game_sessions.h"
#include "multiplayer/game_hooks.h"
#include "multiplayer/sock_thread.h"
#include "screens/game_panels.h"
#include "screens/game_screen.h"
#include "screens/loading_screen.h"
#include "screens/screens_state.h"
#include "toolkit/message_loop.h"
#include "toolkit/plain_controls.h"
#include "session/command_queue.h"
#include "session/local/local_state.h"
#include "session/mission_folders.h"
#include "session/player_sides.h"
#include "session/selection.h"
#include "session/session_hooks.h"
#include "session/synchronised/session_values.h"
#include "simulation/grid_placement.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/object_table.h"

namespace game {

namespace {

// The test orders: the tick of the order, the hexes the person goes, the
// spacing of the position lines.
constexpr int32_t kTestOrderTick = 40;
constexpr int32_t kTestOrderStep = 4;
constexpr int32_t kTestReportTicks = 100;

void SayMultiplayer(const std::string& line) {
  foundation::WriteLog(4, "QuelOGL: " + line);
  std::printf("QuelOGL: %s\n", line.c_str());
  std::fflush(stdout);
}

// The first person on the map of the side, in table order.
simulation::PQMUnit FirstPersonOf(uint8_t side) {
  simulation::PQMUnit found = nullptr;
  simulation::for_each_table_object([&](simulation::PQMUnit o) {
    if (found == nullptr && o->placed != 0 && o->kind == simulation::kKindPerson && o->side == side) found = o;
  });
  return found;
}

// The person's target: the first free hex kTestOrderStep away, looking first
// along the side's way (east for side 1, west for side 2), then across it.
// The hex is free when the order is given; the demo mission may change, and an
// order onto a unit's hex would end beside it.
bool FreeTargetFor(const simulation::TQMUnit& person, uint8_t side, int32_t& x, int32_t& y) {
  const int32_t way = side == 1 ? kTestOrderStep : -kTestOrderStep;
  const int32_t offsets[][2] = {{way, 0}, {way, -kTestOrderStep}, {way, kTestOrderStep}, {0, -kTestOrderStep},
                                {0, kTestOrderStep}, {-way, 0}};
  for (const auto& o : offsets) {
    x = person.x + o[0];
    y = person.y + o[1];
    if (simulation::hex_free_for_object(x, y)) return true;
  }
  return false;
}

// What the test switch remembers between ticks.
struct TTestOrders {
  uint8_t own_side = 0;
  int32_t last_tick = -1;
  bool ordered = false;
  std::array<std::pair<int32_t, int32_t>, 3> last_position{};
};

// Called between ticks, with the state after the current tick: the order once
// its tick is reached, and the position lines.
void TestOrdersBetweenTicks(TTestOrders& t) {
  const int32_t tick = session::SessionValues.current_tick;
  if (tick == t.last_tick) return;  // asked again while waiting for the network
  t.last_tick = tick;
  if (!t.ordered && tick >= kTestOrderTick) {
    t.ordered = true;
    int32_t x = 0, y = 0;
    simulation::PQMUnit person = FirstPersonOf(t.own_side);
    if (person != nullptr && FreeTargetFor(*person, t.own_side, x, y)) {
      char line[64];
      std::snprintf(line, sizeof line, "%06d>M0001:%04d to:%04d,%04d ", tick, person->cislo, x, y);
      session::QueueCommandLine(line, false);
      SayMultiplayer("ordered unit " + std::to_string(person->cislo) + " to " + std::to_string(x) + "," +
          std::to_string(y));
    }
  }
  for (uint8_t side = 1; side <= 2; ++side) {
    simulation::PQMUnit person = FirstPersonOf(side);
    if (person == nullptr) continue;
    const std::pair<int32_t, int32_t> at{person->x, person->y};
    if (tick % kTestReportTicks != 0 && at == t.last_position[side]) continue;
    t.last_position[side] = at;
    SayMultiplayer("tick " + std::to_string(tick) + " side " + std::to_string(side) + " unit " +
        std::to_string(person->cislo) + " at " + std::to_string(at.first) + "," + std::to_string(at.second));
  }
}

// The mission on the game screen, played as the session's multiplayer game and
// seen by the own side.
void ShowMultiplayerMission(uint8_t own_side, const std::string& mission = std::string(kDemoMissionName)) {
  session::OpenLooseMissionFolders();
  multiplayer::StartCommandLineMission(mission);
  foundation::GameTables.PlayerSide = own_side;
  // The mission's preselected units are those of its player side; a program
  // that plays another side starts with none of them selected.
  simulation::for_each_table_object([own_side](simulation::PQMUnit o) {
    if (o->selected != 0 && o->side != own_side) session::set_unit_selected(o, 0);
  });
  ShowSessionInGameScreen(true);
}

// The wait until the other players are in and the game runs, with the window
// alive: the loading screen says whom the game waits for while the message
// loop runs, each pass a step of the start. False when the start failed (the
// reason in error) or the program was asked to quit.
bool WaitForTheGameToStart(const multiplayer::TCommandLineGame& game, std::string& error) {
  screens::ShowLoadingScreen(u"Demo Valley", u"", u"");
  screens::TLoadingForm* form = screens::ScreensState.LoadingScreen.Form;
  if (form == nullptr) {
    error = "no loading screen";
    return false;
  }
  form->PhaseLabel->SetCaption(u"Waiting for the other players");
  SayMultiplayer("waiting for the other players");
  form->ModalResult = 0;
  form->PassHook = [&game, &error](toolkit::TDXForm* f) {
    const int32_t step = multiplayer::StepMultiplayerGameFromCommandLine(game, error);
    if (step != 0) f->ModalResult = step > 0 ? 1 : 2;
  };
  toolkit::RunMessageLoop(form);
  form->PassHook = nullptr;
  const bool started = form->ModalResult == 1;
  form->ModalResult = 0;
  if (!started && error.empty()) error = "the program was asked to quit";
  return started;
}

}  // namespace

bool StartLobbyGame(const std::string& mission, std::string& error) {
  const auto own_side =
      static_cast<uint8_t>(session::PlayerSideOfPosition(foundation::MultiDef, foundation::MultiDef.ownIndex));
  // The menu's picture stands behind the multiplayer windows, not the game.
  screens::TGameScreen* screen = screens::ScreensState.GameScreen.Screen;
  if (screen && screen->BackgroundForm) screen->BackgroundForm->Hide();
  screens::ShowLoadingScreen(foundation::AnsiToWide(mission), u"", u"");
  try {
    ShowMultiplayerMission(own_side, mission);
  } catch (const std::exception& e) {
    screens::HideLoadingScreen();
    if (screen && screen->BackgroundForm) screen->BackgroundForm->Show();
    error = e.what();
    return false;
  }
  screens::HideLoadingScreen();
  SayMultiplayer("the multiplayer game of " + mission + " runs as player " +
                 std::to_string(foundation::MultiDef.ownIndex + 1) + " on side " + std::to_string(own_side));
  return true;
}

bool StartMultiplayerFromCommandLine(const TStartOptions& options) {
  multiplayer::TCommandLineGame game;
  game.host = options.hostAtStart;
  if (!game.host) {
    const TJoinAddress& a = options.joinAddress;
    const uint32_t ipv4 = (uint32_t{a.bytes[0]} << 24) | (uint32_t{a.bytes[1]} << 16) | (uint32_t{a.bytes[2]} << 8) |
                          uint32_t{a.bytes[3]};
    game.join_address = multiplayer::MakeInetAddress(ipv4, a.port);
  }
  SayMultiplayer(game.host ? "hosting a multiplayer game of " + std::string(kDemoMissionName)
                : "joining the multiplayer game at " + FormatJoinAddress(options.joinAddress));
  std::string error;
  if (!multiplayer::BeginMultiplayerGameFromCommandLine(game, error) || !WaitForTheGameToStart(game, error)) {
    screens::HideLoadingScreen();
    SayMultiplayer("the multiplayer game did not start: " + error);
    return false;
  }
  const auto own_side =
      static_cast<uint8_t>(session::PlayerSideOfPosition(foundation::MultiDef, foundation::MultiDef.ownIndex));
  screens::ShowLoadingScreen(u"Demo Valley", u"", u"");
  screens::LoadingPhase(0);
  try {
    ShowMultiplayerMission(own_side);
  } catch (...) {
    screens::HideLoadingScreen();
    throw;
  }
  screens::HideLoadingScreen();
  SayMultiplayer("the multiplayer game of " + std::string(kDemoMissionName) + " runs as player " +
      std::to_string(foundation::MultiDef.ownIndex + 1) + " on side " + std::to_string(own_side));
  if (std::getenv("QUEL_MP_TEST_ORDERS") != nullptr) {
    // The network asks before every tick whether it may run: the state then
    // is the same on every peer.
    TTestOrders orders;
    orders.own_side = own_side;
    std::function<bool()>& wait_for_tick = session::SessionHooks.multiplayer.wait_for_tick;
    wait_for_tick = [orders, released = wait_for_tick]() mutable {
      TestOrdersBetweenTicks(orders);
      return !released || released();
    };
  }
  return true;
}

}  // namespace game
