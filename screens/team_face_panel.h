// The team screens' grid of faces (TFacePanel): one cell per entry, the
// object's face with a highlight and, for people, four skill bars and the name.
//
// The grid takes the widest faces that fit (FitFaceGrid, face_images.h) with 42
// pixels right of each face for the bars and 22 below it for the name; the
// largest face of a mode: people 52 x 65, vehicles 80 x 64, buildings 64 x 64.
// A skill draws max(t0, t1, t2) segments 3 wide, 4 apart, min(face height div
// 4, 6) high: t0 its level now, t1 after the entry's reward with its chosen
// skill, t2 if the skill itself were chosen (only while the skills-up screen
// asks for the preview). The chosen skill's segments are "SkillsUp aktnew" up to
// t2 and "SkillsUp aktold" up to t0; another skill's "SkillsUp oldrel" up to
// t2, "SkillsUp oldnew" up to t1 and "SkillsUp old" up to t0 (the last rule
// that matches wins).
//
// Mouse: with drag (the team selection) a press makes a face current, a move of
// more than 25 pixels on either axis drags it, and a release over the linked
// panel drops it there (OnDrop); a double click runs OnDoubleClick. Without drag
// (skills-up, review) a press or a sweep with the button held makes faces
// current (Shift adds to or removes from the selection when multi-select is on);
// while the review shows, each such click also clicks (or Shift-clicks) the
// face's unit on the map.
// Every change of the current face shows its object in the team screen's info
// panel and runs OnSelect with its index.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/control.h"

namespace graphics {
class TOGL_Surface;
}

namespace screens {

// One cell's entry.
struct TFaceEntry {
  int32_t object = 0;             // the person's, vehicle's or building's number
  int32_t left = 0, top = 0, right = 0, bottom = 0;  // the cell, written by every draw
  bool classChangeAllowed = false;
  bool movable = false;
  int32_t reward = 0;             // skills-up: stored experience to hand out
  int32_t chosenSkill = 1;        // 1..4 (or the class type of the person's class)
};

inline constexpr int32_t kFaceBarBand = 42, kFaceNameBand = 22, kFaceDragDistance = 25;

class TFacePanel : public toolkit::TDXControl {
 public:
  using TDXControl::TDXControl;
  ~TFacePanel() override;
  int32_t CurrentIndex = -1;
  int32_t FaceWidth = 0, FaceHeight = 0, Columns = 0, Rows = 0;
  std::vector<TFaceEntry> Entries;
  int32_t Mode = 1;  // 1 people, 2 vehicles, 3 buildings
  bool MultiSelect = false;
  std::vector<int32_t> Selection;  // selected indices in the order they were selected
  // The skill bars show the reward's preview (the skills-up screen is open).
  bool PreviewRewards = false;
  std::function<void(int32_t index)> OnSelect;
  std::function<void(TFacePanel* panel)> OnDoubleClick;
  std::function<void(TFacePanel* panel)> OnDrop;     // a face dropped on the linked panel
  std::function<void(int32_t x, int32_t y, bool shown)> OnDrag;  // the dragged face's screen place
  bool DragEnabled = false;
  TFacePanel* LinkedPanel = nullptr;
  bool Dragging = false;
  int32_t PressX = 0, PressY = 0;

  void Init() override;
  void Paint() override {}
  bool HandleEvent(toolkit::TDXEvent& event) override;
  void Resized() override { Relayout(); }
  void Draw() override;

  void Relayout();
  void SelectIndex(int32_t index);
  void LinkForDrag(bool enabled, TFacePanel* panel);
  // Adds an entry (its face surface made at the next draw).
  void Add(const TFaceEntry& entry);
  // Removes entry i with its surface.
  void RemoveAt(int32_t index);
  // Exchanges entries i and j with their surfaces (the current index follows).
  void Exchange(int32_t i, int32_t j);
  void Clear();
  // Forgets the entry's face surface (the next draw makes it anew).
  void ForgetSurface(int32_t index);
  // The entry whose cell holds the point (panel pixels), -1 none.
  int32_t IndexAt(int32_t x, int32_t y) const;
  // The skill levels t0, t1, t2 of skill k (1..4) of entry i (see the banner).
  std::array<int32_t, 3> SkillLevels(const TFaceEntry& entry, int32_t skill) const;

 private:
  std::vector<std::unique_ptr<graphics::TOGL_Surface>> surfaces_;
  std::vector<std::u16string> names_;
  std::vector<int32_t> nameWidths_;
  bool hadFocus_ = false;
};

}  // namespace screens
