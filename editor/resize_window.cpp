/*
 * Lets the user choose how far the map grows or shrinks on each side and draws the outcome,
 * without resizing anything itself. Prepare comes before each showing: it stores the map's size
 * and zeroes the margins. From then on a change in a margin box goes through ChangeResizeMargin
 * into margins_, which is then written back to the boxes and drawn. Once the window is accepted,
 * its owner reads Margins() and MaxSlope().
 */
#include "editor/resize_window.h"

#include <algorithm>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace editor {

namespace {

constexpr int kPreviewSize = 160;
// The spin edits have no limits of their own: the margin rules hold them.
constexpr int kSpinLimit = 1000;

}  // namespace

TFResize::TFResize(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Resize Map");
  setObjectName("FResize");
  const auto spin = [&](const char* name) {
    auto* box = new QSpinBox(this);
    box->setObjectName(name);
    box->setRange(-kSpinLimit, kSpinLimit);
    // The arrows move by two because margins are kept even; a typed 3 is turned into 2 on its way
    // through SpinChanged.
    box->setSingleStep(2);
    return box;
  };
  SELeft = spin("SELeft");
  SETop = spin("SETop");
  SERight = spin("SERight");
  SEBottom = spin("SEBottom");
  SETFSlope = new QSpinBox(this);
  SETFSlope->setObjectName("SETFSlope");
  SETFSlope->setRange(0, 6);
  LOldSize = new QLabel(this);
  LNewSize = new QLabel(this);
  ImSize = new QLabel(this);
  ImSize->setFixedSize(kPreviewSize, kPreviewSize);
  auto* form = new QFormLayout;
  form->addRow("Left:", SELeft);
  form->addRow("Top:", SETop);
  form->addRow("Right:", SERight);
  form->addRow("Bottom:", SEBottom);
  form->addRow("Maximal TF slope:", SETFSlope);
  form->addRow("Old size:", LOldSize);
  form->addRow("New size:", LNewSize);
  auto* top = new QHBoxLayout;
  top->addLayout(form);
  top->addWidget(ImSize);
  auto* buttons = new QHBoxLayout;
  auto* resize = new QPushButton("Resize", this);
  auto* cancel = new QPushButton("Cancel", this);
  buttons->addStretch();
  buttons->addWidget(resize);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(buttons);
  connect(resize, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Each handler copies its side, since the loop's variables are gone when the signal comes.
  // SETFSlope is not connected: it changes neither the margins nor the preview.
  for (const auto& [box, side] : {std::pair{SELeft, TResizeSide::Left}, std::pair{SETop, TResizeSide::Top},
                                  std::pair{SERight, TResizeSide::Right}, std::pair{SEBottom, TResizeSide::Bottom}})
    connect(box, &QSpinBox::valueChanged, this, [this, side = side](int value) { SpinChanged(side, value); });
}

void TFResize::Prepare(int32_t width, int32_t height, int32_t max_slope) {
  width_ = width;
  height_ = height;
  margins_ = {};
  LOldSize->setText(QString::fromStdString(ResizeSizeText(width, height)));
  // This sends no valueChanged, so the preview has to be drawn by the call below.
  ShowMargins();
  SETFSlope->setValue(std::clamp(max_slope, 0, 6));
  Preview();
}

int32_t TFResize::MaxSlope() const { return SETFSlope->value(); }

void TFResize::SpinChanged(TResizeSide side, int value) {
  ChangeResizeMargin(margins_, side, value, width_, height_);
  // All four boxes are refilled from margins_, so a value the margin rules corrected shows at
  // once.
  ShowMargins();
  Preview();
}

void TFResize::ShowMargins() {
  for (const auto& [box, value] : {std::pair{SELeft, margins_.left}, std::pair{SETop, margins_.top},
                                   std::pair{SERight, margins_.right}, std::pair{SEBottom, margins_.bottom}}) {
    // Without the blocker setValue would call SpinChanged again while some boxes still hold old
    // values.
    const QSignalBlocker block(box);
    box->setValue(value);
  }
}

void TFResize::Preview() {
  const int32_t new_width = ResizedWidth(margins_, width_), new_height = ResizedHeight(margins_, height_);
  LNewSize->setText(QString::fromStdString(ResizeSizeText(new_width, new_height)));
  // The new size in red from the corner, the old map over it in green with the
  // inverting pen; rows are drawn three quarters high, as hex rows lie.
  const int extent = std::max({new_width, width_ + std::max(0, margins_.left), new_height * 3 / 4,
                               (std::max(0, margins_.top) + height_) * 3 / 4, 1});
  // A 100 x 80 map with 20 columns added on the left has extent 120. The extra pixel is for
  // drawRect, whose outline reaches one past the given width and height.
  QImage image(extent + 1, extent + 1, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter painter(&image);
  painter.setPen(Qt::red);
  painter.drawRect(0, 0, new_width, new_height * 3 / 4);
  // The pen's green is inverted to magenta and XORed with the ground: magenta on black, blue over
  // the red outline, so the old map's edge still shows where both coincide.
  painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
  painter.setPen(Qt::green);
  // A negative margin starts the rectangle outside the image, so the columns or rows to be cut are
  // clipped away.
  painter.drawRect(margins_.left, margins_.top * 3 / 4, width_, height_ * 3 / 4);
  painter.end();
  ImSize->setPixmap(QPixmap::fromImage(image.scaled(kPreviewSize, kPreviewSize)));
}

}  // namespace editor
