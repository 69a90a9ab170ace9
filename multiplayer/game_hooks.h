// The multiplayer game hooks: how a launched game reaches the session.
//
// TGameLink joins one session to one running game: every order of the local
// player goes to the session (SendCommand) instead of the local command queue,
// the game waits before each tick until the tick's items have arrived
// (WaitForTick, which moves them from the session's Commands into the "Cmds"
// list), and the due-command step takes them from "Cmds" (FetchCommand) with the
// number of the player who sent each. The link holds no socket; several links on
// several sessions run side by side in one process (tests, tools/mp_peer).
//
// The module: the game program's multiplayer session and, while a game runs, its
// link live in the module's owner record. InitMultiplayerModule sets the
// session's hooks (session/session_hooks.h); they act only while a launched
// game runs and answer as a single-player game otherwise. DoneMultiplayerModule
// closes the session, frees the module's windows and empties the hooks.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/error_report.h"
#include "multiplayer/multi_session.h"
#include "multiplayer/tick_lists.h"

namespace multiplayer {

class TGameLink {
 public:
  explicit TGameLink(TMulti& session) : session_(session) {}

  // The order line without its leading tick digits goes to the session.
  void SendCommand(const std::string& line);
  // The next item of "Cmds": "000000" and the command text (due now), or an
  // empty line for a tick without command; player is the number in its id (0 for
  // none). False when "Cmds" is empty.
  bool FetchCommand(std::string& line, int32_t& player);
  // Before the tick current_tick runs: true once its items are in "Cmds". False
  // at once while a player is waited for, a takeover runs or the game has ended,
  // when paused, as soon as one of those begins during the wait, and after
  // max_wait_ms without them (sleeping steps of 50 of the protocol's
  // milliseconds).
  bool WaitForTick(int32_t current_tick, bool game_ended, uint32_t max_wait_ms = 2000);
  // Items left in the session's Commands after the last wait.
  int32_t tick_queue_length() const { return tick_queue_length_; }

  TMulti& session() { return session_; }
  TTickList Cmds{"Cmds", 200};

