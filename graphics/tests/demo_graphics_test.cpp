// The fixed graphics load from the demo program folder that the tools build: the
// check that the demo data and the graphics-set loading fit together. The test
// program is built after the demo folder (QUEL_DEMO_DIR), so the folder is there.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/engine_modules.h"
#include "foundation/archive/pak.h"
#include "foundation/archive/pak_module.h"
#include "foundation/data_chain.h"
#include "foundation/engine_start.h"
#include "graphics/layers/colour_utils.h"
#include "graphics/layers/graphics_sets.h"
#include "graphics/layers/layers.h"
#include "graphics/layers/palette_registry.h"
#include "graphics/layers/side_palettes.h"
#include "graphics/layers/terrain_textures.h"
#include "platform/host_paths.h"
#include "foundation/process_helpers.h"
#include "graphics/layers/graphics_state.h"

using namespace graphics;

TEST(DemoGraphics, FixedSetsLoadFromTheDemoArchive) {
  const std::string demo = std::string(QUEL_DEMO_DIR) + "/";
  ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(demo) / "Data1.QMP")) << "no demo program folder " << demo;
  const bool saved565 = GraphicsState.use565, saved_editor = foundation::ProcessState.isEditorProgram;
  GraphicsState.use565 = true;
  platform::SetProgramFolder(demo);
  foundation::InitPPak();
  foundation::DataChain.gamePak =
      std::make_unique<foundation::TPak>(foundation::TPakOptions{.label = "GamePak", .archiveName = "Data1"});

  for (const bool editor : {false, true}) {
    foundation::ProcessState.isEditorProgram = editor;
    ASSERT_NO_THROW(load_all_graphics()) << (editor ? "editor" : "game");
    for (int slot = 0; slot < kCursorSlots; ++slot) {
      if (cursor_slot_name(slot).empty()) continue;
      ASSERT_TRUE(gr.cursors[static_cast<size_t>(slot)].set && gr.cursors[static_cast<size_t>(slot)].set->loaded)
          << cursor_slot_name(slot);
      EXPECT_NE(gr.cursors[static_cast<size_t>(slot)].palettes[4], nullptr);
    }
    for (const PPicSet& logo : gr.logos) EXPECT_TRUE(logo && logo->loaded);
    for (const PPicSet& mark : gr.click_marks) EXPECT_TRUE(mark && mark->loaded);
    for (const TGrSlot* s : {&gr.figurky, &gr.sada, &gr.b_dummy, &gr.b_enter, &gr.flag_cloth, &gr.flag_pole,
                             &gr.flag_kirsa, &gr.fire_flame, &gr.textiky, &gr.flag, &gr.double_laser,
                             &gr.selection.frames, &gr.selection.hp_people, &gr.selection.partner}) {
      EXPECT_TRUE(s->Loaded());
    }
    EXPECT_NE(gr.figurky.palette, nullptr);
    EXPECT_TRUE(gr.warp && gr.warp->loaded && gr.warp->type == 'T');
    EXPECT_TRUE(gr.selection.talk->loaded);
    for (const PPicSet& wave : gr.waves) EXPECT_TRUE(wave && wave->loaded);
    EXPECT_EQ(gr.lapser_count, 8);
    EXPECT_EQ(gr.sibcont_count, 8);
    EXPECT_EQ(gr.art_highest, 10);
    for (const PPicSet& s : gr.siberite) EXPECT_TRUE(s && s->loaded);
    for (const TProjectileSet& p : gr.projectiles) EXPECT_TRUE(p.slot.Loaded()) << p.name;
    for (auto& sides : GraphicsState.projectile_palettes) EXPECT_NE(sides[8], nullptr);
    for (const auto& boxes : gr.boxes) {
      for (int n = 1; n <= 4; ++n) EXPECT_TRUE(boxes[static_cast<size_t>(n)].Loaded());
    }
    if (editor) {
      ASSERT_NE(get_texture(GraphicsState.mask_base), nullptr);
      EXPECT_EQ(get_texture(GraphicsState.mask_base)->width, 28);
      EXPECT_NE(get_texture(GraphicsState.mask_levels[6][5]), nullptr);
    }
    free_all_graphics();
    EXPECT_EQ(registered_palette_count(), 0u);
  }
  free_all_textures();
  engine::ResetEngineParts({"data chain"});
  foundation::DonePPak();
  platform::SetProgramFolder("");
  foundation::ProcessState.isEditorProgram = saved_editor;
  GraphicsState.use565 = saved565;
}
