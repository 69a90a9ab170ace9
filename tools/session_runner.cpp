#include "tools/session_runner.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/engine_modules.h"
#include "foundation/archive/pak.h"
#include "foundation/archive/pak_module.h"
#include "foundation/data_chain.h"
#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "graphics/layers/graphics_sets.h"
#include "graphics/layers/graphics_state.h"
#include "graphics/layers/side_palettes.h"
#include "platform/host_paths.h"
#include "session/command_queue.h"
#include "session/game_init.h"
#include "session/game_tick.h"
#include "session/session_flow.h"
#include "session/synchronised/session_values.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/object_table.h"

namespace tools {

namespace {

bool program_open = false;

}  // namespace

void StartHeadlessEngine(const std::string& program_folder, const char* program_name) {
  const std::filesystem::path folder(program_folder);
  if (!std::filesystem::exists(folder / "Data1.QMP"))
    throw foundation::EQuelError("File not found: " + (folder / "Data1.QMP").string());
  platform::SetProgramFolder((folder / "").string());
  std::string program = program_name;
  char no_logs[] = "nologs";
  char* argv[] = {program.data(), no_logs};
  engine::EngineModuleInit(2, argv);
}

void LoadHeadlessData() {
  graphics::GraphicsState.use565 = true;
  foundation::InitPPak();
  foundation::DataChain.gamePak =
      std::make_unique<foundation::TPak>(foundation::TPakOptions{.label = "GamePak", .archiveName = "Data1"});
  session::game_init();
  graphics::load_all_graphics();
}

void OpenSessionProgram(const std::string& program_folder) {
  StartHeadlessEngine(program_folder, "session_run");
  program_open = true;
  LoadHeadlessData();
  // Missions and saves lying beside the program are read before the archives.
  foundation::OpenEditorLooseFiles();
  foundation::GameTables.CurrentProfile = u"SessionRun";
}

void CloseSessionProgram() {
  if (!program_open) return;
  program_open = false;
  // The objects leave with their palettes, which nothing else here frees.
  for (int32_t n = 1; n <= simulation::WorldState.ObjectTableCount; ++n) {
    const simulation::PQMUnit o = simulation::WorldState.ObjectTable[static_cast<size_t>(n)];
    if (simulation::TQMHuman* person = simulation::person_part(o)) graphics::uvolni_palety_cloveka(person);
    if (simulation::TQMVehicle* vehicle = simulation::vehicle_part(o)) graphics::uvolni_palety_vozidla(vehicle);
    if (simulation::TQMBuilding* building = simulation::building_part(o)) graphics::uvolni_palety_budovy(building);
  }
  session::EndGameSession();
  graphics::uvolni_palety_travy();
  graphics::free_all_graphics();
  session::game_done();
  foundation::DonePPak();
  engine::EngineModuleDone();
  engine::ResetEngineModules();
  platform::SetProgramFolder("");
}

std::vector<TTimedCommand> ReadCommandFile(const std::string& host_path) {
  std::ifstream in(host_path, std::ios::binary);
  if (!in) throw foundation::EQuelError("Cannot read the command file " + host_path);
  std::vector<TTimedCommand> commands;
  std::string line;
  for (int32_t number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    size_t digits = 0;
    while (digits < line.size() && digits < 9 && line[digits] >= '0' && line[digits] <= '9') ++digits;
    if (digits == 0)
      throw foundation::EQuelError(host_path + ": line " + std::to_string(number) + " does not begin with its tick");
    const int32_t tick = std::stoi(line.substr(0, digits));
    if (!commands.empty() && tick < commands.back().tick)
      throw foundation::EQuelError(host_path + ": line " + std::to_string(number) + " is out of tick order");
    commands.push_back({tick, line});
  }
  return commands;
}

void QueueCommands(const std::vector<TTimedCommand>& commands) {
  for (const TTimedCommand& c : commands)
    if (c.tick >= session::SessionValues.current_tick) session::QueueCommandLine(c.line, true);
}

int32_t RunSessionTicks(int32_t count, const std::function<void()>& after_tick) {
  int32_t ran = 0;
  while (ran < count && session::SessionValues.end_of_mission == 0) {
    session::GameTick();
    ++ran;
    if (after_tick) after_tick();
  }
  return ran;
}

}  // namespace tools
