// The face bar over the demo data, drawn and read back from Mesa's software
// renderer: a demo person's tile shows its generated portrait, the status icons
// come from the icon strip, and a hit blinks the tile for a second.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <set>

#include "platform/clock.h"
#include "foundation/archive/pak.h"
#include "foundation/archive/data_chain.h"
#include "foundation/game_tables.h"
#include "foundation/random_streams.h"
#include "graphics/layers/graphics_state.h"
#include "graphics/layers/colour_utils.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/surfaces.h"
#include "screens/face_bar.h"
#include "screens/faces/face_data.h"
#include "screens/face_images.h"
#include "screens/person_faces.h"
#include "screens/game_screen.h"
#include "screens/tests/panel_window.h"
#include "session/order_input.h"
#include "session/selection.h"
#include "simulation/target_actions.h"
#include "simulation/tests/rules_fixture.h"
#include "simulation/unit_status_icons.h"
#include "test_support/offscreen_gl.h"
#include "screens/screens_state.h"

namespace screens {
namespace {

using namespace rules_test;
using test_support::FramePixel;
using test_support::NearRgb;
using test_support::Rgb;

// The toolkit's clock (the platform's tick, driven by hand) at ms.
void SetFaceBarNow(uint32_t ms) {
  platform::StopManualClock();
  platform::StartManualClock(ms);
}

// The demo icon strip's cell colours (tools/make_demo_interface.cpp).
constexpr Rgb kIdleCell{240, 200, 40};     // 1
constexpr Rgb kVehicleCell{60, 140, 240};  // 3
constexpr Rgb kAttentionCell{200, 80, 220};  // 4

class FaceBarView : public RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    window_.Open(kWidth, kHeight, "face bar");
    ASSERT_TRUE(window_.ok()) << window_.error();
    foundation::DataChain.facePak =
        std::make_unique<foundation::TPak>(foundation::TPakOptions{.label = "FacePak", .archiveName = "Data3"});
    icons_ = std::make_unique<graphics::TSurf>("FaceIconsSurf", nullptr);
    icons_->colourKey = 255;  // the strip's key colour, as the game window loads it
    icons_->SetPicture("FaceIcons.tga");
    ASSERT_TRUE(icons_->Activate());
    graphics::DisplayState.FaceIconsSurf = icons_.get();
    foundation::GameTables.PlayerSide = 1;
    panel_ = toolkit::NewControl<toolkit::TDXControl>(window_.desktop, 0, kTop, kWidth, 124, u"FacePanel");
    panel_->Show();
    for (int b = 0; b < kFaceBoxCount; ++b) {
      TFaceBox* box = toolkit::NewControl<TFaceBox>(panel_, 200 * b, 0, 200, 124, u"FaceBox");
      box->BoxNumber = b;
      box->Show();
      ScreensState.FaceBar.Boxes[static_cast<size_t>(b)] = box;
    }
  }
  void TearDown() override {
    platform::StopManualClock();
    FreeFaceTiles();
    for (TFaceBox*& box : ScreensState.FaceBar.Boxes) toolkit::FreeControl(box);
    if (panel_) panel_->Free();
    ScreensState.FaceBar = TFaceBarState();
    for (int32_t n = 1; n <= WorldState.ObjectTableCount; ++n) FreeObjectFaces(WorldState.ObjectTable[static_cast<size_t>(n)]);
    ResetFaceImages();
    FreeFaceTypes();
    graphics::DisplayState.FaceIconsSurf = nullptr;
    icons_.reset();
    window_.Close();
    foundation::DataChain.facePak.reset();
    RulesFixture::TearDown();
  }
  // Rebuilds the bar at now and draws a frame.
  void Frame(uint32_t now, bool rebuild = false) {
    ScreensState.FaceBar.RebuildRequested = rebuild;
    TFaceBarFrame frame;
    frame.now = now;
    UpdateFaceBar(frame);
    window_.DrawFrame();
  }
  TDXFace& Tile(int32_t t) { return *ScreensState.FaceBar.FaceTiles[static_cast<size_t>(t)].control; }
  static Rgb TilePixel(const TDXFace& f, int32_t x, int32_t y) { return FramePixel(f.ScreenLeft() + x, f.ScreenTop() + y); }
  static Rgb Expand(uint16_t p) {
    const graphics::RGB8 c = graphics::Unpack16(p);
    return Rgb{c.r, c.g, c.b};
  }

  static constexpr int32_t kWidth = 640, kHeight = 480, kTop = 300;
  panel_tests::PanelWindow window_;
  toolkit::TDXControl* panel_ = nullptr;
  std::unique_ptr<graphics::TSurf> icons_;
};

