/*
 * Shows persons or other objects as a grid of portraits and turns mouse events into a current
 * face, a multiple selection or a drag to a linked panel. Entries and the caches for pictures,
 * names and name widths run parallel by index, so changes to the list must go through the methods
 * here. Relayout fits the tile size to the panel, and Draw places the tiles and records their
 * rectangles, which IndexAt then searches for a click. The face found goes to SelectIndex, which
 * shows it in the current info panel and tells the owner through OnSelect.
 */
#include "screens/team_face_panel.h"

#include <algorithm>

#include "foundation/pascal.h"
#include "foundation/text/language_texts.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/ogl_renderer.h"
#include "graphics/opengl/ogl_surface.h"
#include "graphics/opengl/surfaces.h"
#include "screens/campaign_screens_state.h"
#include "screens/face_images.h"
#include "screens/faces/person_names.h"
#include "screens/team_info_panel.h"
#include "screens/team_screen_parts.h"
#include "session/order_input.h"
#include "session/selection.h"
#include "simulation/attribute_texts.h"
#include "simulation/definitions/definitions.h"
#include "simulation/experience.h"
#include "simulation/objects/object_table.h"
#include "toolkit/desktop.h"
#include "toolkit/ui_colours.h"

namespace screens {

using namespace toolkit;

namespace {

// The text shown for a person without a name.
constexpr int32_t kTextNamelessFace = 708;

// A named colour, -1 when the interface has none of that name.
int32_t FaceColourOr(std::string_view name) {
  try {
    return GetNamedColor(name);
  } catch (const std::exception&) {
    return -1;
  }
}

void FillFace(int32_t colour, int32_t x, int32_t y, int32_t w, int32_t h) {
  // FaceColourOr gives -1 for an unknown name, so a missing colour leaves its area unpainted and
  // does not stop the frame. Callers need no test of their own.
  if (colour < 0 || !graphics::DisplayState.OGL) return;
  graphics::OGL_FillRect(static_cast<uint32_t>(colour), static_cast<float>(x), static_cast<float>(y),
                         static_cast<float>(w), static_cast<float>(h));
}

}  // namespace

TFacePanel::~TFacePanel() = default;

void TFacePanel::Init() {
  TDXControl::Init();
  Mode = 1;
  DragEnabled = false;
  MultiSelect = false;
}

// The three caches grow with the list but stay empty until Draw fills them; the width -1 marks a
// name not yet fitted.
void TFacePanel::Add(const TFaceEntry& entry) {
  Entries.push_back(entry);
  surfaces_.emplace_back();
  names_.emplace_back();
  nameWidths_.push_back(-1);
}

void TFacePanel::RemoveAt(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(Entries.size())) return;
  Entries.erase(Entries.begin() + index);
  surfaces_.erase(surfaces_.begin() + index);
  names_.erase(names_.begin() + index);
  nameWidths_.erase(nameWidths_.begin() + index);
  // Removing the last of three faces while it is current moves the index from 2 to 1; removing the
  // only face gives -1.
  if (CurrentIndex >= static_cast<int32_t>(Entries.size())) CurrentIndex = static_cast<int32_t>(Entries.size()) - 1;
}

// Both indexes must be valid, as they are not checked. The current mark moves with its person, and
// the next Draw puts the swapped rectangles right.
void TFacePanel::Exchange(int32_t i, int32_t j) {
  if (i == j) return;
  std::swap(Entries[static_cast<size_t>(i)], Entries[static_cast<size_t>(j)]);
  std::swap(surfaces_[static_cast<size_t>(i)], surfaces_[static_cast<size_t>(j)]);
  std::swap(names_[static_cast<size_t>(i)], names_[static_cast<size_t>(j)]);
  std::swap(nameWidths_[static_cast<size_t>(i)], nameWidths_[static_cast<size_t>(j)]);
  if (CurrentIndex == i)
    CurrentIndex = j;
  else if (CurrentIndex == j)
    CurrentIndex = i;
}

void TFacePanel::Clear() {
  Entries.clear();
  surfaces_.clear();
  names_.clear();
  nameWidths_.clear();
  Selection.clear();
  CurrentIndex = -1;
}

void TFacePanel::ForgetSurface(int32_t index) {
  // Draw makes the picture again when it finds the place empty.
  if (index >= 0 && index < static_cast<int32_t>(surfaces_.size())) surfaces_[static_cast<size_t>(index)].reset();
}

