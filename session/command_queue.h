// The command queue: every command line on its way to the command decoder.
//
// The order code, the script built-ins, the options and the replay hand their
// lines to QueueCommandLine. Outside multiplayer a line waits in a first-in
// first-out queue until its due tick; the world's due-command step takes it out
// with PopDueCommandLine. Only the head is ever tested, so a line due later holds
// back every line behind it, even lines already due. In multiplayer the line
// goes to the network (SessionHooks.multiplayer.send_order) and comes back in the tick
// stream; during replay playback the queue takes nothing, so only the replay's
// own lines reach the decoder. A line keeps at most 255 characters.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace session {

// The longest command line.
constexpr size_t kMaxCommandLine = 255;

// One queued line (tcmdline).
struct tcmdline {
  std::string text;      // the command text record
  int32_t due_tick = 0;  // the tick from which it may be executed
};

// The queue's owner record.
struct TCommandQueueState {
  std::deque<tcmdline> lines;  // head first
  // A replay is being played back: QueueCommandLine drops every line. The replay
  // player sets and clears it.
  bool replay_playback = false;
};
extern TCommandQueueState CommandQueueState;

// Queues a line due at its leading tick (dueFromText) or at the current tick.
void QueueCommandLine(std::string_view line, bool dueFromText);
// The head's text (at most maxLength characters) when the head is due; false and
// nothing changed otherwise.
bool PopDueCommandLine(std::string& dest, size_t maxLength = kMaxCommandLine);
// Frees every queued line.
void ClearCommandQueue();
// The due tick written at the start of a line: its leading decimal digits; 0 when
// it has none, when it is digits only, or when they overflow.
int32_t leading_tick(std::string_view line);

// Module start: the world's due-command step pops from this queue. Module end:
// that link is removed and the queue cleared.
void InitCommandQueue();
void DoneCommandQueue();
// Module reset: an empty queue, no replay playback.
void ResetCommandQueue();

}  // namespace session
