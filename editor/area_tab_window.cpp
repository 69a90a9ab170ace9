/*
 * Shows the map's areas in a table, with a panel for editing the current one and buttons that
 * create, delete, select, modify, show or hide areas. The tab keeps no copy of the areas: handlers
 * write to the map model or call the area operations, and RefreshAreaGrid then reads the model
 * back into the table and, through ShowCurrent, into the panel. Area numbers start at 1 while rows
 * start at 0, and a current area of 0 means that none is chosen. The filling_ flag is on while the
 * widgets are being written, so that their signals are not taken for the user's edits.
 */
#include "editor/area_tab_window.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "editor/core/area_tab.h"
#include "editor/core/selection_ops.h"
#include "foundation/random_streams.h"
#include "map/model/areas.h"
#include "map/model/map_grid.h"

namespace editor {

namespace {

// The red part is in the lowest byte: 0xFF8000 gives red 0, green 128, blue 255.
QColor AreaQColour(int32_t colour) { return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF); }

// The selection keys held now, as the selection operations read them.
uint32_t HeldKeys() {
  const Qt::KeyboardModifiers m = QApplication::keyboardModifiers();
  return (m & Qt::ShiftModifier ? kShiftKey : 0) | (m & Qt::AltModifier ? kAltKey : 0) |
         (m & Qt::ControlModifier ? kCtrlKey : 0);
}

constexpr int kAreaColumns = 5;
// The first character of an entry is the key stored in the area, except for entry 0, which stands
// for a space. The digit 0 comes last, at index 10, so an index is not always its digit.
constexpr const char* kShortcutItems[11] = {"No", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};

}  // namespace

TAreasTab::TAreasTab(TUndoHistory& undo, QWidget* parent) : QWidget(parent), undo_(undo) {
  setObjectName("TabSheet3");
  SG = new QTableWidget(0, kAreaColumns, this);
  SG->setObjectName("SG");
  SG->setHorizontalHeaderLabels({"Visible", "Name", "Color", "Shortcut", "Minimap"});
  // Cells are read-only; an area is edited through the panel below the table.
  SG->setEditTriggers(QAbstractItemView::NoEditTriggers);
  SG->setSelectionBehavior(QAbstractItemView::SelectRows);
  SG->verticalHeader()->hide();
  const int widths[kAreaColumns] = {40, 135, 30, 50, 50};
  for (int c = 0; c < kAreaColumns; ++c) SG->setColumnWidth(c, widths[c]);

  PanArea = new QWidget(this);
  auto* form = new QFormLayout(PanArea);
  EdAreaName = new QLineEdit(PanArea);
  EdAreaName->setObjectName("EdAreaName");
  CBAreaShortcut = new QComboBox(PanArea);
  for (const char* item : kShortcutItems) CBAreaShortcut->addItem(item);
  CBAreaMMap = new QComboBox(PanArea);
  for (int v = 0; v <= 10; ++v) CBAreaMMap->addItem(QString::number(v));
  PanColorArea = new QPushButton(PanArea);
  PanColorArea->setToolTip("Color of the area in EDITOR");
  ImVisArea = new QPushButton("Visible", PanArea);
  ImVisArea->setCheckable(true);
  ImVisArea->setToolTip("Alt: show only this area");
  form->addRow("Name", EdAreaName);
  form->addRow("Shortcut", CBAreaShortcut);
  form->addRow("Area on minimap", CBAreaMMap);
  form->addRow("Color", PanColorArea);
  form->addRow(ImVisArea);

  auto* buttons = new QGridLayout;
  const auto button = [&](const char* caption, int row, int column) {
    auto* b = new QPushButton(caption, this);
    buttons->addWidget(b, row, column);
    return b;
  };
  QPushButton* select = button("Select", 0, 0);
  QPushButton* create = button("Create", 0, 1);
  QPushButton* show_all = button("Show All", 0, 2);
  QPushButton* modify = button("Modify", 1, 0);
  QPushButton* remove = button("Delete", 1, 1);
  QPushButton* hide_all = button("Hide All", 1, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(SG, 1);
  layout->addWidget(PanArea);
  layout->addLayout(buttons);

  // Select and Modify act on the press, with the keys held then.
  connect(select, &QPushButton::pressed, this, [this] { SelectClick(HeldKeys()); });
  connect(modify, &QPushButton::pressed, this, [this] { ModifyClick(HeldKeys()); });
  connect(create, &QPushButton::clicked, this, [this] { CreateClick(); });
  connect(remove, &QPushButton::clicked, this, [this] { DeleteClick(); });
  connect(show_all, &QPushButton::clicked, this, [this] { ShowAllClick(true); });
  connect(hide_all, &QPushButton::clicked, this, [this] { ShowAllClick(false); });
  // Row 2 makes area 3 current. With no areas the table still has one blank row, which the test
  // against AreaCount turns away.
  connect(SG, &QTableWidget::currentCellChanged, this, [this](int row) {
    if (filling_ || row < 0 || row >= map::MapModel.AreaCount) return;
    SetCurrentArea(row + 1);
    ShowCurrent();
  });
  // textEdited comes from typing only, so the setText in ShowCurrent does not lead back here.
  connect(EdAreaName, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (filling_ || CurrentArea() == 0) return;
    map::AreaAt(CurrentArea()).name = text.toStdString();
    RefreshAreaGrid();
    Changed();
  });
  // activated comes only from the user's choice, so ShowCurrent can set the index without storing
  // a key again.
  connect(CBAreaShortcut, &QComboBox::activated, this, [this](int index) {
    if (CurrentArea() == 0) return;
    SetAreaHotKey(CurrentArea(), index == 0 ? ' ' : kShortcutItems[index][0]);
    RefreshAreaGrid();
  });
  connect(CBAreaMMap, &QComboBox::activated, this, [this](int index) {
    if (CurrentArea() == 0) return;
    map::AreaAt(CurrentArea()).show_value = static_cast<uint8_t>(index);
    RefreshAreaGrid();
  });
  connect(PanColorArea, &QPushButton::clicked, this, [this] {
    if (CurrentArea() == 0) return;
    const QColor chosen = QColorDialog::getColor(AreaQColour(map::AreaAt(CurrentArea()).colour), this);
    // A cancelled dialog returns an invalid colour, and the area keeps its own.
    if (!chosen.isValid()) return;
    // Packs the bytes in the order AreaQColour reads them: red 255, green 128, blue 0 become
    // 0x0080FF.
    map::AreaAt(CurrentArea()).colour = chosen.red() | chosen.green() << 8 | chosen.blue() << 16;
    RefreshAreaGrid();
    Changed();
  });
  connect(ImVisArea, &QPushButton::clicked, this, [this] {
    ToggleCurrentAreaVisible((HeldKeys() & kAltKey) != 0);
    // The click has already flipped the button; the refresh sets it again from the area's
    // editor_flag.
    RefreshAreaGrid();
    Changed();
  });
  RefreshAreaGrid();
}

