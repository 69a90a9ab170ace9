#include "foundation/engine_start.h"

#include "foundation/command_line.h"
#include "foundation/engine_startup.h"
#include "foundation/game_tables.h"
#include "foundation/log_channels.h"
#include "foundation/process_helpers.h"
#include "foundation/reg_tree.h"
#include "foundation/settings_files.h"
#include "graphics/layers/layers.h"
#include "graphics/opengl/surfaces.h"
#include "graphics/pictures/picture_sets.h"
#include "media/font_file_opener.h"
#include "toolkit/interface_startup.h"

namespace foundation {

bool isEditorProgram = false;

void SetCommandLine(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  SetCommandLineArgs(std::move(args));
}

void EngineModuleInit(int argc, char** argv) {
  SetCommandLine(argc, argv);
  InitProcessHelpers();
  InitRegistryTrees();
  InitLogs();
  InitDatStr();
  // The settings start at their defaults; GlobalInit reads the ini files.
  ResetIniSettings();
  graphics::InitSurfaceModule();
  toolkit::InitToolkitModule();
  media::InstallFontFileOpener();
}

void EngineModuleDone() {
  DoneGlobalInit();
  // The graphics registers write every picture set and layer still alive (leaks).
  graphics::dump_picture_set_log();
  graphics::dump_layer_logs();
  toolkit::DoneToolkitModule();
  graphics::DoneSurfaceModule();
  DoneDatStr();
  DoneLogs();
  DoneRegistryTrees();
}

}  // namespace foundation
