// The wire bytes of one packet of every layout, pinned by length and checksum:
// a change to how packets are built or sealed that moves a single byte fails
// here before it reaches a peer of another build.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/archive/data_chain.h"
#include "multiplayer/packet_layouts.h"
#include "multiplayer/packets.h"

namespace multiplayer {
namespace {

// Keys of counting bytes from first.
TSealKey CountingKey(uint8_t first) {
  TSealKey key{};
  // Neighbouring bytes differ, so a key written shifted or in another order changes the checksum.
  // The cast wraps a sum above 255 back to 0.
  for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>(first + i);
  return key;
}

// The fields vary from player to player in different ways, so that two of them swapped, or an
// entry written in another's place, would move bytes and change the checksum.
TPlayerListMessage SampleList() {
  TPlayerListMessage list;
  list.version = 7;
  list.own_index = 2;
  for (int i = 0; i < 5; ++i) {
    TPlayerListEntry& e = list.Add();
    e.set_name("Player " + std::to_string(i) + (i == 4 ? " with a long name" : ""));
    // Gives 0x0001, 0x0101, 0x0201 and so on; from the third player on the two bytes are set and
    // differ, so their order shows.
    e.set_player_id(static_cast<uint16_t>(0x100 * i + 1));
    // Laid out as an IPv4 socket address: the family 2, the port with its high byte first (0x6D3B
    // is 27963), then 192.168.0.i.
    e.address = {2, 0, 0x6D, 0x3B, 192, 168, 0, static_cast<uint8_t>(i)};
    e.nation = static_cast<uint8_t>(i % 3);
    e.team = static_cast<uint8_t>(i);
    e.side_slot = static_cast<uint8_t>(i + 1);
    // Runs from 4 down to 0 while the team runs up.
    e.position = static_cast<uint8_t>(4 - i);
    e.colour = static_cast<uint8_t>(2 * i);
    e.side_value = 9;
    // Each of the three flags singles out another player: only 1 is locked, only 3 is not ready
    // and only 4 is a computer.
    e.side_locked = i == 1;
    e.ready = i != 3;
    e.computer = i == 4;
    e.extra = {1, 2, 3, static_cast<uint8_t>(i)};
  }
  return list;
}

// One row of the table below. write fills an empty packet and leaves the sealing to the test;
// rewrite must use the reader and writer of the same layout. A new layout needs a new row, and a
// changed length or checksum in an old one means that peers of another build see different bytes.
struct WireCase {
  const char* name;
  std::function<void(TPacket&)> write;
  std::function<void(const TPacket&, TPacket&)> rewrite;  // read back and written again
  int32_t length;    // bytes on the wire, header included
  uint32_t checksum;  // CRC-32 of those bytes, seal included
};

// The checksums include the seal, so they can only be pinned because sealing without a key gives
// the same bytes for the same packet on every run.
TEST(MultiplayerWireBytes, EveryLayoutKeepsItsBytes) {
  const WireCase cases[] = {
      {"leave", [](TPacket& p) { TPacketWriter(p, mtLeave); },
       [](const TPacket&, TPacket& q) { TPacketWriter(q, mtLeave); },
       8, 0xFC8387AFu},
      {"game summary",
       [](TPacket& p) {
         // Fields not set here go out with their defaults, so changing a default that is written
         // changes the checksum too. The negative seed covers the sign.
         TGameSummary m;
         m.players = 3;
         m.capacity = 8;
         m.server_name = "Valley game";
         m.game_seed = -77;
         m.has_password = 1;
         m.mod_name = "base";
         m.mod_version_text = "1.02";
         m.server_port = 27963;
         m.map_name = "DemoValley";
         m.host_name = "Ann";
         WriteGameSummary(p, m);
       },
       [](const TPacket& p, TPacket& q) { WriteGameSummary(q, ReadGameSummary(p)); },
       139, 0xB4E36484u},
      {"status", [](TPacket& p) { WriteStatus(p, {7, 8, 9, 1, 0, 1, 42}); },
       [](const TPacket& p, TPacket& q) { WriteStatus(q, ReadStatus(p)); },
       27, 0x2E706EDFu},
      {"status reply",
       [](TPacket& p) { WriteStatusReply(p, {1, 2, 3, 4, 50, 0x0805, 6, 7, 8, 1, -9, 10}); },
       [](const TPacket& p, TPacket& q) { WriteStatusReply(q, ReadStatusReply(p)); },
       45, 0x00F72251u},
      {"join",
       [](TPacket& p) {
         // 1.5 has an exact binary form, so the float's bytes do not hang on rounding. The CRC has
         // its top bit set and four different bytes, which would show a lost sign or a changed
         // byte order.
         TJoinMessage m;
         m.player_name = "Bob";
         m.server_address = {2, 0, 0x6D, 0x3B, 127, 0, 0, 1};
         m.mod_name = "base";
         m.mod_version = 1.5f;
         m.mod_crc = 0xDEADBEEF;
         m.compatibility = 3;
         m.password = "secret";
         m.last_byte = 1;
         WriteJoin(p, m);
       },
       [](const TPacket& p, TPacket& q) { WriteJoin(q, ReadJoin(p)); },
       110, 0x73EA4ABEu},
      {"join reply", [](TPacket& p) { WriteJoinReply(p, {0, "othermod", CountingKey(1), CountingKey(17)}); },
       [](const TPacket& p, TPacket& q) { WriteJoinReply(q, ReadJoinReply(p)); },
       62, 0x3337B7CFu},
      {"names", [](TPacket& p) { WriteNames(p, "Ann\rBob\r"); },
       [](const TPacket& p, TPacket& q) { WriteNames(q, ReadNames(p)); },
       264, 0x673A8853u},
      {"player list", [](TPacket& p) { WritePlayerList(p, SampleList()); },
       [](const TPacket& p, TPacket& q) { WritePlayerList(q, ReadPlayerList(p)); },
       650, 0xB1A3C3A8u},
      {"options",
       [](TPacket& p) {
         TOptionsMessage m;
         m.version = 3;
         m.map_name = "DemoValley";
         m.game_seed = 12345;
         m.locked = 1;
         // Runs from -30 to 29, so the values cover both signs and no two slots hold the same one.
         for (int i = 0; i < 60; ++i) m.values[static_cast<size_t>(i)] = static_cast<int8_t>(i - 30);
         m.team_map_slots = {1, 0, 2, 0, 3, 0, 4, 0};
         m.clan_match = 1;
         m.setup_a = "A setup";
         m.setup_b = "B";
         WriteOptions(p, m);
       },
       [](const TPacket& p, TPacket& q) { WriteOptions(q, ReadOptions(p)); },
       331, 0x919F2D6Du},
      {"ticks",
       [](TPacket& p) {
         TTicksMessage m;
         m.first_tick = 400;
         // Needs more than 32 bits, so a clock cut to an int32 would show.
         m.clock = 0x0123456789ABLL;
         TTickItem joined = MakeTickItem(401, 0x10000001, "move 1 2", 100);
         // Tick 401 carries two commands: the second one's numbers and text are joined to the
         // first one's text, since a tick has a single item. This has to come before the list
         // below, which takes a copy of the item.
         joined.set_text(JoinTickText(joined.text(), 0x20000005, 0x01010101, "attack 3"));
         // The items follow first_tick without a gap, 400 to 403; ticks in which nothing happens
         // still have an item, with empty text.
         m.ticks = {MakeTickItem(400, 0, "", 0), joined, MakeTickItem(402, 0, "", 0),
                    MakeTickItem(403, 0x30000002, "stop 7", -5)};
         WriteTicks(p, m);
       },
       [](const TPacket& p, TPacket& q) { WriteTicks(q, ReadTicks(p)); },
       73, 0x5F4EF954u},
      {"message", [](TPacket& p) { WriteMessage(p, {5, {kMessageLeft, 77, "Dan left"}}); },
       [](const TPacket& p, TPacket& q) { WriteMessage(q, ReadMessage(p)); },
       152, 0x356973F2u},
      {"wait list",
       [](TPacket& p) { WriteWaitList(p, {4, {1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1}}); },
       [](const TPacket& p, TPacket& q) { WriteWaitList(q, ReadWaitList(p)); },
       21, 0x903090AFu},
      {"lobby change", [](TPacket& p) { WriteLobbyChange(p, {3, 9, 1, 255, -1, "x y"}); },
       [](const TPacket& p, TPacket& q) { WriteLobbyChange(q, ReadLobbyChange(p)); },
       29, 0xEA41EDB8u},
      {"game text", [](TPacket& p) { WriteGameText(p, {12, "hello all"}); },
       [](const TPacket& p, TPacket& q) { WriteGameText(q, ReadGameText(p)); },
       140, 0xB8857EECu},
      {"command", [](TPacket& p) { WriteCommand(p, {0x10000001, 1234, "move 1 2"}); },
       [](const TPacket& p, TPacket& q) { WriteCommand(q, ReadCommand(p)); },
       25, 0x963891DCu},
      {"takeover report", [](TPacket& p) { WriteTakeoverReport(p, {900, 3, 2, CountingKey(40)}); },
       [](const TPacket& p, TPacket& q) { WriteTakeoverReport(q, ReadTakeoverReport(p)); },
       36, 0xA54F07DFu},
      {"takeover status", [](TPacket& p) { WriteTakeoverStatus(p, {2, 1, 905}); },
       [](const TPacket& p, TPacket& q) { WriteTakeoverStatus(q, ReadTakeoverStatus(p)); },
       20, 0x9F325A4Du},
      {"resend ticks", [](TPacket& p) { WriteInt32Message(p, mtResendTicks, 321); },
       [](const TPacket& p, TPacket& q) { WriteInt32Message(q, mtResendTicks, ReadInt32Message(p)); },
       12, 0xAA1377D6u},
      {"speed", [](TPacket& p) { WriteSpeed(p, {-2, 7}); },
       [](const TPacket& p, TPacket& q) { WriteSpeed(q, ReadSpeed(p)); },
       13, 0x9252F890u},
  };
  for (const WireCase& c : cases) {
    TPacket packet;
    c.write(packet);
    // Sealing comes before measuring, because the pinned checksum covers the seal's bytes.
    ASSERT_TRUE(SealPacket(packet)) << c.name;
    // The payload length leaves the header out, while the table counts it in: a leave packet is 8
    // bytes in all, and a resend request with its one int32 is 12.
    const int32_t length = packet.payload_length() + kPacketHeaderSize;
    const uint32_t checksum = foundation::StandardCrc32(packet.bytes.data(), static_cast<size_t>(length));
    EXPECT_EQ(length, c.length) << c.name;
    EXPECT_EQ(checksum, c.checksum) << c.name;
    // What the reader gives back writes the same bytes again.
    TPacket again;
    // Reads the packet in its sealed state, as a receiver would. A field the reader drops comes
    // back as its default and changes the bytes; a mistake made alike in reader and writer passes
    // here and is caught by the checksum above.
    c.rewrite(packet, again);
    ASSERT_TRUE(SealPacket(again)) << c.name;
    // The seals are compared too, which is why the second packet is sealed first.
    EXPECT_EQ(again.bytes, packet.bytes) << c.name;
  }
}

// A packet of the game sealed under a key: the seal's bytes are the key's
// check, pinned as the layouts are.
TEST(MultiplayerWireBytes, TheKeyedSealKeepsItsBytes) {
  TPacket packet;
  // The same command as in the table above, so the two results can be set side by side: the length
  // stays 25 and only the checksum differs, as the key changes the seal's bytes but not their
  // number.
  WriteCommand(packet, {0x10000001, 1234, "move 1 2"});
  ASSERT_TRUE(SealPacket(packet, CountingKey(0)));
  const int32_t length = packet.payload_length() + kPacketHeaderSize;
  EXPECT_EQ(length, 25);
  EXPECT_EQ(foundation::StandardCrc32(packet.bytes.data(), static_cast<size_t>(length)), 0x620F5C37u);
}

}  // namespace
}  // namespace multiplayer
