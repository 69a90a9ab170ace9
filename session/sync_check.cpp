/*
 * Detects when the programs of a multiplayer game no longer hold the same world, and settles which
 * of them goes on. At intervals the world is boiled down to a 32-bit checksum and queued as an
 * order line; the command decoder gathers the peers' records and marks a mismatch. Meanwhile a
 * readable version of much the same state goes into a ring of text lines, written to the log once
 * something differs. ResolveSyncMismatch then waits, takes a vote over the reported checksums and
 * ends the mission for a peer outside the winning group. The checksum and the vote must come out
 * the same on every peer.
 */
#include "session/sync_check.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "DUZA/builtin_state.h"
#include "DUZA/script_threads.h"
#include "foundation/game_tables.h"
#include "foundation/hook_ledger.h"
#include "foundation/log_channels.h"
#include "foundation/multi_def.h"
#include "foundation/random_streams.h"
#include "platform/clock.h"
#include "session/command_queue.h"
#include "session/session_hooks.h"
#include "session/synchronised/session_values.h"
#include "simulation/command_decoder.h"
#include "simulation/bases.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/object_table.h"
#include "simulation/objects/task_nodes.h"
#include "simulation/simulation_hooks.h"
#include "simulation/world_step.h"
#include "simulation/definitions/game_ids.h"

