/*
 * Builds four modal settings dialogs of the editor and carries values between their widgets and
 * the map or mission. Each dialog reads the present settings into widgets or a working copy, lets
 * the user change that, and writes it back when OK or Accept is pressed; Cancel just rejects. The
 * attitude and technology grids share one scheme: an event filter turns key presses into abstract
 * keys, a helper from the core works out the new cell value, and the grid is filled again from the
 * table. The ground animation page of `TFMapOpt` differs, since its edits go to the core functions
 * as they are made.
 */
#include "editor/mission_settings_windows.h"

#include <filesystem>

#include <QButtonGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QApplication>

#include "editor/core/ground_animations.h"
#include "map/model/editor_map_settings.h"
#include "map/view/anim_ground.h"
#include "platform/host_paths.h"
#include "map/model/map_grid.h"
#include "session/session_flow.h"
#include "simulation/definitions/def_world.h"
#include "simulation/definitions/definitions.h"

namespace editor {

namespace {

constexpr int kLabelColumnWidth = 146;
constexpr int kCellWidth = 48;

// Each data cell gets a 2-pixel frame inside it: red for enemy, lime for
// friend, yellow for neutral.
class TAttitudeFrames : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The frame colour comes from the cell's text, so the text stays the only record of an attitude;
  // whatever does not read as enemy or friend gets yellow. The base class paints first, or it
  // would cover the frame.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    const uint8_t attitude = AttitudeOfText(index.data().toString().toStdString());
    const QColor colour = attitude == kAttitudeEnemy ? QColor(Qt::red) : attitude == kAttitudeFriend ? QColor(Qt::green)
                                                                                                     : QColor(Qt::yellow);
    // The view uses one painter for many cells, so the pen has to be put back afterwards.
    painter->save();
    painter->setPen(QPen(colour, 2));
    // Shrinking the rectangle keeps the 2-pixel pen inside the cell. With a cell 64 pixels wide
    // the outline starts at 1 and is 61 wide, so the pen covers pixels 0 to 1 on the left and 61
    // to 62 on the right.
    painter->drawRect(option.rect.adjusted(1, 1, -2, -2));
    painter->restore();
  }
};

// Folds several physical keys into one meaning, with A and F both giving Friend. Other tells the
// event filter to leave the key to the table, which keeps the arrow keys working for moving about.
TAttitudeKey KeyOf(const QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return TAttitudeKey::Enter;
    case Qt::Key_A:
    case Qt::Key_F:
      return TAttitudeKey::Friend;
    case Qt::Key_Space:
    case Qt::Key_N:
      return TAttitudeKey::Neutral;
    case Qt::Key_PageUp:
    case Qt::Key_E:
      return TAttitudeKey::Enemy;
    default:
      return TAttitudeKey::Other;
  }
}

}  // namespace

// Builds the grid and buttons but puts no attitudes in; the cells are filled when the dialog is
// shown.
TFAttitudes::TFAttitudes(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Attitudes");
  setObjectName("FAttitudes");
  Grid = new QTableWidget(kAttitudeSides, kAttitudeSides, this);
  Grid->setObjectName("SG");
  // Typing into a cell is switched off because a cell may only hold text that `AttitudeOfText` can
  // read back. Changes go through `CellKey` instead.
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid->setItemDelegate(new TAttitudeFrames(Grid));
  Grid->verticalHeader()->setMinimumWidth(kLabelColumnWidth);
  Grid->horizontalHeader()->setDefaultSectionSize(kCellWidth + 16);
  // The table has the focus and would get the keys before the dialog, so the dialog has to watch
  // the table's events.
  Grid->installEventFilter(this);
  for (int n = 0; n < kAttitudeSides; ++n) Grid->setHorizontalHeaderItem(n, new QTableWidgetItem(QString("Side %1").arg(n)));
  Symmetrical = new QCheckBox("Symmetrical attitudes", this);
  Symmetrical->setChecked(true);
  QPushButton* reset = new QPushButton("&Reset", this);
  QPushButton* ok = new QPushButton("&OK", this);
  QPushButton* cancel = new QPushButton("&Cancel", this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Symmetrical);
  buttons->addStretch();
  for (QPushButton* b : {reset, ok, cancel}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Grid);
  layout->addLayout(buttons);
  // Uses the same 48 + 16 = 64 pixels per column as the header above, plus the row labels and 60
  // pixels to spare. A change to one of these widths belongs in both places.
  resize(kLabelColumnWidth + kAttitudeSides * (kCellWidth + 16) + 60, 400);
  connect(reset, &QPushButton::clicked, this, [this] { ResetClick(); });
  connect(ok, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(Grid, &QTableWidget::cellDoubleClicked, this, [this] { CellKey(TAttitudeKey::Enter); });
}

// Loading on show rather than in the constructor means a dialog that was cancelled and is shown
// again starts from the mission's attitudes, not from the abandoned edits.
void TFAttitudes::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Load();
}

