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
void StartHeadlessEngine(const std::string& program_folder, const char* program_name, bool logs = false);
void LoadHeadlessData();

// Opens the program folder for sessions: the headless start, the loose files
// beside the program ahead of the archives, and the profile "SessionRun". With
// logs the log channels write (the sync log of a multiplayer peer).
void OpenSessionProgram(const std::string& program_folder, bool logs = false);
// Ends the running session, the objects' palettes given back first.
void EndHeadlessSession();
// Ends the session and closes everything OpenSessionProgram opened.
void CloseSessionProgram();

// Reads a command file: one command record a line, each beginning with its tick
// (digits); blank lines and lines starting with '#' are skipped. EQuelError
// naming the file and line for a line without its tick or out of tick order.
std::vector<TTimedCommand> ReadCommandFile(const std::string& host_path);
// Queues the records due at the current tick or later (those before it were
// run before a save was made). A loaded game brings back the lines it had
// queued; of the file only those due after the last of them are queued.
void QueueCommands(const std::vector<TTimedCommand>& commands);

// Runs ticks until count ticks ran or the mission ended; before each tick calls
// before_tick and after it after_tick (either may be empty). A tick whose
// script asked for another map (ChangeMap) ends the session after after_tick,
// and the run goes on in the requested mission. The number of ticks run.
int32_t RunSessionTicks(int32_t count, const std::function<void()>& before_tick,
                        const std::function<void()>& after_tick);

// Random orders of a player: now and then a move of one of the side's people or
// vehicles (side 0: of sides 1 and 2) to a random hex, queued at the current
// tick. The generator is the tool's own (a fixed 32-bit sequence), never a
// synchronised stream, so the orders alone carry it into the world.
class TRandomOrders {
 public:
  TRandomOrders(uint32_t seed, uint8_t side) : state_(seed), side_(side) {}
  // Maybe queues one order for the current tick.
  void Give();

 private:
  uint32_t next(uint32_t range);
  uint32_t state_;
  uint8_t side_;
};

// The world-state digest and the sync checksum after a tick, and a digest of
// the whole game state as a saved map holds it.
uint64_t GameStateFileDigest();

// Peers of a multiplayer game, each in its own process, joined to a test relay
// in this process over socket pairs instead of the network. The relay stamps
// every line a peer sends after its tick t with the release tick t + 2 and
// hands it to every peer with the sender's player number, then releases the
// tick. Each peer runs the mission with the same seed and gives random orders;
// one peer may have a synchronised seed perturbed at a tick. The relay then
// checks what the sync check must give and prints a summary; the exit code is
// 0 when every check held, 1 otherwise.
struct TRelayRun {
  std::string program_folder;
  std::string mission;
  int32_t peers = 2;
  int32_t ticks = 5000;
  uint32_t seed = 12345;
  int32_t perturbed_peer = -1;  // none
  int32_t perturb_tick = 0;
};
int RunRelayedPeers(const TRelayRun& run);

}  // namespace tools