namespace session {

// Holds the ring of log lines with the slot to write next, whether the present mismatch has been
// dumped, and how many dumps were made.
TSyncCheckState SyncCheckState;

namespace {

using simulation::PQMUnit;

// The random streams that enter the checksum, in this order. A stream's weight follows from its
// place here, so adding, dropping or moving one changes the sum, and peers must agree on the list.
constexpr int kSynchronisedStreams[] = {1, 3, 4, 5, 6, 11, 12, 14, 15, 16, 22};
constexpr int32_t kChecksumTopWeight = 20;
// From this tick on the shown sides and their options count in the checksum; before it they are
// left out.
constexpr int32_t kSideOptionsFromTick = 100;

// The weighted sum: weights 1..20 over and over, wrapping in 32 bits.
struct TWeightedSum {
  uint32_t sum = 0;
  uint32_t weight = 0;
  void add(int64_t value) {
    // The weight rises before use, so the first value counts once, the twentieth 20 times and the
    // next one once again. Order therefore matters: 5 then 7 gives 5 + 14 = 19, but 7 then 5 gives
    // 17.
    if (++weight > kChecksumTopWeight) weight = 1;
    // A negative value enters modulo 2^32: -1 at weight 2 adds 4294967294. Unsigned arithmetic
    // makes the overflow well defined and equal on all peers.
    sum += static_cast<uint32_t>(value) * weight;
  }
};

// Without the hook no position is in play, so SyncVoteWinner finds no winner.
bool position_in_play(int32_t position) {
  return SessionHooks.multiplayer.position_in_play && SessionHooks.multiplayer.position_in_play(position);
}

int32_t own_position() { return SessionHooks.multiplayer.own_position ? SessionHooks.multiplayer.own_position() : 0; }

// The world's multiplayer flag: the tick stream runs and the peers compare.
bool in_multiplayer() { return foundation::GameTables.multiplayer_flag != 0; }

bool logging_available() { return foundation::LogSwitches.logsOn.load(); }

bool in_play(PQMUnit o) {
  // A person inside something counts even when not placed on the map; other unplaced objects are
  // skipped by both the checksum and the log.
  if (o->placed != 0) return true;
  const simulation::TQMHuman* person = simulation::person_part(o);
  return person != nullptr && !person->inside.empty();
}

// The shown sides 1..8 in ascending order.
std::vector<int32_t> shown_sides() {
  std::vector<int32_t> sides;
  for (int32_t s = 1; s <= 8; ++s)
    if (foundation::GameTables.SideShown[static_cast<size_t>(s)]) sides.push_back(s);
  return sides;
}

void add_movement(TWeightedSum& w, PQMUnit o) {
  w.add(o->x);
  w.add(o->y);
  w.add(o->dir);
  w.add(o->health);
  w.add(o->state);
}

void add_activity(TWeightedSum& w, PQMUnit o) {
  w.add(o->activity);
  // The parameters and the plan are added only when they are in use. An object can thus add more
  // or fewer values, which shifts the weights of everything after it, so one difference here
  // usually spreads through the rest of the sum.
  if (o->activity > simulation::act_none) {
    w.add(o->action_params[2]);
    w.add(o->action_params[1]);
  }
  if (o->plan != 0) w.add(o->plan);
  // The cast makes a task code 0..255 whether or not plain char is signed on the platform.
  for (const simulation::TQMTask* t = o->tasks; t != nullptr; t = t->next) w.add(static_cast<uint8_t>(t->code));
  w.add(o->nostop);
}

// The values every kind but crates begins with: its mark, number, two values of
// its kind, side and nation.
void add_head(TWeightedSum& w, PQMUnit o, int32_t mark, int64_t first, int64_t second) {
  for (const int64_t v : {int64_t{mark}, int64_t{o->cislo}, first, second, int64_t{o->side}, int64_t{o->nation}}) w.add(v);
}

// Marks the kind with 1 person, 2 vehicle, 3 building or 4 crates, then adds the values of that
// kind. The order of the calls is part of the checksum and must not differ between peers.
void add_object(TWeightedSum& w, PQMUnit o) {
  if (const simulation::TQMHuman* p = simulation::person_part(o)) {
    add_head(w, o, 1, p->class_, p->skill[1] + p->skill[2] + p->skill[3] + p->skill[4]);
    if (!p->inside.empty()) {
      // The number of what the person is inside stands in for position, direction and state;
      // health is still compared.
      w.add(p->inside.number);
      w.add(o->health);
    } else {
      add_movement(w, o);
    }
  } else if (const simulation::TQMVehicle* v = simulation::vehicle_part(o)) {
    add_head(w, o, 2, v->fuel, v->weapon);
    add_movement(w, o);
  } else if (const simulation::TQMBuilding* b = simulation::building_part(o)) {
    add_head(w, o, 3, b->druh, b->turret_weapon);
    add_movement(w, o);
  } else {
    for (const int64_t v : {int64_t{4}, int64_t{o->cislo}, int64_t{o->x}, int64_t{o->y}}) w.add(v);
    // Crates have no activity, plan or tasks to add.
    return;
  }
  add_activity(w, o);
}

std::string nation_name(int32_t nation) {
  switch (nation) {
    case simulation::kNationNature: return "Nature";
    case simulation::kNationAmerican: return "American";
    case simulation::kNationArabian: return "Arabian";
    case simulation::kNationRussian: return "Russian";
    default: return std::to_string(nation);
  }
}

// Writes the values of add_activity as text. With activity 5 (above act_none), parameters 7 and 9,
// plan 33, tasks a and b and nostop 0 the result is " 5.7.9 P33 +1+2 ab |0".
std::string activity_line(PQMUnit o) {
  std::string s = " " + std::to_string(o->activity) + ".";
  if (o->activity > simulation::act_none)
    s += std::to_string(o->action_params[2]) + "." + std::to_string(o->action_params[1]);
  if (o->plan != 0) {
    s += " P" + std::to_string(o->plan);
    if (o->plan > 0) {
      s += " ";
      // A positive plan is also split into its 4-bit digits, lowest first: 33 is 2 * 16 + 1, so
      // "+1+2". A negative plan shows only its number.
      for (uint32_t plan = static_cast<uint32_t>(o->plan); plan != 0; plan >>= 4) s += "+" + std::to_string(plan & 15);
    }
  }
  s += " ";
  for (const simulation::TQMTask* t = o->tasks; t != nullptr; t = t->next) s += t->code;
  return s + " |" + std::to_string(o->nostop);
}

std::string place_text(PQMUnit o, bool building) {
  return "XYD:" + std::to_string(o->x) + "," + std::to_string(o->y) + "," + std::to_string(o->dir) +
         (building ? " L" : "; L") + std::to_string(o->health) + " z" + std::to_string(o->state);
}

// The object's state lines (one or two).
void log_object(const std::string& prefix, PQMUnit o) {
  const std::string side = " Side:" + std::to_string(o->side) + " Nation:" + nation_name(o->nation) + "; ";
  if (const simulation::TQMHuman* p = simulation::person_part(o)) {
    const auto& names = foundation::GameTables.class_name_table;
    // The remainder keeps the index inside the name table even for a class number beyond it.
    std::string s = prefix + "Human " + std::to_string(o->cislo) + " (" + names[p->class_ % names.size()] +
                    ";Combat: " + std::to_string(p->skill[1]) + " Engineer: " + std::to_string(p->skill[2]) +
                    " Mechanic: " + std::to_string(p->skill[3]) + " Science: " + std::to_string(p->skill[4]) + ")" +
                    side;
    s += p->inside.empty() ? place_text(o, false)
                           : "inside " + std::to_string(p->inside.number) + "; L" + std::to_string(o->health);
    sync_log_add(s);
  } else if (const simulation::TQMVehicle* v = simulation::vehicle_part(o)) {
    sync_log_add(prefix + "Vehicle " + std::to_string(o->cislo) + " (" + std::to_string(v->fuel) + ";" +
                 std::to_string(v->weapon) + ")" + side + place_text(o, false));
  } else if (const simulation::TQMBuilding* b = simulation::building_part(o)) {
    sync_log_add(prefix + "Building " + std::to_string(o->cislo) + " (" + std::to_string(b->druh) + ";" +
                 std::to_string(b->turret_weapon) + ")" + side + place_text(o, true));
  } else {
    sync_log_add(prefix + "Crates " + std::to_string(o->cislo) + "; XY:" + std::to_string(o->x) + "," +
                 std::to_string(o->y));
    return;
  }
  sync_log_add(prefix + activity_line(o));
}

// Goes straight to the log channel, whereas sync_log_add only stores a line in the ring until a
// dump.
void write_sync_log(const std::string& line) { foundation::WriteLog(kSyncLogChannel, line); }

std::string dashes() { return std::string(68, '-'); }

}  // namespace

// Adds the random streams, three world counts, the side options and then the objects in table
// order. It only reads the world, so it can be taken at any moment, but peers' sums compare only
// when taken at the same point of the same tick.
int32_t ComputeSyncChecksum() {
  TWeightedSum w;
  for (const int stream : kSynchronisedStreams) w.add(foundation::RandomState.RandomStreams[static_cast<size_t>(stream)]);
  w.add(simulation::RulesState.round_robin_start);
  w.add(simulation::WorldState.specs_count);
  w.add(simulation::BasesState.base_count);
  if (SessionValues.current_tick >= kSideOptionsFromTick) {
    const std::vector<int32_t> sides = shown_sides();
    const simulation::TWorldState& world = simulation::WorldState;
    for (const int32_t s : sides) w.add(s);
    for (const int32_t s : sides) {
      const auto i = static_cast<size_t>(s);
      // Both answers add a number other than 0, and their distance shows in the sum: this flag
      // differing at weight 3 moves it by (13 - 7) * 3 = 18.
      w.add(world.holdfreemode[i] ? 7 : 13);
      w.add(world.run_away_wounded[i] ? 5 : 3);
      w.add(world.run_away_non_combat[i] ? 17 : 23);
      w.add(world.run_away_vehicles[i] ? 19 : 1);
    }
  }
  simulation::for_each_table_object([&](PQMUnit o) {
    if (in_play(o)) add_object(w, o);
  });
  return static_cast<int32_t>(w.sum);
}

// Tick 350, position 2 and checksum -1 give "000350>:000350,0002,4294967295". The digits before
// ">" are the order's tick stamp, the rest is the record. The fixed widths matter, since
// BindSyncRecordToSender finds the position by counting characters.
std::string SyncRecordLine(int32_t tick, int32_t position, int32_t checksum) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%06d>:%06d,%04d,%010u", tick, tick, position, static_cast<uint32_t>(checksum));
  return buffer;
}

