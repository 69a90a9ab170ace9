/*
 * Shows a dialog that renders a height picture and displays it. The caller runs Prepare first,
 * which stores the mode and clears the last result; showing the window then starts a timer that
 * leads to Render. In water mode Render also writes the file, while in height mode it only smooths
 * the picture and accepting the dialog leaves the export to the caller.
 */
#include "editor/export_height_window.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "editor/core/height_exports.h"

namespace editor {

namespace {

constexpr int kRenderDelayMs = 500;
constexpr int kSmoothingPasses = 2;

}  // namespace

QImage PictureImage(const graphics::TRgbImage& picture) {
  if (picture.width <= 0 || picture.height <= 0) return {};
  // The line length is passed because QImage otherwise expects lines padded to 4 bytes: at width 5
  // a line has 15 bytes, not 16. The copy detaches the image from the picture's buffer, which this
  // constructor only borrows.
  return QImage(picture.rgb.data(), picture.width, picture.height, picture.width * 3, QImage::Format_RGB888).copy();
}

TFExpHeight::TFExpHeight(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Export Height");
  path_panel_ = new QWidget(this);
  EdPath = new QLineEdit(path_panel_);
  EdPath->setObjectName("EdPath");
  EdPath->setMinimumWidth(360);
  ButBrowse = new QPushButton("&Browse", path_panel_);
  ButExport = new QPushButton("&Export", path_panel_);
  ButExport->setEnabled(false);
  auto* path = new QHBoxLayout(path_panel_);
  path->addWidget(new QLabel("Path:", path_panel_));
  path->addWidget(EdPath, 1);
  path->addWidget(ButBrowse);
  path->addWidget(ButExport);
  ButCancel = new QPushButton("Cancel", this);
  image_ = new QLabel(this);
  auto* scroll = new QScrollArea(this);
  scroll->setWidget(image_);
  scroll->setMinimumSize(480, 360);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ButCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(path_panel_);
  layout->addWidget(scroll, 1);
  layout->addLayout(buttons);
  connect(ButExport, &QPushButton::clicked, this, &QDialog::accept);
  connect(ButCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ButBrowse, &QPushButton::clicked, this, [this] {
    const QString folder = QFileDialog::getExistingDirectory(this, "Export Height", EdPath->text());
    if (!folder.isEmpty()) EdPath->setText(folder);
  });
  render_timer_.setSingleShot(true);
  connect(&render_timer_, &QTimer::timeout, this, [this] { Render(); });
}

void TFExpHeight::Prepare(int mode, const std::string& water_file, const QString& folder) {
  mode_ = mode;
  water_file_ = water_file;
  EdPath->setText(folder);
  path_panel_->setVisible(mode == kHeightMode);
  rendered_ = false;
  error_.clear();
  picture_ = {};
  image_->clear();
  // Export stays disabled until Render has finished, so the dialog cannot be accepted with that
  // button before there is a picture.
  ButExport->setEnabled(false);
}

void TFExpHeight::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  render_timer_.start(kRenderDelayMs);
}

void TFExpHeight::Render() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (mode_ == kWaterMode) {
    picture_ = RenderWaterMap({0, 0, 0});
    try {
      SavePictureBmp(picture_, water_file_);
    } catch (const std::exception& e) {
      // A failed write only records its text: the picture is still shown and Rendered() becomes
      // true, so success has to be read from Error().
      error_ = e.what();
    }
  } else {
    picture_ = RenderHeightMap();
    for (int pass = 0; pass < kSmoothingPasses; ++pass) {
      image_->setPixmap(QPixmap::fromImage(PictureImage(picture_)));
      image_->adjustSize();
      // Lets the label paint the current stage before the next smoothing pass holds up the event
      // loop.
      QApplication::processEvents();
      SmoothHeightMap(picture_);
    }
  }
  image_->setPixmap(QPixmap::fromImage(PictureImage(picture_)));
  image_->adjustSize();
  rendered_ = true;
  ButExport->setEnabled(true);
  QApplication::restoreOverrideCursor();
}

}  // namespace editor
