#include "editor/edit_view_panel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QScrollBar>
#include <QWheelEvent>

#include "editor/core/edit_view.h"
#include "editor/core/mouse_tools.h"
#include "editor/core/range_marks.h"
#include "foundation/game_tables.h"
#include "graphics/layers/layers.h"
#include "map/model/heights.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"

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

int32_t ButtonNumber(Qt::MouseButton button) {
  if (button == Qt::RightButton) return kButtonRight;
  if (button == Qt::MiddleButton) return kButtonMiddle;
  return kButtonLeft;
}

// The overlay colour of an info mark.
QColor InfoMarkColour(uint8_t mark) {
  switch (mark) {
    case kMarkSightEdge: return QColor(255, 255, 0, 70);
    case kMarkSeen: return QColor(0, 255, 0, 80);
    case kMarkCanHit: return QColor(255, 0, 0, 90);
    case kMarkBlocked: return QColor(255, 128, 0, 80);
    case kMarkBaseInner: return QColor(0, 128, 255, 80);
    case kMarkBaseOuter: return QColor(0, 255, 255, 60);
    default: return QColor(0, 0, 0, 0);
  }
}

// The pointed-top hex outline around its centre, 28 x 24 pixels at zoom 1.
QPolygon HexOutline(QPoint centre, int32_t zoom) {
  static constexpr int32_t kCorners[6][2] = {{0, -12}, {14, -6}, {14, 6}, {0, 12}, {-14, 6}, {-14, -6}};
  QPolygon polygon;
  for (const auto& corner : kCorners) polygon << centre + QPoint(corner[0] / zoom, corner[1] / zoom);
  return polygon;
}

}  // namespace

TGameImage::TGameImage(TMouseTools& tools, QWidget* parent) : QWidget(parent), tools_(tools) {
  setMouseTracking(true);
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
  }
  update();
}

void TGameImage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  if (frame_.isNull() || map::MapModel.CurrentMap == nullptr) return;
  painter.drawImage(QRect(0, 0, frame_.width() / zoom, frame_.height() / zoom), frame_);
  // The overlay: info marks, then the selected hexes' outlines.
  const int32_t origin_x = foundation::GameTables.MapView.x, origin_y = foundation::GameTables.MapView.y;
  const QRect visible = rect().adjusted(-20, -20, 20, 20);
  const bool info_visible = tools_.LayerVisible(kLayerInfo);
  painter.setRenderHint(QPainter::Antialiasing, false);
  map::ForEachHexIn(nullptr, [&](int32_t c, int32_t r) {
    const map::THexCell& h = map::Hex(c, r);
    if ((h.selection & 1) == 0 && (h.overlay_code == 0 || !info_visible)) return;
    const map::TPoint p = map::hex2pixel(c, r);
    const QPoint centre((p.x - origin_x) / zoom, (p.y - origin_y) / zoom);
    if (!visible.contains(centre)) return;
    const QPolygon outline = HexOutline(centre, zoom);
    if (info_visible && h.overlay_code != 0) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(InfoMarkColour(h.overlay_code));
      painter.drawPolygon(outline);
    }
    if (h.selection & 1) {
      painter.setPen(QPen(QColor(255, 255, 255), 1));
      painter.setBrush(QColor(255, 255, 255, 50));
      painter.drawPolygon(outline);
    }
  });
}

QPoint TGameImage::MapPixel(const QPointF& position) const {
  return QPoint(static_cast<int>(position.x()) * zoom + foundation::GameTables.MapView.x,
                static_cast<int>(position.y()) * zoom + foundation::GameTables.MapView.y);
}

void TGameImage::mousePressEvent(QMouseEvent* event) {
  const QPoint p = MapPixel(event->position());
  tools_.EditorMouseDown(ButtonNumber(event->button()), ShiftState(event->modifiers(), event->buttons()), p.x(), p.y());
  if (on_hover) on_hover();
  update();
}

void TGameImage::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = MapPixel(event->position());
  tools_.EditorMouseMove(ShiftState(event->modifiers(), event->buttons()), p.x(), p.y());
  if (on_hover) on_hover();
  if (event->buttons() != Qt::NoButton) update();
}

void TGameImage::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = MapPixel(event->position());
  tools_.EditorMouseUp(ButtonNumber(event->button()), ShiftState(event->modifiers(), event->buttons()), p.x(), p.y());
  if (on_hover) on_hover();
  update();
}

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
  const QSignalBlocker block_h(horizontal_), block_v(vertical_);
  horizontal_->setRange(b.left, std::max(b.left, b.right - image_->width() * image_->zoom));
  vertical_->setRange(b.top, std::max(b.top, b.bottom - image_->height() * image_->zoom));
  horizontal_->setPageStep(image_->width() * image_->zoom);
  vertical_->setPageStep(image_->height() * image_->zoom);
  horizontal_->setSingleStep(28);
  vertical_->setSingleStep(18);
  horizontal_->setValue(foundation::GameTables.MapView.x);
  vertical_->setValue(foundation::GameTables.MapView.y);
}

void TScreenPanel::ScrollView(int32_t direction, int32_t percent) {
  QScrollBar* bar = direction <= 1 ? vertical_ : horizontal_;
  // The bars' maximum already excludes the page: add it back as the range's end.
  const int32_t extent = bar->pageStep();
  bar->setValue(ScrollViewPosition(bar->value(), bar->minimum(), bar->maximum() + extent, extent, percent,
                                   direction == 1 || direction == 3));
}

void TScreenPanel::resizeEvent(QResizeEvent*) {
  const int32_t bar_w = vertical_->sizeHint().width(), bar_h = horizontal_->sizeHint().height();
  const int32_t image_w = std::max(2, (width() - bar_w) / 2 * 2 - 2);
  const int32_t image_h = std::max(2, (height() - bar_h) / 2 * 2 - 2);
  image_->setGeometry(0, 0, image_w, image_h);
  horizontal_->setGeometry(0, height() - bar_h, width() - bar_w, bar_h);
  vertical_->setGeometry(width() - bar_w, 0, bar_w, height() - bar_h);
  UpdateScrollBars();
}

void TScreenPanel::wheelEvent(QWheelEvent* event) {
  const bool down = event->angleDelta().y() < 0;
  const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
  ScrollView(shift ? (down ? 3 : 2) : (down ? 1 : 0), 5);
  event->accept();
}

}  // namespace editor
