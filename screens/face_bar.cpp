/*
 * Shows the player's units as clickable portrait tiles and keeps them in step with the world's
 * object table. UpdateFaceBar first carries out a pending rebuild, which replaces the tiles, then
 * copies unit state into them and repaints those whose shown values changed. The tiles live in one
 * table in ScreensState.FaceBar, and the boxes hold indexes into it, which they use for layout. A
 * tile keeps its unit's object number, not a pointer, so the unit is looked up afresh at each use.
 * Pointer events go the other way, to the hover state and to the click handling of the session.
 */
#include "screens/face_bar.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/pascal.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/ogl_renderer.h"
#include "graphics/opengl/ogl_surface.h"
#include "graphics/opengl/surfaces.h"
#include "screens/command_icons.h"
#include "screens/face_images.h"
#include "session/hover_pass.h"
#include "session/order_input.h"
#include "session/order_issuing.h"
#include "simulation/object_predicates.h"
#include "simulation/unit_status_icons.h"
#include "toolkit/ui_colours.h"
#include "screens/screens_state.h"

namespace screens {


namespace {

constexpr uint8_t kMouseEnter = 6;
constexpr uint8_t kMouseLeave = 5;
constexpr int32_t kEngineFuel = 1;
constexpr int32_t kEngineElectric = 2;
constexpr int32_t kFourthHighlightColour = 0xFFFF00;
constexpr int32_t kCountColour = 0xFFFFFF;
// People at or above this importance sort ahead of the others; how far above makes no difference,
// so 100 and 250 rank alike and sortnum decides between them.
constexpr int32_t kImportant = 100;
// The building activities that show their work progress.
constexpr std::array<int32_t, 8> kWorkStates{18, 22, 23, 26, 37, 48, 52, 58};

// The result is null when the object table no longer holds the unit, which can happen between
// rebuilds, so event and update code checks it.
simulation::PQMUnit TileUnit(int32_t tile) {
  const TFaceTile& t = ScreensState.FaceBar.FaceTiles[static_cast<size_t>(tile)];
  return simulation::WorldState.ObjectTable[static_cast<size_t>(t.number)];
}

// The tie key: a dead-unit record sorts by the number of the person that died.
int32_t TieKey(simulation::PQMUnit u) { return u->deadunit ? u->nostop : u->cislo; }

int32_t Importance(simulation::PQMUnit u) {
  return u->kind == simulation::kKindPerson ? static_cast<simulation::TQMHuman*>(u)->importance : 0;
}

// The face under the pointer, which the hover pass also reads (0 there for none).
void SetFaceUnderPointer(int32_t number) {
  ScreensState.FaceBar.FaceUnderPointer = number;
  session::OrderInput.hovered_face = number > 0 ? number : 0;
}

void OnTileMouse(toolkit::TDXControl* sender, toolkit::TDXEvent& event) {
  const auto* face = static_cast<TDXFace*>(sender);
  if (event.Kind == kMouseLeave) SetFaceUnderPointer(-1);
  if (event.Kind == kMouseEnter)
    SetFaceUnderPointer(ScreensState.FaceBar.FaceTiles[static_cast<size_t>(face->TileIndex)].number);
}

// Tiles are numbered from 0 in object table order, and each box lists the indexes of its own
// tiles. The old tiles must go first, since that also resets the counts which the new indexes
// start from.
void Rebuild() {
  auto& s = ScreensState.FaceBar;
  FreeFaceTiles();
  s.RebuildRequested = false;
  // Missing portraits are made before the tiles, which keep a pointer to their unit's face record.
  for (int32_t n = 1; n <= simulation::WorldState.ObjectTableCount; ++n) {
    tfaceimage* record = UnitFace(n);
    if (simulation::WorldState.ObjectTable[static_cast<size_t>(n)] && record->pixels.empty()) RebuildUnitFace(n);
  }
  s.PeopleFaceOrder.clear();
  for (int32_t n = 1; n <= simulation::WorldState.ObjectTableCount; ++n) {
    const simulation::PQMUnit u = simulation::WorldState.ObjectTable[static_cast<size_t>(n)];
    if (!HasFaceTile(u)) continue;
    const int32_t k = u->kind;
    TFaceBox* box = s.Boxes[static_cast<size_t>(k - 1)];
    // The unit kind picks the box, kind 1 being box 0; a kind whose box does not exist gets no
    // tiles.
    if (!box) continue;
    const int32_t t = s.FaceTileCount;
    box->Tiles[static_cast<size_t>(box->TileCount)] = t;
    const std::string name = "Face " + foundation::IntToStr(t) + ", FaceType " + foundation::IntToStr(k);
    TDXFace* face = toolkit::NewControl<TDXFace>(box, 0, 0, 0, 0, foundation::AnsiToWide(name));
    face->OnMouse = OnTileMouse;
    face->TileIndex = t;
    face->FaceImage = UnitFace(n);
    s.FaceTiles[static_cast<size_t>(t)] = {n, k, face};
    if (k == simulation::kKindPerson) s.PeopleFaceOrder.push_back(t);
    ++box->TileCount;
    ++s.FaceTileCount;
  }
  // The sort waits until all tile records are filled in, because the comparison reads the units
  // through them.
  std::sort(s.PeopleFaceOrder.begin(), s.PeopleFaceOrder.end(),
            [](int32_t a, int32_t b) { return CompareFaceTiles(a, b) < 0; });
  // Only the order of the people's list changes; the tile records stay where they are, so each
  // TileIndex remains valid.
  if (TFaceBox* people = s.Boxes[0])
    std::copy(s.PeopleFaceOrder.begin(), s.PeopleFaceOrder.end(), people->Tiles.begin());
  // Layout comes last because it follows the order of each box's list.
  for (TFaceBox* box : s.Boxes)
    if (box) {
      box->Resized();
      if (box->Parent) box->Parent->Invalidate();
    }
}

void UpdateTile(TDXFace& f, simulation::PQMUnit u, const TFaceBarFrame& frame) {
  // While an order waits for its target, fit targets pulse and the others tint.
  f.TargetMode = static_cast<uint8_t>(session::pending_target_state(u));
  // The pulse colour is computed from the clock while drawing, so the tile needs a repaint at each
  // update even if nothing else changed.
  if (f.TargetMode == 2) f.Invalidate();
  const double health = u->maxhealth > 0 ? static_cast<double>(u->health) / u->maxhealth : 0;
  const int32_t selection = u == frame.mainUnit ? 2 : u->selected ? 1 : 0;
  // Starts from the shown value, as SecondGauge leaves it alone when there is no gauge; a hidden
  // gauge then does not count as a change.
  double progress = f.Progress;
  const bool noProgress = !SecondGauge(u, progress);
  const std::array<int32_t, 2> icons = simulation::UnitStatusIconPair(u);
  std::string count;
  if (u->kind == simulation::kKindPerson) {
    auto* p = static_cast<simulation::TQMHuman*>(u);
    // Gives a text such as "2/5", linked against the limit. With nothing linked it appears only
    // while an order waits for links and this person can take more.
    const int32_t linked = p->remotecount;
    if (linked > 0 || (frame.orderWaitsForLinks && simulation::can_link_more(p)))
      count = foundation::IntToStr(linked) + "/" + foundation::IntToStr(p->skill[3]);
  }
  // The requests are display stamps of the world record; the bar clears the
  // old ones there, as nothing else reads them.
  const std::array<int32_t*, kHighlightCount + 1> fields = HighlightRequests(u);
  // Slot 0 is unused so that the indexes match the highlight numbers. Highlights without a stamp
  // field read as 0 and stay dark.
  std::array<uint32_t, kHighlightCount + 1> requests{};
  for (size_t i = 1; i <= kHighlightCount; ++i) requests[i] = fields[i] ? static_cast<uint32_t>(*fields[i]) : 0;
  bool changed = UpdateHighlights(f, requests, frame.now);
  for (size_t i = 1; i <= kHighlightCount; ++i)
    if (fields[i]) *fields[i] = static_cast<int32_t>(requests[i]);
  // The highlights were already advanced above, so the short-circuit here cannot skip their
  // timing.
  changed = changed || health != f.HealthRatio || selection != f.SelectionState || noProgress != f.NoProgress ||
            progress != f.Progress || u->deadunit != f.IsDeadUnit || icons[0] != f.StatusIcon1 ||
            icons[1] != f.StatusIcon2 || !count.empty() != f.ShowCount || count != f.CountText;
  if (changed) {
    f.HealthRatio = health;
    f.SelectionState = selection;
    f.NoProgress = noProgress;
    f.Progress = progress;
    f.IsDeadUnit = u->deadunit;
    f.StatusIcon1 = icons[0];
    f.StatusIcon2 = icons[1];
    f.ShowCount = !count.empty();
    f.CountText = count;
    f.Invalidate();
  }
  f.SetVisible(!frame.logShown);
}

}  // namespace

// --- Tiles ---

TDXFace::~TDXFace() = default;

void TDXFace::Init() {
  TDXControl::Init();
  FaceSurface.reset();
}

void TDXFace::BeforeDestroy() { FaceSurface.reset(); }

bool TDXFace::HandleEvent(toolkit::TDXEvent& event) {
  const bool result = TDXControl::HandleEvent(event);
  // A press on a tile clicks its unit as on the map.
  if (event.Kind == 0 || event.Kind == 1) {
    // The base class has handled the press by now, and its result is returned whether or not a
    // unit was clicked.
    const simulation::PQMUnit u = TileUnit(TileIndex);
    if (u) session::unit_clicked(u, event.Shift, true);
  }
  return result;
}

void TDXFace::MouseLeave() { SetFaceUnderPointer(-1); }

void TDXFace::Draw() {
  const int32_t W = Width, H = Height;
  if (W == 0 || H == 0) return;
  int32_t frameColour = -1;
  if (SelectionState == 2) frameColour = toolkit::GetNamedColor("FacePanel Selection Frame2");
  if (SelectionState == 1) frameColour = toolkit::GetNamedColor("FacePanel Selection Frame1");
  const uint32_t now = toolkit::ToolkitNow();
  // The pulse replaces a selection colour. The phase repeats after 510 clock units, and the sine
  // gives a level from 1 to 255 that is shifted into the middle byte: phase 0 gives 128, thus
  // 0x8000.
  if (TargetMode == 2) {
    const double phase = static_cast<double>((now / 2) % 255) * 2 * std::numbers::pi / 255;
    frameColour = static_cast<int32_t>(std::trunc(std::sin(phase) * 127 + 128)) << 8;
  }
  int32_t flashColour = -1;
  // The lowest flashing number with a valid colour wins, as the loop stops at the first one found.
  for (int i = 1; i <= kHighlightCount && flashColour < 0; ++i)
    if (Flashing[static_cast<size_t>(i)])
      flashColour = i == 4 ? kFourthHighlightColour
                           : toolkit::GetNamedColor("FacePanel Flash" + foundation::IntToStr(i));
  if (frameColour >= 0) Canvas->FillRectEx(W - 4, H - 10, 2, 2, 0, frameColour);
  const bool hasPixels = FaceImage && !FaceImage->pixels.empty();
  if (!hasPixels) Canvas->FillRect(W - 6, H - 12, 3, 3, 0);
  if (flashColour >= 0) Canvas->FillRect(W - 6, H - 12, 3, 3, flashColour);
  Canvas->DrawGauge(1, H - 7, 4, W - 2, HealthRatio);
  // The value goes in negated, so an electric vehicle at half charge, stored as 10.5, is drawn
  // with -10.5.
  if (!NoProgress) Canvas->DrawGauge(1, H - 2, 2, W - 2, -Progress);
  // Leaving here also skips the count and the status icons below, not just the portrait.
  if (!FaceImage || FaceImage->rgba.empty() || !graphics::DisplayState.OGL) return;
  if (GetScaledFaceSurface(*FaceImage, W - 6, H - 12, FaceSurface)) {
    const bool tinted = TargetMode == 1 || flashColour >= 0;
    if (tinted) {
      graphics::OGL_TexturingOff();
      graphics::DisplayState.OGL->SetColor(0.5f, 1, 1, 1);
    }
    FaceSurface->Draw(static_cast<float>(ScreenLeft() + 3), static_cast<float>(ScreenTop() + 3));
    // Colour and texturing are renderer-wide state, so they are put back before the icons and
    // other controls draw.
    if (tinted) {
      graphics::DisplayState.OGL->SetColor(1, 1, 1, 1);
      graphics::OGL_TexturingOn();
    }
  }
  if (ShowCount)
    Canvas->TextOut(3, 3, W - 6, 0, 0, foundation::AnsiToWide(CountText), kCountColour, -1, 0);
  graphics::TSurf* icons = graphics::DisplayState.FaceIconsSurf;
  if (icons && icons->surface() && icons->surface()->Texture() != 0) {
    // The icons lie side by side in one strip, 8 pixels wide each: icon 3 starts at x 24. A
    // negative number means no icon.
    const auto drawIcon = [&](int32_t icon, int32_t x) {
      if (icon >= 0)
        icons->surface()->DrawRect(static_cast<float>(ScreenLeft() + x), static_cast<float>(ScreenTop()), icon * 8, 0,
                                   8, icons->height);
    };
    drawIcon(StatusIcon1, W - 16);
    drawIcon(StatusIcon2, W - 8);
  }
}

// --- Boxes ---

void TFaceBox::Resized() {
  const int32_t n = TileCount;
  if (n == 0) return;
  // The clamp keeps an out-of-range box number inside the limits table.
  const FaceTileLimit limit = kFaceTileLimits[static_cast<size_t>(std::clamp(BoxNumber, 0, kFaceBoxCount - 1))];
  const FaceGrid g = FitFaceGrid(n, Width, Height, limit.width, limit.height, kFaceTileGapX, kFaceTileGapY);
  if (g.columns == 0) return;
  const int32_t cellWidth = g.tileWidth + kFaceTileGapX;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t row = i / g.columns, column = i % g.columns;
    TDXFace* face = ScreensState.FaceBar.FaceTiles[static_cast<size_t>(Tiles[static_cast<size_t>(i)])].control;
    if (!face) continue;
    // The width left over is shared out as equal gaps before, between and after the columns. With
    // Width 102 and three cells of 30, 12 pixels remain, 3 for each of four gaps, so the columns
    // start at 3, 36 and 69.
    const double spread = static_cast<double>(Width - cellWidth * g.columns) / (g.columns + 1) * (column + 1);
    face->SetBounds(column * cellWidth + static_cast<int32_t>(foundation::Round(spread)),
                    row * (g.tileHeight + kFaceTileGapY), cellWidth, g.tileHeight + kFaceTileGapY);
  }
}

