/*
 * Drives the engine's module table through start, end and reset and checks what those steps leave
 * in process-wide state. One test runs the complete start and looks at settings and files; another
 * steps through the rows and compares the hooks set so far with a hand-written list of hooks and
 * owners. The same list is held against the table of hooks left empty on purpose, matched by
 * spelled-out name. Other tests check resets by name. Hooks and world tables are shared by the
 * whole process, so a test that starts modules also ends them, and the next one finds the hooks
 * empty.
 */
#include "engine/engine_modules.h"
#include "engine/hook_check.h"

#include <filesystem>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "DUZA/duza_hooks.h"
#include "foundation/command_line.h"
#include "foundation/engine_start.h"
#include "foundation/startup/engine_startup.h"
#include "foundation/error_report.h"
#include "foundation/foundation_hooks.h"
#include "foundation/game_tables.h"
#include "foundation/hook_ledger.h"
#include "foundation/log_channels.h"
#include "foundation/random_streams.h"
#include "foundation/reg_tree.h"
#include "foundation/settings_files.h"
#include "graphics/graphics_hooks.h"
#include "map/drawers/map_drawers_hooks.h"
#include "map/model/map_model_hooks.h"
#include "map/view/map_view_hooks.h"
#include "platform/platform_hooks.h"
#include "session/session_hooks.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/simulation_definitions_hooks.h"
#include "simulation/objects/simulation_objects_hooks.h"
#include "simulation/objects/object_table.h"
#include "simulation/objects/world_tables.h"
#include "simulation/path/path_hooks.h"
#include "simulation/simulation_hooks.h"
#include "test_support/program_folder.h"
#include "toolkit/toolkit_hooks.h"

using namespace foundation;
using engine::EngineModuleDone;
using engine::EngineModuleInit;
namespace fs = std::filesystem;

// Runs the whole module start in a program folder of its own, looks at the state it produced, ends
// the modules and then lists the files on disk. The listing comes last so that files written by
// the end or the reset count as well.
TEST(EngineModules, ModuleInitialisationsWriteOnlyTheTickLog) {
  test_support::TempProgramFolder folder("start");
  // The port here differs from the default, so the check for -1 below can tell the two apart: had
  // a module start read this file, ServerPort would be 1234.
  folder.Write("quel.ini", "[Main]\nServerPort=1234\n");
  char prog[] = "QuelOGL";
  char* argv[] = {prog};
  engine::EngineModuleInit(1, argv);
  EXPECT_TRUE(LogSwitches.logsOn.load());
  EXPECT_FALSE(LogSwitches.verboseLog.load());
  // The module initialisations leave the settings at their defaults: GlobalInit
  // reads quel.ini.
  EXPECT_EQ(IniSettings.ServerPort, -1);
  // ASSERT rather than EXPECT, because the next line dereferences the tree and a null one has to
  // end the test here.
  ASSERT_TRUE(RegistryTrees.MainRegTree);
  EXPECT_EQ(RegistryTrees.MainRegTree->FullPath(), u"Software\\Vesno\\Quelmark");
  EXPECT_EQ(simulation::FindFreeUnitSlot(), 1);
  EXPECT_EQ(CurrentRandomStream(), 1);
  // This call must leave no trace on disk. If it opened a log of its own, that file would show up
  // in the list compared below.
  WriteLog(4, "not verbose: not written");
  engine::EngineModuleDone();
  engine::ResetEngineParts({"log channels"});

  EXPECT_FALSE(fs::exists(folder.Registry()));
  std::vector<std::string> files;
  // Subfolders are walked too, since the tick log lies in debug. Directories themselves are
  // skipped, so an empty folder does not affect the comparison.
  for (const auto& e : fs::recursive_directory_iterator(folder.Program())) {
    if (e.is_regular_file()) files.push_back(fs::relative(e.path(), folder.Program()).string());
  }
  // Directory iteration has no specified order, so the list is sorted before it is compared with
  // the expected one.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"debug/ticklog.txt", "quel.ini"}));
  // Clears the command line that the start was given from this test's local array, so that a later
  // test does not inherit it.
  SetCommandLineArgs({});
}

