/*
 * Implements the editor's tool dialogs: a clickable minimap, a wind graph, a develop panel, a
 * memory table, a general two-column grid and an about box. The develop panel creates the minimap
 * and wind windows and, through Step, drives the periodic minimap refresh and the refilling of the
 * per-hex debug numbers. The dialogs mostly keep no data of their own: they read and write shared
 * state such as MapModel, the info overlay and the mode machine, then request a redraw or call an
 * optional callback so that the views catch up. Some settings also go to the profile or editor
 * registry tree.
 */
#include "editor/tool_windows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "editor/core/develop_tools.h"
#include "editor/core/game_loop.h"
#include "editor/core/info_overlay.h"
#include "editor/core/memory_state.h"
#include "foundation/game_tables.h"
#include "foundation/reg_tree.h"
#include "graphics/layers/terrain_textures.h"
#include "map/model/map_grid.h"
#include "map/model/wind.h"
#include "map/view/map_view.h"
#include "map/view/minimap.h"
#include "map/view/view_frame.h"
#include "session/local/local_state.h"
#include "session/replay.h"
#include "session/synchronised/session_values.h"
#include "simulation/definitions/definition_files.h"
#include "simulation/hex_debug_values.h"
#include "simulation/movement_data.h"
#include "script_editor/ed_form.h"

namespace editor {

namespace {

constexpr int kGraphWidth = 400;
constexpr int kGraphHeight = 160;
constexpr int kRefreshPeriod = 60;
// Length in pixels of each arm of the view corners on the minimap, both end pixels included.
constexpr int kCornerStroke = 6;
// Fixed row count of the memory table. The row numbers from MemoryStateRows index into it
// directly, so they have to stay within 0 to 34.
constexpr int kMemoryRows = 35;
constexpr int kTransparentButtons = 0;

// Shared by the minimap, wind, develop and grid windows. The memory and about dialogs use the
// default dialog flags instead.
Qt::WindowFlags ToolFlags() { return Qt::Tool | Qt::WindowStaysOnTopHint; }

// Without a profile tree the value is dropped silently, and ReadProfileValue then returns its
// fallback, so callers need no check of their own. The editor pair below follows the same rule
// with its own tree.
void WriteProfileValue(const char* name, int32_t value) {
  if (foundation::GameTables.ProfileRegTree) foundation::GameTables.ProfileRegTree->WriteInteger(name, value);
}
int32_t ReadProfileValue(const char* name, int32_t fallback) {
  return foundation::GameTables.ProfileRegTree ? foundation::GameTables.ProfileRegTree->ReadInteger(name, fallback)
                                               : fallback;
}
void WriteEditorValue(const char* name, int32_t value) {
  if (foundation::RegistryTrees.EditorRegTree) foundation::RegistryTrees.EditorRegTree->WriteInteger(name, value);
}
int32_t ReadEditorValue(const char* name, int32_t fallback) {
  return foundation::RegistryTrees.EditorRegTree ? foundation::RegistryTrees.EditorRegTree->ReadInteger(name, fallback)
                                                 : fallback;
}

}  // namespace

// --- Minimap --------------------------------------------------------------------------

TFMinimap::TFMinimap(QWidget* parent) : QDialog(parent, ToolFlags()) {
  setWindowTitle("Minimap");
  setObjectName("FMinimap");
  image_ = new QLabel(this);
  image_->setFixedSize(map::kMinimapWidth, map::kMinimapHeight);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(image_);
  // The image has the same size as the label, so a mouse position on the label is also a minimap
  // pixel, with no scaling.
  picture_ = QImage(map::kMinimapWidth, map::kMinimapHeight, QImage::Format_RGB32);
  picture_.fill(Qt::black);
  script_editor::LoadEdFormPlace(*this);  // where it was last
}

// Copies the whole minimap into picture_, draws the view's corners over it and shows the result.
// Since every pixel is rewritten each time, the corners of the previous call vanish without being
// erased. With no map loaded the refresh is skipped, but the pixels are still copied.
void TFMinimap::Update() {
  if (map::MapModel.CurrentMap != nullptr) {
    map::RefreshMinimap(true);
    map::RefreshMinimap(true);
  }
  for (int32_t y = 0; y < map::kMinimapHeight; ++y)
    for (int32_t x = 0; x < map::kMinimapWidth; ++x) {
      const uint32_t p = map::MinimapPixel(x, y);  // red, green, blue in memory order
      // The lowest byte is red, while qRgb takes its channels by position. For p = 0x00302010 this
      // gives red 16, green 32 and blue 48.
      picture_.setPixel(x, y, qRgb(static_cast<int>(p & 0xFF), static_cast<int>(p >> 8 & 0xFF), static_cast<int>(p >> 16 & 0xFF)));
    }
  // The view's four corners in white.
  const foundation::TRect v = map::MinimapViewRect();
  QPainter painter(&picture_);
  painter.setPen(Qt::white);
  // n is one less than the stroke because drawLine paints both end points: from x0 = 10 the line
  // runs to 15, which is six pixels. The lower vertical arms reach the same length by running from
  // y1 - 6 to y1 - 1.
  const int x0 = v.Left, x1 = v.Right, y0 = v.Top, y1 = v.Bottom, n = kCornerStroke - 1;
  painter.drawLine(x0, y0, x0 + n, y0);
  painter.drawLine(x0, y0, x0, y0 + n);
  painter.drawLine(x1 - n, y0, x1, y0);
  painter.drawLine(x1, y0, x1, y0 + n);
  painter.drawLine(x0, y1 - 1, x0 + n, y1 - 1);
  painter.drawLine(x0, y1 - kCornerStroke, x0, y1 - 1);
  painter.drawLine(x1 - n, y1 - 1, x1, y1 - 1);
  painter.drawLine(x1, y1 - kCornerStroke, x1, y1 - 1);
  // Painting ends before the image is converted, so the pixmap is made from a finished picture.
  painter.end();
  image_->setPixmap(QPixmap::fromImage(picture_));
}

// The left button goes to the editor's click handler and other buttons to the plain minimap click,
// except that a right press does neither while always_on_top_ is set. Presses that pass the bounds
// and map checks still redraw the minimap and report through view_moved.
void TFMinimap::mousePressEvent(QMouseEvent* event) {
  // The event position is relative to the dialog, so it is mapped to the image first. Presses
  // beside the image fall outside the range and are ignored.
  const QPoint at = image_->mapFrom(this, event->position().toPoint());
  if (at.x() < 0 || at.y() < 0 || at.x() >= map::kMinimapWidth || at.y() >= map::kMinimapHeight) return;
  if (map::MapModel.CurrentMap == nullptr) return;
  if (event->button() == Qt::LeftButton) {
    map::MinimapEditorClick(at.x(), at.y(), true);
  } else if (event->button() != Qt::RightButton || !always_on_top_) {
    map::MinimapClick(at.x(), at.y(), false, kTransparentButtons);
  }
  Update();
  if (view_moved) view_moved();
}

void TFMinimap::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* top = menu.addAction("Always on top");
  top->setCheckable(true);
  top->setChecked(always_on_top_);
  // Dismissing the menu makes exec return null, which never equals top, so the flag stays as it
  // was. The menu is rebuilt on each opening, which makes always_on_top_ the only lasting copy of
  // the choice; mousePressEvent reads it.
  if (menu.exec(event->globalPos()) == top) always_on_top_ = !always_on_top_;
}