// The row labels are made here too, so they follow the side names as they are defined at this
// moment.
void TFAttitudes::Load() {
  for (int n = 0; n < kAttitudeSides; ++n) {
    const std::string name =
        simulation::definition_display_name(simulation::Definitions.def_sides.sides[static_cast<size_t>(n)].name);
    Grid->setVerticalHeaderItem(n, new QTableWidgetItem(QString::fromStdString("Side " + std::to_string(n) + " (" + name + ")")));
  }
  ShowTable(MissionAttitudes());
}

// Replaces every cell item. The table owns its items and deletes the old ones, so no item pointer
// may be kept across this call.
void TFAttitudes::ShowTable(const TAttitudeTable& table) {
  for (int r = 0; r < kAttitudeSides; ++r)
    for (int c = 0; c < kAttitudeSides; ++c)
      Grid->setItem(r, c, new QTableWidgetItem(QString::fromStdString(
                              AttitudeText(table[static_cast<size_t>(r)][static_cast<size_t>(c)]))));
}

// Reads the table back out of the cell texts, as the grid itself is the working copy. This relies
// on `AttitudeOfText` undoing `AttitudeText`; a change to the wording of one must be matched in
// the other. A cell without an item is read as an empty text.
TAttitudeTable TFAttitudes::GridTable() const {
  TAttitudeTable table{};
  for (int r = 0; r < kAttitudeSides; ++r)
    for (int c = 0; c < kAttitudeSides; ++c) {
      const QTableWidgetItem* item = Grid->item(r, c);
      table[static_cast<size_t>(r)][static_cast<size_t>(c)] =
          AttitudeOfText(item != nullptr ? item->text().toStdString() : std::string());
    }
  return table;
}

// Applies one key to the current cell by a round trip: grid to table, change, table to grid.
// Showing the whole table again brings out whatever `SetAttitudeCell` changed besides this cell
// when the symmetrical box is ticked. With no current cell the row or column is -1 and nothing
// happens.
void TFAttitudes::CellKey(TAttitudeKey key) {
  const int r = Grid->currentRow(), c = Grid->currentColumn();
  if (r < 0 || c < 0) return;
  TAttitudeTable table = GridTable();
  SetAttitudeCell(table, r, c, AttitudeAfterKey(table[static_cast<size_t>(r)][static_cast<size_t>(c)], key),
                  Symmetrical->isChecked());
  ShowTable(table);
  Grid->setCurrentCell(r, c);
}

