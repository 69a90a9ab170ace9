// `TFResize`: the "Resize Map" window of the Files menu: the hex columns and
// rows added (or, negative, cut) on each side, the largest terraforming step
// the resized map is smoothed with, and a preview of the new size over the old
// map (editor/core/map_resize.h).
#pragma once

#include <cstdint>

#include <QDialog>

#include "editor/core/map_resize.h"

class QLabel;
class QSpinBox;

namespace editor {

class TFResize : public QDialog {
 public:
  explicit TFResize(QWidget* parent = nullptr);
  // Shows the current map's size, the four margins 0 and the slope.
  void Prepare(int32_t width, int32_t height, int32_t max_slope);
  const TResizeMargins& Margins() const { return margins_; }
  int32_t MaxSlope() const;

  QSpinBox* SELeft = nullptr;
  QSpinBox* SETop = nullptr;
  QSpinBox* SERight = nullptr;
  QSpinBox* SEBottom = nullptr;
  QSpinBox* SETFSlope = nullptr;  // "Maximal TF slope:"
  QLabel* LOldSize = nullptr;
  QLabel* LNewSize = nullptr;
  QLabel* ImSize = nullptr;       // the 160 x 160 preview

 private:
  void SpinChanged(TResizeSide side, int value);
  void ShowMargins();
  void Preview();
  TResizeMargins margins_;
  int32_t width_ = 0, height_ = 0;
};

}  // namespace editor