void TFacePanel::Relayout() {
  const int32_t count = static_cast<int32_t>(Entries.size());
  // The largest portrait width and height by Mode; row 0 only fills the place of the unused mode
  // 0.
  static constexpr int32_t kLargest[4][2] = {{0, 0}, {52, 65}, {80, 64}, {64, 64}};
  if (Mode >= 1 && Mode <= 3) {
    if (count == 0) {
      // Zero columns keep Draw out of its loop, where it divides by Columns.
      FaceWidth = FaceHeight = Columns = Rows = 0;
    } else {
      const FaceGrid grid = FitFaceGrid(count, Width, Height, kLargest[Mode][0], kLargest[Mode][1], kFaceBarBand,
                                        kFaceNameBand);
      FaceWidth = grid.tileWidth;
      FaceHeight = grid.tileHeight;
      Columns = grid.columns;
      Rows = grid.rows;
    }
  }
  // With four faces -1 becomes 0 and 7 becomes 3. For an empty panel both limits are -1, since the
  // lower limit of a clamp must not lie above the upper.
  CurrentIndex = std::clamp(CurrentIndex, count > 0 ? 0 : -1, count - 1);
  // The review picks what it shows itself; the other screens show the current face.
  if (!CampaignScreensState.reviewVisible) SelectIndex(CurrentIndex);
  Invalidate();
}

// CurrentIndex is not changed here; callers set it themselves. OnSelect is called last, and only
// when the index, the object number and a current info panel all exist.
void TFacePanel::SelectIndex(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(Entries.size())) return;
  const int32_t object = Entries[static_cast<size_t>(index)].object;
  if (object < 0 || object > simulation::WorldState.ObjectTableCount) return;
  TInfo* info = CampaignScreensState.currentInfo;
  if (!info) return;
  info->Object = object;
  info->Refresh();
  if (OnSelect) OnSelect(index);
}

void TFacePanel::LinkForDrag(bool enabled, TFacePanel* panel) {
  DragEnabled = enabled;
  LinkedPanel = panel;
}

int32_t TFacePanel::IndexAt(int32_t x, int32_t y) const {
  for (size_t i = 0; i < Entries.size(); ++i) {
    const TFaceEntry& e = Entries[i];
    // The rectangles are relative to the panel and as Draw last left them. Right and bottom edges
    // are left out, so a point between two neighbours belongs to one tile only.
    if (x >= e.left && x < e.right && y >= e.top && y < e.bottom) return static_cast<int32_t>(i);
  }
  return -1;
}

// Gives the skill's level now, its level after the reward with the entry's chosen skill, and its
// level if this skill were chosen instead. For the chosen skill the last two are equal.
std::array<int32_t, 3> TFacePanel::SkillLevels(const TFaceEntry& entry, int32_t skill) const {
  simulation::TQMHuman* p = TeamPerson(entry.object);
  if (!p) return {0, 0, 0};
  const int32_t t0 = p->skill[static_cast<size_t>(skill)];
  if (!PreviewRewards) return {t0, 0, 0};
  std::array<int32_t, 5> levels{}, experience{};
  simulation::preview_skill_gain(p, entry.chosenSkill, entry.reward, levels, experience);
  // This is read before the second preview, which writes into the same arrays.
  const int32_t t1 = levels[static_cast<size_t>(skill)];
  simulation::preview_skill_gain(p, skill, entry.reward, levels, experience);
  return {t0, t1, levels[static_cast<size_t>(skill)]};
}

