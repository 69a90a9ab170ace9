#include "session/game_state_file.h"
#include "session/session_hooks.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <exception>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "DUZA/builtin_state.h"
#include "foundation/byte_reader.h"
#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "foundation/pascal.h"
#include "foundation/game_tables.h"
#include "foundation/path_names.h"
#include "map/model/map_grid.h"
#include "map/model/map_storage_reuse.h"
#include "map/model/seeing_sources.h"
#include "map/drawers/craters.h"
#include "map/drawers/effect_cells.h"
#include "map/drawers/explosions.h"
#include "map/drawers/laser_shots.h"
#include "map/drawers/projectiles.h"
#include "map/view/fog_objects.h"
#include "session/areas_section.h"
#include "session/attacks_section.h"
#include "session/attitudes_section.h"
#include "session/coldmeat_section.h"
#include "session/command_queue_section.h"
#include "session/debriefing_section.h"
#include "session/effect_sections.h"
#include "session/fogobj_section.h"
#include "session/objectives_section.h"
#include "session/restricts_section.h"
#include "session/statistics.h"
#include "session/user_interface_section.h"
#include "session/hexes_section.h"
#include "session/local/local_state.h"
#include "session/main_definitions_section.h"
#include "session/object_records.h"
#include "session/randoms_section.h"
#include "session/see_area_section.h"
#include "session/bases_section.h"
#include "session/hex_marks_section.h"
#include "session/techs_section.h"
#include "session/synchronised/keyword_stream.h"
#include "session/synchronised/session_values.h"
#include "simulation/grid_placement.h"
#include "simulation/human_attributes.h"
#include "simulation/object_destruction.h"
#include "simulation/objects/object_parts.h"
#include "simulation/hex_marks.h"
#include "simulation/impacts.h"
#include "simulation/objects/world_tables.h"
#include "simulation/simulation_hooks.h"
#include "simulation/unit_attributes.h"
#include "simulation/upgrades.h"

