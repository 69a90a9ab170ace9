/*
 * Runs the host's side of a multiplayer game over datagrams: it admits players to a lobby, keeps
 * their records and the options, then numbers the ticks and sends them out with the players'
 * commands. DoPacket opens the seal, TakePacket notes the sender and Dispatch picks the handler by
 * type and state; DoTimer drives time-outs, the loading wait and the release of ticks. The state
 * goes from ChatRoom, by way of Load or directly, to Game; a standby server goes from FindServer
 * to Game. The socket thread owns the lists, and versions, counters and repeated replies make up
 * for lost datagrams.
 */
#include "multiplayer/game_server.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <random>

#include "foundation/errors.h"
#include "foundation/pascal.h"
#include "platform/clock.h"
#include "simulation/definitions/game_ids.h"

namespace multiplayer {

namespace {

constexpr int32_t kHistorySize = 2000;
// The timer releases this many ticks at once, so its period is five tick lengths: 35 ms per tick
// makes 175 ms. SendStatusReply divides the period by 5 and HandleSpeed multiplies by 5, so those
// literals must change together with this one.
constexpr int32_t kTicksPerRelease = 5;
// Lengths in the protocol's milliseconds (see TProtocolClock).
constexpr uint32_t kChatRoomTimeoutMs = 5000;
// Silence of this length stops the release of ticks for everybody; only after kDropWaitMs may a
// player's request drop the silent one, which leaves it 7000 ms to come back.
constexpr uint32_t kSilentMs = 3000;
constexpr uint32_t kDropWaitMs = 10000;
// How long a pause forced by HandleResendTicks lasts before GameTimer lifts it.
constexpr int32_t kSyncPauseMs = 3000;
constexpr uint32_t kNotInGameSpacingMs = 100;
constexpr uint32_t kLeavingPollMs = 50;

// The players' lobby changes other than the host's are limited to their own record.
constexpr std::array<uint8_t, 16> kGuestLobbyKinds = {0, 1, 2, 3, 5, 6, 7, 8, 9, 15, 17, 18, 19, 20, 21, 22};

// 52 bytes of 0xFF, except that the first two hold 400 with the low byte first: 400 is 0x190, so
// they are 0x90 and 0x01. Lobby changes 21 and 22 cut their text to the same 52 bytes.
std::string SetupBlockDefault() {
  std::string block(52, '\xFF');
  block[0] = static_cast<char>(400 & 0xFF);
  block[1] = static_cast<char>(400 >> 8);
  return block;
}

// The cast to unsigned char is needed: std::tolower is undefined for the negative values a plain
// char can hold. HandleJoin uses this so that mod names match without regard to case.
std::string LowerAscii(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

uint32_t ServerNow() { return platform::TickCountMilliseconds(); }

}  // namespace

// The state's number is the index into the table, so the names must stay in the order of the state
// values; 8 and above give "?".
const char* ServerStateName(uint8_t state) {
  static constexpr const char* kNames[] = {"Undef", "ChatRoom", "PeopleRoom", "Load",
                                          "Game",  "NotConnected", "FindServer", "MasterWait"};
  return state < 8 ? kNames[state] : "?";
}

TServer::TServer(bool standby, uint16_t port, TServerSettings settings)
    : TSockThread(!standby, port, standby, 150), standby_(standby), settings_(std::move(settings)) {
  // A smaller limit is raised to 40 ticks, which is eight releases, so that a short gap in a
  // player's ticks does not pause the game for everybody (see HandleResendTicks).
  settings_.ask_ticks_limit = std::max(settings_.ask_ticks_limit, 40);
}

// The thread has to end here, while this class's members still exist, because its callbacks
// DoPacket and DoTimer work on them; a stop left to the base class would come after they were
// destroyed.
TServer::~TServer() { StopThread(); }

void TServer::DoStart() {
  players.clear();
  computers.clear();
  first_tick = 0;
  next_tick = 0;
  history = std::make_unique<TTickHist>(kHistorySize, "ServerTickHistory");
  game_key = RandomSealKey();  // a standby server's is set by its session
  std::minstd_rand random(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  // The mask clears the sign bit, so the seed is never negative.
  game_seed_ = static_cast<int32_t>(random() & 0x7FFFFFFF);
  options_version_ = 1;
  // In ChatRoom joins are taken. In FindServer the only player message taken is the takeover
  // report, until StandbyTimer changes the state to Game.
  state = standby_ ? FindServer : ChatRoom;
  auto_resume_ms_ = 0;
  setup_a_ = SetupBlockDefault();
  setup_b_ = SetupBlockDefault();
}

// Nothing acknowledges this notice, so it goes out four times with three pauses between, about 300
// protocol milliseconds in all. In a running game Leave does the telling instead, with
// acknowledgements.
void TServer::DoStop() {
  if (state == ChatRoom) {
    for (int round = 0; round < 4; ++round) {
      for (const TClientInfo& p : players) SendNotInGame(p.address);
      if (round < 3) platform::SleepMilliseconds(clock.Wall(kNotInGameSpacingMs));
    }
  }
}

// Called from a thread other than the socket thread. When no game runs it only stops the thread,
// and DoStop then tells a lobby's players.
void TServer::Leave() {
  if (running() && started() && !socket_failed() && state == Game) {
    // The socket thread owns the lists: it sends the notices on each wake-up
    // (SendHostLeaving) and records the acknowledgements; this thread only polls.
    leaving_ = true;
    // At most 20 rounds of two 50 ms waits, so 2000 protocol milliseconds, after which the server
    // stops even if somebody has not answered. Both loops test the flag, so the last
    // acknowledgement ends the wait early.
    for (int round = 0; round < 20 && !all_acknowledged; ++round) {
      Wake();
      for (int wait = 0; wait < 2 && !all_acknowledged; ++wait) platform::SleepMilliseconds(clock.Wall(kLeavingPollMs));
    }
  }
  StopThread();
}

// Runs on each wake-up or timer pass while leaving and sends the notice again to those who have
// not acknowledged it. The host's own player is marked beforehand, as it needs no telling.
// HandleStatus records the others' answers.
void TServer::SendHostLeaving() {
  if (own_player_index >= 0 && own_player_index < static_cast<int32_t>(players.size()))
    players[static_cast<size_t>(own_player_index)].acknowledged_host_leaving = 1;
  bool all = true;
  for (const TClientInfo& p : players) {
    // Players who left and computer players can never answer; counting them would make Leave wait
    // out its full time.
    if (p.acknowledged_host_leaving != 0 || p.left != 0 || p.computer != 0) continue;
    all = false;
    TPacket packet;
    TPacketWriter(packet, mtHostLeaving);
    SendPacket(p.address, packet);
  }
  all_acknowledged = all;
}

// One index runs over both lists, players first: with 3 players and 2 computers, 3 is the first
// computer and 5 gives null. The pointer holds only until an entry is added to or removed from its
// list.
TClientInfo* TServer::Entry(int32_t index) {
  if (index < 0) return nullptr;
  if (index < static_cast<int32_t>(players.size())) return &players[static_cast<size_t>(index)];
  index -= static_cast<int32_t>(players.size());
  if (index < static_cast<int32_t>(computers.size())) return &computers[static_cast<size_t>(index)];
  return nullptr;
}

// Computer players have no address, so an index past the players sends nothing.
void TServer::SendToPlayer(int32_t index, TPacket& packet) {
  if (index >= 0 && index < static_cast<int32_t>(players.size()))
    SendPacket(players[static_cast<size_t>(index)].address, packet);
}

void TServer::SendToAll(TPacket& packet) {
  for (const TClientInfo& p : players) SendPacket(p.address, packet);
}

// A status reply left at its defaults, where SendStatusReply sets in_game to 1: the receiver
// learns that the server does not count it as a player.
void TServer::SendNotInGame(const TSockAddr& to) {
  TPacket packet;
  WriteStatusReply(packet, TStatusReplyMessage{});
  SendPacket(to, packet);
}

// Limits the replies to each address, shared by all kinds of outside query: a names query right
// after a discovery gets no answer. A refused query does not renew the stored time, so an address
// that asks without pause is still answered once per spacing.
bool TServer::OutsideReplyAllowed(const TSockAddr& source) {
  const uint32_t now = ServerNow();
  auto found = outside_replies_.find(source);
  if (found != outside_replies_.end() && MillisecondsSince(found->second, now) < clock.Wall(kOutsideReplySpacingMs)) {
    return false;
  }
  if (outside_replies_.size() >= 1024) outside_replies_.clear();  // forget old senders rather than grow
  outside_replies_[source] = now;
  return true;
}

// Looks at the players only. A dropped player's address is cleared by DropPlayer, so its old
// address no longer leads to its record.
TClientInfo* TServer::PlayerAt(const TSockAddr& address) {
  for (TClientInfo& p : players)
    if (SameAddress(p.address, address)) return &p;
  return nullptr;
}

// The takeover status goes out under the game's key, which each player got with its join reply,
// because a standby server learns a player's own key only from that player's report. Other types
// need a player record with a key; false means there is none.
bool TServer::SealKeyFor(const TSockAddr& to, uint8_t type, TSealKey& key) {
  if (type == mtTakeoverStatus) {
    key = game_key;
    return true;
  }
  const TClientInfo* p = PlayerAt(to);
  if (p == nullptr || !p->has_key) return false;
  key = p->key;
  return true;
}

void TServer::DoPacket(const TSockAddr& source, int64_t length, const uint8_t* data) {
  // The seal's key follows from the type and the sender: an open type has none,
  // a report to a standby server the game's, anything else the sender's own.
  const int32_t type = DatagramType(data, length);
  bool loaded = false;
  const TClientInfo* player = nullptr;
  if (type >= 0 && IsOpenType(static_cast<uint8_t>(type))) {
    loaded = LoadPacket(packet_, data, length);
  } else if (type == mtTakeoverReport) {
    // The report itself brings the player's new key, so it cannot be sealed with that key.
    loaded = LoadPacket(packet_, data, length, game_key);
  } else if (player = PlayerAt(source); player != nullptr && player->has_key) {
    loaded = LoadPacket(packet_, data, length, player->key);
  }
  if (!loaded) {
    std::string from;
    AddressToText(source, true, from);
    // Only for the drop report: tells a sender without a key apart from a datagram whose length or
    // seal did not fit.
    const bool keyless = type >= 0 && !IsOpenType(static_cast<uint8_t>(type)) && type != mtTakeoverReport &&
                         (player == nullptr || !player->has_key);
    drops.Drop("a datagram of " + std::to_string(length) + " bytes from " + from +
               (keyless ? " (no player's key for that address)" : " (length or seal)"));
    return;
  }
  TakePacket(source, packet_);
}

// The handlers read from packet_, so a packet from elsewhere is copied there first. They read
// their message before they change a record, so a malformed body, which throws ELoadError, is
// dropped with the sender's lobby and game data as they were.
void TServer::TakePacket(const TSockAddr& source, const TPacket& packet) {
  if (&packet != &packet_) packet_ = packet;
  sender_ = source;
  sender_index_ = -1;
  try {
    Dispatch(source);
  } catch (const foundation::ELoadError& e) {
    std::string from;
    AddressToText(source, true, from);
    drops.Drop(MessageTypeName(packet_.type()) + " from " + from + ": " + e.what());
  }
}

// Discovery, names and info queries and joins are answered for anybody; the rest needs a player
// record at the sender's address. The sender is kept as an index, not a pointer, because handlers
// may remove entries.
void TServer::Dispatch(const TSockAddr& source) {
  const uint8_t type = packet_.type();
  switch (type) {
    case mtDiscover:
      if (OutsideReplyAllowed(source)) SendGameSummary(source);
      return;
    case mtJoin:
      HandleJoin(source);
      return;
    case mtNamesQuery:
      if (OutsideReplyAllowed(source)) SendNames(source);
      return;
    case mtInfoQuery:
      if (OutsideReplyAllowed(source)) SendInfo(source, ReadInfoQuery(packet_));
      return;
    default:
      break;
  }
  for (size_t i = 0; i < players.size(); ++i) {
    if (SameAddress(players[i].address, source)) {
      sender_index_ = static_cast<int32_t>(i);
      break;
    }
  }
  if (sender_index_ < 0) {
    if (OutsideReplyAllowed(source)) SendNotInGame(source);
    return;
  }
  // Whatever a player sends counts as a sign of life, not only its status; the lobby time-out, the
  // wait list and HandleDropWaiting measure from here.
  players[static_cast<size_t>(sender_index_)].last_heard = ServerNow();
  switch (state.load()) {
    case ChatRoom:
      if (type == mtPlayerListQuery) SendPlayerList(sender_index_);
      if (type == mtOptionsQuery) SendOptions(sender_index_);
      if (type == mtPlayerIdsQuery) SendPlayerIds(sender_index_);
      if (type == mtAvatarsQuery) SendAvatars(sender_index_);
      if (type == mtStart) HandleStart();
      if (type == mtLobbyChange) HandleLobbyChange();
      break;
    case Game:
      if (type == mtResendTicks) HandleResendTicks();
      if (type == mtCommand) HandleCommand();
      if (type == mtSpeed) HandleSpeed();
      break;
    // Returns rather than breaks, so a standby server handles no status, leave or text message
    // before it hosts.
    case FindServer:
      if (type == mtTakeoverReport) HandleTakeoverReport();
      return;
    default:
      break;
  }
  // These are taken in ChatRoom, Load and Game alike. A packet has one type, so none of them runs
  // after a lobby change, which may have set sender_index_ to -1.
  if (type == mtStatus) HandleStatus();
  if (type == mtMessagesQuery) HandleMessagesQuery();
  if (type == mtLeave) HandleLeave();
  if (type == mtDropWaiting) HandleDropWaiting();
  if (type == mtGameText) HandleGameText();
}

// In the lobby this gives the entries out of kMaxPlayers, later the active ones out of all
// entries. Dropped players keep their record, so a game begun with 5 that lost one shows 4 of 5.
void TServer::SendGameSummary(const TSockAddr& to) {
  TGameSummary m;
  const bool joining = state == ChatRoom;
  int32_t active = 0;
  for (const TClientInfo& p : players) active += p.active;
  for (const TClientInfo& p : computers) active += p.active;
  m.players = static_cast<uint8_t>(joining ? ListCount() : active);
  m.capacity = static_cast<uint8_t>(joining ? kMaxPlayers : ListCount());
  // Without a configured server name the first player's name, the host's, stands in; with no
  // player yet the name stays empty.
  m.server_name = settings_.server_name.empty() && !players.empty() ? players[0].name : settings_.server_name;
  m.game_seed = game_seed_;
  m.has_password = settings_.password.empty() ? 0 : 1;
  m.mod_name = settings_.mod_name;
  m.mod_version_text = settings_.mod_version_text;
  m.server_port = settings_.configured_port;
  m.map_name = settings_.map_name;
  m.host_name = players.empty() ? std::string() : players[0].name;
  TPacket packet;
  WriteGameSummary(packet, m);
  SendPacket(to, packet);
}

// The same figures as the game summary, with the asker's query_tick sent back unchanged so that it
// can match the reply to its query.
void TServer::SendInfo(const TSockAddr& to, uint32_t query_tick) {
  TInfoMessage m;
  TGameSummary& g = m.summary;
  const bool joining = state == ChatRoom;
  int32_t active = 0;
  for (const TClientInfo& p : players) active += p.active;
  for (const TClientInfo& p : computers) active += p.active;
  g.players = static_cast<uint8_t>(joining ? ListCount() : active);
  g.capacity = static_cast<uint8_t>(joining ? kMaxPlayers : ListCount());
  g.server_name = settings_.server_name.empty() && !players.empty() ? players[0].name : settings_.server_name;
  g.game_seed = game_seed_;
  g.has_password = settings_.password.empty() ? 0 : 1;
  g.mod_name = settings_.mod_name;
  g.mod_version_text = settings_.mod_version_text;
  g.map_name = settings_.map_name;
  g.host_name = players.empty() ? std::string() : players[0].name;
  m.query_tick = query_tick;
  TPacket packet;
  WriteInfo(packet, m);
  SendPacket(to, packet);
}

// Each name ends with a carriage return, the last one too; computer players are left out.
void TServer::SendNames(const TSockAddr& to) {
  std::string names;
  for (const TClientInfo& p : players) names += p.name + "\r";
  TPacket packet;
  WriteNames(packet, names);
  SendPacket(to, packet);
}

// Computers hold slots as well as players. With slots 0, 1 and 3 of a team taken the result is 2.
// The closing 0 is only a fallback, since the lists hold far fewer than 256 entries.
uint8_t TServer::LowestFreeSideSlot(uint8_t team) const {
  for (int slot = 0; slot < 256; ++slot) {
    bool taken = false;
    for (const TClientInfo& p : players) taken = taken || (p.team == team && p.side_slot == slot);
    for (const TClientInfo& p : computers) taken = taken || (p.team == team && p.side_slot == slot);
    if (!taken) return static_cast<uint8_t>(slot);
  }
  return 0;
}

// Answers a join with code 0 and the keys, or with a refusal code. Only code 6 carries this
// server's mod name, so the joiner can tell which mod the game needs.
void TServer::HandleJoin(const TSockAddr& source) {
  const TJoinMessage join = ReadJoin(packet_);
  // An accepted player gets its key and the game's; a repeated join (its reply
  // was lost) the same ones again.
  auto reply = [&](uint8_t code, const TSealKey& key) {
    TPacket packet;
    WriteJoinReply(packet, {code, code == 6 ? settings_.mod_name : std::string(), key, code == 0 ? game_key : TSealKey{}});
    SendPacket(source, packet);
  };
  if (players.empty() && join.host == 0) return;  // the first player is always the host
  // Looked at before the checks below, so a repeated join makes no second record and is not
  // refused because the lobby has since filled up or been locked.
  if (state == ChatRoom) {
    if (TClientInfo* p = PlayerAt(source)) {
      // Its reply was lost: the player lives, and is not timed out while its
      // replies go astray.
      p->last_heard = ServerNow();
      reply(0, p->key);
      return;
    }
  }
  // The first check that fails decides the code: a join with both the wrong mod and the wrong
  // password gets 6, not 10. The protocol version comes first.
  uint8_t code = 0;
  if (join.version != kProtocolVersion || join.last_byte != 0) code = 5;
  else if (join.compatibility != 0) code = 9;
  else if (LowerAscii(join.mod_name) != LowerAscii(settings_.mod_name)) code = 6;
  else if (join.mod_version != settings_.mod_version) code = 7;
  else if (join.mod_crc != settings_.mod_crc) code = 8;
  else if (state != ChatRoom) code = 3;
  else if (ListCount() >= kMaxPlayers) code = 1;
  else if (game_locked_ != 0) code = 2;
  else if (join.password != settings_.password) code = 10;
  if (code != 0) {
    reply(code, {});
    return;
  }
  ++join_counter_;
  TClientInfo p;
  p.active = 1;
  p.address = source;
  p.public_address = source;
  AddressToText(source, false, p.address_text);
  p.last_heard = ServerNow();
  p.name = join.player_name;
  p.player_id = static_cast<uint16_t>(join_counter_);
  // Found before the record joins the list, so the newcomer does not count itself. A slot nobody
  // holds puts it on a side of its own.
  p.side_slot = LowestFreeSideSlot(0);
  p.key = RandomSealKey();
  p.has_key = true;
  // Copied out because the record is moved into the list on the next line.
  const TSealKey key = p.key;
  players.push_back(std::move(p));
  // The host joined through the loopback address; the others reach it at the
  // address this joiner used.
  if (players.size() > 1 && IsInetAddress(players[0].address) && IsInetAddress(join.server_address)) {
    // In an IPv4 socket address bytes 4 to 7 are the address and the bytes before them the family
    // and port, so the host keeps its own port.
    std::copy(join.server_address.begin() + 4, join.server_address.begin() + 8, players[0].public_address.begin() + 4);
  }
  // The reply must go before the notice: QueueMessage writes to the newcomer too, and it can open
  // such packets only with the key this reply brings.
  reply(0, key);
  QueueMessage(kMessageJoined, 0, join.player_name);
  // Status replies carry the new version, by which the other players see that their list is out of
  // date and ask for it.
  ++player_list_version_;
}

// Takes over what the player reports about itself: HandleStart compares the versions, the Load
// timer reads loaded, and GameWaitList reads waiting_items.
void TServer::HandleStatus() {
  const TStatusMessage m = ReadStatus(packet_);
  TClientInfo& p = players[static_cast<size_t>(sender_index_)];
  p.applied_player_list_version = m.player_list_version;
  p.applied_options_version = m.options_version;
  p.checked_player_list_version = m.checked_player_list_version;
  p.loaded = m.loaded;
  p.team_screen_done = m.team_screen_done;
  p.waiting_items = m.waiting_items;
  // Acknowledges SendHostLeaving's notice. The total is taken again here so that Leave can stop
  // waiting without another round.
  if (m.server_lost != 0) {
    p.acknowledged_host_leaving = 1;
    bool all = true;
    for (const TClientInfo& q : players)
      all = all && (q.acknowledged_host_leaving != 0 || q.left != 0 || q.computer != 0);
    all_acknowledged = all;
  }
  SendStatusReply();
  if (state == Game) {
    // The timer tells a change of the silent players once, and a player that
    // lost that datagram would go on waiting for someone the server no longer
    // waits for; while it waits it plays none of its ticks, and once those make
    // it behind the server releases none either. Each status therefore gets the
    // list as it stands.
    bool silent = false, behind = false;
    TPacket packet;
    WriteWaitList(packet, GameWaitList(ServerNow(), silent, behind));
    SendToPlayer(sender_index_, packet);
  }
}

void TServer::SendStatusReply() {
  const TClientInfo& p = players[static_cast<size_t>(sender_index_)];
  TStatusReplyMessage m;
  m.in_game = 1;
  m.state = state;
  m.player_list_version = player_list_version_;
  m.options_version = options_version_;
  // The timer releases five ticks per period, so a period of 175 ms is reported as 35 ms per tick.
  m.ms_per_tick = static_cast<int32_t>(period() / 5);
  // Bit i stands for entry i, players before computers: three entries whose middle one has left
  // give binary 101, which is 5.
  for (int32_t i = 0; i < ListCount() && i < 16; ++i)
    if (Entry(i)->active != 0) m.active_mask = static_cast<uint16_t>(m.active_mask | (1u << i));
  m.last_lobby_change = p.last_lobby_change;
  // The message count and the count of texts received let both ends notice lost datagrams: the
  // player asks for the messages it lacks and knows which of its texts have arrived.
  m.message_count = static_cast<int32_t>(p.messages.size());
  m.game_texts_received = p.next_game_text;
  m.paused = paused ? 1 : 0;
  m.match_number1 = match_number1;
  m.match_number2 = match_number2;
  TPacket packet;
  WriteStatusReply(packet, m);
  SendToPlayer(sender_index_, packet);
}

// Made for one receiver, as own_index tells it which entry is its own. public_address is sent
// instead of address because the host's may be a loopback address that is of no use to the others.
void TServer::SendPlayerList(int32_t index) {
  TPlayerListMessage m;
  m.version = player_list_version_;
  m.own_index = static_cast<uint8_t>(index);
  for (int32_t i = 0; i < ListCount(); ++i) {
    const TClientInfo& p = *Entry(i);
    TPlayerListEntry& e = m.Add();
    e.address = p.public_address;
    e.set_name(p.name);
    e.set_player_id(p.player_id);
    e.nation = p.nation;
    e.team = p.team;
    e.side_slot = p.side_slot;
    e.position = p.position;
    e.colour = p.colour;
    e.side_value = p.side_value;
    e.side_locked = p.side_locked;
    e.ready = p.computer != 0 ? 1 : p.ready;
    e.computer = p.computer;
    e.extra = p.lobby_extra;
  }
  TPacket packet;
  WritePlayerList(packet, m);
  SendToPlayer(index, packet);
}

// Entry i belongs to entry i of the player list with the same version; SendAvatars keeps to that
// order too.
void TServer::SendPlayerIds(int32_t index) {
  TPlayerIdsMessage m;
  m.version = player_list_version_;
  for (int32_t i = 0; i < ListCount() && i < kMaxPlayers; ++i) {
    const TClientInfo& p = *Entry(i);
    m.entries[static_cast<size_t>(i)] = {p.login_name, p.login_user_id};
  }
  TPacket packet;
  WritePlayerIds(packet, m);
  SendToPlayer(index, packet);
}

void TServer::SendAvatars(int32_t index) {
  TAvatarsMessage m;
  m.version = player_list_version_;
  for (int32_t i = 0; i < ListCount() && i < kMaxPlayers; ++i) m.entries[static_cast<size_t>(i)] = Entry(i)->avatar;
  TPacket packet;
  WriteAvatars(packet, m);
  SendToPlayer(index, packet);
}

void TServer::SendOptions(int32_t index) {
  TOptionsMessage m;
  m.version = options_version_;
  m.map_name = settings_.map_name;
  m.game_seed = game_seed_;
  m.locked = game_locked_;
  // Each option travels as one signed byte, so a stored 200 arrives as -56; only -128 to 127 come
  // through unchanged.
  for (size_t i = 0; i < m.values.size(); ++i) m.values[i] = static_cast<int8_t>(option_values_[i] & 0xFF);
  m.team_map_slots = team_map_slots_;
  m.clan_match = clan_match_;
  m.setup_a = setup_a_;
  m.setup_b = setup_b_;
  TPacket packet;
  WriteOptions(packet, m);
  SendToPlayer(index, packet);
}

// Starts only when each player has applied and checked the current player list and applied the
// current options; otherwise the request has no effect and no reply, and the host has to ask
// again.
void TServer::HandleStart() {
  if (sender_index_ != own_player_index) {
    drops.Drop("mtStart from player " + std::to_string(sender_index_) + ", who is not the host");
    return;
  }
  const uint8_t mode = ReadByteMessage(packet_);
  bool ready = true;
  for (TClientInfo& p : players) {
    // Cleared so that the Load state waits for fresh reports and not for marks left from earlier.
    p.loaded = 0;
    ready = ready && p.applied_player_list_version == player_list_version_ &&
            p.checked_player_list_version == player_list_version_ && p.applied_options_version == options_version_;
  }
  if (!ready) return;
  // Mode 0 waits in Load until all players report loaded; another mode goes straight to the
  // running game.
  state = mode == 0 ? Load : Game;
  ms_per_tick = 35;
}

// Works in three steps: the first switch checks the values and can refuse before any setting
// changes, the second applies them and notes what changed, and the end raises the versions and
// sends the new state to the sender.
void TServer::HandleLobbyChange() {
  const TLobbyChangeMessage m = ReadLobbyChange(packet_);
  TClientInfo& sender = players[static_cast<size_t>(sender_index_)];
  if (m.sequence != sender.last_lobby_change + 1) return;  // repeated until acknowledged in order
  // Counted before the checks, so a refused change is acknowledged as well. Otherwise the sender
  // would go on repeating it and none of its later changes would be taken.
  sender.last_lobby_change = m.sequence;
  const bool host = sender_index_ == own_player_index;
  if (!host && std::find(kGuestLobbyKinds.begin(), kGuestLobbyKinds.end(), m.kind) == kGuestLobbyKinds.end()) {
    drops.Drop("lobby change " + std::to_string(m.kind) + " from player " + std::to_string(sender_index_) +
               ", which only the host may make");
    return;
  }
  bool list_changed = false, options_changed = false;
  // The sender's side: the players (and computers) of its team and slot.
  const auto same_side = [&](const TClientInfo& p) { return p.team == sender.team && p.side_slot == sender.side_slot; };
  // True when an entry outside the sender's side meets the test. Players on one side may share a
  // position and a colour; two sides may not.
  const auto side_of_other = [&](const auto& taken) {
    for (int32_t i = 0; i < ListCount(); ++i) {
      const TClientInfo& p = *Entry(i);
      if (&p != &sender && !same_side(p) && taken(p)) return true;
    }
    return false;
  };
  switch (m.kind) {
    case 1:
      if (m.value < 0 || m.value > 3) return RefuseLobbyChange("nation " + std::to_string(m.value) + " is none of 0 to 3");
      break;
    case 2:
      if (m.value < 0 || m.value > map_positions_)
        return RefuseLobbyChange("position " + std::to_string(m.value) + " is not on the map");
      // Position 0 means none chosen, so several sides may have it at once; colour 0 is treated
      // alike below.
      if (m.value != 0 && side_of_other([&](const TClientInfo& p) { return p.position == m.value; }))
        return RefuseLobbyChange("position " + std::to_string(m.value) + " is taken by another side");
      break;
    case 3:
      if (m.value < 0 || m.value > std::min<int32_t>(8, map_teams_.load()))
        return RefuseLobbyChange("team " + std::to_string(m.value) + " is not on the map");
      // Slot -1 or 255 asks for a free slot; a number from 0 on names a slot, and joining one that
      // is held means sharing that side.
      if (m.b != -1 && m.b != 255 && (m.b < 0 || m.b >= kMaxPlayers))
        return RefuseLobbyChange("side slot " + std::to_string(m.b) + " is none of 0 to 11");
      if (m.b >= 0 && m.b < kMaxPlayers) {
        for (int32_t i = 0; i < ListCount(); ++i) {
          const TClientInfo& p = *Entry(i);
          // The first other entry on the wanted side decides, whether locked or not; the search
          // stops there.
          if (&p == &sender || p.team != m.value || p.side_slot != m.b) continue;
          // The first player of the side locked it.
          if (p.side_locked != 0) return RefuseLobbyChange("the side " + std::to_string(m.b) + " of team " +
                                                           std::to_string(m.value) + " is locked");
          break;
        }
      }
      break;
    case 5:
      if (m.value < 0 || m.value > 8) return RefuseLobbyChange("colour " + std::to_string(m.value) + " is none of 0 to 8");
      if (m.value != 0 && side_of_other([&](const TClientInfo& p) { return p.colour == m.value; }))
        return RefuseLobbyChange("colour " + std::to_string(m.value) + " is taken by another side");
      break;
    case 9:
      if (m.value < 1 || m.value > 8 || m.b < 0 || m.b > map_teams_)
        return RefuseLobbyChange("map slot " + std::to_string(m.b) + " for team " + std::to_string(m.value));
      break;
    case 18:
      if (m.value != 0 && !map_can_spectate_) return RefuseLobbyChange("the map has no spectators");
      break;
    default:
      break;
  }
  // Compares as bytes and marks a change only when the value differs. A needless new version would
  // make the players fetch the list again and hold up HandleStart until they had.
  auto set_byte = [&](uint8_t& field, int32_t value) {
    if (field == static_cast<uint8_t>(value)) return;
    field = static_cast<uint8_t>(value);
    list_changed = true;
  };
  switch (m.kind) {
    case 0:
      // Compared after the cut to 20 characters; a longer name would otherwise count as changed
      // each time it was sent.
      if (sender.name != m.text.substr(0, 20)) {
        sender.name = m.text.substr(0, 20);
        list_changed = true;
      }
      break;
    case 1: set_byte(sender.nation, m.value); break;
    case 2: set_byte(sender.position, m.value); break;
    case 3: {
      TClientInfo* target = &sender;
      // 0 and -1 both mean the sender. -1 further decides, at the end of this method, that the
      // sender takes over the settings of the side it joins. Another number is a player id.
      if (m.a != 0 && m.a != -1) {
        target = nullptr;
        for (int32_t i = 0; i < ListCount(); ++i)
          if (Entry(i)->player_id == static_cast<uint16_t>(m.a)) target = Entry(i);
        if (target == nullptr) {
          drops.Drop("lobby change 3 for player id " + std::to_string(m.a) + ", which no player has");
          break;
        }
        if (!host && target != &sender) {
          drops.Drop("lobby change 3 from player " + std::to_string(sender_index_) +
                     " for another player's team and slot");
          break;
        }
      }
      // The target's present slot counts as taken: a player on slot 0 of team 1 who asks for a
      // free slot in team 1 gets another one and so leaves a shared side.
      const uint8_t slot =
          m.b == 255 || m.b < 0 ? LowestFreeSideSlot(static_cast<uint8_t>(m.value)) : static_cast<uint8_t>(m.b);
      if (target->team != static_cast<uint8_t>(m.value) || target->side_slot != slot) {
        target->team = static_cast<uint8_t>(m.value);
        target->side_slot = slot;
        list_changed = true;
      }
      break;
    }
    case 4: break;
    case 5: set_byte(sender.colour, m.value); break;
    case 6: set_byte(sender.side_value, m.value); break;
    case 7: set_byte(sender.side_locked, m.value); break;
    case 8: set_byte(sender.ready, m.value); break;
    case 9:
      // Teams count from 1 and the table from 0, so team 3 uses index 2. The team's positions and
      // nations were chosen for its old map slot and are therefore cleared.
      if (m.value >= 1 && m.value <= 8 && team_map_slots_[static_cast<size_t>(m.value - 1)] != static_cast<uint8_t>(m.b)) {
        team_map_slots_[static_cast<size_t>(m.value - 1)] = static_cast<uint8_t>(m.b);
        for (int32_t i = 0; i < ListCount(); ++i) {
          if (Entry(i)->team != m.value) continue;
          Entry(i)->position = 0;
          Entry(i)->nation = simulation::kNationNature;
        }
        list_changed = options_changed = true;
      }
      break;
    case 10:
      // Teams and positions belong to the old map, so all entries go back to team 0 without a
      // position. Using the index as slot gives each entry its own side.
      if (settings_.map_name != m.text) {
        for (int32_t i = 0; i < ListCount(); ++i) {
          Entry(i)->team = 0;
          Entry(i)->side_slot = static_cast<uint8_t>(i);
          Entry(i)->position = 0;
        }
        settings_.map_name = m.text;
        list_changed = options_changed = true;
      }
      break;
    case 11:
      if (m.value >= 0 && m.value < 60 && option_values_[static_cast<size_t>(m.value)] != m.b) {
        option_values_[static_cast<size_t>(m.value)] = m.b;
        options_changed = true;
        // Options 27 and 28 raise the player list's version as well as the options' version.
        list_changed = m.value == 27 || m.value == 28;
      }
      break;
    case 12:
      if (game_locked_ != static_cast<uint8_t>(m.value)) {
        game_locked_ = static_cast<uint8_t>(m.value);
        options_changed = true;
      }
      break;
    case 13:
      for (size_t i = 0; i < players.size(); ++i) {
        if (players[i].player_id != static_cast<uint16_t>(m.value) || static_cast<int32_t>(i) == own_player_index)
          continue;
        // Queued before the record is erased, so the kicked player is still among those who are
        // told. The host's own entry is skipped above.
        QueueMessage(kMessageKicked, 0, players[i].name);
        players.erase(players.begin() + static_cast<std::ptrdiff_t>(i));
        list_changed = true;
        break;
      }
      for (size_t i = 0; i < computers.size(); ++i) {
        if (computers[i].player_id != static_cast<uint16_t>(m.value)) continue;
        computers.erase(computers.begin() + static_cast<std::ptrdiff_t>(i));
        list_changed = true;
        break;
      }
      sender_index_ = -1;  // the sender's place may have moved
      for (size_t i = 0; i < players.size(); ++i)
        if (SameAddress(players[i].address, sender_)) sender_index_ = static_cast<int32_t>(i);
      if (sender_index_ < 0) return;
      break;
    case 14:
      if (ListCount() < kMaxPlayers) {
        ++join_counter_;
        TClientInfo c;
        c.active = 1;
        c.computer = 1;
        c.name = "COMP" + std::to_string(computers.size());
        c.player_id = static_cast<uint16_t>(join_counter_);
        c.team = static_cast<uint8_t>(m.value);
        c.side_slot = LowestFreeSideSlot(c.team);
        // The check of change 3 honours this lock, so a player who asks for the computer's slot is
        // refused.
        c.side_locked = 1;
        computers.push_back(std::move(c));
        list_changed = true;
      }
      break;
    case 15:
      if (sender.login_name != m.text.substr(0, 32) || sender.login_user_id != m.value || m.value < 0) {
        sender.login_name = m.text.substr(0, 32);
        sender.login_user_id = m.value;
        list_changed = true;
      }
      break;
    case 16:
      if (clan_match_ != static_cast<uint8_t>(m.value)) {
        clan_match_ = static_cast<uint8_t>(m.value);
        options_changed = true;
      }
      break;
    case 17: {
      size_t at = 0;
      // Reads 14 numbers separated by semicolons; an empty, missing or unreadable one becomes -1,
      // stored as 255. "3;;7" gives 3, 255, 7 and then 255 for the other eleven. Change 17 fills
      // bytes 0 to 14 of the record and change 18 bytes 15 and 16.
      for (int part = 0; part < 14; ++part) {
        const size_t end = std::min(m.text.find(';', at), m.text.size());
        int32_t number = -1;
        if (at < m.text.size() && end > at) number = foundation::StrToIntDef(m.text.substr(at, end - at), -1);
        sender.avatar[static_cast<size_t>(part)] = static_cast<uint8_t>(number);
        at = end + 1;
      }
      sender.avatar[14] = static_cast<uint8_t>(m.value);
      list_changed = true;
      break;
    }
    case 18:
      if (sender.avatar[15] != static_cast<uint8_t>(m.value) || sender.avatar[16] != static_cast<uint8_t>(m.b)) {
        sender.avatar[15] = static_cast<uint8_t>(m.value);
        sender.avatar[16] = static_cast<uint8_t>(m.b);
        list_changed = true;
      }
      break;
    case 19:
      // b is the upper half. The inner casts to unsigned keep a negative value from spreading its
      // sign: b = 1 with value = -1 gives 0x1FFFFFFFF.
      sender.user_id64 = static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(m.b)) << 32) |
                                              static_cast<uint32_t>(m.value));
      break;
    case 20:
      sender.lobby_extra = {static_cast<uint8_t>(m.value), static_cast<uint8_t>(m.b), static_cast<uint8_t>(m.a),
                            static_cast<uint8_t>(foundation::StrToIntDef(m.text, 0))};
      list_changed = true;
      break;
    case 21:
      setup_a_ = m.text.substr(0, 52);
      options_changed = true;
      break;
    case 22:
      setup_b_ = m.text.substr(0, 52);
      options_changed = true;
      break;
    default:
      drops.Drop("lobby change of unknown kind " + std::to_string(m.kind));
      return;
  }
  if (list_changed) ++player_list_version_;
  if (options_changed) {
    ++options_version_;
    // Only the sender gets the options at once; the others see the new version in their next
    // status reply and ask.
    SendOptions(sender_index_);
  }
  // The sender's record is fetched again by index, since a kick (change 13) may have moved it and
  // left the earlier reference pointing elsewhere. The list is sent only after the side's settings
  // have been copied, so it already shows them.
  if (list_changed) {
    // Players sharing a side keep one set of side settings.
    TClientInfo& s = players[static_cast<size_t>(sender_index_)];
    for (int32_t i = 0; i < ListCount(); ++i) {
      TClientInfo& other = *Entry(i);
      if (&other == &s || other.team != s.team || other.side_slot != s.side_slot) continue;
      // Normally the sender's settings go to everybody on its side. After change 3 with a = -1 the
      // direction turns round and the sender takes the settings of the side it came to.
      TClientInfo& from = m.kind == 3 && m.a == -1 ? other : s;
      TClientInfo& to = m.kind == 3 && m.a == -1 ? s : other;
      to.nation = from.nation;
      to.position = from.position;
      to.colour = from.colour;
      to.side_value = from.side_value;
    }
    SendPlayerList(sender_index_);
  }
}