void TFacePanel::Draw() {
  const int32_t ox = ScreenLeft(), oy = ScreenTop();
  const int32_t selectFace = FaceColourOr("Teamform select face"), inactive = FaceColourOr("Teamform inactive select face"),
                unselected = FaceColourOr("Teamform unselected face");
  const int32_t aktold = FaceColourOr("SkillsUp aktold"), aktnew = FaceColourOr("SkillsUp aktnew"), old = FaceColourOr("SkillsUp old"),
                oldnew = FaceColourOr("SkillsUp oldnew"), oldrel = FaceColourOr("SkillsUp oldrel");
  const int32_t count = static_cast<int32_t>(Entries.size());
  for (int32_t index = 0; index < count && Columns > 0; ++index) {
    // With four columns, index 5 falls in row 1, column 1.
    const int32_t row = index / Columns, col = index % Columns;
    TFaceEntry& entry = Entries[static_cast<size_t>(index)];
    const int32_t x = (FaceWidth + kFaceBarBand) * col, y = (FaceHeight + kFaceNameBand) * row;
    // The rectangle covers the bar and name bands too. It is set before any of the skips below, so
    // a face without a picture can still be clicked.
    entry.left = x, entry.top = y, entry.right = x + FaceWidth + kFaceBarBand, entry.bottom = y + FaceHeight + kFaceNameBand;
    const bool selected = std::find(Selection.begin(), Selection.end(), index) != Selection.end();
    // With MultiSelect the selection list decides the colour; otherwise only the current face
    // stands out, in another colour while the panel lacks the focus.
    const int32_t back = MultiSelect ? (selected ? selectFace : unselected)
                         : index == CurrentIndex ? (IsFocused() ? selectFace : inactive)
                                                 : unselected;
    FillFace(back, ox + x + 1, oy + y + 1, FaceWidth + 2, FaceHeight + 2);
    simulation::PQMUnit object = simulation::object_by_number(entry.object);
    if (!object || !graphics::DisplayState.OGL) continue;
    auto& surface = surfaces_[static_cast<size_t>(index)];
    // The scaled picture is kept until the tile size changes, so an ordinary redraw does not scale
    // it again.
    if (!surface || surface->width() != FaceWidth || surface->height() != FaceHeight) {
      surface.reset();
      tfaceimage* face = UnitFace(entry.object);
      if (face && face->pixels.empty()) RebuildUnitFace(entry.object);
      if (!face || !GetScaledFaceSurface(*face, FaceWidth, FaceHeight, surface)) {
        surface.reset();
        // The place stays empty after a failure, so the next draw tries again.
        continue;
      }
    }
    if (Mode != 1) {
      surface->Draw(static_cast<float>(ox + x + 2), static_cast<float>(oy + y + 2));
      continue;
    }
    // Mode 1 reads the object as a person, so its entries must be persons; the other modes stop
    // after the portrait.
    auto* person = static_cast<simulation::TQMHuman*>(object);
    // Without the reward preview each draw sets the choice back to the skill of the class. A
    // player's choice lasts only with PreviewRewards on.
    if (!PreviewRewards) entry.chosenSkill = simulation::class_type_of_class(person->class_);
    // Four skill rows share the portrait's height, at most 6 pixels each: height 65 gives 6 and
    // height 20 gives 5. One pixel of each row stays free as a gap.
    const int32_t segment = std::min(FaceHeight / 4, 6);
    for (int32_t k = 1; k <= 4; ++k) {
      const auto [t0, t1, t2] = SkillLevels(entry, k);
      for (int32_t j = 1; j <= std::max({t0, t1, t2}); ++j) {
        int32_t colour = -1;
        if (k == entry.chosenSkill) {
          if (j <= t2) colour = aktnew;
          if (j <= t0) colour = aktold;
        } else {
          // Later tests win over earlier ones, so the order matters. With levels 2, 3 and 5, steps
          // 1 and 2 get old, step 3 gets oldnew, and steps 4 and 5 get oldrel.
          if (j <= t2) colour = oldrel;
          if (j <= t1) colour = oldnew;
          if (j <= t0) colour = old;
        }
        // Steps are 3 pixels wide and start 4 apart, which leaves a gap of one pixel between them.
        FillFace(colour, ox + x + FaceWidth + 4 + (j - 1) * 4, oy + y + 2 + (k - 1) * segment, 3, segment - 1);
      }
    }
    surface->Draw(static_cast<float>(ox + x + 2), static_cast<float>(oy + y + 2));
    // The name, shortened until it fits the cell.
    std::u16string& name = names_[static_cast<size_t>(index)];
    int32_t& fitted = nameWidths_[static_cast<size_t>(index)];
    int32_t colour = 0xFFFFFF;
    foundation::TDXFont* font = nullptr;
    try {
      font = graphics::GetUIColor("Teamform face text", colour);
    } catch (const std::exception&) {
      font = nullptr;
    }
    if (!font) continue;
    if (name.empty()) {
      name = simulation::HumanNameText(person);
      if (name.empty()) name = foundation::GetText(kTextNamelessFace);
      fitted = -1;
    }
    // The fitted width is remembered, so the text is measured again only for a new name or another
    // tile width.
    if (fitted != FaceWidth + kFaceBarBand) {
      // Shortening ends when the name fits, when ShortPersonName changes nothing more, or after
      // eight tries, so a name can still be wider than the cell.
      for (int tries = 0; tries < 8 && font->TextWidth(name) > FaceWidth + kFaceBarBand; ++tries) {
        const std::u16string shorter = foundation::AnsiToWide(ShortPersonName(foundation::WideToAnsi(name)));
        if (shorter == name) break;
        name = shorter;
      }
      fitted = FaceWidth + kFaceBarBand;
    }
    if (graphics::TSurf* back = Canvas->Surface()) {
      // The canvas surface is borrowed: its own font is put back after the name is drawn.
      foundation::TDXFont* own = back->font;
      back->font = font;
      back->TextOut(ox + x + 1, oy + y + FaceHeight + (kFaceNameBand - font->HeaderValue2()) / 2, 0, colour, colour, name, 0,
                    0, ox + entry.right);
      back->font = own;
    }
  }
}

