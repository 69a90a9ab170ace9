// The fixed graphics load from the demo program folder that the tools build: the
// check that the demo data and the graphics-set loading fit together. The test
// program is built after the demo folder (QUEL_DEMO_DIR), so the folder is there.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/engine_modules.h"
#include "foundation/archive/pak.h"
#include "foundation/archive/pak_module.h"
#include "foundation/archive/data_chain.h"
#include "foundation/engine_start.h"
#include "graphics/layers/colour_utils.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/layers/layers.h"
#include "graphics/layers/palette_registry.h"
#include "graphics/layers/sets/side_palettes.h"
#include "graphics/layers/terrain_textures.h"
#include "platform/host_paths.h"
#include "foundation/process_helpers.h"
#include "graphics/layers/graphics_state.h"

using namespace graphics;

// The load runs twice in one process, first as the game and then as the editor, so the second pass
// also proves that the first one released everything. A set that is missing from the demo data
// shows up here as an unloaded slot or as a thrown error.
TEST(DemoGraphics, FixedSetsLoadFromTheDemoArchive) {
  const std::string demo = std::string(QUEL_DEMO_DIR) + "/";
  ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(demo) / "Data1.QMP")) << "no demo program folder " << demo;
  // Both flags are process-wide, so their old values are kept for the last lines of the test.
  const bool saved565 = GraphicsState.use565, saved_editor = foundation::ProcessState.isEditorProgram;
  GraphicsState.use565 = true;
  platform::SetProgramFolder(demo);
  foundation::InitPPak();
  // The archive is given by its bare name, without a folder, which is why the program folder is
  // set first.
  foundation::DataChain.gamePak =
      std::make_unique<foundation::TPak>(foundation::TPakOptions{.label = "GamePak", .archiveName = "Data1"});

  for (const bool editor : {false, true}) {
    foundation::ProcessState.isEditorProgram = editor;
    ASSERT_NO_THROW(load_all_graphics()) << (editor ? "editor" : "game");
    for (int slot = 0; slot < kCursorSlots; ++slot) {
      // A cursor slot without a name has no picture set to load, so it is skipped instead of
      // counted as a failure.
      if (cursor_slot_name(slot).empty()) continue;
      ASSERT_TRUE(GraphicsSets.cursors[static_cast<size_t>(slot)].set && GraphicsSets.cursors[static_cast<size_t>(slot)].set->loaded)
          << cursor_slot_name(slot);
      EXPECT_NE(GraphicsSets.cursors[static_cast<size_t>(slot)].palettes[4], nullptr);
    }
    // Testing the pointer first turns a set that was never made into a failed expectation instead
    // of a crash.
    for (const PPicSet& logo : GraphicsSets.logos) EXPECT_TRUE(logo && logo->loaded);
    for (const PPicSet& mark : GraphicsSets.click_marks) EXPECT_TRUE(mark && mark->loaded);
    for (const TGrSlot* s : {&GraphicsSets.figurky, &GraphicsSets.sada, &GraphicsSets.b_dummy, &GraphicsSets.b_enter, &GraphicsSets.flag_cloth, &GraphicsSets.flag_pole,
                             &GraphicsSets.flag_kirsa, &GraphicsSets.fire_flame, &GraphicsSets.textiky, &GraphicsSets.flag, &GraphicsSets.double_laser,
                             &GraphicsSets.selection.frames, &GraphicsSets.selection.hp_people, &GraphicsSets.selection.partner}) {
      EXPECT_TRUE(s->Loaded());
    }
    EXPECT_NE(GraphicsSets.figurky.palette, nullptr);
    EXPECT_TRUE(GraphicsSets.warp && GraphicsSets.warp->loaded && GraphicsSets.warp->type == 'T');
    EXPECT_TRUE(GraphicsSets.selection.talk->loaded);
    for (const PPicSet& wave : GraphicsSets.waves) EXPECT_TRUE(wave && wave->loaded);
    EXPECT_EQ(GraphicsSets.lapser_count, 8);
    EXPECT_EQ(GraphicsSets.sibcont_count, 8);
    EXPECT_EQ(GraphicsSets.art_highest, 10);
    for (const PPicSet& s : GraphicsSets.siberite) EXPECT_TRUE(s && s->loaded);
    for (const TProjectileSet& p : GraphicsSets.projectiles) EXPECT_TRUE(p.slot.Loaded()) << p.name;
    for (auto& sides : GraphicsState.projectile_palettes) EXPECT_NE(sides[8], nullptr);
    for (const auto& boxes : GraphicsSets.boxes) {
      // The checked entries are 1 to 4; entry 0 is left out of the check.
      for (int n = 1; n <= 4; ++n) EXPECT_TRUE(boxes[static_cast<size_t>(n)].Loaded());
    }
    // The mask textures are expected in the editor pass alone. The first check is an ASSERT
    // because the next line reads through the pointer.
    if (editor) {
      ASSERT_NE(get_texture(GraphicsState.mask_base), nullptr);
      EXPECT_EQ(get_texture(GraphicsState.mask_base)->width, 28);
      EXPECT_NE(get_texture(GraphicsState.mask_levels[6][5]), nullptr);
    }
    // Freeing inside the loop lets the editor pass start from nothing. A palette count above zero
    // would mean that some set kept its palette registered.
    free_all_graphics();
    EXPECT_EQ(registered_palette_count(), 0u);
  }
  free_all_textures();
  // The data chain holds the pak made above, so it is reset before the pak module is shut down.
  engine::ResetEngineParts({"data chain"});
  foundation::DonePPak();
  platform::SetProgramFolder("");
  foundation::ProcessState.isEditorProgram = saved_editor;
  GraphicsState.use565 = saved565;
}
