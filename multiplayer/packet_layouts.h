// The payload layouts of the multiplayer messages: one record per message with
// its writer (into a cleared packet of its type) and its reader (from a checked
// packet). The readers go through TPacketReader, so a short payload, a text
// longer than its field, a count beyond its table or a tick entry running past
// the payload throws foundation::ELoadError; the handlers drop such a packet
// with a log line. Messages without payload are written by TPacketWriter alone.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "multiplayer/packets.h"
#include "multiplayer/tick_lists.h"

namespace multiplayer {

// mtGameInfo: the game summary a server gives to a discovery.
struct TGameSummary {
  int32_t version = kProtocolVersion;
  uint8_t players = 0;
  uint8_t capacity = 0;
  std::string server_name;  // string[20]
  int32_t game_seed = 0;
  uint8_t has_password = 0;
  std::string mod_name;          // string[20]
  std::string mod_version_text;  // string[10]
  int32_t server_port = -1;
  std::string map_name;   // string[40]
  std::string host_name;  // string[20]
};
void WriteGameSummary(TPacket& packet, const TGameSummary& m);
TGameSummary ReadGameSummary(const TPacket& packet);

// mtInfo: the game summary for the server lists of the internet lobby (the
// fields of mtGameInfo without the port), with the tick of the mtInfoQuery it
// answers echoed.
struct TInfoMessage {
  TGameSummary summary;  // its server_port does not travel
  uint32_t query_tick = 0;
};
void WriteInfo(TPacket& packet, const TInfoMessage& m);
TInfoMessage ReadInfo(const TPacket& packet);
// mtInfoQuery: the asker's millisecond tick; 0 for a query without payload.
void WriteInfoQuery(TPacket& packet, uint32_t tick);
uint32_t ReadInfoQuery(const TPacket& packet);

// mtPlayerIds: the players' clan-league logins, in player-list order.
struct TPlayerIdsMessage {
  int32_t version = 0;  // the player-list version they belong to
  struct TEntry {
    std::string login;  // string[32]
    int32_t user_id = 0;
  };
  std::array<TEntry, kMaxPlayers> entries{};
};
void WritePlayerIds(TPacket& packet, const TPlayerIdsMessage& m);
TPlayerIdsMessage ReadPlayerIds(const TPacket& packet);

// mtAvatars: the players' avatars, in player-list order: 14 face parts, sex,
// spectator and dedicated flags.
struct TAvatarsMessage {
  int32_t version = 0;
  std::array<std::array<uint8_t, 17>, kMaxPlayers> entries{};
};
void WriteAvatars(TPacket& packet, const TAvatarsMessage& m);
TAvatarsMessage ReadAvatars(const TPacket& packet);

// mtStatus: a client's state, every second.
struct TStatusMessage {
  int32_t player_list_version = 0;
  int32_t options_version = 0;
  int32_t checked_player_list_version = 0;
  uint8_t loaded = 0;
  uint8_t team_screen_done = 0;
  uint8_t server_lost = 0;
  int32_t waiting_items = 0;
};
void WriteStatus(TPacket& packet, const TStatusMessage& m);
TStatusMessage ReadStatus(const TPacket& packet);

// mtStatusReply; all fields zero tells the receiver it is not in this game.
struct TStatusReplyMessage {
  uint8_t in_game = 0;
  uint8_t state = 0;
  int32_t player_list_version = 0;
  int32_t options_version = 0;
  int32_t ms_per_tick = 0;
  uint16_t active_mask = 0;
  int32_t last_lobby_change = 0;
  int32_t message_count = 0;
  int32_t game_texts_received = 0;
  uint8_t paused = 0;
  int32_t match_number1 = 0;
  int32_t match_number2 = 0;
};
void WriteStatusReply(TPacket& packet, const TStatusReplyMessage& m);
TStatusReplyMessage ReadStatusReply(const TPacket& packet);

// mtJoin.
struct TJoinMessage {
  int32_t version = kProtocolVersion;
  std::string player_name;  // string[20]
  TSockAddr server_address{};
  uint8_t host = 0;
  std::string mod_name;  // string[20]
  float mod_version = 1.0f;
  uint32_t mod_crc = 0;
  uint32_t compatibility = 0;
  std::string password;  // string[25]
  uint8_t last_byte = 0;
};
void WriteJoin(TPacket& packet, const TJoinMessage& m);
TJoinMessage ReadJoin(const TPacket& packet);

// mtJoinReply: 0 accepted, 1..10 refused. An accepted player gets its own key
// and the game's (packet_seal.h); a refused one zeros.
struct TJoinReplyMessage {
  uint8_t code = 0;
  std::string mod_name;  // string[20]
  TSealKey key{};
  TSealKey game_key{};
};
void WriteJoinReply(TPacket& packet, const TJoinReplyMessage& m);
TJoinReplyMessage ReadJoinReply(const TPacket& packet);

// mtNames: the players' names, each followed by a carriage return (string[255]).
void WriteNames(TPacket& packet, const std::string& names);
std::string ReadNames(const TPacket& packet);

// One entry of mtPlayerList, laid out as it travels (53 bytes, little-endian,
// byte-aligned), so a whole list is written and read with one copy and only
// the name's length byte, the one field that can be out of range, is checked
// per entry. The name's field past its length and the last byte travel as they
// came; nothing reads them.
struct TPlayerListEntry {
  TSockAddr address{};                    // 0
  uint8_t name_length = 0;                // 16: string[20]
  std::array<char, 20> name_bytes{};      // 17
  std::array<uint8_t, 2> player_id_le{};  // 37
  uint8_t nation = 0, team = 0, side_slot = 0, position = 0, colour = 0, side_value = 0;  // 39
  uint8_t side_locked = 0, ready = 0, computer = 0;                                         // 45
  std::array<uint8_t, 4> extra{};  // 48: the three bytes and the number of lobby change 20
  uint8_t unused = 0;              // 52

