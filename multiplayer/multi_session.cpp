/*
 * Runs one player's end of a multiplayer session: finding servers, joining or hosting, mirroring
 * the lobby, exchanging commands, ticks and texts, and electing a new host when the old one is
 * lost. The client feeds datagrams to HandlePacket and periodic calls to ClientTimer, while the
 * public calls mostly queue data and wake it. Delivery rests on repetition: the status names what
 * this side holds, the reply names what the server holds, and what lags is asked for or sent
 * again. StartSearch comes before a join, which needs the client it creates. Several mutexes each
 * guard one group of the shared data.
 */
#include "multiplayer/multi_session.h"

#include <algorithm>

#include "foundation/errors.h"
#include "foundation/pascal.h"
#include "foundation/log_channels.h"
#include "foundation/text/language_texts.h"
#include "multiplayer/drop_log.h"
#include "multiplayer/installed_mods.h"
#include "platform/clock.h"

namespace multiplayer {

namespace {

// Lengths in the protocol's milliseconds (see TProtocolClock).
constexpr uint32_t kStatusPeriodMs = 1000;
// Each mtGameInfo from a server renews its entry for this long; FoundServerUpkeep drops the entry
// once the time has run out.
constexpr uint32_t kFoundServerLifeMs = 2000;
constexpr uint32_t kChatConnLostMs = 10000;
// In the chat room, 4 s without a status reply only sets server_silent, which a later reply clears
// again; 10 s (kChatConnLostMs) ends the session.
constexpr uint32_t kServerSilentMs = 4000;
// Three rules share this length: a running game marks the host as waited for, HandleHostLost
// believes a report of a lost host, and ElectHost stops counting a candidate that has not been
// heard.
constexpr uint32_t kHostSilentMs = 3000;
constexpr uint32_t kElectionStableMs = 2000;
constexpr uint32_t kElectionPatienceMs = 15000;
// With an unscaled clock LeaveGame blocks for at most about 1.1 s: 100 ms first, then 10 requests
// with 10 polls of 10 ms after each.
constexpr uint32_t kLeaveDelayMs = 100;
constexpr uint32_t kLeaveAnswerPollMs = 10;
// The join's resend step stays in wall-clock milliseconds: a join is answered
// at once, and a program that starts slowly keeps its whole budget of tries.
constexpr uint32_t kJoinStepMs = 200;

// The 32-bit count wraps around, so times are compared by their difference and not directly: with
// next = 0xFFFFFFF0 and now = 0x10 the difference is 32, hence due. Protocol lengths pass through
// settings_.clock.Wall before they are compared with it.
uint32_t SessionNow() { return platform::TickCountMilliseconds(); }

}  // namespace

// The type is read before the seal is opened, because it decides the key: open types load without
// one, the others need the key ReceiveKey picks by sender and type. Before a join has brought
// keys, sealed datagrams therefore end in the drop log and do not reach HandlePacket.
void TClient::DoPacket(const TSockAddr& source, int64_t length, const uint8_t* data) {
  TPacket packet;
  const int32_t type = DatagramType(data, length);
  TSealKey key{};
  bool loaded = false;
  if (type >= 0 && IsOpenType(static_cast<uint8_t>(type))) {
    loaded = LoadPacket(packet, data, length);
  } else if (type >= 0 && session_.ReceiveKey(source, static_cast<uint8_t>(type), key)) {
    loaded = LoadPacket(packet, data, length, key);
  }
  if (!loaded) {
    std::string from;
    AddressToText(source, true, from);
    session_.drops.Drop("a datagram of " + std::to_string(length) + " bytes from " + from + " (length or seal)");
    return;
  }
  session_.HandlePacket(source, packet);
}

void TClient::DoTimer() { session_.ClientTimer(); }

// The address plays no part: the message type alone tells whether the game's key or this player's
// own key seals a datagram.
bool TClient::SealKeyFor(const TSockAddr&, uint8_t type, TSealKey& key) { return session_.SendKey(type, key); }

namespace {

// The messages between players of a takeover, sealed with the game's key.
bool IsPeerType(uint8_t type) { return type == mtHostLost || type == mtTakeoverStatus || type == mtTakeoverReport; }

}  // namespace

// Returns false until a join reply with code 0 has stored the keys, and again after
// SetJoined(false) has wiped them. Messages between players need the shared game key, because
// own_key_ is the one the server gave to this player.
bool TMulti::SendKey(uint8_t type, TSealKey& key) const {
  foundation::TMutexLock lock(join_mutex_);
  if (!has_keys_) return false;
  key = IsPeerType(type) ? game_key_ : own_key_;
  return true;
}

// The key normally follows the type, as in SendKey. During a takeover the chosen candidate already
// sends as host, so its datagrams open with the key derived from own_key_ and its index, for
// example DeriveSealKey(own_key_, 2) for candidate 2. HandleTakeoverStatus reported that same key
// to it, and Adopt later makes it own_key_, after which the last branch serves.
bool TMulti::ReceiveKey(const TSockAddr& source, uint8_t type, TSealKey& key) const {
  foundation::TMutexLock lock(join_mutex_);
  if (!has_keys_) return false;
  if (IsPeerType(type)) {
    key = game_key_;
  } else if (ServerLost && chosen_candidate_ >= 0 &&
             SameAddress(source, candidates_[static_cast<size_t>(chosen_candidate_)].address)) {
    // The chosen candidate's first ticks come under the key for it as host.
    key = DeriveSealKey(own_key_, chosen_candidate_);
  } else {
    key = own_key_;
  }
  return true;
}

TMulti::TMulti(TMultiSettings settings) : drops("session"), settings_(std::move(settings)) {
  if (!IsInetAddress(settings_.discovery_address))
    settings_.discovery_address = MakeInetAddress(0xFFFFFFFF, kDefaultServerPort);
  // INT64_MIN marks that no game is set; SetJoined(true) replaces it by 0 and HandleOptions by the
  // server's seed.
  lobby.def.gameSeed = INT64_MIN;
}

TMulti::~TMulti() { Close(); }

std::u16string TMulti::StatusText() const {
  foundation::TMutexLock lock(join_mutex_);
  return status_text_;
}

// Clears only the address. Joined stays set, but HandlePacket then no longer recognises the
// server's datagrams, so the silence timers run on as if the host had gone quiet.
void TMulti::CutOffFromServer() {
  foundation::TMutexLock lock(join_mutex_);
  server_address_ = TSockAddr{};
}

TSockAddr TMulti::server_address() const {
  foundation::TMutexLock lock(join_mutex_);
  return server_address_;
}

int32_t TMulti::own_index() const {
  foundation::TMutexLock lock(const_cast<foundation::TMutex&>(lobby_mutex));
  return lobby.def.ownIndex;
}

// The three groups are cleared one after another, each under its own mutex, so no lock is held
// while the next is taken. Found servers and the lobby stay as they are.
void TMulti::ClearQueues() {
  {
    foundation::TMutexLock lock(lobby_changes_mutex_);
    queued_lobby_changes_.clear();
  }
  {
    foundation::TMutexLock lock(messages_mutex);
    messages.clear();
    game_texts.clear();
  }
  foundation::TMutexLock lock(commands_mutex);
  CommandsHist.Clear();
  Commands.Clear();
  MyCommands.Clear();
}

// A second call while OnLine clears the queues but keeps the running client. A new client gets its
// address, filter and clock before Start, because it may use them as soon as it runs.
void TMulti::StartSearch() {
  leave_pending = false;
  ClearQueues();
  if (OnLine) return;
  client_ = std::make_unique<TClient>(*this);
  client_->broadcast_address = settings_.discovery_address;
  client_->send_filter = settings_.send_filter;
  client_->clock = settings_.clock;
  client_->Start();
  OnLine = true;
  OffLine = false;
  GameState = NotConnected;
}

// LeaveGame goes first, while the client can still send mtLeave and hear the answer. StopServer is
// called again after the client has stopped, because handling a packet can create a standby server
// in BeginTakeover; in the other order one could appear after the stop.
void TMulti::Close() {
  LeaveGame();
  ClearQueues();
  OnLine = false;
  OffLine = true;
  if (client_) {
    client_->StopThread();
    client_.reset();
    foundation::TMutexLock lock(servers_mutex);
    found_servers.clear();
  }
  StopServer();
  if (Joined) Joined = false;
}

void TMulti::StopServer() {
  std::lock_guard<std::mutex> lock(server_mutex_);
  if (!server_) return;
  server_->Leave();
  server_.reset();
}

// The packet is just its type byte, written by the constructor of the temporary writer. Answers
// come in as mtGameInfo and fill found_servers in HandlePacket.
void TMulti::QueryLan() {
  if (OffLine || !client_) return;
  TPacket packet;
  TPacketWriter(packet, mtDiscover);
  client_->BroadcastPacket(packet);
}

void TMulti::QueryServer(const TSockAddr& address) {
  if (!client_) return;
  TPacket packet;
  TPacketWriter(packet, mtNamesQuery);
  client_->SendPacket(address, packet);
}

void TMulti::SendInfoQuery(const TSockAddr& address, uint32_t tick) {
  if (!client_) return;
  TPacket packet;
  WriteInfoQuery(packet, tick);
  client_->SendPacket(address, packet);
}

// The host plays as a client of its own server: the server is started, then joined through its
// loopback address like any other. host_ must be set before JoinGame, which puts it into the
// request and takes the long budget of tries from it. If the join fails, LeaveGame clears host_
// and stops the server again.
void TMulti::HostGame() {
  if (OffLine) return;
  TSockAddr loopback{};
  {
    std::lock_guard<std::mutex> lock(server_mutex_);
    if (!server_) {
      // A negative server_port selects the default port; other values are passed on as the port.
      const uint16_t port =
          settings_.server_port < 0 ? kDefaultServerPort : static_cast<uint16_t>(settings_.server_port);
      server_ = std::make_unique<TServer>(false, port, settings_.server);
      server_->send_filter = settings_.send_filter;
      server_->clock = settings_.clock;
      server_->Start();
      if (server_->socket_failed()) {
        server_.reset();
        foundation::TMutexLock join_lock(join_mutex_);
        status_text_ = u"Unable to create server";
        return;
      }
    }
    loopback = server_->loopback_address();
  }
  host_ = true;
  {
    foundation::TMutexLock lock(join_mutex_);
    server_address_ = loopback;
  }
  platform::SleepMilliseconds(1);
  if (!JoinGame(loopback)) LeaveGame();
}

// Has an answer only after a join was refused with code 6, the reply that carries the server's mod
// name. True with an empty folder means the server plays no mod; true with a folder names the
// installed one. The name is copied first, so join_mutex_ is not held during the lookup.
bool TMulti::ServerModInstalled(std::string& folder) const {
  std::string name;
  {
    foundation::TMutexLock lock(join_mutex_);
    if (join_code != 6) return false;
    name = server_mod_name_;
  }
  folder.clear();
  return name.empty() || FindInstalledMod(name, folder);
}

// Blocks until the client has handled the reply or the tries are used up. HandlePacket reports
// back through Joined and join_code, where 4 stands for no answer yet. join_waiting_ and
// join_target_ must be set before the first request goes out, since a reply that finds them unset
// is thrown away.
bool TMulti::JoinGame(const TSockAddr& address) {
  if (OffLine || Joined || !client_) return false;
  TJoinMessage join;
  join.player_name = settings_.player_name;
  join.version = settings_.protocol_version;
  join.server_address = address;
  join.host = host_ ? 1 : 0;
  join.mod_name = settings_.server.mod_name;
  join.mod_version = settings_.server.mod_version;
  join.mod_crc = settings_.server.mod_crc;
  join.password = settings_.password;
  TPacket packet;
  WriteJoin(packet, join);
  {
    foundation::TMutexLock lock(join_mutex_);
    join_waiting_ = true;
    join_target_ = address;
    join_code = 4;
    status_text_ = foundation::GetText(883);
  }
  // The lobby's join window shows this wait; here it is a plain loop that sends
  // the request every 200 ms while the budget lasts.
  int32_t budget = host_ ? 1000000 : settings_.command_line_join ? 150 : 20;
  uint32_t next_send = SessionNow();
  while (budget > 0 && join_code == 4 && !Joined) {
    if (static_cast<int32_t>(SessionNow() - next_send) >= 0) {
      // The last step of the budget sends nothing and only gives the request before it time to be
      // answered. With 20 steps, requests go out at 0, 200, up to 3600 ms, 19 in all, and the wait
      // ends at about 3800 ms. The command-line budget of 150 makes 149 requests in nearly 30 s.
      if (budget > 1) client_->SendPacket(address, packet);
      --budget;
      next_send = SessionNow() + kJoinStepMs;
    }
    platform::SleepMilliseconds(2);
  }
  uint8_t code = 0;
  {
    foundation::TMutexLock lock(join_mutex_);
    join_waiting_ = false;
    code = join_code;
  }
  // Joined decides, not the code: HandlePacket sets Joined before it stores join_code, so after a
  // successful join the code read above may still be 4.
  if (Joined) {
    foundation::TMutexLock lock(join_mutex_);
    status_text_.clear();
    return true;
  }
  std::u16string text;
  // A code still at 4, when the tries ran out, and any code not listed fall to the default, which
  // keeps text 883 from the wait.
  switch (code) {
    case 1: text = foundation::GetText(879); break;
    case 2: text = foundation::GetText(880); break;
    case 3: text = foundation::GetText(881); break;
    case 5: text = foundation::GetText(884); break;
    case 6: {
      // The session does not switch to the server's mod (the start window asks
      // the game program to): a mod this program has is named in the log.
      std::string folder;
      const bool installed = ServerModInstalled(folder);
      foundation::WriteLog(kMultiplayerLogChannel,
                           installed ? "the server plays " + (folder.empty() ? std::string("no mod") : "the mod " + folder) +
                                           ", which this program has"
                                     : std::string("the server plays a mod this program does not have"));
      text = foundation::GetText(1021);
      break;
    }
    case 7: text = foundation::GetText(1021); break;
    case 8: text = foundation::GetText(1023); break;
    case 9: text = u"Error: quel dll different"; break;
    case 10: text = foundation::GetText(1039); break;
    default: text = foundation::GetText(883); break;
  }
  foundation::TMutexLock lock(join_mutex_);
  status_text_ = text;
  return false;
}

// Does nothing when the state is already as asked. On joining, everything left from an earlier
// session is reset before Joined turns true, so ClientTimer and HandlePacket do not work on old
// queues or versions. The keys and the server address are not touched there, because the caller
// has already stored them.
void TMulti::SetJoined(bool on) {
  if (Joined == on) return;
  if (on) {
    {
      foundation::TMutexLock m(messages_mutex);
      foundation::TMutexLock c(commands_mutex);
      foundation::TMutexLock l(lobby_changes_mutex_);
      // With -1 the stream has to begin at tick 0: HandleTicks treats a packet starting later than
      // last_tick_received + 1 as a gap.
      last_tick_received = -1;
      own_command_counter_ = 0;
      lobby_change_sequence_ = 0;
      Commands.Clear();
      CommandsHist.Clear();
      MyCommands.Clear();
      queued_lobby_changes_.clear();
      messages.clear();
      game_texts.clear();
      game_texts_acknowledged_ = 0;
    }
    GameState = ChatRoom;
    game_locked = false;
    Loaded = false;
    team_screen_done = false;
    start_requested_ = false;
    server_silent = false;
    ChatConnLost = false;
    leave_pending = false;
    ServerLost = false;
    someone_waited_for = false;
    host_marked_silent_ = -1;
    current_host_index_ = 0;
    foundation::TMutexLock lock(lobby_mutex);
    // Versions start at 0, so the first list or option set with a higher version is taken;
    // playerCount 0 makes HandleStatusReply ask for both in any case.
    applied_player_list_version_ = 0;
    player_ids_version_ = avatars_version_ = 0;
    map_version_ = 0;
    checked_player_list_version_ = 0;
    lobby = TLobbyState{};
    lobby.def.gameSeed = 0;
  } else {
    GameState = NotConnected;
    foundation::TMutexLock lock(lobby_mutex);
    lobby.def.gameSeed = INT64_MIN;  // no game is set
  }
  Joined = on;
  // Done after Joined is false. Without keys, SendKey and ReceiveKey refuse sealed messages, so
  // late datagrams from the old server fail to load.
  if (!on) {
    foundation::TMutexLock lock(join_mutex_);
    server_address_ = {};
    has_keys_ = false;
    own_key_ = game_key_ = {};
  }
}

// A hosting player's server is stopped first. Then mtLeave is repeated until a status reply with
// in_game 0 clears Joined. If none comes, leave_pending makes the next ClientTimer end the session
// without an answer, so Joined may still be true when this returns.
void TMulti::LeaveGame() {
  host_ = false;
  StopServer();
  if (!Joined) return;
  if (!client_ || !client_->running()) {
    SetJoined(false);  // nothing can be sent or heard any more
    return;
  }
  platform::SleepMilliseconds(settings_.clock.Wall(kLeaveDelayMs));
  for (int i = 0; i < 10 && Joined; ++i) {
    Send(mtLeave);
    for (int wait = 0; wait < 10 && Joined; ++wait) platform::SleepMilliseconds(settings_.clock.Wall(kLeaveAnswerPollMs));
  }
  if (Joined) leave_pending = true;
}

// Notes which player list the setup check was made for. A newer list makes the check stale by
// itself: with version 5 checked and version 6 applied, the status reports both numbers and they
// differ.
void TMulti::MarkSetupChecked() {
  foundation::TMutexLock lock(lobby_mutex);
  checked_player_list_version_ = applied_player_list_version_;
  next_status_time_ = 0;
}

void TMulti::Send(uint8_t type) {
  TPacket packet;
  TPacketWriter(packet, type);
  SendPacketToServer(packet);
}

void TMulti::SendPacketToServer(TPacket& packet) {
  if (client_) client_->SendPacket(server_address(), packet);
}

// Besides keeping contact, the status tells the server how far this player is, and its reply
// drives HandleStatusReply. Each mutex is held only while its values are copied, not during the
// send. A status sent out of turn also moves the next regular one a full period on.
void TMulti::SendStatus() {
  TStatusMessage m;
  {
    foundation::TMutexLock lock(lobby_mutex);
    m.player_list_version = applied_player_list_version_;
    m.options_version = map_version_;
    m.checked_player_list_version = checked_player_list_version_;
  }
  m.loaded = Loaded ? 1 : 0;
  m.team_screen_done = team_screen_done ? 1 : 0;
  m.server_lost = ServerLost ? 1 : 0;
  {
    foundation::TMutexLock lock(commands_mutex);
    m.waiting_items = Commands.count();
  }
  TPacket packet;
  WriteStatus(packet, m);
  SendPacketToServer(packet);
  next_status_time_ = SessionNow() + settings_.clock.Wall(kStatusPeriodMs);
}

// The change is not sent here: ClientTimer sends the whole queue in the chat room until a status
// reply confirms it. Number and queue entry are made under one lock, so the queue stays sorted by
// number, which the removal in HandleStatusReply relies on. Note that b goes into the message
// before a.
void TMulti::SendLobbyRequest(uint8_t kind, int32_t value, const std::string& text, int32_t a, int32_t b) {
  if (!client_) return;
  {
    foundation::TMutexLock lock(lobby_changes_mutex_);
    TPacket packet;
    WriteLobbyChange(packet, {kind, ++lobby_change_sequence_, value, b, a, text});
    queued_lobby_changes_.push_back(packet);
  }
  client_->Wake();
}

// Only raises a flag; ClientTimer repeats mtStart while the state is ChatRoom, and a state change
// from the server ends the repetition. The mode is stored before the flag, so that a timer seeing
// the flag also sees the right mode.
void TMulti::RequestStart(uint8_t mode) {
  if (!IsHostActive()) return;
  start_mode_ = mode;
  start_requested_ = true;
  next_status_time_ = 0;
  if (client_) client_->Wake();
}

// The command stays in MyCommands and is sent again by each ClientTimer in a game until
// HandleTicks sees its echo, matched by id. The id holds the player number in the top 4 bits and
// the counter below: the fifth command of player index 2 is 0x30000005. A command takes effect
// here only through the ticks, like those of the other players.
void TMulti::SendGameString(const std::string& text) {
  if (text.empty()) return;
  {
    foundation::TMutexLock lock(commands_mutex);
    ++own_command_counter_;
    const TTickItem item = MakeTickItem(0, own_command_counter_ | command_id_prefix_, text, static_cast<int32_t>(SessionNow()));
    MyCommands.Add(item);
    // The list must hold the text unchanged, because HandleTicks compares the server's echo with
    // it.
    QUEL_ASSERT(MyCommands.Get(MyCommands.count() - 1).text() == item.text(), "procedure TMulti.SendGameString;",
                "PMulti");
  }
  if (client_) client_->Wake();
}

// The list is kept for the whole session, as the position of a text is its number. The text is
// sent once right away, and ClientTimer repeats it until the server's count of received texts
// passes that number.
void TMulti::AppendGameText(const std::string& text) {
  int32_t index = 0;
  {
    foundation::TMutexLock lock(messages_mutex);
    game_texts.push_back(text.substr(0, 255));
    index = static_cast<int32_t>(game_texts.size()) - 1;
  }
  SendGameText(index);
}

void TMulti::SendGameText(int32_t index) {
  TPacket packet;
  {
    foundation::TMutexLock lock(messages_mutex);
    if (index < 0 || index >= static_cast<int32_t>(game_texts.size())) return;
    WriteGameText(packet, {index, game_texts[static_cast<size_t>(index)].substr(0, 127)});
  }
  SendPacketToServer(packet);
}

// A pause travels as an ordinary game text and so is repeated until acknowledged. The local paused
// flag does not change here; it follows mtPause and the status replies.
void TMulti::SendPause() { AppendGameText("#PAUSE#"); }
void TMulti::SendUnpause() { AppendGameText("#UNPAUSE#"); }

// A chat text starts with one digit per recipient, then the byte 1, then the words: with three
// players in the lobby, "012", the byte 1 and "hello". The lobby's player count is used here, not
// the side table of the launched game.
void TMulti::SendChatToAll(const std::string& text) {
  std::string recipients;
  {
    foundation::TMutexLock lock(lobby_mutex);
    for (int32_t i = 0; i < lobby.def.playerCount; ++i) recipients.push_back(static_cast<char>('0' + i));
  }
  AppendGameText(recipients + '\x01' + text);
}

namespace {

// The side of a player in the launched game's side table, -1 for none.
int32_t SideOfPlayer(const foundation::TMultiDef& def, int32_t player) {
  for (int32_t side = 1; side <= 8; ++side) {
    const foundation::TMultiSide& s = def.Colors[static_cast<size_t>(side)];
    for (int32_t m = 0; m < s.memberCount && m < foundation::kMultiPlayers; ++m)
      if (s.members[static_cast<size_t>(m)] == player) return side;
  }
  return -1;
}

// Adds each member once, even when several sides list the same player or digits already holds it.
// Indexes outside the player table are skipped, since the table is read with them.
void AddMembers(const foundation::TMultiSide& s, const foundation::TMultiDef& def, bool spectators, std::string& digits) {
  for (int32_t m = 0; m < s.memberCount && m < foundation::kMultiPlayers; ++m) {
    const int32_t member = s.members[static_cast<size_t>(m)];
    if (member < 0 || member >= foundation::kMultiPlayers) continue;
    if (!spectators && def.players[static_cast<size_t>(member)].spectator != 0) continue;
    const char digit = static_cast<char>('0' + member);
    if (digits.find(digit) == std::string::npos) digits.push_back(digit);
  }
}

}  // namespace

// Text made only of blanks and control characters, or empty, is dropped. A spectator reaches all
// players; a player reaches the own side, the sides ticked in chat_sides and every spectator. Say
// players 0 and 1 are side 1, player 2 is side 2 and player 3 watches: with nothing ticked, player
// 0 sends to "013".
void TMulti::SendChat(const std::string& text) {
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<uint8_t>(c) < 33; })) return;
  const foundation::TMultiDef& def = foundation::MultiDef;
  const int32_t own = own_index();
  if (own < 0 || own >= foundation::kMultiPlayers) return;
  const foundation::TMultiPlayer& me = def.players[static_cast<size_t>(own)];
  if (me.active == 0 && me.spectator == 0) return;
  std::string digits;
  if (me.spectator != 0) {
    for (int32_t i = 0; i < def.playerCount && i < foundation::kMultiPlayers; ++i) digits.push_back(static_cast<char>('0' + i));
  } else {
    const int32_t own_side = SideOfPlayer(def, own);
    for (int32_t side = 1; side <= 8; ++side) {
      const foundation::TMultiSide& s = def.Colors[static_cast<size_t>(side)];
      if (s.memberCount > 0 && (side == own_side || chat_sides[static_cast<size_t>(side)] != 0))
        AddMembers(s, def, false, digits);
    }
    for (int32_t i = 0; i < def.playerCount && i < foundation::kMultiPlayers; ++i)
      if (def.players[static_cast<size_t>(i)].spectator != 0 && digits.find(static_cast<char>('0' + i)) == std::string::npos)
        digits.push_back(static_cast<char>('0' + i));
  }
  std::string name = me.name;
  std::erase(name, '\r');
  AppendGameText((digits + '\x01' + "[" + name + "#0]  " + text).substr(0, 255));
}