// The reason goes to the drop report and, as a text message, to the player who asked, so its lobby
// can show why nothing changed.
void TServer::RefuseLobbyChange(const std::string& why) {
  drops.Drop("lobby change from player " + std::to_string(sender_index_) + " refused: " + why);
  AppendMessage(sender_index_, {kMessageText, sender_index_, ("Refused: " + why).substr(0, 127)});
}

// A text message names its recipients before the byte 1, one character per player index counted
// from '0': "02", byte 1, "hello" reaches players 0 and 2 as "hello". Without that part a text
// reaches nobody. Other kinds go to all players. The limit of 127 includes the recipients.
void TServer::QueueMessage(uint8_t kind, int32_t who, std::string text) {
  if (text.size() > 127) text.resize(127);
  std::string recipients;
  const size_t split = text.find('\x01');
  if (split != std::string::npos) {
    recipients = text.substr(0, split);
    text = text.substr(split + 1);
  }
  for (size_t i = 0; i < players.size(); ++i) {
    if (kind == kMessageText && recipients.find(static_cast<char>('0' + i)) == std::string::npos) continue;
    AppendMessage(static_cast<int32_t>(i), {kind, who, text});
  }
}

// Queues text for all players directly, since QueueMessage would deliver a text without a
// recipient part to nobody.
void TServer::QueueNotice(const std::string& text) {
  for (size_t i = 0; i < players.size(); ++i) AppendMessage(static_cast<int32_t>(i), {kMessageText, 0, text.substr(0, 127)});
}