namespace session {

TGameStateLoad GameStateLoad;

namespace {

// The first capacity of the fix-up list.
constexpr size_t kReferenceRoom = 10000;

constexpr std::string_view kNodesFileName = "nodes.bin";
constexpr std::string_view kSectorsFileName = "sectors.bin";

// The binary forms are named .bin and .bin2; every other name is text.
bool binary_name(std::string_view name) {
  const std::string l = foundation::LowerCase(name);
  return l.ends_with(".bin") || l.ends_with(".bin2");
}

void write_file_line(savestream& s, kw k, std::string_view file) {
  s.sl_write_keyword(k);
  s.sl_write_string(file);
  s.sl_write_eoln();
  s.sl_write_eoln();
}

// Every section in the writer's order; save_nodes writes nodes.bin before its line.
void write_sections(savestream& s, const std::function<void()>& save_nodes) {
  // Between sections the bytes made so far may be handed on to the disk.
  const auto section = [&s](void (*write)(savestream&)) {
    write(s);
    s.sl_hand_on_point();
  };
  section(WriteMainDefinitionsSection);
  section(WriteHexesSection);
  save_nodes();
  write_file_line(s, kw::EXTERNAL_NODES, kNodesFileName);
  section(WriteEnvironmentSection);
  write_file_line(s, kw::EXTERNAL_SECTORS, kSectorsFileName);
  section(WriteAttitudesSection);
  section(WriteTechsSection);
  section(WriteRestrictsSection);
  section(WriteObjectivesSection);
  section(WriteSpecsSection);
  section(WriteBasesSection);
  section(WriteSeeAreaSection);
  section(WriteAttacksSection);
  section(WriteRandomsSection);
  section(WriteNewUnitsSection);
  section(WriteColdmeatSection);
  section(WriteFogObjectsSection);
  section(WriteEffectSections);
  section(WriteUserInterfaceSection);
  section(WriteMacroSection);
  section(WriteDebriefingSection);
  section(WriteAreasSection);
  section(WriteCommandQueueSection);
}

// Reads sections up to the end of the data; load_nodes reads the nodes file a
// line names.
void read_sections(savestream& s, const std::function<void(const std::string&)>& load_nodes) {
  bool first = true;
  for (;;) {
    const int k = s.sl_read_keyword();
    if (k == kKeywordEnd) break;
    if (first && k != static_cast<int>(kw::MAIN_DEFINITIONS)) s.sl_error_keyword_expected("MAIN_DEFINITIONS");
    first = false;
    switch (static_cast<kw>(k)) {
      case kw::MAIN_DEFINITIONS: ReadMainDefinitionsSection(s); break;
      case kw::HEXES: ReadHexesSection(s); break;
      case kw::NODES: ReadNodesSection(s); break;
      case kw::EXTERNAL_NODES: {
        const std::string nodes = s.sl_read_token();
        if (!foundation::IsPlainComponent(nodes)) s.sl_error("Nodes file name '" + nodes + "' is no plain file name");
        load_nodes(nodes);
        break;
      }
      case kw::ENVIROMENT: ReadEnvironmentSection(s); break;
      case kw::EXTERNAL_SECTORS: s.sl_read_token(); break;
      case kw::ATTITUDES: ReadAttitudesSection(s); break;
      case kw::TECHS: ReadTechsSection(s); break;
      case kw::RESTRICTS: ReadRestrictsSection(s); break;
      case kw::MISSION_OBJECTIVES_FULL: ReadObjectivesFullSection(s); break;
      case kw::MISSION_OBJECTIVES: ReadOlderObjectivesSection(s); break;
      case kw::SCRIPT_TIMER: ReadScriptTimerLine(s); break;
      case kw::SPECS: ReadSpecsSection(s); break;
      case kw::BASES: ReadBasesSection(s); break;
      case kw::SEE_AREA: ReadSeeAreaSection(s); break;
      case kw::ATTACKS: ReadAttacksSection(s); break;
      case kw::RANDOMS: ReadRandomsSection(s); break;
      case kw::NEW_UNITS: ReadNewUnitsSection(s); break;
      case kw::COLDMEAT: ReadColdmeatSection(s); break;
      case kw::FOGOBJ: ReadFogObjectsSection(s); break;
      case kw::MISSILES: ReadMissilesSection(s); break;
      case kw::EXPLOSIONS: ReadExplosionsSection(s); break;
      case kw::CRATERS_NEW: ReadCratersNewSection(s); break;
      case kw::CRATERS: ReadOlderCratersSection(s); break;
      case kw::LAPSER_EFECTS: ReadLapserEffectsSection(s); break;
      case kw::LASER_EFECTS: ReadLaserEffectsSection(s); break;
      case kw::USER_INTERFACE: ReadUserInterfaceSection(s); break;
      case kw::MC_COMMANDS: ReadMacroSection(s); break;
      case kw::DEBRIEFING: ReadDebriefingSection(s); break;
      case kw::AREAS: ReadAreasSection(s); break;
      case kw::COMMAND_QUEUE: ReadCommandQueueSection(s); break;
      // The object list of the oldest files is not read: refused as unknown.
      case kw::UNITS: s.sl_error_unknown_keyword();
      default: s.sl_error_foreign_keyword(k);
    }
  }
  if (first) s.sl_error_keyword_expected("MAIN_DEFINITIONS");
}

// The steps after the last section.
void after_load() {
  ResolveReferences();
  LinkServedRequests();
  const uint8_t player = foundation::GameTables.PlayerSide;
  if (player != 0) LocalSession.ViewingSide = map::MapModel.FogSides[player];
  SessionValues.loading_flag = false;
  SessionValues.stat_updates_suspended = false;
  GameStateLoad.after_load = true;
  // Every person's attributes are made again here; the inside flags they would
  // each refresh over the whole table are set once, by the recomputation below.
  SessionValues.inside_flags_deferred = true;
  // The recomputation gives power plants and mines the period of their work as
  // new; a loaded building goes on with the duration it was saved with, unless
  // the recomputation moved it to another activity.
  struct TSavedDuration {
    simulation::PQMUnit building;
    int32_t activity, duration;
  };
  std::vector<TSavedDuration> durations;
  simulation::for_each_table_object([&durations](simulation::PQMUnit o) {
    if (simulation::is_building(o)) durations.push_back({o, o->activity, o->activity_duration});
  });
  simulation::for_each_table_object([](simulation::PQMUnit o) {
    if (simulation::TQMHuman* p = simulation::person_part(o)) {
      if (p->placed != 0 && p->inside.empty()) simulation::Place_unit(p, false);
      // A dead-unit record keeps the figures its person had when it fell (and
      // zero for the rest), as it had them before the save.
      if (!p->deadunit) simulation::UpdateHumanStats(p);
    } else if (simulation::is_vehicle(o)) {
      simulation::UpdateVehicleStats(o);
    } else if (simulation::is_building(o)) {
      simulation::UpdateBuildingStats(o);
    }
    if (simulation::SimulationHooks.recolour_unit && !simulation::is_person(o)) simulation::SimulationHooks.recolour_unit(o);
  });
  SessionValues.inside_flags_deferred = false;
  SessionValues.sight_deferred = false;
  simulation::RecomputeAllStats();
  for (const TSavedDuration& d : durations)
    if (d.building->activity == d.activity) d.building->activity_duration = d.duration;
  simulation::RebuildStatusSpecs();
  for (const TPendingPlacement& p : GameStateLoad.placements) {
    p.object->grid_count = p.grid_count;
    p.object->seen = p.seen;
  }
  GameStateLoad.placements.clear();
  GameStateLoad.after_load = false;
}

// Everything the sections fill, emptied: the world with its map, the seeing
// sources, the areas, the effects in flight and the statistics. The fog objects
// leave the hexes they mark before the map goes; the craters go after it, so
// that no mark is taken off a map that is gone anyway.
void clear_loaded_state() {
  ClearReferences();
  GameStateLoad.grass_summaries.clear();
  GameStateLoad.command_lines.clear();
  map::ClearFogObjects();
  map::ClearMissiles();
  map::ClearExplosions();
  map::ClearLapsers();
  map::ClearLasers();
  simulation::clear_impacts();
  ClearSideHistory();
  // The macros go with the world they refer to.
  if (SessionHooks.macros.clear_all) SessionHooks.macros.clear_all();
  simulation::ClearWorld();
  map::ClearCraters();
  simulation::reset_tech_states();
  simulation::ClearSources();
  map::ClearSeeingSources();
  map::DeleteAllAreas();
  map::ResetAreas();
}

// Reads one game state; on a refusal the state before is read back and the
// error passed on.
void read_guarded(savestream& s, const std::function<void(const std::string&)>& load_nodes) {
  // The map the file makes is mostly of the size of the one it replaces.
  const map::TMapStorageReuse reuse;
  std::optional<TGameStateImage> before;
  if (map::MapModel.CurrentMap != nullptr) before = CaptureGameState("before.bin2");
  // Reading objectives marks the new ones as seen (the display lines are made
  // again); reading back the state before must not, so they are kept as they are.
  std::vector<duza::TDuzaObjective> objectives;
  std::vector<std::u16string> objective_lines;
  if (before) {
    objectives = duza::DuzaBuiltinState.objectives;
    objective_lines = duza::DuzaBuiltinState.objective_lines;
  }
  try {
    clear_loaded_state();
    SessionValues.loading_flag = true;
    SessionValues.stat_updates_suspended = true;
    SessionValues.sight_deferred = true;
    read_sections(s, load_nodes);
    after_load();
    if (before) {
      GameStateLoad.state_output = std::move(before->bytes);
      GameStateLoad.state_nodes = std::move(before->nodes);
    }
  } catch (const foundation::EQuelError&) {
    const std::exception_ptr refusal = std::current_exception();
    SessionValues.loading_flag = false;
    SessionValues.stat_updates_suspended = false;
    SessionValues.inside_flags_deferred = false;
    SessionValues.sight_deferred = false;
    GameStateLoad.after_load = false;
    clear_loaded_state();
    // The state before was written by this program; should it not read back,
    // the refusal is still the news, over an empty world.
    try {
      if (before) {
        RestoreGameState(*before);
        duza::DuzaBuiltinState.objectives = std::move(objectives);
        duza::DuzaBuiltinState.objective_lines = std::move(objective_lines);
      }
    } catch (const foundation::EQuelError&) {
      clear_loaded_state();
    }
    // The queue itself was never emptied: the lines the state before holds are
    // in it still.
    GameStateLoad.command_lines.clear();
    if (before) {
      GameStateLoad.state_output = std::move(before->bytes);
      GameStateLoad.state_nodes = std::move(before->nodes);
    }
    std::rethrow_exception(refusal);
  }
}

}  // namespace

void WriteGameState(std::string_view folder, std::string_view file_name) {
  // Both files are made in memory and then replaced together: nodes.bin is not
  // replaced before the file that names it is complete. Workers take them to
  // the disk while the state file is made: nodes.bin (made first, as nothing
  // the sections do changes it) whole, the binary state file piece by piece.
  QUEL_ASSERT(map::MapModel.CurrentMap != nullptr, "No map to save", "USave");
  const std::string name = std::string(folder) + std::string(file_name);
  savestream s;
  s.set_binary(binary_name(file_name));
  s.sl_open_write_memory(name);
  s.reuse_output(std::move(GameStateLoad.state_output));
  s.reserve_output(GameStateLoad.written_bytes);
  std::vector<uint8_t> nodes = std::move(GameStateLoad.state_nodes);
  std::vector<uint8_t> bytes;
  {
    TReplacingFiles files;  // ends (waiting for its workers) before the buffers move on
    const std::string path = data_write_path(name);
    WriteNodesFileBytes(nodes);
    // Renamed in the order added: nodes.bin first, as ever.
    files.Add(data_write_path(std::string(folder) + std::string(kNodesFileName)), nodes, true);
    const bool streamed = s.binary() && files.AddStream(path, s);
    write_sections(s, [] {});
    s.sl_close_write();
    GameStateLoad.written_bytes = s.written_size();
    bytes = s.take_written();
    if (!streamed) files.Add(path, bytes, false);
    files.Commit();
  }
  GameStateLoad.state_output = std::move(bytes);
  GameStateLoad.state_nodes = std::move(nodes);
}

void ReadGameState(std::string_view folder, std::string_view file_name) {
  savestream s;
  s.set_binary(binary_name(file_name));
  s.sl_open_read(std::string(folder) + std::string(file_name), GameStateLoad.state_input);
  read_guarded(s, [&](const std::string& nodes) {
    LoadNodesFile(std::string(folder) + nodes, GameStateLoad.nodes_input);
  });
  GameStateLoad.state_input = s.release_input();
}

TGameStateImage CaptureGameState(std::string_view file_name) {
  TGameStateImage image;
  image.name = std::string(file_name);
  savestream s;
  s.set_binary(binary_name(file_name));
  s.sl_open_write_memory(file_name);
  s.reuse_output(std::move(GameStateLoad.state_output));
  s.reserve_output(GameStateLoad.written_bytes);
  image.nodes = std::move(GameStateLoad.state_nodes);
  write_sections(s, [&] { WriteNodesFileBytes(image.nodes); });
  s.sl_close_write();
  GameStateLoad.written_bytes = s.written_size();
  image.bytes = s.take_written();
  return image;
}

void RestoreGameState(const TGameStateImage& image) {
  savestream s;
  s.set_binary(binary_name(image.name));
  s.sl_open_read_bytes(image.bytes, image.name);
  read_guarded(s, [&](const std::string&) { LoadNodesBytes(image.nodes, image.name + " nodes"); });
  s.sl_close_read();
}

void ResetGameStateFile() {
  GameStateLoad = TGameStateLoad{};
  ResetMapSettings();
}

std::vector<uint8_t> NodesFileBytes() {
  std::vector<uint8_t> out;
  WriteNodesFileBytes(out);
  return out;
}

// A nodes.bin record is the node cell's height, slope, roughness, three grass
// bytes and editor byte as the cell lays them out, then the ground picture's low
// byte: WriteNodesFileBytes takes the first seven bytes of a cell at once.
static_assert(std::endian::native == std::endian::little);
static_assert(offsetof(map::TNodeCell, height) == 0 && offsetof(map::TNodeCell, slope) == 1 &&
              offsetof(map::TNodeCell, roughness) == 2 && offsetof(map::TNodeCell, grass_amount) == 3 &&
              offsetof(map::TNodeCell, grass_variant) == 4 && offsetof(map::TNodeCell, grass_kind) == 5 &&
              offsetof(map::TNodeCell, editor_byte) == 6 && offsetof(map::TNodeCell, ground_picture) >= 7 &&
              sizeof(map::TNodeCell) >= 8 && kNodeRecordBytes == 8);

void WriteNodesFileBytes(std::vector<uint8_t>& out) {
  const map::TMapGrid* grid = map::MapModel.CurrentMap;
  QUEL_ASSERT(grid != nullptr, "No map to save", "ULoad");
  // The header and the records go straight into their place, over whatever the
  // buffer held: the grid of the largest map has more than half a million nodes.
  out.resize(kNodesHeaderBytes + static_cast<size_t>(map::MapNodeCount()) * kNodeRecordBytes);
  std::vector<uint8_t> header;
  header.reserve(kNodesHeaderBytes);
  foundation::AppendU16(header, static_cast<uint16_t>(kNodesFileTag.size()));
  foundation::AppendBytes(header, kNodesFileTag);
  foundation::AppendU16(header, grid->first_node_row);
  foundation::AppendU16(header, grid->last_node_row);
  QUEL_ASSERT(header.size() == static_cast<size_t>(kNodesHeaderBytes), "Nodes header of another size", "USave");
  std::copy(header.begin(), header.end(), out.begin());
  uint8_t* at = out.data() + kNodesHeaderBytes;
  for (int32_t row = grid->first_node_row; row <= grid->last_node_row; ++row) {
    const int32_t first = grid->first_node_column[row], last = grid->last_node_column[row];
    if (last < first) continue;
    QUEL_ASSERT(at + static_cast<size_t>(last - first + 1) * kNodeRecordBytes <= out.data() + out.size(),
                "Node rows beyond the node count", "USave");
    // One row's cells in order: the records follow them without a lookup each.
    const map::TNodeCell* const cells = map::MapModel.NodeRows[row];
    for (const map::TNodeCell* cell = cells + first; cell <= cells + last; ++cell) {
      // The cell's first seven bytes are the record's, in order; the eighth (the
      // cell's padding) becomes the ground picture's low byte.
      uint64_t record;
      std::memcpy(&record, cell, sizeof record);
      record = (record & 0x00FF'FFFF'FFFF'FFFFull) | uint64_t{static_cast<uint8_t>(cell->ground_picture)} << 56;
      std::memcpy(at, &record, sizeof record);
      at += kNodeRecordBytes;
    }
  }
  QUEL_ASSERT(at == out.data() + out.size(), "Node rows short of the node count", "USave");
}

bool LoadNodesFile(std::string_view name) {
  foundation::PakBuffer buffer = foundation::DataReadBuffer(name);
  if (!buffer) return false;
  return LoadNodesBytes(*buffer, name);
}

bool LoadNodesFile(std::string_view name, std::vector<uint8_t>& room) {
  foundation::PakBuffer buffer = foundation::DataLoadFile(name, room);
  if (!buffer) return false;
  const bool loaded = LoadNodesBytes(*buffer, name);
  room = std::move(*buffer);
  return loaded;
}

namespace {

// The node rows of a nodes.bin of the tag; nothing for a file of another tag
// (or too short for one), which is not this map's node grid.
std::optional<std::pair<uint16_t, uint16_t>> NodesFileRows(const std::vector<uint8_t>& bytes, std::string_view name) {
  foundation::ByteReader in(bytes, std::string(name));
  if (!in.Has(2 + kNodesFileTag.size()) || in.U16() != kNodesFileTag.size()) return std::nullopt;
  const auto tag = in.Bytes(kNodesFileTag.size());
  if (!std::equal(tag.begin(), tag.end(), kNodesFileTag.begin())) return std::nullopt;
  const uint16_t first = in.U16(), last = in.U16();
  return std::make_pair(first, last);
}

// Refuses a nodes.bin whose rows or size are not those of a map of the shape.
void CheckNodesShape(const std::vector<uint8_t>& bytes, std::string_view name, std::pair<uint16_t, uint16_t> rows,
                     const map::TNodeGridShape& shape) {
  if (rows.first != shape.first_row || rows.second != shape.last_row) {
    throw foundation::ELoadError(std::string(name) + ": Nodes.bin has a different size to map (node rows " +
                                 std::to_string(rows.first) + ".." + std::to_string(rows.second) + ", the map's " +
                                 std::to_string(shape.first_row) + ".." + std::to_string(shape.last_row) + ")");
  }
  const uint64_t expected = kNodesHeaderBytes + static_cast<uint64_t>(shape.count) * kNodeRecordBytes;
  if (bytes.size() != expected) {
    throw foundation::ELoadError(std::string(name) + ": " + std::to_string(bytes.size()) + " bytes where the map's " +
                                 std::to_string(shape.count) + " nodes need " + std::to_string(expected));
  }
}

}  // namespace

void CheckGameStateHead(const std::vector<uint8_t>& state, std::string_view state_name,
                        const std::vector<uint8_t>* nodes, std::string_view nodes_name) {
  savestream s;
  s.set_binary(binary_name(state_name));
  s.sl_open_read_bytes(state, state_name);
  const int first = s.sl_read_keyword();
  // An empty text file reads as no section at all, as the reader takes it.
  if (first == kKeywordEnd) return;
  if (first != static_cast<int>(kw::MAIN_DEFINITIONS)) s.sl_error_keyword_expected("MAIN_DEFINITIONS");
  // The writer puts SIZE first; a file that does not is left to the reader.
  if (s.sl_read_keyword() != static_cast<int>(kw::SIZE)) return;
  const TMapSize size = ReadMapSizeValues(s);
  map::TNodeGridShape shape;
  try {
    shape = map::NodeGridShape(static_cast<uint16_t>(size.width), static_cast<uint16_t>(size.height));
  } catch (const foundation::ERangeError& e) {
    s.sl_error(e.what());
  }
  s.sl_close_read();
  if (nodes == nullptr) return;
  if (const auto rows = NodesFileRows(*nodes, nodes_name)) CheckNodesShape(*nodes, nodes_name, *rows, shape);
}

bool LoadNodesBytes(const std::vector<uint8_t>& bytes, std::string_view name) {
  map::TMapGrid* grid = map::MapModel.CurrentMap;
  QUEL_ASSERT(grid != nullptr, "No map for nodes.bin", "ULoad");
  const auto rows = NodesFileRows(bytes, name);
  if (!rows) return false;
  CheckNodesShape(bytes, name, *rows, {grid->first_node_row, grid->last_node_row, map::MapNodeCount()});
  const uint16_t first = rows->first, last = rows->second;
  // The size is checked: the records are taken row by row without a check each.
  const uint8_t* b = bytes.data() + kNodesHeaderBytes;
  for (int32_t row = first; row <= last; ++row) {
    map::TNodeCell* const cells = map::MapModel.NodeRows[row];
    const int32_t first_column = grid->first_node_column[row], last_column = grid->last_node_column[row];
    if (last_column < first_column) continue;
    const size_t row_bytes = static_cast<size_t>(last_column - first_column + 1) * kNodeRecordBytes;
    QUEL_ASSERT(b + row_bytes <= bytes.data() + bytes.size(), "Node rows beyond the node count", "ULoad");
    for (map::TNodeCell* cell = cells + first_column; cell <= cells + last_column; ++cell, b += kNodeRecordBytes) {
      map::TNodeCell& n = *cell;
      n.height = b[0];
      n.slope = static_cast<int8_t>(b[1]);
      n.roughness = static_cast<int8_t>(b[2]);
      n.grass_amount = b[3];
      n.grass_variant = b[4];
      n.grass_kind = static_cast<uint8_t>(b[5] & ~1);
      n.editor_byte = b[6];
      n.ground_picture = static_cast<int16_t>((n.ground_picture & ~0xFF) | b[7]);
      n.drawn_grass_amount = n.grass_amount;
      n.drawn_grass_variant = n.grass_variant;
      n.drawn_grass_kind = n.grass_kind;
    }
  }
  return true;
}

void ClearReferences() {
  GameStateLoad.placements.clear();
  GameStateLoad.references.clear();
  GameStateLoad.references.reserve(kReferenceRoom);
}

void AddReference(int32_t number, simulation::PQMUnit* field) {
  GameStateLoad.references.push_back({number, field, nullptr});
}

void AddReference(int32_t number, simulation::TObjectRef* field) {
  GameStateLoad.references.push_back({number, nullptr, field});
}

void ResolveReferences() {
  for (const TPendingReference& r : GameStateLoad.references) {
    const simulation::PQMUnit object = r.number > 0 ? simulation::object_by_number(r.number) : nullptr;
    if (r.object) *r.object = object;
    if (r.reference) *r.reference = object;
  }
  GameStateLoad.references.clear();
}

}  // namespace session
