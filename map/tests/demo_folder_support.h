// The demo program folder that the tools build (QUEL_DEMO_DIR): its game archive
// opened, the demo map built with the wave and grass pictures, and all of it
// closed again.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/engine_modules.h"
#include "foundation/archive/pak.h"
#include "foundation/archive/pak_module.h"
#include "foundation/archive/data_chain.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/layers/sets/side_palettes.h"
#include "platform/host_paths.h"
#include "simulation/definitions/definitions.h"
#include "tools/demo_map.h"

namespace map::testing {

// False when the demo program folder is missing.
inline bool OpenDemoMap() {
  const std::string demo = std::string(QUEL_DEMO_DIR) + "/";
  if (!std::filesystem::exists(std::filesystem::path(demo) / "Data1.QMP")) return false;
  platform::SetProgramFolder(demo);
  foundation::InitPPak();
  foundation::DataChain.gamePak =
      std::make_unique<foundation::TPak>(foundation::TPakOptions{.label = "GamePak", .archiveName = "Data1"});
  demo::BuildDemoMap();
  graphics::load_misc_sets();  // the wave pictures
  graphics::load_grass_sets();
  return true;
}

inline void CloseDemoMap() {
  graphics::uvolni_palety_travy();
  graphics::free_all_graphics();
  engine::ResetEngineParts({"definitions", "data chain"});
  foundation::DonePPak();
  platform::SetProgramFolder("");
}

}  // namespace map::testing