// A message's number is its place in the player's queue, so entries must never be taken out or
// reordered: the player asks by number for what it lacks. It is sent once here, and
// HandleMessagesQuery repeats it on request.
void TServer::AppendMessage(int32_t index, const TMessageRecord& record) {
  TClientInfo& p = players[static_cast<size_t>(index)];
  if (static_cast<int32_t>(p.messages.size()) >= kMessageQueueLimit) {
    drops.Drop("a message to player " + std::to_string(index) + ": its queue is full");
    return;
  }
  p.messages.push_back({record, false});
  TPacket packet;
  WriteMessage(packet, {static_cast<int32_t>(p.messages.size()) - 1, record});
  SendPacket(p.address, packet);
}

// held is the number of messages the player has: with 3 held out of 5, numbers 3 and 4 are sent.
// Placeholders stand for messages that the earlier host delivered and have no text here.
void TServer::HandleMessagesQuery() {
  const int32_t held = ReadInt32Message(packet_);
  const TClientInfo& p = players[static_cast<size_t>(sender_index_)];
  for (int32_t i = std::max(held, 0); i < static_cast<int32_t>(p.messages.size()); ++i) {
    if (p.messages[static_cast<size_t>(i)].placeholder) continue;
    TPacket packet;
    WriteMessage(packet, {i, p.messages[static_cast<size_t>(i)].record});
    SendPacket(p.address, packet);
  }
}