// Every hook a module start sets, with the row of the module table that sets it.
// The hooks that GlobalInit or a window's creation sets (the missing-archive
// prompt, the script source reader) and the graphics core's own published steps
// (the main frame and the screen-mode follow-up, set when the program loads) are
// no module's and are not listed.
struct THookRow {
  // The hook's full spelling as source text. It serves in failure messages and is also compared
  // with the names in the empty-hook table, so both tables have to write a hook the same way.
  const char* hook;
  std::string_view module;
  // Reads the hook at the moment of the call instead of storing its value, so one row can be asked
  // again after each module start and end.
  std::function<bool()> set;
};

// Uses the hook expression twice: #hook turns it into the name, and the lambda tests it as a bool.
// For platform::PlatformHooks.display_lost the name is that very text, namespace included.
#define QUEL_HOOK_ROW(hook, module) \
  THookRow { #hook, module, [] { return bool(hook); } }

// The order of the rows carries no meaning: "world rules" appears both before and after the block
// of "computer-player macros", and the tests find a module's position by its name. The start and
// end checks look at the hooks listed here, so a hook added to a module needs a row with that
// module's name. Building the list reads no hook.
std::vector<THookRow> HookTable() {
  return {
      QUEL_HOOK_ROW(platform::PlatformHooks.display_lost, "log channels"),
      QUEL_HOOK_ROW(duza::DuzaHooks.named_object_source, "world tables"),
      QUEL_HOOK_ROW(map::MapModelHooks.step_back, "world rules"),
      QUEL_HOOK_ROW(session::SessionHooks.macros.tick_all, "computer-player macros"),
      QUEL_HOOK_ROW(session::SessionHooks.macros.clear_all, "computer-player macros"),
      QUEL_HOOK_ROW(session::SessionHooks.macros.close_all, "computer-player macros"),
      QUEL_HOOK_ROW(session::SessionHooks.macros.write_section, "computer-player macros"),
      QUEL_HOOK_ROW(session::SessionHooks.macros.read_section, "computer-player macros"),
      QUEL_HOOK_ROW(simulation::SimulationHooks.mc_move_blocked, "computer-player macros"),
      QUEL_HOOK_ROW(simulation::SimulationHooks.mc_move_record_stuck, "computer-player macros"),
      QUEL_HOOK_ROW(simulation::SimulationHooks.mc_report_captured_vehicle, "computer-player macros"),
      QUEL_HOOK_ROW(simulation::SimulationHooks.mc_skirmish_vehicle_built, "computer-player macros"),
      QUEL_HOOK_ROW(simulation::SimulationHooks.macro_task_unreachable, "computer-player macros"),
      QUEL_HOOK_ROW(simulation::SimulationHooks.mc_vehicle_saved, "computer-player macros"),
      QUEL_HOOK_ROW(simulation::PathHooks.macro_slot_kind, "computer-player macros"),
      QUEL_HOOK_ROW(duza::DuzaHooks.macro_running, "computer-player macros"),
      QUEL_HOOK_ROW(simulation::SimulationObjectsHooks.object_table_reset, "world rules"),
      QUEL_HOOK_ROW(simulation::SimulationHooks.search_debug_value, "path search"),
      QUEL_HOOK_ROW(simulation::SimulationHooks.last_search_find, "path search"),
      QUEL_HOOK_ROW(simulation::SimulationHooks.last_search_best_cost, "path search"),
      QUEL_HOOK_ROW(simulation::SimulationHooks.search_path_to_target, "path search"),
      QUEL_HOOK_ROW(simulation::SimulationHooks.search_path_to_goal_map, "path search"),
      QUEL_HOOK_ROW(simulation::SimulationHooks.search_dodge_path, "path search"),
      QUEL_HOOK_ROW(foundation::FoundationHooks.create_ui_fonts, "surfaces and UI fonts"),
      QUEL_HOOK_ROW(simulation::SimulationDefinitionsHooks.building_slots_reset, "graphics sets"),
      QUEL_HOOK_ROW(simulation::SimulationObjectsHooks.flag_palette_prepare, "graphics sets"),
      QUEL_HOOK_ROW(simulation::SimulationObjectsHooks.flag_palette_release, "graphics sets"),
      QUEL_HOOK_ROW(simulation::SimulationObjectsHooks.object_left_map, "map view"),
      QUEL_HOOK_ROW(simulation::SimulationObjectsHooks.env_left_map, "map view"),
      QUEL_HOOK_ROW(simulation::SimulationObjectsHooks.corpse_removed, "map view"),
      QUEL_HOOK_ROW(simulation::SimulationObjectsHooks.flag_removed, "map view"),
      QUEL_HOOK_ROW(simulation::SimulationObjectsHooks.sight_slot, "map view"),
      QUEL_HOOK_ROW(simulation::SimulationObjectsHooks.fog_off, "map view"),
      QUEL_HOOK_ROW(simulation::SimulationObjectsHooks.find_fog_object_at, "map view"),
      QUEL_HOOK_ROW(simulation::SimulationObjectsHooks.find_fog_building_to_capture, "map view"),
      QUEL_HOOK_ROW(simulation::SimulationHooks.hex_fog_state, "map view"),
      QUEL_HOOK_ROW(simulation::SimulationHooks.crate_remembered_at, "map view"),
      QUEL_HOOK_ROW(map::MapModelHooks.displayed_sight_slot, "map view"),
      QUEL_HOOK_ROW(map::MapModelHooks.hexes_turned, "map view"),
      QUEL_HOOK_ROW(map::MapModelHooks.hex_explored, "map view"),
      QUEL_HOOK_ROW(map::MapModelHooks.object_sight_changed, "map view"),
      QUEL_HOOK_ROW(map::MapModelHooks.sight_recomputed, "map view"),
      QUEL_HOOK_ROW(map::MapModelHooks.node_grass_changed, "map view"),
      QUEL_HOOK_ROW(simulation::SimulationObjectsHooks.start_materialization, "map drawers"),
      QUEL_HOOK_ROW(simulation::SimulationHooks.show_laser_beam, "map drawers"),
      QUEL_HOOK_ROW(simulation::SimulationHooks.hide_laser_beam, "map drawers"),
      QUEL_HOOK_ROW(simulation::SimulationHooks.recolour_unit, "map drawers"),
      QUEL_HOOK_ROW(simulation::SimulationHooks.teleport_effect_at_hex, "map drawers"),
      QUEL_HOOK_ROW(simulation::SimulationHooks.start_explosion, "map drawers"),
      QUEL_HOOK_ROW(map::MapViewHooks.drawers.anim_layer_create, "map drawers"),
      QUEL_HOOK_ROW(map::MapViewHooks.drawers.anim_layer_destroy, "map drawers"),
      QUEL_HOOK_ROW(map::MapViewHooks.drawers.anim_layer_clear, "map drawers"),
      QUEL_HOOK_ROW(map::MapViewHooks.drawers.anim_layer_restore, "map drawers"),
      QUEL_HOOK_ROW(map::MapViewHooks.drawers.anim_layer_draw, "map drawers"),
      QUEL_HOOK_ROW(map::MapViewHooks.drawers.anim_layer_update, "map drawers"),
      QUEL_HOOK_ROW(map::MapViewHooks.drawers.anim_layer_new_map, "map drawers"),
      QUEL_HOOK_ROW(map::MapViewHooks.drawers.anim_layer_clear_effects, "map drawers"),
      QUEL_HOOK_ROW(map::MapViewHooks.drawers.list_explosion_sounds, "map drawers"),
      QUEL_HOOK_ROW(map::MapViewHooks.drawers.age_order_markers, "map drawers"),
      QUEL_HOOK_ROW(map::MapViewHooks.drawers.clear_order_markers, "map drawers"),
      QUEL_HOOK_ROW(map::MapViewHooks.drawers.init_crater_shapes, "map drawers"),
      QUEL_HOOK_ROW(map::MapViewHooks.drawers.free_crater_shapes, "map drawers"),
      QUEL_HOOK_ROW(map::MapViewHooks.drawers.register_craters, "map drawers"),
      QUEL_HOOK_ROW(map::MapViewHooks.drawers.clear_craters, "map drawers"),
      QUEL_HOOK_ROW(map::MapViewHooks.drawers.draw_person, "map drawers"),
      QUEL_HOOK_ROW(map::MapViewHooks.drawers.draw_vehicle, "map drawers"),
      QUEL_HOOK_ROW(map::MapViewHooks.drawers.draw_building, "map drawers"),
      QUEL_HOOK_ROW(map::MapViewHooks.drawers.draw_crate, "map drawers"),
      QUEL_HOOK_ROW(map::MapViewHooks.drawers.draw_flag, "map drawers"),
      QUEL_HOOK_ROW(map::MapViewHooks.drawers.draw_corpse, "map drawers"),
      QUEL_HOOK_ROW(map::MapViewHooks.drawers.draw_env, "map drawers"),
      QUEL_HOOK_ROW(map::MapViewHooks.drawers.refresh_screen_point, "map drawers"),
      QUEL_HOOK_ROW(map::MapViewHooks.drawers.forget_skipped_object, "map drawers"),
      QUEL_HOOK_ROW(map::MapViewHooks.drawers.reset_skipped_object_log, "map drawers"),
      QUEL_HOOK_ROW(map::MapViewHooks.drawers.fog_spot_visible, "map drawers"),
      QUEL_HOOK_ROW(map::MapViewHooks.drawers.fog_spot_unseen, "map drawers"),
      QUEL_HOOK_ROW(map::MapViewHooks.drawers.refresh_fog_spots, "map drawers"),
      QUEL_HOOK_ROW(foundation::FoundationHooks.report_mission, "mission state"),
      QUEL_HOOK_ROW(graphics::GraphicsHooks.window_session.replay_playing, "session's window links"),
      QUEL_HOOK_ROW(graphics::GraphicsHooks.window_session.current_tick, "session's window links"),
      QUEL_HOOK_ROW(graphics::GraphicsHooks.window_session.use_in_game_archive_prompt, "session's window links"),
      QUEL_HOOK_ROW(graphics::GraphicsHooks.window_session.cursor_layer, "session's window links"),
      QUEL_HOOK_ROW(toolkit::ToolkitHooks.modal_form_opened, "session's window links"),
      QUEL_HOOK_ROW(toolkit::ToolkitHooks.modal_form_closed, "session's window links"),
      QUEL_HOOK_ROW(simulation::SimulationObjectsHooks.request_view_redraw, "session's window links"),
      QUEL_HOOK_ROW(simulation::SimulationObjectsHooks.fetch_tick_order_line, "session's multiplayer hooks"),
      QUEL_HOOK_ROW(simulation::SimulationObjectsHooks.pop_due_command_line, "command queue"),
      QUEL_HOOK_ROW(simulation::SimulationHooks.record_command_line, "replays"),
      QUEL_HOOK_ROW(simulation::SimulationHooks.replay_playing, "replays"),
      QUEL_HOOK_ROW(simulation::SimulationHooks.sync_slot_active, "sync check"),
      QUEL_HOOK_ROW(simulation::SimulationHooks.write_desync_dump, "sync check"),
      QUEL_HOOK_ROW(foundation::FoundationHooks.report_script, "script report"),
      QUEL_HOOK_ROW(duza::DuzaHooks.get_game_variable, "script built-ins"),
      QUEL_HOOK_ROW(duza::DuzaHooks.set_game_variable, "script built-ins"),
      QUEL_HOOK_ROW(duza::DuzaHooks.find_area, "script built-ins"),
      QUEL_HOOK_ROW(duza::DuzaHooks.mission_starting, "script built-ins"),
      QUEL_HOOK_ROW(simulation::SimulationHooks.script_event, "script built-ins"),
      QUEL_HOOK_ROW(simulation::SimulationHooks.script_event_named, "script built-ins"),
      QUEL_HOOK_ROW(simulation::SimulationObjectsHooks.in_game_on, "script built-ins"),
      QUEL_HOOK_ROW(simulation::SimulationObjectsHooks.dialogue_on, "script built-ins"),
      QUEL_HOOK_ROW(foundation::FoundationHooks.start_user_interface, "interface start-up step"),
      QUEL_HOOK_ROW(graphics::GraphicsHooks.surface_registration, "interface toolkit"),
      QUEL_HOOK_ROW(graphics::GraphicsHooks.window_interface.create_desktop, "toolkit's window links"),
      QUEL_HOOK_ROW(graphics::GraphicsHooks.window_interface.has_desktop, "toolkit's window links"),
      QUEL_HOOK_ROW(graphics::GraphicsHooks.window_interface.free_desktop, "toolkit's window links"),
      QUEL_HOOK_ROW(graphics::GraphicsHooks.window_interface.hide_desktop, "toolkit's window links"),
      QUEL_HOOK_ROW(graphics::GraphicsHooks.window_interface.invalidate_desktop, "toolkit's window links"),
      QUEL_HOOK_ROW(graphics::GraphicsHooks.window_interface.resize_desktop, "toolkit's window links"),
      QUEL_HOOK_ROW(graphics::GraphicsHooks.window_interface.render_dirty, "toolkit's window links"),
      QUEL_HOOK_ROW(graphics::GraphicsHooks.window_interface.draw_tree, "toolkit's window links"),
      QUEL_HOOK_ROW(graphics::GraphicsHooks.window_interface.route_message, "toolkit's window links"),
      QUEL_HOOK_ROW(graphics::GraphicsHooks.window_interface.modal_loop_running, "toolkit's window links"),
      QUEL_HOOK_ROW(graphics::GraphicsHooks.window_interface.mouse_repeat_interval, "toolkit's window links"),
      QUEL_HOOK_ROW(graphics::GraphicsHooks.window_interface.load_dialog_frames, "toolkit's window links"),
      QUEL_HOOK_ROW(graphics::GraphicsHooks.window_interface.screen_mode, "toolkit's window links"),
      QUEL_HOOK_ROW(graphics::GraphicsHooks.window_interface.screen_mode_size, "toolkit's window links"),
      QUEL_HOOK_ROW(simulation::SimulationObjectsHooks.unit_info, "game screen links"),
      QUEL_HOOK_ROW(simulation::SimulationObjectsHooks.initialize_human_face, "game screen links"),
      QUEL_HOOK_ROW(simulation::SimulationObjectsHooks.free_object_faces, "game screen links"),
      QUEL_HOOK_ROW(map::MapDrawersHooks.anim_layer.compose_face, "game screen links"),
      QUEL_HOOK_ROW(map::MapDrawersHooks.anim_layer.subtitles, "game screen links"),
      QUEL_HOOK_ROW(session::SessionHooks.screens.building_kind_of_command, "game screen links"),
      QUEL_HOOK_ROW(session::SessionHooks.screens.technology_of_command, "game screen links"),
      QUEL_HOOK_ROW(session::SessionHooks.screens.show_common_hint, "game screen links"),
      QUEL_HOOK_ROW(session::SessionHooks.screens.mission_ended, "game screen links"),
      QUEL_HOOK_ROW(session::SessionHooks.screens.show_query, "in-game dialog forms"),
      QUEL_HOOK_ROW(session::SessionHooks.screens.show_objectives, "in-game dialog forms"),
      QUEL_HOOK_ROW(graphics::GraphicsHooks.font_file_opener, "font file opener"),
      QUEL_HOOK_ROW(graphics::GraphicsHooks.window_sound.start_sound, "media's window links"),
      QUEL_HOOK_ROW(graphics::GraphicsHooks.window_sound.activate_with_volumes, "media's window links"),
      QUEL_HOOK_ROW(graphics::GraphicsHooks.window_sound.set_active, "media's window links"),
      QUEL_HOOK_ROW(graphics::GraphicsHooks.window_sound.stop_all, "media's window links"),
      QUEL_HOOK_ROW(graphics::GraphicsHooks.window_sound.update_music, "media's window links"),
      QUEL_HOOK_ROW(graphics::GraphicsHooks.window_sound.update_frame_media, "media's window links"),
      QUEL_HOOK_ROW(foundation::FoundationHooks.sound_setup_paks, "sound, music and video"),
      QUEL_HOOK_ROW(simulation::SimulationObjectsHooks.unit_exclamation, "sound, music and video"),
      QUEL_HOOK_ROW(simulation::SimulationObjectsHooks.unit_special_sound, "sound, music and video"),
      QUEL_HOOK_ROW(simulation::SimulationObjectsHooks.play_detection_sound, "sound, music and video"),
      QUEL_HOOK_ROW(map::MapDrawersHooks.play_explosion_sound, "sound, music and video"),
      QUEL_HOOK_ROW(map::MapDrawersHooks.anim_layer.vehicle_frame_sound, "sound, music and video"),
      QUEL_HOOK_ROW(toolkit::ToolkitHooks.play_interface_sound, "sound, music and video"),
      QUEL_HOOK_ROW(duza::DuzaHooks.sound_playing, "sound, music and video"),
  };
}

#undef QUEL_HOOK_ROW

// Each hook is empty until its module starts, set from its module's start on, and
// empty again from its module's end on: the table above says which module owns
// which hook, and a hook set or emptied by another row fails here.
TEST(EngineModules, EachHookIsSetByItsModuleStartAndEmptiedByItsEnd) {
  test_support::TempProgramFolder folder("hooks");
  char prog[] = "QuelOGL";
  char* argv[] = {prog};
  const std::vector<THookRow> hooks = HookTable();
  const auto modules = engine::EngineModules();
  // Gives a row's position in the module table, which is also its place in the start order below.
  // An unknown name gives -1, which the later comparisons would take for a row that starts before
  // the first one.
  const auto row_of = [&](std::string_view name) {
    for (size_t i = 0; i < modules.size(); ++i)
      if (modules[i].name == name) return static_cast<int>(i);
    return -1;
  };
  // ASSERT ends the test on a module name that is not in the table: with -1 as its row, the hook
  // would be expected set from the first start on. The second check fails when an earlier test
  // left modules started.
  for (const THookRow& h : hooks) {
    ASSERT_GE(row_of(h.module), 0) << h.hook << ": no module row \"" << h.module << "\"";
    EXPECT_FALSE(h.set()) << h.hook << " is set before any module starts";
  }
  // The rows are started one by one here and not through EngineModuleInit, so the test hands over
  // the command line itself before the first of them.
  foundation::SetCommandLine(1, argv);
  // After row i has started, the hooks of rows 0 to i must be set and those of later rows empty. A
  // hook owned by row 3 has to be empty after rows 0, 1 and 2 and set from row 3 on. The full list
  // is checked after each start, so a hook set by the wrong row shows up at the step where it
  // happens.
  for (size_t i = 0; i < modules.size(); ++i) {
    engine::StartEngineModule(modules[i]);
    for (const THookRow& h : hooks)
      EXPECT_EQ(h.set(), row_of(h.module) <= static_cast<int>(i))
          << h.hook << " after the start of \"" << modules[i].name << "\"";
  }
  // Every hook a start set is noted under its row, and each is set.
  for (const foundation::THookNote& n : foundation::HookLedger.notes)
    EXPECT_GE(row_of(n.setter), 0) << "a hook noted under \"" << n.setter << "\"";
  // Ends the rows in the reverse of their start order. The index is unsigned, so an i >= 0
  // condition would hold for every value; testing and decrementing together gives 2, 1 and 0 for
  // three rows and then stops.
  for (size_t i = modules.size(); i-- > 0;) {
    engine::EndEngineModule(modules[i]);
    // The comparison is strict here, unlike after a start, because row i itself has just ended. A
    // hook of row 2 is still expected after the end of row 3, as 2 < 3, and gone after the end of
    // row 2.
    for (const THookRow& h : hooks)
      EXPECT_EQ(h.set(), row_of(h.module) < static_cast<int>(i))
          << h.hook << " after the end of \"" << modules[i].name << "\"";
  }
  // The ledger can also hold hooks that the list above does not name, so this catches one that was
  // noted at a start and not taken out by an end.
  EXPECT_TRUE(foundation::HookLedger.notes.empty()) << "hooks left set after every row's end";
  engine::ResetEngineParts({"log channels"});
  SetCommandLineArgs({});
}

// The table of deliberately empty hooks (engine/empty_hooks.cpp) names each hook
// once, for some program, with its reason, and never a hook that a module row
// of the table above sets in every program.
TEST(EngineModules, TheEmptyHookTableListsNoModuleHookAndGivesEachReason) {
  const auto table = engine::DeliberatelyEmptyHooks();
  std::vector<std::string_view> names;
  for (const engine::TEmptyHook& e : table) {
    // The field is tested as a bit mask: one bit shared with kHooksEverywhere is enough, and an
    // entry with none of them names no program.
    EXPECT_NE(e.programs & engine::kHooksEverywhere, 0) << e.hook;
    EXPECT_FALSE(e.reason.empty()) << e.hook;
    // The count runs before the push, so it covers just the entries seen so far. A first
    // occurrence counts 0, and a repeat is reported where it stands.
    EXPECT_EQ(std::count(names.begin(), names.end(), e.hook), 0) << e.hook << " is listed twice";
    names.push_back(e.hook);
  }
  for (const THookRow& h : HookTable())
    EXPECT_EQ(std::count(names.begin(), names.end(), std::string_view(h.hook)), 0)
        << h.hook << " is set by \"" << h.module << "\" and listed as empty";
  // Every engine hook the table names is one the hook list knows.
  const std::vector<engine::THookNow> hooks = engine::EngineHooksNow();
  for (std::string_view name : names) {
    if (name.starts_with("editor::")) continue;  // the editor's own records
    // Catches entries that outlive their hook: a name left in the table after the hook was renamed
    // or removed matches nothing here.
    EXPECT_TRUE(std::any_of(hooks.begin(), hooks.end(), [&](const engine::THookNow& h) { return h.hook == name; }))
        << name << " is listed but is no hook";
  }
}

// A partial reset starts its part over and keeps what the rest of its row holds:
// freeing the world's objects keeps the loaded definitions, the definitions' row
// then puts those back.
TEST(EngineModules, PartialResetsRunTheirPartAndKeepTheRest) {
  // Begins from a full reset, so that objects or definitions left by an earlier test cannot affect
  // the values checked below.
  engine::ResetEngineModules();
  // Any value other than 0 would do. The last check expects 0, so the 7 shows whether the
  // definitions' reset has run.
  simulation::Definitions.def_max_classes = 7;
  // Enters a new person record as number 3. The test keeps no pointer to it, since the next reset
  // frees the world's objects, and asks for the number again instead.
  simulation::enter_object(simulation::new_object_record(simulation::kKindPerson), 3);
  engine::ResetEngineParts({"world objects"});
  // The two checks belong together: a reset that reached into the definitions as well would pass
  // the first and fail the second.
  EXPECT_EQ(simulation::object_by_number(3), nullptr);
  EXPECT_EQ(simulation::Definitions.def_max_classes, 7);
  engine::ResetEngineParts({"definitions"});
  EXPECT_EQ(simulation::Definitions.def_max_classes, 0);
}

// ResetEngineParts takes row names and partial reset names alike, so the two kinds must not
// overlap. The test also runs each partial reset once and checks that unknown names are refused
// with an exception.
TEST(EngineModules, EveryResetNameIsOneRowOrOnePartialReset) {
  std::vector<std::string_view> names;
  for (const engine::TEngineModule& m : engine::EngineModules()) names.push_back(m.name);
  // A name is counted before it is added, so a count above 0 means that a row or an earlier
  // partial reset already uses it.
  for (std::string_view p : engine::PartialResetNames()) {
    EXPECT_EQ(std::count(names.begin(), names.end(), p), 0) << p;
    EXPECT_NO_THROW(engine::ResetEngineParts({p})) << p;
    names.push_back(p);
  }
  // The wrong name differs from the real part "world objects" by one letter, which shows that
  // names are matched whole. Reaching ADD_FAILURE means that no exception came.
  try {
    engine::ResetEngineParts({"combat", "world object"});
    ADD_FAILURE() << "an unknown part ran";
  } catch (const std::invalid_argument& e) {
    // The quotation marks belong to the searched text, so a message that quoted the longer "world
    // objects" would not match.
    EXPECT_NE(std::string(e.what()).find("\"world object\""), std::string::npos) << e.what();
  }
  // A row without a reset is no part either.
  EXPECT_THROW(engine::ResetEngineParts({"process helpers"}), std::invalid_argument);
  engine::ResetEngineModules();
}