// Splits long chat into pieces of at most 90 characters, cut at the last blank if there is one;
// only the first piece gets "..." added. If the last blank among the first 90 is at index 84,
// characters 0 to 83 go out and the rest begins at 85. Without a blank the cut is hard at 90. Each
// round removes at least one character, so the loop ends.
void TMulti::SendChatWrapped(const std::string& text) {
  constexpr size_t kPiece = 90;
  if (text.size() <= kPiece) {
    SendChat(text);
    return;
  }
  std::string rest = text;
  bool first = true;
  while (!rest.empty()) {
    size_t cut = std::min(kPiece, rest.size());
    size_t next = cut;
    if (cut < rest.size()) {
      const size_t blank = rest.substr(0, cut).find_last_of(' ');
      if (blank != std::string::npos) {
        cut = blank;
        next = blank + 1;  // the blank is dropped
      }
    }
    std::string piece = foundation::Trim(rest.substr(0, cut));
    if (first) piece += "...";
    first = false;
    SendChat(piece);
    rest = rest.substr(next);
  }
}

// Unlike SendChat it adds no name, counts spectators who are members of a chosen side, and leaves
// out those who belong to none.
void TMulti::SendToSides(const std::string& text) {
  const foundation::TMultiDef& def = foundation::MultiDef;
  const int32_t own_side = SideOfPlayer(def, own_index());
  std::string digits;
  for (int32_t side = 1; side <= 8; ++side) {
    const foundation::TMultiSide& s = def.Colors[static_cast<size_t>(side)];
    if (s.memberCount > 0 && (side == own_side || chat_sides[static_cast<size_t>(side)] != 0))
      AddMembers(s, def, true, digits);
  }
  AppendGameText((digits + '\x01' + text).substr(0, 255));
}

