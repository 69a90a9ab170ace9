// Packet seal and check, the payload layouts, and the readers' refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "multiplayer/packet_layouts.h"
#include "multiplayer/packets.h"

namespace multiplayer {
namespace {

// Exercises the packet code from raw bytes up to whole messages. A writer fills a record behind an
// eight-byte header, SealPacket closes it over the bytes after the seal, and LoadPacket or a
// layout's reader takes it back. The helper here seals with the CRC and returns just the used
// bytes, header plus payload, as a datagram would carry them. Tests damage bytes after sealing to
// make the check refuse them, or before sealing so that the seal holds and the reader has to
// refuse.
std::vector<uint8_t> Wire(TPacket& packet) {
  SealPacket(packet);
  return {packet.bytes.begin(), packet.bytes.begin() + packet.payload_length() + kPacketHeaderSize};
}

// The seal of an open packet is the standard CRC-32 of its bytes from the
// length field on, at every payload length a packet can have, and a received
// copy of it passes the check.
TEST(MultiplayerPackets, OpenSealIsTheStandardCrcAtEveryPayloadLength) {
  // Ties the reference function to CRC-32's well-known check value first; otherwise the seal could
  // agree with a function that is itself wrong.
  EXPECT_EQ(foundation::StandardCrc32("123456789", 9), 0xCBF43926u);
  uint32_t state = 12345;
  // The loop starts at 0, where no byte is written and the writer's constructor alone sets up the
  // header.
  for (int32_t payload = 0; payload <= kPacketPayloadLimit; ++payload) {
    TPacket packet;
    TPacketWriter writer(packet, mtNames);
    // The state runs on from one length to the next, so payloads differ, yet each run repeats them
    // because unsigned arithmetic wraps. The top byte is taken since the low bits of such a
    // sequence repeat after a few steps.
    for (int32_t i = 0; i < payload; ++i) writer.U8(static_cast<uint8_t>((state = state * 1664525u + 1013904223u) >> 24));
    const std::vector<uint8_t> wire = Wire(packet);
    // The seal is stored low byte first. Just the last byte needs the cast: as a plain int, a
    // value of 0x80 or more shifted by 24 would not fit.
    const uint32_t seal = wire[0] | (wire[1] << 8) | (wire[2] << 16) | (static_cast<uint32_t>(wire[3]) << 24);
    ASSERT_EQ(seal, foundation::StandardCrc32(wire.data() + 4, wire.size() - 4)) << "payload " << payload;
    TPacket received;
    ASSERT_TRUE(LoadPacket(received, wire.data(), static_cast<int64_t>(wire.size()))) << "payload " << payload;
    // Compares as many bytes as the wire holds; the received record is a fixed-size array and
    // usually longer.
    ASSERT_TRUE(std::equal(wire.begin(), wire.end(), received.bytes.begin())) << "payload " << payload;
  }
}

TEST(MultiplayerPackets, EmptyPayloadIsEightBytesSealedOverItsHeader) {
  TPacket packet;
  TPacketWriter(packet, mtLeave);
  const std::vector<uint8_t> wire = Wire(packet);
  ASSERT_EQ(wire.size(), 8u);
  // The header bytes after the seal: length 0 in two bytes, the marker 1, then the type.
  const uint8_t sealed[4] = {0, 0, 1, mtLeave};
  const uint32_t seal = wire[0] | (wire[1] << 8) | (wire[2] << 16) | (static_cast<uint32_t>(wire[3]) << 24);
  EXPECT_EQ(seal, foundation::StandardCrc32(sealed, 4));
  EXPECT_TRUE(CheckPacket(packet, 8));
}

TEST(MultiplayerPackets, LargestPayloadSealsAndOneByteMoreFails) {
  TPacket packet;
  TPlayerListMessage list;
  for (int i = 0; i < kMaxPlayers; ++i) list.Add();
  WritePlayerList(packet, list);
  // A six-byte head and twelve entries of 53 bytes: 6 + 12 * 53 = 642.
  EXPECT_EQ(packet.cursor - kPacketHeaderSize, 642);
  EXPECT_TRUE(SealPacket(packet));
  TPacket big;
  // The write stands outside EXPECT_THROW, so it has to succeed; it is the seal that refuses 651
  // bytes.
  TPacketWriter(big, mtNames).Zeros(651);
  EXPECT_THROW(SealPacket(big), foundation::EAssertionFailed);
}

TEST(MultiplayerPackets, DamagedDatagramsFailTheCheck) {
  TPacket good;
  WriteCommand(good, {0x10000001, 1234, "move 1 2"});
  const std::vector<uint8_t> wire = Wire(good);
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
  };
  // Offsets refer to a 25-byte datagram: 8 of header, two four-byte numbers, a length byte and 8
  // characters. Byte 12 is thus the low byte of 1234, and 0x80 in byte 5 sets the sign bit of the
  // 16-bit length.
  const Case cases[] = {
      {"one extra byte", [](std::vector<uint8_t>& b) { b.push_back(0); }},
      {"one byte short", [](std::vector<uint8_t>& b) { b.pop_back(); }},
      {"seal flipped", [](std::vector<uint8_t>& b) { b[0] ^= 1; }},
      {"payload flipped", [](std::vector<uint8_t>& b) { b[12] ^= 0x40; }},
      {"type changed", [](std::vector<uint8_t>& b) { b[7] = mtSpeed; }},
      {"marker 0", [](std::vector<uint8_t>& b) { b[6] = 0; }},
      {"length field too long", [](std::vector<uint8_t>& b) { b[4] += 1; }},
      {"negative length", [](std::vector<uint8_t>& b) { b[5] = 0x80; }},
      {"header only", [](std::vector<uint8_t>& b) { b.resize(4); }},
      {"longer than a record", [](std::vector<uint8_t>& b) { b.resize(664, 0); }},
      {"length field past the record's room",
       [](std::vector<uint8_t>& b) {
         // Here the datagram's size and its length field agree, 663 = 655 + 8, so comparing the
         // two cannot be what refuses it.
         b.resize(663, 0);
         b[4] = 655 & 0xFF;
         b[5] = 655 >> 8;
       }},
  };
  TPacket loaded;
  // The undamaged bytes must load first, or the refusals below would prove nothing about the
  // damage.
  ASSERT_TRUE(LoadPacket(loaded, wire.data(), static_cast<int64_t>(wire.size())));
  for (const Case& c : cases) {
    // Each case damages a fresh copy, so no refusal can come from an earlier case's damage.
    std::vector<uint8_t> bytes = wire;
    c.damage(bytes);
    EXPECT_FALSE(LoadPacket(loaded, bytes.data(), static_cast<int64_t>(bytes.size()))) << c.name;
  }
  // These bytes passed above, so the length of -1 alone causes the refusal. TRawPeer hands the
  // result of its receive call straight to LoadPacket, which makes this a real input.
  EXPECT_FALSE(LoadPacket(loaded, wire.data(), -1));
  // The same damage under a key.
  TSealKey key{};
  key[3] = 9;
  TPacket keyed;
  WriteCommand(keyed, {0x10000001, 1234, "move 1 2"});
  SealPacket(keyed, key);
  const std::vector<uint8_t> keyed_wire(keyed.bytes.begin(), keyed.bytes.begin() + keyed.payload_length() + 8);
  ASSERT_TRUE(LoadPacket(loaded, keyed_wire.data(), static_cast<int64_t>(keyed_wire.size()), key));
  // The same table fits because a keyed seal leaves the layout and size of the packet unchanged.
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = keyed_wire;
    c.damage(bytes);
    EXPECT_FALSE(LoadPacket(loaded, bytes.data(), static_cast<int64_t>(bytes.size()), key)) << c.name << " under a key";
  }
}

