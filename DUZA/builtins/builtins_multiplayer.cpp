// The multiplayer and system built-ins: the player table's questions, the
// multiplayer scores, the people each side killed, the scripts' own event, the
// month, a stopwatch, and small helpers (a character from its code, one bit of
// a number).
//
// Everything a script reads here is the same on every peer but for three
// answers about this machine: whether it hosts the game (IAmServer), whether
// its player only watches (IAmSpec) and the minimap-video flag of its game
// screen. The player table comes with the game's set-up, the lobby's options
// come from the server to all, the month is fixed as the mission starts, and
// the stopwatch runs on the game clock. A mission that lets the per-machine
// answers decide the world splits a multiplayer game; that is its own doing.
//
// The multiplayer layer above answers through the built-ins' hooks
// (builtins_hooks.h); outside a multiplayer game the answers are those of a
// game with one machine and no players.
#include <algorithm>
#include <array>
#include <string>

#include "DUZA/builtin_state.h"
#include "DUZA/builtin_table.h"
#include "DUZA/builtins/builtins_hooks.h"
#include "DUZA/builtins/builtins_module.h"
#include "DUZA/script_threads.h"
#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "foundation/multi_def.h"
#include "foundation/pascal.h"
#include "foundation/path_names.h"
#include "foundation/process_helpers.h"
#include "session/mission_folders.h"
#include "session/statistics.h"
#include "session/synchronised/session_values.h"

