// The map view panel of the main window (`ScreenPanel`): the view image
// (`GameImage`), which shows the engine's 16-bit view layer with the editor's
// overlay over it, and the two scroll bars.
#pragma once

#include <cstdint>
#include <functional>

#include <QImage>
#include <QWidget>

class QScrollBar;

namespace editor {

class TMouseTools;

// `GameImage`: the view layer and the overlay; its mouse events go to the tools
// in map pixels.
class TGameImage : public QWidget {
 public:
  TGameImage(TMouseTools& tools, QWidget* parent);

  // Composes an edit-mode frame and repaints.
  void DrawFrame();
  // After every mouse move and edit: the status texts.
  std::function<void()> on_hover;
  // Pastes the information overlay over a finished frame (screen pixels).
  std::function<void(QImage& frame)> paste_overlay;
  // Ctrl+Shift+left click at a hex: true when it was taken (no tool acts).
  std::function<bool(int32_t column, int32_t row)> ctrl_shift_click;
  // "&Focus hex": the hex blinks for that many frames.
  void Focus(int32_t column, int32_t row, int32_t blinks);
  // The view size changed.
  std::function<void(int32_t width, int32_t height)> on_resize;
  int32_t zoom = 1;  // the zoom-out factor 1, 2, 4 or 8

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The map pixel under a point of the image.
  QPoint MapPixel(const QPointF& position) const;

  TMouseTools& tools_;
  QImage frame_;
  int32_t focus_column_ = 0, focus_row_ = 0, focus_blinks_ = 0;
};

// `ScreenPanel`: the image with its scroll bars.
class TScreenPanel : public QWidget {
 public:
  TScreenPanel(TMouseTools& tools, QWidget* parent);

  TGameImage* Image() const { return image_; }  // The map image inside.
  // `UpdateScrollBars`: ranges from the map's pixel bounds, positions = the origin.
  void UpdateScrollBars();
  // `ScrollView`: direction 0 up, 1 down, 2 left, 3 right, by percent of the range.
  void ScrollView(int32_t direction, int32_t percent);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  TGameImage* image_;
  QScrollBar* horizontal_;
  QScrollBar* vertical_;
};

}  // namespace editor