// Each step carries a running number and is sent once; ClientTimer does not repeat it.
void TMulti::SendSpeedStep(int8_t step) {
  TPacket packet;
  WriteSpeed(packet, {step, ++speed_steps_});
  SendPacketToServer(packet);
}

void TMulti::SendWaitAnswer(uint8_t state) {
  TPacket packet;
  WriteByteMessage(packet, mtDropWaiting, state);
  SendPacketToServer(packet);
}

// Tells the players in the lobby that the host is lost; a receiver that also misses the host
// passes it on from HandleHostLost. The spreading ends by itself, since HandlePacket ignores
// mtHostLost once ServerLost is set. Addresses are copied first so that lobby_mutex is free during
// the sends.
void TMulti::SendDropWaited() {
  std::vector<TSockAddr> addresses;
  {
    foundation::TMutexLock lock(lobby_mutex);
    for (int32_t i = 0; i < lobby.def.playerCount && i < kMaxPlayers; ++i)
      addresses.push_back(lobby.net[static_cast<size_t>(i)].address);
  }
  for (const TSockAddr& a : addresses) {
    TPacket packet;
    TPacketWriter(packet, mtHostLost);
    if (client_) client_->SendPacket(a, packet);
  }
}

// Called from ClientTimer while not joined and in the chat room, not during a game. The
// servers_upkeep callback runs with servers_mutex held.
void TMulti::FoundServerUpkeep() {
  const uint32_t now = SessionNow();
  foundation::TMutexLock lock(servers_mutex);
  std::erase_if(found_servers, [&](const TFoundServer& s) { return static_cast<int32_t>(now - s.expiry) > 0; });
  if (online.servers_upkeep) online.servers_upkeep();
}