TEST_F(FaceBarView, ADemoPersonShowsItsGeneratedPortrait) {
  foundation::InitRandomStreams(11);
  TQMHuman* p = Person(1, 1, 3, 3);
  p->face_kind = 0;
  p->random_seed = 77;
  initialize_human_face(*p);
  ASSERT_NE(p->portrait, nullptr);
  ASSERT_EQ(p->portrait->still.width, kPortraitWidth);

  // The cached picture is the generated still, not a class picture nor black.
  RebuildUnitFace(p->cislo);
  const tfaceimage& record = *UnitFace(p->cislo);
  ASSERT_EQ(record.width, kPortraitWidth);
  ASSERT_EQ(record.height, kPortraitHeight);
  EXPECT_EQ(record.pixels, p->portrait->still.pixels);
  const std::set<uint16_t> colours(record.pixels.begin(), record.pixels.end());
  EXPECT_GT(colours.size(), 40u);

  // Drawn on its tile, scaled to the tile's face area at (3, 3).
  Frame(1000, true);
  ASSERT_EQ(ScreensState.FaceBar.FaceTileCount, 1);
  const TDXFace& f = Tile(0);
  const int32_t w = f.Width - 6, h = f.Height - 12;
  const std::vector<uint16_t>* scaled = ScaledFace(*UnitFace(p->cislo), w, h);
  ASSERT_NE(scaled, nullptr);
  int32_t matched = 0, lit = 0;
  for (int32_t y = 4; y < h; y += 7)
    for (int32_t x = 4; x < w; x += 5) {
      const Rgb want = Expand((*scaled)[static_cast<size_t>(y * w + x)]);
      const Rgb got = TilePixel(f, 3 + x, 3 + y);
      matched += NearRgb(got, want);
      lit += got[0] + got[1] + got[2] > 60;
    }
  const int32_t samples = ((h - 4 + 6) / 7) * ((w - 4 + 4) / 5);
  EXPECT_GE(matched, samples * 9 / 10) << matched << " of " << samples;
  EXPECT_GE(lit, samples / 2) << "the portrait is mostly dark";
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FaceBarView, StatusIconsComeFromTheStrip) {
  Vehicle(1, kCannon, 1, 3, 3);  // manual, nobody in it
  TQMVehicle* driven = Vehicle(1, kCargoBay, 1, 6, 6);
  PutInside(Person(1, 1, 7, 7), driven);
  driven->idle_ticks = 40;  // idle outside unit mode
  driven->unitmode = false;
  Frame(1000, true);
  ASSERT_EQ(ScreensState.FaceBar.Boxes[1]->TileCount, 2);
  const TDXFace& first = Tile(ScreensState.FaceBar.Boxes[1]->Tiles[0]);
  const TDXFace& second = Tile(ScreensState.FaceBar.Boxes[1]->Tiles[1]);
  EXPECT_EQ(first.StatusIcon1, -1);
  EXPECT_EQ(first.StatusIcon2, simulation::kStatusNeedsAttention);
  EXPECT_EQ(second.StatusIcon1, simulation::kStatusIdle);
  EXPECT_EQ(second.StatusIcon2, simulation::kStatusInVehicle);
  // The second icon at (W - 8, 0), the first at (W - 16, 0); each cell's mark
  // fills its inner 6 x 6.
  EXPECT_TRUE(NearRgb(TilePixel(first, first.Width - 8 + 3, 3), kAttentionCell));
  EXPECT_TRUE(NearRgb(TilePixel(second, second.Width - 8 + 3, 3), kVehicleCell));
  EXPECT_TRUE(NearRgb(TilePixel(second, second.Width - 16 + 3, 3), kIdleCell));
  EXPECT_FALSE(NearRgb(TilePixel(first, first.Width - 16 + 3, 3), kIdleCell));

  // The driver gets out: the icons follow the world in the next frame.
  driven->idle_ticks = 0;
  driven->driver = nullptr;
  Frame(1016);
  EXPECT_EQ(second.StatusIcon1, -1);
  EXPECT_EQ(second.StatusIcon2, simulation::kStatusNeedsAttention);
  EXPECT_TRUE(NearRgb(TilePixel(second, second.Width - 8 + 3, 3), kAttentionCell));
}

