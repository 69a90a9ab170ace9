/*
 * Shows the timed hints held in ScreensState as a row of icons, finds the one under the pointer,
 * and answers clicks by opening, following or dropping it. Paint prepares the icon pictures by
 * hint kind, Draw picks the current frame from the hint's start time, and HandleEvent looks hints
 * up through HintAt. The hint list and the icon table are shared state: the panel removes hints
 * from the list itself, and it empties an icon's Picture when that cannot be used, which sends the
 * kind to the default icon. Paint has to create an icon's surface before Draw can show its
 * picture.
 */
#include "screens/hint_panel.h"

#include <algorithm>
#include <cmath>

#include "foundation/archive/data_chain.h"
#include "foundation/pascal.h"
#include "foundation/text/language_texts.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/ogl_surface.h"
#include "graphics/opengl/surfaces.h"
#include "screens/timed_hints.h"
#include "session/ingame_dialogs.h"
#include "session/selection.h"
#include "session/synchronised/session_values.h"
#include "simulation/objects/object_table.h"
#include "toolkit/floating_hints.h"
#include "toolkit/text_markup.h"
#include "screens/screens_state.h"

namespace screens {

namespace ek = toolkit::event_kind;

namespace {

constexpr int32_t kOkText = 485;
constexpr int32_t kGoThereText = 487;
constexpr int32_t kCommonHintText = 713;

// The map place a hint points to: its own, or its object's (a person inside a
// vehicle or building: the container's); false without one.
bool HintTarget(THint& hint) {
  // An X of -1 marks a hint without a place of its own; Y then holds an object number instead of a
  // coordinate. Once the object is found, its place is written over both fields, so a later call
  // returns at once with that place.
  if (hint.X != -1) return true;
  const simulation::PQMUnit u = hint.Y > 0 ? simulation::object_by_number(hint.Y) : nullptr;
  if (!u || !u->placed) return false;
  simulation::PQMUnit place = u;
  if (u->kind == simulation::kKindPerson)
    if (const simulation::PQMUnit container = static_cast<simulation::TQMHuman*>(u)->inside.get()) place = container;
  hint.X = place->x;
  hint.Y = place->y;
  return true;
}

// Matches by address. The caller must not use the hint afterwards, since the list entry that held
// it is gone.
void RemoveHint(const THint* hint) {
  auto& hints = ScreensState.TimedHints.Hints;
  hints.erase(std::remove_if(hints.begin(), hints.end(), [hint](const auto& h) { return h.get() == hint; }),
              hints.end());
}

}  // namespace

int32_t HintIconFrame(const THintIcon& icon, uint32_t startMs, uint32_t nowMs) {
  // A definition with a speed but no frame count would divide by zero, and a
  // negative speed would count frames backwards: both show frame 0.
  if (icon.Speed <= 0 || icon.AnimCount <= 0) return 0;
  // The unsigned subtraction stays right when the millisecond clock wraps. At Speed 10 a frame
  // lasts 100 ms, so 420 ms give 4.2, which rounds to 4.
  const double t = static_cast<double>(nowMs - startMs) / (1000.0 / icon.Speed);
  const int64_t frames = foundation::Round(t);
  if (icon.Loop != 0) return static_cast<int32_t>(frames % icon.AnimCount);
  // Without Loop the frames run forth and back, with both end frames held for two steps. For
  // AnimCount 4 the remainders 0 to 7 give frames 0, 1, 2, 3, 3, 2, 1, 0.
  int64_t f = frames % (2 * int64_t{icon.AnimCount});
  if (f >= icon.AnimCount) f = 2 * int64_t{icon.AnimCount} - f - 1;
  return static_cast<int32_t>(f);
}

std::u16string HintPointerText(const THint& hint, bool singlePlayer) {
  std::u16string line;
  size_t start = 0;
  while (start <= hint.Text.size()) {
    const size_t end = std::min(hint.Text.find(u'\r', start), hint.Text.size());
    line = hint.Text.substr(start, end - start);
    // Reaching the end of the text also stops the search, so an empty text, or one made of line
    // breaks alone, gives an empty line.
    if (!line.empty() || end == hint.Text.size()) break;
    start = end + 1;
  }
  std::u16string text = toolkit::EscapeMarkup(line);
  if (hint.Kind == 0 && singlePlayer) text = foundation::GetText(kCommonHintText) + u" " + text;
  return text;
}

THint* THintPanel::HintAt(int32_t x, int32_t y) const {
  for (const auto& h : ScreensState.TimedHints.Hints)
    if (!h->Dismissed && x >= h->Offset && x < h->Offset + kHintIconSize && y >= 0 && y < kHintIconSize)
      return h.get();
  return nullptr;
}

void THintPanel::Paint() {
  auto& hints = ScreensState.TimedHints.Hints;
  for (auto it = hints.rbegin(); it != hints.rend(); ++it) {
    const int32_t kind = (*it)->Kind;
    if (kind < 0 || kind >= kHintKinds) continue;
    THintIcon& icon = ScreensState.TimedHints.Icons[static_cast<size_t>(kind)];
    if (icon.Surface || icon.Picture.empty()) continue;
    if (foundation::DataFileExists("Interface\\" + icon.Picture, false)) {
      icon.Surface = std::make_unique<graphics::TSurf>("HintPanel/HintIcon", this);
      icon.Surface->SetPicture(icon.Picture);
    } else {
      icon.Picture.clear();  // the kind shows the default icon from now on
    }
  }
}

void THintPanel::Draw() {
  TDXControl::Draw();
  if (!graphics::DisplayState.OGL) return;
  const uint32_t now = ScreenClockMs();
  auto& hints = ScreensState.TimedHints.Hints;
  for (auto it = hints.rbegin(); it != hints.rend(); ++it) {
    const THint& h = **it;
    if (h.Kind < 0 || h.Kind >= kHintKinds) continue;
    THintIcon& icon = ScreensState.TimedHints.Icons[static_cast<size_t>(h.Kind)];
    const float x = static_cast<float>(ScreenLeft() + h.Offset), y = static_cast<float>(ScreenTop());
    if (icon.Picture.empty() || !icon.Surface) {
      // The shared picture may not be loaded yet, so it is activated on demand and its surface is
      // checked again before drawing.
      graphics::TSurf* shared = graphics::DisplayState.ScrollbarImages;
      if (shared && (shared->surface() || (shared->width > 0 && shared->Activate())) && shared->surface())
        shared->surface()->DrawRect(x, y, kDefaultHintIconX, kDefaultHintIconY, kHintIconSize, kHintIconSize);
      continue;
    }
    if (!icon.Surface->surface()) {
      try {
        icon.Surface->Activate();
      } catch (const std::exception&) {
        icon.Picture.clear();  // a broken picture: the default icon from now on
        icon.Surface.reset();
        continue;
      }
    }
    if (!icon.Surface->surface()) continue;
    // The frames are stacked from top to bottom. A picture 80 high with AnimCount 4 has bands of
    // 20, and frame 2 starts at row 40.
    const int32_t count = std::max(icon.AnimCount, 1);
    const int32_t band = icon.Surface->height / count;
    if (band <= 0) continue;
    const int32_t f = HintIconFrame(icon, h.StartTime, now);
    icon.Surface->surface()->DrawRect(x, y, 0, f * band, icon.Surface->width, band);
  }
}

bool THintPanel::HandleEvent(toolkit::TDXEvent& event) {
  TDXControl::HandleEvent(event);
  auto& hover = toolkit::ToolkitState.HoverControl;
  const bool singlePlayer = !session::SessionValues.multiplayer_game;
  if (event.Kind == ek::LeftDown || event.Kind == ek::RightDown) {
    THint* hint = HintAt(event.X, event.Y);
    if (!hint) return false;
    toolkit::HideFloatingHint();
    hover = nullptr;
    if (event.Kind == ek::LeftDown) {
      // Set before the query opens, so HintAt no longer finds this hint while the player reads it.
      hint->Dismissed = true;
      const std::u16string text = toolkit::EscapeMarkup(hint->Text);
      if (!HintTarget(*hint)) {
        session::query_dialog(text, {foundation::GetText(kOkText)}, true);
      } else if (session::query_dialog(text, {foundation::GetText(kOkText), foundation::GetText(kGoThereText)},
                                       true) == 1) {
        session::centre_view_on_hex(hint->X, hint->Y);
      }
    }
    RemoveHint(hint);
    return true;
  }
  if (event.Kind == ek::Move) {
    const bool inside = event.X >= 0 && event.Y >= 0 && event.X < Width && event.Y < Height;
    if (inside) hover = this;
    else if (hover == this) hover = nullptr;
    if (hover != this) {
      ShownHintText.clear();
      return false;
    }
    const THint* hint = HintAt(event.X, event.Y);
    if (!hint) return false;
    const std::u16string text = HintPointerText(*hint, singlePlayer);
    // Read before the old hint is hidden: moving from an open hint to another icon shows the new
    // text directly, while a first one goes through ShowTimedHint.
    const bool wasOpen = toolkit::ToolkitState.FloatingHint != nullptr;
    if (text != ShownHintText) toolkit::HideFloatingHint();
    if (!toolkit::ToolkitState.FloatingHint) {
      if (wasOpen) toolkit::ShowFloatingHint(this, text);
      else toolkit::ShowTimedHint(this, text);
      ShownHintText = text;
    }
  }
  return false;
}

}  // namespace screens
