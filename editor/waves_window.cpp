/*
 * Draws a map with its flooded pixels painted over it and lets the user drag, select, nudge and
 * delete wave lines on top. Showing the window loads the mission's waves and builds two pictures:
 * the water alone, and the map with water. Each edit changes the wave list first, then refills the
 * selector if entries came or went, then redraws the marks on a fresh copy of the map picture.
 * Closing writes the list to the mission's folder. "Save" is separate: it burns the waves into the
 * water picture, rebuilds the engine's water from that and writes both a bitmap and a water image.
 */
#include "editor/waves_window.h"

#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "editor/core/height_exports.h"
#include "editor/core/mission_files.h"
#include "editor/core/modify_commands.h"
#include "editor/export_height_window.h"
#include "foundation/archive/data_chain.h"
#include "foundation/pascal.h"
#include "foundation/path_names.h"
#include "graphics/layers/layers.h"
#include "graphics/pictures/bitmap_files.h"
#include "map/model/map_grid.h"
#include "map/view/file_io.h"
#include "map/view/map_exports.h"
#include "map/view/map_view.h"
#include "map/view/view_frame.h"
#include "map/view/water.h"
#include "platform/files.h"
#include "platform/host_paths.h"
#include "session/mission_folders.h"

namespace editor {

namespace {

// Half a blink: the selected wave changes between green and red on each tick, so a full cycle
// takes one second.
constexpr int kHighlightMs = 500;
constexpr int kScrollStep = 64;
constexpr int kLargestZoom = 4;
// Marks "no water here" in the rendered water picture; other colours count as flooded.
constexpr TRgb kWhite{255, 255, 255};

// The bytes of a file (engine path); empty when it cannot be read.
std::optional<QByteArray> ReadEngineFile(const std::string& file) {
  // A file that cannot be opened gives nullopt, while an existing file of no bytes gives an empty
  // array, so callers can tell the two apart.
  QFile f(QString::fromStdString(platform::ResolveEnginePath(file)));
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  return f.readAll();
}

// The span borrows the array's storage, so the array must outlive it and stay unchanged meanwhile.
std::span<const uint8_t> Bytes(const QByteArray& data) {
  return {reinterpret_cast<const uint8_t*>(data.constData()), static_cast<size_t>(data.size())};
}

}  // namespace

// `PaintBox1`: the working picture at the zoom, the selected wave blinking.
class TWavePaintBox : public QWidget {
 public:
  // With tracking on, move events also arrive while no button is held, so the move handler goes by
  // the panning and stroke flags.
  explicit TWavePaintBox(TFrmWater& window) : QWidget(&window), window_(window) { setMouseTracking(true); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const graphics::TRgbImage& w = window_.working_;
    if (w.width <= 0) return;
    const int32_t z = window_.zoom_;
    const QImage image = PictureImage(w);
    painter.drawImage(QRect(-window_.Scroll_H->value(), -window_.Scroll_V->value(), w.width * z, w.height * z), image);
    const int32_t selected = window_.Selected();
    // The blinking line is drawn on the widget and not into the working picture, so a tick needs
    // only a repaint. The running timer doubles as the sign that a highlight is wanted.
    if (window_.highlight_timer_.isActive() && selected >= 0) {
      const TWave& wave = window_.list_.Waves()[static_cast<size_t>(selected)];
      painter.setPen(QPen(window_.blink_ ? QColor(0, 255, 0) : QColor(255, 0, 0), 1));
      painter.drawLine(wave.x1 * z - window_.Scroll_H->value(), wave.y1 * z - window_.Scroll_V->value(),
                       wave.x2 * z - window_.Scroll_H->value(), wave.y2 * z - window_.Scroll_V->value());
    }
  }
  // The left button starts a wave; the other buttons drag the view. Panning remembers the press
  // point and both scroll values, since each move is measured from there.
  void mousePressEvent(QMouseEvent* event) override {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
      window_.StrokeStart(window_.PicturePoint(at));
      return;
    }
    panning_ = true;
    pan_from_ = at;
    pan_scroll_ = {window_.Scroll_H->value(), window_.Scroll_V->value()};
    setCursor(Qt::SizeAllCursor);
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    const QPoint at = event->position().toPoint();
    if (panning_) {
      const int32_t z = window_.zoom_;
      // The view moves twice the zoom for each pixel of the mouse: at zoom 2, dragging 10 pixels
      // right lowers the scroll value by 40. The scroll bar holds the result to its range.
      window_.Scroll_H->setValue(pan_scroll_.x() - 2 * z * (at.x() - pan_from_.x()));
      window_.Scroll_V->setValue(pan_scroll_.y() - 2 * z * (at.y() - pan_from_.y()));
      update();
      return;
    }
    if (window_.stroke_) window_.StrokeMove(window_.PicturePoint(at));
  }
  void mouseReleaseEvent(QMouseEvent*) override {
    if (panning_) {
      panning_ = false;
      unsetCursor();
    }
    if (window_.stroke_) window_.StrokeEnd();
  }
  // The scroll ranges depend on the size of this box, so they are worked out again with it.
  void resizeEvent(QResizeEvent*) override { window_.SetScrollRanges(); }

