// The message log: which messages are logged, and what using an entry does
// (the text shown again, the view centred, the object selected).
#include "engine/engine_modules.h"
#include "session/message_log.h"

#include <gtest/gtest.h>

#include <optional>

#include "map/model/hex_geometry.h"
#include "session/ingame_dialogs.h"
#include "session/session_hooks.h"
#include "session/tests/order_fixture.h"

namespace session::testing {
namespace {

class MessageLogTest : public OrderFixture {
 protected:
  // The base fixture is set up first; the log is then emptied and the query hook replaced, so a
  // shown query lands in the fixture and is answered with 1 at once.
  void SetUp() override {
    OrderFixture::SetUp();
    engine::ResetEngineParts({"message log"});
    InGameDialogs.answers[2] = {u"ok"};
    SessionHooks.screens.show_query = [this](const TQueryRequest& q) {
      shown = q;
      return 1;
    };
  }
  void TearDown() override {
    // The hook holds a pointer to this fixture, which is destroyed after the test, so it has to be
    // cleared here.
    SessionHooks.screens = {};
    OrderFixture::TearDown();
  }
  // The view origin that centres the hex (the view keeps an even origin).
  static simulation::TPoint CentredOn(int32_t x, int32_t y) {
    // Takes half the scaled view off the hex's pixel position and clears the lowest bit. With a
    // width of 200, a pixel x of 301 gives 201 and then 200. It reads the current view size, so
    // MapView must be set before the call.
    const map::TPoint at = map::hex2pixel(x, y);
    const foundation::TMapViewRecord& view = foundation::GameTables.MapView;
    return {(at.x - view.scaledWidth / 2) & ~1, (at.y - view.scaledHeight / 2) & ~1};
  }
  // Empty until a query is shown, which tells "no query" from a query with empty text.
  std::optional<TQueryRequest> shown;
};

TEST_F(MessageLogTest, AnotherSidesMessageIsLoggedOnlyWithStyleZero) {
  const simulation::PQMUnit enemy = Soldier(6, 6, 2);
  const simulation::PQMUnit own = Soldier(8, 6, 1);
  // The soldier belongs to side 2 and the style is 1, so nothing is logged. The same call with
  // style 0 is, and so are style 1 messages about an own soldier or about no object.
  AddMessageLog(enemy, u"spotted", 1, 6, 6, kLogAboutObject);
  EXPECT_TRUE(MessageLog.entries.empty());
  AddMessageLog(enemy, u"spotted", 0, 6, 6, kLogAboutObject);
  AddMessageLog(own, u"ready", 1, 8, 6, kLogAboutObject);
  AddMessageLog(nullptr, u"place", 1, 3, 4, kLogAboutHex);
  ASSERT_EQ(MessageLog.entries.size(), 3u);
  // An entry about an object keeps -1 and the object's cislo in place of the hex passed in; an
  // entry about a hex keeps the coordinates themselves.
  EXPECT_EQ(MessageLog.entries[0], (TDialogLog{u"spotted", 0, kLogAboutObject, -1, enemy->cislo}));
  EXPECT_EQ(MessageLog.entries[1].y, own->cislo);
  EXPECT_EQ(MessageLog.entries[2], (TDialogLog{u"place", 1, kLogAboutHex, 3, 4}));
  // The world logs through the hook the module start sets and its row's end empties.
  engine::StartEngineModule("message log");
  // An ASSERT, because the next line calls through the hook.
  ASSERT_TRUE(simulation::SimulationObjectsHooks.add_message_log);
  simulation::SimulationObjectsHooks.add_message_log(nullptr, u"from the world", 0, 1, 2, 0);
  EXPECT_EQ(MessageLog.entries.back().text, u"from the world");
  engine::EndEngineModule("message log");
  EXPECT_FALSE(simulation::SimulationObjectsHooks.add_message_log);
}

TEST_F(MessageLogTest, UsingAnEntryCentresSelectsAndShowsItAgain) {
  // A view small enough that centring on these hexes needs no clamping.
  foundation::GameTables.MapView = {0, 0, 200, 150, 200, 150};
  const simulation::PQMUnit own = Soldier(12, 9, 1);
  // Entries 0 and 1 can be followed on the map; entry 2 names a hex far away and entry 3 a cislo
  // that no soldier here was given.
  MessageLog.entries = {{u"Ann: the bridge is ours", kLogStyleDialog, kLogAboutHex, 15, 12},
                        {u"Ann", 0, kLogSelectObject, -1, own->cislo},
                        {u"far", 0, kLogAboutHex, 500, 500},
                        {u"gone", 0, kLogAboutObject, -1, 999}};
  UseMessageLogEntry(0);
  ASSERT_TRUE(shown.has_value());
  // The speaker's name up to and including the colon is replaced by a carriage return, and the
  // blank after the colon stays.
  EXPECT_EQ(shown->text, u"\r the bridge is ours");
  EXPECT_TRUE(shown->esc_allowed);
  const simulation::TPoint hex = CentredOn(15, 12);
  EXPECT_EQ(foundation::GameTables.MapView.x, hex.x);
  EXPECT_EQ(foundation::GameTables.MapView.y, hex.y);
  UseMessageLogEntry(1);
  // The entry holds no hex, so the view can only be centred by finding the soldier through its
  // cislo and taking its position, 12, 9.
  const simulation::TPoint person = CentredOn(12, 9);
  EXPECT_EQ(foundation::GameTables.MapView.x, person.x);
  EXPECT_EQ(SelectionState.count, 1);
  EXPECT_EQ(own->selected, 1);
  const simulation::TPoint before{foundation::GameTables.MapView.x, foundation::GameTables.MapView.y};
  // Besides the two entries without a reachable target, 4 is one past the end of the log and -1
  // lies before it. The view has to stay where entry 1 put it.
  for (const int32_t index : {2, 3, 4, -1}) {
    UseMessageLogEntry(index);
    EXPECT_EQ(foundation::GameTables.MapView.x, before.x) << index;
    EXPECT_EQ(foundation::GameTables.MapView.y, before.y) << index;
  }
}

}  // namespace
}  // namespace session::testing
