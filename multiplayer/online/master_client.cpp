/*
 * Fetches the list of games from a master host over HTTP, asks the listed servers for their status
 * and collects the answers in a shared table; it also announces and removes the hosted game.
 * Refresh wakes a worker thread that first loads the list and then sends at most one status query
 * per pass. Answers enter through HandleStatusReply, and repeated KeepFresh calls requery or drop
 * the records. The run state is 0 for idle, 1 for working and 2 for finishing. Where both locks
 * are held, list_lock_ is taken before the table's lock.
 */
#include "multiplayer/online/master_client.h"

#include <stdexcept>
#include <utility>

#include "multiplayer/online/http_worker.h"
#include "multiplayer/online/scramble_text.h"
#include "multiplayer/online/service_form.h"

namespace multiplayer {

namespace {

// The signed difference keeps the comparison right when the 32-bit millisecond clock wraps: now 5
// and at 4294967291 differ by 10, so the time has passed. Equal times do not count as passed, and
// the two must lie less than 2^31 ms apart.
bool TimePassed(uint32_t now, uint32_t at) { return static_cast<int32_t>(now - at) > 0; }

}  // namespace

// An empty optional means the reply was not OK, which the caller treats differently from an OK
// reply with few entries. Entries come in pairs of address and user, hence the limit of twice the
// server maximum. The seed must be the one sent with the request.
std::optional<std::vector<std::string>> ReadGameList(std::string_view reply, int64_t seed) {
  if (!IsOkReply(reply)) return std::nullopt;
  std::vector<std::string> entries = SplitList(ScrambleText(OkPayload(reply), seed, TScrambleDirection::kUnscramble));
  if (entries.size() > kMaxMasterServers * 2) entries.resize(kMaxMasterServers * 2);
  return entries;
}

// --- TMSServers ------------------------------------------------------------------

int32_t TMSServers::Count() {
  std::lock_guard<std::mutex> hold(lock_);
  return static_cast<int32_t>(records_.size());
}

// Returns a copy, so the caller needs no lock afterwards. Another thread may delete records
// between Count and Get, so an index that was just valid can still throw.
TMSServerRecord TMSServers::Get(int32_t index) {
  std::lock_guard<std::mutex> hold(lock_);
  if (index < 0 || index >= static_cast<int32_t>(records_.size())) throw std::out_of_range("TMSServers.Get: bad index");
  return records_[static_cast<size_t>(index)];
}

void TMSServers::Add(TMSServerRecord record) {
  std::lock_guard<std::mutex> hold(lock_);
  if (records_.size() < kMaxMasterServers) records_.push_back(std::move(record));
}

void TMSServers::Delete(int32_t index) {
  std::lock_guard<std::mutex> hold(lock_);
  if (index >= 0 && index < static_cast<int32_t>(records_.size())) records_.erase(records_.begin() + index);
}

void TMSServers::UpdateStatus(int32_t index, int32_t maximum, int32_t players, uint32_t now) {
  std::lock_guard<std::mutex> hold(lock_);
  if (index < 0 || index >= static_cast<int32_t>(records_.size())) return;
  TMSServerRecord& r = records_[static_cast<size_t>(index)];
  r.maximum = maximum;
  r.players = players;
  r.due = now + kMasterRequeryMs;
  // A nonzero asked is the time of the open query: asked at 1000 and answered at 1080 gives a ping
  // of 80. Setting it to 0 afterwards marks the query as answered, which keeps KeepFresh from
  // dropping the record.
  if (r.asked != 0) r.ping = static_cast<int32_t>(now - r.asked);
  r.asked = 0;
}

std::vector<TMSServerRecord> TMSServers::Snapshot() {
  std::lock_guard<std::mutex> hold(lock_);
  return records_;
}

void TMSServers::Clear() {
  std::lock_guard<std::mutex> hold(lock_);
  records_.clear();
}

// --- TMasterServerThread ---------------------------------------------------------

TMasterServerThread::TMasterServerThread(TMasterSettings settings, TMatchNumbers& numbers)
    : settings_(std::move(settings)), numbers_(numbers) {
  // The fallbacks let the calls below go unchecked; without a random source the seed is 4 and
  // KEEPALIVE is 0.
  if (!settings_.now) settings_.now = [] { return 0u; };
  if (!settings_.random) settings_.random = [](int32_t low, int32_t) { return low; };
}

TMasterServerThread::~TMasterServerThread() {
  {
    // Setting the flag under the mutex keeps it from falling between the worker's check of the
    // wait condition and its sleep, where the notification would be lost. The join then waits for
    // the pass in progress, including a running HTTP request.
    std::lock_guard<std::mutex> hold(wake_mutex_);
    terminate_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void TMasterServerThread::Log(const std::string& line) const {
  if (settings_.log) settings_.log(line);
}

std::string TMasterServerThread::Form(std::initializer_list<std::pair<const char*, std::string>> fields) const {
  std::string form;
  for (const auto& [name, value] : fields) AddFormField(form, name, value);
  return form;
}

std::string TMasterServerThread::PortText() const {
  return std::to_string(settings_.server_port == -1 ? kServicesDefaultPort : settings_.server_port);
}

// The first call starts the worker and later calls reuse it. Clearing query_mode_ makes the next
// working pass load the list anew, even when a round of queries was under way.
void TMasterServerThread::Refresh() {
  if (settings_.disabled) return;
  {
    std::lock_guard<std::mutex> hold(wake_mutex_);
    query_mode_ = false;
    state_ = 1;
    if (!thread_.joinable()) thread_ = std::thread(&TMasterServerThread::Execute, this);
  }
  wake_.notify_all();
}

void TMasterServerThread::StopRefresh() {
  if (settings_.disabled) return;
  uint8_t working = 1;
  // Only a working state moves to finishing; an idle worker stays idle instead of being woken for
  // nothing.
  state_.compare_exchange_strong(working, 2);
}

std::string TMasterServerThread::CurrentHostName() const { return settings_.master_hosts[static_cast<size_t>(url_index_ & 1)]; }

std::string TMasterServerThread::TakeError() {
  // Taking the text also clears it, so each error is handed out once.
  std::lock_guard<std::mutex> hold(error_mutex_);
  return std::exchange(error_, std::string());
}

std::vector<std::string> TMasterServerThread::FetchedList() {
  std::lock_guard<std::mutex> hold(list_lock_);
  return fetched_;
}

void TMasterServerThread::Execute() {
  if (settings_.disabled) return;
  try {
    while (!terminate_) {
      const uint8_t state = state_;
      if (state == 0) {
        std::unique_lock<std::mutex> hold(wake_mutex_);
        // The condition is checked again under the mutex, so a Refresh that came just before the
        // wait is noticed.
        wake_.wait(hold, [this] { return terminate_ || state_ != 0; });
        continue;
      }
      if (state == 2) {
        uint8_t done = 2;
        // The exchange succeeds only if the state is still 2. A Refresh that has set it to 1 in
        // the meantime is kept and not overwritten with idle.
        state_.compare_exchange_strong(done, 0);
      } else if (!query_mode_) {
        FetchServerList();
      } else {
        QueryNextServer();
      }
      // Spaces the status queries at least about 1 ms apart, as each pass sends no more than one.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  } catch (const std::exception& e) {
    std::lock_guard<std::mutex> hold(error_mutex_);
    error_ = e.what();
  }
}

// Call with list_lock_ held, since it reads fetched_. The start time recorded here is the base for
// the pings of servers with an older protocol.
void TMasterServerThread::StartQuerying() {
  const size_t pairs = fetched_.size() / 2;
  query_mode_ = true;
  next_ = 0;
  address_count_ = static_cast<uint16_t>(pairs);
  query_start_ = settings_.now();
}

// Appends servers already in the table that the new list lacks, so that they are queried again and
// their replies still match an entry. Call with list_lock_ held; Snapshot takes the table's lock
// only for the copy.
void TMasterServerThread::MergeKnownServers() {
  for (const TMSServerRecord& r : servers.Snapshot()) {
    const std::string text = ServerAddressText(r.address, true);
    bool listed = false;
    for (size_t i = 0; i < fetched_.size(); i += 2) listed = listed || fetched_[i] == text;
    if (!listed && fetched_.size() / 2 < kMaxMasterServers) {
      fetched_.push_back(text);
      fetched_.push_back(r.user);
    }
  }
}

void TMasterServerThread::FetchServerList() {
  RequestMapList();
  // The same seed goes into the form and later unscrambles the reply, so it must stay unchanged
  // between the two.
  const int32_t seed = settings_.random(4, 13);
  std::string form = Form({{"ACTION", "GETLIST"},
                           {"PVER", std::to_string(kServicesProtocolVersion)},
                           {"VER", settings_.version},
                           {"GETTYPE", "LIST"},
                           {"SEED", std::to_string(seed)},
                           {"KEEPALIVE", std::to_string(settings_.random(0, 99999))}});
  if (settings_.server_port != -1) AddFormField(form, "PORT", std::to_string(settings_.server_port));
  // The low bit of the counter alternates between the two master hosts, 0, 1, 0, 1, so the refresh
  // after a failed one tries the other host.
  const int32_t index = url_index_.fetch_add(1) & 1;
  const std::string reply = HttpPost(settings_.master_urls[static_cast<size_t>(index)], form);
  // Locked only after the HTTP request, so FetchedList and status replies do not wait for the
  // network.
  std::lock_guard<std::mutex> hold(list_lock_);
  if (std::optional<std::vector<std::string>> list = ReadGameList(reply, seed)) {
    fetched_ = std::move(*list);
    const bool odd = fetched_.size() % 2 != 0;
    if (odd) Log("master server: a list with an odd number of entries (" + std::to_string(fetched_.size()) + ")");
    MergeKnownServers();
    // An odd count means the address and user pairs cannot be relied on, and fewer than two
    // entries hold no pair; either way the refresh ends without queries.
    if (odd || fetched_.size() < 2) {
      uint8_t working = 1;
      state_.compare_exchange_strong(working, 2);
    } else {
      StartQuerying();
    }
    return;
  }
  if (!reply.empty()) Log("master server: the list request was answered " + ReplyStatus(reply.substr(0, 200)));
  state_ = 2;
  fetched_.clear();
  MergeKnownServers();
  if (fetched_.size() >= 2) StartQuerying();
}

void TMasterServerThread::QueryNextServer() {
  TServerAddress to{};
  {
    std::lock_guard<std::mutex> hold(list_lock_);
    if (next_ >= address_count_ || static_cast<size_t>(next_) * 2 >= fetched_.size()) {
      uint8_t working = 1;
      state_.compare_exchange_strong(working, 2);
      return;
    }
    to = ParseServerAddress(fetched_[static_cast<size_t>(next_) * 2]);
    // Advances before the address is checked, so an entry that does not parse is skipped and
    // cannot hold up the round. The lock is released before the query is sent.
    ++next_;
  }
  if (to[0] == 2 && settings_.send_status_query) settings_.send_status_query(to, settings_.now());
}

void TMasterServerThread::HandleStatusReply(const TServerAddress& source, const TInfoReply& reply) {
  bool lookup = true;
  // The exchange lets exactly one reply clear the flag, which ends the wait in FindGame; that
  // reply does not reach the table.
  if (waiting_.compare_exchange_strong(lookup, false)) return;  // the reply answers a game lookup
  // For example, 3 players in 12 slots pass, while 5 in 4 or any count in 13 slots are dropped.
  if (reply.maximum < reply.players || reply.maximum > 12) {
    Log("master server: a status reply of " + ServerAddressText(source, true) + " with " +
        std::to_string(reply.players) + " players in " + std::to_string(reply.maximum) + " slots dropped");
    return;
  }
  const uint32_t now = settings_.now();
  TMSServerRecord record;
  bool listed = false;
  {
    std::lock_guard<std::mutex> hold(list_lock_);
    const std::string plain = ServerAddressText(source, false), full = ServerAddressText(source, true);
    for (size_t i = 0; i + 1 < fetched_.size(); i += 2) {
      // A list entry may be written in either of two address forms, so both are compared. A source
      // that matches no entry is ignored, so an unasked reply adds no server.
      if (fetched_[i] != plain && fetched_[i] != full) continue;
      listed = true;
      record.address = source;
      record.due = now + kMasterRequeryMs;
      record.players = reply.players;
      record.maximum = reply.maximum;
      record.user = fetched_[i + 1].substr(0, 20);
      record.game_number = reply.game_number;
      record.password = reply.password;
      record.reserved = reply.reserved;
      record.mod_folder = reply.mod_folder.substr(0, 20);
      record.mod_version = reply.mod_version.substr(0, 10);
      record.asked = 0;
      record.protocol = reply.protocol;
      // Below protocol 104 the ping counts from the start of the whole round: started at 1000 and
      // answered at 1250 gives 250, even if this server was asked later. From 104 on it counts
      // from the tick in the reply, and a tick of 0 leaves the ping at its default.
      if (reply.protocol < 104) {
        record.ping = static_cast<int32_t>(now - query_start_);
      } else {
        record.game_name = reply.game_name.substr(0, 40);
        record.host_name = reply.host_name.substr(0, 20);
        if (reply.query_tick != 0) record.ping = static_cast<int32_t>(now - reply.query_tick);
      }
      break;
    }
  }
  if (!listed) return;
  // list_lock_ is already released here. A known address is overwritten in place, which keeps its
  // index and leaves no duplicates; a new one is added only while there is room.
  std::lock_guard<std::mutex> hold(servers.lock_);
  for (TMSServerRecord& r : servers.records_) {
    if (r.address != source) continue;
    // The new record takes the place of the old one; the reply's counts set it
    // due again (UpdateStatus).
    r = record;
    r.due = now + kMasterRequeryMs;
    return;
  }
  if (servers.records_.size() < kMaxMasterServers) servers.records_.push_back(std::move(record));
}

// A record goes through two stages: once due has passed it is asked, and if no answer has reset
// asked by kMasterDropAfterMs after due, it is removed. An answer moves due forward and starts the
// cycle again.
void TMasterServerThread::KeepFresh() {
  if (settings_.disabled) return;
  const uint32_t now = settings_.now();
  std::vector<TServerAddress> ask;
  {
    std::lock_guard<std::mutex> hold(servers.lock_);
    for (size_t i = 0; i < servers.records_.size();) {
      TMSServerRecord& r = servers.records_[i];
      if (r.asked == 0 && TimePassed(now, r.due)) {
        // 0 means that no query is open, so a clock reading of 0 is stored as 1.
        r.asked = now == 0 ? 1 : now;
        ask.push_back(r.address);
      } else if (r.asked != 0 && TimePassed(now, r.due + kMasterDropAfterMs)) {
        Log("master server: " + ServerAddressText(r.address, true) + " stopped answering");
        servers.records_.erase(servers.records_.begin() + static_cast<std::ptrdiff_t>(i));
        // After the erase the next record sits at index i, so i must not advance.
        continue;
      }
      ++i;
    }
  }
  // Sent after the table's lock is released, so a slow send does not block the table and a
  // callback that uses it cannot deadlock.
  if (settings_.send_status_query)
    for (const TServerAddress& a : ask) settings_.send_status_query(a, now);
}

// Blocks for the HTTP request and then up to kFindGameWaitMs. It must not run on the thread that
// delivers status replies, or the awaited reply could not arrive. The address is returned only
// after a status reply has come in.
std::optional<TServerAddress> TMasterServerThread::FindGame(int32_t game_number) {
  if (settings_.disabled) return std::nullopt;
  const int32_t seed = settings_.random(4, 13);
  const std::string form = Form({{"ACTION", "GETLIST"},
                                 {"GETTYPE", "IP"},
                                 {"SEED", std::to_string(seed)},
                                 {"GID", std::to_string(game_number)},
                                 {"VER", settings_.version}});
  const std::string reply = HttpPost(settings_.master_urls[static_cast<size_t>(url_index_ & 1)], form);
  const std::string result =
      IsOkReply(reply) ? ScrambleText(OkPayload(reply), seed, TScrambleDirection::kUnscramble) : std::string("ERROR");
  if (result == "ERROR" || result == "TIMEOUT") return std::nullopt;
  const TServerAddress address = ParseServerAddress(result);
  if (address[0] != 2) return std::nullopt;
  // Raised before sending, because the reply may arrive before the send call returns.
  waiting_ = true;
  if (!settings_.send_status_query || !settings_.send_status_query(address, settings_.now())) {
    waiting_ = false;
    return std::nullopt;
  }
  // Waits for the reply on the wall clock, whatever clock the settings give.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFindGameWaitMs);
  while (waiting_) {
    if (std::chrono::steady_clock::now() >= end) {
      waiting_ = false;
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return address;
}

std::string TMasterServerThread::GetMyIp() {
  if (settings_.disabled) return "ERROR";
  const std::string reply = HttpPost(settings_.master_urls[1], Form({{"ACTION", "GETMYIP"}, {"VER", settings_.version}}));
  if (!IsOkReply(reply)) return "ERROR";
  // Only an address is taken from the reply.
  const std::string payload = OkPayload(reply);
  const TServerAddress parsed = ParseServerAddress(payload);
  return parsed[0] == 2 ? payload : "ERROR";
}

void TMasterServerThread::RequestMapList() {
  // The flag is set only after an OK reply, so a failed request is repeated at the next list
  // fetch.
  if (map_list_done_) return;
  std::string mod_folder;
  {
    std::lock_guard<std::mutex> hold(mod_mutex_);
    mod_folder = settings_.mod_folder;
  }
  const std::string form = Form({{"ACTION", "MAPS"},
                                 {"PVER", std::to_string(kServicesProtocolVersion)},
                                 {"VER", settings_.version},
                                 {"MOD", mod_folder},
                                 {"KEEPALIVE", std::to_string(settings_.random(0, 99999))}});
  const std::string reply = HttpPost(settings_.clan_url, form);
  if (!IsOkReply(reply)) return;
  std::vector<std::string> maps = SplitList(OkPayload(reply));
  if (maps.size() > kMaxMasterServers) maps.resize(kMaxMasterServers);
  if (settings_.map_list_received) settings_.map_list_received(maps);
  map_list_done_ = true;
}

void TMasterServerThread::SwitchMod(const std::string& folder, const std::string& name, const std::string& version) {
  {
    std::lock_guard<std::mutex> hold(mod_mutex_);
    settings_.mod_folder = folder;
    settings_.mod_name = folder.empty() ? std::string() : name;
    settings_.mod_version = folder.empty() ? std::string() : version;
  }
  // Makes the next list fetch ask for the maps of the new mod.
  map_list_done_ = false;
}

void TMasterServerThread::AnnounceGame(bool remove, char launch, const TAnnouncement& game) {
  // With no_listing a game is not added, but a removal is still sent and carries the setting.
  if (settings_.no_listing && !remove) return;
  std::string form;
  if (remove) {
    AddFormField(form, "ACTION", "DELETEGAME");
    AddFormField(form, "LAUNCH", std::string(1, launch));
    AddFormField(form, "MSNOLISTING", BoolToStr(settings_.no_listing));
  } else {
    // The name is fixed at the first announcement that finds one, so later changes of the player's
    // name do not alter it. The configured server name goes first, cut to 20 characters.
    if (announce_name_.empty()) {
      announce_name_ = settings_.server_name.substr(0, 20);
      if (announce_name_.empty() && settings_.player_name) announce_name_ = settings_.player_name().substr(0, 20);
    }
    AddFormField(form, "ACTION", "ADDGAME");
    AddFormField(form, "USER", announce_name_);
    AddFormField(form, "USER2", announce_name_);
    AddFormField(form, "PVER", std::to_string(kServicesProtocolVersion));
    AddFormField(form, "PW", game.has_password ? "1" : "0");
    AddFormField(form, "DEDI", "0");
    std::string language = settings_.language;
    for (char& c : language) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    AddFormField(form, "LANG", language);
    AddFormField(form, "MATCHID", "1");
  }
  // The numbers are stored one higher so that 0 can mean none: the server's 41 is kept as 42 and
  // sent back as 41.
  if (numbers_.first != 0) AddFormField(form, "QMSMATCHID", std::to_string(numbers_.first - 1));
  if (numbers_.second != 0) AddFormField(form, "QMNMATCHID", std::to_string(numbers_.second - 1));
  // The match description is added only when a game that got a number is removed with launch '1'
  // while its host is active.
  if (remove && launch == '1' && game.host_active && game.describe_match &&
      (numbers_.first != 0 || numbers_.second != 0))
    game.describe_match(form);
  AddFormField(form, "VER", settings_.version);
  {
    std::lock_guard<std::mutex> hold(mod_mutex_);
    if (!settings_.mod_folder.empty()) {
      AddFormField(form, "MODDIR", settings_.mod_folder);
      AddFormField(form, "MODNAME", settings_.mod_name);
      AddFormField(form, "MODVER", settings_.mod_version);
    } else {
      AddFormField(form, "MODDIR", "<NONE>");
      AddFormField(form, "MODNAME", "<NONE>");
    }
  }
  AddFormField(form, "PORT", PortText());
  AddFormField(form, "3PS", "0");
  for (const std::string& url : settings_.master_urls) {
    if (remove) {
      HttpQueueRequest(url, form, HttpCompletion());
    } else {
      // The completion holds its own copy of game, since it runs after this call's argument may be
      // gone. Both hosts get the same form, so it can run once for each.
      HttpQueueRequest(url, form, [this, game](const std::string& reply) { AnnounceGameDone(reply, game); });
    }
  }
}

void TMasterServerThread::AnnounceGameDone(const std::string& reply, const TAnnouncement& game) {
  if (!IsOkReply(reply)) return;
  const std::vector<std::string> entries = SplitList(OkPayload(reply));
  // Waits for the game server, giving up when the hosted game is gone (or after
  // 30 s, so that a lost server never holds the worker).
  for (int32_t waited = 0; game.server_ready; waited += 100) {
    // Positive means ready, negative means the game is gone, and 0 waits another 100 ms. Without a
    // callback the loop is skipped.
    const int32_t ready = game.server_ready();
    if (ready > 0) break;
    if (ready < 0 || waited >= 30000) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (entries.size() < 2) return;
  // An unreadable number becomes -1 and so is stored as 0, which means none.
  const int32_t number = static_cast<int32_t>(NumberOr(entries[1], -1)) + 1;
  if (entries[0] == "QMS") {
    numbers_.first = number;
  } else if (entries[0] == "QMN") {
    numbers_.second = number;
  } else {
    // An unknown tag stores nothing and skips the registration callback.
    return;
  }
  if (game.match_registered) game.match_registered();
}

}  // namespace multiplayer