  // The name within its field (its length byte at most 20 in a read list).
  std::string_view name() const { return {name_bytes.data(), std::min<size_t>(name_length, name_bytes.size())}; }
  // Cut to 20 characters; the rest of the field zero.
  void set_name(std::string_view text);
  uint16_t player_id() const { return static_cast<uint16_t>(player_id_le[0] | (player_id_le[1] << 8)); }
  void set_player_id(uint16_t id) { player_id_le = {static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8)}; }
};
inline constexpr size_t kPlayerListEntrySize = 53;
static_assert(sizeof(TPlayerListEntry) == kPlayerListEntrySize && alignof(TPlayerListEntry) == 1);
static_assert(std::is_trivially_copyable_v<TPlayerListEntry>);

struct TPlayerListMessage {
  int32_t version = 0;
  uint8_t own_index = 0;
  uint8_t count = 0;  // entries in use, at most 12
  std::array<TPlayerListEntry, kMaxPlayers> slots{};

  std::span<const TPlayerListEntry> entries() const { return {slots.data(), count}; }
  // The next entry, cleared; a thirteenth is a programming error (unit PMultiDatStr).
  TPlayerListEntry& Add();
};
void WritePlayerList(TPacket& packet, const TPlayerListMessage& m);
TPlayerListMessage ReadPlayerList(const TPacket& packet);

// mtOptions.
struct TOptionsMessage {
  int32_t version = 0;
  std::string map_name;  // string[128]
  int32_t game_seed = 0;
  int32_t constant_one = 1;
  int32_t zero_value = 0;
  uint8_t locked = 0;
  std::array<int8_t, 60> values{};
  std::array<uint8_t, 8> team_map_slots{};
  uint8_t clan_match = 0;
  std::string setup_a, setup_b;  // string[52] each
};
void WriteOptions(TPacket& packet, const TOptionsMessage& m);
TOptionsMessage ReadOptions(const TPacket& packet);