// The order of the checks matters: an overdue leave comes before everything else, and with the
// server lost only the election runs, since statuses, texts and commands would go to a host that
// is gone.
void TMulti::ClientTimer() {
  if (!Joined) {
    FoundServerUpkeep();
    leave_pending = false;
    return;
  }
  if (leave_pending) {
    leave_pending = false;
    SetJoined(false);
    return;
  }
  if (ServerLost) {
    ElectHost();
    return;
  }
  const uint32_t now = SessionNow();
  if (static_cast<int32_t>(now - next_status_time_) >= 0) SendStatus();
  int32_t texts = 0;
  {
    foundation::TMutexLock lock(messages_mutex);
    texts = static_cast<int32_t>(game_texts.size());
  }
  // Sends everything from the acknowledged count upward: with 5 texts and 3 acknowledged, texts 3
  // and 4 go out again.
  for (int32_t i = game_texts_acknowledged_; i < texts; ++i) SendGameText(i);
  switch (GameState.load()) {
    case ChatRoom: {
      // last_heard_ moves with status replies and the join reply, not with other datagrams. The
      // game branch below measures last_server_datagram_ instead, which every datagram from the
      // server renews.
      const uint32_t silence = now - last_heard_;
      if (silence > settings_.clock.Wall(kChatConnLostMs)) {
        ChatConnLost = true;
        SetJoined(false);
        return;
      }
      server_silent = silence > settings_.clock.Wall(kServerSilentMs);
      FoundServerUpkeep();
      std::vector<TPacket> queued;
      {
        foundation::TMutexLock lock(lobby_changes_mutex_);
        queued = queued_lobby_changes_;
      }
      for (TPacket& p : queued) SendPacketToServer(p);
      if (IsHostActive() && start_requested_) {
        TPacket packet;
        WriteByteMessage(packet, mtStart, start_mode_);
        SendPacketToServer(packet);
        SendStatus();
      }
      break;
    }
    case Game: {
      // A silent host does not end a running game. It is only marked as waited for, and
      // host_marked_silent_ remembers whom the mark was put on, so that HostHeardAgain can lift it
      // even after the host index has changed.
      if (now - last_server_datagram_ > settings_.clock.Wall(kHostSilentMs)) {
        foundation::TMutexLock lock(lobby_mutex);
        const int32_t host = current_host_index_;
        if (host >= 0 && host < kMaxPlayers) {
          lobby.net[static_cast<size_t>(host)].waited_for = 1;
          host_marked_silent_ = host;
        }
        someone_waited_for = true;
      }
      // A release lost just before the server holds its stream (for another
      // player behind) leaves this player short with no later packet to show
      // the gap. With nothing left to play and no new tick for a status
      // period, it asks for the ticks after its last, once a period; a server
      // that has none answers nothing.
      int32_t held_tick = 0;
      bool starving = false;
      {
        foundation::TMutexLock lock(commands_mutex);
        held_tick = last_tick_received;
        starving = Commands.count() == 0;
      }
      // A new tick restarts the wait. While commands are still queued the wait runs on without a
      // query, so if tick 120 came 1.5 s ago and its last command has just been taken, the query
      // goes out at once, naming 120.
      if (held_tick != starving_tick_) {
        starving_tick_ = held_tick;
        starving_since_ = now;
      } else if (starving && now - starving_since_ > settings_.clock.Wall(kStatusPeriodMs)) {
        starving_since_ = now;
        TPacket query;
        WriteInt32Message(query, mtResendTicks, held_tick);
        SendPacketToServer(query);
      }
      std::vector<TCommandMessage> resend;
      {
        foundation::TMutexLock lock(commands_mutex);
        // All own commands without an echo are sent again with their original ids and timestamps.
        // They are copied first, so commands_mutex is not held while sending.
        for (int32_t i = 0; i < MyCommands.count(); ++i) {
          const TTickItem& item = MyCommands.Get(i);
          resend.push_back({item.id, item.timestamp, std::string(item.text())});
        }
      }
      for (const TCommandMessage& m : resend) {
        TPacket packet;
        WriteCommand(packet, m);
        SendPacketToServer(packet);
      }
      break;
    }
    default:
      break;
  }
}

