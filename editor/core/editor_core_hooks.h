// What the editor's logic asks of its windows above it.
//
// The mode machine and the game loop (game_loop.h), the mouse tools, the undo
// history and the selection operations sit below the main window: they draw,
// switch the windows between the two modes and report what they changed through
// the hooks below, which the main window sets when it is made and empties when
// it goes. Every empty hook does nothing, so the machine also runs without a
// window (tests).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace editor {

// The game loop's part.
struct TGameLoopHooks {
  // An edit-mode frame (the map drawn into the view). Empty: nothing drawn.
  std::function<void()> edit_frame;
  // A game-mode frame (frame update and frame step). Empty: nothing drawn.
  std::function<void()> game_frame;
  // The window work of entering game mode (fog, tool windows, game window
  // shown). Empty: nothing.
  std::function<void()> show_game_mode;
  // The window work of entering edit mode (fog off, tool windows, view laid
  // out). Empty: nothing.
  std::function<void()> show_edit_mode;
  // Opens the debugger and the script editor at the line a script stopped at.
  // Empty: nothing.
  std::function<void()> show_breakpoint;
  // Scrolls the view as for a frame of the given ms. Empty: no scrolling.
  std::function<void(int32_t ms)> scroll_view;
  // After every tick of the loop (develop window, tick statistics). Empty:
  // nothing.
  std::function<void()> tick_done;
  // Every five seconds of the clock in game mode. Empty: nothing.
  std::function<void()> five_seconds;
  // Saves the game under the name ("AutoSave"). Empty: no autosave.
  std::function<void(const std::string& name)> autosave;
  // Ends the session and opens the named mission. Empty: the request is
  // dropped.
  std::function<void(const std::string& name)> switch_mission;
};

// The mouse tools' part: what a tool's stroke changed, for the window; each
// empty member does nothing.
struct TToolEvents {
  // Heights changed at listed hexes: the quick background refresh.
  std::function<void()> heights_changed;
  // The 500 ms full update after a height stroke ends.
  std::function<void()> height_stroke_ended;
  // Ground kinds or water changed: terrain recomputed, ground and view redrawn.
  std::function<void()> terrain_changed;
  // The selection, the info marks or the grass changed: the view is redrawn.
  std::function<void()> overlay_changed;
  // Units changed: the unit list is refreshed.
  std::function<void()> units_changed;
  // Environment elements were planted or removed: the view is redrawn and the
  // 500 ms movement-data timer restarted.
  std::function<void()> environment_changed;
  // The grass tool's button went down: the 55 ms repeat timer starts, calling
  // GrassToolRepeat.
  std::function<void()> grass_stroke_started;
  // The grass tool's button came up: the repeat timer stops, the grass and the
  // view are redrawn and the movement-data timer restarted.
  std::function<void()> grass_stroke_ended;
  // The right button of the selection tool on a hex: its information shown.
  std::function<void(int32_t column, int32_t row)> show_hex_info;
  // Menus refreshed (`MenuRefreshHook`).
  std::function<void()> menu_refresh;
  // The unit tool at a hex (button 0 left, 1 right; drags pass 0): the unit
  // panel's create, pick, turn and remove. True when the units changed; empty:
  // the unit tool only marks ranges.
  std::function<bool(int32_t button, uint32_t shift, int32_t column, int32_t row)> unit_tool;
};

// The unit panel's part: what its commands leave to the window; each empty
// member does nothing.
struct TUnitPanelHooks {
  // A command-log line (written only while the command log records).
  std::function<void(const std::string& line)> command_log;
  // A non-empty identifier was given: the script name lookup is rebuilt.
  std::function<void()> identifiers_changed;
};

// The undo history's part: what runs after a restore, besides the map model's
// own recompute.
struct TUndoRefresh {
  // The view's overlay is redrawn (selection restored); empty: nothing.
  std::function<void()> view_refresh;
  // Heights or terrain changed (the changed hexes are in the changed-hex list):
  // the ground and the view are redrawn; empty: nothing.
  std::function<void()> terrain_changed;
  // Grass changed: the view is redrawn; empty: nothing.
  std::function<void()> grass_changed;
  // `MenuRefreshHook`: the menus show the new undo and redo state; empty: nothing.
  std::function<void()> menu_refresh;
};

// The editor logic's hook record.
struct TEditorCoreHooks {
  TGameLoopHooks loop;   // set by the main window
  TToolEvents tools;     // set by the main window
  TUndoRefresh undo;     // set by the main window
  TUnitPanelHooks unit_panel;  // set by the main window
  // The selection operations' part: heights (true) or only ground kinds and
  // water (false) changed; the terrain is recomputed (with the step limits after
  // height changes), the ground picture and the view redrawn. Empty: nothing,
  // the levels stay as the operation set them. Set by the main window.
  std::function<void(bool heights)> selection_terrain_changed;
};
extern TEditorCoreHooks EditorCoreHooks;

}  // namespace editor
