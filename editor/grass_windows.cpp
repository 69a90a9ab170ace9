/*
 * Builds the editor's three grass windows on top of settings that others own or that they keep as
 * a filter. The tab copies all its fields into the shared brush settings on each change and
 * redraws a preview from them, while the brush window edits the brush list inside those same
 * settings directly, so nothing has to be handed back when it closes. The filter window keeps its
 * own filter, writes edits into it as they are typed, and refills its controls from it. In both
 * dialogs a refreshing_ flag keeps a refill from being taken for a user's edit. Kinds and terrains
 * are counted from 1, list rows from 0.
 */
#include "editor/grass_windows.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include "editor/core/grass_tab.h"
#include "editor/core/undo_history.h"
#include "foundation/errors.h"
#include "foundation/path_names.h"
#include "simulation/definitions/definitions.h"
#include "simulation/movement_data.h"
#include "script_editor/ed_form.h"

namespace editor {

namespace {

constexpr int32_t kPreviewWidth = 96, kPreviewHeight = 64;
constexpr int32_t kMaxGrassKinds = 10;
// The highest slider position, so a ring slider has eleven stops, 0 to 10. The filter stores 10
// minus the position, and both directions of that conversion use this constant.
constexpr int32_t kRingPositions = 10;
constexpr const char* kChangeCaptions[3] = {"&Height", "H&ue", "&Grass Type"};
constexpr const char* kSlopeCaptions[kFilterSlopeClasses] = {"Flat", "Slope 1", "Slope 2", "Slope 3",
                                                             "Slope 4", "Slope 5", "Slope 6"};

// Indexes the definitions directly with the kind's number and checks no range, so callers keep
// kind within 1..GrassKindCount(). TFGrassBrush::Refresh tests an entry's kind first and shows the
// bare number when it lies outside.
QString GrassKindName(int32_t kind) {
  return QString::fromStdString(simulation::definition_display_name(simulation::Definitions.def_grass.types[static_cast<size_t>(kind)].name));
}

// Caps the lists: with 14 kinds defined the windows offer 10, with 6 defined they offer 6.
int32_t GrassKindCount() { return std::min(simulation::Definitions.def_max_grass, kMaxGrassKinds); }

}  // namespace

// --- The tab ----------------------------------------------------------------------

TGrassTab::TGrassTab(TGrassBrushSettings& settings, QWidget* parent) : QWidget(parent), settings_(settings) {
  setObjectName("TabGrass");
  QVBoxLayout* top = new QVBoxLayout(this);
  QFormLayout* form = new QFormLayout();
  grass_type_ = new QComboBox(this);
  grass_type_->setObjectName("CBGrassType");
  strength_ = new QSpinBox(this);
  strength_->setObjectName("SEdGrassStr");
  strength_->setRange(-100000, 100000);
  strength_->setSingleStep(2);
  // The range is set before the value, so a setting outside it is clamped here, and the refresh at
  // the end of the constructor writes the clamped value back. A radius of 0, for example, comes
  // back as 1.
  strength_->setValue(settings.strength);
  radius_ = new QSpinBox(this);
  radius_->setObjectName("SEdGrassRan");
  radius_->setRange(1, 1000);
  radius_->setSingleStep(5);
  radius_->setValue(settings.radius);
  falloff_ = new QSpinBox(this);
  falloff_->setObjectName("SEdGrassFun");
  falloff_->setRange(1, 100000);
  falloff_->setValue(settings.falloff);
  // Hidden from the user, yet still the carrier of settings.falloff: RefreshGrassSettings reads
  // the value back from this box, so it has to be created and filled.
  falloff_->hide();
  form->addRow("Grass Type", grass_type_);
  // The row captions do not follow the member names: the "Height" row edits strength, the "Hue"
  // row edits radius.
  form->addRow("Height", strength_);
  form->addRow("Hue", radius_);
  top->addLayout(form);
  QGroupBox* change = new QGroupBox("Change:", this);
  change->setObjectName("RGGrassToolType");
  QHBoxLayout* cl = new QHBoxLayout(change);
  for (size_t i = 0; i < change_.size(); ++i) {
    change_[i] = new QRadioButton(kChangeCaptions[i], change);
    cl->addWidget(change_[i]);
  }
  // Clamping keeps the index inside the three buttons, so a stored 5 checks the last one. It also
  // makes sure that one button is checked from the start.
  change_[static_cast<size_t>(std::clamp(settings.change, 0, 2))]->setChecked(true);
  top->addWidget(change);
  QHBoxLayout* pictures = new QHBoxLayout();
  preview_ = new QLabel(this);
  preview_->setObjectName("ImGrassPrev");
  preview_->setFixedSize(kPreviewWidth, kPreviewHeight);
  kind_picture_ = new QLabel(this);
  kind_picture_->setObjectName("GrassTypeImage");
  kind_picture_->setMinimumSize(kPreviewWidth, kPreviewHeight);
  pictures->addWidget(preview_);
  pictures->addWidget(kind_picture_);
  top->addLayout(pictures);
  QHBoxLayout* brush = new QHBoxLayout();
  edit_brush_ = new QPushButton("Edit brush", this);
  edit_brush_->setObjectName("BtnBrushEdit");
  clear_brush_ = new QPushButton("Clear brush", this);
  clear_brush_->setObjectName("BtnBrushClear");
  brush_label_ = new QLabel(this);
  brush_label_->setObjectName("LBBrush");
  brush->addWidget(edit_brush_);
  brush->addWidget(clear_brush_);
  brush->addWidget(brush_label_);
  top->addLayout(brush);
  top->addStretch();

  // Connected after the initial values are set. RefreshGrassSettings reads all the fields at once,
  // so a signal during construction would reach widgets that do not exist yet and overwrite
  // settings not yet read.
  for (QSpinBox* s : {strength_, radius_, falloff_})
    connect(s, &QSpinBox::valueChanged, this, [this] { RefreshGrassSettings(); });
  // Changing the choice toggles two buttons, the old one off and the new one on. Reacting to the
  // one switched on gives a single refresh per change.
  for (QRadioButton* r : change_)
    connect(r, &QRadioButton::toggled, this, [this](bool on) {
      if (on) RefreshGrassSettings();
    });
  connect(grass_type_, &QComboBox::currentIndexChanged, this, [this] {
    RefreshGrassSettings();
    ShowKindPicture();
  });
  // The window works on settings_ itself and exec returns after it is closed, so the label can be
  // set from the brush as it stands then. The dialog's result does not matter, as there is nothing
  // to take back.
  connect(edit_brush_, &QPushButton::clicked, this, [this] {
    TFGrassBrush window(settings_, this);
    window.exec();
    ShowBrushLabel();
  });
  connect(clear_brush_, &QPushButton::clicked, this, [this] {
    settings_.brush.clear();
    ShowBrushLabel();
  });
  // The kind list is still empty here, so this sets the kind to 1 until FillGrassTypes has run.
  RefreshGrassSettings();
}

// Refills the kind list from the definitions and chooses the first kind, dropping the earlier
// choice. Needs the definitions to be loaded; with no kinds the index becomes -1 and the settings
// fall back to kind 1.
void TGrassTab::FillGrassTypes() {
  {
    // Clearing and filling the box would send index changes, each with a preview redraw on a
    // half-filled list. The block ends with the inner scope, and the two calls after it do the
    // work once.
    const QSignalBlocker block(grass_type_);
    grass_type_->clear();
    for (int32_t k = 1; k <= GrassKindCount(); ++k) grass_type_->addItem(GrassKindName(k));
    grass_type_->setCurrentIndex(grass_type_->count() > 0 ? 0 : -1);
  }
  RefreshGrassSettings();
  ShowKindPicture();
}

// Copies all fields rather than the changed one, so any control's signal can call it. The preview
// is computed from the settings just written, so the copying has to come first.
void TGrassTab::RefreshGrassSettings() {
  settings_.strength = strength_->value();
  settings_.radius = radius_->value();
  settings_.falloff = falloff_->value();
  // Row 0 is kind 1, row 4 is kind 5. An empty box has index -1, which would give 0, and the lower
  // bound turns that into kind 1.
  settings_.kind = std::max(1, grass_type_->currentIndex() + 1);
  for (size_t i = 0; i < change_.size(); ++i)
    if (change_[i]->isChecked()) settings_.change = static_cast<int32_t>(i);
  std::vector<uint8_t> pixels = GrassPreviewPixels(kPreviewWidth, kPreviewHeight, settings_);
  // QImage only refers to the vector's memory, and the row length of 96 * 3 = 288 bytes tells it
  // that the rows are packed. The copy below gives the picture its own pixels before the vector
  // goes away.
  const QImage image(pixels.data(), kPreviewWidth, kPreviewHeight, kPreviewWidth * 3, QImage::Format_RGB888);
  preview_->setPixmap(QPixmap::fromImage(image.copy()));
}

// Shows the chosen kind's picture. When no pixels come back, the label is emptied and the error
// text becomes its tool tip, so a missing picture does not interrupt the user; a later success
// clears the tip again.
void TGrassTab::ShowKindPicture() {
  std::string error;
  TRgbaPicture p = GrassKindPicture(grass_type_->currentIndex() + 1, &error);
  if (p.pixels.empty()) {
    kind_picture_->setPixmap(QPixmap());
    kind_picture_->setToolTip(QString::fromStdString(error));
    return;
  }
  // Four bytes a pixel here, against three in the preview, so both the row length and the format
  // differ. The image is copied for the same reason: p is local.
  const QImage image(p.pixels.data(), p.width, p.height, p.width * 4, QImage::Format_RGBA8888);
  kind_picture_->setPixmap(QPixmap::fromImage(image.copy()));
  kind_picture_->setToolTip(QString());
}

void TGrassTab::ShowBrushLabel() { brush_label_->setText(settings_.brush.empty() ? QString() : QString("Brush active")); }

// --- The brush window ----------------------------------------------------------------

TFGrassBrush::TFGrassBrush(TGrassBrushSettings& settings, QWidget* parent) : QDialog(parent), settings_(settings) {
  setObjectName("TFGrassBrush");
  setWindowTitle("Grass Brush");
  QGridLayout* g = new QGridLayout(this);
  kinds_ = new QListWidget(this);
  brush_ = new QListWidget(this);
  QPushButton* add = new QPushButton("->", this);
  QPushButton* remove = new QPushButton("<-", this);
  QPushButton* clear = new QPushButton("Clear", this);
  QPushButton* close = new QPushButton("Close", this);
  percent_ = new QSpinBox(this);
  percent_->setObjectName("SEPercent");
  // A single share can be 0 to 100; how the shares fit together is left to NormaliseBrush, which
  // Refresh calls after each edit.
  percent_->setRange(0, 100);
  percent_->setSuffix(" %");
  g->addWidget(kinds_, 0, 0, 4, 1);
  g->addWidget(add, 0, 1);
  g->addWidget(remove, 1, 1);
  g->addWidget(clear, 2, 1);
  g->addWidget(brush_, 0, 2, 4, 1);
  g->addWidget(percent_, 4, 2);
  g->addWidget(close, 5, 2);
  // The left list: kinds 2..last (kind 1 takes what the brush leaves).
  for (int32_t k = 2; k <= GrassKindCount(); ++k) kinds_->addItem(GrassKindName(k));
  connect(add, &QPushButton::clicked, this, [this] { AddChosen(); });
  connect(kinds_, &QListWidget::itemDoubleClicked, this, [this] { AddChosen(); });
  connect(remove, &QPushButton::clicked, this, [this] { RemoveChosen(); });
  connect(brush_, &QListWidget::itemDoubleClicked, this, [this] { RemoveChosen(); });
  // The shared brush is emptied at once, and Refresh then rebuilds the list and disables the
  // percentage box.
  connect(clear, &QPushButton::clicked, this, [this] {
    settings_.brush.clear();
    Refresh(-1);
  });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  // Choosing an entry shows its percentage. The signal blocker matters because refreshing_ is
  // false on this path: without it the new value would run the handler below as if the user had
  // typed it.
  connect(brush_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (refreshing_ || row < 0 || row >= static_cast<int>(settings_.brush.size())) return;
    const QSignalBlocker block(percent_);
    percent_->setValue(settings_.brush[static_cast<size_t>(row)].second);
  });
  // Stores the new share in the chosen entry and refreshes with that row kept chosen. The refresh
  // normalises the brush and may set this box again; refreshing_ stops that from coming back here.
  // With no entry chosen the row is -1 and the edit is ignored.
  connect(percent_, &QSpinBox::valueChanged, this, [this](int value) {
    const int row = brush_->currentRow();
    if (refreshing_ || row < 0 || row >= static_cast<int>(settings_.brush.size())) return;
    settings_.brush[static_cast<size_t>(row)].second = value;
    Refresh(row);
  });
  Refresh(-1);
}