void SendSyncCheck() {
  // The record travels as an ordinary order line, so it reaches the peers through the tick stream
  // like the players' orders.
  QueueCommandLine(SyncRecordLine(SessionValues.current_tick, own_position(), ComputeSyncChecksum()), false);
}

void SyncTick() {
  if (!in_multiplayer()) return;
  // One record is sent per interval, at the tick whose remainder equals the send phase; the
  // readable state is logged every tick.
  if (SessionValues.current_tick % kSyncInterval == kSyncSendPhase) SendSyncCheck();
  LogSyncState();
}

// Puts this tick's state into the ring for comparing the dumps of two peers. It also shows the
// search credits, which the checksum leaves out, and the side options from the first tick.
void LogSyncState() {
  if (!logging_available()) return;
  const std::string prefix = std::to_string(SessionValues.current_tick) + ": ";
  std::string s = prefix + "Rand";
  for (int i = 1; i <= foundation::kRandomStreamCount; ++i) {
    // A stream that may differ between peers is shown as "+", which keeps the others at the same
    // place in the line.
    s += foundation::IsSynchronisedStream(i) ? " " + std::to_string(foundation::RandomState.RandomStreams[static_cast<size_t>(i)])
                                             : std::string(" +");
  }
  sync_log_add(s);
  sync_log_add(prefix + "Searchcredits " + std::to_string(simulation::RulesState.SearchCredits) + ", first " +
               std::to_string(simulation::RulesState.round_robin_start) + ",  specs " +
               std::to_string(simulation::WorldState.specs_count) + ",  bases " +
               std::to_string(simulation::BasesState.base_count));
  const std::vector<int32_t> sides = shown_sides();
  const simulation::TWorldState& world = simulation::WorldState;
  std::string ls = prefix + "LS ";
  for (const int32_t side : sides) ls += std::to_string(side);
  auto flags = [&](const char* name, auto&& on) {
    ls += name;
    // One sign per shown side, in the order of the side numbers: sides 1 and 3 with only side 3
    // holding fire give "LS 13 HF -+".
    for (const int32_t side : sides) ls += on(static_cast<size_t>(side)) ? "+" : "-";
  };
  flags(" HF ", [&](size_t i) { return world.holdfreemode[i]; });
  flags(" RW ", [&](size_t i) { return world.run_away_wounded[i] != 0; });
  flags(" RN ", [&](size_t i) { return world.run_away_non_combat[i] != 0; });
  flags(" RV ", [&](size_t i) { return world.run_away_vehicles[i] != 0; });
  sync_log_add(ls);
  simulation::for_each_table_object([&](PQMUnit o) {
    if (in_play(o)) log_object(prefix, o);
  });
}