bool TFacePanel::HandleEvent(TDXEvent& event) {
  using namespace event_kind;
  if (!event.IsMouse) return false;
  // HoverControl is set to this panel at a press and emptied at the release, so here it tells that
  // the button went down on this panel.
  const bool holding = ToolkitState.HoverControl == this;
  if (DragEnabled) {
    if (event.Kind == LeftDown) {
      PressX = event.X, PressY = event.Y;
      if (!IsFocused()) {
        // Taking the focus shows this panel's current face again, even when the click misses all
        // faces.
        SelectIndex(CurrentIndex);
        SetFocus();
      }
      const int32_t hit = IndexAt(event.X, event.Y);
      if (hit >= 0) {
        CurrentIndex = hit;
        SelectIndex(hit);
        if ((event.Shift & shift_flag::Double) && OnDoubleClick) {
          OnDoubleClick(this);
          // Leaving here skips the hold below, so a double click does not begin a drag.
          return false;
        }
      }
      if (CurrentIndex >= 0) ToolkitState.HoverControl = this;
    } else if (event.Kind == Move && holding && CurrentIndex >= 0) {
      // Moving more than kFaceDragDistance along either axis starts the drag, so a slightly shaky
      // click stays a click. Once started, it lasts until the release, even if the pointer comes
      // back.
      if (!Dragging && (std::abs(event.X - PressX) > kFaceDragDistance || std::abs(event.Y - PressY) > kFaceDragDistance))
        Dragging = true;
      if (Dragging && OnDrag) OnDrag(ScreenLeft() + event.X, ScreenTop() + event.Y, true);
    } else if (event.Kind == LeftUp) {
      if (Dragging && LinkedPanel) {
        const int32_t sx = ScreenLeft() + event.X, sy = ScreenTop() + event.Y;
        const bool over = sx >= LinkedPanel->ScreenLeft() && sx < LinkedPanel->ScreenLeft() + LinkedPanel->Width &&
                          sy >= LinkedPanel->ScreenTop() && sy < LinkedPanel->ScreenTop() + LinkedPanel->Height;
        // OnDrop runs before the drag is ended below, and only when the release lies over the
        // linked panel. A release elsewhere just ends the drag.
        if (over && OnDrop) OnDrop(this);
      }
      // The call with false tells the owner that the drag is over, whether or not something was
      // dropped.
      if (Dragging && OnDrag) OnDrag(0, 0, false);
      Dragging = false;
      if (holding) ToolkitState.HoverControl = nullptr;
    }
    return false;
  }
  if (event.Kind == LeftUp || event.Kind == RightUp) {
    if (holding) {
      ToolkitState.HoverControl = nullptr;
      Invalidate();
    }
    return false;
  }
  // A move with the button held is handled like a press, so sweeping over the faces selects them
  // in turn.
  if (event.Kind != LeftDown && event.Kind != RightDown && !(event.Kind == Move && holding)) return false;
  ToolkitState.HoverControl = this;
  // The focus must be read before SetFocus changes it: the test below lets a click on the current
  // face count when the panel did not have the focus yet.
  hadFocus_ = IsFocused();
  if (!hadFocus_) SetFocus();
  const int32_t hit = IndexAt(event.X, event.Y);
  // A press between or beside the faces clears the selection and the current face.
  if (hit < 0) {
    Selection.clear();
    CurrentIndex = -1;
  } else if (!(hit == CurrentIndex && hadFocus_)) {
    // Moves inside the current tile do not come here once the panel has the focus. Otherwise a
    // held Shift would switch the face on and off with each move.
    CurrentIndex = hit;
    const bool shift = (event.Shift & shift_flag::Shift) != 0;
    if (shift) {
      // Shift switches a single face: with 1 and 3 selected, a click on 3 leaves 1, and a click on
      // 4 adds it. Without Shift the clicked face replaces the whole selection.
      const auto at = std::find(Selection.begin(), Selection.end(), hit);
      if (at != Selection.end())
        Selection.erase(at);
      else
        Selection.push_back(hit);
    } else {
      Selection = {hit};
    }
    // In the review a face click is a click on the unit on the map.
    if (CampaignScreensState.reviewVisible)
      if (simulation::PQMUnit object = TeamObject(Entries[static_cast<size_t>(hit)].object))
        session::click_select_unit(object, shift ? session::kShiftHeld : 0, false);
    // The face is shown in the info panel even when Shift has just taken it out of the selection.
    SelectIndex(hit);
  }
  if ((event.Shift & shift_flag::Double) && OnDoubleClick) OnDoubleClick(this);
  return false;
}

}  // namespace screens
