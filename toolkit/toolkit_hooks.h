// What the toolkit asks of the programs' higher parts (the game screens, sound,
// multiplayer and the game shell). The higher folders set these at their module
// start and empty them at their end; each is harmless while empty.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace toolkit {

class TDXForm;

// The values of one line of the lobby's server list.
struct TServerListItem {
  bool locked = false;
  bool dedicated = false;
  int32_t pingMs = 0;
};

struct TToolkitHooks {
  // A modal form opens: the session pauses the game (outside multiplayer; in a
  // multiplayer game it lifts the pause instead) and stops the map scroll, and
  // returns the pause state to give back when the form closes. Set by the
  // session's window links. Empty: nothing pauses.
  std::function<bool()> modal_form_opened;
  // The modal form closed, or its loop failed: the pause state that
  // modal_form_opened returned comes back. Empty: nothing changes.
  std::function<void(bool saved_pause)> modal_form_closed;
  // The game screen form, nil while there is none. It gets its per-frame tick
  // even while another form is active. Empty: no game screen.
  std::function<TDXForm*()> game_screen;
  // The game screen's status line; buttons with a help text clear it. Empty: no
  // status line.
  std::function<void(std::u16string_view text)> status_text;
  // Restores the default mouse cursor after every pass of a modal loop. Empty:
  // the cursor stays.
  std::function<void()> reset_mouse_cursor;
  // Plays an interface sound (a data name) once at the effects volume. Empty:
  // silence.
  std::function<void(std::string_view sound)> play_interface_sound;
  // The templates were read for interface type 0: the game screen rebuilds its
  // pictures the next time it is prepared. Empty: nothing is rebuilt.
  std::function<void()> templates_loaded_for_type_zero;
  // The server-list values of a list item's data record; false when it has none.
  // Empty: no item has values.
  std::function<bool(void* data, TServerListItem& item)> server_list_item;
  // CloseMainWindow: the game's exit watchdog, the time-demo switch and its log.
  // Empty: no watchdog, no time demo, no log.
  std::function<void()> start_exit_watchdog;
  std::function<bool()> time_demo;
  std::function<void()> log_frame_statistics;
};
extern TToolkitHooks ToolkitHooks;

}  // namespace toolkit