// --- Wind -----------------------------------------------------------------------------

TFWind::TFWind(QWidget* parent) : QDialog(parent, ToolFlags()) {
  setWindowTitle("Wind");
  setObjectName("FWind");
  image_ = new QLabel(this);
  image_->setFixedSize(kGraphWidth, kGraphHeight);
  values_ = new QLabel(this);
  auto* speed = new QSpinBox(this);
  speed->setObjectName("SEdRychlost");
  speed->setRange(1, 600);
  speed->setValue(1);
  auto* calm = new QSpinBox(this);
  calm->setObjectName("SEdKlid");
  calm->setRange(1, 1000);
  calm->setValue(4);
  auto* form = new QFormLayout;
  form->addRow("Steps per tick:", speed);
  form->addRow("Calm draws:", calm);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(image_);
  layout->addWidget(values_);
  layout->addLayout(form);
  // w refers into MapModel and not to a local, so the two lambdas can keep using it after the
  // constructor has returned.
  map::TWindState& w = map::MapModel.WindState;
  connect(speed, &QSpinBox::valueChanged, this, [&w](int v) { w.steps_per_tick = v; });
  connect(calm, &QSpinBox::valueChanged, this, [&w](int v) { w.calmness = v; });
  map::ResetWind();
  // The spin boxes got their values before the signals were connected, so the starting values are
  // copied by hand. Doing it after ResetWind makes the boxes and the wind state agree whatever the
  // reset leaves behind.
  w.steps_per_tick = speed->value();
  w.calmness = calm->value();
  graph_ = QImage(kGraphWidth, kGraphHeight, QImage::Format_RGB32);
  ClearGraph();
}

