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
// While the sections are read they name objects by number before those objects
// exist (a driver, a container, a task's target). Each such field is noted with
// its number and filled in after the last section: a number 1..20000 becomes
// that object (nil when there is none), any other number nil.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// The game-state reader's owner record.
struct TGameStateLoad {
  std::vector<TPendingReference> references;
  // Set while the steps after the last section run.
  bool after_load = false;
};
extern TGameStateLoad GameStateLoad;

// The node grid of the current map as nodes.bin holds it.
std::vector<uint8_t> NodesFileBytes();
// Writes folder + "nodes.bin" where the data chain keeps it, replacing the old
// file whole.
void SaveNodesFile(std::string_view folder);
// Reads nodes.bin through the data chain into the current map's node grid; false
// when the file is absent or has another tag. Another node-row range fails the
// assertion "Nodes.bin has a different size to map"; a wrong size is a load error.
bool LoadNodesFile(std::string_view name);
// The same over bytes already read (name for errors).
bool LoadNodesBytes(const std::vector<uint8_t>& bytes, std::string_view name);

void ClearReferences();
void AddReference(int32_t number, simulation::PQMUnit* field);
void AddReference(int32_t number, simulation::TObjectRef* field);
void ResolveReferences();

// Writes the whole game state to folder + file_name (and nodes.bin beside it).
void WriteGameState(std::string_view folder, std::string_view file_name);
// Reads the whole game state from folder + file_name through the data chain.
void ReadGameState(std::string_view folder, std::string_view file_name);

}  // namespace session
