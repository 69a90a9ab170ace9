// What the graphics core asks of the folders above it, and the sources tests
// and tools put in place of the data chain and the clock.
//
// The main window draws the interface, routes input to it, starts and stops the
// sound with it and shows a few values of the session, yet it sits in the
// graphics core, below all of them. It reaches them only through the hooks
// below: each group is set by its owner's module start (a row of
// engine/engine_modules.cpp) and emptied by its end, the game screen's keys by
// the game screen. The groups are members of the one graphics hooks record. An
// empty hook is skipped and an empty query answers as noted, so the window also
// runs bare (tests, tools).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_window.h"

namespace toolkit {
class TDXControl;
}

namespace graphics {

struct layer16;
class TSurf;

struct TScreenSize {
  int32_t width = 0;
  int32_t height = 0;
};

// The interface (the toolkit): the desktop, its message routing and modal state,
// the screen modes and the dialog frames. Set by the toolkit's window links.
struct TWindowInterfaceHooks {
  // Makes and shows the desktop of that size. Empty: no desktop.
  std::function<void(int32_t width, int32_t height)> create_desktop;
  // Whether a desktop exists. Empty: false.
  std::function<bool()> has_desktop;
  // Frees, hides, invalidates or resizes the desktop. Empty: nothing happens.
  std::function<void()> free_desktop;
  std::function<void()> hide_desktop;
  std::function<void()> invalidate_desktop;
  std::function<void(int32_t width, int32_t height)> resize_desktop;
  // Renders the dirty controls into their surfaces. Empty: nothing is rendered.
  std::function<void()> render_dirty;
  // Draws the visible control tree. Empty: no interface is drawn.
  std::function<void()> draw_tree;
  // A window message for the controls. Empty: the interface gets no input.
  std::function<void(uint32_t message, uintptr_t wParam, intptr_t lParam)> route_message;
  // The active form runs its modal loop. Empty: false.
  std::function<bool()> modal_loop_running;
  // Milliseconds between repeated mouse moves. Empty: 0.
  std::function<int32_t()> mouse_repeat_interval;
  // Loads the dialog frames of an interface type. Empty: none are loaded.
  std::function<void(int32_t interfaceType)> load_dialog_frames;
  // The current screen mode. Empty: 1.
  std::function<uint8_t()> screen_mode;
  // The size of a screen mode. Empty: 0 x 0.
  std::function<TScreenSize(uint8_t mode)> screen_mode_size;
};

// The game screen's answers to Ctrl keys: Ctrl+F8 shows or hides its panels; in
// the game's developer mode Ctrl+F5 opens the developer dialog and Ctrl+F8 the
// colour dialog instead. Set by the game screen while it exists. Empty: the key
// does nothing.
struct TGameScreenKeyHooks {
  std::function<void()> toggle_panels;
  std::function<void()> show_developer_dialog;
  std::function<void()> show_colour_dialog;
};

// The session. Set by the session's window links.
struct TWindowSessionHooks {
  // A replay plays: only Space, Page Up/Down and F10 reach the interface. Empty:
  // false.
  std::function<bool()> replay_playing;
  // The current tick, for the statistics line. Empty: 0.
  std::function<int32_t()> current_tick;
  // The window's last creation step. Empty: left out.
  std::function<void()> use_in_game_archive_prompt;
  // The order code's cursor layer. Empty: none.
  std::function<const layer16*()> cursor_layer;
};

// Sound, music and video. Set by the media's window links. Empty: silence, the
// step is left out.
struct TWindowSoundHooks {
  std::function<void(platform::HostWindow)> start_sound;  // the window's handle to the sound system
  std::function<void()> activate_with_volumes;
  std::function<void(bool active)> set_active;
  std::function<void()> stop_all;                          // Ctrl+F11
  std::function<void(bool force)> update_music;            // every frame
  std::function<void(double seconds)> update_frame_media;  // streams and videos, every frame
};

// What the game adds to the window; the editor leaves them empty. Empty: the
// step is left out.
struct TWindowGameHooks {
  std::function<void()> game_initialisation;           // creates the master-server thread
  std::function<void()> close_main_window_game;        // stops it and frees the IRC session at WM_CLOSE
  std::function<void(bool presented)> frame_presented;  // Steam and achievements per frame
  std::function<int()> cpu_usage_percent;               // the CPU meter, -1: none; empty: none
  std::function<std::string()> multiplayer_status_text;  // appended during a multiplayer game; empty: none
};

// What the editor's texture fill reads of the map (graphics/layers/terrain_textures.h).
// Set by the map view's ground when it starts, emptied by the map view's end.
struct THexFillHooks {
  // The hex lies on the map. Empty: no map, nothing is filled.
  std::function<bool(int32_t column, int32_t row)> hex_on_map;
  // The hex's texture slot, 0 none. Empty: no hex has a texture.
  std::function<int32_t(int32_t column, int32_t row)> hex_texture;
  // The height byte H[k][m] of a node. Empty: every node is flat.
  std::function<uint8_t(int32_t k, int32_t m)> node_height;
};

// The graphics core's own published steps and its replaceable sources.
struct TGraphicsHooks {
  // The frame step the message loop calls when no message waits (the main frame
  // hook); true: a frame was drawn. The window's module sets it to GameFrameStep.
  // Empty: the loop draws no frame.
  std::function<bool()> main_frame;
  // Called after a screen mode change (the screen-mode-changed hook). The
  // window's module sets it to OnScreenModeChanged. Empty: nothing follows.
  std::function<void()> screen_mode_changed;
  // The high-resolution counter's value and counts per second; tests set both to
  // drive time by hand. Empty: the platform's counter.
  std::function<int64_t()> hires_counter;
  std::function<int64_t()> hires_frequency;
  // The font files: file name -> its bytes, or nothing. Set by the media module's
  // start (fonts come from the data chain). Empty: DefaultFontFileOpener reads the
  // program folder.
  std::function<std::optional<std::vector<uint8_t>>(std::string_view file_name)> font_file_opener;
  // The graphics data files (picture sets, substitution tables, palettes, colour
  // profiles, texture masks, the map's data files): a whole file by name, nothing
  // when missing; tests and fuzz targets serve them from memory. Empty: the data
  // access chain.
  std::function<std::optional<std::vector<uint8_t>>(std::string_view name)> picture_file_reader;
  // The shader files by data name; nothing when missing. Empty: the data access
  // chain.
  std::function<std::optional<std::string>(const std::string& name)> shader_file_reader;
  // A surface made for a control is entered in (add) or removed from that
  // control's surface list, so the toolkit can rebuild and free its pictures with
  // it. Set by the toolkit's module start. Empty: surfaces of a control are only
  // kept by their creator.
  std::function<void(toolkit::TDXControl* control, TSurf* surface, bool add)> surface_registration;
  // The groups of the main window's hooks above, each set and emptied as a whole
  // by its owner.
  TWindowInterfaceHooks window_interface;  // the toolkit's window links
  TGameScreenKeyHooks game_screen_keys;    // the game screen while it exists
  TWindowSoundHooks window_sound;          // the media's window links
  TWindowSessionHooks window_session;      // the session's window links
  TWindowGameHooks window_game;            // the game; the editor leaves it empty
  THexFillHooks hex_fill;                  // the map view's ground
};
extern TGraphicsHooks GraphicsHooks;

}  // namespace graphics
