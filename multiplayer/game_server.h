// TServer: the game server of a multiplayer game, a socket thread in the host's
// program.
//
// It admits players, keeps the lobby's player list and options and relays them,
// relays chat and game texts through per-player message queues, and during the
// game releases the lockstep tick stream: every 5 x ms-per-tick it stamps the
// commands received since the last release into ticks and sends 5 ticks to every
// player. The host's own session is one of its clients, over the loopback address.
// While a player is silent the stream stops and every player is told whom it
// waits for (the wait list); the list also answers each player's status in the
// game, so that a lost "nobody is silent" never holds a player for good.
// A standby server (state FindServer) is started by each remaining session when
// the host leaves or is lost; the elected one continues the stream.
//
// Everything runs in the socket thread; the lists belong to it alone. The
// session sets up a standby server only while its socket operations are off.
//
// Peers are untrusted: every payload is read through the bounded layouts of
// packet_layouts.h, and what a peer may ask is checked against its own record:
// a command must carry the sender's own player number and no joining byte; only
// the host changes another player's team and slot; placeholder messages of a
// takeover report, pause requests, far-behind resend requests and the replies to
// senders outside the game are bounded or rate-limited. A refused request is
// dropped with a log line (TDropLog). Each player's packets are sealed under its
// own key (packet_seal.h), which its join reply hands it; a packet of the game
// from an address without a key, or with another seal, is dropped.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "multiplayer/drop_log.h"
#include "multiplayer/packet_layouts.h"
#include "multiplayer/sock_thread.h"
#include "multiplayer/tick_lists.h"

namespace multiplayer {

// The server states (the session shows the same numbers).
enum TServerState : uint8_t {
  Undef = 0,
  ChatRoom = 1,
  PeopleRoom = 2,
  Load = 3,  // the players load the mission; the server waits for each
  Game = 4,
  NotConnected = 5,
  FindServer = 6,
  MasterWait = 7,
};
const char* ServerStateName(uint8_t state);

// One entry of a player's message queue on the server.
struct TQueuedMessage {
  TMessageRecord record;
  bool placeholder = false;  // numbering kept after a takeover; never sent
};

// A player of the server's lists.
struct TClientInfo {
  uint8_t active = 0;
  uint8_t left = 0;  // dropped: kept so that the indexes do not move
  uint8_t computer = 0;
  std::string address_text;
  TSockAddr address{};
  TSockAddr public_address{};
  uint32_t last_heard = 0;
  std::string name;
  uint16_t player_id = 0;
  uint8_t nation = 0, team = 0, side_slot = 0, position = 0, colour = 0, side_value = 0;
  int32_t applied_player_list_version = 0, applied_options_version = 0, checked_player_list_version = 0;
  uint8_t ready = 0, side_locked = 0, loaded = 0, team_screen_done = 0;
  int32_t last_command_counter = 0;
  int32_t last_lobby_change = 0;
  std::vector<TQueuedMessage> messages;
  int32_t next_game_text = 0;
  uint8_t acknowledged_host_leaving = 0, reported_to_standby = 0, in_sync_with_standby = 0;
  int32_t waiting_items = 0;
  std::string login_name;  // clan-league login name, string[32]
  int32_t login_user_id = 0;
  std::array<uint8_t, 17> avatar{};  // 14 face parts, sex, spectator, dedicated
  int64_t user_id64 = 0;
  std::array<uint8_t, 4> lobby_extra{};  // the three bytes and the number of lobby change 20
  // The key of this player's packets (from its join, or on a standby server
  // from its report); has_key false: none, its packets are not taken.
  TSealKey key{};
  bool has_key = false;
  // Rate limits of this player's requests (tick counts of the last one allowed).
  uint32_t last_pause_change = 0;
  int32_t last_speed_counter = 0;  // the host's speed steps: each counter is taken once
  uint32_t last_sync_pause = 0;
  bool pause_limit_started = false, sync_pause_limit_started = false;
};

// What the server takes from its host program.
struct TServerSettings {
  std::string password;         // empty: no password
  std::string server_name;      // string[20]
  std::string mod_name;         // empty: no mod
  std::string mod_version_text;
  float mod_version = 1.0f;
  uint32_t mod_crc = 0;
  int32_t configured_port = -1;  // reported in the game summary
  int32_t ask_ticks_limit = 40;  // never below 40
  std::string map_name;
};

// The game's server thread: the host's lobby and tick stream, or a standby one that takes over a lost host.
class TServer : public TSockThread {
 public:
  // Hosting: bound to port (0: any); a standby server: any port, silent.
  TServer(bool standby, uint16_t port, TServerSettings settings);
  ~TServer() override;

  // The host-leaving procedure (a running game with other active players waits
  // up to 20 x 100 ms for them to acknowledge), then the thread stops.
  void Leave();

  // Minimum spacing of one player's pause changes and of the synchronisation
  // pauses its resend requests start, and of the replies to one outside sender.
  static constexpr uint32_t kPauseChangeSpacingMs = 1000;
  static constexpr uint32_t kSyncPauseSpacingMs = 10000;
  static constexpr uint32_t kOutsideReplySpacingMs = 100;
  // At most this many messages per player queue (also bounds the placeholders of
  // a takeover report).
  static constexpr int32_t kMessageQueueLimit = 10000;