// Sent once without acknowledgement; each status reply repeats the paused flag, which makes up for
// a lost datagram.
void TServer::BroadcastPause() {
  TPacket packet;
  WriteByteMessage(packet, mtPause, paused ? 1 : 0);
  SendToAll(packet);
}

void TServer::HandleGameText() {
  const TGameTextMessage m = ReadGameText(packet_);
  TClientInfo& p = players[static_cast<size_t>(sender_index_)];
  if (m.index != p.next_game_text) return;
  // Counted before the pause limit is looked at, so a pause change that comes too soon is used up
  // and does not block the player's later texts.
  ++p.next_game_text;
  if (m.text == "#PAUSE#" || m.text == "#UNPAUSE#") {
    const bool pause = m.text == "#PAUSE#";
    // Asking for the state that already holds does not start the player's waiting time.
    if (pause == paused) return;
    const uint32_t now = ServerNow();
    if (p.pause_limit_started && MillisecondsSince(p.last_pause_change, now) < clock.Wall(kPauseChangeSpacingMs)) {
      drops.Drop("a pause change from player " + std::to_string(sender_index_) + " (too soon after its last)");
      return;
    }
    p.pause_limit_started = true;
    p.last_pause_change = now;
    paused = pause;
    BroadcastPause();
    return;
  }
  QueueMessage(kMessageText, sender_index_, m.text);
}