// SipHash-2-4 gives its published values (key 00..0f, messages 00, 01, 02, ...
// of 0, 15 and 63 bytes); a keyed seal passes under its key alone, never as a
// CRC, and a CRC seal never under a key; the keys of the hosts after a
// takeover differ from each other and from the player's own.
TEST(MultiplayerPackets, KeyedSealsPassOnlyUnderTheirKey) {
  TSealKey counting{};
  std::array<uint8_t, 64> message{};
  for (size_t i = 0; i < counting.size(); ++i) counting[i] = static_cast<uint8_t>(i);
  for (size_t i = 0; i < message.size(); ++i) message[i] = static_cast<uint8_t>(i);
  // SipHash works in eight-byte words. Length 0 leaves just the closing block, while 15 = 8 + 7
  // and 63 = 7 * 8 + 7 both end in the longest possible partial word.
  EXPECT_EQ(SipHash24(counting, message.data(), 0), 0x726fdb47dd0e0e31ull);
  EXPECT_EQ(SipHash24(counting, message.data(), 15), 0xa129ca6149be45e5ull);
  EXPECT_EQ(SipHash24(counting, message.data(), 63), 0x958a324ceb064572ull);

  const TSealKey key = RandomSealKey(), other = RandomSealKey();
  EXPECT_NE(key, other);
  TPacket packet, loaded;
  WriteCommand(packet, {0x10000001, 1234, "move 1 2"});
  SealPacket(packet, key);
  // Sealing again changes neither payload nor size, so this length also holds for the CRC-sealed
  // copy below.
  const int64_t length = packet.payload_length() + kPacketHeaderSize;
  EXPECT_TRUE(LoadPacket(loaded, packet.bytes.data(), length, key));
  EXPECT_EQ(ReadCommand(loaded).text, "move 1 2");
  EXPECT_FALSE(LoadPacket(loaded, packet.bytes.data(), length, other));
  EXPECT_FALSE(LoadPacket(loaded, packet.bytes.data(), length));
  // Replaces the keyed seal in place; the payload is the one that just passed under the key.
  SealPacket(packet);
  EXPECT_FALSE(LoadPacket(loaded, packet.bytes.data(), length, key));

  const TSealKey first = DeriveSealKey(key, 1), second = DeriveSealKey(key, 2);
  // Derivation must be repeatable: the same key and number give the same result, while changing
  // either one gives another key.
  EXPECT_EQ(first, DeriveSealKey(key, 1));
  EXPECT_NE(first, second);
  EXPECT_NE(first, key);
  EXPECT_NE(first, DeriveSealKey(other, 1));

  for (uint8_t type : {mtDiscover, mtGameInfo, mtJoin, mtJoinReply, mtNamesQuery, mtNames, mtInfoQuery, mtInfo})
    EXPECT_TRUE(IsOpenType(type)) << MessageTypeName(type);
  for (uint8_t type : {mtStatus, mtStatusReply, mtTicks, mtCommand, mtLeave, mtSpeed, mtHostLost, mtTakeoverStatus})
    EXPECT_FALSE(IsOpenType(type)) << MessageTypeName(type);
}

