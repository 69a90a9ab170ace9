/*
 * Flies decorative birds over the map area and draws each with a shadow. InitBirds loads the
 * pictures and leaves the area empty, so nothing flies until SetBirdArea and SetBirdSettings have
 * been called. BirdsTick fills up the flock and steps each bird, which picks a manoeuvre, advances
 * it and moves; DrawBirds later turns the same records into overlays. A positive state is a
 * manoeuvre in progress, and its negative is the one just finished. Positions and heights are in
 * thousandths of a pixel.
 */
#include "map/drawers/birds.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/pascal.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/layers/palette_registry.h"
#include "map/drawers/anim_layer.h"
#include "map/view/visibility_mode.h"
#include "map/model/visual_random.h"
#include "map/view/effect_options.h"
#include "map/view/screen_sectors.h"
#include "session/synchronised/mission_state.h"
#include "session/synchronised/session_values.h"
#include "map/view/view_frame.h"
#include "map/drawers/drawers_state.h"
#include "simulation/definitions/game_ids.h"

namespace map {

TDrawersState DrawersState;

namespace {

// In thousandths of a pixel, so birds fly 100 to 200 pixels up. Speed uses the same unit a step:
// 2000 moves a bird 2 pixels along a full-length direction.
constexpr int32_t kMinHeight = 100000, kMaxHeight = 200000;
constexpr int32_t kMinSpeed = 2000, kMaxSpeed = 3500;
constexpr int32_t kFogMemoryTicks = 30;

// The settings and the pictures of kinds 1 and 2, in the drawers' owner record.
TBirdSettings& settings = DrawersState.BirdSettings;
std::array<graphics::TGrSlot, 3>& pictures = DrawersState.BirdPictures;

int32_t BirdDraw(int32_t n) { return VisualRandom(9, n); }

// Birds are numbered from 1, and a number outside 1 to kMaxBirds throws.
TBird& BirdAt(int32_t n) {
  if (n < 1 || n > kMaxBirds) throw foundation::ERangeError();
  return DrawersState.Birds[static_cast<size_t>(n)];
}

bool AreaEmpty() {
  return DrawersState.BirdArea.Right <= DrawersState.BirdArea.Left ||
         DrawersState.BirdArea.Bottom <= DrawersState.BirdArea.Top;
}

int32_t BirdTick() { return session::SessionValues.current_tick; }

// The step tables, one entry a degree of heading. They are a pure function of the
// constants here, so they are a constant cache built on first use, not state.
struct TBirdSteps {
  std::array<int32_t, 360> x{}, y{};
};
const TBirdSteps& Steps() {
  static const TBirdSteps steps = [] {
    TBirdSteps t;
    const double pi = 3.14159265358979323846;
    const double s = std::sin(48.5 * pi / 180);
    for (int32_t h = 0; h < 360; ++h) {
      // Heading 0 points 30 degrees right of straight up, and y is shortened by s. Heading 0
      // therefore gives x 500 and y 649, where a positive y means up the screen.
      const double a = (h + 30) * pi / 180;
      t.x[static_cast<size_t>(h)] = static_cast<int32_t>(foundation::Round(1000 * std::sin(a)));
      t.y[static_cast<size_t>(h)] = static_cast<int32_t>(foundation::Round(1000 * s * std::cos(a)));
    }
    return t;
  }();
  return steps;
}

// Draws until a manoeuvre is accepted, and does nothing while one is running. At the lowest height
// just a flap is accepted, which makes the bird climb.
void ChooseManoeuvre(TBird& b) {
  while (b.state < 1) {
    const int32_t d = BirdDraw(150);
    // Of the 150 values, layout 1 gives 50 each to glide, flap and turn; the other layout gives
    // 10, 110 and 30.
    const bool glide = b.layout == 1 ? d < 50 : d < 10;
    const bool flap = b.layout == 1 ? (d >= 50 && d < 100) : (d >= 10 && d < 120);
    if (!flap && b.height <= kMinHeight) continue;  // too low to glide or turn
    if (glide) {
      b.state = 1;
      b.timer = 30 + BirdDraw(30);
      b.height_change = -(50 + BirdDraw(50));
      b.speed_change = -20;
    } else if (flap) {
      b.state = 2;
      // A multiple of 24 is needed for whole wing beats: the phase starts at 0 and is back at 0
      // when the timer runs out.
      b.timer = 24 * (1 + BirdDraw(3));
      b.wing_phase = 0;
      b.height_change = 100 + BirdDraw(400);
      b.speed_change = 30;
    } else {
      b.state = 3;
      const int32_t k1 = 1 + BirdDraw(6);
      const int32_t k2 = 1 + BirdDraw(6);
      // Taking the smaller of two draws favours short turns. A k of 6 makes the target equal the
      // heading, which gives a full circle, as AdvanceManoeuvre compares only after turning.
      const int32_t k = std::min(k1, k2);
      if (BirdDraw(2) == 0) {
        // The rates 2, 3 and 4 all divide 60, so the heading lands exactly on its target. A rate
        // such as 7 could step over it, and the turn would go on.
        b.turn_rate = -(2 + BirdDraw(3));
        b.target_heading = (b.heading + 360 - 60 * k) % 360;
      } else {
        b.target_heading = (b.heading + 60 * k) % 360;
        b.turn_rate = 2 + BirdDraw(3);
      }
      b.height_change = -(200 + BirdDraw(200));
      b.speed_change = -10;
    }
  }
}

void AdvanceManoeuvre(TBird& b) {
  switch (b.state) {
    case 1:
      if (--b.timer <= 0) b.state = -1;
      break;
    case 2:
      b.wing_phase = static_cast<uint8_t>((b.wing_phase + 1) % 24);
      if (--b.timer <= 0) b.state = -2;
      break;
    case 3:
      // Adding 360 keeps left turns in range: heading 0 at rate -3 becomes 357. The step tables
      // need 0 to 359.
      b.heading = ((b.heading + b.turn_rate) % 360 + 360) % 360;
      if (b.heading == b.target_heading) b.state = -3;
      break;
    default:
      break;
  }
}

}  // namespace

int32_t BirdStepX(int32_t heading) { return Steps().x.at(static_cast<size_t>(heading)); }
int32_t BirdStepY(int32_t heading) { return Steps().y.at(static_cast<size_t>(heading)); }

graphics::TGrSlot& BirdPictures(int32_t kind) {
  if (kind < 1 || kind > 2) throw foundation::ERangeError();
  return pictures[static_cast<size_t>(kind)];
}

void InitBirds() {
  DrawersState.BirdCount = 0;
  // Right is less than Left here, which AreaEmpty takes as no map.
  DrawersState.BirdArea = foundation::TRect{0, 0, -1, -1};
  for (int32_t kind = 1; kind <= 2; ++kind) {
    graphics::TGrSlot& slot = BirdPictures(kind);
    const std::string name = "enviroment\\ptak" + std::to_string(kind);
    graphics::load_gmx_set(name, slot.set, slot.palette);
    if (slot.palette != nullptr) graphics::register_palette(slot.palette, 0, 0, "eagle", 0);
    graphics::load_gms_set(name, slot.shadow, false);
  }
}

void FreeBirds() {
  ClearBirds();
  for (int32_t kind = 1; kind <= 2; ++kind) BirdPictures(kind).Free();
}

void SetBirdArea(const foundation::TRect& area) { DrawersState.BirdArea = area; }

// Resets the settings as well as the flock, so SetBirdSettings has to be called again before new
// birds appear.
void ClearBirds() {
  DrawersState.BirdCount = 0;
  settings = TBirdSettings{};
}

TBirdSettings GetBirdSettings() { return settings; }

// The wanted number is clamped to the bird table's limit. The percentage is the share of kind 2;
// it is compared with a draw out of 100 and needs no clamp.
void SetBirdSettings(int32_t wanted, int32_t percentage) {
  settings.wanted = std::clamp(wanted, 0, kMaxBirds);
  settings.percentage = percentage;
}

void UpdateBirds() {
  if (MapViewData.EffectOptions[kEO_Birds] != 0) BirdsTick();
}

void BirdsTick() {
  if (AreaEmpty()) return;  // no map yet: nowhere to fly
  while (DrawersState.BirdCount < settings.wanted) {
    SpawnBird(DrawersState.BirdCount + 1);
    ++DrawersState.BirdCount;
  }
  // StepBird may lower the count during this loop, but only for the last bird, so no bird is
  // passed over.
  for (int32_t n = 1; n <= DrawersState.BirdCount; ++n) StepBird(n);
}

// Starts the bird on a random edge, heading inwards, and away from the corners: along an edge of
// 800 pixels it starts 100 to 699 from the end. In the left half of the bottom or top edge it
// heads right, in the right half left.
void SpawnBird(int32_t n) {
  TBird& b = BirdAt(n);
  b = TBird{};
  const foundation::TRect& a = DrawersState.BirdArea;
  const int32_t w = a.Right - a.Left, h = a.Bottom - a.Top;
  switch (BirdDraw(4)) {
    case 0:
      b.x = a.Left + BirdDraw(3 * w / 4) + w / 8;
      b.y = a.Bottom;
      b.heading = b.x < a.Left + w / 2 ? 0 : 300;
      break;
    case 1:
      b.x = a.Left + BirdDraw(3 * w / 4) + w / 8;
      b.y = a.Top;
      b.heading = b.x < a.Left + w / 2 ? 120 : 180;
      break;
    case 2:
      b.x = a.Left;
      b.y = a.Top + BirdDraw(3 * h / 4) + h / 8;
      b.heading = 60;
      break;
    default:
      b.x = a.Right;
      b.y = a.Top + BirdDraw(3 * h / 4) + h / 8;
      b.heading = 240;
      break;
  }
  b.height = 100 + BirdDraw(101);
  b.speed = 2000 + BirdDraw(1500);
  b.state = 0;
  // Counts as seen now, so a new bird is drawn for its first ticks even over fog.
  b.last_seen = BirdTick();
  b.x *= 1000;
  b.y *= 1000;
  b.height *= 1000;
  b.kind = BirdDraw(100) < settings.percentage ? 2 : 1;
  const graphics::TGrSlot& slot = BirdPictures(b.kind);
  const int32_t pictures_in_set = slot.set != nullptr ? slot.set->Count() : 0;
  b.layout = pictures_in_set < 78 ? 2 : 1;
}

void StepBird(int32_t n) {
  TBird& b = BirdAt(n);
  // A bird that has left starts afresh if its number is below the wanted one. Otherwise it can be
  // dropped only as the last in the table; one further down waits until those above it are gone.
  if (b.state == kBirdLeft) {
    if (n < settings.wanted) {
      SpawnBird(n);
    } else {
      if (n == DrawersState.BirdCount) --DrawersState.BirdCount;
      return;
    }
  }
  ChooseManoeuvre(b);
  AdvanceManoeuvre(b);
  b.height = std::clamp(b.height + b.height_change, kMinHeight, kMaxHeight);
  b.speed = std::clamp(b.speed + b.speed_change, kMinSpeed, kMaxSpeed);
  b.x += Steps().x[static_cast<size_t>(b.heading)] * b.speed / 1000;
  // Subtracted because map y grows downwards while the table's y points up.
  b.y -= Steps().y[static_cast<size_t>(b.heading)] * b.speed / 1000;
  const foundation::TRect& a = DrawersState.BirdArea;
  // These limits lie outside the area DrawBird tests, so a bird flies on undrawn for a while
  // before it counts as left.
  if (b.x < (a.Left - 56) * 1000 || b.x > (a.Right + 56) * 1000 || b.y < (a.Top - 96) * 1000 ||
      b.y > (a.Bottom + 384) * 1000) {
    b.state = kBirdLeft;
  }
}

// Turning uses pictures 1 to 36, one for each 10 degrees; gliding and flapping start at 37.
// Flapping at heading 120 with wing phase 7 gives 48 + 7 + 37 = 92 in layout 1 and 12 + 1 + 37 =
// 50 in layout 2. Using the absolute state keeps a picture for the step on which a manoeuvre ends.
int32_t BirdPicture(const TBird& b) {
  const int32_t sector = b.heading / 60;
  switch (std::abs(b.state)) {
    case 1:
      return b.layout == 1 ? sector * 24 + 37 : sector * 6 + 37;
    case 2:
      return b.layout == 1 ? sector * 24 + b.wing_phase + 37 : sector * 6 + b.wing_phase / 4 + 37;
    case 3:
      return b.heading / 10 + 1;
    default:
      return 0;
  }
}

void DrawBirds() {
  if (MapViewData.EffectOptions[kEO_Birds] == 0) return;
  for (int32_t n = 1; n <= DrawersState.BirdCount; ++n) DrawBird(n);
}

bool DrawBird(int32_t n) {
  TBird& b = BirdAt(n);
  const int32_t p = BirdPicture(b);
  if (p == 0) return false;
  const int32_t gx = b.x / 1000, gy = b.y / 1000;
  const foundation::TRect& a = DrawersState.BirdArea;
  if (gx < a.Left || gx >= a.Right || gy < a.Top || gy >= a.Bottom) return false;
  // Visibility is taken at the ground point under the bird. Over fog it stays drawn for 30 ticks
  // after it was last seen: seen at tick 100, it shows through 130 and is gone at 131.
  if (MapViewData.SeeAll != 0 || (SectorFogBitsAt(gx, gy) & 1) != 0) {
    b.last_seen = BirdTick();
  } else if (BirdTick() - b.last_seen > kFogMemoryTicks) {
    return false;
  }
  const graphics::TGrSlot& slot = BirdPictures(b.kind);
  const int32_t vx = foundation::GameTables.MapView.x, vy = foundation::GameTables.MapView.y;
  AnimLayerAddOverlay(gx - vx, gy - vy, slot.shadow.get(), nullptr, p);
  // The shadow lies at the ground point, while the body is raised by the height: 150000 puts it
  // 150 pixels higher.
  AnimLayerAddOverlay(gx - vx, (b.y - b.height) / 1000 - vy, slot.set.get(), slot.palette, p);
  return true;
}

}  // namespace map