  // Read from other threads.
  std::atomic<uint8_t> state{Undef};
  std::atomic<bool> all_acknowledged{false};
  std::atomic<bool> take_over{false};
  std::atomic<bool> paused{false};
  std::atomic<int32_t> next_tick{0};
  // The match numbers (plus one, 0: none) the master servers gave the hosted
  // game's announcement; the status replies carry them to every player.
  std::atomic<int32_t> match_number1{0}, match_number2{0};
  TDropLog drops{"server"};
  // The host's lobby names the loaded map's limits: the lobby requests for
  // positions and teams are checked against them (main thread writes, the
  // server thread reads).
  void SetMapLimits(int32_t positions, int32_t teams, bool can_spectate) {
    map_positions_ = positions;
    map_teams_ = teams;
    map_can_spectate_ = can_spectate;
  }

  // Set by the session on a standby server before its operations are switched on.
  std::vector<TClientInfo> players;
  std::vector<TClientInfo> computers;
  std::unique_ptr<TTickHist> history;
  TSealKey game_key{};  // the key of the messages between players (packet_seal.h)
  int32_t first_tick = 0;
  int32_t own_player_index = 0;
  int32_t lost_host_index = 0;
  bool announce_leaving = false;
  std::string own_name, lost_host_name;  // the names the new-host messages carry
  int32_t ms_per_tick = 35;
  bool speed_changed = false;

  int32_t game_seed() const { return game_seed_; }

 protected:
  void DoStart() override;
  void DoStop() override;
  void DoPacket(const TSockAddr& source, int64_t length, const uint8_t* data) override;
  void DoTimer() override;
  // A packet that passed the seal check, as DoPacket hands it on: dispatched by
  // its type, a payload that does not read dropped with its log line.
  void TakePacket(const TSockAddr& source, const TPacket& packet);

 private:
  bool SealKeyFor(const TSockAddr& to, uint8_t type, TSealKey& key) override;
  TClientInfo* PlayerAt(const TSockAddr& address);  // the player of that address, or null
  void Dispatch(const TSockAddr& source);
  bool OutsideReplyAllowed(const TSockAddr& source);
  int32_t ListCount() const { return static_cast<int32_t>(players.size() + computers.size()); }
  TClientInfo* Entry(int32_t index);
  void SendToPlayer(int32_t index, TPacket& packet);
  // To every player of the players list (a dropped one has no address).
  void SendToAll(TPacket& packet);
  void SendNotInGame(const TSockAddr& to);

  void HandleJoin(const TSockAddr& source);
  void SendGameSummary(const TSockAddr& to);
  // The players' clan-league logins and their avatars, to one player.
  void SendPlayerIds(int32_t index);
  void SendAvatars(int32_t index);
  // The summary for the internet lobby's lists, with the query's tick echoed.
  void SendInfo(const TSockAddr& to, uint32_t query_tick);
  void SendNames(const TSockAddr& to);
  void HandleStatus();
  void SendStatusReply();
  void SendPlayerList(int32_t index);
  void SendOptions(int32_t index);
  void HandleStart();
  void HandleLobbyChange();
  void HandleGameText();
  void HandleLeave();
  void HandleDropWaiting();
  void HandleCommand();  // A player's next command joins the newest unsent tick or a new one.
  void HandleResendTicks();
  void HandleSpeed();
  void HandleTakeoverReport();
  void HandleMessagesQuery();

  uint8_t LowestFreeSideSlot(uint8_t team) const;
  // To every player (a text: to the recipients before \x01).
  void QueueMessage(uint8_t kind, int32_t who, std::string text);
  void QueueNotice(const std::string& text);  // A text from no one to every player.
  void AppendMessage(int32_t index, const TMessageRecord& record);
  void DropPlayer(int32_t index, uint8_t kind);
  void BroadcastPause();
  void ReleaseTicks();  // The next kTicksPerRelease ticks to every player still in.
  // Ticks from..to of the history, as many packets as they fill.
  void SendTicks(int32_t index, int32_t from, int32_t to);
  void ExtendHistoryTo(int32_t tick);
  // The players silent for 3 s (flagged) and whether any is silent or behind.
  TWaitListMessage GameWaitList(uint32_t now, bool& silent, bool& behind) const;
  void GameTimer();  // Reports silent players; releases ticks unless one is silent or behind or paused.
  void StandbyTimer();

  void SendHostLeaving();

  bool standby_;
  std::atomic<bool> leaving_{false};
  TServerSettings settings_;
  int32_t game_seed_ = 0;
  int32_t player_list_version_ = 0;
  int32_t options_version_ = 1;
  uint8_t game_locked_ = 0;
  uint8_t clan_match_ = 0;
  std::string setup_a_, setup_b_;
  std::array<int32_t, 60> option_values_{};
  std::array<uint8_t, 8> team_map_slots_{};
  std::atomic<int32_t> map_positions_{8}, map_teams_{8};
  std::atomic<bool> map_can_spectate_{true};
  // Refuses a lobby request of the sender: a line to the sender alone, and the
  // drop log.
  void RefuseLobbyChange(const std::string& why);
  int32_t join_counter_ = 0;
  bool silence_reported_ = false;
  int32_t auto_resume_ms_ = 0;
  uint32_t auto_resume_last_ = 0;
  // The current datagram.
  TPacket packet_;
  TSockAddr sender_{};
  int32_t sender_index_ = -1;
  // Tick count of the last reply to each outside sender.
  std::map<TSockAddr, uint32_t> outside_replies_;
};

}  // namespace multiplayer