// The left list starts at kind 2, so its row 0 stands for kind 2 and row 3 for kind 5. When
// AddBrushKind reports success the last entry is chosen, ready for its percentage; otherwise the
// list stays as it was.
void TFGrassBrush::AddChosen() {
  const int row = kinds_->currentRow();
  if (row < 0) return;
  if (AddBrushKind(settings_.brush, row + 2)) Refresh(static_cast<int32_t>(settings_.brush.size()) - 1);
}

// Removes by row, which works because the list shows the brush entries in their own order. The
// refresh gets -1, so it chooses no entry afterwards.
void TFGrassBrush::RemoveChosen() {
  RemoveBrushEntry(settings_.brush, brush_->currentRow());
  Refresh(-1);
}

// The one place that rebuilds the list, called after each change to the brush. It normalises
// first, so the texts and the percentage box show the adjusted shares and not the raw ones. The
// flag is held for the whole rebuild because clearing the list and setting the box both send
// signals whose handlers would otherwise act on half-built rows.
void TFGrassBrush::Refresh(int32_t selected) {
  refreshing_ = true;
  NormaliseBrush(settings_.brush, selected);
  brush_->clear();
  for (const auto& [kind, percent] : settings_.brush)
    brush_->addItem(QString::number(percent) + "% " + (kind >= 1 && kind <= GrassKindCount() ? GrassKindName(kind) : QString::number(kind)));
  // Tested against the rebuilt list, so -1 or a row that is no longer there chooses nothing and
  // leaves the percentage box alone.
  if (selected >= 0 && selected < brush_->count()) {
    brush_->setCurrentRow(selected);
    percent_->setValue(settings_.brush[static_cast<size_t>(selected)].second);
  }
  percent_->setEnabled(!settings_.brush.empty());
  refreshing_ = false;
}

