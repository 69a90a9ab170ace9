// TMulti: the multiplayer session of a player's program.
//
// It owns the client thread (a socket thread on any port), joins a server,
// follows the lobby state the server relays, sends the player's lobby changes,
// game texts and commands (each repeated until the server's status reply or the
// tick stream shows it taken), and puts the released ticks into Commands, from
// which the game's wait-for-tick hook takes them. The host's program also runs
// the server (TServer) and joins it through the loopback address.
//
// Host takeover: when the host leaves (mtHostLeaving) or is lost (mtHostLost),
// every remaining session starts a standby server filled from its own tick
// history and lobby state; the standby servers announce themselves, every
// session reports to each, and each session elects the candidate that holds the
// most ticks (ties: the lowest index), so that no tick another player ran is
// released again. The elected one takes over once its choice has stood 2 s and
// it has heard every other player and been reported to by each (or the
// takeover has waited 15 s); the others adopt it on its first tick packet.
//
// Threads and locks: the main thread calls the operations below, the client
// thread runs HandlePacket and the timer. Six mutexes guard the found servers,
// the join state, the lobby state, the queued lobby changes, the messages and
// game texts, and the command lists; only SetJoined nests them (messages,
// commands, lobby changes). The status flags are atomics.
//
// Every packet of the game is sealed under a key the join reply handed
// (packet_seal.h): this player's own with its host, the game's between players.
//
// Peers are untrusted: payloads are read through packet_layouts.h, a packet
// from anyone but the server is ignored (but for the open types), "host lost"
// is taken only from a player address of the lobby and only when this session
// has itself not heard the server for 3 s, a takeover status only for a player
// index of the lobby coming from that player's host, and a tick stream only with
// player numbers within the list. Whatever fails is dropped with a log line.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/multi_def.h"
#include "foundation/tmutex.h"
#include "multiplayer/drop_log.h"
#include "multiplayer/game_server.h"
#include "multiplayer/packet_layouts.h"
#include "multiplayer/sock_thread.h"
#include "multiplayer/tick_lists.h"

namespace multiplayer {

class TMulti;

// The client thread of a session.
class TClient : public TSockThread {
 public:
  // A client thread of session on a port the system chooses, ticking every 100 ms.
  explicit TClient(TMulti& session) : TSockThread(false, 0, false, 100), session_(session) {}
  ~TClient() override { StopThread(); }

 protected:
  void DoPacket(const TSockAddr& source, int64_t length, const uint8_t* data) override;
  void DoTimer() override;
  bool SealKeyFor(const TSockAddr& to, uint8_t type, TSealKey& key) override;

 private:
  TMulti& session_;
};

// A server that answered a discovery.
struct TFoundServer {
  TSockAddr address{};
  uint32_t expiry = 0;
  TGameSummary summary;
};

// What the network adds to a player record of the lobby state.
struct TLobbyPlayerNet {
  TSockAddr address{};  // the public address
  uint16_t player_id = 0;
  uint8_t ready = 0, side_locked = 0, loaded = 0, waited_for = 0;
  int32_t last_command_counter = 0;  // the last of this player's commands seen in the tick stream
  std::array<uint8_t, 4> lobby_extra{};
  std::string login_name;  // the clan-league login ("NOID" or empty without one)
  int32_t login_id = 0;
  std::array<uint8_t, 14> avatar{};  // the avatar's face parts (its sex is the record's)
  int32_t option_value = -1;  // the player's option value, from the tick stream's 'P' lines
};

// The lobby state: the engine's part (foundation::TMultiDef) and the rest.
struct TLobbyState {
  foundation::TMultiDef def;
  std::array<TLobbyPlayerNet, kMaxPlayers> net{};
  std::array<int32_t, 60> option_values{};
  std::array<uint8_t, 9> team_map_slots{};
  uint8_t clan_match = 0;
  int32_t match_number1 = 0, match_number2 = 0;
  std::string setup_a, setup_b;
};

// What the session takes from the program.
struct TMultiSettings {
  std::string player_name = "asdf";
  int32_t server_port = -1;  // -1: 27963; 0: any port (the host joins at the bound one)
  TServerSettings server;    // the host's server
  std::string password;      // sent in the join request
  bool command_line_join = false;
  // The protocol version the join request names (a test program stands in for
  // an older or newer program with another).
  int32_t protocol_version = kProtocolVersion;
  // Where LAN discoveries go (255.255.255.255:27963 unless set).
  TSockAddr discovery_address{};
  // The transport of the tests: every datagram the client thread and the servers
  // of this session send passes through it when set.
  TSockThread::TSendFilter send_filter;
  // How the protocol's lengths pass on the wall clock, for the client thread, the
  // servers and the session's own waits (the game's: divisor 1; tests shorten).
  TProtocolClock clock;
  // A takeover starts a standby server of this session (off only for the fuzz
  // target of the packet handling, which has no sockets and no threads).
  bool standby_server = true;
};

// What the online services take from a session (the game program's module sets
// them before the client thread starts; an empty one is not called). Each is
// called in the client thread.
struct TSessionOnlineLinks {
  // A server's answer to a status query of the internet lobby.
  std::function<void(const TSockAddr& sender, const TInfoMessage& info)> info_received;
  // The found-server upkeep's turn: the master-server list's upkeep, which
  // sends its queries with SendInfoQuery.
  std::function<void()> servers_upkeep;
  // The match numbers of a status reply.
  std::function<void(int32_t first, int32_t second)> match_numbers;
  // Joined a server that is not this program's own.
  std::function<void()> joined_as_guest;
  // The game began to load or to run.
  std::function<void()> game_started;
};

// One program's multiplayer session: its client thread, its server when hosting, lobby, messages and command lists.
class TMulti {
 public:
  // A closed session; an unusable discovery address becomes the broadcast one.
  explicit TMulti(TMultiSettings settings = {});
  ~TMulti();
  TMulti(const TMulti&) = delete;
  TMulti& operator=(const TMulti&) = delete;