// Every layout: its payload size and a round trip through the sealed record
// (the readers see only checked packets).
TEST(MultiplayerPackets, LayoutsHaveTheirSizesAndRoundTrip) {
  // One record serves all layouts in turn, so the sizes also show that each writer starts again
  // behind the header: 131 bytes are followed by 19, not 150.
  TPacket p;
  TGameSummary summary;
  summary.players = 3;
  summary.server_name = "Host game";
  summary.map_name = "Demo";
  summary.host_name = "Ann";
  summary.game_seed = -5;
  WriteGameSummary(p, summary);
  SealPacket(p);
  EXPECT_EQ(p.cursor - 8, 131);
  EXPECT_EQ(ReadGameSummary(p).map_name, "Demo");
  EXPECT_EQ(ReadGameSummary(p).game_seed, -5);

  WriteStatus(p, {7, 8, 9, 1, 0, 1, 42});
  SealPacket(p);
  EXPECT_EQ(p.cursor - 8, 19);
  EXPECT_EQ(ReadStatus(p).waiting_items, 42);
  EXPECT_EQ(ReadStatus(p).server_lost, 1);

  TStatusReplyMessage reply;
  reply.in_game = 1;
  reply.active_mask = 0x0805;
  reply.match_number2 = -3;
  WriteStatusReply(p, reply);
  SealPacket(p);
  EXPECT_EQ(p.cursor - 8, 37);
  // Byte 22 is payload offset 14. It holds the low byte of 0x0805, so numbers travel low byte
  // first.
  EXPECT_EQ(p.bytes[22], 0x05);  // the active mask at its offset
  EXPECT_EQ(ReadStatusReply(p).match_number2, -3);

  TJoinMessage join;
  join.player_name = "Bob";
  join.password = "secret";
  // 1.5 has an exact binary form, so the exact comparison below is sound.
  join.mod_version = 1.5f;
  WriteJoin(p, join);
  SealPacket(p);
  EXPECT_EQ(p.cursor - 8, 102);
  EXPECT_EQ(p.bytes[83], 6);  // the password's length byte at its offset
  EXPECT_EQ(ReadJoin(p).password, "secret");
  EXPECT_EQ(ReadJoin(p).mod_version, 1.5f);

  TOptionsMessage options;
  options.map_name = "Demo";
  options.values[59] = -2;
  options.setup_b = "B";
  WriteOptions(p, options);
  SealPacket(p);
  EXPECT_EQ(p.cursor - 8, 323);
  EXPECT_EQ(ReadOptions(p).values[59], -2);
  EXPECT_EQ(ReadOptions(p).setup_b, "B");

  TPlayerListMessage list;
  list.version = 4;
  list.own_index = 1;
  list.Add();
  // This has to stay a reference: a copy would take the name and number and leave the list's own
  // entry blank.
  TPlayerListEntry& cid = list.Add();
  cid.set_name("Cid");
  // The top bit of 0xBEEF is set, so a signed 16-bit field would give back a negative number.
  cid.set_player_id(0xBEEF);
  WritePlayerList(p, list);
  SealPacket(p);
  // Skips 8 bytes of header, 6 of list head, the first entry of 53 and 16 bytes of the second,
  // reaching byte 83: the length of "Cid".
  EXPECT_EQ(p.bytes[14 + 53 + 16], 3);  // the second entry's name at its offset
  const TPlayerListMessage back = ReadPlayerList(p);
  ASSERT_EQ(back.entries().size(), 2u);
  EXPECT_EQ(back.entries()[1].player_id(), 0xBEEF);
  EXPECT_EQ(back.entries()[1].name(), "Cid");

  WriteMessage(p, {5, {kMessageLeft, 77, "Dan"}});
  SealPacket(p);
  EXPECT_EQ(p.cursor - 8, 4 + 140);
  EXPECT_EQ(ReadMessage(p).record.who, 77);

  // In a single byte 255 and -1 are both 0xFF, so getting them back apart shows that writer and
  // reader agree on each field's width and sign.
  WriteLobbyChange(p, {3, 9, 1, 255, -1, "x"});
  SealPacket(p);
  const TLobbyChangeMessage change = ReadLobbyChange(p);
  EXPECT_EQ(change.sequence, 9);
  EXPECT_EQ(change.a, -1);
  EXPECT_EQ(change.b, 255);

  WriteTakeoverStatus(p, {2, 3, 400});
  SealPacket(p);
  EXPECT_EQ(ReadTakeoverStatus(p).next_tick, 400);
}

