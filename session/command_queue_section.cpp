/*
 * Saves the waiting command lines with their due ticks and restores them in two steps: reading
 * parks them in GameStateLoad, and QueueSavedCommandLines later moves them into the live queue.
 */
#include "session/command_queue_section.h"

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "session/command_queue.h"
#include "session/game_state_file.h"
#include "session/synchronised/keyword_stream.h"

namespace session {

namespace {

// More lines than any session queues ahead: a damaged count.
constexpr int32_t kMaxSavedCommandLines = 1000000;

}  // namespace

void WriteCommandQueueSection(savestream& s) {
  const auto& lines = CommandQueueState.lines;
  // An empty queue leaves no trace in the file, not even the keyword.
  if (lines.empty()) return;
  s.sl_write_keyword(kw::COMMAND_QUEUE);
  s.sl_write_int(static_cast<int32_t>(lines.size()));
  s.sl_write_eoln();
  s.sl_indent();
  for (const tcmdline& line : lines) {
    s.sl_write_int(line.due_tick);
    s.sl_write_string(line.text);
    s.sl_write_eoln();
  }
  s.sl_unindent();
  s.sl_write_eoln();
}

void ReadCommandQueueSection(savestream& s) {
  const int32_t count = s.sl_read_int_in(0, kMaxSavedCommandLines, "Queued command count");
  // Collected locally, so the parked lines are replaced only after the whole section has been
  // read.
  std::vector<tcmdline> lines;
  for (int32_t i = 0; i < count; ++i) {
    tcmdline line;
    line.due_tick = s.sl_read_int_in(0, std::numeric_limits<int32_t>::max(), "Queued command due tick");
    line.text = s.sl_read_token();
    if (line.text.size() > kMaxCommandLine)
      s.sl_error("Queued command of " + std::to_string(line.text.size()) + " characters");
    lines.push_back(std::move(line));
  }
  GameStateLoad.command_lines = std::move(lines);
}

void QueueSavedCommandLines() {
  // Appends directly instead of calling QueueCommandLine, which could drop a line, send it to the
  // network or give it a new due tick.
  for (tcmdline& line : GameStateLoad.command_lines) CommandQueueState.lines.push_back(std::move(line));
  GameStateLoad.command_lines.clear();
}

}  // namespace session