bool TFAttitudes::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Grid && event->type() == QEvent::KeyPress) {
    const TAttitudeKey key = KeyOf(static_cast<QKeyEvent*>(event));
    if (key != TAttitudeKey::Other) {
      CellKey(key);
      // Returning true ends the event here. Otherwise Enter could travel on to the dialog and
      // press its default button, and letters would start the table's own search.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Changes the grid only; the mission keeps its attitudes until OK.
void TFAttitudes::ResetClick() { ShowTable(ResetAttitudes()); }

void TFAttitudes::OkClick() {
  StoreMissionAttitudes(GridTable());
  accept();
}

TFOptions::TFOptions(int32_t& water_depth, QWidget* parent) : QDialog(parent), water_depth_(water_depth) {
  setWindowTitle("Editor Preferences");
  setObjectName("FOptions");
  auto* terraforming = new QGroupBox("Terraforming Options", this);
  auto* form = new QFormLayout(terraforming);
  // A spin box clamps what it is given, so a stored slope outside 1 to 6 is altered by being
  // shown: a 0 comes up as 1, and Accept then stores 1.
  const auto slope_box = [&](const char* name) {
    auto* box = new QSpinBox(terraforming);
    box->setObjectName(name);
    box->setRange(1, 6);
    return box;
  };
  SEdMaxSlopeSelected = slope_box("SEdMaxSlopeSelected");
  SEdMaxSlopeUnselected = slope_box("SEdMaxSlopeUnselected");
  form->addRow("Max Slope in Selected Area", SEdMaxSlopeSelected);
  form->addRow("Max Slope in Unselected Area", SEdMaxSlopeUnselected);
  auto* method = new QGroupBox("Terraforming Method", terraforming);
  auto* method_layout = new QVBoxLayout(method);
  RGTerraformingMethod = new QButtonGroup(this);
  const char* methods[2] = {"&Lower High Hexes", "&Raise Low Hexes"};
  for (int m = 0; m < 2; ++m) {
    auto* button = new QRadioButton(methods[m], method);
    // The button id is the stored value of `terraforming_method`, 0 for lowering and 1 for
    // raising, so the order of the captions must not change.
    RGTerraformingMethod->addButton(button, m);
    method_layout->addWidget(button);
  }
  form->addRow(method);
  auto* water = new QGroupBox("Water options", this);
  auto* water_form = new QFormLayout(water);
  SEdDEWDepth = new QSpinBox(water);
  SEdDEWDepth->setObjectName("SEdDEWDepth");
  // A spin box covers just 0 to 99 unless told otherwise, which would clamp negative and larger
  // heights.
  SEdDEWDepth->setRange(-1000000, 1000000);
  water_form->addRow("Dont enter water height:", SEdDEWDepth);
  QPushButton* accept_button = new QPushButton("&Accept", this);
  QPushButton* cancel = new QPushButton("&Cancel", this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(accept_button);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(terraforming);
  layout->addWidget(water);
  layout->addLayout(buttons);
  connect(accept_button, &QPushButton::clicked, this, [this] { AcceptClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFOptions::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  const map::TEditorMapSettings& s = map::MapModel.EditorMapSettings;
  SEdMaxSlopeSelected->setValue(s.max_step_selected);
  SEdMaxSlopeUnselected->setValue(s.max_step_unselected);
  // The group returns null for an id it does not have, so an unknown method leaves the buttons as
  // they are.
  if (QAbstractButton* b = RGTerraformingMethod->button(s.terraforming_method)) b->setChecked(true);
  SEdDEWDepth->setValue(water_depth_);
}

void TFOptions::AcceptClick() {
  map::TEditorMapSettings& s = map::MapModel.EditorMapSettings;
  s.max_step_selected = SEdMaxSlopeSelected->value();
  s.max_step_unselected = SEdMaxSlopeUnselected->value();
  // `checkedId` is -1 when no button is ticked; the lower bound turns that into 0, "Lower High
  // Hexes".
  s.terraforming_method = std::max(0, RGTerraformingMethod->checkedId());
  water_depth_ = SEdDEWDepth->value();
  accept();
}

// --- TFMapOpt ---

namespace {

// Map colours are integers with red in the lowest byte, then green, then blue, which is the
// reverse of the usual 0xRRGGBB. `MapOptColourInt` packs them the same way, and the two must stay
// a pair.
QColor MapOptColour(int32_t colour) { return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF); }
int32_t MapOptColourInt(const QColor& c) { return c.red() | c.green() << 8 | c.blue() << 16; }

// "Def Water Col": the first wave colour and the water colour.
constexpr int32_t kDefaultWaveColour = 181 | 231 << 8 | 222 << 16;
// Red 0, green 117 and blue 115 pack to 0x737500, which `MapOptColour` unpacks to the colour named
// #007573.
constexpr int32_t kDefaultWaterColour = 0 | 117 << 8 | 115 << 16;

}  // namespace

// Reads the preferences into `values_` before any widget exists, then builds the pages, connects
// the signals and finally sets the controls. `values_` remains the base for what Accept stores,
// because some settings live there and not in a widget.
TFMapOpt::TFMapOpt(const std::string& map_name, uint8_t fog_choice, QWidget* parent)
    : QDialog(parent), values_(ReadMapPreferences(fog_choice)), map_name_(map_name) {
  setWindowTitle("Map Preferences");
  setObjectName("FMapOpt");
  auto* pages = new QTabWidget(this);

  auto* general = new QWidget(pages);
  auto* form = new QFormLayout(general);
  CBPlayer = new QComboBox(general);
  CBPlayer->setObjectName("CBPlayer");
  // This entry has to come first: the index in the box is used directly as `player_side`, so index
  // 0 means all sides and index 3 means side 3.
  CBPlayer->addItem("all sides");
  for (int n = 1; n <= 8; ++n) CBPlayer->addItem(QString("Side %1").arg(n));
  form->addRow("Player", CBPlayer);
  auto* fog_box = new QGroupBox("Fog of War", general);
  auto* fog_layout = new QHBoxLayout(fog_box);
  FogOfWar = new QButtonGroup(this);
  const char* fogs[3] = {"O&n", "&Off", "All &Visible"};
  for (int f = 0; f < 3; ++f) {
    auto* b = new QRadioButton(fogs[f], fog_box);
    // The ids 0, 1 and 2 are the stored fog choice, so they follow the order of the captions.
    FogOfWar->addButton(b, f);
    fog_layout->addWidget(b);
  }
  form->addRow(fog_box);
  auto* slots_row = new QHBoxLayout;
  for (size_t side = 1; side <= 8; ++side) {
    ButFog[side] = new QPushButton(general);
    ButFog[side]->setToolTip(QString("Side %1").arg(side));
    slots_row->addWidget(ButFog[side]);
    // The side is captured by value because the loop variable is gone by the time of a click. The
    // new slot goes straight into `values_`, as the button's caption is only for show and is not
    // read back.
    connect(ButFog[side], &QPushButton::clicked, this, [this, side] {
      values_.fog_slots[side] = NextFogSlot(values_.fog_slots[side]);
      ButFog[side]->setText(QString("fog %1").arg(values_.fog_slots[side]));
    });
  }
  form->addRow("Fog slots", slots_row);
  const auto spin = [&](const char* name, int low, int high) {
    auto* box = new QSpinBox(general);
    box->setObjectName(name);
    box->setRange(low, high);
    return box;
  };
  SEdEagles = spin("SEdEagles", 0, kMaxEagles);
  SEdSmallBird = spin("SEdSmallBird", -1000000, 1000000);
  SEdWaves = spin("SEdWaves", 0, kMaxEagles);
  SEdWaveCol1 = spin("SEdWaveCol1", 1, 1000);
  form->addRow("Birds Requested", SEdEagles);
  form->addRow("Small Bird Prob.", SEdSmallBird);
  form->addRow("Waves Requested", SEdWaves);
  PanWaterCol = new QPushButton("Water", general);
  PanWaveCol1 = new QPushButton("Waves 1", general);
  auto* colours = new QHBoxLayout;
  colours->addWidget(PanWaterCol);
  colours->addWidget(PanWaveCol1);
  colours->addWidget(SEdWaveCol1);
  QPushButton* default_colours = new QPushButton("Def Water Col", general);
  colours->addWidget(default_colours);
  form->addRow("Colours", colours);
  ChBMouseTexts = new QCheckBox("Mouse &Texts", general);
  form->addRow(ChBMouseTexts);
  pages->addTab(general, "Map");

  auto* description = new QWidget(pages);
  auto* dform = new QFormLayout(description);
  CBCampaign = new QComboBox(description);
  // The index of an entry, not its text, is kept as the campaign, so the order of `CampaignItems`
  // carries meaning. The mission numbers below work the same way.
  for (const std::string& item : CampaignItems()) CBCampaign->addItem(QString::fromStdString(item));
  CBMissionNumber = new QComboBox(description);
  for (const std::string& item : MissionNumberItems()) CBMissionNumber->addItem(QString::fromStdString(item));
  CBAuthor = new QComboBox(description);
  CBAuthor->setEditable(true);
  ChBUseWorkingIOFiles = new QCheckBox("&Working IO Files", description);
  EdInputFile = new QLineEdit(description);
  EdOutputFile = new QLineEdit(description);
  MemComments = new QPlainTextEdit(description);
  MemComments->setToolTip("Comments");
  dform->addRow("Campaign", CBCampaign);
  dform->addRow("Mission", CBMissionNumber);
  dform->addRow("Author", CBAuthor);
  dform->addRow(ChBUseWorkingIOFiles);
  dform->addRow("Input:", EdInputFile);
  dform->addRow("Output:", EdOutputFile);
  dform->addRow(MemComments);
  // The mission's own texts, shown as its text lines say them.
  const TMissionHeadings headings = MissionHeadings(session::SessionFlow.mission_texts);
  LabMissionName = new QLabel(QString::fromStdU16String(headings.name), description);
  LabMissionName->setObjectName("LabMissionName");
  MemBriefing = new QPlainTextEdit(QString::fromStdU16String(headings.briefing), description);
  MemBriefing->setObjectName("MemBriefing");
  MemCoordinates = new QPlainTextEdit(QString::fromStdU16String(headings.coordinates), description);
  MemCoordinates->setObjectName("MemCoordinates");
  for (QPlainTextEdit* memo : {MemBriefing, MemCoordinates}) {
    // These texts are for reading only: `Values` does not collect them, so edits here would be
    // lost.
    memo->setReadOnly(true);
    memo->setMaximumHeight(80);
  }
  dform->addRow("Mission name:", LabMissionName);
  dform->addRow("Briefing:", MemBriefing);
  dform->addRow("Coordinates:", MemCoordinates);
  pages->addTab(description, "Description");

  auto* animations = new QWidget(pages);
  auto* agrid = new QGridLayout(animations);
  GA_list = new QListWidget(animations);
  GA_list->setObjectName("GA_list");
  GA_cl = new QLabel("-", animations);
  GA_cl->setObjectName("GA_cl");
  GA_frames = new QSpinBox(animations);
  GA_frames->setObjectName("GA_frames");
  GA_frames->setRange(0, map::kAnimGroundFrames);
  GA_file = new QLabel("no file", animations);
  GA_file->setObjectName("GA_file");
  GA_X = new QSpinBox(animations);
  GA_X->setObjectName("GA_X");
  GA_Y = new QSpinBox(animations);
  GA_Y->setObjectName("GA_Y");
  for (QSpinBox* place : {GA_X, GA_Y}) place->setRange(-1000000, 1000000);
  GA_new = new QPushButton("new", animations);
  GA_delete = new QPushButton("delete", animations);
  GA_browse = new QPushButton("B", animations);
  agrid->addWidget(GA_list, 0, 0, 7, 1);
  agrid->setRowStretch(6, 1);
  agrid->addWidget(new QLabel("Slot", animations), 0, 1);
  agrid->addWidget(GA_cl, 0, 2);
  agrid->addWidget(new QLabel("Frames", animations), 1, 1);
  agrid->addWidget(GA_frames, 1, 2);
  agrid->addWidget(GA_file, 2, 1);
  agrid->addWidget(GA_browse, 2, 2);
  agrid->addWidget(new QLabel("X", animations), 3, 1);
  agrid->addWidget(GA_X, 3, 2);
  agrid->addWidget(new QLabel("Y", animations), 4, 1);
  agrid->addWidget(GA_Y, 4, 2);
  agrid->addWidget(GA_new, 5, 1);
  agrid->addWidget(GA_delete, 5, 2);
  pages->addTab(animations, "Ground Animations");
  // Runs before the list's signal is connected and after all the page's widgets exist, since it
  // ends by writing to them. The -1 asks for no slot to be chosen, which leaves the editing
  // controls disabled.
  FillGroundAnimations(-1);
  connect(GA_list, &QListWidget::currentRowChanged, this, [this] { ShowGroundAnimation(); });
  connect(GA_new, &QPushButton::clicked, this, [this] {
    const int32_t slot = NewGroundAnimation();
    // A negative slot means no new animation could be made, so the list is left as it was.
    if (slot < 0) {
      show_error("too many!");
      return;
    }
    FillGroundAnimations(slot);
  });
  connect(GA_delete, &QPushButton::clicked, this, [this] {
    const int32_t slot = ChosenGroundAnimation();
    if (slot < 0) return;
    DeleteGroundAnimation(slot);
    FillGroundAnimations(-1);
  });
  connect(GA_browse, &QPushButton::clicked, this, [this] { BrowseGroundAnimation(); });
  // Either box sends both coordinates, since the place is set as a pair. The change is passed on
  // at once and does not pass through `values_` or wait for Accept. Without a chosen slot there is
  // nothing to set.
  const auto place_changed = [this] {
    if (const int32_t slot = ChosenGroundAnimation(); slot >= 0) SetGroundAnimationPlace(slot, GA_X->value(), GA_Y->value());
  };
  connect(GA_X, &QSpinBox::valueChanged, this, place_changed);
  connect(GA_Y, &QSpinBox::valueChanged, this, place_changed);
  connect(GA_frames, &QSpinBox::valueChanged, this, [this](int frames) {
    if (const int32_t slot = ChosenGroundAnimation(); slot >= 0) SetGroundAnimationFrames(slot, frames);
  });
  // Held in a replaceable function so that the file dialog can be swapped for another source. A
  // cancelled dialog gives an empty string, which `BrowseGroundAnimation` takes as no choice. The
  // filters offer only names ending in 0000, one picture to stand for a whole series.
  ask_series = [this] {
    return QFileDialog::getOpenFileName(this, "Ground Animation", QString::fromStdString(platform::ProgramFolder()),
                                        "BMP (*0000.bmp);;LayerImage (*0000.li)")
        .toStdString();
  };

  QPushButton* accept_button = new QPushButton("&Accept", this);
  QPushButton* cancel = new QPushButton("&Cancel", this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(accept_button);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages);
  layout->addLayout(buttons);
  connect(accept_button, &QPushButton::clicked, this, [this] { AcceptClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(PanWaterCol, &QPushButton::clicked, this, [this] { PickColour(PanWaterCol, values_.water_colour); });
  connect(PanWaveCol1, &QPushButton::clicked, this, [this] { PickColour(PanWaveCol1, values_.wave_colour); });
  connect(default_colours, &QPushButton::clicked, this, [this] {
    values_.wave_colour = kDefaultWaveColour;
    values_.water_colour = kDefaultWaterColour;
    ShowColour(PanWaveCol1, values_.wave_colour);
    ShowColour(PanWaterCol, values_.water_colour);
  });
  connect(ChBUseWorkingIOFiles, &QCheckBox::toggled, this, [this] { WorkingFilesChanged(); });
  show_error = [this](const std::string& text) { QMessageBox::critical(this, "Error", QString::fromStdString(text)); };

  // The controls from the map's settings.
  CBPlayer->setCurrentIndex(values_.player_side);
  // An unknown fog choice finds no button and ticks none; `Values` then reports it as 0.
  if (QAbstractButton* b = FogOfWar->button(values_.fog_choice)) b->setChecked(true);
  for (size_t side = 1; side <= 8; ++side) ButFog[side]->setText(QString("fog %1").arg(values_.fog_slots[side]));
  SEdEagles->setValue(values_.eagles);
  SEdSmallBird->setValue(values_.small_birds);
  SEdWaves->setValue(values_.waves);
  SEdWaveCol1->setValue(values_.wave_count);
  ShowColour(PanWaterCol, values_.water_colour);
  ShowColour(PanWaveCol1, values_.wave_colour);
  ChBMouseTexts->setChecked(values_.mouse_texts);
  CBCampaign->setCurrentIndex(values_.campaign);
  CBMissionNumber->setCurrentIndex(values_.mission_number);
  CBAuthor->setEditText(QString::fromStdString(AuthorShown(values_.author)));
  ChBUseWorkingIOFiles->setChecked(values_.working_files);
  EdInputFile->setText(QString::fromStdString(values_.input_file));
  EdOutputFile->setText(QString::fromStdString(values_.output_file));
  MemComments->setPlainText(QString::fromStdString(ReadMapComments(map_name_)));
  // `AcceptClick` saves the comments only when this flag is set. Clearing it after the text is
  // filled in makes it stand for the user's own edits.
  MemComments->document()->setModified(false);
  // Needed even though the box is connected: setting an unticked box to unticked sends no signal,
  // so the line colours would not be set for that case.
  WorkingFilesChanged();
}

void TFMapOpt::ShowColour(QPushButton* panel, int32_t colour) {
  panel->setStyleSheet(QString("background-color: %1").arg(MapOptColour(colour).name()));
}

// The reference points at a colour field of `values_`, so a choice changes the working copy and
// the button, and reaches the map with Accept. A cancelled colour dialog returns an invalid colour
// and leaves both alone.
void TFMapOpt::PickColour(QPushButton* panel, int32_t& colour) {
  const QColor chosen = QColorDialog::getColor(MapOptColour(colour), this);
  if (!chosen.isValid()) return;
  colour = MapOptColourInt(chosen);
  ShowColour(panel, colour);
}

// The slot number is parsed from the row's text because the list holds used slots only, so row and
// slot differ. With slots 2 and 5 in use, row 1 gives slot 5. The row texts must therefore stay
// plain numbers.
int32_t TFMapOpt::ChosenGroundAnimation() const {
  QListWidgetItem* item = GA_list->currentItem();
  return item == nullptr ? -1 : item->text().toInt();
}

void TFMapOpt::FillGroundAnimations(int32_t chosen) {
  // Clearing and choosing would each send `currentRowChanged` and show a half-filled list. With
  // the signals blocked, the one call at the end brings the controls up to date.
  const QSignalBlocker block(GA_list);
  GA_list->clear();
  for (const int32_t slot : UsedGroundAnimationSlots()) {
    GA_list->addItem(QString::number(slot));
    if (slot == chosen) GA_list->setCurrentRow(GA_list->count() - 1);
  }
  ShowGroundAnimation();
}

// Copies the chosen slot's values into the controls. It also runs with no choice, so
// `ShownGroundAnimation` is called with -1 in that case.
void TFMapOpt::ShowGroundAnimation() {
  const int32_t slot = ChosenGroundAnimation();
  const TGroundAnimationShown shown = ShownGroundAnimation(slot);
  // Without the blockers, filling the boxes would count as editing. Moving from a slot at (10, 20)
  // to one at (30, 40), the first `setValue` on X would send (30, 20) to the new slot before Y is
  // filled in.
  const QSignalBlocker b1(GA_frames), b2(GA_X), b3(GA_Y);
  GA_cl->setText(slot < 0 ? QString("-") : QString::number(slot));
  GA_frames->setValue(shown.frames);
  GA_file->setText(QString::fromStdString(shown.file));
  GA_X->setValue(shown.x);
  GA_Y->setValue(shown.y);
  for (QWidget* w : std::initializer_list<QWidget*>{GA_frames, GA_X, GA_Y, GA_delete, GA_browse}) w->setEnabled(slot >= 0);
}

void TFMapOpt::BrowseGroundAnimation() {
  const int32_t slot = ChosenGroundAnimation();
  if (slot < 0) return;
  const std::string chosen = ask_series();
  if (chosen.empty()) return;
  // The series is read through the data chain: its name from the program's
  // folder on.
  const std::filesystem::path file = std::filesystem::weakly_canonical(chosen);
  // Both paths are made canonical first, so that links or ".." in either do not spoil the
  // comparison.
  const std::filesystem::path base = std::filesystem::weakly_canonical(platform::ProgramFolder());
  const std::filesystem::path relative = file.lexically_relative(base);
  // The relative path is empty when the two have no common root, such as different drives, and
  // begins with ".." when the file lies outside. From C:\game, C:\game\data\a0000.bmp gives
  // data\a0000.bmp and passes, while C:\other\a0000.bmp gives ..\other\a0000.bmp and is refused.
  if (relative.empty() || *relative.begin() == "..") {
    show_error("The ground animation's pictures must lie in the program's folder: " + chosen);
    return;
  }
  std::string name;
  // Joins the parts with a backslash whatever the host uses, so data/anim/a0000.bmp becomes
  // data\anim\a0000.bmp on each platform.
  for (const auto& part : relative) name += (name.empty() ? "" : "\\") + part.string();
  LoadGroundAnimationSeries(slot, name);
  ShowGroundAnimation();
}

// Only the background changes, to the button colour when the option is off. The lines can still be
// edited, and `Values` collects their texts either way.
void TFMapOpt::WorkingFilesChanged() {
  const bool on = ChBUseWorkingIOFiles->isChecked();
  for (QLineEdit* edit : {EdInputFile, EdOutputFile}) {
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, on ? QApplication::palette().color(QPalette::Base)
                                        : QApplication::palette().color(QPalette::Button));
    edit->setPalette(palette);
  }
}

TMapPreferences TFMapOpt::Values() const {
  // Starts from the working copy because the fog slots and the two colours are changed there by
  // their buttons and have no control to be read from. A new preference without a line below would
  // keep its old value.
  TMapPreferences p = values_;
  p.player_side = CBPlayer->currentIndex();
  // With no button ticked the id is -1, which would become 255 as an unsigned byte; the lower
  // bound makes it 0.
  p.fog_choice = static_cast<uint8_t>(std::max(0, FogOfWar->checkedId()));
  p.eagles = SEdEagles->value();
  p.small_birds = SEdSmallBird->value();
  p.waves = SEdWaves->value();
  p.wave_count = SEdWaveCol1->value();
  p.mouse_texts = ChBMouseTexts->isChecked();
  p.campaign = CBCampaign->currentIndex();
  p.mission_number = CBMissionNumber->currentIndex();
  p.author = AuthorStored(CBAuthor->currentText().toStdString());
  p.working_files = ChBUseWorkingIOFiles->isChecked();
  p.input_file = EdInputFile->text().toStdString();
  p.output_file = EdOutputFile->text().toStdString();
  return p;
}

// Stores the preferences first and the comments second, and the comments only if the first step
// succeeded, the text was edited and the map has a name. On an error the dialog stays open and
// returns false. If just the comments fail, the preferences have already been stored, and the next
// Accept goes through both steps again.
bool TFMapOpt::AcceptClick() {
  const TMapPreferences p = Values();
  last_error = StoreMapPreferences(p);
  if (last_error.empty() && MemComments->document()->isModified() && !map_name_.empty()) {
    try {
      SaveMapComments(map_name_, MemComments->toPlainText().toStdString());
    } catch (const std::exception& e) {
      last_error = std::string("The comments were not saved: ") + e.what();
    }
  }
  if (!last_error.empty()) {
    if (show_error) show_error(last_error);
    return false;
  }
  values_ = p;
  accept();
  return true;
}

// --- TFTech ---

namespace {

// The letters differ from those of the attitudes grid: F clears a cell here, and E enables it.
TTechKey TechKeyOf(const QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return TTechKey::Enter;
    case Qt::Key_Space:
    case Qt::Key_Delete:
    case Qt::Key_F:
      return TTechKey::Clear;
    case Qt::Key_D:
      return TTechKey::Disable;
    case Qt::Key_E:
      return TTechKey::Enable;
    case Qt::Key_I:
    case Qt::Key_R:
      return TTechKey::Invent;
    default:
      return TTechKey::Other;
  }
}

}  // namespace

// Takes the mission's tables into `tables_` once, at construction. All edits on both tabs go
// there, so switching tabs loses nothing.
TFTech::TFTech(int tab, QWidget* parent) : QDialog(parent), tables_(MissionTechTables()) {
  setWindowTitle("Technologies & Restrictions");
  setObjectName("FTech");
  Tabs = new QTabBar(this);
  Tabs->addTab("Technologies");
  Tabs->addTab("Restrictions");
  // Any value but 1 opens the technologies. The tab is set before its signal is connected, because
  // `Fill` needs the grid, the nation boxes and `InventAll`, which do not exist yet.
  Tabs->setCurrentIndex(tab == 1 ? 1 : 0);
  // The extra column at the left holds the labels, so grid column c + 1 shows table column c: the
  // default at 0, then sides 1 to 8.
  Grid = new QTableWidget(0, 1 + kTechColumns, this);
  Grid->setObjectName("SG");
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  QStringList headers{""};
  headers << " Default";
  for (int n = 1; n <= 8; ++n) headers << QString(" Side %1").arg(n);
  Grid->setHorizontalHeaderLabels(headers);
  Grid->setColumnWidth(0, 220);
  Grid->installEventFilter(this);
  const char* nations[3] = {"Americans", "Arabians", "Russians"};
  auto* filters = new QHBoxLayout;
  for (size_t n = 0; n < Nations.size(); ++n) {
    Nations[n] = new QCheckBox(nations[n], this);
    Nations[n]->setChecked(true);
    filters->addWidget(Nations[n]);
    connect(Nations[n], &QCheckBox::toggled, this, [this] { Fill(); });
  }
  CrossGrade = new QCheckBox("Cross-grade", this);
  CrossGrade->setChecked(true);
  filters->addWidget(CrossGrade);
  filters->addStretch();
  auto* buttons = new QHBoxLayout;
  const auto button = [&](const char* caption) {
    auto* b = new QPushButton(caption, this);
    buttons->addWidget(b);
    return b;
  };
  QPushButton* disable_all = button("Disable All");
  QPushButton* enable_all = button("Enable All");
  InventAll = button("Invent All");
  QPushButton* upgrade = button("Consistent upgrade");
  QPushButton* downgrade = button("Consistent downgrade");
  buttons->addStretch();
  QPushButton* ok = button("&OK");
  QPushButton* cancel = button("&Cancel");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Tabs);
  layout->addLayout(filters);
  layout->addWidget(Grid, 1);
  layout->addLayout(buttons);
  resize(1000, 600);
  connect(Tabs, &QTabBar::currentChanged, this, [this] { Fill(); });
  connect(disable_all, &QPushButton::clicked, this, [this] { AllClick(TAllMode::Disable); });
  connect(enable_all, &QPushButton::clicked, this, [this] { AllClick(TAllMode::Enable); });
  connect(InventAll, &QPushButton::clicked, this, [this] { AllClick(TAllMode::Invent); });
  connect(upgrade, &QPushButton::clicked, this, [this] { UpgradeClick(); });
  connect(downgrade, &QPushButton::clicked, this, [this] { DowngradeClick(); });
  connect(ok, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(Grid, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
    // Column 0 is the label and has no value to change.
    if (column > 0) CellKey(TTechKey::Enter);
  });
  connect(Grid, &QTableWidget::cellClicked, this, [this](int row, int column) {
    // A click on a label explains what a technology requires, so the other columns and the
    // restrictions tab are passed over. The row is checked against `rows_` because it is used as
    // an index into it.
    if (column != 0 || !TechnologiesShown() || row < 0 || row >= static_cast<int>(rows_.size())) return;
    if (show_info) show_info(TechRequirementText(rows_[static_cast<size_t>(row)].number));
  });
  show_info = [this](const std::string& text) {
    QMessageBox::information(this, "Information", QString::fromStdString(text));
  };
  Fill();
}

bool TFTech::TechnologiesShown() const { return Tabs->currentIndex() == 0; }

// Finds where a number is shown at present, or -1 when the tab or the nation filter leaves it out.
// The result holds only until the next `Fill`.
int TFTech::RowOf(int32_t number) const {
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].number == number) return static_cast<int>(i);
  return -1;
}

// Rebuilds `rows_` and the grid together, so that grid row i is always `rows_[i]`; the click and
// key handlers depend on this to find the number behind a row.
void TFTech::Fill() {
  const bool techs = TechnologiesShown();
  InventAll->setEnabled(techs);
  TNationFilter filter{};
  for (size_t n = 0; n < Nations.size(); ++n) filter[n] = Nations[n]->isChecked();
  rows_ = techs ? TechnologyRows(filter) : RestrictionRows(filter);
  // Remembered before the row count changes, since removing rows can move the current cell. The
  // position is kept, not the entry: after a filter change, row 12 may hold another technology,
  // and with only 10 rows left it is not restored.
  const int keep_row = Grid->currentRow(), keep_column = Grid->currentColumn();
  Grid->setRowCount(static_cast<int>(rows_.size()));
  for (size_t i = 0; i < rows_.size(); ++i) {
    const int row = static_cast<int>(i);
    Grid->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(rows_[i].label)));
    for (int c = 0; c < kTechColumns; ++c) {
      const std::string text = techs ? TechCellText(tables_, rows_[i].number, c) : RestrictionCellText(tables_, rows_[i].number, c);
      Grid->setItem(row, c + 1, new QTableWidgetItem(QString::fromStdString(text)));
    }
  }
  if (keep_row >= 0 && keep_row < Grid->rowCount()) Grid->setCurrentCell(keep_row, keep_column);
}