// --- The filter window ----------------------------------------------------------------

TFGrassFilter::TFGrassFilter(TUndoHistory& undo, QWidget* parent) : QDialog(parent), undo_(undo) {
  setObjectName("FGrassFilter");
  setWindowTitle("Grass Filter");
  setWindowFlag(Qt::WindowStaysOnTopHint);
  // The window stays open beside the main window, so the hex selection can change between two uses
  // of Apply.
  setModal(false);
  QGridLayout* g = new QGridLayout(this);
  name_ = new QLineEdit(this);
  name_->setObjectName("EdName");
  generator_ = new QRadioButton("&Generator", this);
  generator_->setObjectName("RBGenerator");
  filter_radio_ = new QRadioButton("&Filter", this);
  filter_radio_->setObjectName("RBFilter");
  terrains_ = new QListWidget(this);
  terrains_->setObjectName("LBTerrains");
  terrains_->setSelectionMode(QAbstractItemView::MultiSelection);
  slopes_ = new QListWidget(this);
  slopes_->setObjectName("LBSlopes");
  slopes_->setSelectionMode(QAbstractItemView::MultiSelection);
  // The row number is the slope class and so the second index into the filter's cells: "Flat" is
  // 0, "Slope 6" is 6.
  for (const char* caption : kSlopeCaptions) slopes_->addItem(caption);
  const auto edit = [this](const char* name) {
    QLineEdit* e = new QLineEdit(this);
    e->setObjectName(name);
    return e;
  };
  from_ = edit("EdFrom");
  to_ = edit("EdTo");
  flowers_ = edit("EdFlowers");
  convex_ = edit("EdConvex");
  concave_ = edit("EdConcave");
  object_type_ = new QComboBox(this);
  object_type_->setObjectName("CBObjectType");
  use_defaults_ = new QCheckBox("&Use Default Settings", this);
  use_defaults_->setObjectName("ChBDefault");
  object_caption_ = new QLabel("OBJECT", this);
  QHBoxLayout* rings = new QHBoxLayout();
  for (size_t i = 0; i < rings_.size(); ++i) {
    rings_[i] = new QSlider(Qt::Vertical, this);
    rings_[i]->setObjectName(QString("TB%1").arg(i));
    rings_[i]->setRange(0, kRingPositions);
    rings->addWidget(rings_[i]);
  }
  QPushButton* apply = new QPushButton("&Apply", this);
  apply->setObjectName("ButApply");
  QPushButton* load = new QPushButton("&Load", this);
  load->setObjectName("ButLoad");
  QPushButton* save = new QPushButton("&Save", this);
  save->setObjectName("ButSave");
  g->addWidget(new QLabel("Name", this), 0, 0);
  g->addWidget(name_, 0, 1, 1, 3);
  g->addWidget(generator_, 1, 0);
  g->addWidget(filter_radio_, 1, 1);
  g->addWidget(terrains_, 2, 0, 4, 2);
  g->addWidget(slopes_, 2, 2, 4, 2);
  QFormLayout* values = new QFormLayout();
  values->addRow("From", from_);
  values->addRow("To", to_);
  values->addRow("Flowers %", flowers_);
  values->addRow("Convex %", convex_);
  values->addRow("Concave %", concave_);
  g->addLayout(values, 6, 0, 1, 4);
  g->addWidget(object_type_, 7, 0, 1, 2);
  g->addWidget(use_defaults_, 7, 2, 1, 2);
  g->addWidget(object_caption_, 8, 0);
  g->addLayout(rings, 8, 1, 1, 3);
  QHBoxLayout* buttons = new QHBoxLayout();
  buttons->addWidget(apply);
  buttons->addWidget(load);
  buttons->addWidget(save);
  g->addLayout(buttons, 9, 0, 1, 4);

  // A change of selection alters no cell. It changes which cells the value fields speak for, so
  // they are read again from the filter.
  connect(terrains_, &QListWidget::itemSelectionChanged, this, [this] { RefreshControls(); });
  connect(slopes_, &QListWidget::itemSelectionChanged, this, [this] { RefreshControls(); });
  // textEdited is sent for typing and not for setText, so RefreshControls can fill these fields
  // without writing back into the cells. That is why the text handlers do without the refreshing_
  // test that the buttons, the check box and the sliders need.
  connect(from_, &QLineEdit::textEdited, this, [this](const QString& t) { SetCells(&TGrassCell::min, t); });
  connect(to_, &QLineEdit::textEdited, this, [this](const QString& t) { SetCells(&TGrassCell::max, t); });
  connect(flowers_, &QLineEdit::textEdited, this, [this](const QString& t) { SetCells(&TGrassCell::flowers, t); });
  connect(convex_, &QLineEdit::textEdited, this, [this](const QString& t) {
    bool ok = false;
    const int v = t.toInt(&ok);
    if (ok) filter_.convex = v;
  });
  connect(concave_, &QLineEdit::textEdited, this, [this](const QString& t) {
    bool ok = false;
    const int v = t.toInt(&ok);
    if (ok) filter_.concave = v;
  });
  connect(name_, &QLineEdit::textEdited, this, [this](const QString& t) { filter_.name = t.toStdString(); });
  // toggled is also sent when RefreshControls sets the button, hence the test. Switching to the
  // other radio button turns this one off, so one connection covers both choices.
  connect(generator_, &QRadioButton::toggled, this, [this](bool on) {
    if (!refreshing_) filter_.generator = on;
  });
  // Edits are stored in their slot as they are made, so switching to another object type has
  // nothing to save and just shows the other slot.
  connect(object_type_, &QComboBox::currentIndexChanged, this, [this] { RefreshControls(); });
  // Slot 0, the "Default" entry, is left out because it is what the others fall back on. The
  // refresh afterwards hides or shows the ring sliders to match.
  connect(use_defaults_, &QCheckBox::toggled, this, [this](bool on) {
    if (refreshing_) return;
    const int32_t slot = CurrentSlot();
    if (slot >= 1 && slot < static_cast<int32_t>(filter_.object_slots.size())) filter_.object_slots[static_cast<size_t>(slot)].use_defaults = on;
    RefreshControls();
  });
  // The slider is turned round: position 10 stores limit 0, position 3 stores limit 7.
  // RefreshControls applies the same subtraction, so a stored limit comes back to the position
  // that made it.
  for (size_t i = 0; i < rings_.size(); ++i)
    connect(rings_[i], &QSlider::valueChanged, this, [this, i](int position) {
      if (refreshing_) return;
      const int32_t slot = CurrentSlot();
      if (slot >= 0 && slot < static_cast<int32_t>(filter_.object_slots.size()))
        filter_.object_slots[static_cast<size_t>(slot)].limits[i] = static_cast<uint8_t>(kRingPositions - position);
    });
  connect(apply, &QPushButton::clicked, this, [this] { Apply(); });
  connect(save, &QPushButton::clicked, this, [this] { Save(); });
  connect(load, &QPushButton::clicked, this, [this] {
    const QString path = QFileDialog::getOpenFileName(this, "Load", QString::fromStdString(folder + "/" + filter_.name + ".egf"),
                                                      "editor grass filters (*.egf)");
    // A cancelled file dialog returns an empty path, and the filter stays as it is.
    if (!path.isEmpty()) LoadFrom(path.toStdString());
  });
  script_editor::LoadEdFormPlace(*this);  // where it was last
}

