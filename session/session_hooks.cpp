#include "session/session_hooks.h"

#include "foundation/hook_ledger.h"
#include "foundation/multi_def.h"
#include "session/player_sides.h"
#include "session/sync_check.h"
#include "simulation/objects/world_links.h"

namespace session {

TSessionHooks SessionHooks;

void ReportLoadingStage(int32_t stage) {
  if (SessionHooks.screens.loading_stage) SessionHooks.screens.loading_stage(stage);
}

void InitSessionHooks() {
  // A sync record carries the position of the player who sent it; the decoder
  // checks every other line against the side that player plays.
  foundation::SetHook(
      simulation::SimulationObjectsHooks.fetch_tick_order_line, [](std::string& line, int32_t& player, int32_t& side) {
        player = 0;
        if (!SessionHooks.multiplayer.fetch_order || !SessionHooks.multiplayer.fetch_order(line, player)) return false;
        BindSyncRecordToSender(line, player);
        const auto& position_of = SessionHooks.multiplayer.position_of_player;
        const int32_t position = position_of ? position_of(player) : player - 1;
        side = PlayerSideOfPosition(foundation::MultiDef, position);
        return true;
      });
}

void DoneSessionHooks() { SessionHooks = {}; }

}  // namespace session
