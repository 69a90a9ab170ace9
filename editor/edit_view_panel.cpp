/*
 * Shows the engine's view layer in a widget and keeps two scroll bars in step with the view
 * origin. A bar's change sets the origin and calls DrawFrame, which builds frame_; paintEvent only
 * shows that stored image. Mouse events go the other way, turned from widget points into map
 * pixels by zoom and origin before the tools get them. UpdateScrollBars reads the origin back into
 * the bars with their signals blocked, so it does not start another redraw.
 */
#include "editor/edit_view_panel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include "editor/core/edit_view.h"
#include "editor/core/mouse_tools.h"
#include "editor/core/selection_ops.h"
#include "foundation/game_tables.h"
#include "graphics/layers/layers.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/view/view_frame.h"

namespace editor {

namespace {

// The shift state of the window library from a Qt event.
uint32_t ShiftState(Qt::KeyboardModifiers keys, Qt::MouseButtons buttons) {
  uint32_t shift = 0;
  if (keys & Qt::ShiftModifier) shift |= kShiftKey;
  if (keys & Qt::AltModifier) shift |= kAltKey;
  if (keys & Qt::ControlModifier) shift |= kCtrlKey;
  if (buttons & Qt::LeftButton) shift |= kLeftButton;
  if (buttons & Qt::RightButton) shift |= kRightButton;
  if (buttons & Qt::MiddleButton) shift |= kMiddleButton;
  return shift;
}

// Buttons other than right and middle, such as a mouse's extra ones, count as left.
int32_t ButtonNumber(Qt::MouseButton button) {
  if (button == Qt::RightButton) return kButtonRight;
  if (button == Qt::MiddleButton) return kButtonMiddle;
  return kButtonLeft;
}

}  // namespace

TGameImage::TGameImage(TMouseTools& tools, QWidget* parent) : QWidget(parent), tools_(tools) {
  // Without tracking, Qt sends moves only while a button is held, and on_hover would miss plain
  // hovering.
  setMouseTracking(true);
  // Qt no longer clears the background, so paintEvent has to fill the whole widget itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::CrossCursor);
}

void TGameImage::DrawFrame() {
  const graphics::layer16* layer = DrawEditView();
  if (layer == nullptr) {
    frame_ = QImage();
  } else {
    // The layer's pixels, 5-6-5, shown as they are; the copy keeps the image
    // valid when the engine recreates its layer.
    frame_ = QImage(reinterpret_cast<const uchar*>(layer->pixels), layer->width, layer->height, layer->pitch,
                    QImage::Format_RGB16)
                 .copy();
    // "&Z-Buffer View": the depths in their colours instead of the picture.
    if (map::MapViewData.MapViewState.zbuffer_view && layer->HasZBuffer()) {
      // The depth colours are drawn into a temporary window of the layer's size, then copied row
      // by row, since the image's rows may be padded.
      graphics::win* window = graphics::create_win(layer->width, layer->height);
      graphics::paste_layer2win_zmap(layer, window, map::MapViewData.ZBufferColours);
      for (int32_t y = 0; y < layer->height; ++y)
        std::copy_n(window->rows[static_cast<size_t>(y)], layer->width, reinterpret_cast<uint16_t*>(frame_.scanLine(y)));
      graphics::free_win(window);
    }
    // Shrinking comes before the overlay, so the overlay works in screen pixels: a layer 1600 wide
    // is 400 at zoom 4. The minimum of 1 keeps a tiny layer from giving an empty image.
    if (zoom > 1)
      frame_ = frame_.scaled(std::max(1, frame_.width() / zoom), std::max(1, frame_.height() / zoom),
                             Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // The information overlay over the finished picture.
    if (paste_overlay) paste_overlay(frame_);
  }
  // Counts composed frames, not repaints, so extra paint events leave the blink's phase alone.
  if (focus_blinks_ > 0) --focus_blinks_;
  update();
}

void TGameImage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  if (frame_.isNull() || map::MapModel.CurrentMap == nullptr) return;
  painter.drawImage(QPoint(0, 0), frame_);
  // The focus hex blinks as a lime ring.
  if (focus_blinks_ > 0 && (focus_blinks_ & 1) != 0 && map::hex_in_map(focus_column_, focus_row_)) {
    const map::TPoint p = map::hex2pixel(focus_column_, focus_row_);
    // The reverse of MapPixel: with the origin at 1000 and zoom 2, map x 1200 lands on widget x
    // 100.
    const QPoint centre((p.x - foundation::GameTables.MapView.x) / zoom, (p.y - foundation::GameTables.MapView.y) / zoom);
    painter.setPen(QPen(QColor(0, 255, 0), 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRect(centre - QPoint(3, 3), centre + QPoint(3, 3)));
  }
}

// The ring shows on odd counts. With blinks 6, the following frames count 5, 4, 3, 2, 1, 0, which
// gives three flashes.
void TGameImage::Focus(int32_t column, int32_t row, int32_t blinks) {
  focus_column_ = column;
  focus_row_ = row;
  focus_blinks_ = blinks;
  update();
}

// The fraction is dropped before scaling, so at zoom 4 a point at 10.7 becomes 40 plus the origin.
QPoint TGameImage::MapPixel(const QPointF& position) const {
  return QPoint(static_cast<int>(position.x()) * zoom + foundation::GameTables.MapView.x,
                static_cast<int>(position.y()) * zoom + foundation::GameTables.MapView.y);
}

void TGameImage::mousePressEvent(QMouseEvent* event) {
  const QPoint p = MapPixel(event->position());
  // Shift, Ctrl and the left button: the hex goes to the script editor instead.
  if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier) &&
      (event->modifiers() & Qt::ControlModifier) && ctrl_shift_click && map::MapModel.CurrentMap != nullptr) {
    const TPickedHex hex = PickHexAt(p.x(), p.y());
    if (hex.found && ctrl_shift_click(hex.column, hex.row)) return;
  }
  tools_.EditorMouseDown(ButtonNumber(event->button()), ShiftState(event->modifiers(), event->buttons()), p.x(), p.y());
  if (on_hover) on_hover();
  update();
}