// Wipes the graph and redraws two horizontal guide lines, at rows 59 and 109 of the 160. It leaves
// offset_ alone; Plot moves that when it starts a new page.
void TFWind::ClearGraph() {
  graph_.fill(Qt::black);
  QPainter painter(&graph_);
  painter.setPen(QColor(192, 192, 192));
  painter.drawLine(0, kGraphHeight - 101, kGraphWidth - 1, kGraphHeight - 101);
  painter.setPen(QColor(96, 96, 96));
  painter.drawLine(0, kGraphHeight - 51, kGraphWidth - 1, kGraphHeight - 51);
  painter.end();
  image_->setPixmap(QPixmap::fromImage(graph_));
}

// Adds one column of samples for the current wind time. The graph is paged, not scrolled: with
// offset_ at 0, time 399 lands in the last column, and time 400 clears the graph, moves offset_ to
// 400 and plots in column 0.
void TFWind::Plot() {
  const map::TWindState& w = map::MapModel.WindState;
  if (w.t - offset_ >= kGraphWidth) {
    ClearGraph();
    offset_ += kGraphWidth;
  }
  const int32_t x = w.t - offset_;
  const auto put = [&](double v, QColor c) {
    const int32_t y = WindGraphRow(kGraphHeight, v);
    // QImage::setPixel needs coordinates inside the image, so samples that fall outside are left
    // out of the graph.
    if (x >= 0 && x < kGraphWidth && y >= 0 && y < kGraphHeight) graph_.setPixel(x, y, c.rgb());
  };
  put(w.W + w.gust, QColor(128, 128, 0));
  put(w.gust, QColor(0, 128, 128));
  // Drawn last, so W covers the other two traces where they share a pixel. The point turns white
  // at the time step where t equals T1 and is red otherwise.
  put(w.W, w.t == w.T1 ? QColor(255, 255, 255) : QColor(255, 0, 0));
  image_->setPixmap(QPixmap::fromImage(graph_));
  // lround rounds halves away from zero, so 2.5 is shown as 3 and -2.5 as -3.
  values_->setText(QString::number(std::lround(w.W)) + "  " + QString::number(std::lround(w.gust)));
}

// --- Develop --------------------------------------------------------------------------