// --- The bar ---

void FreeFaceTiles() {
  // The boxes' counts are zeroed along with the table, so a resize before the next rebuild finds
  // nothing to lay out instead of using stale indexes.
  auto& s = ScreensState.FaceBar;
  for (int32_t t = 0; t <= s.FaceTileCount && t <= simulation::kMaxObjects; ++t) {
    TDXFace*& control = s.FaceTiles[static_cast<size_t>(t)].control;
    toolkit::FreeControl(control);
    s.FaceTiles[static_cast<size_t>(t)] = {};
  }
  for (TFaceBox* box : s.Boxes)
    if (box) box->TileCount = 0;
  s.FaceTileCount = 0;
}

// Orders by importance group, then lower sortnum, then higher tie key. Both tiles must have a
// unit, as neither pointer is checked; HasFaceTile ensures this during a rebuild.
int32_t CompareFaceTiles(int32_t a, int32_t b) {
  const simulation::PQMUnit ua = TileUnit(a), ub = TileUnit(b);
  const bool ia = Importance(ua) >= kImportant, ib = Importance(ub) >= kImportant;
  if (ia != ib) return ia ? -1 : 1;
  if (ua->sortnum != ub->sortnum) return ua->sortnum < ub->sortnum ? -1 : 1;
  const int32_t ka = TieKey(ua), kb = TieKey(ub);
  return ka == kb ? 0 : ka > kb ? -1 : 1;
}

