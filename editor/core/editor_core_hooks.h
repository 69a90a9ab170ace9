// What the editor's logic asks of its windows above it.
//
// The mode machine and the game loop (game_loop.h) sit below the main window:
// they draw, switch the windows between the two modes and report through the
// hooks below, which the main window sets when it is made and empties when it
// goes. Every empty hook does nothing, so the machine also runs without a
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

// The editor logic's hook record.
struct TEditorCoreHooks {
  TGameLoopHooks loop;  // set by the main window
};
extern TEditorCoreHooks EditorCoreHooks;

}  // namespace editor