// Enters a session without a request from JoinGame. The address is stored first, because
// ClientTimer sends to it as soon as Joined is true.
void TMulti::TakeJoinedServer(const TSockAddr& server) {
  {
    foundation::TMutexLock lock(join_mutex_);
    server_address_ = server;
  }
  OffLine = false;
  OnLine = true;
  SetJoined(true);
}

// Works in stages: search and join messages need no session; the next ones need Joined; while the
// server is lost only the chosen candidate and takeover messages count; after that only the
// current server is heard. Handlers parse their whole packet before they change what it fills, so
// a malformed one ends as an ELoadError in the drop log and leaves lobby, messages and commands as
// they were.
void TMulti::HandlePacket(const TSockAddr& sender, const TPacket& packet) {
  try {
    const uint8_t type = packet.type();
    switch (type) {
      case mtGameInfo: {
        TGameSummary summary = ReadGameSummary(packet);
        foundation::TMutexLock lock(servers_mutex);
        // The address identifies a server, so repeated answers refresh one entry instead of adding
        // more.
        auto found = std::find_if(found_servers.begin(), found_servers.end(),
                                  [&](const TFoundServer& s) { return SameAddress(s.address, sender); });
        if (found == found_servers.end()) found = found_servers.insert(found_servers.end(), TFoundServer{sender, 0, {}});
        found->summary = std::move(summary);
        found->expiry = SessionNow() + settings_.clock.Wall(kFoundServerLifeMs);
        return;
      }
      case mtJoinReply: {
        const TJoinReplyMessage reply = ReadJoinReply(packet);
        {
          foundation::TMutexLock lock(join_mutex_);
          // A reply that comes after JoinGame stopped waiting is ignored; otherwise the player
          // would enter a session the caller already reported as failed.
          if (!join_waiting_) return;
          // Only the server asked answers: a reply from elsewhere would hand
          // this player another server's address and keys.
          if (!SameAddress(sender, join_target_)) {
            std::string from;
            AddressToText(sender, true, from);
            drops.Drop("mtJoinReply from " + from + ", which was not asked");
            return;
          }
          if (reply.code == 0) {
            own_key_ = reply.key;
            game_key_ = reply.game_key;
            has_keys_ = true;
            server_address_ = sender;
          }
        }
        // Both silence clocks must start before Joined turns true, or ClientTimer would measure
        // from an old time and could give up the new session at once.
        last_heard_ = SessionNow();
        last_server_datagram_ = SessionNow();
        // Joined first: the waiting join reads the code only when not joined.
        if (reply.code == 0) SetJoined(true);
        if (reply.code == 0 && !host_ && online.joined_as_guest) online.joined_as_guest();
        foundation::TMutexLock lock(join_mutex_);
        server_address_ = sender;
        server_mod_name_ = reply.code == 6 ? reply.mod_name : std::string();
        join_code = reply.code;
        return;
      }
      case mtInfo:
        if (online.info_received) online.info_received(sender, ReadInfo(packet));
        return;
      case mtNames:
      {
        // The start window shows them for the selected server.
        std::string names = ReadNames(packet);
        foundation::TMutexLock lock(servers_mutex);
        queried_names_ = std::move(names);
        return;
      }
      default:
        break;
    }
    if (!Joined) return;
    if (ServerLost) {
      // The first ticks or wait list from the chosen candidate show that it acts as host. Adopt
      // switches to it, and ticks are then taken at once, while a wait list only causes the
      // switch.
      if ((type == mtTicks || type == mtWaitList) && chosen_candidate_ >= 0 &&
          SameAddress(sender, candidates_[static_cast<size_t>(chosen_candidate_)].address)) {
        Adopt(sender);
        if (type == mtTicks) HandleTicks(packet);
        return;
      }
      if (type == mtHostLeaving) SendStatus();
      if (type == mtTakeoverStatus) HandleTakeoverStatus(sender, packet);
      return;
    }
    // Comes before the test of the sender, because this message is sent by other players and not
    // by the server.
    if (type == mtHostLost) {
      HandleHostLost(sender);
      return;
    }
    if (!SameAddress(sender, server_address())) return;
    last_server_datagram_ = SessionNow();
    if (host_marked_silent_ >= 0) HostHeardAgain();
    switch (type) {
      case mtStatusReply: HandleStatusReply(packet); break;
      case mtPlayerList: HandlePlayerList(packet); break;
      case mtPlayerIds: HandlePlayerIds(packet); break;
      case mtAvatars: HandleAvatars(packet); break;
      case mtOptions: HandleOptions(packet); break;
      case mtTicks: HandleTicks(packet); break;
      case mtMessage: HandleMessage(packet); break;
      case mtWaitList: HandleWaitList(packet); break;
      case mtHostLeaving: BeginTakeover(true); break;
      case mtPause: paused = ReadByteMessage(packet) != 0; break;
      default: break;
    }
  } catch (const foundation::ELoadError& e) {
    std::string from;
    AddressToText(sender, true, from);
    drops.Drop(MessageTypeName(packet.type()) + " from " + from + ": " + e.what());
  }
}