TFDevelop::TFDevelop(TInfoOverlay& overlay, TEditorModeMachine& machine, QWidget* parent)
    : QDialog(parent, ToolFlags()), overlay_(overlay), machine_(machine) {
  setWindowTitle("Develop Info");
  setObjectName("FDevelop");
  // Both windows are children of the parent widget and not of this dialog, so Qt ties their
  // lifetime to the parent. The raw pointers kept here are used by Step and the wind button.
  minimap_ = new TFMinimap(parent);
  wind_ = new TFWind(parent);
  CBInfo = new QComboBox(this);
  CBInfo->setObjectName("CBInfo");
  for (const char* name : kDevelopQuantityNames) CBInfo->addItem(name);
  SEdSmerInfo = new QSpinBox(this);
  SEdSmerInfo->setRange(-1000000, 1000000);
  SEdSmerInfo->setValue(6);
  auto* refresh_values = new QPushButton("R", this);
  ChBInfo = new QCheckBox("&Show", this);
  ChBInfoNuly = new QCheckBox("&Zeros", this);
  ChBInfoHexa = new QCheckBox("&Hex", this);
  // Zeros and hex only modify shown numbers, so they stay disabled until ApplyNumberMode finds
  // Show ticked.
  ChBInfoNuly->setEnabled(false);
  ChBInfoHexa->setEnabled(false);
  std::array<QComboBox*, 3> ingame{};
  const char* ingame_names[3] = {"DXILCB1", "DXILCB2", "DXILCB3"};
  for (size_t i = 0; i < ingame.size(); ++i) {
    ingame[i] = new QComboBox(this);
    for (const char* name : kDevelopQuantityNames) ingame[i]->addItem(name);
    // The stored index may not fit the list of quantities, so it is clamped: -1 selects the first
    // entry and anything too large selects the last.
    ingame[i]->setCurrentIndex(std::clamp(ReadProfileValue(ingame_names[i], 0), 0, kDevelopQuantities - 1));
    // activated fires only on a user's choice, so restoring an index from code never writes back
    // to the profile. The lambda copies the pointer to a string literal, which outlives the local
    // name array.
    connect(ingame[i], &QComboBox::activated, this, [name = ingame_names[i]](int v) { WriteProfileValue(name, v); });
  }
  SEdRefresh = new QSpinBox(this);
  SEdRefresh->setRange(0, 99);
  SEdRefresh->setValue(kRefreshPeriod);
  SEdAutoSave = new QSpinBox(this);
  SEdAutoSave->setRange(0, 1200);
  SEdAutoSave->setSingleStep(30);
  SEdAutoSave->setSuffix(" s");
  // The box limits what it shows to 0 to 1200 seconds. Its signal is connected further down, so
  // this first value neither changes the machine nor gets saved.
  SEdAutoSave->setValue(machine.AutosaveSeconds);
  auto* measure_game = new QCheckBox("Measure in game", this);
  auto* measure_editor = new QCheckBox("Measure in editor", this);
  measure_game->setChecked(ReadEditorValue("show_measure_game", 0) != 0);
  measure_editor->setChecked(ReadEditorValue("show_measure_editor", 0) != 0);
  auto* grass_number = new QSpinBox(this);
  grass_number->setRange(0, 16);
  auto* grass_up = new QPushButton("Grass +", this);
  auto* grass_down = new QPushButton("Grass -", this);
  auto* reload = new QPushButton("Reload ground", this);
  auto* wind_button = new QPushButton("&Wind Graph", this);
  auto* fog_test = new QPushButton("&Fog test", this);
  fog_test->setToolTip("Nothing: kept for the developers' fog experiments");
  SBRecStatus = new QPushButton(this);
  record_name_ = new QLabel(this);

  auto* grid = new QGridLayout(this);
  // row advances with the last widget placed on each line, so a widget added to a line must go
  // before the one that carries row++.
  int row = 0;
  grid->addWidget(CBInfo, row, 0, 1, 2);
  grid->addWidget(SEdSmerInfo, row, 2);
  grid->addWidget(refresh_values, row++, 3);
  grid->addWidget(ChBInfo, row, 0);
  grid->addWidget(ChBInfoNuly, row, 1);
  grid->addWidget(ChBInfoHexa, row++, 2);
  grid->addWidget(new QLabel("Ingame shortcuts:", this), row++, 0, 1, 2);
  const char* keys[3] = {"Shift+I", "Ctrl+I", "Alt+I"};
  for (size_t i = 0; i < ingame.size(); ++i) {
    grid->addWidget(new QLabel(keys[i], this), row, 0);
    grid->addWidget(ingame[i], row++, 1, 1, 3);
  }
  grid->addWidget(new QLabel("Refresh everyth", this), row, 0);
  grid->addWidget(SEdRefresh, row++, 1);
  grid->addWidget(new QLabel("Autosave everyth", this), row, 0);
  grid->addWidget(SEdAutoSave, row++, 1);
  grid->addWidget(measure_game, row, 0);
  grid->addWidget(measure_editor, row++, 1);
  grid->addWidget(new QLabel("Grass Number", this), row, 0);
  grid->addWidget(grass_number, row, 1);
  grid->addWidget(grass_up, row, 2);
  grid->addWidget(grass_down, row++, 3);
  grid->addWidget(reload, row, 0);
  grid->addWidget(wind_button, row, 1);
  grid->addWidget(fog_test, row++, 2);
  grid->addWidget(SBRecStatus, row, 0);
  grid->addWidget(record_name_, row++, 1, 1, 3);

  const auto fill = [this] { FillValues(); };
  connect(CBInfo, &QComboBox::activated, this, fill);
  connect(SEdSmerInfo, &QSpinBox::valueChanged, this, fill);
  connect(refresh_values, &QPushButton::clicked, this, fill);
  // clicked is used because it does not fire on setChecked. FillValues ticks the Show box from
  // code and therefore calls ApplyNumberMode itself.
  for (QCheckBox* box : {ChBInfo, ChBInfoNuly, ChBInfoHexa})
    connect(box, &QCheckBox::clicked, this, [this] { ApplyNumberMode(); });
  connect(SEdRefresh, &QSpinBox::valueChanged, this, [](int v) { WriteProfileValue("DXILRF", v); });
  connect(SEdAutoSave, &QSpinBox::valueChanged, this, [this](int v) {
    machine_.AutosaveSeconds = v;
    WriteEditorValue("autosavetime", v);
  });
  // The bool is stored as 0 or 1, which the constructor reads back by comparing with 0.
  connect(measure_game, &QCheckBox::clicked, this, [](bool on) { WriteEditorValue("show_measure_game", on); });
  connect(measure_editor, &QCheckBox::clicked, this, [](bool on) { WriteEditorValue("show_measure_editor", on); });
  connect(grass_number, &QSpinBox::valueChanged, this, [this](int n) {
    map::MapModel.EditorMapSettings.forced_grass_frame = n;
    map::RequestViewRedraw();
    if (overlay_changed) overlay_changed();
  });
  // Both grass buttons share one handler that differs only in direction. up is copied with an
  // explicit initialiser because C++17 does not allow a structured binding to be captured
  // directly.
  for (const auto& [button, up] : {std::pair{grass_up, true}, std::pair{grass_down, false}})
    connect(button, &QPushButton::clicked, this, [this, up = up] {
      StepAllGrass(up);
      // Movement data is rebuilt after the grass has changed and before the debug numbers are
      // filled, so numbers that depend on movement do not come from the old terrain.
      if (map::MapModel.CurrentMap != nullptr) simulation::RebuildMovementData();
      simulation::FillHexDebugValues(CBInfo->currentIndex(), SEdSmerInfo->value(), session::LocalSession.ViewingSide);
      map::RequestViewRedraw();
      if (overlay_changed) overlay_changed();
    });
  connect(reload, &QPushButton::clicked, this, [this] {
    // Exceptions must not escape into Qt's event loop, so a failure is turned into a message here.
    // If the definitions throw, the textures are not loaded, but the redraw below still happens.
    try {
      simulation::load_game_definitions();
      graphics::load_terrain_textures();
    } catch (const std::exception& e) {
      record_name_->setText(QString::fromStdString(std::string("Reload failed: ") + e.what()));
    }
    map::RequestViewRedraw();
    if (overlay_changed) overlay_changed();
  });
  connect(wind_button, &QPushButton::clicked, this, [this] {
    wind_->show();
    wind_->raise();
  });
  connect(SBRecStatus, &QPushButton::clicked, this, [this] {
    machine_.PauseGameTimer();
    RefreshRecordStatus();
    machine_.ResumeGameTimer();
  });
  RefreshRecordStatus();
  // The develop window's start: the overlay's grid on, the minimap ready.
  overlay_.grid_visible = true;
  script_editor::LoadEdFormPlace(*this);  // where it was last
}

