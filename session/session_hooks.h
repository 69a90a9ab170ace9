// What the game session asks of the modules above it, in one record with a part
// for each caller.
//
// The multiplayer part: in a multiplayer game the command queue hands the
// player's orders to the network instead of keeping them, the due-command step
// takes each tick's orders from the released tick stream, and the game screen
// asks before every tick whether it may run. The multiplayer module sets these
// hooks when it starts and empties them at its end; the game is a multiplayer one
// only while the multiplayer flag is set, and an empty hook answers as a
// single-player game.
//
// The macros' part: the computer players' macros run in the tick and are saved
// with the game; their module sets these hooks at its start.
//
// The screens' part: the dialogs and screens that the session flow, the
// mission-end check and the loading steps show; the game screens set them at
// their start and empty them at their end.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace simulation {
struct TQMUnit;
}

namespace session {
struct TQueryRequest;
struct TObjectivesRequest;
class savestream;
}  // namespace session

namespace session {

struct TSessionMultiplayerHooks {
  // An order line of the local player (its leading digits are its tick stamp)
  // goes to the network; true when it was taken. False or empty: the order
  // stays in the local command queue.
  std::function<bool(const std::string& line)> send_order;
  // The next order line of the tick now due, with the number (1..12) of the
  // player whose program sent it, as the transport stamped it; an empty line is a
  // tick without orders. False when the tick has no line left. Empty: no tick
  // stream, the local command queue is used.
  std::function<bool(std::string& line, int32_t& player)> fetch_order;
  // Before each tick: whether the tick's orders have arrived and it may run.
  // Empty: every tick runs.
  std::function<bool()> wait_for_tick;
  // The game screen ended the game. Empty: nothing more to do.
  std::function<void()> game_ended;
  // Every frame while a multiplayer lobby or game is shown. Empty: nothing.
  std::function<void()> frame;
  // At the end of every game tick, before the frame's drawing and interface
  // work (a dialogue may have held the world: the tick number then stays).
  // Empty: nothing.
  std::function<void()> tick_ended;
  // This machine's player position 0..11 (the sync check reports it). Empty:
  // position 0.
  std::function<int32_t()> own_position;
  // Whether player position 0..11 is in play: a player who has not left and is
  // no dedicated server. Empty: no position is in play, so no sync record is
  // ever complete.
  std::function<bool(int32_t position)> position_in_play;
  // The player position of the transport's player number (1..12) stamped on a
  // tick-stream line. Empty: the player number minus 1.
  std::function<int32_t(int32_t player)> position_of_player;
};

// What the session flow asks of the dialogs and screens above it: the mission-end
// check's query and debriefing, and the tick's mission-end dispatch.
struct TSessionScreenHooks {
  // A query dialog with the text and buttons; the number (0-based) of the button
  // chosen. Empty: the first button.
  std::function<int32_t(const std::u16string& text, const std::vector<std::u16string>& buttons)> query_dialog;
  // Shows the debriefing modally and gives its result (700 abandon, 701 and 702
  // go on in the campaign). Empty: no screen; the mission ends as won (1).
  std::function<int32_t()> show_debriefing;
  // The program's own steps when a tick ended the mission (hide the game screen,
  // leave game mode, end the session, ...). Empty: the driver sees the end code.
  std::function<void(int32_t end_code)> mission_ended;
  // The loading screen shows the stage (a language text number). Empty: nothing
  // is shown.
  std::function<void(int32_t stage)> loading_stage;
  // A session was set up (the game screen takes it over). Empty: nothing to do.
  std::function<void()> session_started;
  // A warning box with the text (the editor's). Empty: nothing is shown.
  std::function<void(const std::string& text)> warning;
  // The editor's steps when a session ends. Empty: nothing to do (the game).
  std::function<void()> session_ending;
  // Common hint n is shown once (when the common hints option is on). Empty:
  // nothing is shown.
  std::function<void(int32_t hint)> show_common_hint;
  // The person's face portrait as its token block (PORTRET ... END_OF_PORTRET),
  // for the campaign data to carry. Empty, or no tokens: the person keeps the
  // face its random seed gives.
  std::function<std::vector<std::string>(const simulation::TQMUnit* person)> portrait_tokens;
  // Gives a person made from campaign data the portrait of that token block.
  // Empty: the person keeps the face its random seed gives.
  std::function<void(simulation::TQMUnit* person, const std::vector<std::string>& tokens)> apply_portrait;
  // Shows the query form modally; its modal result (the button's command
  // number, -1 for Esc). Empty: no form, the first answer.
  std::function<int32_t(const TQueryRequest& query)> show_query;
  // Shows the mission objectives form modally; the command number it closed
  // with (0 for Esc). Empty: nothing is shown.
  std::function<int32_t(const TObjectivesRequest& objectives)> show_objectives;
  // The building KIND that a build command of the panel names (commands 57 to 70
  // and 166 to 175), -1 for none. Empty: no command names a building.
  std::function<int32_t(int32_t command)> building_kind_of_command;
  // The technology that a research command of the panel names (commands 74 to
  // 147), 0 for none. Empty: no command names a technology.
  std::function<int32_t(int32_t command)> technology_of_command;
  // For the hover pass: the review screen is open (it keeps its own cursor).
  // Empty: no review screen.
  std::function<bool()> review_screen_open;
  // For the hover pass: how many entries the command unit's list of marked
  // positions has, and whether the hex or the object is on it. Empty: no list.
  std::function<int32_t()> marked_count;
  std::function<bool(simulation::TQMUnit* object, int32_t x, int32_t y)> is_marked;
  // For the hover pass: the keyboard's Shift, Alt and Ctrl bits now. Empty: the
  // bits stay as the last mouse or key event left them.
  std::function<uint8_t()> keyboard_shift;
};

// What the session asks of the computer players' macros above it: their tick,
// their start and end with a session, and their section of the game-state file.
struct TSessionMacroHooks {
  // Every live macro once, in the manager's order. Empty: no macro runs.
  std::function<void()> tick_all;
  // Every slot forgotten (a new session, a game state read). Empty: nothing.
  std::function<void()> clear_all;
  // Every live macro ended without events (the end of a session). Empty: nothing.
  std::function<void()> close_all;
  // The MC_COMMANDS section, written whole, or read after its keyword. Empty:
  // the section is written empty and a file with macros in it is refused.
  std::function<void(savestream& s)> write_section;
  std::function<void(savestream& s)> read_section;
};

// The session's hook record.
struct TSessionHooks {
  TSessionMultiplayerHooks multiplayer;  // set by the multiplayer module
  TSessionScreenHooks screens;  // set by the game screens
  TSessionMacroHooks macros;  // set by the computer-player macros
};
extern TSessionHooks SessionHooks;

// Passes a loading stage to the loading screen's hook when it is set.
void ReportLoadingStage(int32_t stage);

// Module start: the world's due-command step takes the tick stream's lines
// through fetch_order. Module end: that link is removed and every hook emptied.
void InitSessionHooks();
void DoneSessionHooks();

}  // namespace session
