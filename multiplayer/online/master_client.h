// The master-server client: the list of internet games and their announcements.
//
// A host announces its game on both master servers (ADDGAME; DELETEGAME when it
// is dropped or launched). A player in the internet lobby asks the master server
// for the announced games (GETLIST) and then asks every listed host directly
// over UDP for its status (the multiplayer packets mtInfoQuery and mtInfo, sent
// and received by the session's client socket: this client gets a sender for
// the queries and is handed each reply). The hosts that answer fill TMSServers,
// which the server lists show.
//
// TMasterServerThread runs the refresh: state 1 fetches the list (from the
// first master server, the next time from the second, and so on), then queries
// one listed address per loop pass, then state 2 and idle (0, waiting for the
// next Refresh). Hosts that answered before are merged into every fetched list,
// so they are asked again; a host that stops answering is dropped about 5 s
// after its last answer (the session's periodic upkeep, KeepFresh).
//
// Replies are checked before use: a list with an odd number of entries ends the
// refresh, a status reply with more than 12 players' room or fewer slots than
// players is dropped, a reply from an address that was not listed adds nothing,
// texts are cut to their fields' lengths and the list holds at most
// kMaxMasterServers hosts. The setting DisableMaster turns the whole client off.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "multiplayer/online/match_numbers.h"
#include "multiplayer/online/server_address.h"

namespace multiplayer {

inline constexpr int32_t kServicesProtocolVersion = 109;
// Hosts kept in the fetched list and in TMSServers at most.
inline constexpr size_t kMaxMasterServers = 512;
// A host is asked again this long after its answer.
inline constexpr uint32_t kMasterRequeryMs = 4000;
// An unanswered query older than this past its due time drops the host.
inline constexpr uint32_t kMasterDropAfterMs = 1000;
// A game lookup waits this long for the host's status reply.
inline constexpr uint32_t kFindGameWaitMs = 2000;

// The entries of a GETLIST reply, unscrambled with the request's seed and cut
// to kMaxMasterServers pairs; none when the reply is no "OK:" reply.
std::optional<std::vector<std::string>> ReadGameList(std::string_view reply, int64_t seed);

// What a host's status reply (mtInfo) tells.
struct TInfoReply {
  int32_t protocol = 0;
  uint8_t players = 0, maximum = 0;
  int32_t game_number = 0;
  uint8_t password = 0, reserved = 0;
  std::string mod_folder, mod_version;  // 20 and 10 characters
  std::string game_name, host_name;     // 40 and 20 characters (protocol 104 and higher)
  uint32_t query_tick = 0;              // the query's tick echoed, 0 when none
};

// One host that answered (a game lookup's record holds only the address).
struct TMSServerRecord {
  TServerAddress address{};
  uint32_t due = 0;  // when it is asked again
  int32_t players = 0, maximum = 0;
  std::string user;  // the name from the master server's list (20 characters)
  int32_t game_number = 0;
  uint8_t password = 0, reserved = 0;
  std::string mod_folder, mod_version;
  int32_t ping = 0;
  uint32_t asked = 0;  // when the outstanding query was sent, 0 when none
  int32_t protocol = 0;
  std::string game_name, host_name;
};

// The hosts that answered; every operation takes the list's lock.
class TMSServers {
 public:
  int32_t Count();
  TMSServerRecord Get(int32_t index);  // throws std::out_of_range on a bad index
  void Add(TMSServerRecord record);   // nothing beyond kMaxMasterServers
  void Delete(int32_t index);
  // The counts of the reply, due := now + 4000, the ping when a query was out.
  void UpdateStatus(int32_t index, int32_t maximum, int32_t players, uint32_t now);
  std::vector<TMSServerRecord> Snapshot();
  void Clear();