// Writes the heading and the ring to the log and returns the number of ring lines written. With
// logging off it writes nothing and returns 0, but still empties the ring and marks the mismatch
// as dumped, so that ResolveSyncMismatch does not repeat it.
int32_t DumpSyncLog() {
  TSyncCheckState& st = SyncCheckState;
  int32_t written = 0;
  if (logging_available()) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char when[64];
    std::strftime(when, sizeof when, "%H:%M:%S %d.%m.%Y", &local);
    const foundation::TMultiDef& def = foundation::MultiDef;
    write_sync_log("");
    write_sync_log("");
    write_sync_log(dashes());
    write_sync_log(std::string("DUMPED: ") + when);
    write_sync_log(dashes());
    write_sync_log("");
    write_sync_log("Map: " + def.mapName);
    std::string players;
    for (const foundation::TMultiPlayer& p : def.players) {
      if (p.active == 0) continue;
      if (!players.empty()) players += ", ";
      players += p.name;
    }
    write_sync_log("Players (" + std::to_string(def.playerCount) + "): " + players);
    write_sync_log("PlayersMyPos: " + std::to_string(own_position()));
    write_sync_log("Us (" + std::to_string(foundation::GameTables.PlayerSide) + ")");
    write_sync_log("");
    write_sync_log("lastDuza: " + std::to_string(duza::DuzaMachine.lastDuza));
    write_sync_log("");
    for (int32_t i = 0; i < kSyncRingLines; ++i) {
      // The next slot to write holds the oldest line once the ring has gone round, so starting
      // there gives the lines oldest first. In a ring not yet full the empty slots are passed
      // over.
      const std::string& line = st.ring[static_cast<size_t>((st.ring_position + i) % kSyncRingLines)];
      if (line.empty()) continue;
      write_sync_log(line);
      ++written;
    }
    write_sync_log(dashes());
    write_sync_log("");
    write_sync_log("");
    foundation::FlushLogs();
  }
  sync_log_clear();
  st.dumped = true;
  ++st.dumps;
  return written;
}

// Gives the position whose checksum the most reporting positions in play share, or -1 when none
// reported.
int32_t SyncVoteWinner(const std::array<bool, kSyncPositions>& reported,
                       const std::array<uint32_t, kSyncPositions>& checksums) {
  int32_t winner = -1, best = 0;
  for (int32_t i = 0; i < kSyncPositions; ++i) {
    if (!reported[static_cast<size_t>(i)] || !position_in_play(i)) continue;
    int32_t count = 0;
    for (int32_t j = 0; j < kSyncPositions; ++j) {
      if (reported[static_cast<size_t>(j)] && position_in_play(j) &&
          checksums[static_cast<size_t>(j)] == checksums[static_cast<size_t>(i)])
        ++count;
    }
    // Only a larger group replaces the best one, so a tie goes to the lowest position: checksums
    // 7, 9, 9, 7 give two groups of two and winner 0. Every peer must break ties alike.
    if (count > best) {
      best = count;
      winner = i;
    }
  }
  return winner;
}

