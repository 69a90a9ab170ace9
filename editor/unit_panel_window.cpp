/*
 * Edits the settings of a unit, vehicle, building or source through one shared record,
 * `panel_.values`, and lists the world's objects so that one can be loaded into it. An edit on the
 * panel follows one path: the widgets are read into the record, a rule may change other values
 * there, and the record is written back to the widgets. While that last step runs, `showing_` and
 * blocked signals keep the widgets from starting the path again. The list finds an object by the
 * number kept in its row and hands it to the same panel. Both tabs tell their owner of results
 * through callbacks, so these should be set before the tabs are used.
 */
#include "editor/unit_panel_window.h"

#include "editor/gallery_window.h"
#include "editor/core/direction_images.h"
#include "editor/core/panel_face.h"
#include "editor/core/vehicle_images.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "foundation/archive/data_chain.h"
#include "foundation/text/language_texts.h"
#include "platform/host_paths.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/objects/world_tables.h"

namespace editor {

namespace {

// The position is the nation number: `ReadValues` stores the index of the checked button and
// `ShowValues` uses the number as an index, so the order can't be changed alone. Qt turns the
// letter after "&" into the shortcut.
constexpr const char* kNationCaptions[4] = {"&Nature", "Am&erican ", "&Arabian", "&Russian"};
constexpr int kBuildingPictureSize = 48;  // a building picture's cell in the list
// In the order the tabs are added in `Build`. The tab index is cast straight to `TUnitPage`, so a
// page moved here or there must move in that enum as well.
constexpr const char* kPageCaptions[4] = {"&Human", "&Vehicle", "&Building", "&Sources"};
constexpr const char* kSkillNames[4] = {"Combat", "Enginearing", "Mechanical", "Scientific"};
// Endings of the object names, kept apart from the captions shown: index 1 gives
// `SEdBSkillEngineering`, `SEdEngineering` and `EdSkillEngineering`. The index is also the skill's
// place in `base_skill` and `skill`.
constexpr const char* kSkillObjects[4] = {"Combat", "Engineering", "Mechanical", "Science"};
// The record counts crate types from 1, so caption 0 belongs to type 1 and caption 3 to type 4.
constexpr const char* kCrateCaptions[4] = {"Crates", "Oil", "Siberium", "Artefacts"};
constexpr int32_t kListColumns = 9;
constexpr int32_t kListWidths[kListColumns] = {30, 35, 30, 30, 50, 350, 50, 50, 50};
// Must stay in step with the widths above and the texts in `Refresh`. "Side" is column 7, which
// gets a background colour and no text.
constexpr const char* kListHeaders[kListColumns] = {"No.", "Status", "hx", "hy", "Type", "Detail", "Ident", "Side", "Nation"};

// A colour integer (red in the low byte) as a Qt colour.
QColor ColourOf(int32_t value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

// A spin box clamps what it is given. A record value outside the range is therefore shown at the
// nearest limit, and the next `ReadValues` stores that limit in the record. The step only matters
// for the arrows and the wheel, so typed values between steps stay possible.
QSpinBox* Spin(QWidget* parent, const char* name, int32_t minimum, int32_t maximum, int32_t step = 1) {
  QSpinBox* s = new QSpinBox(parent);
  s->setObjectName(name);
  s->setRange(minimum, maximum);
  s->setSingleStep(step);
  return s;
}

// Clearing and filling would emit an index change for a half-filled box, hence the blocker. A
// number that isn't among the entries gives -1 from `findData` and so falls to the first entry,
// which the next `ReadValues` then stores. With no entries the box stays at index -1.
void FillCombo(QComboBox* box, const std::vector<TPanelEntry>& entries, int32_t chosen) {
  const QSignalBlocker block(box);
  box->clear();
  for (const TPanelEntry& e : entries) box->addItem(QString::fromStdString(e.caption), e.number);
  box->setCurrentIndex(std::max(0, box->findData(chosen)));
}

// The number lies in the item's data, not in its row. An empty box has no current row and yields
// `otherwise`, so the caller decides whether the old value is kept or becomes 0.
int32_t ComboNumber(const QComboBox* box, int32_t otherwise) {
  return box->currentIndex() < 0 ? otherwise : box->currentData().toInt();
}

}  // namespace

// `HPBar` in `HPBarPanel`: the hit points as a coloured bar; a press sets them.
class THitPointBarWidget : public QWidget {
 public:
  explicit THitPointBarWidget(QWidget* parent) : QWidget(parent) {
    setObjectName("HPBar");
    setMinimumHeight(10);
  }
  // A copy for painting only. `ShowValues` sets it from the record and calls `update()`; setting
  // it alone doesn't repaint the bar.
  int32_t hit_points = kPanelMaxHitPoints;
  std::function<void(int32_t)> pressed;