namespace duza {

namespace {

// The index of people among the statistics' kill counters (1 people, 2
// vehicles, 3 buildings).
constexpr size_t kKilledPeople = 1;

using foundation::MultiDef;
using foundation::TMultiPlayer;

// The script event the scripts raise themselves.
constexpr int32_t kDuzaEventOwn = 23;

// The players of the table, index 0 .. count - 1.
int32_t PlayerTableCount() { return std::clamp(MultiDef.playerCount, 0, foundation::kMultiPlayers); }
const TMultiPlayer* OwnPlayer() {
  const int32_t own = MultiDef.ownIndex;
  return own >= 0 && own < PlayerTableCount() ? &MultiDef.players[static_cast<size_t>(own)] : nullptr;
}
// The table index of the side's player; -1 when none (or no multiplayer game).
int32_t PlayerOfSide(int32_t side) {
  if (!session::SessionValues.multiplayer_game) return -1;
  for (int32_t i = 0; i < PlayerTableCount(); ++i)
    if (MultiDef.players[static_cast<size_t>(i)].colour == side) return i;
  return -1;
}

void RaiseOwnEvent(TDuzaBuiltinCall& c) { RaiseDuzaEvent1(kDuzaEventOwn, c.Int(1)); }

void SetMultiScore(TDuzaBuiltinCall& c) {
  const int32_t side = c.Int(1);
  if (side >= 1 && side <= 8) DuzaBuiltinState.multi_scores[static_cast<size_t>(side - 1)] = var_to_int(c.Value(2));
}
void GetMultiScore(TDuzaBuiltinCall& c) {
  const int32_t side = c.Int(1);
  if (side >= 1 && side <= 8) set_var_int(c.result, DuzaBuiltinState.multi_scores[static_cast<size_t>(side - 1)]);
}
void ResetMultiScore(TDuzaBuiltinCall&) { DuzaBuiltinState.multi_scores.fill(0); }

// Counts the table's entries for which the test holds; own: the own entry.
template <typename Test>
int32_t CountPlayers(Test test) {
  const TMultiPlayer* own = OwnPlayer();
  int32_t n = 0;
  for (int32_t i = 0; i < PlayerTableCount(); ++i) {
    const TMultiPlayer& p = MultiDef.players[static_cast<size_t>(i)];
    if (test(p, i == MultiDef.ownIndex, own)) ++n;
  }
  return n;
}
void PlayerCount(TDuzaBuiltinCall& c) {
  set_var_int(c.result, CountPlayers([](const TMultiPlayer& p, bool isOwn, const TMultiPlayer*) {
                return p.active && !isOwn && !p.spectator;
              }));
}
void EnemyCount(TDuzaBuiltinCall& c) {
  set_var_int(c.result, CountPlayers([](const TMultiPlayer& p, bool, const TMultiPlayer* own) {
                return p.active && !p.spectator && (!own || p.team != own->team);
              }));
}
void FriendsCount(TDuzaBuiltinCall& c) {
  set_var_int(c.result, CountPlayers([](const TMultiPlayer& p, bool isOwn, const TMultiPlayer* own) {
                return p.active && !isOwn && !p.spectator && own && p.team == own->team;
              }));
}
void TeamsCount(TDuzaBuiltinCall& c) {
  const TMultiPlayer* own = OwnPlayer();
  std::array<bool, 9> marked{};
  for (int32_t i = 0; i < PlayerTableCount(); ++i) {
    const TMultiPlayer& p = MultiDef.players[static_cast<size_t>(i)];
    if (!p.spectator && (!own || p.team != own->team) && p.team >= 1 && p.team <= 8)
      marked[static_cast<size_t>(p.team)] = true;
  }
  set_var_int(c.result, static_cast<int32_t>(std::count(marked.begin() + 1, marked.end(), true)));
}

void PlayerSideNum(TDuzaBuiltinCall& c) {
  const int32_t side = c.Int(1);
  const int32_t i = PlayerOfSide(side);
  set_var_int(c.result, !session::SessionValues.multiplayer_game ? side : i < 0 ? 1 : i + 1);
}
void PlayerSex(TDuzaBuiltinCall& c) {
  const int32_t side = c.Int(1);
  const int32_t i = PlayerOfSide(side);
  set_var_int(c.result, !session::SessionValues.multiplayer_game ? side : i < 0 ? 0 : MultiDef.players[static_cast<size_t>(i)].sex + 1);
}
// A flag of the side's player; false for none or outside a multiplayer game.
template <uint8_t TMultiPlayer::*Flag>
void PlayerFlag(TDuzaBuiltinCall& c) {
  const int32_t i = PlayerOfSide(c.Int(1));
  set_var_bool(c.result, i >= 0 && MultiDef.players[static_cast<size_t>(i)].*Flag != 0);
}

void GetMonth(TDuzaBuiltinCall& c) { set_var_int(c.result, DuzaBuiltinState.mission_month); }

// The stopwatch runs on the game clock: each reading gives the game seconds
// since the last one (at most 1.0), the same on every peer.
void TimerStart(TDuzaBuiltinCall& c) {
  DuzaBuiltinState.timer_started = true;
  DuzaBuiltinState.timer_tick = session::SessionValues.current_tick;
  set_var_int(c.result, 0);
}
void TimerEnd(TDuzaBuiltinCall& c) {
  TDuzaBuiltinState& s = DuzaBuiltinState;
  double seconds = 0;
  if (s.timer_started) {
    const int32_t now = session::SessionValues.current_tick;
    const int32_t perSecond = std::max(1, session::TicksPerSecond(session::SessionValues.game_speed));
    seconds = std::min(1.0, std::max(0.0, static_cast<double>(now - s.timer_tick) / perSecond));
    s.timer_tick = now;
  }
  c.result = TDuzaVar::Real(seconds);
}

// The people each side killed: the statistics' kill counter of persons.
void GetHumansKilled(TDuzaBuiltinCall& c) {
  const int32_t side = c.Int(1);
  set_var_int(c.result, side >= 0 && side < simulation::kSideCount
                            ? session::Statistics.kills[static_cast<size_t>(side)][kKilledPeople]
                            : -1);
}
void ClearHumansKilled(TDuzaBuiltinCall&) {
  for (auto& side : session::Statistics.kills) side[kKilledPeople] = 0;
}

// --- The multiplayer game's answers ----------------------------------------------------------

// The lobby's options by index 0..59; 0 for any other index and outside a
// multiplayer game.
constexpr int32_t kMultiplayerSettings = 60;
void GetMultiplayerSetting(TDuzaBuiltinCall& c) {
  const int32_t index = c.Int(1);
  const auto& setting = BuiltinsHooks.multiplayer_setting;
  const bool asked = session::SessionValues.multiplayer_game && setting && index >= 0 && index < kMultiplayerSettings;
  set_var_int(c.result, asked ? setting(index) : 0);
}

void IAmServer(TDuzaBuiltinCall& c) {
  const auto& server = BuiltinsHooks.is_server;
  set_var_bool(c.result, !session::SessionValues.multiplayer_game || !server || server());
}

void IAmSpec(TDuzaBuiltinCall& c) {
  const TMultiPlayer* own = OwnPlayer();
  set_var_bool(c.result, session::SessionValues.multiplayer_game && own && own->spectator != 0);
}

// "Player <name> was defeated" to the players; the name as the player record
// holds it, at most 27 characters. The editor runs no multiplayer game.
constexpr size_t kMaxPlayerName = 27;
void AnnounceDefeat(const TMultiPlayer& p) {
  if (foundation::ProcessState.isEditorProgram || !session::SessionValues.multiplayer_game) return;
  if (BuiltinsHooks.announce_defeat)
    BuiltinsHooks.announce_defeat("Player " + p.name.substr(0, kMaxPlayerName) + " was defeated");
}
void LooseMessage(TDuzaBuiltinCall&) {
  if (const TMultiPlayer* own = OwnPlayer(); own && !own->spectator) AnnounceDefeat(*own);
}
void CompLooseMessage(TDuzaBuiltinCall& c) {
  const int32_t index = c.Int(1);
  if (index < 0 || index >= PlayerTableCount()) return;
  const TMultiPlayer& p = MultiDef.players[static_cast<size_t>(index)];
  if (p.computer) AnnounceDefeat(p);
}

// The video is a file of the mission's folder: one plain name, the extension
// fixed, looked up through the data chain. The flag is the game screen's, local
// to this machine.
void MiniMapVideoPlay(TDuzaBuiltinCall& c) {
  const std::string name = c.Text(1);
  if (!foundation::IsPlainComponent(name)) throw foundation::EBadName("bad file name '" + name + "'");
  const std::string file = session::MissionFolder(session::MissionFolders.mission_name) + name + ".avi";
  if (foundation::DataFileExists(file, false)) DuzaBuiltinState.minimap_video_flag = c.Bool(3);
}

void AnswerFalse(TDuzaBuiltinCall& c) { set_var_bool(c.result, false); }

// SetAchievement and SetAchievementEX: the achievement named first, to the
// game's achievements (which keep it only while no mod is active).
void UnlockAchievement(TDuzaBuiltinCall& c) {
  if (BuiltinsHooks.unlock_achievement) BuiltinsHooks.unlock_achievement(c.Text(1));
}
void Nothing(TDuzaBuiltinCall&) {}

void Char(TDuzaBuiltinCall& c) {
  int64_t code = -1;
  const bool number = foundation::TryStrToInt64(c.Text(1), code);
  c.result = TDuzaVar::String(number && code >= 0 && code <= 255 ? std::string(1, static_cast<char>(code)) : "");
}

// One bit: the value shifted right by position, masked with 2^(length - 1).
void GetBinaryNumber(TDuzaBuiltinCall& c) {
  uint32_t value = static_cast<uint32_t>(c.Int(1));
  const int32_t position = c.Int(2), length = c.Int(3);
  if (position > 0) value = position >= 32 ? 0 : value >> position;
  const uint32_t mask = length >= 1 && length <= 32 ? uint32_t{1} << (length - 1) : 0;
  set_var_int(c.result, static_cast<int32_t>(value & mask));
}

}  // namespace

void RegisterMultiplayerBuiltins() {
  DuzaRegisterBuiltin(426, GetMultiplayerSetting);
  DuzaRegisterBuiltin(427, RaiseOwnEvent);
  DuzaRegisterBuiltin(506, SetMultiScore);
  DuzaRegisterBuiltin(507, GetMultiScore);
  DuzaRegisterBuiltin(508, ResetMultiScore);
  DuzaRegisterBuiltin(515, GetHumansKilled);
  DuzaRegisterBuiltin(516, ClearHumansKilled);
  DuzaRegisterBuiltin(518, IAmServer);
  DuzaRegisterBuiltin(519, PlayerCount);
  DuzaRegisterBuiltin(521, LooseMessage);
  DuzaRegisterBuiltin(522, EnemyCount);
  DuzaRegisterBuiltin(523, FriendsCount);
  DuzaRegisterBuiltin(524, TeamsCount);
  DuzaRegisterBuiltin(525, PlayerSideNum);
  DuzaRegisterBuiltin(526, PlayerSex);
  DuzaRegisterBuiltin(530, PlayerFlag<&TMultiPlayer::spectator>);
  DuzaRegisterBuiltin(531, IAmSpec);
  DuzaRegisterBuiltin(532, PlayerFlag<&TMultiPlayer::computer>);
  DuzaRegisterBuiltin(538, MiniMapVideoPlay);
  DuzaRegisterBuiltin(539, Nothing);  // MiniMapVideo_Stop
  DuzaRegisterBuiltin(540, AnswerFalse);    // MiniMapVideo_IsActive
  DuzaRegisterBuiltin(543, UnlockAchievement);  // SetAchievement
  DuzaRegisterBuiltin(564, UnlockAchievement);  // SetAchievementEX (its progress is not used)
  DuzaRegisterBuiltin(545, GetMonth);
  DuzaRegisterBuiltin(548, TimerStart);
  DuzaRegisterBuiltin(549, TimerEnd);
  DuzaRegisterBuiltin(559, AnswerFalse);  // ToLua
  DuzaRegisterBuiltin(560, PlayerFlag<&TMultiPlayer::dedicated>);
  DuzaRegisterBuiltin(562, CompLooseMessage);
  DuzaRegisterBuiltin(563, Char);
  DuzaRegisterBuiltin(568, GetBinaryNumber);
}

}  // namespace duza
