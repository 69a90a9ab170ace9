// The main window's tabs beside the view (the unit panel, the unit list, the
// grass, environment and areas tabs) and the grass filter window, bound to the
// tools and to the view.
#include <QAction>
#include <QMenu>
#include <QStatusBar>

#include <string_view>
#include <QDockWidget>
#include <QTabWidget>

#include "editor/area_tab_window.h"
#include "editor/core/edit_view.h"
#include "editor/core/selection_ops.h"
#include "editor/core/editor_core_hooks.h"
#include "editor/edit_view_panel.h"
#include "editor/environment_tab_window.h"
#include "editor/grass_windows.h"
#include "editor/main_window.h"
#include "editor/unit_panel_window.h"
#include "foundation/game_tables.h"
#include "map/model/hex_geometry.h"
#include "map/view/map_view.h"
#include "map/drawers/explosions.h"
#include "simulation/unit_sight.h"

namespace editor {

// Builds the tabs and joins them through callbacks: a tab reports a change, and the window
// redraws, switches tabs or passes the change on. The tools, the unit panel and
// grass_filter_action_ must exist before the call.
void TFEdMain::BuildPageControl() {
  QDockWidget* dock = new QDockWidget("Properties", this);
  dock->setObjectName("PageControlDock");
  // Without features the dock cannot be closed, moved or floated.
  dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
  page_control_ = new QTabWidget(dock);
  page_control_->setObjectName("PageControl");
  // Both unit tabs work on the same unit_panel_, so an object picked in the list can be shown in
  // the first tab without being handed over.
  units_tab_ = new TUnitPanelTab(unit_panel_, page_control_);
  unit_list_tab_ = new TUnitListTab(unit_panel_, page_control_);
  grass_tab_ = new TGrassTab(tools_.grass, page_control_);
  page_control_->addTab(units_tab_, "Units");
  page_control_->addTab(unit_list_tab_, "Unit List");
  page_control_->addTab(grass_tab_, "Grass");
  environment_tab_ = new TEnvironmentTab(tools_.environment, page_control_);
  page_control_->addTab(environment_tab_, "Environment");
  areas_tab_ = new TAreasTab(tools_.undo, page_control_);
  page_control_->addTab(areas_tab_, "Areas");
  // The area colours are summed before the redraw, or the frame would still show the old ones.
  areas_tab_->areas_changed = [this] {
    SumAreaColours();
    map::RequestViewRedraw();
    ViewImage()->DrawFrame();
    UpdateHexInfo();
    UpdateMenus();
  };
  // The grass settings are read again whenever the tab comes to the front. The connection is made
  // after the tabs were added, so adding the first one does not set it off.
  connect(page_control_, &QTabWidget::currentChanged, this, [this] {
    if (page_control_->currentWidget() == grass_tab_) grass_tab_->RefreshGrassSettings();
  });

  // The grass filter window, from the Windows menu; it stays on top.
  grass_filter_ = new TFGrassFilter(tools_.undo, this);
  // Using the filter window makes grass the active tool, so the next click in the view works with
  // it.
  grass_filter_->activated = [this] {
    tools_.ToolHandClick(kToolGrass);
    UpdateMenus();
  };
  grass_filter_->grass_changed = [this] {
    map::RequestViewRedraw();
    ViewImage()->DrawFrame();
    UpdateMenus();
  };
  connect(grass_filter_action_, &QAction::triggered, this, [this] { ShowToolWindow(TToolWindow::kGrassFilter); });
  dock->setWidget(page_control_);
  addDockWidget(Qt::RightDockWidgetArea, dock);

  // One handler serves both tabs, so either can bring a hex to the middle of the view.
  const auto focus = [this](int32_t column, int32_t row) { CentreViewOnHex(column, row); };
  units_tab_->focus_hex = focus;
  unit_list_tab_->focus_hex = focus;
  units_tab_->units_changed = [this] { UnitsChanged(); };
  unit_list_tab_->units_changed = [this] { UnitsChanged(); };
  unit_list_tab_->remove_all = [this] { ShowRemoveUnits(); };
  // The values are filled in before the tab comes to the front, so it does not appear with those
  // of the previous object.
  unit_list_tab_->edit_started = [this] {
    units_tab_->ShowValues();
    page_control_->setCurrentWidget(units_tab_);
  };
  // The unit tool creates, picks, turns and removes through the panel; the
  // range marks take the panel's current unit.
  EditorCoreHooks.tools.unit_tool = [this](int32_t button, uint32_t shift, int32_t column, int32_t row) {
    // The result tells the caller whether anything changed. The tab comes forward just when an
    // object is being edited, so a click that leaves none keeps the current tab.
    const bool changed = unit_panel_.UnitToolAt(button, shift, column, row);
    units_tab_->ShowValues();
    if (unit_panel_.Editing()) page_control_->setCurrentWidget(units_tab_);
    return changed;
  };
  EditorCoreHooks.tools.units_changed = [this] { UnitsChanged(); };
  // Taken anew each time the tab shows its values, so the range marks follow the object in the
  // panel.
  units_tab_->values_shown = [this] { tools_.range_unit = RangeUnitOfPanel(unit_panel_.values); };
  units_tab_->image_saved = [this](const std::string& folder) {
    statusBar()->showMessage(QString::fromStdString("The vehicle's pictures are in " + folder));
  };
}

// MapStarted calls this for each new map, because the lists and grids in the tabs would otherwise
// still show the previous one.
void TFEdMain::ReloadTabs() {
  units_tab_->Reload();
  unit_list_tab_->Refresh();
  grass_tab_->FillGrassTypes();
  environment_tab_->FillEnvironmentSets();
  areas_tab_->RefreshAreaGrid();
}

// The menu items go through the same click handlers as the tab, so both ways give the same result.
void TFEdMain::BuildAreasMenu(QMenu* menu) {
  const auto add = [&](const char* caption, QKeySequence keys, auto command) {
    QAction* a = menu->addAction(caption);
    if (!keys.isEmpty()) a->setShortcut(keys);
    connect(a, &QAction::triggered, this, command);
  };
  add("&Create New Area", QKeySequence(Qt::ALT | Qt::Key_Insert), [this] { areas_tab_->CreateClick(); });
  add("&Delete Area", QKeySequence(Qt::ALT | Qt::Key_Delete), [this] { areas_tab_->DeleteClick(); });
  menu->addSeparator();
  // Area to selection and selection to area: replace, add, subtract, combine.
  struct TAreaItem {
    const char* caption;
    QKeySequence keys;
    // The modifier passed to the handler as if that key were held: none replaces, Shift adds, Alt
    // subtracts and Ctrl combines.
    uint32_t shift;
    // True changes the selection from the area, false changes the area from the selection.
    bool to_selection;
  };
  for (const TAreaItem& i : {TAreaItem{"&Select Area", QKeySequence(), 0, true},
                             TAreaItem{"&Add Area to Selection", QKeySequence(Qt::SHIFT | Qt::Key_End), kShiftKey, true},
                             TAreaItem{"&Sub Area from Selection", QKeySequence(Qt::ALT | Qt::Key_End), kAltKey, true},
                             TAreaItem{"C&ombine Area with Selection", QKeySequence(Qt::CTRL | Qt::Key_End), kCtrlKey, true},
                             TAreaItem{"&Redefine Area", QKeySequence(), 0, false},
                             TAreaItem{"Add S&election to Area", QKeySequence(Qt::SHIFT | Qt::Key_Home), kShiftKey, false},
                             TAreaItem{"S&ub Selection from Area", QKeySequence(Qt::ALT | Qt::Key_Home), kAltKey, false},
                             TAreaItem{"C&ombine Selection with Area", QKeySequence(Qt::CTRL | Qt::Key_Home), kCtrlKey,
                                       false}}) {
    // The line between the two groups is found by the caption, so a renamed item needs the same
    // change here.
    if (!i.to_selection && std::string_view(i.caption) == "&Redefine Area") menu->addSeparator();
    // The item is captured by value, because the list it comes from is gone when the click
    // arrives.
    add(i.caption, i.keys, [this, i] {
      if (i.to_selection) {
        areas_tab_->SelectClick(i.shift);
      } else {
        areas_tab_->ModifyClick(i.shift);
      }
    });
  }
  menu->addSeparator();
  add("Sho&w All Areas", QKeySequence(), [this] { areas_tab_->ShowAllClick(true); });
  add("&Hide All Areas", QKeySequence(), [this] { areas_tab_->ShowAllClick(false); });
}

// The list is refreshed even without a map; just the drawing needs one.
void TFEdMain::UnitsChanged() {
  unit_list_tab_->Refresh();
  if (map::MapModel.CurrentMap == nullptr) return;
  map::RequestViewRedraw();
  ViewImage()->DrawFrame();
}

// Does nothing without a map. The origin is set first, so that the scroll bars and the frame use
// the new position.
void TFEdMain::CentreViewOnHex(int32_t column, int32_t row) {
  if (map::MapModel.CurrentMap == nullptr) return;
  const map::TPoint p = map::hex2pixel(column, row);
  // Half the view, scaled by the zoom into map pixels, is taken from the hex position. For a hex
  // at x 5000, a view 800 wide and zoom 2, the left edge is 5000 - 800 * 2 / 2 = 4200.
  SetEditViewOrigin(p.x - ViewImage()->width() * ViewImage()->zoom / 2, p.y - ViewImage()->height() * ViewImage()->zoom / 2);
  panel_->UpdateScrollBars();
  map::RequestViewRedraw();
  ViewImage()->DrawFrame();
}

}  // namespace editor
