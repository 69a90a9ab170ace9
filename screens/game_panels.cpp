/*
 * Runs three small parts of the game screen: the list of resource pools, the draggable splitters
 * and the menu background. UpdateResourcePanel filters the caller's pools into RowPools and
 * RowData and sizes the panel; Draw and HandleEvent work from those stored rows until the next
 * update. A dragged splitter moves itself within its limits and then calls placeFaceBoxes, which
 * lays the boxes out from the new positions. Panel and splitters share ToolkitState.HoverControl:
 * on a pointer move each takes it when the pointer is inside, and clears it only if it is the
 * holder.
 */
#include "screens/game_panels.h"

#include <algorithm>

#include "foundation/pascal.h"
#include "foundation/text/language_texts.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/ogl_surface.h"
#include "graphics/opengl/surfaces.h"
#include "screens/face_bar.h"
#include "screens/face_images.h"
#include "toolkit/floating_hints.h"
#include "toolkit/images.h"
#include "toolkit/interface_parameters.h"
#include "screens/screens_state.h"

namespace screens {

namespace ek = toolkit::event_kind;

namespace {

// Band numbers in the bar picture. A row below the first adds kFurtherRowOffset, so a highlighted
// further row is 0 + 3 = 3 and a plain one 1 + 3 = 4; band 2 stands alone for the empty panel.
constexpr int32_t kFirstRowHighlighted = 0;
constexpr int32_t kFirstRow = 1;
constexpr int32_t kEmptyPanel = 2;
constexpr int32_t kFurtherRowOffset = 3;
constexpr std::array<const char*, 4> kResourceColumns{"ResourcePanelMaterial1", "ResourcePanelMaterial2",
                                                      "ResourcePanelMaterial3", "ResourcePanelEnergy"};

constexpr int32_t kSplitter1Least = 35;
constexpr int32_t kSplitterGap = 25;
constexpr int32_t kSplitter2RoomType1 = 50;
constexpr int32_t kSplitter2Room = 100;

std::u16string Wide(int32_t value) { return foundation::AnsiToWide(foundation::IntToStr(value)); }

// The widths are matched exactly; any other width, larger or smaller, gets the general style.
const char* ResourceTextFont(int32_t screenWidth) {
  if (screenWidth == 800) return "Resource Panel 800 Text";
  if (screenWidth == 640) return "Resource Panel 640 Text";
  return "Resource Panel Text";
}

// The floating hint opens at once when one was open, else after the usual wait.
void OpenHint(toolkit::TDXControl* control, std::u16string_view text, bool wasOpen) {
  if (wasOpen)
    toolkit::ShowFloatingHint(control, text);
  else
    toolkit::ShowTimedHint(control, text);
}

}  // namespace

// --- Resource panel ---

TResourcePanel::~TResourcePanel() = default;

void TResourcePanel::Init() {
  TDXControl::Init();
  BarPicture = std::make_unique<graphics::TSurf>("ResourcePanelBk", this);
  Highlighted = -1;
}

// 0 means there is no picture yet. Draw and HandleEvent test for it, the latter because it divides
// by this height.
int32_t TResourcePanel::BandHeight() const { return BarPicture ? BarPicture->height / kResourceBands : 0; }

int32_t UpdateResourcePanel(TResourcePanel& panel, std::span<const TResourcePool> pools, int32_t playerSide,
                            int32_t mainPool, int32_t screenWidth) {
  panel.Highlighted = -1;
  int32_t rows = 0;
  panel.RowData.clear();
  for (const TResourcePool& pool : pools) {
    // The row limit protects RowPools, which has a fixed size; pools beyond it are skipped.
    if (pool.side != playerSide || rows >= kMostResourceRows) continue;
    panel.RowPools[static_cast<size_t>(rows)] = pool.number;
    panel.RowData.push_back(pool);
    if (pool.number == mainPool) panel.Highlighted = rows;
    ++rows;
  }
  // Going from one row to none keeps the height at one band, so the height test below would miss
  // it. The old RowCount must be read here, before it is overwritten.
  const bool emptied = panel.RowCount > 0 && rows == 0;
  panel.RowCount = rows;
  const int32_t band = panel.BandHeight();
  // An empty panel still takes one band, for the empty picture.
  const int32_t height = rows == 0 ? band : band * rows;
  if ((emptied || height != panel.Height) && toolkit::ToolkitState.Desktop) toolkit::ToolkitState.Desktop->Invalidate();
  const int32_t width = panel.BarPicture ? panel.BarPicture->width : 0;
  panel.SetBounds(screenWidth - width, 0, width, height);
  return height;
}

// For 12 drawn and 10 put out the last text is "12/10" in the deficit colour; at 10/10 it keeps
// the row's colour, since equality is no deficit.
std::array<TResourceText, 4> ResourceRowTexts(const TResourcePool& pool, bool highlighted) {
  const int32_t colour = highlighted ? 0 : kOtherRowColour;
  return {{{Wide(pool.crates), colour},
           {Wide(pool.oil), colour},
           {Wide(pool.siberium), colour},
           {Wide(pool.powerDrawn) + u"/" + Wide(pool.powerOutput),
            pool.powerOutput < pool.powerDrawn ? kPowerDeficitColour : colour}}};
}

// The borders lie midway between neighbouring column lefts, which must ascend. With lefts 10 and
// 60 the border is 35: x = 34 gives 799 and x = 35 gives 798.
int32_t ResourceHintText(int32_t x, const std::array<int32_t, 4>& lefts) {
  if (x < (lefts[0] + lefts[1]) / 2) return 799;
  if (x < (lefts[1] + lefts[2]) / 2) return 798;
  if (x < (lefts[2] + lefts[3]) / 2) return 797;
  return 800;
}

void TResourcePanel::Draw() {
  TDXControl::Draw();
  const int32_t b = BandHeight();
  if (b == 0 || !BarPicture || !graphics::DisplayState.OGL || !BarPicture->surface()) return;
  graphics::TOGL_Surface& bar = *BarPicture->surface();
  // Copies band n of the picture to the given row; both offsets are multiples of the same band
  // height.
  const auto band = [&](int32_t n, int32_t row) {
    bar.DrawRect(static_cast<float>(ScreenLeft()), static_cast<float>(ScreenTop() + row * b), 0, n * b, Width, b);
  };
  if (RowCount == 0) {
    band(kEmptyPanel, 0);
    return;
  }
  for (int32_t i = 0; i < RowCount; ++i)
    band((i == Highlighted ? kFirstRowHighlighted : kFirstRow) + (i > 0 ? kFurtherRowOffset : 0), i);
  int32_t unused = 0;
  Canvas->Font = graphics::GetUIColor(ResourceTextFont(graphics::DisplayState.VirtualScreenWidth), unused);
  // RowCount can be reset without touching RowData, so both bound the loop.
  for (int32_t i = 0; i < RowCount && i < static_cast<int32_t>(RowData.size()); ++i) {
    const auto texts = ResourceRowTexts(RowData[static_cast<size_t>(i)], i == Highlighted);
    for (size_t c = 0; c < texts.size(); ++c) {
      const toolkit::TUIRect& r = toolkit::CurrentUIEntry(*toolkit::GetUIParameter(kResourceColumns[c]));
      // The layout entry describes the first row; each further row is shifted down by one band.
      Canvas->TextOut(r.Left, r.Top + i * b, r.Width, 0, 0, texts[c].text, texts[c].colour, -1, 0);
    }
  }
}

bool TResourcePanel::HandleEvent(toolkit::TDXEvent& event) {
  TDXControl::HandleEvent(event);
  const int32_t b = BandHeight();
  if ((event.Kind == ek::LeftDown || event.Kind == ek::RightDown) && b > 0) {
    const int32_t row = event.Y / b;
    // With the empty panel showing, RowCount is 0 and a press hits no row.
    if (row >= 0 && row < RowCount && poolClicked) poolClicked(RowPools[static_cast<size_t>(row)], event.Shift);
  } else if (event.Kind == ek::Move) {
    const bool inside = event.Inside && event.Y > 0;
    toolkit::ToolkitState.HoverControl = inside ? this : (toolkit::ToolkitState.HoverControl == this ? nullptr : toolkit::ToolkitState.HoverControl);
    if (toolkit::ToolkitState.HoverControl == this && RowCount > 0) {
      std::array<int32_t, 4> lefts{};
      for (size_t c = 0; c < lefts.size(); ++c)
        lefts[c] = toolkit::CurrentUIEntry(*toolkit::GetUIParameter(kResourceColumns[c])).Left;
      const int32_t number = ResourceHintText(event.X, lefts);
      // Must be read before the hint is hidden: moving from one column to the next then opens the
      // new hint without the wait.
      const bool wasOpen = toolkit::ToolkitState.FloatingHint != nullptr;
      if (number != ShownTextNo) toolkit::HideFloatingHint();
      if (!toolkit::ToolkitState.FloatingHint) OpenHint(this, foundation::GetText(number), wasOpen);
      ShownTextNo = number;
    } else {
      // 0 matches no hint number, so the next entry counts as a change of text.
      ShownTextNo = 0;
    }
  }
  return false;
}

// --- Splitters ---

void TDXSplitter::Init() {
  TDXControl::Init();
  Dragging = false;
}

bool TDXSplitter::HandleEvent(toolkit::TDXEvent& event) {
  TDXControl::HandleEvent(event);
  if (event.Kind == ek::LeftDown) {
    toolkit::ToolkitState.HoverControl = this;
    Dragging = true;
    GrabX = event.X;
    GrabY = event.Y;
    return true;
  }
  // While dragging there is no inside test, so the pointer may run ahead of the splitter without
  // ending the drag.
  if (event.Kind == ek::Move && toolkit::ToolkitState.HoverControl == this && Dragging) {
    // event.X is relative to the splitter, so the difference is the distance moved since the last
    // step. With Left 200, GrabX 4 and event.X 10, Left becomes 206 and the pointer is back over
    // the grabbed spot.
    Left += event.X - GrabX;
    if (SplitterNumber == 1) {
      // The gap is measured from this splitter's right edge: with the other at 300 and a Width of
      // 10, Left is at most 265. The lower limit comes after and wins if the two conflict.
      if (other) Left = std::min(Left, other->Left - kSplitterGap - Width);
      Left = std::max(Left, kSplitter1Least);
    } else {
      const int32_t panelWidth = Parent ? Parent->Width : 0;
      const int32_t room = graphics::DisplayState.UIType == 1 ? kSplitter2RoomType1 : kSplitter2Room;
      Left = std::min(Left, panelWidth - room);
      // Face box 2 comes from the shared face bar state, which the game screen fills when it
      // creates its boxes. As above, the lower limit has the last word.
      if (const TFaceBox* box = ScreensState.FaceBar.Boxes[1]) Left = std::max(Left, box->Left + kSplitterGap);
    }
    if (Parent) Parent->Invalidate();
    if (placeFaceBoxes) placeFaceBoxes();
  } else if (event.Kind == ek::Move) {
    const bool inside = event.X >= 0 && event.X < Width && event.Y >= 0 && event.Y < Height;
    toolkit::ToolkitState.HoverControl = inside ? this : (toolkit::ToolkitState.HoverControl == this ? nullptr : toolkit::ToolkitState.HoverControl);
    Invalidate();
  } else if (event.Kind == ek::LeftUp) {
    toolkit::ToolkitState.HoverControl = nullptr;
    Dragging = false;
    Invalidate();
    // Done on release and not on every move, so the scaled pictures are kept during the drag.
    FreeScaledFaces();
  }
  return false;
}

void TDXSplitter::Draw() {
  if (!Picture || !Picture->surface() || !graphics::DisplayState.OGL) return;
  // The highlighted frame lies one splitter width to the right in the picture.
  const int32_t x = toolkit::ToolkitState.HoverControl == this ? Width : 0;
  Picture->surface()->DrawRect(static_cast<float>(ScreenLeft()), static_cast<float>(ScreenTop()), x, 0, Width,
                               Height);
}

// --- Background form ---

void TDesktopImg::FormCreate() {
  ScreenMode = 1;
  BackgroundImage = toolkit::NewControl<toolkit::TDXImage2>(this, 0, 0, 0, 0, u"Pozadi");
}

void TDesktopImg::SetBackground(std::string_view picture) {
  BackgroundImage->SetPicture(picture, -1);
  if (BackgroundImage->Picture) BackgroundImage->Picture->Activate();
  // The screen size is read on each call, so a changed size takes effect with the next picture
  // set.
  BackgroundImage->SetBounds(0, 0, graphics::DisplayState.VirtualScreenWidth, graphics::DisplayState.VirtualScreenHeight);
  BackgroundImage->Stretched = true;
  BackgroundImage->Show();
}

void TDesktopImg::HideBackground() { BackgroundImage->Hide(); }

}  // namespace screens
