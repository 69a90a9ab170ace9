/*
 * Lets the user pick a portrait from a face gallery. FillGalleryNames lists the galleries and
 * loads the first; ChooseGallery turns its portraits into thumbnails_, and Layout paints them into
 * one picture on a grid. A click is mapped back through the same grid by PortraitAt, then handed
 * to the picked callback with the gallery's name. Layout and PortraitAt must keep using the same
 * cell size and column count.
 */
#include "editor/gallery_window.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "foundation/archive/data_chain.h"
#include "foundation/archive/file_lists.h"
#include "foundation/pascal.h"
// The face data name a member "slots", which Qt keeps as a macro.
#pragma push_macro("slots")
#undef slots
#include "screens/faces/face_data.h"
#pragma pop_macro("slots")

namespace editor {

namespace {

constexpr int kCellWidth = 88;
constexpr int kCellHeight = 108;
constexpr int kClientWidth = 460;  // five columns
// Whole cells only: 460 / 88 gives 5 columns, which take up 440 pixels.
constexpr int kColumns = kClientWidth / kCellWidth;

}  // namespace

TFGallery::TFGallery(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Gallery");
  setObjectName("FGallery");
  GalleryCombo = new QComboBox(this);
  GalleryCombo->setObjectName("GalleryCombo");
  // These names remain when no gallery file is found. They are added before the signal is
  // connected, so no gallery is loaded during construction.
  for (const char* name : {"us", "ar", "ru"}) GalleryCombo->addItem(name);
  Portraits = new QLabel;
  Portraits->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Portraits->installEventFilter(this);
  auto* scroll = new QScrollArea(this);
  scroll->setWidget(Portraits);
  scroll->setFixedWidth(kClientWidth + 24);
  scroll->setMinimumHeight(3 * kCellHeight);
  GalleryErrorLBL = new QLabel("Error Loading Gallery", this);
  GalleryErrorLBL->hide();
  auto* close = new QPushButton("Close", this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(GalleryCombo);
  layout->addWidget(scroll, 1);
  layout->addWidget(GalleryErrorLBL);
  layout->addWidget(close, 0, Qt::AlignRight);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(GalleryCombo, &QComboBox::currentTextChanged, this, [this](const QString& name) {
    if (!name.isEmpty()) ChooseGallery(name.toStdString());
  });
}

void TFGallery::FillGalleryNames() {
  std::unique_ptr<foundation::TFileList> files;
  try {
    foundation::DataFindFiles("Gallery\\", "*.xgl", "", nullptr, nullptr, files);
  } catch (const std::exception&) {
    // A failed search is treated like one that finds nothing, and the names already in the box
    // stay.
    files.reset();
  }
  std::vector<std::string> names;
  if (files)
    for (const foundation::TFileInfo& info : files->Items()) {
      const std::string& f = info.name;
      // Cuts the four characters of the extension, so "us.xgl" becomes "us"; a shorter name is
      // kept whole.
      std::string name = f.substr(0, f.size() >= 4 ? f.size() - 4 : f.size());
      // A name found more than once is listed once, at its first place.
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
  if (!names.empty()) {
    // Clearing and refilling change the current text, which would load galleries along the way.
    // The block ends with this scope, and the call below loads the chosen one once.
    const QSignalBlocker block(GalleryCombo);
    GalleryCombo->clear();
    for (const std::string& n : names) GalleryCombo->addItem(QString::fromStdString(n));
    GalleryCombo->setCurrentIndex(0);
  }
  ChooseGallery(GalleryCombo->currentText().toStdString());
}

void TFGallery::ChooseGallery(const std::string& name) {
  // A gallery whose file is missing leaves the window as it was.
  if (!foundation::DataFileExists("Gallery\\" + name + ".xgl", false)) return;
  screens::TXichtGallery* gallery = nullptr;
  try {
    gallery = screens::GetFaceGallery(name);
  } catch (const std::exception&) {
    // The failed gallery stays listed with its error text.
    gallery = nullptr;
    for (const auto& g : screens::FaceDataState.galleries)
      if (g->galleryName == name) gallery = g.get();
  }
  gallery_ = name;
  // Emptied before the error check, so that after a failed load PortraitCount() is 0 and no old
  // portrait can be picked.
  thumbnails_.clear();
  if (gallery == nullptr || gallery->failed) {
    Portraits->hide();
    GalleryErrorLBL->setText(QString::fromStdString("Error Loading Gallery\n" + (gallery ? gallery->errorText : "")));
    GalleryErrorLBL->show();
    return;
  }
  GalleryErrorLBL->hide();
  Portraits->show();
  for (const auto& portrait : gallery->portraits) {
    QImage thumb(screens::kPortraitWidth, screens::kPortraitHeight, QImage::Format_RGB32);
    thumb.fill(Qt::black);
    // An empty entry still gets a black thumbnail, because a portrait's number is its position in
    // the gallery plus one.
    if (portrait) {
      try {
        portrait->LoadPictures();
        portrait->GenerujPortret();
        const screens::FaceImage& still = portrait->still;
        for (int32_t y = 0; y < still.height && y < thumb.height(); ++y)
          for (int32_t x = 0; x < still.width && x < thumb.width(); ++x)
            thumb.setPixel(x, y, 0xFF000000u | still.rgba[static_cast<size_t>(y) * static_cast<size_t>(still.width) + static_cast<size_t>(x)]);
      } catch (const std::exception&) {
        // A portrait whose pictures cannot be read stays black.
      }
    }
    thumbnails_.push_back(thumb);
  }
  Layout();
}

void TFGallery::Layout() {
  // Rounds up to whole rows: 11 portraits give (11 + 4) / 5 = 3. An empty gallery still gets one
  // blank row, since a picture of height 0 could not be painted on.
  const int rows = (static_cast<int>(thumbnails_.size()) + kColumns - 1) / kColumns;
  QImage picture(kColumns * kCellWidth, std::max(rows, 1) * kCellHeight, QImage::Format_RGB32);
  picture.fill(palette().color(QPalette::Button));
  QPainter painter(&picture);
  for (size_t i = 0; i < thumbnails_.size(); ++i)
    painter.drawImage(static_cast<int>(i % kColumns) * kCellWidth, static_cast<int>(i / kColumns) * kCellHeight,
                      thumbnails_[i]);
  painter.end();
  Portraits->setPixmap(QPixmap::fromImage(picture));
  Portraits->adjustSize();
}

int32_t TFGallery::PortraitAt(int32_t x, int32_t y) const {
  // Point (100, 120) is column 1 and row 1, counted from 0, so the number is 1 + 5 * 1 + 1 = 7.
  // The margin around a thumbnail belongs to its cell, and a cell past the last portrait gives 0.
  const int32_t number = x / kCellWidth + kColumns * (y / kCellHeight) + 1;
  return number >= 1 && number <= PortraitCount() ? number : 0;
}

bool TFGallery::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Portraits && event->type() == QEvent::MouseButtonPress) {
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    if (const int32_t number = PortraitAt(at.x(), at.y()); number > 0) {
      // The callback may be unset, and the dialog then just closes. A click on an empty cell is
      // swallowed and leaves the dialog open.
      if (picked) picked(gallery_, number);
      accept();
    }
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace editor