void ResolveSyncMismatch() {
  simulation::TCommandDecoderState& decoder = simulation::CommandDecoderState;
  if (!in_multiplayer() || !decoder.desynchronised) return;
  TSyncCheckState& st = SyncCheckState;
  // The dump comes before the wait, because lines logged during it would overwrite the oldest ones
  // in the ring. The flag keeps later calls from dumping again.
  if (!st.dumped) DumpSyncLog();
  const simulation::TSyncRecord& record = decoder.desync_record;
  // Leaves time for the other peers' records to arrive. The vote comes at the first call after the
  // delay has fully passed, so this function must be called again until then.
  if (SessionValues.current_tick <= record.tick + kSyncVoteDelay) return;
  const int32_t winner = SyncVoteWinner(record.reported, record.checksum);
  const auto own = static_cast<size_t>(own_position());
  // The checksum is compared, not the position, so every member of the winning group goes on. A
  // peer without a report of its own, or a vote without a winner, falls through to the loss below.
  if (winner >= 0 && own < record.checksum.size() && record.reported[own] &&
      record.checksum[static_cast<size_t>(winner)] == record.checksum[own]) {
    // The others were out of sync; this peer goes on.
    decoder.desynchronised = false;
    // Lets a later mismatch make its own dump.
    st.dumped = false;
    return;
  }
  duza::TDuzaVar result = duza::TDuzaVar::EmptyList();
  // The list has the form [code, text] that CheckMissionEnd reads. The mismatch mark stays set
  // until ResetSyncState clears it.
  result.MutableItems().push_back(duza::TDuzaVar::Int(kSyncLostCode));
  result.MutableItems().push_back(duza::TDuzaVar::String(""));
  duza::DuzaBuiltinState.mission_result = result;
}

void sync_log_add(std::string_view line) {
  TSyncCheckState& st = SyncCheckState;
  // Overwrites the oldest line when the ring is full.
  st.ring[static_cast<size_t>(st.ring_position)] = line;
  st.ring_position = (st.ring_position + 1) % kSyncRingLines;
}

void sync_log_clear() {
  for (std::string& line : SyncCheckState.ring) line.clear();
  SyncCheckState.ring_position = 0;
}

// Forgets the decoder's records and mismatch counts. A mark left over from an earlier session
// would make ResolveSyncMismatch end the new one. The ring and the dump count stay; ResetSyncCheck
// clears those.
void ResetSyncState() {
  simulation::TCommandDecoderState& decoder = simulation::CommandDecoderState;
  decoder.sync_records.clear();
  decoder.desynchronised = false;
  decoder.desync_record = {};
  decoder.last_full_tick = -1;
  decoder.last_full_mismatch = false;
  decoder.consecutive_mismatches = 0;
  decoder.total_mismatches = 0;
  SyncCheckState.dumped = false;
}

// Replaces the position written in a sync record by that of the player the transport names as
// sender, so a record counts for the peer it came from. Other order lines pass unchanged.
void BindSyncRecordToSender(std::string& line, int32_t player) {
  size_t at = 0;
  while (at < line.size() && line[at] >= '0' && line[at] <= '9') ++at;
  // The length is tested first, so that both characters after the tick stamp exist before they are
  // read.
  if (line.size() < at + 2 || line[at] != '>' || line[at + 1] != ':') return;
  // tick(6) "," position(4) after the command code.
  const size_t field = at + 2 + 6 + 1;
  const auto& position_of = SessionHooks.multiplayer.position_of_player;
  const int32_t position = position_of ? position_of(player) : player - 1;
  if (position < 0 || position >= kSyncPositions || line.size() < field + 4) {
    line.clear();  // no position of the game sent it: nothing to count
    return;
  }
  char digits[8];
  std::snprintf(digits, sizeof digits, "%04d", position);
  // Four digits replace four, so the checksum behind them stays in place. In
  // "000350>:000350,0002,..." the field starts at character 15; from player 5 without a position
  // hook it becomes 0004.
  line.replace(field, 4, digits);
}

void InitSyncCheck() {
  // The decoder asks the same question as the vote, so both count the same positions.
  foundation::SetHook(simulation::SimulationHooks.sync_slot_active, position_in_play);
  foundation::SetHook(simulation::SimulationHooks.write_desync_dump, [](int32_t) {
    // The state of this tick with every channel on, then the ring.
    const bool verbose = foundation::LogSwitches.verboseLog.exchange(true);
    // Adds the present state to the ring first, so that the dump ends with it.
    LogSyncState();
    DumpSyncLog();
    foundation::LogSwitches.verboseLog = verbose;
  });
}

// Clears the log state only; the hooks set by InitSyncCheck are not removed here.
void DoneSyncCheck() { ResetSyncCheck(); }

void ResetSyncCheck() {
  sync_log_clear();
  SyncCheckState.dumped = false;
  SyncCheckState.dumps = 0;
}

}  // namespace session