void TGameImage::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = MapPixel(event->position());
  tools_.EditorMouseMove(ShiftState(event->modifiers(), event->buttons()), p.x(), p.y());
  if (on_hover) on_hover();
  // Plain hovering changes only what on_hover shows; a repaint is asked for only during a drag.
  if (event->buttons() != Qt::NoButton) update();
}

void TGameImage::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = MapPixel(event->position());
  // Qt's buttons() no longer includes the button just released, so the button number is what names
  // it.
  tools_.EditorMouseUp(ButtonNumber(event->button()), ShiftState(event->modifiers(), event->buttons()), p.x(), p.y());
  if (on_hover) on_hover();
  update();
}

// Reports the map pixels covered, not the widget's size: 800 wide at zoom 2 is 1600.
void TGameImage::resizeEvent(QResizeEvent*) {
  if (on_resize) on_resize(width() * zoom, height() * zoom);
}

TScreenPanel::TScreenPanel(TMouseTools& tools, QWidget* parent)
    : QWidget(parent),
      image_(new TGameImage(tools, this)),
      horizontal_(new QScrollBar(Qt::Horizontal, this)),
      vertical_(new QScrollBar(Qt::Vertical, this)) {
  const auto moved = [this] {
    SetEditViewOrigin(horizontal_->value(), vertical_->value());
    image_->DrawFrame();
  };
  connect(horizontal_, &QScrollBar::valueChanged, this, moved);
  connect(vertical_, &QScrollBar::valueChanged, this, moved);
}

void TScreenPanel::UpdateScrollBars() {
  const TMapPixelBounds b = EditMapPixelBounds();
  // setRange can clamp the value and emit valueChanged, which would move the origin while the bars
  // are half updated.
  const QSignalBlocker block_h(horizontal_), block_v(vertical_);
  // The maximum is the last origin that still fills the view: right edge 5000 with 800 pixels at
  // zoom 2 gives 3400. A map narrower than the view leaves a single position.
  horizontal_->setRange(b.left, std::max(b.left, b.right - image_->width() * image_->zoom));
  vertical_->setRange(b.top, std::max(b.top, b.bottom - image_->height() * image_->zoom));
  horizontal_->setPageStep(image_->width() * image_->zoom);
  vertical_->setPageStep(image_->height() * image_->zoom);
  horizontal_->setSingleStep(28);
  vertical_->setSingleStep(18);
  // Values come after the ranges, because setValue clamps to the range in force.
  horizontal_->setValue(foundation::GameTables.MapView.x);
  vertical_->setValue(foundation::GameTables.MapView.y);
}

void TScreenPanel::ScrollView(int32_t direction, int32_t percent) {
  QScrollBar* bar = direction <= 1 ? vertical_ : horizontal_;
  // The bars' maximum already excludes the page: add it back as the range's end.
  const int32_t extent = bar->pageStep();
  // A new value emits valueChanged, and that moves the origin and redraws; nothing more is needed
  // here.
  bar->setValue(ScrollViewPosition(bar->value(), bar->minimum(), bar->maximum() + extent, extent, percent,
                                   direction == 1 || direction == 3));
}

void TScreenPanel::resizeEvent(QResizeEvent*) {
  const int32_t bar_w = vertical_->sizeHint().width(), bar_h = horizontal_->sizeHint().height();
  // Rounds down to an even size and takes off 2, with 2 as the least: 1001 free pixels give 998.
  const int32_t image_w = std::max(2, (width() - bar_w) / 2 * 2 - 2);
  const int32_t image_h = std::max(2, (height() - bar_h) / 2 * 2 - 2);
  image_->setGeometry(0, 0, image_w, image_h);
  horizontal_->setGeometry(0, height() - bar_h, width() - bar_w, bar_h);
  vertical_->setGeometry(width() - bar_w, 0, bar_w, height() - bar_h);
  // Must follow the image's setGeometry, since the ranges and page steps use its new size.
  UpdateScrollBars();
}

void TScreenPanel::wheelEvent(QWheelEvent* event) {
  const bool down = event->angleDelta().y() < 0;
  const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
  // Only the sign of the wheel's turn counts; each event scrolls by 5 percent, sideways with
  // Shift.
  ScrollView(shift ? (down ? 3 : 2) : (down ? 1 : 0), 5);
  event->accept();
}

}  // namespace editor