 private:
  TFrmWater& window_;
  bool panning_ = false;
  QPoint pan_from_, pan_scroll_;
};

TFrmWater::TFrmWater(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Waves Editor");
  setObjectName("FrmWater");
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  Button2 = new QPushButton("Save", this);
  const auto tool = [this](const char* hint, const char* text) {
    auto* b = new QToolButton(this);
    b->setText(text);
    b->setToolTip(hint);
    return b;
  };
  DeleteAllButton = tool("Delete All Waves", "Delete All");
  ComboBox = new QComboBox(this);
  ComboBox->setMinimumWidth(140);
  DeleteWaveButton = tool("Delete Wave", "Delete");
  IncXButton = tool("Increase X Position", "X+");
  DecXButton = tool("Decrease X Position", "X-");
  IncYButton = tool("Increase Y Position", "Y+");
  DecYButton = tool("Decrease Y Position", "Y-");
  auto* top = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{Button2, DeleteAllButton, ComboBox, DeleteWaveButton, IncXButton,
                                                    DecXButton, IncYButton, DecYButton})
    top->addWidget(w);
  top->addStretch();
  PaintBox1 = new TWavePaintBox(*this);
  PaintBox1->setMinimumSize(320, 240);
  // Without a window manager to maximise it, the window opens large.
  resize(1000, 720);
  Scroll_H = new QScrollBar(Qt::Horizontal, this);
  Scroll_V = new QScrollBar(Qt::Vertical, this);
  Scroll_H->setSingleStep(kScrollStep);
  Scroll_V->setSingleStep(kScrollStep);
  auto* area = new QGridLayout;
  area->addWidget(PaintBox1, 0, 0);
  area->addWidget(Scroll_V, 0, 1);
  area->addWidget(Scroll_H, 1, 0);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(area, 1);
  connect(Scroll_H, &QScrollBar::valueChanged, PaintBox1, [this] { PaintBox1->update(); });
  connect(Scroll_V, &QScrollBar::valueChanged, PaintBox1, [this] { PaintBox1->update(); });
  // `activated` fires for the user's choice but not for setCurrentIndex, so code that changes the
  // index itself must call ApplySelection afterwards.
  connect(ComboBox, &QComboBox::activated, this, [this] { ApplySelection(); });
  connect(DeleteAllButton, &QToolButton::clicked, this, [this] {
    list_.Clear();
    FillSelector();
    DrawMarks();
  });
  // Selector entry 0 is "None Selected", so wave `index` sits at entry index + 1. Deleting wave 2
  // of five leaves entries 0 to 4 and selects entry 3, the wave that followed; deleting the only
  // wave falls back to entry 0.
  connect(DeleteWaveButton, &QToolButton::clicked, this, [this] {
    const int32_t index = Selected();
    if (index < 0) return;
    list_.Delete(index);
    FillSelector();
    // The same place, or the new last wave.
    ComboBox->setCurrentIndex(std::min(index + 1, ComboBox->count() - 1));
    ApplySelection();
    DrawMarks();
  });
  connect(IncXButton, &QToolButton::clicked, this, [this] { MoveSelected(1, 0); });
  connect(DecXButton, &QToolButton::clicked, this, [this] { MoveSelected(-1, 0); });
  // Picture rows count downwards, so "Y+" moves the wave up by lowering its y.
  connect(IncYButton, &QToolButton::clicked, this, [this] { MoveSelected(0, -1); });
  connect(DecYButton, &QToolButton::clicked, this, [this] { MoveSelected(0, 1); });
  // An empty error text means success; `saved_to` is filled only then.
  connect(Button2, &QPushButton::clicked, this, [this] {
    std::string saved_to;
    const std::string error = SaveWaterImage(saved_to);
    if (error.empty()) {
      QMessageBox::information(this, "Waves Editor", QString::fromStdString("Saved To: " + saved_to));
    } else {
      QMessageBox::critical(this, "Error", QString::fromStdString(error));
    }
  });
  highlight_timer_.setInterval(kHighlightMs);
  // A tick that finds no selection stops the timer, and the repaint below then wipes the
  // highlight.
  connect(&highlight_timer_, &QTimer::timeout, this, [this] {
    if (Selected() < 0) {
      highlight_timer_.stop();
    } else {
      blink_ = !blink_;
    }
    PaintBox1->update();
  });
}