// Recomputes the debug numbers for the chosen quantity and parameter, then switches their display
// on, so picking a quantity is enough to see it. Without a map nothing changes, not even the Show
// box.
void TFDevelop::FillValues() {
  if (map::MapModel.CurrentMap == nullptr) return;
  simulation::FillHexDebugValues(CBInfo->currentIndex(), SEdSmerInfo->value(), session::LocalSession.ViewingSide);
  ChBInfo->setChecked(true);
  ApplyNumberMode();
}

// Turns the three check boxes into the overlay's single label mode. The current zeros and hex
// ticks are passed along even when Show is off; they are kept and apply again once it is ticked.
void TFDevelop::ApplyNumberMode() {
  const bool show = ChBInfo->isChecked();
  ChBInfoNuly->setEnabled(show);
  ChBInfoHexa->setEnabled(show);
  overlay_.info_label_mode = InfoLabelModeOf(show, ChBInfoNuly->isChecked(), ChBInfoHexa->isChecked());
  map::RequestViewRefresh();
  if (overlay_changed) overlay_changed();
}

// Periodic work, with the period taken from the refresh box: at 60, counter 120 triggers it and 90
// does not. The minimap follows the step counter and only in edit mode, while the debug numbers
// follow the game tick in any mode.
void TFDevelop::Step(int32_t step_counter, int32_t game_tick, bool edit_mode) {
  const int32_t r = SEdRefresh->value();
  // Zero switches the periodic refresh off, and returning here also keeps the modulo below from
  // dividing by zero.
  if (r <= 0) return;
  // A hidden minimap is skipped, which saves the refresh and the copy of every pixel.
  if (edit_mode && step_counter % r == 0 && minimap_->isVisible()) minimap_->Update();
  if (game_tick % r == 0 && ChBInfo->isChecked() && map::MapModel.CurrentMap != nullptr)
    simulation::FillHexDebugValues(-1, SEdSmerInfo->value(), session::LocalSession.ViewingSide);
}