// Changes one cell of `tables_` and fills the grid again. Grid column 3 becomes table column 2,
// which is side 2. The old value is parsed from the displayed text, so `CellValue` has to
// understand whatever the cell text functions produce.
void TFTech::CellKey(TTechKey key) {
  const int row = Grid->currentRow(), column = Grid->currentColumn();
  if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 1) return;
  const int32_t number = rows_[static_cast<size_t>(row)].number, side_column = column - 1;
  const bool techs = TechnologiesShown();
  const std::string text = Grid->item(row, column)->text().toStdString();
  // The default column shows 0 as "Disabled": its value counts from there.
  int32_t value = CellValue(text);
  value = CellValueAfterKey(value, key, techs);
  if (techs) {
    SetTechCell(tables_, number, side_column, value);
  } else {
    SetRestrictionCell(tables_, number, side_column, value);
  }
  Fill();
  Grid->setCurrentCell(row, column);
}

bool TFTech::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Grid && event->type() == QEvent::KeyPress) {
    const TTechKey key = TechKeyOf(static_cast<QKeyEvent*>(event));
    if (key != TTechKey::Other) {
      CellKey(key);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// The bulk changes get no nation filter, so all nations are ticked to show everything they touch.
// The signals are blocked to spare a `Fill` for each box, which means the caller must call `Fill`
// itself once the tables are changed.
void TFTech::TickAllNations() {
  for (QCheckBox* box : Nations) {
    const QSignalBlocker block(box);
    box->setChecked(true);
  }
}

// The tab on show decides which of the two tables is changed.
void TFTech::AllClick(TAllMode mode) {
  TickAllNations();
  SetAllCells(tables_, TechnologiesShown(), mode);
  Fill();
}

void TFTech::UpgradeClick() {
  TickAllNations();
  ConsistentUpgrade(tables_, CrossGrade->isChecked(), TechnologiesShown());
  Fill();
}

void TFTech::DowngradeClick() {
  TickAllNations();
  ConsistentDowngrade(tables_, CrossGrade->isChecked(), TechnologiesShown());
  Fill();
}

// Stores `tables_` as a whole, so edits made on the tab not on show are kept as well.
void TFTech::OkClick() {
  StoreMissionTechTables(tables_);
  accept();
}

}  // namespace editor