// Compares what the server holds with what this side holds and asks for what lags. A lost query or
// answer needs no timer of its own, since the next status reply finds the same difference again. A
// reply with in_game 0 means the server no longer counts this player in, and ends the session.
void TMulti::HandleStatusReply(const TPacket& packet) {
  const TStatusReplyMessage m = ReadStatusReply(packet);
  {
    foundation::TMutexLock lock(lobby_mutex);
    lobby.match_number1 = m.match_number1;
    lobby.match_number2 = m.match_number2;
  }
  if (online.match_numbers) online.match_numbers(m.match_number1, m.match_number2);
  if (m.in_game == 0) {
    last_heard_ = 0;
    SetJoined(false);
    return;
  }
  last_heard_ = SessionNow();
  bool ask_lists = false, ask_options = false, ask_ids = false, ask_avatars = false;
  {
    foundation::TMutexLock lock(lobby_mutex);
    ask_lists = m.player_list_version > applied_player_list_version_ || lobby.def.playerCount == 0;
    ask_options = m.options_version > map_version_ || lobby.def.playerCount == 0;
    // Logins and avatars are tied to one version of the player list, so they are asked for only
    // while a list is held and as long as their version differs from it.
    const bool list_held = applied_player_list_version_ > 0 && lobby.def.playerCount > 0;
    ask_ids = list_held && player_ids_version_ != applied_player_list_version_;
    ask_avatars = list_held && avatars_version_ != applied_player_list_version_;
  }
  if (ask_lists) Send(mtPlayerListQuery);
  // The logins and avatars of the list held, until they came.
  if (ask_ids) Send(mtPlayerIdsQuery);
  if (ask_avatars) Send(mtAvatarsQuery);
  if (ask_options) Send(mtOptionsQuery);
  int32_t held = 0;
  {
    foundation::TMutexLock lock(messages_mutex);
    held = static_cast<int32_t>(messages.size());
  }
  // Only the messages after those held are asked for: with 3 held and a count of 5 the query names
  // 3, and HandleMessage then takes 3 and 4 in order.
  if (held < m.message_count) {
    TPacket query;
    WriteInt32Message(query, mtMessagesQuery, held);
    SendPacketToServer(query);
  }
  game_texts_acknowledged_ = m.game_texts_received;
  paused = m.paused != 0;
  const uint8_t previous = GameState;
  GameState = m.state;
  // Fires once on the way from another state into Load or Game, so the step from Load to Game does
  // not start the game twice. A player who learns of Game directly still gets the call.
  if (previous != Load && previous != Game && (m.state == Load || m.state == Game) && online.game_started)
    online.game_started();
  ms_per_tick = m.ms_per_tick;
  {
    // Bit i stands for player i: a mask of 5 leaves players 0 and 2 active and clears the others.
    foundation::TMutexLock lock(lobby_mutex);
    for (int i = 0; i < kMaxPlayers; ++i)
      lobby.def.players[static_cast<size_t>(i)].active = (m.active_mask >> i) & 1;
  }
  foundation::TMutexLock lock(lobby_changes_mutex_);
  // Removes confirmed changes from the front, reading each number back from the packet. With 4, 5
  // and 6 queued and 5 confirmed, 4 and 5 go and the loop stops at 6, which is sent again.
  while (!queued_lobby_changes_.empty()) {
    TPacketReader r(queued_lobby_changes_.front());
    r.U8();
    if (r.I32() > m.last_lobby_change) break;
    queued_lobby_changes_.erase(queued_lobby_changes_.begin());
  }
}

// Replaces the whole table, so logins, avatars and the fields HandleAvatars sets are blank until
// they are fetched for the new version. An old or repeated version is ignored unless no players
// are held.
void TMulti::HandlePlayerList(const TPacket& packet) {
  const TPlayerListMessage m = ReadPlayerList(packet);
  foundation::TMutexLock lock(lobby_mutex);
  if (m.version <= applied_player_list_version_ && lobby.def.playerCount != 0) return;
  lobby.def.playerCount = m.count;
  lobby.def.ownIndex = m.own_index;
  // One is added so that player index 0 also gets a prefix other than zero; id 0 marks a tick
  // entry without a command.
  command_id_prefix_ = (m.own_index + 1) << 28;
  for (size_t i = 0; i < static_cast<size_t>(kMaxPlayers); ++i) {
    foundation::TMultiPlayer& p = lobby.def.players[i];
    TLobbyPlayerNet& n = lobby.net[i];
    // The counter comes from the ticks and not from the list, so it has to survive the reset;
    // SetUpStandbyServer hands it to the new host's player records.
    const int32_t kept_counter = n.last_command_counter;
    p = {};
    n = {};
    n.last_command_counter = kept_counter;
    if (i >= m.count) continue;
    const TPlayerListEntry& e = m.slots[i];
    p.name = e.name();
    p.active = 1;
    p.computer = e.computer;
    p.nation = e.nation;
    p.team = e.team;
    p.sideSlot = e.side_slot;
    p.position = e.position;
    p.colour = e.colour;
    p.sideValue = e.side_value;
    n.address = e.address;
    n.player_id = e.player_id();
    n.ready = e.ready;
    n.side_locked = e.side_locked;
    n.lobby_extra = e.extra;
  }
  someone_waited_for = false;
  // An empty list is stored as version -1, so the next status reply with a version of 0 or more
  // asks for the list again.
  applied_player_list_version_ = m.count == 0 ? -1 : m.version;
}

void TMulti::HandlePlayerIds(const TPacket& packet) {
  const TPlayerIdsMessage m = ReadPlayerIds(packet);
  foundation::TMutexLock lock(lobby_mutex);
  // Only the logins of the list this session holds: a reply that overtook its
  // player list is asked for again once the list came.
  if (m.version != applied_player_list_version_) return;
  for (int32_t i = 0; i < lobby.def.playerCount && i < kMaxPlayers; ++i) {
    TLobbyPlayerNet& n = lobby.net[static_cast<size_t>(i)];
    n.login_name = m.entries[static_cast<size_t>(i)].login;
    n.login_id = m.entries[static_cast<size_t>(i)].user_id;
  }
  player_ids_version_ = m.version;
}

void TMulti::HandleAvatars(const TPacket& packet) {
  const TAvatarsMessage m = ReadAvatars(packet);
  foundation::TMutexLock lock(lobby_mutex);
  if (m.version != applied_player_list_version_) return;
  ++avatars_taken_;
  for (int32_t i = 0; i < lobby.def.playerCount && i < kMaxPlayers; ++i) {
    const std::array<uint8_t, 17>& e = m.entries[static_cast<size_t>(i)];
    TLobbyPlayerNet& n = lobby.net[static_cast<size_t>(i)];
    // Each entry has 17 bytes: 0 to 13 are the avatar, then sex, spectator and dedicated. The
    // spectator mark therefore arrives here and not with the player list.
    std::copy(e.begin(), e.begin() + 14, n.avatar.begin());
    foundation::TMultiPlayer& p = lobby.def.players[static_cast<size_t>(i)];
    p.sex = e[14];
    p.spectator = e[15];
    p.dedicated = e[16];
  }
  avatars_version_ = m.version;
}

void TMulti::HandleOptions(const TPacket& packet) {
  const TOptionsMessage m = ReadOptions(packet);
  foundation::TMutexLock lock(lobby_mutex);
  // Takes only a newer version, so a delayed packet cannot bring back old options.
  if (m.version <= map_version_) return;
  map_version_ = m.version;
  game_locked = m.locked != 0;
  lobby.def.gameSeed = m.game_seed;
  lobby.def.mapName = m.map_name;
  lobby.clan_match = m.clan_match;
  lobby.setup_a = m.setup_a;
  lobby.setup_b = m.setup_b;
  for (size_t i = 0; i < m.values.size(); ++i) lobby.option_values[i] = m.values[i];
  // The message counts teams from 0 and the lobby from 1, so value 0 belongs to team 1; entry 0 of
  // the lobby is left alone.
  for (size_t t = 0; t < 8; ++t) lobby.team_map_slots[t + 1] = m.team_map_slots[t];
}

void TMulti::HandleMessage(const TPacket& packet) {
  const TMessageMessage m = ReadMessage(packet);
  foundation::TMutexLock lock(messages_mutex);
  if (m.index != static_cast<int32_t>(messages.size())) return;  // a gap: the status reply asks again
  messages.push_back(m.record);
}

// The kind tells which flags the list carries: Load fills loaded, Game fills waited_for, and
// others change nothing. A Game list replaces all marks, including one set by this client's own
// silence timer.
void TMulti::HandleWaitList(const TPacket& packet) {
  const TWaitListMessage m = ReadWaitList(packet);
  bool any = false;
  foundation::TMutexLock lock(lobby_mutex);
  for (size_t i = 0; i < static_cast<size_t>(kMaxPlayers); ++i) {
    if (m.kind == Load) lobby.net[i].loaded = m.flags[i];
    if (m.kind == Game) {
      lobby.net[i].waited_for = m.flags[i];
      any = any || m.flags[i] != 0;
    }
  }
  if (m.kind == Game) someone_waited_for = any;
}