bool HasFaceTile(simulation::PQMUnit u) {
  if (!u || !(u->placed || u->deadunit) || !simulation::is_player_side(u) || u->kind < simulation::kKindPerson ||
      u->kind > simulation::kKindBuilding)
    return false;
  // Units without a command menu and the factory extensions get no tile.
  const uint8_t node = MenuNodeOfObject(u);
  return node != 0 && !IsMenuWithin(node, kExtensionsMenu);
}

void UpdateFaceBar(const TFaceBarFrame& frame) {
  auto& s = ScreensState.FaceBar;
  // The rebuild runs before the loop so that the tile count and indexes below belong to the new
  // tiles.
  if (s.RebuildRequested) Rebuild();
  for (int32_t t = 0; t < s.FaceTileCount; ++t) {
    TDXFace* f = s.FaceTiles[static_cast<size_t>(t)].control;
    const simulation::PQMUnit u = TileUnit(t);
    if (f && u) UpdateTile(*f, u, frame);
  }
}

// Clears expired requests in the caller's array, which UpdateTile writes back to the unit. A
// highlight blinks by its phase since FlashStart, which is reset whenever it lights up, so each
// lit spell begins at phase 0.
bool UpdateHighlights(TDXFace& face, std::array<uint32_t, kHighlightCount + 1>& requests, uint32_t now) {
  bool changed = false;
  for (size_t i = 1; i <= kHighlightCount; ++i) {
    // Signed: an alert stamped a little ahead of now is not old.
    if (requests[i] != 0 && static_cast<int32_t>(now - requests[i]) > static_cast<int32_t>(kHighlightLastsMs))
      requests[i] = 0;
    const bool lit = requests[i] != 0 && (now - face.FlashStart[i]) % kHighlightPeriodMs < kHighlightLitMs;
    if (lit != face.Flashing[i]) {
      face.Flashing[i] = lit;
      if (lit) face.FlashStart[i] = now;
      changed = true;
    }
  }
  return changed;
}

