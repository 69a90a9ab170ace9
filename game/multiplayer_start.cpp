#include "game/multiplayer_start.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/log_channels.h"
#include "game/game_sessions.h"
#include "multiplayer/game_hooks.h"
#include "multiplayer/sock_thread.h"
#include "screens/loading_screen.h"
#include "session/command_queue.h"
#include "session/local/local_state.h"
#include "session/mission_folders.h"
#include "session/session_hooks.h"
#include "session/synchronised/session_values.h"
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

// The test orders' frame step: the order once its tick is reached, and the
// position lines at the first frame and then once per hundred ticks (at the
// first frame after each hundredth tick, so the tick printed is the one the
// state is of). The first line comes before the order takes effect, however
// late a loaded machine draws its frames.
void TestOrdersFrame(uint8_t own_side, int32_t& last_reported, bool& ordered) {
  const int32_t tick = session::SessionValues.current_tick;
  if (!ordered && tick >= kTestOrderTick) {
    ordered = true;
    if (simulation::PQMUnit person = FirstPersonOf(own_side)) {
      const int32_t step = own_side == 1 ? kTestOrderStep : -kTestOrderStep;
      char line[64];
      std::snprintf(line, sizeof line, "%06d>M0001 %04d to:%04d,%04d", tick, person->cislo, person->x + step,
                    person->y);
      session::QueueCommandLine(line, false);
      SayMultiplayer("ordered unit " + std::to_string(person->cislo) + " to " + std::to_string(person->x + step) + "," +
          std::to_string(person->y));
    }
  }
  if (tick / kTestReportTicks == last_reported / kTestReportTicks) return;
  last_reported = tick;
  for (uint8_t side = 1; side <= 2; ++side) {
    if (simulation::PQMUnit person = FirstPersonOf(side))
      SayMultiplayer("tick " + std::to_string(tick) + " side " + std::to_string(side) +
          " unit " + std::to_string(person->cislo) + " at " + std::to_string(person->x) + "," +
          std::to_string(person->y));
  }
}

// The demo mission on the game screen, played as the session's multiplayer game
// and seen by the own side.
void ShowMultiplayerMission(uint8_t own_side) {
  session::OpenLooseMissionFolders();
  multiplayer::StartCommandLineMission(std::string(kDemoMissionName));
  foundation::GameTables.PlayerSide = own_side;
  ShowSessionInGameScreen(true);
}

}  // namespace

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
  if (!multiplayer::StartMultiplayerGameFromCommandLine(game, error)) {
    SayMultiplayer("the multiplayer game did not start: " + error);
    return false;
  }
  // The own side: positions 0, 2, ... play side 1, the others side 2.
  const uint8_t own_side = static_cast<uint8_t>(foundation::MultiDef.ownIndex % 2 + 1);
  screens::ShowLoadingScreen(u"Demo Valley", u"", u"");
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
    session::SessionHooks.frame = [own_side, last = -kTestReportTicks, ordered = false]() mutable {
      TestOrdersFrame(own_side, last, ordered);
    };
  }
  return true;
}

}  // namespace game