// Takes ticks strictly in order. With tick 10 as the last, a packet starting at 12 is dropped
// whole and tick 10 is named in a query, while one with 9 to 12 yields only 11 and 12.
// CommandsHist keeps each tick whole for a possible standby server; Commands gets the single
// commands to be played, including the empty entries of ticks without any.
void TMulti::HandleTicks(const TPacket& packet) {
  const TTicksMessage m = ReadTicks(packet);
  // Every command of the packet is split and checked before any is taken.
  std::vector<std::vector<TTickItem>> commands;
  commands.reserve(m.ticks.size());
  for (const TTickItem& entry : m.ticks) {
    commands.push_back(SplitTickText(entry));
    for (const TTickItem& c : commands.back()) {
      // The shift is done unsigned because player number 8 sets the sign bit; a signed shift would
      // give a negative number.
      const int32_t player = static_cast<int32_t>(static_cast<uint32_t>(c.id) >> 28);
      if (c.id != 0 && (player < 1 || player > kMaxPlayers)) {
        throw foundation::ELoadError("mtTicks payload: tick " + std::to_string(c.tick) + " holds a command of player " +
                                     std::to_string(player));
      }
      if (c.id == 0 && c.text_length != 0)
        throw foundation::ELoadError("mtTicks payload: tick " + std::to_string(c.tick) + " holds a command without id");
    }
  }
  {
    foundation::TMutexLock lock(commands_mutex);
    if (m.first_tick > last_tick_received + 1) {
      TPacket query;
      WriteInt32Message(query, mtResendTicks, last_tick_received);
      SendPacketToServer(query);
      return;
    }
    for (size_t t = 0; t < m.ticks.size(); ++t) {
      const TTickItem& entry = m.ticks[t];
      if (entry.tick <= last_tick_received) continue;
      last_tick_received = entry.tick;
      TTickItem kept = entry;
      kept.sent = 1;
      CommandsHist.Add(kept.tick, kept.id, kept.text(), kept.timestamp);
      for (const TTickItem& c : commands[t]) {
        Commands.Add(c);
        if (c.id == 0) continue;
        {
          foundation::TMutexLock lobby_lock(lobby_mutex);
          // Splits the id again: 0x30000005 gives player index 2 and counter 5. lobby_mutex is
          // taken here while commands_mutex is held, so code that needs both must take them in
          // this order.
          lobby.net[static_cast<size_t>((static_cast<uint32_t>(c.id) >> 28) - 1)].last_command_counter = c.id & 0x0FFFFFFF;
        }
        // The echo proves that the server has the command, so it is no longer sent again. Ids are
        // unique within the list, hence the stop after the first match.
        for (int32_t i = 0; i < MyCommands.count(); ++i) {
          if (MyCommands.Get(i).id != c.id) continue;
          if (MyCommands.Get(i).text() != c.text()) drops.Drop("the echo of an own command with a different text");
          MyCommands.Delete(i);
          break;
        }
      }
    }
  }
  // Reached even when all ticks of the packet were already held: a stream without a gap shows that
  // the server is sending, so all waiting marks are lifted.
  foundation::TMutexLock lock(lobby_mutex);
  for (TLobbyPlayerNet& n : lobby.net) n.waited_for = 0;
  someone_waited_for = false;
}

void TMulti::HostHeardAgain() {
  // The mark came from this client's own silence timer: with the host heard
  // again it is no longer waited for. Left standing, it would hold a client
  // whose unplayed ticks hold the server's releases, and neither would move.
  // The mark is lifted from the player it was set on: after a takeover that
  // is the lost host, not the new one.
  const int32_t host = host_marked_silent_;
  host_marked_silent_ = -1;
  foundation::TMutexLock lock(lobby_mutex);
  if (host >= 0 && host < kMaxPlayers) lobby.net[static_cast<size_t>(host)].waited_for = 0;
  someone_waited_for = std::any_of(lobby.net.begin(), lobby.net.end(), [](const TLobbyPlayerNet& n) { return n.waited_for != 0; });
}

// A report counts only if it comes from a lobby player's address and this client has itself not
// heard the host for 3 s. One player with a bad connection thus cannot start a takeover for those
// who still hear the host. An accepted report is passed on to the others.
void TMulti::HandleHostLost(const TSockAddr& sender) {
  bool from_lobby = false;
  {
    foundation::TMutexLock lock(lobby_mutex);
    for (int32_t i = 0; i < lobby.def.playerCount && i < kMaxPlayers; ++i)
      from_lobby = from_lobby || SameAddress(lobby.net[static_cast<size_t>(i)].address, sender);
  }
  std::string from;
  AddressToText(sender, true, from);
  if (!from_lobby) {
    drops.Drop("mtHostLost from " + from + ", which is no player address of the lobby");
    return;
  }
  if (SessionNow() - last_server_datagram_ < settings_.clock.Wall(kHostSilentMs)) {
    drops.Drop("mtHostLost from " + from + " while the host is heard");
    return;
  }
  BeginTakeover(false);
  SendDropWaited();
}

// announced is true when the host itself said it is leaving; its player is then made inactive and
// its address cleared at once. A repeated call only sends a status. ServerLost is set before
// SendStatus, so the status already carries it.
void TMulti::BeginTakeover(bool announced) {
  if (ServerLost) {
    SendStatus();
    return;
  }
  if (IsHostActive() && announced) {
    SetJoined(false);
    return;
  }
  candidates_ = {};
  if (announced) {
    foundation::TMutexLock lock(lobby_mutex);
    const int32_t host = current_host_index_;
    if (host >= 0 && host < kMaxPlayers) {
      lobby.def.players[static_cast<size_t>(host)].active = 0;
      lobby.net[static_cast<size_t>(host)].address = {};
    }
  }
  chosen_candidate_ = -1;
  chosen_time_ = SessionNow();
  takeover_began_ = chosen_time_;
  ServerLost = true;
  SendStatus();
  std::lock_guard<std::mutex> lock(server_mutex_);
  if (server_) {
    server_->state = FindServer;
    return;
  }
  // Without a standby server this player cannot become host, but still answers candidates and can
  // adopt one.
  if (!settings_.standby_server) return;
  server_ = std::make_unique<TServer>(true, 0, settings_.server);
  server_->send_filter = settings_.send_filter;
  server_->clock = settings_.clock;
  server_->Start();
  if (server_->socket_failed()) {
    server_.reset();
    return;
  }
  SetUpStandbyServer(*server_, announced);
}