void TAreasTab::RefreshAreaGrid() {
  // Setting the current cell below emits currentCellChanged, which would otherwise change the
  // current area during the refill.
  filling_ = true;
  const int32_t count = map::MapModel.AreaCount;
  // Keeps one row even without areas; the fresh items put into row 0 wipe what a deleted last area
  // showed there.
  SG->setRowCount(std::max(count, 1));
  for (int c = 0; c < kAreaColumns; ++c) SG->setItem(0, c, new QTableWidgetItem);
  for (int32_t n = 1; n <= count; ++n) {
    const map::tarea& a = map::AreaAt(n);
    const int row = n - 1;
    SG->setItem(row, 0, new QTableWidgetItem(a.editor_flag != 0 ? "Yes" : ""));
    SG->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(a.name)));
    auto* colour = new QTableWidgetItem;
    colour->setBackground(AreaQColour(a.colour));
    SG->setItem(row, 2, colour);
    SG->setItem(row, 3, new QTableWidgetItem(a.hot_key == ' ' ? QString() : QString(QChar(a.hot_key))));
    SG->setItem(row, 4, new QTableWidgetItem(QString::number(a.show_value)));
  }
  const int32_t current = CurrentArea();
  PanArea->setVisible(current != 0);
  SG->setCurrentCell(current != 0 ? current - 1 : 0, 1);
  if (map::MapModel.CurrentMap != nullptr) map::ShowAllAreasOnMap();
  filling_ = false;
  ShowCurrent();
}

void TAreasTab::ShowCurrent() {
  const int32_t n = CurrentArea();
  PanArea->setVisible(n != 0);
  if (n == 0) return;
  // The earlier value is put back at the end, so a call made during a refill would not switch the
  // guard off too soon.
  const bool was_filling = filling_;
  filling_ = true;
  const map::tarea& a = map::AreaAt(n);
  EdAreaName->setText(QString::fromStdString(a.name));
  // The list ends at 10, so a stored 25 is shown as 10 while the area keeps 25.
  CBAreaMMap->setCurrentIndex(std::min<int>(a.show_value, 10));
  // Stays at 0, the "No" entry, when the area's key is a space or matches no entry.
  int key_index = 0;
  for (int i = 1; i < 11; ++i)
    if (kShortcutItems[i][0] == a.hot_key) key_index = i;
  CBAreaShortcut->setCurrentIndex(key_index);
  ImVisArea->setChecked(a.editor_flag != 0);
  PanColorArea->setStyleSheet(QString("background-color: %1").arg(AreaQColour(a.colour).name()));
  filling_ = was_filling;
}

void TAreasTab::Changed() {
  // The callback is optional; without one the change is simply not reported.
  if (areas_changed) areas_changed();
}

void TAreasTab::CreateClick() {
  // A result of 0 means that no area was made, so there is nothing to refresh or report.
  if (CreateAreaFromSelection([](int32_t n) { return foundation::RandStream2(n); }) == 0) return;
  RefreshAreaGrid();
  Changed();
}

void TAreasTab::DeleteClick() {
  DeleteCurrentArea();
  RefreshAreaGrid();
  Changed();
}

void TAreasTab::SelectClick(uint32_t shift) {
  // Of the button handlers, this one alone passes on the undo history, and it leaves the table as
  // it was.
  SelectCurrentArea(undo_, shift);
  Changed();
}

void TAreasTab::ModifyClick(uint32_t shift) {
  ModifyCurrentArea(shift);
  RefreshAreaGrid();
  Changed();
}

void TAreasTab::ShowAllClick(bool visible) {
  SetAllAreasVisible(visible);
  RefreshAreaGrid();
  Changed();
}

}  // namespace editor
