// The game-state file's own parts: nodes.bin beside the main file and the
// reference fix-up of the section readers.
//
// nodes.bin, little-endian, no padding:
//   u16 12, the tag "VySvOdT1T2Oj", u16 first node row, u16 last node row,
//   then 8 bytes a node, row by row, each row from its first to its last node
//   column: height, slope, surface offset, grass amount, grass variant, grass
//   kind (bit 0 the redraw request), the editor byte, the low byte of the ground
//   picture.
// A file of another tag is not this map's node grid and is ignored; a file of
// this tag must match the map's node rows and have exactly the size they imply,
// else it is refused before a node is touched.
//
// The whole file: MAIN_DEFINITIONS first (its SIZE makes the map), then the
// hexes, the line EXTERNAL_NODES "nodes.bin" (written after nodes.bin), the
// environment, the line EXTERNAL_SECTORS "sectors.bin" (no such file is
// written or read), the attitudes, the technologies, the building restrictions,
// the mission objectives and the scripts' stopwatch, the hex marks and battle
// flags, the bases and their pools, the seeing sources and the pending impacts
// (each only when any exists), the random streams, the objects, the dead units,
// the remembered crates, the effects in flight, the player's interface, the
// macros, the statistics and last the areas. The form follows the file name: ".bin2" and
// ".bin" are the binary forms, anything else the text form.
// Reading a file refused anywhere leaves the session as it was before: what was
// there is kept as an image in memory first and read back after the error.
//
// While the sections are read they name objects by number before those objects
// exist (a driver, a container, a task's target). Each such field is noted with
// its number and filled in after the last section: a number 1..20000 becomes
// that object (nil when there is none), any other number nil.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "session/command_queue.h"
#include "simulation/objects/object_table.h"

namespace session {

// The tag at the start of nodes.bin and the bytes stored per node.
constexpr std::string_view kNodesFileTag = "VySvOdT1T2Oj";
constexpr int kNodeRecordBytes = 8;
constexpr int kNodesHeaderBytes = 18;

// An object field waiting for the object of its number.
struct TPendingReference {
  int32_t number = 0;
  simulation::PQMUnit* object = nullptr;      // a plain object field, or
  simulation::TObjectRef* reference = nullptr;  // a lasting reference
};

// The game-state file in memory: the main file's bytes in the form of its name,
// and the bytes of nodes.bin.
struct TGameStateImage {
  std::string name;
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> nodes;
};

// A unit read with SERVE_FOR and the number of the request's owner (0 none).
struct TPendingService {
  simulation::PQMUnit server = nullptr;
  int32_t owner = 0;
};

// The placement counts of an object as saved: the steps after loading place
// people again, so the counts are set once those steps are done.
struct TPendingPlacement {
  simulation::PQMUnit object = nullptr;
  int32_t grid_count = 0;  // its footprints on the grid as saved
  simulation::TSlotBytes seen{};
};

// The game-state reader's owner record.
struct TGameStateLoad {
  std::vector<TPendingReference> references;
  std::vector<TPendingService> services;
  std::vector<TPendingPlacement> placements;
  // Hexes whose grass summary the file gives (HEXES 'g'): the session's set-up
  // stores them again over the summaries it rebuilds from the nodes.
  struct TSavedGrassSummary {
    int32_t col = 0, row = 0;
    uint8_t summary = 0;
  };
  std::vector<TSavedGrassSummary> grass_summaries;
  // The queued command lines the file gives (COMMAND_QUEUE): the session's
  // set-up empties the queue and then puts them back.
  std::vector<tcmdline> command_lines;
  // Set while the steps after the last section run.
  bool after_load = false;
  // The size of the last binary state written, its end byte included: the next
  // one reserves as much.
  size_t written_bytes = 0;
  // The output buffer of the last state written, a state file saved or the state
  // taken before a load (given back once the load is over): the next one writes
  // into it (keyword_stream.h, reuse_output), so that a load after a save writes
  // over the save's pages. The same for its nodes.bin bytes (WriteNodesFileBytes).
  std::vector<uint8_t> state_output;
  std::vector<uint8_t> state_nodes;
  // The buffers the last state file and its nodes.bin were read into: the next
  // load reads into them again (DataLoadFile with a room), so that a state of
  // the same size is neither allocated nor cleared before its bytes come in.
  std::vector<uint8_t> state_input;
  std::vector<uint8_t> nodes_input;
};
extern TGameStateLoad GameStateLoad;

// The node grid of the current map as nodes.bin holds it.
std::vector<uint8_t> NodesFileBytes();
// The same written into out, whatever it held: a buffer of the right size is
// written over in place, so that a map's nodes saved again neither zero nor
// touch fresh pages.
void WriteNodesFileBytes(std::vector<uint8_t>& out);
// Reads nodes.bin through the data chain into the current map's node grid; false
// when the file is absent or has another tag. Another node-row range ("Nodes.bin
// has a different size to map") and a wrong size are load errors naming the file.
bool LoadNodesFile(std::string_view name);
// The same read into room's storage, which is given back with the bytes read.
bool LoadNodesFile(std::string_view name, std::vector<uint8_t>& room);
// The same over bytes already read (name for errors).
bool LoadNodesBytes(const std::vector<uint8_t>& bytes, std::string_view name);

// Writes folder + file_name and folder + "nodes.bin" where the data chain keeps
// them, each replacing its old file whole; a failed write leaves both old files.
void WriteGameState(std::string_view folder, std::string_view file_name);
// Reads folder + file_name (and the nodes.bin it names beside it) through the
// data chain, then runs the steps after loading. A missing or damaged file
// raises ELoadError naming the file, the keyword and the line, and the session
// is as it was before the call.
void ReadGameState(std::string_view folder, std::string_view file_name);

// Checks a game-state file and its nodes.bin as a load would take them, with
// nothing of the session changed: the file must begin with MAIN_DEFINITIONS;
// when its first line is the SIZE line, the size must fit the map tables and
// nodes (nil: there is none) of the nodes.bin tag must have that map's node
// rows and size. ELoadError naming the file and what is wrong otherwise.
void CheckGameStateHead(const std::vector<uint8_t>& state, std::string_view state_name,
                        const std::vector<uint8_t>* nodes, std::string_view nodes_name);

// The current state as a file of that name, in memory.
TGameStateImage CaptureGameState(std::string_view file_name);
// Reads an image as ReadGameState reads a file (same refusal and restoration).
void RestoreGameState(const TGameStateImage& image);

// The loader's state back to its start (the module's reset).
void ResetGameStateFile();

void ClearReferences();                                         // Forgets pending references and placements.
void AddReference(int32_t number, simulation::PQMUnit* field);  // The field gets object number's pointer at resolution.
void AddReference(int32_t number, simulation::TObjectRef* field);  // The same for a reference.
void ResolveReferences();                                          // Fills every pending field (number 0: nil).

}  // namespace session