// The lists are filled on the first show and not in the constructor, so the definitions need not
// be loaded when the window is created. It happens once, which keeps the user's filter and
// selections when the window is closed and opened again. It also replaces filter_ with the default
// one, so a filter put in before the first show is lost.
void TFGrassFilter::showEvent(QShowEvent* event) {
  if (!shown_once_) {
    shown_once_ = true;
    // Selecting rows one by one would otherwise call RefreshControls for each, while filter_ does
    // not yet hold the default filter. One call after the filling takes their place.
    const QSignalBlocker bt(terrains_), bs(slopes_), bo(object_type_);
    terrains_->clear();
    for (int32_t k = 1; k <= simulation::Definitions.def_max_grounds; ++k) {
      terrains_->addItem(QString::fromStdString(
          simulation::definition_display_name(simulation::Definitions.def_grounds.grounds[static_cast<size_t>(k)].name)));
      terrains_->item(k - 1)->setSelected(true);
    }
    // Starts with all terrains but just the flat slope selected, so a first edit of "From" reaches
    // the flat cell of each selected terrain.
    for (int i = 0; i < slopes_->count(); ++i) slopes_->item(i)->setSelected(i == 0);
    object_type_->clear();
    // The order of entries is the order of the filter's slots: 0 default, 1 buildings, then the
    // environment kinds, so kind 1 is slot 2 and kind 5 is slot 6. CurrentSlot relies on this.
    object_type_->addItem("Default");
    object_type_->addItem("Buildings");
    for (int32_t e = 1; e <= simulation::Definitions.def_max_enviroments; ++e)
      object_type_->addItem(QString::fromStdString(
          simulation::definition_display_name(simulation::Definitions.def_enviroments.types[static_cast<size_t>(e)].name)));
    object_type_->setCurrentIndex(0);
    filter_ = DefaultGrassFilter(simulation::Definitions.def_max_enviroments);
    RefreshControls();
  }
  QDialog::showEvent(event);
}