  // The operations of the lobby and the game.
  void StartSearch();
  void Close();                                          // Leaves, stops the client and server threads: off line.
  void QueryLan();                                       // Broadcasts a discovery on the LAN.
  void QueryServer(const TSockAddr& address);            // Asks one server for its names.
  // Asks a server for its summary (mtInfoQuery with the tick); in the client thread.
  void SendInfoQuery(const TSockAddr& address, uint32_t tick);
  TSessionOnlineLinks online;
  void HostGame();                                       // Starts the server and joins it through loopback.
  bool JoinGame(const TSockAddr& address);               // Sends the join request until answered or out of tries.
  void LeaveGame();                                      // Stops an own server and says leave until the server lets go.
  bool IsHostActive() const { return Joined && host_; }  // Joined to the own server.
  bool HostsGame() const { return host_; }               // Runs the server of the game (joined or not yet).
  // Queues a numbered lobby change for the server.
  void SendLobbyRequest(uint8_t kind, int32_t value, const std::string& text, int32_t a, int32_t b);
  void RequestStart(uint8_t mode);               // The host asks the server to start in mode.
  void SendGameString(const std::string& text);  // An own command for the tick stream.
  void SendChatToAll(const std::string& text);   // A game text to every lobby player.
  // In the game: a chat line of this player to the own side, the sides marked
  // for chat (allies) and every spectator; a spectator's to every player. The
  // side table is the launched game's (foundation::MultiDef).
  void SendChat(const std::string& text);
  // The same cut into pieces of at most 90 characters (at the last blank
  // within them), the first followed by "...".
  void SendChatWrapped(const std::string& text);
  // A game text (the scripts' notices) to the members of the marked sides and
  // of the own side.
  void SendToSides(const std::string& text);
  // The sides 1..8 chat and the scripts' texts reach besides the own one
  // (all marked when a game starts).
  std::array<uint8_t, 9> chat_sides{1, 1, 1, 1, 1, 1, 1, 1, 1};
  void SendPause();                              // The game text that pauses the game.
  void SendUnpause();                            // The game text that resumes the game.
  void SendSpeedStep(int8_t step);               // Asks the server to change the speed by step.
  void SendWaitAnswer(uint8_t state);            // The answer to the wait window.
  void SendDropWaited();                         // Tells every lobby player the host is lost.
  void SetJoined(bool on);                       // Joining empties the lists and resets the state; leaving too.
  // The lobby found the set-up valid at the player-list version it shows now
  // (reported as the checked version; the host's start waits for every player's).
  void MarkSetupChecked();
  // A join from the command line waits longer for the server (150 requests, not 20).
  void SetCommandLineJoin(bool on) { settings_.command_line_join = on; }
  // How the protocol's lengths pass on the wall clock.
  const TProtocolClock& clock() const { return settings_.clock; }
  // The windows' settings of the next game: the host's server (name and
  // password of a game created), the name and password a join sends.
  TServerSettings& server_settings() { return settings_.server; }
  void SetPlayerName(const std::string& name) { settings_.player_name = name; }
  const std::string& player_name() const { return settings_.player_name; }
  void SetJoinPassword(const std::string& password) { settings_.password = password; }
  // The address typed into the address window: once a game was joined by a
  // typed address, Join joins that address for the rest of the run.
  void SetTypedAddress(const TSockAddr& address) {
    typed_address_ = address;
    typed_address_joined_ = true;
  }
  bool typed_address_joined() const { return typed_address_joined_; }
  const TSockAddr& typed_address() const { return typed_address_; }
  // The names the last asked server sent ("\r" after each; under servers_mutex).
  const std::string& queried_names() const { return queried_names_; }
  // The versions of the player list and of the options the lobby state holds
  // (under lobby_mutex); the lobby redraws when either changes.
  int32_t applied_player_list_version() const { return applied_player_list_version_; }
  // Counts the avatar tables taken (under lobby_mutex): the lobby redraws its
  // faces when it changes, also without a new player list.
  int32_t avatars_taken() const { return avatars_taken_; }
  int32_t map_version() const { return map_version_; }

