// A headless session for the tools and benchmarks: the program folder's data
// opened as the editor opens it (its loose files ahead of the archives), the
// definitions and picture sets loaded, no window, no sound device; then a
// mission or saved game run tick by tick through the session's own tick, with
// command records queued at their ticks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tools {

// One command record of a command file: its leading tick and the whole line.
struct TTimedCommand {
  int32_t tick = 0;
  std::string line;
};

// The two halves of a headless start in a program folder: the folder checked (it
// must hold Data1.QMP; EQuelError naming what is missing) and the engine's
// modules started without logs; then the game archive, the definitions and the
// picture sets.
void StartHeadlessEngine(const std::string& program_folder, const char* program_name);
void LoadHeadlessData();

// Opens the program folder for sessions: the headless start, the loose files
// beside the program ahead of the archives, and the profile "SessionRun".
void OpenSessionProgram(const std::string& program_folder);
// Ends the session and closes everything OpenSessionProgram opened.
void CloseSessionProgram();

// Reads a command file: one command record a line, each beginning with its tick
// (digits); blank lines and lines starting with '#' are skipped. EQuelError
// naming the file and line for a line without its tick or out of tick order.
std::vector<TTimedCommand> ReadCommandFile(const std::string& host_path);
// Queues the records due at the current tick or later (those before it were
// run before a save was made).
void QueueCommands(const std::vector<TTimedCommand>& commands);

// Runs ticks until count ticks ran or the mission ended; after each tick calls
// after_tick (may be empty). The number of ticks run.
int32_t RunSessionTicks(int32_t count, const std::function<void()>& after_tick);

}  // namespace tools