void TServer::HandleLeave() {
  // Told first, under the player's key, which its record takes along.
  SendNotInGame(sender_);
  if (state == ChatRoom) {
    // Copied because the record is gone before the notice is queued; that way only the remaining
    // players receive it.
    const std::string name = players[static_cast<size_t>(sender_index_)].name;
    const uint16_t id = players[static_cast<size_t>(sender_index_)].player_id;
    players.erase(players.begin() + sender_index_);
    QueueMessage(kMessageLeft, id, name);
    ++player_list_version_;
  } else if (state == Game) {
    DropPlayer(sender_index_, kMessageLeft);
  }
}

// The record stays in the list, because a player's index is part of its command ids and of the
// active mask; erasing it would renumber the others. Without address and key, later datagrams from
// that player no longer match it.
void TServer::DropPlayer(int32_t index, uint8_t kind) {
  TClientInfo& p = players[static_cast<size_t>(index)];
  p.active = 0;
  p.left = 1;
  p.address = {};
  p.has_key = false;
  QueueMessage(kind, p.player_id, p.name);
}

void TServer::HandleDropWaiting() {
  const uint8_t asked = ReadByteMessage(packet_);
  // A request made while loading that arrives after the game has begun must not drop anybody under
  // the rules of the new state.
  if (asked != state) return;
  const uint32_t now = ServerNow();
  for (size_t i = 0; i < players.size(); ++i) {
    const TClientInfo& p = players[i];
    if (p.left != 0 || p.computer != 0) continue;
    if ((state == Load && p.loaded == 0) || (state == Game && MillisecondsSince(p.last_heard, now) > clock.Wall(kDropWaitMs)))
      DropPlayer(static_cast<int32_t>(i), kMessageDropped);
  }
}

