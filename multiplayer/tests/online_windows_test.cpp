// What the multiplayer windows make of the online services: the server lists'
// rows, the IRC chat's wrapped lines and the match description's option names.
#include <gtest/gtest.h>

#include "multiplayer/irc_lobby_view.h"
#include "multiplayer/online/server_address.h"
#include "multiplayer/online_services.h"
#include "multiplayer/server_lists.h"
#include "multiplayer/sock_thread.h"

namespace {

using namespace multiplayer;

// Every LAN server made here has 2 of 12 players and the name Valley; the version can be lowered
// by a test that needs a game this build cannot join.
TFoundServer Lan(const std::string& address, int32_t seed, int32_t version = kProtocolVersion) {
  TFoundServer s;
  s.address = ParseServerAddress(address);
  s.summary.version = version;
  s.summary.players = 2;
  s.summary.capacity = 12;
  s.summary.game_seed = seed;
  s.summary.server_name = "Valley";
  return s;
}

TMSServerRecord Internet(const std::string& address, int32_t seed, const std::string& mod = "", const std::string& version = "") {
  TMSServerRecord r;
  r.address = ParseServerAddress(address);
  r.protocol = kProtocolVersion;
  r.players = 1;
  r.maximum = 8;
  r.game_number = seed;
  r.game_name = "Night";
  r.mod_folder = mod;
  r.mod_version = version;
  return r;
}

TEST(ServerRows, LanAndInternetGamesButNeverTheOwn) {
  // The 42 after the two lists is the own game's seed. One server in each list carries it and both
  // are left out, so four servers give two rows, the LAN one first.
  const std::vector<TServerRow> rows =
      ServerRows({Lan("10.0.0.5:27963", 11), Lan("10.0.0.6:27963", 42)}, {Internet("1.2.3.4:2300", 12), Internet("1.2.3.5:2300", 42)},
                 42, {});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].text, u"10.0.0.5:27963 VER:109 (2/12) Valley");
  // An Internet row shows the word Internet where a LAN row shows its address; the address itself
  // stays in the row's server, as the last check shows.
  EXPECT_EQ(rows[1].text, u"Internet      VER:109 (1/8) Night");
  EXPECT_EQ(rows[0].colour, kCompatibleServerColour);
  EXPECT_EQ(rows[1].server.summary.game_seed, 12);
  EXPECT_EQ(ServerAddressText(rows[1].server.address, true), "1.2.3.4:2300");
}

TEST(ServerRows, ColoursTellWhatCanBeJoined) {
  // The first case finds this mod although its folder is written "X", and shows its title Xtra.
  // Another version keeps the title but takes the incompatible colour; a folder not in the list is
  // shown by its own name.
  const std::vector<TModListEntry> mods = {{"x", "1.2", "Xtra"}};
  struct TCase {
    TMSServerRecord server;
    std::u16string text;
    int32_t colour;
  } cases[] = {
      {Internet("1.1.1.1", 1, "X", "1.2"), u"Internet      VER:109 Xtra v1.2 - (1/8) Night", kCompatibleServerColour},
      {Internet("1.1.1.1", 1, "x", "1.3"), u"Internet      VER:109 Xtra v1.3 - (1/8) Night", kIncompatibleServerColour},
      {Internet("1.1.1.1", 1, "other", "1.0"), u"Internet      VER:109 other v1.0 - (1/8) Night", kIncompatibleServerColour},
  };
  for (const TCase& c : cases) {
    const std::vector<TServerRow> rows = ServerRows({}, {c.server}, 0, mods);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text, c.text);
    EXPECT_EQ(rows[0].colour, c.colour) << std::string(c.text.begin(), c.text.end());
  }
  // Without any mod the protocol version alone decides: 108 against the 109 of this build.
  EXPECT_EQ(ServerRows({Lan("10.0.0.5:27963", 3, 108)}, {}, 0, {})[0].colour, kIncompatibleServerColour);
}

TEST(IrcLines, MessagesWrapWordByWordAndKeepTheirColours) {
  // Ten units a character keep the sums simple: a width of 160 holds 16 characters and 100 holds
  // 10.
  const auto width_of = [](std::u16string_view text) { return static_cast<int32_t>(text.size()) * 10; };
  const TIrcText message = {{1335451, u"(12:30) bob:"}, {3617587, u" one two three four"}};
  const std::vector<TIrcShownLine> lines = WrapIrcMessage(message, 160, width_of);
  ASSERT_EQ(lines.size(), 3u);
  // These are 13 characters; "one" with its blank would make 17, or 170 units, so it starts the
  // next line.
  EXPECT_EQ(lines[0].plain, u"(12:30) bob: ");
  EXPECT_EQ(lines[1].plain, u"one two three ");
  EXPECT_EQ(lines[2].plain, u"four");
  // A line takes the colour of its first run, though its last blank belongs to the second. 1335451
  // is 0x14609B; with the bytes turned round it is 0x9B6014, or 10182676, the number in the first
  // mark below.
  EXPECT_EQ(lines[0].colour, 1335451);
  EXPECT_EQ(lines[1].colour, 3617587);
  // The colour marks take the Windows form of the colour (red in the low byte).
  EXPECT_EQ(lines[0].markup, u"#C10182676(12:30) bob:#C3355447 ");
  // A word wider than the line is cut; a leading ">" shows as a blank.
  const std::vector<TIrcShownLine> cut = WrapIrcMessage({{-1, u">abcdefghijklmnopqrstu"}}, 100, width_of);
  // 22 characters at 10 a line give 10, 10 and 2.
  ASSERT_EQ(cut.size(), 3u);
  EXPECT_EQ(cut[0].plain, u" abcdefghi");
  EXPECT_EQ(cut[1].plain, u"jklmnopqrs");
  // A colour of -1 comes out as white.
  EXPECT_EQ(cut[0].colour, 0xFFFFFF);
  // Text from a remote player cannot mark a line up.
  const std::vector<TIrcShownLine> hostile = WrapIrcMessage({{-1, u"#C255 red {hidden}"}}, 1000, width_of);
  EXPECT_EQ(hostile[0].markup.find(u"#C255"), std::u16string::npos);
}

TEST(MatchDescriptionTexts, OptionNamesGiveTheChosenItemOrTheValue) {
  TMultiMap map = EmptyMultiMap();
  TMultiOption crates;
  crates.kind = TMultiOptionKind::ListBox;
  crates.caption = u"Crates";
  crates.items = {u"none", u"often"};
  // Money shares the list box and items of Crates, but with caption_type 3 and a value of 5, past
  // its two items, the number itself is written.
  TMultiOption money = crates;
  money.caption = u"Money";
  money.caption_type = 3;
  map.options[0] = crates;
  map.options[2] = money;
  map.option_order = {0, 2};
  std::array<int32_t, 60> values{};
  values[0] = 1;
  values[2] = 5;
  const std::string names = MatchOptionNames(map, values);
  // Each of the 60 slots ends in a semicolon, so the unused slot 1 leaves an empty place between
  // the two. Items count from 0: the value 1 picks "often".
  EXPECT_EQ(names.substr(0, 25), "Crates|often;;Money|5;;;;");
  EXPECT_EQ(std::count(names.begin(), names.end(), ';'), 60);
  // A map without options gives no text at all, not 60 semicolons, whatever the values are.
  EXPECT_EQ(MatchOptionNames(EmptyMultiMap(), values), "");
}

}  // namespace