// mtTicks: consecutive ticks from first_tick. Each entry is the tick's first
// command (id, timestamp) and its whole text; further commands are joined inside
// the text (SplitTickText).
struct TTicksMessage {
  int32_t first_tick = 0;
  int64_t clock = 0;
  std::vector<TTickItem> ticks;
};
inline constexpr int32_t kTickEntryRoom = 350;
// Bytes one tick entry takes in mtTicks.
int32_t TickEntrySize(const TTickItem& item);
void WriteTicks(TPacket& packet, const TTicksMessage& m);
TTicksMessage ReadTicks(const TPacket& packet);
// The commands of one tick's text: the first carries the entry's id and
// timestamp, each further one follows a byte 1 with its own raw id and
// timestamp. A separator without its eight bytes is an error.
std::vector<TTickItem> SplitTickText(const TTickItem& entry);
// The tick text with one more command joined (the server's joining rule).
std::string JoinTickText(std::string_view text, int32_t id, int32_t timestamp, std::string_view command);

// The 140-byte message record of the players' message queues.
enum TMessageKind : uint8_t {
  kMessageText = 0,
  kMessageJoined = 1,
  kMessageLeft = 2,
  kMessageKicked = 3,
  kMessageTimedOut = 4,
  kMessageDropped = 5,
  kMessageNewHost = 6,
};
struct TMessageRecord {
  uint8_t kind = 0;
  int32_t who = 0;
  std::string text;  // string[127]
};
struct TMessageMessage {
  int32_t index = 0;
  TMessageRecord record;
};
void WriteMessage(TPacket& packet, const TMessageMessage& m);
TMessageMessage ReadMessage(const TPacket& packet);

// mtWaitList: kind 3 loading, 4 running; one byte per player.
struct TWaitListMessage {
  uint8_t kind = 0;
  std::array<uint8_t, kMaxPlayers> flags{};
};
void WriteWaitList(TPacket& packet, const TWaitListMessage& m);
TWaitListMessage ReadWaitList(const TPacket& packet);

// mtLobbyChange.
struct TLobbyChangeMessage {
  uint8_t kind = 0;
  int32_t sequence = 0;
  int32_t value = 0;
  int32_t b = 0;
  int32_t a = 0;
  std::string text;
};
void WriteLobbyChange(TPacket& packet, const TLobbyChangeMessage& m);
TLobbyChangeMessage ReadLobbyChange(const TPacket& packet);

// mtGameText.
struct TGameTextMessage {
  int32_t index = 0;
  std::string text;  // string[127]
};
void WriteGameText(TPacket& packet, const TGameTextMessage& m);
TGameTextMessage ReadGameText(const TPacket& packet);

// mtCommand.
struct TCommandMessage {
  int32_t id = 0;
  int32_t timestamp = 0;
  std::string text;
};
void WriteCommand(TPacket& packet, const TCommandMessage& m);
TCommandMessage ReadCommand(const TPacket& packet);

// mtTakeoverReport; key: the reporter's key for that candidate (DeriveSealKey).
struct TTakeoverReportMessage {
  int32_t last_tick = 0;
  int32_t game_texts_received = 0;
  int32_t messages_held = 0;
  TSealKey key{};
};
void WriteTakeoverReport(TPacket& packet, const TTakeoverReportMessage& m);
TTakeoverReportMessage ReadTakeoverReport(const TPacket& packet);

// mtTakeoverStatus.
struct TTakeoverStatusMessage {
  int32_t own_index = 0;
  int32_t in_sync = 0;
  int32_t next_tick = 0;
};
void WriteTakeoverStatus(TPacket& packet, const TTakeoverStatusMessage& m);
TTakeoverStatusMessage ReadTakeoverStatus(const TPacket& packet);

// mtSpeed: a signed step of the speed and the sender's count of its steps, so
// that a repeated datagram is not taken twice.
struct TSpeedMessage {
  int8_t step = 0;
  int32_t counter = 0;
};
void WriteSpeed(TPacket& packet, const TSpeedMessage& m);
TSpeedMessage ReadSpeed(const TPacket& packet);

// The one-value messages: mtResendTicks and mtMessagesQuery (int32), mtStart,
// mtDropWaiting and mtPause (byte).
void WriteInt32Message(TPacket& packet, uint8_t type, int32_t value);
int32_t ReadInt32Message(const TPacket& packet);
void WriteByteMessage(TPacket& packet, uint8_t type, uint8_t value);
uint8_t ReadByteMessage(const TPacket& packet);

}  // namespace multiplayer