void TServer::HandleCommand() {
  const TCommandMessage m = ReadCommand(packet_);
  TClientInfo& p = players[static_cast<size_t>(sender_index_)];
  // The id holds the player number, index plus 1, in its top 4 bits and the counter in the lower
  // 28: 0x20000005 is command 5 of player index 1 and is taken only after that player's command 4.
  const int32_t counter = m.id & 0x0FFFFFFF;
  if (counter != p.last_command_counter + 1) return;  // repeated until it comes back in the stream
  const int32_t player_number = static_cast<int32_t>(static_cast<uint32_t>(m.id) >> 28);
  if (player_number != sender_index_ + 1) {
    drops.Drop("a command of player number " + std::to_string(player_number) + " from player " +
               std::to_string(sender_index_));
    return;
  }
  if (m.text.empty() || m.text.find('\x01') != std::string::npos) {
    drops.Drop("a command from player " + std::to_string(sender_index_) + " with an empty text or a joining byte");
    ++p.last_command_counter;  // taken and refused, so the stream does not wait for it
    return;
  }
  ++p.last_command_counter;
  if (history->count() > 0) {
    TTickItem& newest = history->Get(history->count() - 1);
    // Joins the command to the newest tick while that tick is unsent and already holds a command;
    // a tick that was sent must stay the same for all players. The joining byte, id and timestamp
    // cost 9 bytes: 200 present and 45 new make 254 and fit, 46 new do not.
    if (newest.sent == 0 && newest.id != 0 && newest.text_length + 1 + 4 + 4 + m.text.size() < 255) {
      newest.set_text(JoinTickText(newest.text(), m.id, m.timestamp, m.text));
      return;
    }
  }
  // Otherwise the command gets a new tick at the end. When Add returns true first_tick moves on,
  // which keeps it the number of the history's entry 0.
  if (history->Add(first_tick + history->count(), m.id, m.text, m.timestamp)) ++first_tick;
}