  // Handed in by the client thread.
  void HandlePacket(const TSockAddr& sender, const TPacket& packet);
  // The state a join to the server at that address leaves (online, joined, the
  // server's address), for the fuzz target of the packet handling, which joins
  // no server over a socket.
  void TakeJoinedServer(const TSockAddr& server);
  void ClientTimer();
  // The keys of the seals (packet_seal.h): what this session's packets of the
  // type are sealed with, and what one of the type from source must be sealed
  // with; false before a join has handed the keys.
  bool SendKey(uint8_t type, TSealKey& key) const;
  bool ReceiveKey(const TSockAddr& source, uint8_t type, TSealKey& key) const;

  // Status, read by the hooks and windows.
  std::atomic<bool> OffLine{true};  // not connected to any server
  std::atomic<bool> OnLine{false};  // a server answers
  std::atomic<bool> Joined{false};  // the server took this player
  std::atomic<uint8_t> GameState{NotConnected};  // the session's state as the server reports it
  std::atomic<bool> ServerLost{false};  // the server stopped answering
  std::atomic<bool> Loaded{false};  // this player's game has loaded
  std::atomic<bool> team_screen_done{false};
  std::atomic<bool> someone_waited_for{false};
  std::atomic<bool> server_silent{false};
  std::atomic<bool> ChatConnLost{false};  // the chat connection went down
  std::atomic<bool> leave_pending{false};
  std::atomic<bool> paused{false};
  std::atomic<int32_t> ms_per_tick{35};
  std::atomic<uint8_t> join_code{0};
  std::atomic<bool> game_locked{false};  // the copy of the options' lock
  std::u16string StatusText() const;  // the session's state as one line for the windows
  // After a join refused for another mod (code 6): true when this program can
  // play the server's mod, with folder its folder name ("" for a server without
  // a mod); false when the reply named no installed mod.
  bool ServerModInstalled(std::string& folder) const;
  TDropLog drops;

  // The command lists (under commands_mutex): released tick items the game has
  // not taken, the history of released ticks (one entry per tick, holding the
  // server's whole entry), and own commands not yet seen in the stream.
  foundation::TMutex commands_mutex;
  TTickList Commands{"Commands", 200};  // released tick items the game has not taken
  TTickHist CommandsHist{2000, "CommandsHist"};  // the released ticks, one entry per tick
  TTickList MyCommands{"MyCommands", 200};  // own commands not yet seen in the stream
  int32_t last_tick_received = -1;

  // The lobby state (under lobby_mutex).
  foundation::TMutex lobby_mutex;
  TLobbyState lobby;
  // Received messages and own game texts (under messages_mutex).
  foundation::TMutex messages_mutex;
  std::vector<TMessageRecord> messages;
  std::vector<std::string> game_texts;

  // The found servers (under servers_mutex).
  foundation::TMutex servers_mutex;
  std::vector<TFoundServer> found_servers;

  TClient* client() { return client_.get(); }
  TServer* server() { return server_.get(); }
  TSockAddr server_address() const;
  // The debug window's test of silence: nothing more reaches the server, so the
  // other players see this one fall silent.
  void CutOffFromServer();
  int32_t current_host_index() const { return current_host_index_; }
  int32_t own_index() const;