TEST(MultiplayerPackets, TickEntriesJoinAndSplitTheirCommands) {
  TTickItem entry = MakeTickItem(12, 0x10000001, "first", 100);
  // The second command's id and timestamp go into the text as raw bytes. 0x20000005 contains two
  // zero bytes, so joined text must be handled by its length, never as a C string.
  entry.set_text(JoinTickText(entry.text(), 0x20000005, 0x01010101, "second"));
  TTicksMessage m;
  m.first_tick = 11;
  m.ticks = {MakeTickItem(11, 0, "", 0), entry};
  TPacket p;
  WriteTicks(p, m);
  SealPacket(p);
  const TTicksMessage back = ReadTicks(p);
  ASSERT_EQ(back.ticks.size(), 2u);
  EXPECT_EQ(back.ticks[0].text_length, 0);
  const std::vector<TTickItem> commands = SplitTickText(back.ticks[1]);
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0].text(), "first");
  EXPECT_EQ(commands[1].id, 0x20000005);
  EXPECT_EQ(commands[1].timestamp, 0x01010101);  // raw bytes of value 1 inside are no separator
  EXPECT_EQ(commands[1].text(), "second");
  // Both commands keep the tick of their shared entry, the one after first_tick 11.
  EXPECT_EQ(commands[1].tick, 12);
}

// Payloads that pass the seal but break their layout are refused by the readers.
TEST(MultiplayerPackets, ReadersRefuseBrokenLayouts) {
  struct Case {
    const char* name;
    std::function<void(TPacket&)> build;
    std::function<void(const TPacket&)> read;
  };
  // Each payload is wrong in one respect. An own index of 2 fails with 2 players because 0 and 1
  // are the valid ones; 40 ticks cannot fit in the 5 bytes behind the 14-byte head; a text of 30
  // has 3 bytes left.
  const Case cases[] = {
      {"short status", [](TPacket& p) { TPacketWriter(p, mtStatus).I32(1); },
       [](const TPacket& p) { ReadStatus(p); }},
      {"name beyond its field", [](TPacket& p) { TPacketWriter(p, mtJoin).I32(109).U8(21).Zeros(120); },
       [](const TPacket& p) { ReadJoin(p); }},
      {"13 players", [](TPacket& p) { TPacketWriter(p, mtPlayerList).I32(1).U8(13).U8(0).Zeros(636); },
       [](const TPacket& p) { ReadPlayerList(p); }},
      {"own index outside", [](TPacket& p) { TPacketWriter(p, mtPlayerList).I32(1).U8(2).U8(2).Zeros(636); },
       [](const TPacket& p) { ReadPlayerList(p); }},
      {"tick count beyond payload", [](TPacket& p) { TPacketWriter(p, mtTicks).I16(40).I32(0).I64(0).Zeros(5); },
       [](const TPacket& p) { ReadTicks(p); }},
      {"negative tick count", [](TPacket& p) { TPacketWriter(p, mtTicks).I16(-1).I32(0).I64(0); },
       [](const TPacket& p) { ReadTicks(p); }},
      {"tick entry past the end", [](TPacket& p) { TPacketWriter(p, mtTicks).I16(1).I32(0).I64(0).U8(9).Zeros(3); },
       [](const TPacket& p) { ReadTicks(p); }},
      {"negative first tick", [](TPacket& p) { TPacketWriter(p, mtTicks).I16(0).I32(-4).I64(0); },
       [](const TPacket& p) { ReadTicks(p); }},
      {"short text past the end", [](TPacket& p) { TPacketWriter(p, mtCommand).I32(1).I32(2).U8(30).Zeros(3); },
       [](const TPacket& p) { ReadCommand(p); }},
      {"joined command cut", [](TPacket& p) {
         // The length 4 covers "a", the separator and "zz", leaving two bytes where an id and a
         // timestamp should follow. The letter z also ends the hex escape; a letter from a to f
         // would become part of it.
         TPacketWriter(p, mtTicks).I16(1).I32(0).I64(0).U8(4).Bytes("a\x01zz", 4).I32(1).I32(0);
       },
       [](const TPacket& p) { SplitTickText(ReadTicks(p).ticks[0]); }},
  };
  for (const Case& c : cases) {
    TPacket p;
    c.build(p);
    // A good seal is required here, so that the error below comes from the layout.
    ASSERT_TRUE(SealPacket(p)) << c.name;
    EXPECT_THROW(c.read(p), foundation::ELoadError) << c.name;
  }
}