// Gives the new server all it needs to go on with the game: tick history, player records, names
// and keys. Inactive players are copied too, so that record i stays lobby player i, which the host
// index and the key derivation depend on.
void TMulti::SetUpStandbyServer(TServer& s, bool announced) {
  s.ms_per_tick = 35;
  {
    foundation::TMutexLock lock(commands_mutex);
    // The history has one entry per tick without gaps, so its start follows from its length: with
    // last tick 120 and 100 entries it begins at 21. The assertion below checks this.
    s.first_tick = last_tick_received - CommandsHist.count() + 1;
    s.next_tick = last_tick_received;
    s.announce_leaving = announced;
    for (int32_t i = 0; i < CommandsHist.count(); ++i) {
      const TTickItem& item = CommandsHist.Get(i);
      s.history->Add(item.tick, item.id, item.text(), item.timestamp);
      s.history->Get(s.history->count() - 1).sent = 1;  // released by the old host
    }
    QUEL_ASSERT(CommandsHist.count() == 0 || s.history->Get(0).tick == s.first_tick, "", "PMulti");
  }
  {
    foundation::TMutexLock lock(lobby_mutex);
    for (int32_t i = 0; i < lobby.def.playerCount && i < kMaxPlayers; ++i) {
      const foundation::TMultiPlayer& p = lobby.def.players[static_cast<size_t>(i)];
      const TLobbyPlayerNet& n = lobby.net[static_cast<size_t>(i)];
      TClientInfo c;
      c.active = p.active;
      c.left = p.active == 0 ? 1 : 0;
      c.computer = p.computer;
      c.address = n.address;
      c.public_address = n.address;
      c.name = p.name;
      c.player_id = n.player_id;
      c.last_command_counter = n.last_command_counter;
      c.last_heard = SessionNow();
      s.players.push_back(std::move(c));
    }
    s.own_player_index = lobby.def.ownIndex;
    const int32_t host = current_host_index_;
    // The lost host is gone for this game: its record counts as left, so that
    // the new host's stream never waits for it.
    if (host >= 0 && host < static_cast<int32_t>(s.players.size())) {
      s.players[static_cast<size_t>(host)].active = 0;
      s.players[static_cast<size_t>(host)].left = 1;
      s.players[static_cast<size_t>(host)].address = {};
    }
    s.lost_host_index = host;
    if (host >= 0 && host < lobby.def.playerCount) s.lost_host_name = lobby.def.players[static_cast<size_t>(host)].name;
    if (lobby.def.ownIndex >= 0 && lobby.def.ownIndex < kMaxPlayers)
      s.own_name = lobby.def.players[static_cast<size_t>(lobby.def.ownIndex)].name;
  }
  {
    foundation::TMutexLock lock(join_mutex_);
    s.game_key = game_key_;
    const int32_t own = s.own_player_index;
    if (own >= 0 && own < static_cast<int32_t>(s.players.size())) {
      // This player's own record gets the key derived for its own index, the one ElectHost
      // switches to on winning. The other players send theirs in the reports from
      // HandleTakeoverStatus.
      s.players[static_cast<size_t>(own)].key = DeriveSealKey(own_key_, own);
      s.players[static_cast<size_t>(own)].has_key = true;
    }
  }
  // The server has been running since Start, so handling of packets and timers is switched on
  // last, when the history and player records are complete.
  s.state = FindServer;
  s.packet_enabled = true;
  s.timer_enabled = true;
}

// Another session's standby server presents itself, and the report tells it where this player
// stands and which key to use. Only the IPv4 address is compared with the lobby, because a standby
// server has a socket of its own and so another port than the player's client. The check also
// proves own_index in range before it selects a candidate.
void TMulti::HandleTakeoverStatus(const TSockAddr& sender, const TPacket& packet) {
  const TTakeoverStatusMessage m = ReadTakeoverStatus(packet);
  bool known = false;
  {
    foundation::TMutexLock lock(lobby_mutex);
    known = m.own_index >= 0 && m.own_index < lobby.def.playerCount && m.own_index < kMaxPlayers &&
            AddressIpv4(lobby.net[static_cast<size_t>(m.own_index)].address) == AddressIpv4(sender);
  }
  if (!known) {
    std::string from;
    AddressToText(sender, true, from);
    drops.Drop("mtTakeoverStatus for player " + std::to_string(m.own_index) + " from " + from +
               ", which is not that player's host");
    return;
  }
  TCandidate& c = candidates_[static_cast<size_t>(m.own_index)];
  c.in_sync = m.in_sync;
  c.next_tick = m.next_tick;
  c.address = sender;
  c.heard = true;
  c.last_heard = SessionNow();
  TTakeoverReportMessage report;
  {
    foundation::TMutexLock lock(commands_mutex);
    report.last_tick = last_tick_received;
  }
  {
    foundation::TMutexLock lock(join_mutex_);
    // Each candidate gets a key made for its index, so whichever wins, ReceiveKey and Adopt can
    // derive the same one here without another exchange.
    report.key = DeriveSealKey(own_key_, m.own_index);
  }
  report.game_texts_received = game_texts_acknowledged_;
  {
    foundation::TMutexLock lock(messages_mutex);
    report.messages_held = static_cast<int32_t>(messages.size());
  }
  TPacket reply;
  WriteTakeoverReport(reply, report);
  if (client_) client_->SendPacket(sender, reply);
}

void TMulti::ElectHost() {
  // Every session must choose the same new host, and it must be the one that
  // holds the most of the lost host's stream: the others hold a part of it, and
  // a host that lacked ticks another player already ran would release them
  // again with other commands. So the best is the candidate with the greatest
  // next tick (ties: the lowest index), among those heard lately; and a session
  // takes over only once it has heard every other player still in the game and
  // every one has reported to its standby server, or once the takeover has
  // waited kElectionPatienceMs (a player lost as well is not waited for longer).
  const uint32_t now = SessionNow();
  const uint32_t life = settings_.clock.Wall(kHostSilentMs);
  const int32_t lost = current_host_index_;
  int32_t best = -1;
  for (int32_t i = 0; i < kMaxPlayers; ++i) {
    const TCandidate& c = candidates_[static_cast<size_t>(i)];
    if (i == lost || !c.heard || now - c.last_heard > life) continue;
    if (best < 0 || c.next_tick > candidates_[static_cast<size_t>(best)].next_tick) best = i;
  }
  if (best < 0) return;
  // A change of the best candidate restarts the stable period, so it must lead for more than 2 s
  // before it can take over. Sessions whose best is another player only keep the choice and wait
  // for that host's first ticks.
  if (best != chosen_candidate_) {
    chosen_candidate_ = best;
    chosen_time_ = now;
    return;
  }
  const int32_t own = own_index();
  if (best != own || now - chosen_time_ <= settings_.clock.Wall(kElectionStableMs)) return;
  if (now - takeover_began_ <= settings_.clock.Wall(kElectionPatienceMs)) {
    int32_t players = 0;
    bool all_heard = true;
    {
      foundation::TMutexLock lock(lobby_mutex);
      for (int32_t i = 0; i < lobby.def.playerCount && i < kMaxPlayers; ++i) {
        const foundation::TMultiPlayer& p = lobby.def.players[static_cast<size_t>(i)];
        // The lost host, inactive players and computer players never report, so they are not
        // counted; this player is. With four entries, one the lost host and one a computer, both
        // remaining players must be heard and in_sync must reach 2.
        if (i == lost || p.active == 0 || p.computer != 0) continue;
        ++players;
        all_heard = all_heard && candidates_[static_cast<size_t>(i)].heard;
      }
    }
    if (!all_heard || candidates_[static_cast<size_t>(own)].in_sync < players) return;
  }
  {
    std::lock_guard<std::mutex> lock(server_mutex_);
    if (!server_) return;
    // From here on this player is the host: the server is told to take over, and the client is
    // pointed at it by the address its own status came from, with the key derived for the same
    // index.
    server_->take_over = true;
  }
  {
    foundation::TMutexLock lock(join_mutex_);
    server_address_ = candidates_[static_cast<size_t>(best)].address;
    own_key_ = DeriveSealKey(own_key_, best);
  }
  current_host_index_ = best;
  // Restarts the silence clock, which has been running since the old host fell quiet; otherwise
  // ClientTimer would mark the new host as silent straight away.
  last_server_datagram_ = SessionNow();
  ServerLost = false;
}

// The other side of ElectHost: this player follows the host it had chosen. own_key_ is derived
// exactly once, and clearing ServerLost stops ReceiveKey from deriving again on top of it. The own
// standby server is ended, since another one now continues the stream.
void TMulti::Adopt(const TSockAddr& sender) {
  {
    foundation::TMutexLock lock(join_mutex_);
    server_address_ = sender;
    own_key_ = DeriveSealKey(own_key_, chosen_candidate_);
  }
  current_host_index_ = chosen_candidate_;
  last_server_datagram_ = SessionNow();
  {
    std::lock_guard<std::mutex> lock(server_mutex_);
    if (server_) {
      server_->state = Undef;
      server_->StopThread();
      server_.reset();
    }
  }
  ServerLost = false;
}

}  // namespace multiplayer
