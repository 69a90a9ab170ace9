// The main window's "&Selection" menu (select all, none, invert, expand,
// contract, copy, paste and the paste mode) and the paste-mode window.
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QMenu>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editor/core/selection_ops.h"
#include "editor/edit_view_panel.h"
#include "editor/main_window.h"
#include "editor/selection_windows.h"
#include "map/model/heights.h"
#include "map/model/map_grid.h"
#include "map/view/map_view.h"

namespace editor {

// The window has no OK button: each click writes straight into the selection it was given, so the
// next paste uses it. The selection is held by reference and must outlive the window.
TFEdPasteMode::TFEdPasteMode(TMapSelection& selection, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), selection_(selection) {
  setWindowTitle("Paste Mode");
  setObjectName("FEdPasteMode");
  auto* group_box = new QGroupBox(" Paste Mode ", this);
  auto* group_layout = new QVBoxLayout(group_box);
  Modes = new QButtonGroup(this);
  const char* captions[5] = {"Lower terrain", "Raise terrain", "Add (copy terrain)", "Subtract (bore a hole)", "Set"};
  // The mode serves as caption index and as button id, so the captions must follow the order of
  // the constants, and those must stay within 0 to 4.
  for (int mode = kPasteLower; mode <= kPasteSet; ++mode) {
    auto* button = new QRadioButton(captions[mode], group_box);
    Modes->addButton(button, mode);
    group_layout->addWidget(button);
  }
  // A paste moves the copied objects, environment and sources with the terrain.
  CopyUnits = new QCheckBox("Copy units", this);
  CopyUnits->setObjectName("CopyUnits");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group_box);
  layout->addWidget(CopyUnits);
  // idClicked comes from user clicks and not from setChecked, so filling in the buttons in
  // showEvent does not write the mode back.
  connect(Modes, &QButtonGroup::idClicked, this, [this](int mode) { selection_.paste_mode = mode; });
  connect(CopyUnits, &QCheckBox::toggled, this, [this](bool on) { selection_.copy_units = on; });
}

// Read anew at each showing, because the window is made once and the selection's settings can
// change while it is hidden.
void TFEdPasteMode::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A mode without a button gives null, and the buttons then stay as they were.
  if (QAbstractButton* b = Modes->button(selection_.paste_mode)) b->setChecked(true);
  CopyUnits->setChecked(selection_.copy_units);
}

void TFEdMain::ShowRemoveUnits() {
  // The panel's object may be among those removed.
  unit_panel_.Cancel();
  remove_units_window_->exec();
}

// Makes the two helper windows as well as the items, so it must run before ShowRemoveUnits or the
// paste mode item can be used.
void TFEdMain::BuildSelectionMenu(QMenu* menu) {
  TMapSelection& selection = tools_.selection;
  paste_mode_window_ = new TFEdPasteMode(selection, this);
  remove_units_window_ = new TFRemoveUnits(this);
  // ShowRemoveUnits cancels the panel's object before the window opens. It is cancelled again
  // after a removal, before the list and the view are refreshed.
  remove_units_window_->removed = [this] {
    unit_panel_.Cancel();
    UnitsChanged();
  };
  // The common end of the commands that change the selection: the marks go to all nodes first, so
  // the redraw shows them. The handlers keep copies of it, since this local is gone when they run.
  const auto selection_changed = [this] {
    ShowSelectionOnAllNodes();
    map::RequestViewRedraw();
    ViewImage()->DrawFrame();
    UpdateHexInfo();
    UpdateMenus();
  };
  const auto add = [&](const char* caption, QKeySequence keys, auto command) {
    QAction* a = menu->addAction(caption);
    if (!keys.isEmpty()) a->setShortcut(keys);
    connect(a, &QAction::triggered, this, command);
    return a;
  };
  struct TAllOp {
    const char* caption;
    QKeySequence keys;
    const char* undo_name;
    int32_t op;
  };
  for (const TAllOp& o : {TAllOp{"&All", QKeySequence(Qt::CTRL | Qt::Key_A), "Select All", kSelectAdd},
                          TAllOp{"&None", QKeySequence(Qt::CTRL | Qt::Key_D), "Select None", kSelectRemove},
                          TAllOp{"&Invert", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I), "Invert Selection",
                                 kSelectToggle}})
    add(o.caption, o.keys, [this, o, selection_changed] {
      // The snapshot is taken before the change, so that undo brings back the selection as it was.
      tools_.undo.PushUndoSelection(o.undo_name);
      TMapSelection::SelectAllHexes(o.op);
      selection_changed();
    });
  // Whether the selected hexes are drawn marked.
  hide_selection_action_ = add("&Hide", QKeySequence(Qt::CTRL | Qt::Key_H), [this] {
    // Just the drawing changes; the hexes stay selected.
    overlay_.selection_shown = !overlay_.selection_shown;
    map::RequestViewRefresh();
    ViewImage()->DrawFrame();
    UpdateMenus();
  });
  menu->addSeparator();
  add("&Expand", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E), [this, selection_changed] {
    tools_.undo.PushUndoSelection("Expand Selection");
    TMapSelection::ExpandSelection();
    selection_changed();
  });
  add("&Contract", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), [this, selection_changed] {
    tools_.undo.PushUndoSelection("Contract Selection");
    TMapSelection::ContractSelection();
    selection_changed();
  });
  // The unreachable mark of every selected hex, which the overlay shows.
  for (const auto& [caption, mark] : {std::pair<const char*, uint8_t>{"&Set unreachable", 1}, {"Set &reachable", 0}})
    add(caption, QKeySequence(), [this, mark = mark] {
      if (map::MapModel.CurrentMap == nullptr) return;
      map::ForEachHexIn(nullptr, [mark](int32_t c, int32_t r) {
        // Bit 0 of selection means selected and the other bits are ignored: a value of 3 is
        // marked, a value of 2 is not.
        if (map::Hex(c, r).selection & 1) map::Hex(c, r).blocked = mark;
      });
      map::RequestViewRefresh();
      ViewImage()->DrawFrame();
    });
  menu->addSeparator();
  add("Copy", QKeySequence(), [this] {
    tools_.selection.CopySelection();
    UpdateMenus();
  });
  paste_action_ = add("Paste", QKeySequence(), [this] {
    // The next press of the hand selection pastes.
    tools_.selection.paste_pending = true;
    // The selection tool must be the active hand, or that press would go to another tool.
    tools_.ToolHandClick(kToolSelection);
    UpdateMenus();
  });
  add("Paste mode", QKeySequence(), [this] {
    // The window is not modal, so it can stay open between pastes. If it is already open, raise
    // brings it to the front.
    paste_mode_window_->show();
    paste_mode_window_->raise();
  });
}

}  // namespace editor