// Adds ticks without a command (id 0) until the given tick exists: with first_tick 0 and 7
// entries, tick 9 adds 7, 8 and 9. Where commands already reach that far, nothing is added.
void TServer::ExtendHistoryTo(int32_t tick) {
  while (first_tick + history->count() <= tick) {
    if (history->Add(first_tick + history->count(), 0, {}, 0)) ++first_tick;
  }
}

// Sends the next five ticks to each player still in the game: from next_tick 10 these are 10 to
// 14, and next_tick becomes 15. Commands waiting in later ticks go out with later releases.
void TServer::ReleaseTicks() {
  const int32_t from = next_tick;
  ExtendHistoryTo(from + kTicksPerRelease - 1);
  for (size_t i = 0; i < players.size(); ++i) {
    if (players[i].left == 0) SendTicks(static_cast<int32_t>(i), from, from + kTicksPerRelease - 1);
  }
  next_tick = from + kTicksPerRelease;
}

// Splits the range over as many packets as the entry room requires, and stops at a tick the
// history does not hold. Both the regular release and the resending use it.
void TServer::SendTicks(int32_t index, int32_t from, int32_t to) {
  while (from <= to) {
    TTicksMessage m;
    m.first_tick = from;
    // The counter in milliseconds; the lower bound of 1 avoids a division by zero for a counter
    // slower than 1000 steps a second.
    m.clock = static_cast<int64_t>(platform::HighResCounter() / std::max<int64_t>(platform::HighResFrequency() / 1000, 1));
    int32_t room = kTickEntryRoom;
    int32_t tick = from;
    for (; tick <= to; ++tick) {
      const int32_t at = tick - first_tick;
      if (at < 0 || at >= history->count()) break;
      TTickItem& item = history->Get(at);
      const int32_t size = TickEntrySize(item);
      if (size > room) break;
      room -= size;
      // From now on HandleCommand no longer adds commands to this tick.
      item.sent = 1;
      m.ticks.push_back(item);
    }
    // Without this the loop would never end when the first wanted tick is missing or too big for
    // an empty packet.
    if (m.ticks.empty()) return;
    TPacket packet;
    WriteTicks(packet, m);
    SendToPlayer(index, packet);
    from = tick;
  }
}

