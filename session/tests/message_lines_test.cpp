// The message lines: counters with their directives and hostile templates, the
// line limit, the editor's debug lines, the sync line and the game time text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DUZA/builtin_state.h"
#include "engine/engine_modules.h"
#include "foundation/game_tables.h"
#include "foundation/pascal.h"
#include "session/message_lines.h"
#include "session/mission_folders.h"
#include "session/session_flow.h"
#include "session/synchronised/session_values.h"
#include "simulation/definitions/definitions.h"

namespace {

using duza::TDuzaVar;
using session::MessageLines;

// Copies the items in order into a fresh script list; an empty vector gives an empty list, which
// is how the cases without arguments are run.
TDuzaVar List(const std::vector<TDuzaVar>& items) {
  TDuzaVar list = TDuzaVar::EmptyList();
  for (const TDuzaVar& v : items) list.MutableItems().push_back(v);
  return list;
}
TDuzaVar Str(const char* s) { return TDuzaVar::String(s); }
TDuzaVar Int(int32_t n) {
  TDuzaVar v;
  v.SetInt(n);
  return v;
}

class MessageLinesTest : public ::testing::Test {
 protected:
  // The reset comes before the assignments, so the counter names and the side colour set here are
  // what the tests see.
  void SetUp() override {
    engine::ResetEngineModules();
    // Names and templates alternate in one flat list, so a new counter must add two strings or the
    // pairs after it shift. The leading blanks of the Timer template do not reach the expanded
    // line, and a template of blanks counts as empty.
    session::MissionFolders.counter_names = {u"Timer", u"  Time left %t", u"Score", u"%c%p has %d points%x",
                                             u"Echo", u"say %s!", u"Empty", u"   ", u"Trailing", u"%d%"};
    // Three different bytes make a swapped colour component visible in the expected ^0A0B0C.
    simulation::Definitions.def_sides.sides[2].color = 0x0A0B0C;
  }
  void TearDown() override { engine::ResetEngineModules(); }