 private:
  TMulti& session_;
  int32_t tick_queue_length_ = 0;
};

class TAvatarType;
class TChatForm;
class TCreateJoinRetunForm;
class TDiplomacyForm;
class TMultiDebugForm;
class TMulti_Avatar;
class TWaitFor;

// The owner record of the module.
struct TMultiplayerModule {
  TCreateJoinRetunForm* start_window = nullptr;  // made at its first use, on the desktop
  // Start windows replaced by a mod switch while a join of theirs ran, hidden
  // (with their dialogs and lobbies); freed once no join runs any more.
  std::vector<TCreateJoinRetunForm*> retired_start_windows;
  int32_t joins_running = 0;  // start-window joins on the call stack
  TWaitFor* wait_window = nullptr;               // made with the lobby, on the desktop
  TChatForm* chat_window = nullptr;              // the game's chat and diplomacy windows,
  TDiplomacyForm* diplomacy_window = nullptr;    // made at their first use, on the desktop
  TMulti_Avatar* avatar_window = nullptr;        // made at its first use, on the desktop
  TMultiDebugForm* debug_window = nullptr;       // made when a game starts in debug mode
  // The avatars of the 12 player slots, as the lobby shows them.
  std::array<std::unique_ptr<TAvatarType>, 12> avatars;
  // The lobby or its game is shown: the frame hook works (the wait window and
  // the game's chat lines).
  bool windows_active = false;
  size_t game_messages_shown = 0;  // chat messages the game has shown
  bool redraw_mark = false;        // the next running frame redraws the screen
  std::unique_ptr<TMulti> session;  // the game program's session
  std::unique_ptr<TGameLink> link;  // while a launched game runs
  // The session takes the ini file's settings (the game program), which are
  // read after the module starts; false: a tool handed in its own.
  bool settings_from_ini = false;
  uint32_t command_line_began = 0;  // when the stepped command-line start began
};
extern TMultiplayerModule MultiplayerModule;

// Module start and end (the game program's main block calls them around the
// engine's modules). The game's session takes its settings from the ini file;
// a tool hands in its own (a port, a faulty transport).
void InitMultiplayerModule();
void InitMultiplayerModule(TMultiSettings settings);
// The game's error report lines after "Multiplayer": the program's session
// state (none before the session is made) and the multiplayer definition's map.
foundation::ReportValues MultiplayerReportValues();
void DoneMultiplayerModule();
// Frees the module's windows (the start window with its lobby and dialogs, the
// start windows a mod switch retired, the wait, chat, diplomacy, avatar and
// debug windows). The game program calls it while its window and desktop still
// exist; the module's end frees what is left.
void FreeMultiplayerWindows();
// The game program's session, made again with the ini file's settings when it
// is not on line (the ini file is read after the module started).
TMulti& RenewSessionFromIni();
// The mod switched (the mods window, a join of another mod's game): the
// session's joins and server name the new mod, and the master-server client
// announces it and asks for its map list again.
void TakeSwitchedMod();
// The player's multiplayer name: the store library's user name when it gives
// one, else the profile's "MultiPlayerName" (the profile name when it has
// none), without ";", at most 20 characters.
std::string ChooseMultiplayerName();
// Every frame of the game screen while the lobby's game runs: the wait window
// and the chat lines of the game.
void MultiplayerFrameHook();
// The lobby launches the game: the engine's lobby state is filled from the
// session's, the link is made and the multiplayer flag set.
void LaunchMultiplayerGame();
// A game that began without the lobby (from the command line) has no side
// table: each player then plays the side of its position, and the table says
// so, for the chat's recipients and the diplomacy window's rows. A table with
// members is kept.
void ComposeSidesByPosition(foundation::TMultiDef& def);

// A game started without the lobby windows: the game program's host and join
// switches and tools/mp_peer.
struct TCommandLineGame {
  bool host = false;
  TSockAddr join_address{};     // joining: the server
  int32_t players = 2;          // hosting: the game starts once the lobby holds this many
  uint32_t timeout_ms = 30000;  // for the lobby to fill and the game to start
};
// Hosts or joins a game on the session and waits until it runs, standing in for
// the lobby: it checks the set-up whenever a newer player list arrives, and the
// host asks the server to start at once. False with the reason in error (no
// server, the join refused with its code, the time ran out); the session is then
// left.
bool StartCommandLineGame(TMulti& multi, const TCommandLineGame& game, std::string& error);
// The same in steps, for a program that keeps its window alive meanwhile:
// Begin hosts or joins (false with the reason); Step, called again and again,
// gives 1 once the game runs, 0 while it waits, -1 when it failed (the reason
// in error; the session is then left). began: when Begin returned.
bool BeginCommandLineGame(TMulti& multi, const TCommandLineGame& game, std::string& error);
int32_t StepCommandLineGame(TMulti& multi, const TCommandLineGame& game, uint32_t began, std::string& error);
// The same on the module's session, which then launches the game; also in
// steps (the step that gives 1 has launched it).
bool StartMultiplayerGameFromCommandLine(const TCommandLineGame& game, std::string& error);
bool BeginMultiplayerGameFromCommandLine(const TCommandLineGame& game, std::string& error);
int32_t StepMultiplayerGameFromCommandLine(const TCommandLineGame& game, std::string& error);
// The mission of a game started without the lobby windows, once the game runs:
// the named mission (a mission folder of the data chain) seeded with the lobby's
// game seed, played as a multiplayer game with a fresh sync check. Throws
// foundation::EQuelError naming what the data lack.
void StartCommandLineMission(const std::string& mission);
// The wait window's drop button: while the game waits for the host, tells every
// player that the host is lost (a takeover follows); else asks the server to
// drop the players it waits for in the current state.
void DropWaitedPlayers(TMulti& multi);

// The hooks' routines, on the module's session and link.
bool MultiplayerSendCommandHook(const std::string& line);              // The link's SendCommand; false without a link.
bool MultiplayerFetchCommandHook(std::string& line, int32_t& player);  // The link's FetchCommand; false without a link.
bool MultiplayerWaitForTickHook();  // The link's WaitForTick for the current tick; true without a link.
void MultiplayerGameEndedHook();    // Drops the link, leaves and closes the session.
// The sync check's player positions on the module's session: its own is its
// lobby index; a position is in play while its lobby player is active, played
// by a program (no computer player) and no dedicated server.
int32_t MultiplayerOwnPositionHook();
bool MultiplayerPositionInPlayHook(int32_t position);

}  // namespace multiplayer