TEST_F(FaceBarView, AHitBlinksTheTileForASecond) {
  TQMVehicle* v = Vehicle(1, kCannon, 1, 3, 3);
  Frame(3000, true);
  const TDXFace& f = Tile(0);
  const Rgb plain = TilePixel(f, f.Width / 2, f.Height / 2);
  // Damage stamps the world's hit time; the bar lights the first highlight and
  // draws the face tinted (red halved) while it is lit.
  const uint32_t hit = 4000;
  v->hit_clock = static_cast<int32_t>(hit);
  Frame(hit);
  EXPECT_TRUE(f.Flashing[1]);
  const Rgb lit = TilePixel(f, f.Width / 2, f.Height / 2);
  EXPECT_FALSE(NearRgb(lit, plain));
  Frame(hit + 200);  // the dark half of the blink
  EXPECT_FALSE(f.Flashing[1]);
  EXPECT_TRUE(NearRgb(TilePixel(f, f.Width / 2, f.Height / 2), plain));
  Frame(hit + 400);
  EXPECT_TRUE(f.Flashing[1]);
  EXPECT_EQ(v->hit_clock, static_cast<int32_t>(hit));
  // After a second the request is spent and cleared in the record.
  Frame(hit + 1001);
  EXPECT_FALSE(f.Flashing[1]);
  EXPECT_EQ(v->hit_clock, 0);
  EXPECT_TRUE(NearRgb(TilePixel(f, f.Width / 2, f.Height / 2), plain));
  // An alert stamped a second ahead lights the second highlight until a second
  // after its stamp.
  v->alert_clock = static_cast<int32_t>(hit + 2000);
  Frame(hit + 1200);
  EXPECT_TRUE(f.Flashing[2]);
  EXPECT_EQ(v->alert_clock, static_cast<int32_t>(hit + 2000));
  Frame(hit + 3100);
  EXPECT_EQ(v->alert_clock, 0);
}

TEST_F(FaceBarView, WhileAnOrderWaitsFitTargetsPulseGreenAndTheOthersTint) {
  TQMHuman* mechanic = Person(3, 1, 2, 2);
  TQMVehicle* damaged = Vehicle(1, kCannon, 1, 6, 6);
  damaged->health = 600;
  Vehicle(1, kCannon, 1, 9, 9);
  // The pulse's green is at its height when (now div 2) mod 255 is 64.
  SetFaceBarNow(128);
  const auto gameFrame = [&](bool rebuild) {
    ScreensState.FaceBar.RebuildRequested = rebuild;
    UpdateFaceBar(GameFaceBarFrame(platform::TickCountMilliseconds(), false));
    window_.DrawFrame();
  };
  gameFrame(true);
  ASSERT_EQ(ScreensState.FaceBar.Boxes[1]->TileCount, 2);
  TDXFace& fit = Tile(ScreensState.FaceBar.Boxes[1]->Tiles[0]);
  TDXFace& unfit = Tile(ScreensState.FaceBar.Boxes[1]->Tiles[1]);
  EXPECT_EQ(fit.TargetMode, 0);
  const Rgb fitFrame = TilePixel(fit, 2, fit.Height / 2);
  const Rgb unfitFace = TilePixel(unfit, unfit.Width / 2, unfit.Height / 2);

  // The mechanic waits to repair a vehicle: the damaged one is a fit target.
  session::SelectionState.main_unit = mechanic;
  session::OrderInput.order_mode = session::kOrderModePending;
  session::OrderInput.pending_action = simulation::at_repair_vehicle;
  gameFrame(false);
  EXPECT_EQ(fit.TargetMode, 2);
  EXPECT_EQ(unfit.TargetMode, 1);
  EXPECT_EQ(Tile(ScreensState.FaceBar.Boxes[0]->Tiles[0]).TargetMode, 1) << "a person is no vehicle to repair";
  const Rgb pulse = TilePixel(fit, 2, fit.Height / 2);
  EXPECT_TRUE(NearRgb(pulse, Rgb{0, 254, 0})) << pulse[0] << " " << pulse[1] << " " << pulse[2];
  EXPECT_FALSE(NearRgb(fitFrame, pulse));
  EXPECT_FALSE(NearRgb(TilePixel(unfit, unfit.Width / 2, unfit.Height / 2), unfitFace)) << "drawn tinted";
  EXPECT_FALSE(NearRgb(TilePixel(unfit, 2, unfit.Height / 2), Rgb{0, 254, 0})) << "no pulse on an unfit target";
  // Half a period later the pulse is at its lowest.
  SetFaceBarNow(128 + 255);
  gameFrame(false);
  EXPECT_LT(TilePixel(fit, 2, fit.Height / 2)[1], 10);

  // The order given or cancelled: back to the plain look.
  session::OrderInput.order_mode = 0;
  gameFrame(false);
  EXPECT_EQ(fit.TargetMode, 0);
  EXPECT_TRUE(NearRgb(TilePixel(unfit, unfit.Width / 2, unfit.Height / 2), unfitFace));
  session::ResetSelection();
  session::OrderInput = session::TOrderInput{};
}

}  // namespace
}  // namespace screens
