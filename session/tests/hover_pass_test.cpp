// The hover pass: the cursor kind, its colour row and the cursor action for
// each target under the mouse, with and without a pending order, in the fog and
// over the panels; and the cursor painted into the mouse layer.
#include "session/hover_pass.h"

#include <gtest/gtest.h>

#include "DUZA/builtin_state.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/tests/map_view_test_support.h"
#include "platform/clock.h"
#include "session/command_record.h"
#include "session/local/local_state.h"
#include "session/session_hooks.h"
#include "session/synchronised/session_values.h"
#include "session/tests/order_fixture.h"
#include "simulation/objects/simulation_objects_hooks.h"
#include "simulation/target_actions.h"

namespace session {
namespace {

using simulation::PQMUnit;
namespace ck = cursor_kind;
namespace sim = simulation;

class HoverPassTest : public testing::OrderFixture {
 protected:
  void SetUp() override {
    OrderFixture::SetUp();
    foundation::GameTables.AttitudeTable[1][2] = foundation::GameTables.AttitudeTable[2][1] = 2;
    foundation::GameTables.AttitudeTable[1][1] = 1;
    actor = Soldier(5, 5);
    click_select_unit(actor, 0, false);
  }
  void TearDown() override {
    foundation::GameTables.AttitudeTable = {};
    LocalSession.ViewingSide = 0;
    OrderFixture::TearDown();
  }
  // The hover pass with the mouse at the hex.
  static void HoverAt(int32_t x, int32_t y) {
    MouseAtHex(x, y, 0);
    hover_pass();
  }
  PQMUnit actor = nullptr;
};

TEST_F(HoverPassTest, TheCursorShowsTheDefaultOrderOfEachTarget) {
  Soldier(12, 10, 2);  // an enemy
  Soldier(14, 6);      // another own unit
  Tree(16, 12);
  const struct {
    const char* what;
    int32_t x, y;
    uint8_t kind;
    uint8_t variant;
  } cases[] = {
      {"a free hex", 9, 9, ck::Move, 1},
      {"an enemy", 12, 10, ck::Attack, 3},
      {"an own unit", 14, 6, ck::OtherUnit, 2},
      {"a hex no one can enter", 16, 12, ck::MoveImpossible, 1},
  };
  for (const auto& c : cases) {
    HoverAt(c.x, c.y);
    EXPECT_EQ(OrderInput.cursor_kind, c.kind) << c.what;
    EXPECT_EQ(OrderInput.cursor_variant, c.variant) << c.what;
  }
  mouse_event(-5000, -5000, 0, 0);
  hover_pass();
  EXPECT_EQ(OrderInput.cursor_kind, ck::Arrow) << "off the map";
}

TEST_F(HoverPassTest, WithoutAMainUnitTheCursorIsTheArrow) {
  deselect_all();
  HoverAt(9, 9);
  EXPECT_EQ(OrderInput.cursor_kind, ck::Arrow);
}

TEST_F(HoverPassTest, AnUnseenEnemyInTheFogShowsAMove) {
  Soldier(12, 10, 2);
  simulation::SimulationObjectsHooks.fog_off = [] { return false; };
  LocalSession.ViewingSide = 1;
  HoverAt(12, 10);
  EXPECT_EQ(OrderInput.cursor_kind, ck::Move);
  EXPECT_TRUE(OrderInput.target_in_fog);
}

TEST_F(HoverPassTest, APendingOrderShowsItsOwnCursor) {
  PQMUnit enemy = Soldier(12, 10, 2);
  PQMUnit own = Soldier(14, 6);
  OrderInput.order_mode = kOrderModePending;
  const struct {
    const char* what;
    uint8_t pending;
    PQMUnit target;
    uint8_t kind;
    uint8_t action;  // the cursor action a click would give
  } cases[] = {
      {"move over an enemy", sim::at_move, enemy, ck::MovePending, sim::at_attack},
      {"move over an own unit", sim::at_move, own, ck::MoveOverOwn, sim::at_move},
      {"move over a free hex", sim::at_move, nullptr, ck::MovePending, sim::at_move},
      {"attack", sim::at_attack, enemy, ck::AttackPending, sim::at_attack},
      {"heal", sim::at_heal, own, ck::HealPending, sim::at_heal},
      {"hack", sim::at_hack, enemy, ck::HackPending, sim::at_hack},
      {"space shifting", sim::at_space_shift, nullptr, ck::AttackPending, sim::at_space_shift},
  };
  for (const auto& c : cases) {
    OrderInput.pending_action = c.pending;
    if (c.target != nullptr) {
      HoverAt(c.target->x, c.target->y);
    } else {
      HoverAt(9, 9);
    }
    EXPECT_EQ(OrderInput.cursor_kind, c.kind) << c.what;
    EXPECT_EQ(OrderInput.cursor_action, c.action) << c.what;
  }
}

TEST_F(HoverPassTest, OverThePanelsTheOwnFaceShowsItsCursor) {
  OrderInput.over_panels = true;
  OrderInput.hovered_face = actor->cislo;
  hover_pass();
  EXPECT_EQ(OrderInput.cursor_kind, ck::OwnFace);
  OrderInput.hovered_face = 0;
  hover_pass();
  EXPECT_EQ(OrderInput.cursor_kind, ck::Arrow);
}

TEST_F(HoverPassTest, TheRelationPicksTheColourRow) {
  PQMUnit enemy = Soldier(12, 10, 2), own = Soldier(14, 6), wild = Soldier(16, 6, 0);
  EXPECT_EQ(relation_cursor_variant(actor, nullptr), 1);
  EXPECT_EQ(relation_cursor_variant(actor, enemy), 3);
  EXPECT_EQ(relation_cursor_variant(actor, own), 2);
  EXPECT_EQ(relation_cursor_variant(actor, wild), 4);
}

TEST_F(HoverPassTest, TheObjectUnderThePointerIsTheNearestToTheViewer) {
  PQMUnit back = Soldier(10, 10), front = Soldier(11, 11);
  // The two anchors 6 pixels apart, both within reach of the pointer.
  front->draw_x = back->draw_x;
  front->draw_y = back->draw_y + 6;
  int32_t x = 20, y = 20;  // a free hex: no occupant to fall back on
  EXPECT_EQ(object_at_screen(back->draw_x, back->draw_y + 3, x, y), front);
  // Up to 31 pixels above the anchor counts as on it.
  EXPECT_EQ(object_at_screen(back->draw_x + 20, back->draw_y - 30, x, y), nullptr);
  EXPECT_EQ(object_at_screen(back->draw_x + 12, back->draw_y - 30, x, y), front);
}

TEST_F(HoverPassTest, InEditModeTheNearestRaisedCentreIsFilledButNoHexReported) {
  // The hex's centre node raised: its centre is drawn 30 pixels up, nearer
  // to the flat centres two rows up than to its own flat one.
  const simulation::TPoint node = map::hex2node(10, 10);
  map::Node(node.x, node.y).height = 30;
  const simulation::TPoint raised = map::hex2pixel(10, 10);
  SessionValues.edit_mode = true;
  int32_t x = -1, y = -1;
  EXPECT_FALSE(hex_at_screen(raised.x + 3, raised.y - 2, x, y)) << "edit mode reports no hex";
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 10);
  // Farther than about 283 pixels from every centre: the row past the last.
  EXPECT_FALSE(hex_at_screen(raised.x, -290, x, y));
  EXPECT_EQ(y, map::MapModel.CurrentMap->last_row + 1);
  // So a right click while the editor edits orders nothing.
  const simulation::TPoint free_hex = map::hex2pixel(8, 8);
  mouse_event(free_hex.x, free_hex.y, kRightButton, 0);
  mouse_event(free_hex.x, free_hex.y, 0, 0);
  EXPECT_TRUE(Queued().empty());
  SessionValues.edit_mode = false;
  EXPECT_TRUE(hex_at_screen(raised.x + 3, raised.y - 2, x, y)) << "outside edit mode the view's lookup reports it";
  EXPECT_EQ(y, 10);
  map::Node(node.x, node.y).height = 0;
}

}  // namespace
}  // namespace session

