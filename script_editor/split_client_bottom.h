// `TSplitClientBottom`: a bar between two controls of one parent that resizes
// the right or bottom one when it is dragged.
//
// The parent lays the controls out in a line (a box layout): the left or top
// control, the bar, the right or bottom control. A press shows a ghost of the
// bar, a drag moves the ghost within the margins (script_editor/core/split_drag.h),
// and the release gives the right control its new width, or the bottom control
// its new height, as a fixed size that the parent's layout keeps.
#pragma once

#include <functional>

#include <QFrame>
#include <QPointer>

#include "script_editor/core/split_drag.h"

class QRubberBand;

namespace script_editor {

class TSplitClientBottom : public QFrame {
 public:
  explicit TSplitClientBottom(QWidget* owner);

  TOrientation Orientation() const { return orientation_; }
  // Also the cursor: a sideways split cursor for soVertical, an up-and-down
  // one for soHorizontal; the bar keeps its thickness across.
  void SetOrientation(TOrientation orientation);
  QWidget* LeftTopControl() const { return left_top_; }
  QWidget* RightBottomControl() const { return right_bottom_; }
  // False (nothing changes) for the splitter itself or the other control. A
  // destroyed control is forgotten.
  bool SetLeftTopControl(QWidget* control);
  bool SetRightBottomControl(QWidget* control);
  // The bar's thickness: its width when vertical, its height when horizontal.
  void SetThickness(int32_t pixels);

  int32_t left_top_margin = 20;      // `LeftTopMargin`
  int32_t right_bottom_margin = 20;  // `RightBottomMargin`
  std::function<void()> on_begin_split;  // `OnBeginSplit`
  std::function<void()> on_end_split;    // `OnEndSplit`

  bool Dragging() const { return dragging_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool Vertical() const { return orientation_ == TOrientation::soVertical; }
  // The mouse's coordinate along the drag, in the parent.
  int32_t Along(QMouseEvent* event) const;
  void ShowGhost(int32_t position);

  TOrientation orientation_ = TOrientation::soVertical;
  int32_t thickness_ = 5;
  QPointer<QWidget> left_top_, right_bottom_;
  bool dragging_ = false;
  int32_t press_at_ = 0;      // the press's coordinate along the drag
  int32_t start_ = 0;         // the bar's position at the press
  int32_t ghost_ = 0;         // the ghost's current position
  TSplitDrag drag_;
  QRubberBand* ghost_bar_ = nullptr;
};

}  // namespace script_editor
