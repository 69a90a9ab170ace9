/*
 * Holds command lines until their tick, or hands them to the network in multiplayer.
 * QueueCommandLine fills the queue at the back, and the hook set by InitCommandQueue drains it
 * from the front.
 */
#include "session/command_queue.h"

#include "foundation/hook_ledger.h"
#include "foundation/pascal.h"
#include "session/session_hooks.h"
#include "session/synchronised/mission_state.h"
#include "session/synchronised/session_values.h"
#include "simulation/objects/world_links.h"

namespace session {

TCommandQueueState CommandQueueState;

void QueueCommandLine(std::string_view line, bool dueFromText) {
  // Cut first, so the network and the local queue get the same text.
  const std::string text(line.substr(0, kMaxCommandLine));
  if (CommandQueueState.replay_playback) return;
  if (SessionValues.multiplayer_game && SessionHooks.multiplayer.send_order) {
    // The network owns the line from here; an unsent line stays local.
    if (SessionHooks.multiplayer.send_order(text)) return;
  }
  CommandQueueState.lines.push_back({text, dueFromText ? leading_tick(text) : SessionValues.current_tick});
}

bool PopDueCommandLine(std::string& dest, size_t maxLength) {
  auto& lines = CommandQueueState.lines;
  if (lines.empty() || lines.front().due_tick > SessionValues.current_tick) return false;
  // Text beyond maxLength is lost, since the whole line leaves the queue.
  dest = lines.front().text.substr(0, maxLength);
  lines.pop_front();
  return true;
}

// Leaves replay_playback as it is, unlike ResetCommandQueue.
void ClearCommandQueue() { CommandQueueState.lines.clear(); }

int32_t leading_tick(std::string_view line) {
  size_t digits = 0;
  while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
  // "120 x" gives 120, but "120" alone gives 0 and is due at once.
  if (digits == 0 || digits == line.size()) return 0;
  int32_t value = 0;
  return foundation::TryStrToInt(line.substr(0, digits), value) ? value : 0;
}

void InitCommandQueue() {
  ClearCommandQueue();
  foundation::SetHook(simulation::SimulationObjectsHooks.pop_due_command_line,
                      [](std::string& line) { return PopDueCommandLine(line); });
}

void DoneCommandQueue() { ResetCommandQueue(); }

void ResetCommandQueue() { CommandQueueState = {}; }

}  // namespace session
