/*
 * Builds the frameless start window and fills it with a random picture or, failing that, a plain
 * drawn ground. ShowCentred does all the reading and decoding before it touches the window, so a
 * failure leaves the window as it was. It then paints without waiting for the program's event
 * loop.
 */
#include "editor/splash_window.h"

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QRandomGenerator>
#include <QScreen>

#include "editor/core/splash_images.h"
#include "foundation/errors.h"
#include "foundation/mod_state.h"
#include "graphics/pictures/png_files.h"
#include "platform/host_files.h"
#include "platform/host_paths.h"

namespace editor {

namespace {

constexpr int kSplashWidth = 800;
constexpr int kSplashHeight = 600;
constexpr int kVersionLeft = 16;
constexpr int kVersionBottom = 28;

// The window's ground without a picture: the program's name on dark blue.
QImage PlainGround() {
  QImage image(kSplashWidth, kSplashHeight, QImage::Format_RGB32);
  image.fill(QColor(16, 32, 64));
  QPainter painter(&image);
  painter.setPen(QColor(220, 230, 255));
  QFont font = painter.font();
  font.setPointSize(40);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(image.rect(), Qt::AlignCenter, "Quelmark Ed");
  return image;
}

QImage ToImage(const graphics::TRgbImage& picture) {
  QImage image(picture.width, picture.height, QImage::Format_RGB888);
  // Copied row by row because QImage pads each line to a multiple of four bytes: a picture 101
  // wide has 303 bytes a row in rgb but 304 in the image.
  for (int32_t y = 0; y < picture.height; ++y)
    std::copy_n(picture.rgb.data() + static_cast<size_t>(y) * picture.width * 3, static_cast<size_t>(picture.width) * 3,
                image.scanLine(y));
  return image;
}

}  // namespace

TFrmSplash::TFrmSplash() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName("FrmSplash");
  setFixedSize(kSplashWidth, kSplashHeight);
  Image1 = new QLabel(this);
  Image1->setGeometry(0, 0, kSplashWidth, kSplashHeight);
  Image1->setScaledContents(true);
  const QString version = QString::fromStdString("Version: " + foundation::ProcessState.versionText);
  // Created before the white label, so it lies underneath as a shadow: black at (15, 573), white
  // at (16, 572).
  VerLabel2 = new QLabel(version, this);
  VerLabel2->setStyleSheet("color: black; background: transparent;");
  VerLabel = new QLabel(version, this);
  VerLabel->setStyleSheet("color: white; background: transparent;");
  VerLabel->adjustSize();
  VerLabel2->adjustSize();
  VerLabel->move(kVersionLeft, kSplashHeight - kVersionBottom);
  VerLabel2->move(kVersionLeft - 1, kSplashHeight - kVersionBottom + 1);
}

bool TFrmSplash::ShowCentred() {
  // Both results are reset, so nothing from an earlier showing remains.
  error_.clear();
  backgrounds_ = 0;
  QImage shown = PlainGround();
  const std::string path = platform::ProgramFolder() + kSplashImagesFile;
  if (platform::HostFileExists(path)) {
    try {
      std::string bytes;
      if (!platform::ReadHostFile(path, bytes)) throw foundation::ELoadError(std::string(kSplashImagesFile) + ": cannot be read");
      // The span only views bytes, which must stay alive and unchanged while data is in use.
      const std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
      const auto pictures = SplitSplashImages(data, kSplashImagesFile);
      backgrounds_ = static_cast<int>(pictures.size());
      if (!pictures.empty()) {
        // bounded(n) gives 0 to n - 1, so two pictures yield index 0 or 1; with none, the check
        // above keeps the plain ground.
        const auto chosen = static_cast<size_t>(QRandomGenerator::global()->bounded(backgrounds_));
        shown = ToImage(graphics::DecodePng(pictures[chosen], kSplashImagesFile));
      }
    } catch (const foundation::EQuelError& e) {
      // Returns before setPixmap and show. backgrounds_ may already hold the count if only the
      // decoding failed.
      error_ = e.what();
      return false;
    }
  }
  Image1->setPixmap(QPixmap::fromImage(shown));
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect s = screen->geometry();
    // On a 1920 x 1080 screen the corner goes to (560, 240).
    move(s.width() / 2 - width() / 2, s.height() / 2 - height() / 2);
  }
  show();
  raise();
  // repaint draws now instead of queueing a paint, and processEvents handles the window system's
  // pending events, so the picture appears while start-up work still holds the thread.
  repaint();
  QCoreApplication::processEvents();
  return true;
}

}  // namespace editor
