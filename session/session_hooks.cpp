#include "session/session_hooks.h"

#include "session/sync_check.h"
#include "simulation/objects/world_links.h"

namespace session {

TSessionHooks SessionHooks;
TSessionScreenHooks SessionScreenHooks;

void ReportLoadingStage(int32_t stage) {
  if (SessionScreenHooks.loading_stage) SessionScreenHooks.loading_stage(stage);
}

void InitSessionHooks() {
  // The world's decoder takes the line alone until it checks orders by player;
  // a sync record already carries the position of the player who sent it.
  simulation::SimulationObjectsHooks.fetch_tick_order_line = [](std::string& line) {
    int32_t player = 0;
    if (!SessionHooks.fetch_order || !SessionHooks.fetch_order(line, player)) return false;
    BindSyncRecordToSender(line, player);
    return true;
  };
}

void DoneSessionHooks() {
  simulation::SimulationObjectsHooks.fetch_tick_order_line = nullptr;
  SessionHooks = {};
  SessionScreenHooks = {};
}

}  // namespace session