namespace session {
namespace {

// The cursor painted into the mouse layer: the kind's picture set, the frame and
// the variant's colour row, centred at (31, 31).
class MouseCursorTest : public HoverPassTest {
 protected:
  void SetUp() override {
    HoverPassTest::SetUp();
    InitMouseLayer();
    palette = map::testing::TestPalette();
    for (uint8_t kind : {ck::Arrow, ck::Move}) {
      graphics::TCursorSlot& slot = graphics::GraphicsSets.cursors[static_cast<size_t>(kind - 1)];
      slot.set = map::testing::SolidSet('X', 6, 4, 4, "cursor");
      slot.palettes[1] = palette.data();
    }
  }
  void TearDown() override {
    for (uint8_t kind : {ck::Arrow, ck::Move}) graphics::GraphicsSets.cursors[static_cast<size_t>(kind - 1)] = {};
    DoneMouseLayer();
    HoverPassTest::TearDown();
  }
  // The picture's pixel just right of and above the centre (its bottom-left corner).
  static uint16_t CursorPixel() { return OrderInput.MouseLayer->Row(29)[32]; }
  std::vector<uint16_t> palette;
};

TEST_F(MouseCursorTest, TheResetDrawsTheArrowAndTheHoverPassTheMoveCursor) {
  ASSERT_NE(OrderInput.MouseLayer, nullptr);
  reset_mouse_cursor();
  EXPECT_EQ(CursorPixel(), palette[1]);  // picture 1 of the arrow
  EXPECT_EQ(OrderInput.MouseLayer->Row(10)[10], 0);
  HoverAt(9, 9);
  ASSERT_EQ(OrderInput.cursor_kind, ck::Move);
  OrderInput.cursor_animates = false;
  draw_mouse_cursor();
  EXPECT_EQ(CursorPixel(), palette[1]);
  duza::DuzaBuiltinState.interface_hidden = true;
  draw_mouse_cursor();
  duza::DuzaBuiltinState.interface_hidden = false;
  EXPECT_EQ(CursorPixel(), 0) << "a hidden interface shows no cursor";
}

TEST_F(MouseCursorTest, AnAnimatedCursorRunsItsFramesTwiceTheSecond) {
  platform::StartManualClock(0);
  OrderInput.cursor_kind = ck::Move;
  OrderInput.cursor_animates = true;
  std::vector<uint16_t> shown;
  for (int frame = 0; frame < 6; ++frame, platform::AdvanceManualClock(160)) {
    draw_mouse_cursor();
    shown.push_back(CursorPixel());
  }
  platform::StopManualClock();
  EXPECT_EQ(shown, (std::vector<uint16_t>{palette[2], palette[2], palette[3], palette[4], palette[5], palette[6]}));
}

TEST_F(HoverPassTest, AltShowsTheFormationALeftClickSendsItAndReleasingAltEndsIt) {
  PQMUnit second = Soldier(7, 5);
  set_unit_selected(second, 1);
  OrderInput.alt_down = true;
  OrderInput.last_shift = kAltHeld;
  build_formation();
  OrderInput.order_mode = kOrderModeFormation;
  const std::vector<TPreviewPoint> preview = formation_preview(10, 10);
  ASSERT_EQ(preview.size(), 2u);
  EXPECT_EQ(preview[1].x - preview[0].x, 2 * 28);
  ClickHex(10, 10, kLeftButton, kAltHeld);
  EXPECT_EQ(Queued(), std::vector<std::string>{"000100>f0002:" + zero_pad4(actor->cislo) + "(0010,0010)," +
                                                zero_pad4(second->cislo) + "(0012,0010)"});
  SessionHooks.screens.keyboard_shift = [] { return uint8_t{0}; };
  hover_pass();
  SessionHooks.screens.keyboard_shift = nullptr;
  EXPECT_EQ(get_order_mode(), kOrderModeNone);
  EXPECT_TRUE(SelectionState.formation.empty());
}

}  // namespace
}  // namespace session