// Reports that the window became active and then passes the event on, so the dialog's own handling
// still takes place. The callback may be left empty.
bool TFGrassFilter::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate && activated) activated();
  return QDialog::event(event);
}

// An object box that is still empty has index -1, which counts as the default slot 0.
int32_t TFGrassFilter::CurrentSlot() const { return std::max(0, object_type_->currentIndex()); }

// Copies the filter into the controls, never the other way. Anything that changes filter_ from
// outside the controls, as LoadFrom does, calls this afterwards. The flag has to span the whole
// method, since checking buttons and moving sliders sends signals.
void TFGrassFilter::RefreshControls() {
  refreshing_ = true;
  name_->setText(QString::fromStdString(filter_.name));
  generator_->setChecked(filter_.generator);
  filter_radio_->setChecked(!filter_.generator);
  // The common value of the chosen (kind, slope) cells, empty when they differ.
  const auto common = [this](int32_t TGrassCell::*field) -> QString {
    bool first = true, same = true;
    int32_t value = 0;
    for (int i = 0; i < terrains_->count() && i < kFilterGroundKinds; ++i) {
      if (!terrains_->item(i)->isSelected()) continue;
      for (int g = 0; g < slopes_->count(); ++g) {
        if (!slopes_->item(g)->isSelected()) continue;
        // Terrain rows start at 0 but the cells count ground kinds from 1, so row 0 reads
        // cells[1]. Slopes need no shift. SetCells uses the same indexing and has to stay in step.
        const int32_t v = filter_.cells[static_cast<size_t>(i) + 1][static_cast<size_t>(g)].*field;
        if (first) value = v;
        same = same && (first || v == value);
        first = false;
      }
    }
    return first || !same ? QString() : QString::number(value);
  };
  // A cell needs both a terrain and a slope, so with either list unselected the three fields are
  // emptied and disabled.
  const bool any = !terrains_->selectedItems().isEmpty() && !slopes_->selectedItems().isEmpty();
  for (QLineEdit* e : {from_, to_, flowers_}) e->setEnabled(any);
  from_->setText(any ? common(&TGrassCell::min) : QString());
  to_->setText(any ? common(&TGrassCell::max) : QString());
  flowers_->setText(any ? common(&TGrassCell::flowers) : QString());
  convex_->setText(QString::number(filter_.convex));
  concave_->setText(QString::number(filter_.concave));
  const int32_t slot = CurrentSlot();
  // The object box can name a slot that the filter does not hold, for instance before the first
  // show has set the default filter. The sliders then keep their positions instead of reading past
  // the end.
  const bool valid = slot < static_cast<int32_t>(filter_.object_slots.size());
  use_defaults_->setVisible(slot != kSlotDefault);
  const bool defaults = valid && slot != kSlotDefault && filter_.object_slots[static_cast<size_t>(slot)].use_defaults;
  use_defaults_->setChecked(defaults);
  // A slot that uses the defaults has no limits of its own to edit, so its caption and sliders
  // disappear. Their stored limits are kept and return when the box is unticked.
  object_caption_->setVisible(!defaults);
  for (size_t i = 0; i < rings_.size(); ++i) {
    rings_[i]->setVisible(!defaults);
    if (valid) rings_[i]->setValue(kRingPositions - filter_.object_slots[static_cast<size_t>(slot)].limits[i]);
  }
  refreshing_ = false;
}