// held is the last tick the player has, -1 for none. No answer when nothing newer was released or
// when the next tick it needs has already left the history.
void TServer::HandleResendTicks() {
  const int32_t held = ReadInt32Message(packet_);
  if (history->count() == 0 || held < -1 || next_tick - 1 < held + 1 || held + 1 < first_tick) return;
  SendTicks(sender_index_, held + 1, next_tick - 1);
  // The ticks have been sent by now; this only gives a player far behind time to catch up. With
  // the limit at 40 and next_tick at 100, held 57 is 43 behind and pauses the game, while held 60
  // does not.
  if (next_tick - held > settings_.ask_ticks_limit && !paused) {
    TClientInfo& p = players[static_cast<size_t>(sender_index_)];
    const uint32_t now = ServerNow();
    if (p.sync_pause_limit_started && MillisecondsSince(p.last_sync_pause, now) < clock.Wall(kSyncPauseSpacingMs)) {
      drops.Drop("a synchronisation pause for player " + std::to_string(sender_index_) + " (too soon after its last)");
      return;
    }
    p.sync_pause_limit_started = true;
    p.last_sync_pause = now;
    paused = true;
    BroadcastPause();
    auto_resume_ms_ = static_cast<int32_t>(clock.Wall(kSyncPauseMs));
    auto_resume_last_ = now;
    QueueNotice("SYNC PAUSE - " + p.name + " requested " + std::to_string(next_tick - held) + " Ticks");
  }
}

void TServer::HandleSpeed() {
  if (sender_index_ != own_player_index) {
    drops.Drop("mtSpeed from player " + std::to_string(sender_index_) + ", who is not the host");
    return;
  }
  const TSpeedMessage m = ReadSpeed(packet_);
  TClientInfo& host = players[static_cast<size_t>(sender_index_)];
  // The counter must grow, so a step that arrives twice or is overtaken by a newer one changes the
  // speed only once.
  if (m.counter <= host.last_speed_counter) {
    drops.Drop("a speed step with counter " + std::to_string(m.counter) + ", not after the last taken (" +
               std::to_string(host.last_speed_counter) + ")");
    return;
  }
  host.last_speed_counter = m.counter;
  const int8_t step = m.step;
  // Each step is 5 ms per tick, kept within 10 to 1000: step -1 turns 35 into 30, and the timer's
  // period becomes 150 ms.
  ms_per_tick = std::clamp(ms_per_tick + 5 * step, 10, 1000);
  speed_changed = true;
  set_period(static_cast<uint32_t>(5 * ms_per_tick));
}

// Run by a standby server: a player announces itself and says how far its counters with the lost
// host had come. Only the first report counts; repeats change nothing.
void TServer::HandleTakeoverReport() {
  const TTakeoverReportMessage m = ReadTakeoverReport(packet_);
  TClientInfo& p = players[static_cast<size_t>(sender_index_)];
  if (p.reported_to_standby != 0) return;
  p.reported_to_standby = 1;
  p.in_sync_with_standby = 1;
  // The player's key for this server, once it hosts.
  p.key = m.key;
  p.has_key = true;
  p.next_game_text = m.game_texts_received;
  if (m.messages_held > kMessageQueueLimit) {
    drops.Drop("a takeover report of " + std::to_string(m.messages_held) + " messages held (limit " +
               std::to_string(kMessageQueueLimit) + ")");
  }
  // Fills the queue with placeholders so that numbering goes on where the old host stopped: a
  // player that holds 7 messages gets this server's first one as number 7.
  const int32_t held = std::clamp(m.messages_held, 0, kMessageQueueLimit);
  while (static_cast<int32_t>(p.messages.size()) < held) p.messages.push_back({{}, true});
}

void TServer::DoTimer() {
  // While leaving, the notices replace all other timer work, so no more ticks are released.
  if (leaving_) {
    SendHostLeaving();
    return;
  }
  switch (state.load()) {
    case ChatRoom: {
      const uint32_t now = ServerNow();
      for (size_t i = 0; i < players.size();) {
        // The host's own player never times out. After an erase the index stays, as the next
        // player has moved into that place.
        if (static_cast<int32_t>(i) != own_player_index && MillisecondsSince(players[i].last_heard, now) > clock.Wall(kChatRoomTimeoutMs)) {
          const std::string name = players[i].name;
          players.erase(players.begin() + static_cast<std::ptrdiff_t>(i));
          QueueMessage(kMessageTimedOut, 0, name);
          ++player_list_version_;
          continue;
        }
        ++i;
      }
      break;
    }
    case Load: {
      TWaitListMessage m;
      m.kind = Load;
      bool all = true;
      for (size_t i = 0; i < players.size() && i < m.flags.size(); ++i) {
        // While loading, 1 means that nobody waits for this player, because it has loaded or left.
        // In the game's wait list 1 means the opposite.
        m.flags[i] = players[i].loaded != 0 || players[i].left != 0 ? 1 : 0;
        all = all && m.flags[i] != 0;
      }
      TPacket packet;
      WriteWaitList(packet, m);
      SendToAll(packet);
      // The list is sent before the change, so the players see the complete set once.
      if (all) state = Game;
      break;
    }
    case Game:
      GameTimer();
      break;
    case FindServer:
      StandbyTimer();
      break;
    default:
      break;
  }
}

// Used by both the timer and each status reply, so the two give the same picture. silent stops the
// ticks and is shown in the flags; behind only holds back the release.
TWaitListMessage TServer::GameWaitList(uint32_t now, bool& silent, bool& behind) const {
  silent = behind = false;
  TWaitListMessage wait;
  wait.kind = Game;
  for (size_t i = 0; i < players.size(); ++i) {
    const TClientInfo& p = players[i];
    // Computer players never report; they are never waited for.
    if (p.left != 0 || p.computer != 0) continue;
    if (MillisecondsSince(p.last_heard, now) >= clock.Wall(kSilentMs)) {
      silent = true;
      if (i < wait.flags.size()) wait.flags[i] = 1;
    }
    // The bound follows the speed: at 35 ms per tick it is 105 / 2, so 52 waiting items; at 10 ms
    // it is 15.
    if (p.waiting_items >= 3 * ms_per_tick / 2) behind = true;
  }
  return wait;
}

void TServer::GameTimer() {
  const uint32_t now = ServerNow();
  bool silent = false, behind = false;
  TWaitListMessage wait = GameWaitList(now, silent, behind);
  // silence_reported_ brings one further list after the last silent player is back; its empty
  // flags tell the players that the wait is over.
  if (silent || silence_reported_) {
    TPacket packet;
    WriteWaitList(packet, wait);
    SendToAll(packet);
  }
  silence_reported_ = silent;
  // Nothing is released during a silence. The automatic resume is not updated either, but it
  // measures from its last pass, so the silent time is taken off at the next one.
  if (silent) return;
  if (!behind && !paused) ReleaseTicks();
  if (auto_resume_ms_ > 0) {
    auto_resume_ms_ -= static_cast<int32_t>(MillisecondsSince(auto_resume_last_, now));
    auto_resume_last_ = now;
    if (auto_resume_ms_ <= 0) {
      auto_resume_ms_ = 0;
      paused = false;
      BroadcastPause();
    }
  }
}

// Until take_over is set, each pass tells the players how many of them have reported and which
// tick comes next. After that the messages are queued, following the placeholders, and the change
// to Game lets GameTimer release ticks from next_tick on.
void TServer::StandbyTimer() {
  if (!take_over) {
    TTakeoverStatusMessage m;
    m.own_index = own_player_index;
    for (const TClientInfo& p : players) m.in_sync += p.in_sync_with_standby;
    m.next_tick = next_tick;
    TPacket packet;
    WriteTakeoverStatus(packet, m);
    SendToAll(packet);
    return;
  }
  if (announce_leaving) QueueMessage(kMessageLeft, 0, lost_host_name);
  QueueMessage(kMessageNewHost, 0, own_name);
  take_over = false;
  state = Game;
}

}  // namespace multiplayer