// The player list is read as one block; a name longer than its field, or a list
// cut inside its entries, is still refused and named with its offset.
TEST(MultiplayerPackets, APlayerListWithABrokenEntryIsRefusedAtItsOffset) {
  TPlayerListMessage list;
  list.version = 2;
  for (int i = 0; i < 3; ++i) list.Add().set_name("P" + std::to_string(i));
  struct Case {
    const char* name;
    std::function<void(TPacket&)> damage;
    const char* error;
  };
  // Offsets in the errors count from the payload, without the header: 6 + 2 * 53 + 16 = 128. In
  // the second case three entries need 3 * 53 = 159 bytes, but 60 follow the 6-byte head.
  const Case cases[] = {
      {"third name 21 long", [](TPacket& p) { p.bytes[8 + 6 + 2 * 53 + 16] = 21; },
       "mtPlayerList payload: text length 21 beyond its field of 20 at offset 128"},
      {"cut inside the second entry", [](TPacket& p) { TPacketWriter(p, mtPlayerList).I32(2).U8(3).U8(0).Zeros(60); },
       "mtPlayerList payload: read: 159 bytes needed, 60 left at offset 6"},
  };
  for (const Case& c : cases) {
    TPacket p;
    WritePlayerList(p, list);
    // Damage comes before the seal, so the seal matches the damaged bytes. The second case starts
    // the record anew and drops the list just written.
    c.damage(p);
    SealPacket(p);
    try {
      ReadPlayerList(p);
      // Reached when the reader accepted the payload; the failure is not fatal, so the remaining
      // cases still run.
      ADD_FAILURE() << c.name << " was read";
    } catch (const foundation::ELoadError& e) {
      // The whole text is compared, so rewording a reader's error means changing the table above.
      EXPECT_STREQ(e.what(), c.error) << c.name;
    }
  }
  // Entries past the count stay empty, also where the payload holds bytes there.
  TPacket p;
  WritePlayerList(p, list);
  // Puts a character where the fourth entry's name text begins, one byte after its length, while
  // the count stays 3.
  p.bytes[8 + 6 + 3 * 53 + 17] = 'X';
  SealPacket(p);
  const TPlayerListMessage back = ReadPlayerList(p);
  EXPECT_EQ(back.entries().size(), 3u);
  EXPECT_EQ(back.entries()[2].name(), "P2");
  // Looks at the slot directly, since entries() ends at the count and would hide a stray byte.
  EXPECT_EQ(back.slots[3].name_bytes[0], 0);

  // Written over a record that held other bytes: the same bytes as into a clear one.
  TPacket clear, used;
  used.bytes.fill(0xEE);
  WritePlayerList(clear, list);
  WritePlayerList(used, list);
  // Compares the whole records, unsealed, so the writer must also have replaced the 0xEE in the
  // seal field and in the tail past the payload.
  EXPECT_EQ(used.bytes, clear.bytes);
  EXPECT_EQ(used.cursor, clear.cursor);
}

}  // namespace
}  // namespace multiplayer