// Writes one number into the given field of each selected cell; three terrains and two slopes
// change six cells. The text is parsed first, so a field that is empty or holds a lone minus sign
// while being typed leaves the cells untouched.
void TFGrassFilter::SetCells(int32_t TGrassCell::*field, const QString& text) {
  bool ok = false;
  const int v = text.toInt(&ok);
  if (!ok) return;  // text that is no whole number changes nothing
  for (int i = 0; i < terrains_->count() && i < kFilterGroundKinds; ++i) {
    if (!terrains_->item(i)->isSelected()) continue;
    for (int g = 0; g < slopes_->count(); ++g)
      if (slopes_->item(g)->isSelected()) filter_.cells[static_cast<size_t>(i) + 1][static_cast<size_t>(g)].*field = v;
  }
}

// The undo snapshot has to be taken before the generator overwrites the grass. The movement data
// is rebuilt from the new grass, and the redraw callback, which may be empty, comes last.
void TFGrassFilter::Apply() {
  undo_.PushUndoGrass("Apply Grass Filter");
  GenerateGrass(filter_);
  simulation::RebuildMovementData();
  if (grass_changed) grass_changed();
}

// Writes the whole filter to a temporary file beside the target and then renames it, so a failed
// write leaves an earlier file of that name as it was. Each failure is shown to the user and gives
// false.
bool TFGrassFilter::Save() {
  // The name becomes one file name in the filter folder, nothing more.
  std::string name = filter_.name;
  if (!foundation::IsPlainComponent(name)) {
    QMessageBox::critical(this, "Error", QString::fromStdString("\"" + name + "\" is not a file name"));
    return false;
  }
  std::error_code ec;
  // An error here is not reported on its own: without the folder the temporary file cannot be
  // opened, and the check after writing catches that.
  std::filesystem::create_directories(folder, ec);
  const std::filesystem::path path = std::filesystem::path(folder) / (name + ".egf");
  const std::filesystem::path temporary = path.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << GrassFilterText(filter_, std::min(kFilterGroundKinds, simulation::Definitions.def_max_grounds));
    // Flushing pushes the buffered text out before the stream is tested, so a full disk shows up
    // here and not unnoticed in the destructor. The test also covers a file that could not be
    // opened.
    out.flush();
    if (!out) {
      QMessageBox::critical(this, "Error", QString::fromStdString("Cannot write " + temporary.string()));
      std::filesystem::remove(temporary, ec);
      return false;
    }
  }
  // The inner scope has closed the stream by now; Windows does not normally rename a file that is
  // still open.
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    // The message is built before the temporary file is removed, because remove reuses ec and
    // would replace the reason.
    QMessageBox::critical(this, "Error", QString::fromStdString("Cannot write " + path.string() + ": " + ec.message()));
    std::filesystem::remove(temporary, ec);
    return false;
  }
  return true;
}

// Reads the whole file as bytes and lets ReadGrassFilter parse them into filter_, with the same
// limit on ground kinds that Save writes with. An EQuelError is shown and gives false; on success
// the controls are filled again.
bool TFGrassFilter::LoadFrom(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  // A file that cannot be opened adds nothing to the text, so the parser is then given an empty
  // span.
  text << in.rdbuf();
  const std::string bytes = text.str();
  try {
    ReadGrassFilter(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), path,
                    std::min(kFilterGroundKinds, simulation::Definitions.def_max_grounds),
                    simulation::Definitions.def_max_enviroments, filter_);
  } catch (const foundation::EQuelError& e) {
    QMessageBox::critical(this, "Error", e.what());
    return false;
  }
  RefreshControls();
  return true;
}

}  // namespace editor
