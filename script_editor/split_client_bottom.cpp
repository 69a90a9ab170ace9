/*
 * Turns a mouse drag on the bar into a new fixed size for the right or bottom control. The press
 * gathers everything the drag needs into drag_, and moves and the release only ask it to clamp a
 * position, so the limits stay those of the press. Until the release only a rubber band moves, and
 * the controls keep their sizes. Positions are in the parent's coordinates throughout.
 */
#include "script_editor/split_client_bottom.h"

#include <QMouseEvent>
#include <QRubberBand>

namespace script_editor {

namespace {

// The ghost leaves this many pixels free at each end of the bar.
constexpr int32_t kGhostInset = 2;

// QRect's right() and bottom() are the last pixels inside, while TSplitRect gets the edges just
// past them: a QRect at 0,0 of 100 by 50 becomes 0, 0, 100, 50.
TSplitRect RectOf(const QRect& r) { return TSplitRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1}; }

}  // namespace

TSplitClientBottom::TSplitClientBottom(QWidget* owner) : QFrame(owner) {
  setFrameShape(QFrame::NoFrame);
  SetOrientation(TOrientation::soVertical);
}

void TSplitClientBottom::SetOrientation(TOrientation orientation) {
  orientation_ = orientation;
  setCursor(Vertical() ? Qt::SplitHCursor : Qt::SplitVCursor);
  // Applied again because the fixed dimension changes with the orientation.
  SetThickness(thickness_);
}

void TSplitClientBottom::SetThickness(int32_t pixels) {
  thickness_ = pixels;
  // A fixed width sets both the minimum and maximum, so the old limits are lifted first. Otherwise
  // a bar turned from vertical to horizontal would stay 5 pixels wide as well as 5 high.
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  if (Vertical()) {
    setFixedWidth(pixels);
  } else {
    setFixedHeight(pixels);
  }
}

bool TSplitClientBottom::SetLeftTopControl(QWidget* control) {
  // Null is accepted and clears the control.
  if (control == this || (control != nullptr && control == right_bottom_)) return false;
  left_top_ = control;
  return true;
}

bool TSplitClientBottom::SetRightBottomControl(QWidget* control) {
  if (control == this || (control != nullptr && control == left_top_)) return false;
  right_bottom_ = control;
  return true;
}

int32_t TSplitClientBottom::Along(QMouseEvent* event) const {
  const QPoint at = mapToParent(event->position().toPoint());
  return Vertical() ? at.x() : at.y();
}

void TSplitClientBottom::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !right_bottom_ || parentWidget() == nullptr) return;
  if (on_begin_split) on_begin_split();
  // The free area: the parent less its other controls that lie wholly before
  // the first control or after the second, as docked controls do.
  std::vector<TAlignedRect> others;
  const QRect first = left_top_ ? left_top_->geometry() : QRect();
  const QRect second = right_bottom_->geometry();
  for (QObject* child : parentWidget()->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (w == nullptr || w == this || w == left_top_ || w == right_bottom_ || !w->isVisible() || w->isWindow()) continue;
    const QRect g = w->geometry();
    // A control that lies beside or between the two keeps kNone.
    TAlignedRect o{TSplitAlign::kNone, RectOf(g)};
    if (Vertical()) {
      if (left_top_ && g.right() < first.left()) o.align = TSplitAlign::kLeft;
      if (g.left() > second.right()) o.align = TSplitAlign::kRight;
    } else {
      if (left_top_ && g.bottom() < first.top()) o.align = TSplitAlign::kTop;
      if (g.top() > second.bottom()) o.align = TSplitAlign::kBottom;
    }
    others.push_back(o);
  }
  drag_.orientation = orientation_;
  drag_.area = AvailableSplitArea(RectOf(parentWidget()->rect()), others);
  drag_.far_edge = Vertical() ? second.right() + 1 : second.bottom() + 1;
  drag_.splitter_size = thickness_;
  drag_.left_top_margin = left_top_margin;
  drag_.right_bottom_margin = right_bottom_margin;
  // The first control is not squeezed below what its layout lets it be.
  drag_.left_top_least = 0;
  if (left_top_) {
    // A widget without a size hint reports -1, which expandedTo raises to the explicit minimum.
    // The result is a position, not a width: a control at 10 needing 80 gives 90.
    const QSize least = left_top_->minimumSizeHint().expandedTo(left_top_->minimumSize());
    drag_.left_top_least = Vertical() ? first.left() + least.width() : first.top() + least.height();
  }
  dragging_ = true;
  press_at_ = Along(event);
  // Keeping both values holds the grip under the mouse: with the bar at 300, a press at 302 and
  // the mouse at 250, the bar goes to 248 before clamping.
  start_ = Vertical() ? x() : y();
  if (ghost_bar_ == nullptr) ghost_bar_ = new QRubberBand(QRubberBand::Line, parentWidget());
  ShowGhost(start_);
}

void TSplitClientBottom::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return;
  ShowGhost(drag_.Clamp(start_ + Along(event) - press_at_));
}

void TSplitClientBottom::mouseReleaseEvent(QMouseEvent* event) {
  if (!dragging_ || event->button() != Qt::LeftButton) return;
  dragging_ = false;
  ghost_bar_->hide();
  const int32_t position = drag_.Clamp(start_ + Along(event) - press_at_);
  // The control may have been destroyed during the drag, which empties the QPointer.
  if (right_bottom_) {
    const int32_t size = drag_.ControlSize(position, parentWidget()->height());
    if (Vertical()) {
      right_bottom_->setFixedWidth(size);
    } else {
      right_bottom_->setFixedHeight(size);
    }
  }
  if (on_end_split) on_end_split();
}

void TSplitClientBottom::ShowGhost(int32_t position) {
  ghost_ = position;
  const QRect bar = Vertical() ? QRect(position, y() + kGhostInset, thickness_, height() - 2 * kGhostInset)
                               : QRect(x() + kGhostInset, position, width() - 2 * kGhostInset, thickness_);
  ghost_bar_->setGeometry(bar);
  ghost_bar_->show();
  ghost_bar_->raise();
}

}  // namespace script_editor
