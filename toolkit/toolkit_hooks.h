// What the toolkit asks of the programs' higher parts (the game screens, sound,
// multiplayer and the game shell). The higher folders set these at their
// start-up; each is harmless while empty.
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
  // even while another form is active.
  std::function<TDXForm*()> gameScreen;
  // The game screen's status line; buttons with a help text clear it.
  std::function<void(std::u16string_view text)> statusText;
  // Restores the default mouse cursor after every pass of a modal loop.
  std::function<void()> resetMouseCursor;
  // Plays an interface sound (a data name) once at the effects volume.
  std::function<void(std::string_view sound)> playInterfaceSound;
  // The templates were read for interface type 0: the game screen rebuilds its
  // pictures the next time it is prepared.
  std::function<void()> templatesLoadedForTypeZero;
  // The server-list values of a list item's data record; false when it has none.
  std::function<bool(void* data, TServerListItem& item)> serverListItem;
  // CloseMainWindow: the game's exit watchdog, the time-demo switch and its log.
  std::function<void()> startExitWatchdog;
  std::function<bool()> timeDemo;
  std::function<void()> logFrameStatistics;
};
extern TToolkitHooks ToolkitHooks;

}  // namespace toolkit