std::array<int32_t*, kHighlightCount + 1> HighlightRequests(simulation::PQMUnit unit) {
  if (!unit) return {};
  return {nullptr, &unit->hit_clock, &unit->alert_clock, nullptr, nullptr};
}

// Buildings report work done and vehicles their fuel, both as a share of the maximum, or 0 when
// that is not positive. On false the value is untouched.
bool SecondGauge(simulation::PQMUnit u, double& value) {
  if (u->kind == simulation::kKindBuilding) {
    if (std::find(kWorkStates.begin(), kWorkStates.end(), u->activity) == kWorkStates.end()) return false;
    const int32_t needed = u->activity_duration;
    value = needed > 0 ? static_cast<double>(u->faze) / needed : 0;
    return true;
  }
  if (u->kind == simulation::kKindVehicle) {
    const auto* v = static_cast<simulation::TQMVehicle*>(u);
    if (v->motor != kEngineFuel && v->motor != kEngineElectric) return false;
    value = v->fuel_max > 0 ? static_cast<double>(v->fuel) / v->fuel_max : 0;
    // The offset marks electric drive within the same number: 0.5 is half a fuel tank, 10.5 half a
    // charge.
    if (v->motor == kEngineElectric) value += 10;
    return true;
  }
  return false;
}

}  // namespace screens