// Empty while the mission has no name; loading and writing both skip the file in that case.
std::string TFrmWater::WavesFile() {
  if (session::MissionFolders.mission_name.empty()) return {};
  return MissionsRoot() + session::CheckMissionName(session::MissionFolders.mission_name) + "\\waves.dat";
}

// Returns false for an unnamed mission and for a failed write, whose exception ends here so that
// closing the window can go on.
bool TFrmWater::WriteWavesFile() const {
  const std::string file = WavesFile();
  if (file.empty()) return false;
  platform::DeleteFile(file);
  try {
    map::WriteEngineFile(file, list_.ToBytes());
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

QWidget* TFrmWater::PaintBoxWidget() const { return PaintBox1; }

// Turns the selector's entry into an index of the wave list: entry 1 is wave 0, and "None
// Selected" or an empty selector gives -1. The upper bound matters between a change of the list
// and the refill of the selector, when an entry may point past the last wave.
int32_t TFrmWater::Selected() const {
  const int index = ComboBox->currentIndex();
  return index > 0 && index <= static_cast<int>(list_.Waves().size()) ? index - 1 : -1;
}

// Undoes the offset and scale used in painting: at zoom 2 and scroll 100, box x 31 is picture x
// 131 / 2 = 65.
QPoint TFrmWater::PicturePoint(QPoint box) const {
  return {(box.x() + Scroll_H->value()) / zoom_, (box.y() + Scroll_V->value()) / zoom_};
}

// Loading here and not in the constructor makes the pictures follow the map that is current when
// the window is shown.
void TFrmWater::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Reload();
}

void TFrmWater::done(int result) {
  // Closing always keeps the list, an empty one too.
  WriteWavesFile();
  highlight_timer_.stop();
  QDialog::done(result);
}

void TFrmWater::Reload() {
  // Cleared first, so a mission without a waves file starts with an empty list and not the
  // previous one.
  list_.Clear();
  if (const std::string file = WavesFile(); !file.empty())
    if (const auto bytes = ReadEngineFile(file)) list_.FromBytes(Bytes(*bytes));
  // The whole map's picture, the flooded pixels marked over it.
  const map::TWholeMapPixels whole = map::ComposeWholeMap();
  water_ = RenderWaterMap(kWhite);
  // Three bytes make a pixel. Flooded pixels of whatever shade become one water colour, in the
  // picture that "Save" later burns the waves into.
  for (size_t i = 0; i < water_.rgb.size(); i += 3)
    if (TRgb{water_.rgb[i], water_.rgb[i + 1], water_.rgb[i + 2]} != kWhite) {
      water_.rgb[i] = kWavePictureWater[0];
      water_.rgb[i + 1] = kWavePictureWater[1];
      water_.rgb[i + 2] = kWavePictureWater[2];
    }
  base_ = NewPicture(water_.width, water_.height, {0, 0, 0});
  for (int32_t y = 0; y < base_.height; ++y)
    for (int32_t x = 0; x < base_.width; ++x) {
      // The water picture sets the size; where the composed map does not reach, the pixel stays
      // black unless it is flooded.
      TRgb c{0, 0, 0};
      if (x < whole.width && y < whole.height) {
        const uint32_t v = graphics::Pixel16To32(
            whole.pixels[static_cast<size_t>(y) * static_cast<size_t>(whole.width) + static_cast<size_t>(x)],
            whole.format565);
        c = {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
      }
      const TRgb w = PixelOf(water_, x, y);
      SetPixel(base_, x, y, w == kWhite ? c : w);
    }
  FillSelector();
  SetScrollRanges();
  DrawMarks();
}

void TFrmWater::FillSelector() {
  // Read before clear(), which resets the index to -1. The position is kept, not the wave: entry 4
  // with only two waves left becomes entry 2. On the first fill the index is -1 and entry 0 is
  // chosen.
  const int remembered = ComboBox->currentIndex();
  ComboBox->clear();
  ComboBox->addItem("None Selected");
  for (const TWave& w : list_.Waves()) ComboBox->addItem("Wave " + QString::number(w.number));
  ComboBox->setCurrentIndex(remembered < 0 ? 0 : std::min(remembered, ComboBox->count() - 1));
  ApplySelection();
  DeleteAllButton->setEnabled(ComboBox->count() > 1);
}

void TFrmWater::ApplySelection() {
  const bool selected = Selected() >= 0;
  // A running timer is left alone, as starting it again would restart its interval and upset the
  // blinking.
  if (selected && !highlight_timer_.isActive()) highlight_timer_.start();
  if (!selected) highlight_timer_.stop();
  for (QToolButton* b : {DeleteWaveButton, IncXButton, DecXButton, IncYButton, DecYButton}) b->setEnabled(selected);
  PaintBox1->update();
}

// Starts from the clean base picture each time, so marks of moved or deleted waves vanish. A
// stroke under way is not in the list yet and is drawn separately, with its end snapped as it will
// be stored.
void TFrmWater::DrawMarks() {
  working_ = base_;
  DrawWaveMarks(working_, list_.Waves());
  if (stroke_) {
    const auto end = SnapWaveEnd(stroke_start_.x(), stroke_start_.y(), stroke_end_.x(), stroke_end_.y());
    DrawLine(working_, stroke_start_.x(), stroke_start_.y(), end[0], end[1], kWaveLine);
  }
  PaintBox1->update();
}

void TFrmWater::SetScrollRanges() {
  // Signals are held back while value and range change together; the callers see to the repaint.
  const QSignalBlocker block_h(Scroll_H), block_v(Scroll_V);
  // How far the zoomed picture overhangs the box. A picture 1000 wide at zoom 1 in a box of 400
  // gives 600, and a scroll value of 700 is pulled back to 599. A picture smaller than the box
  // gives a negative number, which becomes a range of 0.
  const int32_t w = working_.width * zoom_ - PaintBox1->width(), h = working_.height * zoom_ - PaintBox1->height();
  if (Scroll_H->value() > w) Scroll_H->setValue(std::max(0, w - 1));
  if (Scroll_V->value() > h) Scroll_V->setValue(std::max(0, h - 1));
  Scroll_H->setRange(0, std::max(w, 0));
  Scroll_V->setRange(0, std::max(h, 0));
  Scroll_H->setPageStep(0);
  Scroll_V->setPageStep(0);
}

// The buttons behind this are enabled only while a wave is selected. The selector needs no refill,
// since no wave is added or removed.
void TFrmWater::MoveSelected(int32_t dx, int32_t dy) {
  list_.Move(Selected(), dx, dy);
  DrawMarks();
}

void TFrmWater::StrokeStart(QPoint picture) {
  stroke_ = true;
  stroke_start_ = picture;
  stroke_end_ = picture;
  DrawMarks();
}

// Redrawing copies the whole map picture, so it happens only when the snapped end differs, not for
// each mouse move.
void TFrmWater::StrokeMove(QPoint picture) {
  const auto old_end = SnapWaveEnd(stroke_start_.x(), stroke_start_.y(), stroke_end_.x(), stroke_end_.y());
  stroke_end_ = picture;
  const auto end = SnapWaveEnd(stroke_start_.x(), stroke_start_.y(), stroke_end_.x(), stroke_end_.y());
  if (end != old_end) DrawMarks();
}

void TFrmWater::StrokeEnd() {
  const auto end = SnapWaveEnd(stroke_start_.x(), stroke_start_.y(), stroke_end_.x(), stroke_end_.y());
  list_.Append(stroke_start_.x(), stroke_start_.y(), end[0], end[1]);
  // Cleared before DrawMarks, or the finished stroke would be drawn once more beside its stored
  // wave.
  stroke_ = false;
  FillSelector();
  ComboBox->setCurrentIndex(ComboBox->count() - 1);
  ApplySelection();
  DrawMarks();
}

void TFrmWater::wheelEvent(QWheelEvent* event) {
  // The picture point at the middle of the box, taken with the old zoom so that it can be centred
  // again. Zoom 1, scroll 100 and a box 400 wide give 300; at zoom 2 the scroll becomes 600 - 200
  // = 400.
  const int32_t cx = (Scroll_H->value() + PaintBox1->width() / 2) / zoom_;
  const int32_t cy = (Scroll_V->value() + PaintBox1->height() / 2) / zoom_;
  zoom_ = event->angleDelta().y() > 0 ? std::min(zoom_ * 2, kLargestZoom) : std::max(zoom_ / 2, 1);
  // Must come before the new scroll values, which the old range would otherwise cut off.
  SetScrollRanges();
  Scroll_H->setValue(cx * zoom_ - PaintBox1->width() / 2);
  Scroll_V->setValue(cy * zoom_ - PaintBox1->height() / 2);
  PaintBox1->update();
  event->accept();
}

// Returns an error text, or an empty string on success, and sets `saved_to` only at the end.
std::string TFrmWater::SaveWaterImage(std::string& saved_to) {
  if (map::MapModel.CurrentMap == nullptr || water_.width <= 0) return "There is no map";
  // Burnt into the water picture alone, so neither map pixels nor the editor's marks reach the
  // saved image.
  const graphics::TRgbImage burnt = BurnWaves(water_, list_.Waves());
  // The engine's water image begins anew.
  map::FreeWaterMap();
  map::MapViewData.WaterMap = graphics::create_layer(burnt.width / 2, burnt.height, "water image (load)");
  const std::string program = platform::ProgramFolderEngine();
  const auto table = ReadEngineFile(program + "water.colortable");
  if (!table) return "Cannot open file " + platform::ShownPath(program + "water.colortable");
  graphics::TBitmapImage bitmap;
  bitmap.width = burnt.width;
  bitmap.height = burnt.height;
  bitmap.bits = 8;
  bitmap.indices = NearestColourIndices(burnt, Bytes(*table));
  // The table holds four bytes per colour with the channels in reverse order: colour 1 takes its
  // channels from bytes 6, 5 and 4, and byte 7 is skipped. Entries past the end of a short table
  // become 0.
  for (size_t i = 0; i < bitmap.palette.size(); ++i)
    for (size_t k = 0; k < 3; ++k) {
      const size_t at = i * 4 + (2 - k);
      bitmap.palette[i][k] = at < static_cast<size_t>(table->size()) ? static_cast<uint8_t>((*table)[static_cast<qsizetype>(at)]) : 0;
    }
  std::string group, name;
  session::split_mission_name(session::MissionFolders.mission_name, group, name);
  if (name.empty()) name = "map";
  const std::string& mod = foundation::DataChain.modName;
  // Each mod has its own subfolder; without a mod the files go straight into the common folder.
  const std::string folder = program + "^WaterBmp\\" + (mod.empty() ? std::string() : mod + "\\");
  const std::string base = folder + name;
  try {
    if (!platform::CreateFolders(folder)) return "The folder " + platform::ShownPath(folder) + " cannot be made";
    map::WriteEngineFile(base + ".bmp", graphics::WriteBitmap8(bitmap));
    // The engine's water is built from the same indices as the bitmap just written. Building and
    // the depth buffer come before the `.wi` file, because its writer is given only a path and
    // takes the data from the engine's state.
    map::BuildWaterMap(map::TWaterBitmap{bitmap.width, bitmap.height, bitmap.indices});
    ComputeWaterZBuffer();
    map::SaveWaterImage(base + ".wi");
  } catch (const std::exception& e) {
    return e.what();
  }
  map::RequestViewRedraw();
  saved_to = base + ".wi";
  // Shortens the path for the message when it lies below the program folder, ignoring case. The
  // folder ends in a separator that is cut off with it, so one is put back in front.
  if (foundation::UpperCase(saved_to).rfind(foundation::UpperCase(program), 0) == 0)
    saved_to = "\\" + saved_to.substr(program.size());
  return {};
}

}  // namespace editor
