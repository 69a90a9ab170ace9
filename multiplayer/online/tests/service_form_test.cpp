// The request form and the reply conventions of the online services.
#include <gtest/gtest.h>

#include "multiplayer/online/scramble_text.h"
#include "multiplayer/online/server_address.h"
#include "multiplayer/online/service_form.h"

namespace multiplayer {
namespace {

// Pins down the text rules shared by the online requests and replies, each with small tables of
// input and expected output. Requests are built by encoding values and joining fields; replies are
// sorted by prefix, then split, read as numbers, unscrambled or turned into a message. The address
// tests complete the path, since list entries end up as parsed addresses.
TEST(ServiceForm, UrlEncodingByteByByte) {
  // A space becomes a plus, so a real plus has to be escaped. Byte 233 is 14 * 16 + 9, hence %E9,
  // even where char is signed. The last text is given its length because it starts with a zero
  // byte.
  struct TCase {
    std::string text, encoded;
  } cases[] = {
      {" ", "+"},
      {"&", "%26"},
      {"=", "%3D"},
      {"+", "%2B"},
      {"%", "%25"},
      {std::string(1, static_cast<char>(233)), "%E9"},
      {"-._~", "-._~"},
      {"azAZ09", "azAZ09"},
      {"a b&c=d", "a+b%26c%3Dd"},
      {std::string("\0\n", 2), "%00%0A"},
  };
  for (const TCase& c : cases) EXPECT_EQ(UrlEncodeField(c.text), c.encoded) << c.text;
}

TEST(ServiceForm, FieldsJoinWithAmpersandsAndEmptyValuesKeepTheirName) {
  std::string form;
  AddFormField(form, "ACTION", "GETLIST");
  EXPECT_EQ(form, "ACTION=GETLIST");
  AddFormField(form, "USER", "a b");
  EXPECT_EQ(form, "ACTION=GETLIST&USER=a+b");
  AddFormField(form, "PW", "");
  EXPECT_EQ(form, "ACTION=GETLIST&USER=a+b&PW=");
}

TEST(ServiceForm, ReplyTests) {
  EXPECT_TRUE(IsOkReply("OK:x"));
  EXPECT_EQ(OkPayload("OK:x;y"), "x;y");
  EXPECT_FALSE(IsOkReply("ok:x"));
  // The colon belongs to the prefix, and case matters.
  EXPECT_FALSE(IsOkReply("OK"));
  EXPECT_TRUE(IsUnauthorisedReply("ERR401"));
  // 401 has a test of its own and does not count as an ordinary error, so a caller has to check
  // for both.
  EXPECT_FALSE(IsErrorReply("ERR401"));
  EXPECT_TRUE(IsErrorReply("ERR503"));
  EXPECT_FALSE(IsErrorReply("<html>"));
}

TEST(ServiceForm, ErrorTextsNameTheCodeAndTheLine) {
  // The code is read in either case. The number after the plus is the line, or -1 when there is
  // none, and an unknown code still keeps its line.
  struct TCase {
    std::string reply, text;
  } cases[] = {
      {"err503", "Service Unavailable On Line: -1"},
      {"ERR503", "Service Unavailable On Line: -1"},
      {"Err503+3", "Service Unavailable On Line: 3"},
      {"err402+17", "Incompatible Version On Line: 17"},
      {"ERR400", "Bad Request On Line: -1"},
      {"ERR404+2", "Incorrect Mod Version On Line: 2"},
      {"ERR999+5", "Unknown Error On Line: 5"},
      {"ERR", "Unknown Error On Line: -1"},
  };
  for (const TCase& c : cases) EXPECT_EQ(ErrorReplyText(c.reply), c.text) << c.reply;
}

TEST(ServiceForm, TagsAreStripped) {
  EXPECT_EQ(StripTags("<b>down</b>"), "down");
  // Only a "<" with a later ">" makes a tag, so loose comparison signs survive.
  EXPECT_EQ(StripTags("a > b < c"), "a > b < c");
  EXPECT_EQ(StripTags("<html><body>Service <i>down</i></body></html>"), "Service down");
  EXPECT_EQ(UnexpectedReplyText("<h1>502</h1>"), "Error \"502\"");
  EXPECT_EQ(ReplyStatus(""), "Error \"\"");
}

TEST(ServiceForm, Lists) {
  EXPECT_TRUE(SplitList("").empty());
  EXPECT_EQ(SplitList("a;b"), (std::vector<std::string>{"a", "b"}));
  // A closing separator adds an empty entry, while an empty text has no entries at all.
  EXPECT_EQ(SplitList("a;"), (std::vector<std::string>{"a", ""}));
  EXPECT_EQ(NumberOr(" 17 ", -1), 17);
  // Spaces around the number are allowed, but one stray character rejects the whole text instead
  // of yielding 17.
  EXPECT_EQ(NumberOr("17a", -1), -1);
  EXPECT_EQ(NumberOr("", -1), -1);
}

TEST(ServiceForm, ScramblingIsUndoneWithTheSameNumberAndKeepsTheLength) {
  const std::string list = "127.0.0.1:27963;host;10.0.0.2:2300;other name";
  for (int64_t seed = 4; seed <= 13; ++seed) {
    const std::string scrambled = ScrambleText(list, seed, TScrambleDirection::kScramble);
    EXPECT_EQ(scrambled.size(), list.size());
    EXPECT_NE(scrambled, list);
    EXPECT_EQ(ScrambleText(scrambled, seed, TScrambleDirection::kUnscramble), list);
  }
  // Another number does not undo it.
  EXPECT_NE(ScrambleText(ScrambleText(list, 5, TScrambleDirection::kScramble), 6, TScrambleDirection::kUnscramble), list);
}

TEST(ServerAddress, DottedTextsParseOnlyWhenTheyReadBack) {
  struct TCase {
    std::string text, back;  // back: the parsed address with its port, empty for the zero address
  } cases[] = {
      {"10.1.2.3", "10.1.2.3:27963"},
      {"10.1.2.3:2300", "10.1.2.3:2300"},
      {"10.1.x.3", ""},
      {"10.01.2.3", ""},
      {"10.1.2", ""},
      {"10.1.2.3:", ""},
      {"256.1.2.3", ""},
      {"127.0.0.1:65535", "127.0.0.1:65535"},
  };
  for (const TCase& c : cases) EXPECT_EQ(ServerAddressText(ParseServerAddress(c.text), true), c.back) << c.text;
  // The private 172 block covers second parts 16 to 31, so 20 is inside and 32 is just past its
  // end.
  EXPECT_TRUE(IsPrivateLanAddress(ParseServerAddress("172.20.0.1")));
  EXPECT_FALSE(IsPrivateLanAddress(ParseServerAddress("172.32.0.1")));
  EXPECT_TRUE(IsPrivateLanAddress(ParseServerAddress("192.168.1.1")));
}

}  // namespace
}  // namespace multiplayer