// Shows the status button and record name only while a replay is being recorded or played back.
// Recording takes precedence in both text and colour if both should hold. When neither does, the
// widgets are hidden and keep their old text.
void TFDevelop::RefreshRecordStatus() {
  const session::TReplaySystem& replay = session::ReplayState.ReplaySystem;
  const bool playing = session::ReplayPlayingBack();
  const bool shown = replay.recording || playing;
  SBRecStatus->setVisible(shown);
  record_name_->setVisible(shown);
  if (!shown) return;
  SBRecStatus->setText(replay.recording ? "RECORDING" : "REPLAYING");
  SBRecStatus->setStyleSheet(replay.recording ? "color: rgb(192, 0, 0);" : "color: rgb(0, 0, 192);");
  record_name_->setText(QString::fromStdString(RecordNameText(replay.folder)));
}

// --- Memory state ---------------------------------------------------------------------

TFMemState::TFMemState(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Memory State");
  SG = new QTableWidget(kMemoryRows, 3, this);
  SG->horizontalHeader()->setVisible(false);
  SG->verticalHeader()->setVisible(false);
  SG->setMinimumSize(420, 480);
  auto* calculate = new QPushButton("Calculate", this);
  auto* hide = new QPushButton("Hide", this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(calculate);
  buttons->addStretch();
  buttons->addWidget(hide);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(SG);
  layout->addLayout(buttons);
  connect(calculate, &QPushButton::clicked, this, [this] { Calculate(); });
  connect(hide, &QPushButton::clicked, this, &QDialog::reject);
  // The labels before the first calculation.
  for (const TMemoryRow& r : MemoryStateRows()) SG->setItem(r.row, 0, new QTableWidgetItem(QString::fromStdString(r.label)));
}

// Takes a fresh set of rows and replaces all three cells of each. The table owns its items, and
// setItem deletes the one it replaces, so repeated calculations do not pile up items.
void TFMemState::Calculate() {
  for (const TMemoryRow& r : MemoryStateRows()) {
    SG->setItem(r.row, 0, new QTableWidgetItem(QString::fromStdString(r.label)));
    SG->setItem(r.row, 1, new QTableWidgetItem(QString::number(r.bytes)));
    // A row's own text wins over the size in kilobytes, which is used only when that text is
    // empty.
    SG->setItem(r.row, 2, new QTableWidgetItem(QString::fromStdString(r.text.empty() ? KilobyteText(r.bytes) : r.text)));
  }
}

// --- Grid window ----------------------------------------------------------------------

TFSGrid::TFSGrid(QWidget* parent) : QDialog(parent, ToolFlags()) {
  setObjectName("FSGrid");
  SG = new QTableWidget(0, 2, this);
  SG->horizontalHeader()->setVisible(false);
  SG->verticalHeader()->setVisible(false);
  SG->setSelectionBehavior(QAbstractItemView::SelectRows);
  SG->setColumnWidth(0, 125);
  SG->setColumnWidth(1, 125);
  SG->setMinimumSize(260, 300);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(SG);
}

// Replaces the content and brings the window to the front, so one window can serve for different
// listings. An empty list still opens the window, with no rows.
void TFSGrid::ShowRows(const QString& caption, const std::vector<std::pair<std::string, std::string>>& rows) {
  setWindowTitle(caption);
  SG->clearContents();
  // The row count has to be set before the cells are filled, because setItem only accepts
  // positions that already exist in the table.
  SG->setRowCount(static_cast<int>(rows.size()));
  for (size_t i = 0; i < rows.size(); ++i) {
    SG->setItem(static_cast<int>(i), 0, new QTableWidgetItem(QString::fromStdString(rows[i].first)));
    SG->setItem(static_cast<int>(i), 1, new QTableWidgetItem(QString::fromStdString(rows[i].second)));
  }
  show();
  raise();
}

// --- About ----------------------------------------------------------------------------

TFrmAbout::TFrmAbout(QWidget* parent) : QDialog(parent) {
  setWindowTitle("About");
  auto* heading = new QLabel("<h2>Quelmark Ed</h2>", this);
  Label7 = new QLabel(this);
  auto* text = new QLabel("The map and mission editor of the game.\nIf you find a bug please report it to the game's maintainers.", this);
  auto* close = new QPushButton("Close", this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading);
  layout->addWidget(Label7);
  layout->addWidget(text);
  layout->addWidget(close, 0, Qt::AlignRight);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace editor