 private:
  struct TCandidate {
    int32_t in_sync = 0;
    int32_t next_tick = 0;
    TSockAddr address{};
    bool heard = false;     // a status of its standby server came in this takeover
    uint32_t last_heard = 0;
  };

  void Send(uint8_t type);
  void SendPacketToServer(TPacket& packet);
  void SendStatus();                 // The versions, loaded and waiting state to the server.
  void SendGameText(int32_t index);  // Own game text index (at most 127 bytes) to the server.
  void AppendGameText(const std::string& text);
  void ClearQueues();  // Empties the lobby changes, messages, game texts and command lists.
  void FoundServerUpkeep();
  void HandleStatusReply(const TPacket& packet);  // Asks for what the server has newer; not in game: left.
  void HandlePlayerList(const TPacket& packet);
  void HandlePlayerIds(const TPacket& packet);
  void HandleAvatars(const TPacket& packet);
  void HandleOptions(const TPacket& packet);
  void HandleMessage(const TPacket& packet);
  void HandleWaitList(const TPacket& packet);
  void HandleTicks(const TPacket& packet);  // Takes released ticks in order; a gap asks for a resend.
  void HostHeardAgain();
  void HandleHostLost(const TSockAddr& sender);  // A lobby player's word that the host is lost starts a takeover.
  // A candidate host's state; answers with own.
  void HandleTakeoverStatus(const TSockAddr& sender, const TPacket& packet);
  void BeginTakeover(bool announced);                        // Host lost: a standby server looks for the new host.
  void SetUpStandbyServer(TServer& server, bool announced);  // Hands the standby server the history and lobby.
  void ElectHost();  // The candidate furthest on and most in sync, once stable, hosts.
  void Adopt(const TSockAddr& sender);
  void StopServer();

  TMultiSettings settings_;
  TSockAddr typed_address_{};
  bool typed_address_joined_ = false;
  std::string queried_names_;
  std::unique_ptr<TClient> client_;
  std::unique_ptr<TServer> server_;
  // Guards server_: the main thread hosts and leaves, the client thread starts,
  // elects and discards standby servers.
  std::mutex server_mutex_;
  std::atomic<bool> host_{false};
  mutable foundation::TMutex join_mutex_;
  bool join_waiting_ = false;
  TSockAddr join_target_{};  // the server the join asked
  TSockAddr server_address_{};
  // The seal's keys from the join reply (under join_mutex_): this player's
  // with its host (derived anew for each takeover's host) and the game's.
  TSealKey own_key_{}, game_key_{};
  bool has_keys_ = false;
  std::u16string status_text_;
  std::string server_mod_name_;  // the join reply's, for code 6 only
  std::atomic<uint32_t> next_status_time_{0};
  std::atomic<uint32_t> last_heard_{0};            // the last status reply
  std::atomic<uint32_t> last_server_datagram_{0};  // any datagram from the server
  // The client timer's watch for a stream that stopped short (client thread).
  int32_t starving_tick_ = -2;
  uint32_t starving_since_ = 0;
  std::atomic<int32_t> host_marked_silent_{-1};  // the host the client timer marked waited for (-1: none)
  int32_t applied_player_list_version_ = 0;
  int32_t avatars_taken_ = 0;
  int32_t player_ids_version_ = 0;  // the player list the logins were taken for
  int32_t avatars_version_ = 0;     // and the avatars
  int32_t map_version_ = 0;
  int32_t checked_player_list_version_ = 0;
  foundation::TMutex lobby_changes_mutex_;
  std::vector<TPacket> queued_lobby_changes_;
  int32_t lobby_change_sequence_ = 0;
  std::atomic<bool> start_requested_{false};
  std::atomic<uint8_t> start_mode_{0};
  int32_t game_texts_acknowledged_ = 0;
  int32_t own_command_counter_ = 0;
  std::atomic<int32_t> speed_steps_{0};  // the counter the speed steps carry
  std::atomic<int32_t> command_id_prefix_{0};
  // Takeover.
  std::array<TCandidate, kMaxPlayers> candidates_{};
  int32_t chosen_candidate_ = -1;
  uint32_t chosen_time_ = 0;
  uint32_t takeover_began_ = 0;
  std::atomic<int32_t> current_host_index_{0};
};

}  // namespace multiplayer