 protected:
  // The window colour is filled first, so the part right of the bar looks empty. `bar.colour` is
  // an index into the three colours below and must stay within 0 to 2.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    const THitPointBar bar = HitPointBar(hit_points, width());
    static const QColor kColours[3] = {Qt::green, Qt::yellow, Qt::red};
    p.fillRect(0, 0, bar.width, height(), kColours[bar.colour]);
  }
  // Only reports the hit points for the pressed place and leaves `hit_points` alone. The new value
  // comes back through the spin box and `ShowValues`, so bar and number can't drift apart.
  void mousePressEvent(QMouseEvent* event) override {
    if (pressed) pressed(HitPointsAtPress(static_cast<int32_t>(event->position().x()), width()));
  }
};

// Keeps a reference to the panel, which must outlive this tab. The boxes filled from the panel's
// lists are still empty afterwards; `Reload` or `ShowValues` fills them.
TUnitPanelTab::TUnitPanelTab(TUnitPanel& panel, QWidget* parent) : QWidget(parent), panel_(panel) {
  setObjectName("TabUnit");
  Build();
}

// Makes all widgets first and connects their signals last. Setting a range can change a value and
// adding the first tab changes the current page; with the connections already made, either would
// run `Changed`, which reads widgets that don't exist yet. New fields belong above the
// connections, and also need a line in both `ReadValues` and `ShowValues`.
void TUnitPanelTab::Build() {
  QVBoxLayout* top = new QVBoxLayout(this);
  QGroupBox* basic = new QGroupBox("Basic Info", this);
  QGridLayout* g = new QGridLayout(basic);
  x_ = Spin(basic, "SEdXS", 0, kPanelMaxCoordinate);
  y_ = Spin(basic, "SEdYS", 0, kPanelMaxCoordinate);
  direction_ = Spin(basic, "SEdSmer", 0, 5);
  random_direction_ = new QCheckBox("Ran&dom Direction", basic);
  random_direction_->setObjectName("ChBNahodnySmer");
  hit_points_ = Spin(basic, "SEdHitpoints", 1, kPanelMaxHitPoints, 10);
  hp_bar_ = new THitPointBarWidget(basic);
  ident_ = new QLineEdit(basic);
  ident_->setObjectName("EdIdent");
  ident_->setMaxLength(kPanelIdentLength);
  side_ = new QComboBox(basic);
  side_->setObjectName("CBStrana");
  side_colour_ = new QLabel(basic);
  side_colour_->setObjectName("PanColor");
  side_colour_->setMinimumWidth(20);
  side_colour_->setAutoFillBackground(true);
  g->addWidget(new QLabel("X:", basic), 0, 0);
  g->addWidget(x_, 0, 1);
  g->addWidget(new QLabel("Y:", basic), 0, 2);
  g->addWidget(y_, 0, 3);
  g->addWidget(new QLabel("Direction:", basic), 1, 0);
  g->addWidget(direction_, 1, 1);
  g->addWidget(random_direction_, 1, 2, 1, 2);
  // The six headings as pictures beside the number; a click chooses one.
  auto* headings = new QHBoxLayout();
  // The pictures are kept as members because tinting changes their pixels in place. The labels get
  // no picture here; the first `ShowDirectionImages` draws them. A `QLabel` has no click signal,
  // so presses reach the tab through its event filter.
  for (int32_t d = 0; d < 6; ++d) {
    direction_pictures_[static_cast<size_t>(d)] = DirectionImage(d);
    QLabel* picture = new QLabel(basic);
    picture->setObjectName(QString("Dir%1").arg(d));
    picture->setFixedSize(kDirectionImageSize, kDirectionImageSize);
    picture->installEventFilter(this);
    direction_images_[static_cast<size_t>(d)] = picture;
    headings->addWidget(picture);
  }
  headings->addStretch();
  g->addLayout(headings, 5, 0, 1, 4);
  g->addWidget(new QLabel("Hitpoints:", basic), 2, 0);
  g->addWidget(hit_points_, 2, 1);
  g->addWidget(hp_bar_, 2, 2, 1, 2);
  g->addWidget(new QLabel("DUZA Name: ", basic), 3, 0);
  g->addWidget(ident_, 3, 1, 1, 3);
  g->addWidget(new QLabel("Side:", basic), 4, 0);
  g->addWidget(side_, 4, 1, 1, 2);
  g->addWidget(side_colour_, 4, 3);
  top->addWidget(basic);
  QGroupBox* nations = new QGroupBox(" Nation ", this);
  nations->setObjectName("RGNarod");
  QHBoxLayout* nl = new QHBoxLayout(nations);
  // Radio buttons with the same parent exclude one another. The nations, sexes, sources and crate
  // types each have a parent of their own, so a choice in one group leaves the others as they are.
  for (int32_t n = 0; n < 4; ++n) {
    nation_[static_cast<size_t>(n)] = new QRadioButton(kNationCaptions[n], nations);
    nl->addWidget(nation_[static_cast<size_t>(n)]);
  }
  top->addWidget(nations);

  pages_ = new QTabWidget(this);
  pages_->setObjectName("PCVlastnosti");
  // Person.
  QWidget* human = new QWidget(pages_);
  QFormLayout* hf = new QFormLayout(human);
  class_ = new QComboBox(human);
  class_->setObjectName("CBPovolani");
  hf->addRow("Class:", class_);
  // Holds everything on the page except the class box, so that `ShowValues` can hide all of it for
  // class 0 and still leave the box to choose a class from.
  human_fields_ = new QWidget(human);
  QFormLayout* hff = new QFormLayout(human_fields_);
  hff->setContentsMargins(0, 0, 0, 0);
  name_ = new QLineEdit(human_fields_);
  name_->setObjectName("EdJmeno");
  speaker_ = new QLineEdit(human_fields_);
  speaker_->setObjectName("EdHerec");
  speaker_->setMaxLength(1);
  hff->addRow("Name:", name_);
  hff->addRow("Speaker", speaker_);
  sex_box_ = new QGroupBox(human_fields_);
  sex_box_->setObjectName("RGPohlavi");
  QHBoxLayout* sl = new QHBoxLayout(sex_box_);
  sex_[0] = new QRadioButton("Male", sex_box_);
  sex_[1] = new QRadioButton("Female", sex_box_);
  sl->addWidget(sex_[0]);
  sl->addWidget(sex_[1]);
  hff->addRow(sex_box_);
  importance_ = Spin(human_fields_, "SEdImp", 0, 255);
  strength_ = Spin(human_fields_, "SEdSila", 0, 99);
  speed_ = Spin(human_fields_, "SEdRychlost", 0, 99);
  hff->addRow("Imp", importance_);
  hff->addRow("Strength", strength_);
  hff->addRow("Speed", speed_);
  skills_panel_ = new QWidget(human_fields_);
  QGridLayout* sk = new QGridLayout(skills_panel_);
  sk->setContentsMargins(0, 0, 0, 0);
  for (size_t i = 0; i < 4; ++i) {
    base_skill_[i] = Spin(skills_panel_, (std::string("SEdBSkill") + kSkillObjects[i]).c_str(), 0, 10);
    skill_[i] = Spin(skills_panel_, (std::string("SEd") + kSkillObjects[i]).c_str(), 0, 100000);
    // Display only: the totals are computed by `ShownSkillTotals` from the record at each
    // `ShowValues` and are never read back.
    skill_total_[i] = new QLineEdit("0", skills_panel_);
    skill_total_[i]->setObjectName(QString("EdSkill") + kSkillObjects[i]);
    skill_total_[i]->setReadOnly(true);
    sk->addWidget(new QLabel(kSkillNames[i], skills_panel_), static_cast<int>(i), 0);
    sk->addWidget(base_skill_[i], static_cast<int>(i), 1);
    sk->addWidget(skill_[i], static_cast<int>(i), 2);
    sk->addWidget(skill_total_[i], static_cast<int>(i), 3);
  }
  set_experience_ = new QCheckBox("Set &Experience", skills_panel_);
  set_experience_->setObjectName("ChBSetExperience");
  sk->addWidget(set_experience_, 4, 0, 1, 4);
  hff->addRow(skills_panel_);
  aggressivity_panel_ = new QWidget(human_fields_);
  QHBoxLayout* al = new QHBoxLayout(aggressivity_panel_);
  al->setContentsMargins(0, 0, 0, 0);
  aggressivity_ = Spin(aggressivity_panel_, "SEdAgresivity", -100, 100);
  al->addWidget(new QLabel("Agresivity:", aggressivity_panel_));
  al->addWidget(aggressivity_);
  hff->addRow(aggressivity_panel_);
  face_panel_ = new QWidget(human_fields_);
  QGridLayout* fl = new QGridLayout(face_panel_);
  fl->setContentsMargins(0, 0, 0, 0);
  gallery_ = new QCheckBox("&Gallery", face_panel_);
  gallery_->setObjectName("ChBFaceGalery");
  gallery_name_ = new QLineEdit(face_panel_);
  gallery_name_->setObjectName("EdGalery");
  // 9999 is only the starting limit. Once a gallery face is loaded, `ApplyGalleryFace` sets the
  // maximum to the number of portraits in that gallery.
  portrait_ = Spin(face_panel_, "SEdXichtNum", 1, 9999);
  voice_ = Spin(face_panel_, "SEdVoice", 0, 255);
  browse_gallery_ = new QPushButton("Browse", face_panel_);
  browse_gallery_->setObjectName("ButBrowseGallery");
  fl->addWidget(gallery_, 0, 0);
  fl->addWidget(gallery_name_, 0, 1);
  fl->addWidget(portrait_, 0, 2);
  fl->addWidget(browse_gallery_, 0, 3);
  face_image_ = new QLabel(face_panel_);
  face_image_->setObjectName("ImgFace");
  face_image_->setFixedSize(kPanelFaceWidth, kPanelFaceHeight);
  fl->addWidget(face_image_, 2, 0, 1, 2);
  voice_label_ = new QLabel("Voice", face_panel_);
  fl->addWidget(voice_label_, 1, 0);
  fl->addWidget(voice_, 1, 1);
  hff->addRow(face_panel_);
  hf->addRow(human_fields_);
  pages_->addTab(human, kPageCaptions[0]);
  // Vehicle.
  QWidget* vehicle = new QWidget(pages_);
  QFormLayout* vf = new QFormLayout(vehicle);
  chassis_ = new QComboBox(vehicle);
  chassis_->setObjectName("CBPodvozek");
  control_ = new QComboBox(vehicle);
  control_->setObjectName("CBRizeni");
  engine_ = new QComboBox(vehicle);
  engine_->setObjectName("CBMotor");
  weapon_ = new QComboBox(vehicle);
  weapon_->setObjectName("CBZbran");
  fuel_ = Spin(vehicle, "SEdFuel", 0, 100, 5);
  vehicle_check_ = new QLabel("OK", vehicle);
  vehicle_check_->setObjectName("Label37");
  vehicle_check_->setAutoFillBackground(true);
  vf->addRow("Chassis:", chassis_);
  vf->addRow("Control:", control_);
  vf->addRow("Engine:", engine_);
  vf->addRow("Weapon:", weapon_);
  vf->addRow("&Fuel/Battery", fuel_);
  vf->addRow(vehicle_check_);
  vehicle_image_ = new QLabel(vehicle);
  vehicle_image_->setObjectName("VehicleImage");
  vehicle_image_->setFixedSize(200, 150);
  vehicle_image_->setAutoFillBackground(true);
  save_image_ = new QPushButton("Save Image", vehicle);
  save_image_->setObjectName("ButSaveImage");
  vf->addRow(vehicle_image_);
  vf->addRow(save_image_);
  connect(save_image_, &QPushButton::clicked, this, [this] { SaveVehicleImage(); });
  pages_->addTab(vehicle, kPageCaptions[1]);
  // Building.
  QWidget* building = new QWidget(pages_);
  QFormLayout* bf = new QFormLayout(building);
  building_ = new QComboBox(building);
  building_->setObjectName("CBTypBud");
  level_ = Spin(building, "SEdLevel", 0, kPanelMaxLevel);
  level_label_ = new QLabel("Level", building);
  level_label_->setAutoFillBackground(true);
  bf->addRow("Type:", building_);
  building_list_ = new QListWidget(building);
  building_list_->setObjectName("BuildingList");
  building_list_->setViewMode(QListView::IconMode);
  building_list_->setIconSize(QSize(kBuildingPictureSize, kBuildingPictureSize));
  building_list_->setGridSize(QSize(kBuildingPictureSize + 24, kBuildingPictureSize + 32));
  building_list_->setResizeMode(QListView::Adjust);
  // Static, so that the pictures can't be dragged. The row of a picture has to match its place in
  // `listed_buildings_`, which the handler below relies on.
  building_list_->setMovement(QListView::Static);
  building_list_->setWordWrap(true);
  building_list_->setMinimumHeight(kBuildingPictureSize + 40);
  bf->addRow(building_list_);
  // A picture chooses its type in the type box.
  connect(building_list_, &QListWidget::currentRowChanged, this, [this](int row) {
    // Row -1 means that nothing is selected, as after clearing the list. The type is looked up by
    // number in the type box instead of being written to the record here, so the box's own handler
    // runs and the labs are adjusted just as for a choice made in the box.
    if (showing_ || row < 0 || static_cast<size_t>(row) >= listed_buildings_.size()) return;
    const int index = building_->findData(listed_buildings_[static_cast<size_t>(row)]);
    if (index >= 0) building_->setCurrentIndex(index);
  });
  bf->addRow(level_label_, level_);
  labs_panel_ = new QWidget(building);
  QFormLayout* lf = new QFormLayout(labs_panel_);
  lf->setContentsMargins(0, 0, 0, 0);
  lab1_ = new QComboBox(labs_panel_);
  lab1_->setObjectName("CBLab1");
  lab2_ = new QComboBox(labs_panel_);
  lab2_->setObjectName("CBLab2");
  lf->addRow("Lab1:", lab1_);
  lf->addRow("Lab2:", lab2_);
  bf->addRow(labs_panel_);
  turret_panel_ = new QWidget(building);
  QFormLayout* tf = new QFormLayout(turret_panel_);
  tf->setContentsMargins(0, 0, 0, 0);
  turret_ = new QComboBox(turret_panel_);
  turret_->setObjectName("CBWeapon");
  tf->addRow("Weapon:", turret_);
  bf->addRow(turret_panel_);
  resources_panel_ = new QWidget(building);
  QFormLayout* rf = new QFormLayout(resources_panel_);
  rf->setContentsMargins(0, 0, 0, 0);
  cans_ = Spin(resources_panel_, "SEdCans", 0, 1000000, 50);
  oil_ = Spin(resources_panel_, "SEdOil", 0, 1000000, 10);
  siberium_ = Spin(resources_panel_, "SEdSiberium", 0, 1000000, 5);
  rf->addRow("Cans", cans_);
  rf->addRow("Oil", oil_);
  rf->addRow("Siberium", siberium_);
  bf->addRow(resources_panel_);
  build_stage_ = new QCheckBox("Build Stage", building);
  build_stage_->setObjectName("CBBuildStage");
  all_directions_ = new QCheckBox("All directions", building);
  all_directions_->setObjectName("ChBVsechny");
  step_ = Spin(building, "SEdRozestup", 1, kPanelMaxCoordinate);
  bf->addRow(build_stage_);
  bf->addRow(all_directions_);
  bf->addRow("Horiz. step", step_);
  pages_->addTab(building, kPageCaptions[2]);
  // Sources.
  QWidget* sources = new QWidget(pages_);
  QVBoxLayout* sv = new QVBoxLayout(sources);
  constexpr const char* kSourceNames[3] = {"CansRadio", "OilRadio", "SiberiumRadio"};
  constexpr const char* kSourceCaptions[3] = {"&Crates (cans)", "&Oil Source", "&Siberium Source"};
  for (size_t i = 0; i < 3; ++i) {
    source_[i] = new QRadioButton(kSourceCaptions[i], sources);
    source_[i]->setObjectName(kSourceNames[i]);
    sv->addWidget(source_[i]);
  }
  crate_panel_ = new QWidget(sources);
  QGridLayout* cl = new QGridLayout(crate_panel_);
  cl->setContentsMargins(0, 0, 0, 0);
  QGroupBox* types = new QGroupBox(crate_panel_);
  QHBoxLayout* tl = new QHBoxLayout(types);
  for (size_t i = 0; i < 4; ++i) {
    crate_type_[i] = new QRadioButton(kCrateCaptions[i], types);
    crate_type_[i]->setObjectName(QString("SpeedButton%1").arg(11 + static_cast<int>(i)));
    tl->addWidget(crate_type_[i]);
  }
  cl->addWidget(types, 0, 0, 1, 2);
  crate_list_ = new QListWidget(crate_panel_);
  crate_list_->setObjectName("CrateList");
  crate_list_->setFlow(QListView::LeftToRight);
  crate_list_->setMaximumHeight(30);
  // Item texts start at 1 and rows at 0, so the handler adds 1 to the row before asking for the
  // amount.
  for (int32_t i = 1; i <= kCrateListItems; ++i) crate_list_->addItem(QString::number(i));
  cl->addWidget(crate_list_, 1, 0, 1, 2);
  crate_amount_ = Spin(crate_panel_, "SEdKolik", 1, kSerpentCrates);
  cl->addWidget(new QLabel("Amoun&t", crate_panel_), 2, 0);
  cl->addWidget(crate_amount_, 2, 1);
  serpent_ = new QCheckBox("Serpent", crate_panel_);
  serpent_->setObjectName("SerpentCheck");
  materialize_ = new QCheckBox("&Materialize", crate_panel_);
  materialize_->setObjectName("ChBMaterializovat");
  cl->addWidget(serpent_, 3, 0);
  cl->addWidget(materialize_, 3, 1);
  sv->addWidget(crate_panel_);
  hide_sources_ = new QPushButton("Hide all sources", sources);
  delete_sources_ = new QPushButton("Delete all sources", sources);
  sv->addWidget(hide_sources_);
  sv->addWidget(delete_sources_);
  sv->addStretch();
  pages_->addTab(sources, kPageCaptions[3]);
  top->addWidget(pages_);

  QHBoxLayout* buttons = new QHBoxLayout();
  modify_ = new QPushButton("Modify", this);
  modify_->setObjectName("ButOk");
  cancel_ = new QPushButton("Cancel", this);
  cancel_->setObjectName("ButCancel");
  focus_ = new QPushButton("Focus", this);
  focus_->setObjectName("Button2");
  buttons->addWidget(modify_);
  buttons->addWidget(cancel_);
  buttons->addWidget(focus_);
  top->addLayout(buttons);
  top->addStretch();

  // Every field: read, apply the rules, show again.
  for (QSpinBox* s : {x_, y_, hit_points_, importance_, strength_, speed_, aggressivity_, portrait_, voice_, fuel_, level_,
                      cans_, oil_, siberium_, step_, crate_amount_})
    connect(s, &QSpinBox::valueChanged, this, [this] { Changed(); });
  // The read-only totals are left unconnected, as they only follow these two columns.
  for (size_t i = 0; i < 4; ++i) {
    connect(base_skill_[i], &QSpinBox::valueChanged, this, [this] { Changed(); });
    connect(skill_[i], &QSpinBox::valueChanged, this, [this] { Changed(); });
  }
  connect(direction_, &QSpinBox::valueChanged, this, [this] {
    // Choosing a direction ends the random one.
    if (!showing_) random_direction_->setChecked(false);
    // If the random direction was on, unchecking it has already run `Changed` with the new
    // direction. This call covers the case where it was off and no toggle was emitted.
    Changed();
  });
  side_colour_->installEventFilter(this);
  side_colour_->setCursor(Qt::PointingHandCursor);
  // A replaceable function, so the colour can also be supplied without the dialog.
  // `PickSideColour` calls it untested, so it must hold a function; an invalid colour stands for a
  // cancelled choice.
  ask_colour = [this](const QColor& current) { return QColorDialog::getColor(current, this, "Side colour"); };
  connect(browse_gallery_, &QPushButton::clicked, this, [this] {
    // Lives only as long as the modal `exec()` below, so capturing `this` in `picked` is enough.
    // `picked` must be set before `exec()`, which doesn't return until the dialog is closed.
    TFGallery gallery(this);
    gallery.FillGalleryNames();
    gallery.picked = [this](const std::string& name, int32_t number) { ChooseGalleryPortrait(name, number); };
    gallery.exec();
  });
  for (QCheckBox* c : {random_direction_, gallery_, build_stage_, all_directions_, serpent_, materialize_})
    connect(c, &QCheckBox::toggled, this, [this] { Changed(); });
  // Doesn't go through `Changed`, because the skill values have to be converted between the two
  // ways of entering them. `ReadValues` has already stored the new state of the box, so the flag
  // is put back first and the conversion gets the record in its old mode. Ticking the box gives
  // `on` = true: the flag is set to false, then `ConvertSkillValues` is called with true.
  connect(set_experience_, &QCheckBox::toggled, this, [this](bool on) {
    if (showing_) return;
    ReadValues();
    panel_.values.set_experience = !on;
    ConvertSkillValues(panel_.values, on);
    ShowValues();
  });
  for (QLineEdit* e : {ident_, name_, speaker_, gallery_name_})
    connect(e, &QLineEdit::textEdited, this, [this] { Changed(); });
  for (QComboBox* c : {side_, class_, chassis_, control_, engine_, weapon_, turret_})
    connect(c, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
  // The type decides the labs here, while a change of a lab decides the type in the next handler.
  // The two don't call each other in a circle, because `ShowValues` writes the boxes with their
  // signals blocked.
  connect(building_, &QComboBox::currentIndexChanged, this, [this] {
    if (showing_) return;
    ReadValues();
    LabsForBuildingType(panel_.values, panel_.lists.labs);
    ShowValues();
  });
  for (QComboBox* c : {lab1_, lab2_})
    connect(c, &QComboBox::currentIndexChanged, this, [this] {
      if (showing_) return;
      ReadValues();
      BuildingTypeForLabs(panel_.values, panel_.lists.labs);
      ShowValues();
    });
  for (size_t n = 0; n < 4; ++n)
    connect(nation_[n], &QRadioButton::toggled, this, [this](bool on) {
      // A change of nation toggles two buttons, the old one off and the new one on; only the
      // second counts. The nation has to be read into the record before the lists are refilled.
      // The gallery face depends on the nation too, so it is renewed before the values are shown.
      if (!on || showing_) return;
      ReadValues();
      panel_.RefillLists();
      ApplyGalleryFace();
      ShowValues();
    });
  for (QRadioButton* r : sex_)
    connect(r, &QRadioButton::toggled, this, [this](bool on) {
      // A sex chosen by hand draws a new speaker and replaces the one typed in. A sex that comes
      // from a gallery portrait is set by `ShowValues` with signals blocked, so it doesn't get
      // here and the speaker stays.
      if (!on || showing_) return;
      ReadValues();
      panel_.values.speaker = RandomSpeaker(panel_.values.sex);
      ShowValues();
    });
  for (QRadioButton* r : source_)
    connect(r, &QRadioButton::toggled, this, [this](bool on) {
      if (on) Changed();
    });
  for (QRadioButton* r : crate_type_)
    connect(r, &QRadioButton::toggled, this, [this](bool on) {
      if (on) Changed();
    });
  // The serpent option is part of the sum, so the record is read first. For the item "3" the row
  // is 2 and `CrateAmountForItem` gets 3.
  connect(crate_list_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (showing_ || row < 0) return;
    ReadValues();
    panel_.values.crate_amount = CrateAmountForItem(row + 1, panel_.values.serpent);
    ShowValues();
  });
  // The page is a value of the record like any other. It also decides whether Modify is enabled,
  // so turning a page needs the full round.
  connect(pages_, &QTabWidget::currentChanged, this, [this] { Changed(); });
  // Goes through the spin box, which clamps to at least 1 and whose change then runs `Changed` and
  // repaints the bar.
  hp_bar_->pressed = [this](int32_t hp) { hit_points_->setValue(hp); };
  connect(hide_sources_, &QPushButton::clicked, this, [] {
    for (simulation::TSpec& s : simulation::WorldState.specs) s.visible[0] = 1;
  });
  connect(delete_sources_, &QPushButton::clicked, this, [this] {
    simulation::ClearSources();
    if (units_changed) units_changed();
  });
  connect(modify_, &QPushButton::clicked, this, [this] {
    // The record is read first so that Modify works with what the widgets show. It is shown again
    // afterwards because the panel may have changed its values or left editing, on which the
    // visible buttons depend.
    ReadValues();
    panel_.Modify();
    ShowValues();
    if (units_changed) units_changed();
  });
  // No `ReadValues` here: it would write the abandoned widget values over what `Cancel` leaves in
  // the record.
  connect(cancel_, &QPushButton::clicked, this, [this] {
    panel_.Cancel();
    ShowValues();
  });
  connect(focus_, &QPushButton::clicked, this, [this] { Focus(); });
}

// To be called when the lists may be out of date. The lists come first, since `ShowValues` fills
// the boxes from them.
void TUnitPanelTab::Reload() {
  panel_.RefillLists();
  ShowValues();
}

// Relies on the signal blockers of `ShowValues`: `FillCombo` blocks only during its own run, and
// the control and engine boxes are set once more after it.
void TUnitPanelTab::FillCombos() {
  const TUnitPanelLists& l = panel_.lists;
  const TUnitCreateSettings& s = panel_.values;
  FillCombo(side_, l.sides, s.side);
  FillCombo(class_, l.classes, s.class_);
  FillCombo(chassis_, l.chassis, s.chassis);
  FillCombo(control_, l.controls, 0);
  // Control and engine are held as the place in the list plus 1, not as the entry's number.
  // Control 2 selects row 1 and is read back as 2; control 0 gives row -1, nothing selected, and
  // is read back as 0.
  control_->setCurrentIndex(s.control - 1);
  FillCombo(engine_, l.engines, 0);
  engine_->setCurrentIndex(s.engine - 1);
  FillCombo(weapon_, l.weapons, s.weapon);
  FillCombo(building_, l.buildings, s.building_type);
  FillBuildingList();
  FillCombo(lab1_, l.labs, s.lab1);
  FillCombo(lab2_, l.labs, s.lab2);
  FillCombo(turret_, l.turret_weapons, s.turret_weapon);
}

// Runs at every `ShowValues`, so the pictures are built again only when the type numbers or their
// order differ from the last time. The selection is set on each call.
void TUnitPanelTab::FillBuildingList() {
  const std::vector<TPanelEntry>& types = panel_.lists.buildings;
  std::vector<int32_t> numbers;
  for (const TPanelEntry& e : types) numbers.push_back(e.number);
  if (numbers != listed_buildings_) {
    listed_buildings_ = numbers;
    building_list_->clear();
    for (const TPanelEntry& e : types) {
      // Given the list as parent, the item appends itself and belongs to the list. It is added
      // before the picture is looked at, so a type without a picture still takes a row and the
      // rows stay in step with `listed_buildings_`.
      auto* item = new QListWidgetItem(QString::fromStdString(e.caption), building_list_);
      const TRgbPicture& p = building_pictures_.Of(e.number);
      if (p.width <= 0 || p.height <= 0) continue;
      // Scaled to fit the cell and centred in it.
      QImage image(p.width, p.height, QImage::Format_RGB32);
      for (int32_t y = 0; y < p.height; ++y)
        for (int32_t x = 0; x < p.width; ++x) image.setPixel(x, y, 0xFF000000u | p.At(x, y));
      // A picture of 96 by 48 becomes 48 by 24 and is drawn at (0, 12). The rest of the cell stays
      // transparent.
      const QImage fitted = image.scaled(kBuildingPictureSize, kBuildingPictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
      QPixmap cell(kBuildingPictureSize, kBuildingPictureSize);
      cell.fill(Qt::transparent);
      QPainter painter(&cell);
      painter.drawImage((kBuildingPictureSize - fitted.width()) / 2, (kBuildingPictureSize - fitted.height()) / 2, fitted);
      // The painter must let go of the pixmap before the pixmap is copied into the icon.
      painter.end();
      item->setIcon(QIcon(cell));
    }
  }
  const auto chosen = std::find(listed_buildings_.begin(), listed_buildings_.end(), panel_.values.building_type);
  // -1 clears the selection when the record's type isn't in the list.
  building_list_->setCurrentRow(chosen == listed_buildings_.end() ? -1 : static_cast<int>(chosen - listed_buildings_.begin()));
}

// Writes the whole record to the widgets and sets which of them are visible. Hidden fields are
// filled as well, because `ReadValues` reads them without regard to visibility and would otherwise
// bring back old values. Whoever changes the record should call this before the next edit, or that
// edit overwrites the change with the old widget contents.
void TUnitPanelTab::ShowValues() {
  showing_ = true;
  const TUnitCreateSettings& s = panel_.values;
  const QList<QWidget*> all = findChildren<QWidget*>();
  std::vector<std::unique_ptr<QSignalBlocker>> blocks;
  // Blocks every child widget, with `showing_` as a second guard in the handlers. The blockers put
  // back the state they found, so the shorter one inside `FillCombo` doesn't release a box too
  // early.
  for (QWidget* w : all) blocks.push_back(std::make_unique<QSignalBlocker>(w));
  FillCombos();
  x_->setValue(s.x);
  y_->setValue(s.y);
  direction_->setValue(s.direction);
  // Redrawing the pictures is skipped while the heading stays the same, since this method runs
  // after every edit.
  if (s.direction != tinted_direction_) ShowDirectionImages(s.direction);
  random_direction_->setChecked(s.random_direction);
  hit_points_->setValue(s.hit_points);
  hp_bar_->hit_points = s.hit_points;
  hp_bar_->update();
  // Set only when it differs: `setText` moves the cursor to the end, which would disturb typing in
  // the middle of a text. The other text fields are treated in the same way.
  if (ident_->text().toStdString() != s.ident) ident_->setText(QString::fromStdString(s.ident));
  // The colour table is used for sides 0 to 8. For another side number the label keeps its last
  // colour.
  if (s.side >= 0 && s.side < 9) {
    QPalette p = side_colour_->palette();
    p.setColor(QPalette::Window, ColourOf(simulation::Definitions.def_sides.sides[static_cast<size_t>(s.side)].color));
    side_colour_->setPalette(p);
  }
  if (s.nation >= simulation::kNationNature && s.nation <= simulation::kNationRussian) nation_[static_cast<size_t>(s.nation)]->setChecked(true);
  pages_->setCurrentIndex(static_cast<int>(s.page));
  // Person.
  const bool has_class = s.class_ != 0;
  class_->setVisible(!panel_.lists.classes.empty());
  human_fields_->setVisible(has_class);
  int32_t class_type = 0;
  // Class numbers start at 1. A number outside the table leaves `class_type` at 0 and never
  // reaches the array.
  if (s.class_ >= 1 && s.class_ <= simulation::Definitions.def_max_classes)
    class_type = simulation::Definitions.def_people.classes[static_cast<size_t>(s.class_)].class_type;
  // Depends on the four skilled class types having consecutive numbers, with soldier first and
  // scientist last. These show skills and sex; the others show aggressivity instead.
  const bool skilled = class_type >= simulation::kClassTypeSoldier && class_type <= simulation::kClassTypeScientist;
  skills_panel_->setVisible(skilled);
  aggressivity_panel_->setVisible(!skilled);
  sex_box_->setVisible(skilled);
  face_panel_->setVisible(class_type != simulation::kClassTypeCritter);
  if (name_->text().toStdString() != s.name) name_->setText(QString::fromStdString(s.name));
  if (speaker_->text().toStdString() != s.speaker) speaker_->setText(QString::fromStdString(s.speaker));
  // 2 is female; other numbers show as male and are read back as 1.
  sex_[s.sex == 2 ? 1 : 0]->setChecked(true);
  importance_->setValue(s.importance);
  strength_->setValue(s.strength);
  speed_->setValue(s.speed);
  const std::array<int32_t, 4> totals = ShownSkillTotals(s);
  for (size_t i = 0; i < 4; ++i) {
    base_skill_[i]->setValue(s.base_skill[i]);
    skill_[i]->setValue(s.skill[i]);
    skill_total_[i]->setText(QString::number(totals[i]));
  }
  set_experience_->setChecked(s.set_experience);
  aggressivity_->setValue(s.aggressivity);
  gallery_->setChecked(s.gallery);
  // The gallery fields and the voice are alternatives: with a gallery the name, number and face
  // are shown, without one the voice.
  gallery_name_->setVisible(s.gallery);
  face_image_->setVisible(s.gallery);
  portrait_->setVisible(s.gallery);
  voice_->setVisible(!s.gallery);
  voice_label_->setVisible(!s.gallery);
  if (gallery_name_->text().toStdString() != s.gallery_name) gallery_name_->setText(QString::fromStdString(s.gallery_name));
  portrait_->setValue(s.portrait);
  voice_->setValue(s.voice);
  // Vehicle.
  const bool combined = ChassisIsCombined(s.chassis);
  chassis_->setVisible(!panel_.lists.chassis.empty());
  // Only a combined chassis has its parts chosen one by one, so the three boxes are hidden for the
  // others.
  for (QComboBox* c : {control_, engine_, weapon_}) c->setVisible(combined);
  fuel_->setValue(s.fuel);
  ShowVehicleCheck();
  // Building.
  const TBuildingPanels bp = BuildingTypePanels(s.building_type);
  resources_panel_->setVisible(bp.resources);
  labs_panel_->setVisible(bp.labs);
  turret_panel_->setVisible(bp.turret);
  level_->setVisible(bp.level);
  level_label_->setText(bp.level ? "Level" : "Not constructable");
  QPalette lp = level_label_->palette();
  lp.setColor(QPalette::Window, bp.level ? palette().color(QPalette::Window) : ColourOf(kWarningColour));
  level_label_->setPalette(lp);
  level_->setValue(s.level);
  cans_->setValue(s.cans);
  oil_->setValue(s.oil);
  siberium_->setValue(s.siberium);
  build_stage_->setChecked(s.build_stage);
  all_directions_->setChecked(s.all_directions);
  step_->setValue(s.step);
  // Sources.
  source_[static_cast<size_t>(s.source)]->setChecked(true);
  const bool crates = s.source == TSourceKind::Crates;
  crate_panel_->setVisible(crates);
  hide_sources_->setVisible(!crates);
  delete_sources_->setVisible(!crates);
  // Clamped to 1 to 4 before it becomes an index: type 0 checks the first button, type 4 the one
  // at index 3.
  crate_type_[static_cast<size_t>(std::clamp(s.crate_type, 1, 4) - 1)]->setChecked(true);
  crate_amount_->setValue(s.crate_amount);
  serpent_->setChecked(s.serpent);
  materialize_->setChecked(s.materialize);
  // Editing an object shows Modify and Cancel; Modify needs a class on the
  // person page.
  modify_->setVisible(panel_.Editing());
  cancel_->setVisible(panel_.Editing());
  modify_->setEnabled(s.page != TUnitPage::Human || has_class);
  focus_->setVisible(panel_.Editing());
  // The order matters: signals are freed, then the flag is cleared, and only then `values_shown`
  // is called. The callback thus finds the tab complete, and a widget it changes is handled like
  // an edit by the user.
  blocks.clear();
  showing_ = false;
  if (values_shown) values_shown();
}

// Without a chassis there is nothing to check, so the text is emptied and the preview hidden.
// Otherwise the check sets the text and its colour, and the parts together with the result decide
// whether the preview is shown.
void TUnitPanelTab::ShowVehicleCheck() {
  const TUnitCreateSettings& s = panel_.values;
  if (s.chassis == 0) {
    vehicle_check_->setText("");
    ShowVehiclePreview(false);
    return;
  }
  const TVehicleCheck check = CheckVehicle(s, panel_.lists);
  const TVehicleParts parts = VehiclePartsOfPanel(s, panel_.lists);
  ShowVehiclePreview(VehiclePreviewShown(parts.chassis, parts.engine, parts.control, parts.weapon, check.valid));
  const std::u16string text = check.text > 0 ? foundation::GetText(check.text) : std::u16string();
  // A text that is found is shown whether the vehicle is valid or not. Without one, a valid
  // vehicle shows "OK" and an invalid one the bare number: text number 5 with no text for it shows
  // "5".
  vehicle_check_->setText(text.empty() ? (check.valid ? QString("OK") : QString::number(check.text))
                                       : QString::fromStdU16String(text));
  QPalette p = vehicle_check_->palette();
  p.setColor(QPalette::Window, check.valid ? palette().color(QPalette::Window) : ColourOf(kWarningColour));
  vehicle_check_->setPalette(p);
}

// Draws the vehicle only when one of its four parts differs from those in `previewed_`. A hidden
// preview returns before that test and keeps its picture, so showing the same vehicle again costs
// no drawing.
void TUnitPanelTab::ShowVehiclePreview(bool shown) {
  vehicle_image_->setVisible(shown);
  save_image_->setVisible(shown);
  if (!shown) return;
  const TVehicleParts parts = VehiclePartsOfPanel(panel_.values, panel_.lists);
  if (parts.chassis == previewed_.chassis && parts.engine == previewed_.engine && parts.control == previewed_.control &&
      parts.weapon == previewed_.weapon)
    return;
  previewed_ = parts;
  // Drawn on magenta, which becomes the panel's own ground.
  const TRgbPicture portrait = VehiclePortrait(parts.chassis, parts.engine, parts.control, parts.weapon, 255, 0, 255);
  const uint32_t magenta = PortraitColour(255, 0, 255);
  QImage image(portrait.width, portrait.height, QImage::Format_ARGB32);
  for (int32_t y = 0; y < portrait.height; ++y)
    for (int32_t x = 0; x < portrait.width; ++x) {
      const uint32_t c = portrait.At(x, y);
      // A key-coloured pixel becomes 0, fully transparent in this format. The others get full
      // alpha added, without which they would be invisible too.
      image.setPixel(x, y, c == magenta ? 0u : 0xFF000000u | c);
    }
  vehicle_image_->setPixmap(QPixmap::fromImage(image));
}

// Writes into the `interface` folder of the current mod below the program folder. The callback
// gets the folder above the one that holds the first file: for `a/b/c/file` it is `a/b`. It is
// called inside the `try`, so an exception from it also ends in the warning.
void TUnitPanelTab::SaveVehicleImage() {
  const TVehicleParts parts = VehiclePartsOfPanel(panel_.values, panel_.lists);
  const std::filesystem::path folder = std::filesystem::path(platform::ProgramFolder()) / "mods" /
                                       foundation::DataChain.modName / "interface";
  try {
    const std::vector<std::filesystem::path> written =
        SaveVehicleImages(folder, parts.chassis, parts.engine, parts.control, parts.weapon);
    if (image_saved) image_saved(written.front().parent_path().parent_path().string());
  } catch (const std::exception& e) {
    QMessageBox::warning(this, "Save Image", QString::fromStdString(e.what()));
  }
}

// Copies every field into the record, whatever page is open, so the record is complete after any
// edit. It applies no rules; that is left to the callers. It must not run while `ShowValues` is
// halfway, which is why the handlers test `showing_` first.
void TUnitPanelTab::ReadValues() {
  TUnitCreateSettings& s = panel_.values;
  s.x = x_->value();
  s.y = y_->value();
  s.direction = direction_->value();
  s.random_direction = random_direction_->isChecked();
  s.hit_points = hit_points_->value();
  s.ident = ident_->text().toStdString();
  // An empty side box keeps the side held so far, whereas the other boxes read through
  // `ComboNumber` fall back to 0, meaning no choice.
  s.side = ComboNumber(side_, s.side);
  for (size_t n = 0; n < 4; ++n)
    if (nation_[n]->isChecked()) s.nation = static_cast<int32_t>(n);
  // A tab widget without a current page reports -1, which is taken as the first page.
  s.page = static_cast<TUnitPage>(std::max(0, pages_->currentIndex()));
  s.class_ = ComboNumber(class_, 0);
  s.name = name_->text().toStdString();
  s.speaker = speaker_->text().toStdString();
  s.sex = sex_[1]->isChecked() ? 2 : 1;
  s.importance = importance_->value();
  s.strength = strength_->value();
  s.speed = speed_->value();
  for (size_t i = 0; i < 4; ++i) {
    s.base_skill[i] = base_skill_[i]->value();
    s.skill[i] = skill_[i]->value();
  }
  s.set_experience = set_experience_->isChecked();
  s.aggressivity = aggressivity_->value();
  s.gallery = gallery_->isChecked();
  s.gallery_name = gallery_name_->text().toStdString();
  s.portrait = portrait_->value();
  s.voice = voice_->value();
  s.chassis = ComboNumber(chassis_, 0);
  s.control = control_->currentIndex() + 1;
  s.engine = engine_->currentIndex() + 1;
  s.weapon = ComboNumber(weapon_, 0);
  s.fuel = fuel_->value();
  s.building_type = ComboNumber(building_, 0);
  s.level = level_->value();
  s.lab1 = ComboNumber(lab1_, 0);
  s.lab2 = ComboNumber(lab2_, 0);
  s.turret_weapon = ComboNumber(turret_, 0);
  s.cans = cans_->value();
  s.oil = oil_->value();
  s.siberium = siberium_->value();
  s.build_stage = build_stage_->isChecked();
  s.all_directions = all_directions_->isChecked();
  s.step = step_->value();
  for (size_t i = 0; i < 3; ++i)
    if (source_[i]->isChecked()) s.source = static_cast<TSourceKind>(i);
  for (size_t i = 0; i < 4; ++i)
    if (crate_type_[i]->isChecked()) s.crate_type = static_cast<int32_t>(i) + 1;
  s.crate_amount = crate_amount_->value();
  s.serpent = serpent_->isChecked();
  s.materialize = materialize_->isChecked();
}

void TUnitPanelTab::ChooseGalleryPortrait(const std::string& gallery, int32_t number) {
  // The panel's own reaction waits until all three are set.
  showing_ = true;
  gallery_->setChecked(true);
  gallery_name_->setText(QString::fromStdString(gallery));
  portrait_->setValue(number);
  showing_ = false;
  // Runs once for all three. Had the check box been allowed to react by itself, a face would have
  // been looked up with the new flag but the old gallery name and number.
  Changed();
}

// The common round after an edit. The gallery face comes between reading and showing because it
// may correct the portrait number and the sex in the record, and `ShowValues` then brings these to
// the widgets.
void TUnitPanelTab::Changed() {
  if (showing_) return;
  ReadValues();
  ApplyGalleryFace();
  ShowValues();
}

// Returning true ends the handling of the press here; other events go on to the base class. A
// picture sets the spin box instead of the record, so a new heading takes the same way as a typed
// one and ends the random direction.
bool TUnitPanelTab::eventFilter(QObject* watched, QEvent* event) {
  if (watched == side_colour_ && event->type() == QEvent::MouseButtonPress) {
    PickSideColour();
    return true;
  }
  for (size_t d = 0; d < direction_images_.size(); ++d)
    if (watched == direction_images_[d] && event->type() == QEvent::MouseButtonPress) {
      direction_->setValue(static_cast<int>(d));
      return true;
    }
  return QWidget::eventFilter(watched, event);
}

// Tints the chosen heading and restores the one tinted before. Going from 2 to 4 redraws only
// these two; the first call, when none has been shown, draws all six. A picture that is already
// tinted is skipped, so the tint isn't applied twice.
void TUnitPanelTab::ShowDirectionImages(int32_t chosen) {
  for (size_t d = 0; d < direction_images_.size(); ++d) {
    TArgbPicture& p = direction_pictures_[d];
    const bool was = static_cast<int32_t>(d) == tinted_direction_, now = static_cast<int32_t>(d) == chosen;
    if (was == now && tinted_direction_ != kNoDirectionShown) continue;
    if (now)
      TintDirectionImage(p);
    else if (was)
      RestoreDirectionImage(p);
    QImage image(p.width, p.height, QImage::Format_ARGB32);
    for (int32_t y = 0; y < p.height; ++y)
      for (int32_t x = 0; x < p.width; ++x) image.setPixel(x, y, p.At(x, y));
    direction_images_[d]->setPixmap(QPixmap::fromImage(image));
  }
  // Set only after the loop, which compares each picture with the old value.
  tinted_direction_ = chosen;
}

void TUnitPanelTab::PickSideColour() {
  TUnitCreateSettings& s = panel_.values;
  if (s.side < 0 || s.side > 8) return;
  // A reference into the game's own side table, so the choice takes effect there at once and not
  // only in this panel. It isn't part of the record, and Cancel in this tab doesn't go through
  // here.
  int32_t& colour = simulation::Definitions.def_sides.sides[static_cast<size_t>(s.side)].color;
  const QColor chosen = ask_colour(ColourOf(colour));
  if (!chosen.isValid()) return;
  // The engine's side colours hold red in the low byte.
  colour = chosen.red() | chosen.green() << 8 | chosen.blue() << 16;
  // Emptying the key forces the face to be made again with the new colour.
  shown_face_.clear();
  ApplyGalleryFace();
  ShowValues();
}

// Loads the portrait for the record's gallery, nation, class and side, and may change the record's
// portrait number and sex. The callers therefore show the values afterwards. Without a gallery, a
// name or a class the picture and the key are emptied, so a later return to the same portrait
// loads it again.
void TUnitPanelTab::ApplyGalleryFace() {
  TUnitCreateSettings& s = panel_.values;
  if (!s.gallery || s.gallery_name.empty() || s.class_ < 1) {
    shown_face_.clear();
    face_image_->clear();
    return;
  }
  const int32_t colour =
      s.side >= 0 && s.side <= 8 ? simulation::Definitions.def_sides.sides[static_cast<size_t>(s.side)].color : 0;
  // Holds everything the picture depends on, the side's colour included, as that can change while
  // the side number stays. Of the importance only whether it is above 0 counts, so a step from 3
  // to 4 loads nothing.
  const std::string key = s.gallery_name + "|" + std::to_string(s.portrait) + "|" + std::to_string(s.nation) + "|" +
                          std::to_string(s.class_) + "|" + std::to_string(s.side) + "|" + std::to_string(colour) +
                          "|" + std::to_string(s.importance > 0);
  if (key == shown_face_) return;
  const TPanelFace face = PanelGalleryFace(s.gallery_name, s.portrait, s.nation, s.class_, s.side, s.importance > 0);
  // A gallery that reports no portraits leaves the limit as it was; a maximum of 0 would lie below
  // the box's minimum of 1.
  if (face.portrait_count > 0) portrait_->setMaximum(face.portrait_count);
  // The number that comes back may differ from the one asked for, so the key is built again below.
  // If 12 was asked for and 8 is held, the key is stored with 8, and the next call, which reads 8,
  // finds a match and doesn't load again.
  s.portrait = face.portrait;
  // 0 means that the portrait doesn't settle the sex, and the chosen one stays.
  if (face.sex != 0) s.sex = face.sex;
  if (face.picture.width > 0 && face.picture.height > 0) {
    QImage image(face.picture.width, face.picture.height, QImage::Format_RGB32);
    for (int32_t y = 0; y < face.picture.height; ++y)
      for (int32_t x = 0; x < face.picture.width; ++x) image.setPixel(x, y, 0xFF000000u | face.picture.At(x, y));
    face_image_->setPixmap(QPixmap::fromImage(image));
  } else {
    face_image_->clear();
  }
  // The key of what is shown now, the number as it was held.
  shown_face_ = s.gallery_name + "|" + std::to_string(s.portrait) + "|" + std::to_string(s.nation) + "|" +
                std::to_string(s.class_) + "|" + std::to_string(s.side) + "|" + std::to_string(colour) + "|" +
                std::to_string(s.importance > 0);
}

TRangeUnit TUnitPanelTab::RangeUnit() const { return RangeUnitOfPanel(panel_.values); }

void TUnitPanelTab::Focus() {
  // Does nothing unless an object is being edited and the owner has set `focus_hex`.
  if (const simulation::PQMUnit o = panel_.EditTarget(); o != nullptr && focus_hex) focus_hex(o->x, o->y);
}

// --- The unit list ------------------------------------------------------------------

TUnitListTab::TUnitListTab(TUnitPanel& panel, QWidget* parent) : QWidget(parent), panel_(panel) {
  setObjectName("TabSheet8");
  QVBoxLayout* top = new QVBoxLayout(this);
  grid_ = new QTableWidget(0, kListColumns, this);
  grid_->setObjectName("SGUnit");
  for (int32_t c = 0; c < kListColumns; ++c) {
    grid_->setHorizontalHeaderItem(c, new QTableWidgetItem(kListHeaders[c]));
    grid_->setColumnWidth(c, kListWidths[c]);
  }
  grid_->verticalHeader()->hide();
  // Whole rows, one at a time and not editable, because the buttons below act on the object of the
  // current row.
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  top->addWidget(grid_);
  QHBoxLayout* buttons = new QHBoxLayout();
  // Adds the buttons from left to right in the order of the calls. It captures by reference and is
  // used only within this constructor.
  const auto button = [&](const char* caption) {
    QPushButton* b = new QPushButton(caption, this);
    buttons->addWidget(b);
    return b;
  };
  connect(button("Focus"), &QPushButton::clicked, this, [this] { FocusCurrent(); });
  connect(button("Edit"), &QPushButton::clicked, this, [this] { EditCurrent(); });
  place_ = button("Place/Unplace");
  connect(place_, &QPushButton::clicked, this, [this] {
    const simulation::PQMUnit o = CurrentObject();
    if (o == nullptr) return;
    if (o->placed) {
      UnplaceObject(o);
      if (units_changed) units_changed();
    } else {
      // An object that isn't placed has to be given a place first, so it is loaded into the panel
      // as with Edit. Nothing in the world has changed yet, hence no `units_changed` here.
      EditCurrent();
    }
  });
  connect(button("Remove"), &QPushButton::clicked, this, [this] {
    const simulation::PQMUnit o = CurrentObject();
    if (o == nullptr) return;
    // The view moves to the object before the question, so that the user sees what is about to be
    // removed. On No the view stays there.
    FocusCurrent();
    if (QMessageBox::question(this, "Confirm", "Really remove ?", QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
      return;
    RemoveObject(o);
    if (units_changed) units_changed();
  });
  connect(button("Remove all"), &QPushButton::clicked, this, [this] {
    // Left to the owner as a whole, including any question to the user and the refresh.
    if (remove_all) remove_all();
  });
  connect(button("Write"), &QPushButton::clicked, this, [this] {
    // An existing file is replaced. Binary mode keeps the line ends just as `UnitListText` gives
    // them on every platform.
    std::ofstream out(write_path, std::ios::binary | std::ios::trunc);
    out << UnitListText();
  });
  top->addLayout(buttons);
  connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { FocusCurrent(); });
  connect(grid_, &QTableWidget::currentCellChanged, this, [this] {
    // The caption follows the state of the current object, matching what a press will do. With no
    // object in the row it names both.
    const simulation::PQMUnit o = CurrentObject();
    place_->setText(o == nullptr ? "Place/Unplace" : o->placed ? "Unplace" : "Place");
  });
}

// Fills the grid anew from the world's present objects. Call it after objects were added, removed
// or changed, since the rows are copies. Signals are blocked so that the handler for the current
// cell doesn't run on half-filled rows.
void TUnitListTab::Refresh() {
  const std::vector<TUnitListRow> rows = UnitListRows();
  const QSignalBlocker block(grid_);
  grid_->setRowCount(static_cast<int>(rows.size()));
  for (size_t i = 0; i < rows.size(); ++i) {
    const TUnitListRow& r = rows[i];
    const int row = static_cast<int>(i);
    // A negative side marks a row without side and position; its coordinates show as "-" and it
    // gets no colour.
    const bool empty = r.side < 0;
    const QString texts[kListColumns] = {
        r.number > 0 ? QString::number(r.number) : QString("-"), QString::fromStdString(r.status),
        empty ? QString("-") : QString::number(r.x),            empty ? QString("-") : QString::number(r.y),
        QString::fromStdString(r.type),                         QString::fromStdString(r.detail),
        QString::fromStdString(r.ident),                        QString(),
        QString::fromStdString(r.nation)};
    for (int c = 0; c < kListColumns; ++c) {
      QTableWidgetItem* item = new QTableWidgetItem(texts[c]);
      // The object's number goes into each cell, although `CurrentObject` reads it from column 0
      // only. The table owns the new item and deletes the one it replaces.
      item->setData(Qt::UserRole, r.number);
      grid_->setItem(row, c, item);
    }
    // Column 7 is "Side". The lower bound is covered by `empty`, so the index stays within 0 to 8.
    if (!empty && r.side < 9)
      grid_->item(row, 7)->setBackground(ColourOf(simulation::Definitions.def_sides.sides[static_cast<size_t>(r.side)].color));
  }
}

// With no current row the row is -1 and `item` returns null. The row keeps a number instead of a
// pointer, so the object is looked up anew at each use and no pointer outlives a change in the
// world.
simulation::PQMUnit TUnitListTab::CurrentObject() const {
  const QTableWidgetItem* item = grid_->item(grid_->currentRow(), 0);
  return item == nullptr ? nullptr : simulation::object_by_number(item->data(Qt::UserRole).toInt());
}

void TUnitListTab::FocusCurrent() {
  if (const simulation::PQMUnit o = CurrentObject(); o != nullptr && focus_hex) focus_hex(o->x, o->y);
}

// The object is brought into view, then loaded into the panel shared with the unit tab, and only
// then is the owner told, so it finds the record ready to show. This tab doesn't refresh the unit
// tab itself.
void TUnitListTab::EditCurrent() {
  const simulation::PQMUnit o = CurrentObject();
  if (o == nullptr) return;
  FocusCurrent();
  panel_.LoadObjectIntoPanel(o);
  if (edit_started) edit_started();
}

}  // namespace editor