  // Expands one counter from the first argument on. The list is kept in a local because the call
  // reads its items by reference, and the check on position holds even when a template asks for
  // more elements than there are.
  static std::u16string Expand(const char* name, const std::vector<TDuzaVar>& args) {
    const TDuzaVar list = List(args);
    size_t position = 0;
    std::u16string line = session::ExpandCounterLine(foundation::AnsiToWide(name), list.Items(), position);
    EXPECT_LE(position, args.size());
    return line;
  }
};

TEST_F(MessageLinesTest, CountersExpandTheirDirectives) {
  // For Score with 2, -1 and 7, %c takes 2 and gives ^0A0B0C, %p takes -1 and gives "-", %d takes
  // 7 and %x repeats it. With 9 alone the colour falls back to ^FFFFFF, %p gives nothing and %d
  // gives 0. A lone % at the end of a template stays as text.
  struct Case {
    const char* name;
    std::vector<TDuzaVar> args;
    std::u16string expected;
  } cases[] = {
      {"Timer", {Int(2135)}, u"^FFFFFFTime left 1:01"},
      {"Timer", {}, u"^FFFFFFTime left 0:00"},
      // %x repeats the previous directive's text and takes nothing.
      {"Score", {Int(2), Int(-1), Int(7)}, u"^FFFFFF^0A0B0C- has 7 points7"},
      {"Score", {Int(9)}, u"^FFFFFF^FFFFFF has 0 points0"},
      {"Trailing", {Int(4)}, u"^FFFFFF4%"},
      {"Missing", {}, u"Invalid Counter"},
      {"Empty", {}, u"Nil Counter"},
  };
  // The flag is global, so it goes back to 0 after the loop. The checks in between are EXPECTs,
  // which let a failed case run on to that line.
  foundation::GameTables.multiplayer_flag = 1;
  for (const Case& c : cases) EXPECT_EQ(Expand(c.name, c.args), c.expected) << c.name;
  foundation::GameTables.multiplayer_flag = 0;
}

TEST_F(MessageLinesTest, InsertedTextIsNeverExpandedAgain) {
  // A script's string full of directives stays as it is, and takes no element.
  const TDuzaVar list = List({Str("%s%d%t%"), Str("next")});
  size_t position = 0;
  EXPECT_EQ(session::ExpandCounterLine(u"Echo", list.Items(), position), u"^FFFFFFsay %s%d%t%!");
  // One element was taken, by the %s of the template; "next" is still there for whatever follows
  // in the list.
  EXPECT_EQ(position, 1u);
}

TEST_F(MessageLinesTest, DisplayListFillsAtMostFifteenLinesAndCountersTakeTheirArguments) {
  std::vector<TDuzaVar> items{Str("#Timer"), Int(126000), Str("plain")};
  for (int32_t i = 0; i < 20; ++i) items.push_back(Int(i));
  duza::DuzaBuiltinState.display_strings = List(items);
  duza::DuzaBuiltinState.debug_strings = List({Str("debug")});
  // With the editor on and a debug string waiting, the limit is tested against the appended lines
  // as well.
  session::SessionFlow.editor = true;
  session::UpdateMessageLines();
  EXPECT_EQ(MessageLines.count, session::kMessageLineCount);
  EXPECT_EQ(MessageLines.lines[0], u"^FFFFFFTime left 1:00:00");
  EXPECT_EQ(MessageLines.lines[1], u"plain");
  EXPECT_EQ(MessageLines.lines[14], u"12");
}

TEST_F(MessageLinesTest, EditorAppendsDebugLinesUnexpandedAndTheGameNot) {
  duza::DuzaBuiltinState.display_strings = Str("#Timer");  // a scalar is one element
  duza::DuzaBuiltinState.debug_strings = List({Str("#Timer"), Int(5)});
  // The editor pass must come last, since the checks after the loop read the two debug lines it
  // leaves behind.
  for (const bool editor : {false, true}) {
    session::SessionFlow.editor = editor;
    session::UpdateMessageLines();
    ASSERT_EQ(MessageLines.count, editor ? 3 : 1);
    EXPECT_EQ(MessageLines.lines[0], u"^FFFFFFTime left 0:00");
  }
  EXPECT_EQ(MessageLines.lines[1], u"#Timer");
  EXPECT_EQ(MessageLines.lines[2], u"5");
}

TEST_F(MessageLinesTest, SyncLineLeadsInMultiplayerAfterAMismatch) {
  session::SessionValues.multiplayer_game = true;
  duza::DuzaBuiltinState.display_strings = List({Str("after")});
  // The first value chooses between "Sync Lost" and "was Lost", and the second is the number shown
  // in brackets.
  MessageLines.sync = {false, 1, false};
  session::UpdateMessageLines();
  EXPECT_EQ(MessageLines.lines[0], u"^FFFFFFIn Sync but was Lost (1)");
  MessageLines.sync = {true, 3, true};
  session::UpdateMessageLines();
  EXPECT_EQ(MessageLines.lines[0], u"^FFFFFFSync Lost (3)");
  EXPECT_EQ(MessageLines.lines[1], u"after");
  session::SessionValues.multiplayer_game = false;
  session::UpdateMessageLines();
  EXPECT_EQ(MessageLines.lines[0], u"after");
}

TEST_F(MessageLinesTest, GameTimeAgainstItsFormula) {
  // The values sit on both sides of the second, minute and hour steps, at 35, 2100 and 126000
  // ticks. The smallest int32_t is written as a difference because 2147483648 does not fit an int.
  for (const int32_t ticks : {0, 34, 35, 2099, 2100, 2135, -2135, 125999, 126000, 2000000000, -2147483647 - 1}) {
    // Widening comes before the negation, as the smallest int32_t has no positive counterpart in
    // 32 bits.
    const int64_t m = ticks < 0 ? -static_cast<int64_t>(ticks) : ticks;
    // For 2135 ticks this gives 0 hours, 1 minute and 61 % 60 = 1 second, so "1:01", and -2135
    // gives "-1:01".
    const int64_t h = m / 126000, min = m / 2100 % 60, s = m / 35 % 60;
    char text[40];
    if (h == 0)
      std::snprintf(text, sizeof text, "%s%lld:%02lld", ticks < 0 ? "-" : "", static_cast<long long>(min),
                    static_cast<long long>(s));
    else
      std::snprintf(text, sizeof text, "%s%lld:%02lld:%02lld", ticks < 0 ? "-" : "", static_cast<long long>(h),
                    static_cast<long long>(min), static_cast<long long>(s));
    EXPECT_EQ(session::FormatGameTime(ticks), foundation::AnsiToWide(text)) << ticks;
  }
  // Side numbers outside the range, above or below, give the default colour code.
  EXPECT_EQ(session::side_color_code(9), "^FFFFFF");
  EXPECT_EQ(session::side_color_code(-1), "^FFFFFF");
}

}  // namespace