 private:
  friend class TMasterServerThread;
  std::mutex lock_;
  std::vector<TMSServerRecord> records_;
};

// What the client reads of the game and how it reaches the session.
struct TMasterSettings {
  bool disabled = false;                    // quel.ini [Main] DisableMaster
  std::array<std::string, 2> master_urls;   // the two master servers
  std::array<std::string, 2> master_hosts;  // their display names
  std::string clan_url;                     // the clan league (the MAPS request)
  std::string version;                      // the game's version text
  std::string mod_folder, mod_name, mod_version;  // empty: no mod
  int32_t server_port = -1;                 // quel.ini ServerPort (-1: 27963)
  std::string language;                     // the text language tag
  bool no_listing = false;                  // the switch NOLISTING
  std::string server_name;                  // quel.ini ServerName
  std::function<std::string()> player_name;  // the profile's multiplayer name (UTF-8)
  std::function<uint32_t()> now;             // the millisecond tick
  std::function<int32_t(int32_t low, int32_t high)> random;  // a number low..high
  // Sends mtInfoQuery with the tick to the host; false when no session socket is there.
  std::function<bool(const TServerAddress& to, uint32_t tick)> send_status_query;
  // The MAPS reply's clan-league maps.
  std::function<void(const std::vector<std::string>& maps)> map_list_received;
  std::function<void(const std::string& line)> log;
};

// The hosted game an announcement describes.
struct TAnnouncement {
  bool has_password = false;
  bool host_active = false;  // the session is joined to its own server
  // Appends the match description to a DELETEGAME of a launched game.
  std::function<void(std::string& form)> describe_match;
  // 1 once the game server exists, -1 when the hosted game is gone, else 0.
  std::function<int32_t()> server_ready;
  // The announcement's reply registered a match number with the server.
  std::function<void()> match_registered;
};

class TMasterServerThread {
 public:
  // The thread starts with the first refresh and waits between refreshes.
  TMasterServerThread(TMasterSettings settings, TMatchNumbers& numbers);
  // Sets terminate, wakes the thread and waits for it.
  ~TMasterServerThread();
  TMasterServerThread(const TMasterServerThread&) = delete;
  TMasterServerThread& operator=(const TMasterServerThread&) = delete;

  // The lobby: a refresh cycle (fetch, then query the listed hosts).
  void Refresh();
  // A game starts: a running cycle ends.
  void StopRefresh();
  // A host's status reply, from the session's receive thread.
  void HandleStatusReply(const TServerAddress& source, const TInfoReply& reply);
  // The session's periodic step: asks hosts whose time has come, drops silent ones.
  void KeepFresh();
  // The host of the game number, asked for its status; none when the master
  // server does not know it or the host does not answer within 2000 ms.
  std::optional<TServerAddress> FindGame(int32_t game_number);
  // The player's public address as the second master server sees it, or "ERROR".
  std::string GetMyIp();
  // Announces the hosted game (remove: false) or withdraws it (launch "1" when
  // it was launched, "0" when it was dropped), on both master servers.
  void AnnounceGame(bool remove, char launch, const TAnnouncement& game);
  // The announcement's reply (in the HTTP worker): the match numbers.
  void AnnounceGameDone(const std::string& reply, const TAnnouncement& game);
  // The clan-league map list, once per run and mod.
  void RequestMapList();
  // The mod changed: the announcements and the map list name the new one
  // (empty folder: no mod), and the map list is asked for again.
  void SwitchMod(const std::string& folder, const std::string& name, const std::string& version);

  TMSServers servers;
  // The display name of the master server the next fetch uses.
  std::string CurrentHostName() const;
  uint8_t state() const { return state_; }
  // The thread ended with an error (the text for the main thread's mailbox).
  std::string TakeError();
  // The fetched list's entries (address, user, ...), for tests.
  std::vector<std::string> FetchedList();

 private:
  void Execute();
  void FetchServerList();
  void QueryNextServer();
  void MergeKnownServers();  // under list_lock_
  void StartQuerying();      // under list_lock_
  void Log(const std::string& line) const;
  std::string Form(std::initializer_list<std::pair<const char*, std::string>> fields) const;
  std::string PortText() const;

  TMasterSettings settings_;
  TMatchNumbers& numbers_;
  std::atomic<uint8_t> state_{0};
  std::atomic<bool> query_mode_{false};
  uint16_t next_ = 0, address_count_ = 0;
  std::mutex list_lock_;
  std::vector<std::string> fetched_;
  uint32_t query_start_ = 0;
  std::atomic<int32_t> url_index_{0};
  std::atomic<bool> waiting_{false};
  std::atomic<bool> map_list_done_{false};
  std::mutex mod_mutex_;  // the settings' mod folder, name and version, which a mod switch changes
  std::string announce_name_;  // kept after the first announcement
  std::mutex wake_mutex_;
  std::condition_variable wake_;
  std::atomic<bool> terminate_{false};
  std::mutex error_mutex_;
  std::string error_;
  std::thread thread_;
};

}  // namespace multiplayer
