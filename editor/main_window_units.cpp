// The main window's unit tabs: the unit panel and the unit list beside the view,
// bound to the unit tool and to the view.
#include <QDockWidget>
#include <QTabWidget>

#include "editor/core/edit_view.h"
#include "editor/core/editor_core_hooks.h"
#include "editor/edit_view_panel.h"
#include "editor/main_window.h"
#include "editor/unit_panel_window.h"
#include "foundation/game_tables.h"
#include "map/model/hex_geometry.h"
#include "map/view/map_view.h"
#include "map/drawers/explosions.h"
#include "simulation/unit_sight.h"

namespace editor {

// Both tabs are built over the same unit_panel_, which is how a change made through one can show
// in the other. The dock's object name is also a lookup key: the "Right" item of the view menu
// finds the dock by it.
void TFEdMain::BuildPageControl() {
  QDockWidget* dock = new QDockWidget("Properties", this);
  dock->setObjectName("PageControlDock");
  dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
  page_control_ = new QTabWidget(dock);
  page_control_->setObjectName("PageControl");
  units_tab_ = new TUnitPanelTab(unit_panel_, page_control_);
  unit_list_tab_ = new TUnitListTab(unit_panel_, page_control_);
  page_control_->addTab(units_tab_, "Units");
  page_control_->addTab(unit_list_tab_, "Unit List");
  dock->setWidget(page_control_);
  addDockWidget(Qt::RightDockWidgetArea, dock);

  unit_panel_.events.materialize = [](int32_t x, int32_t y) { map::StartMaterialization(x, y, false); };
  const auto focus = [this](int32_t column, int32_t row) { CentreViewOnHex(column, row); };
  units_tab_->focus_hex = focus;
  unit_list_tab_->focus_hex = focus;
  units_tab_->units_changed = [this] { UnitsChanged(); };
  unit_list_tab_->units_changed = [this] { UnitsChanged(); };
  unit_list_tab_->edit_started = [this] {
    units_tab_->ShowValues();
    page_control_->setCurrentWidget(units_tab_);
  };
  // The unit tool creates, picks, turns and removes through the panel; the
  // range marks take the panel's current unit.
  tools_.unit_tool = [this](int32_t button, uint32_t shift, int32_t column, int32_t row) {
    // The tool acts first and the tab shows its values afterwards, so the tab shows the result of
    // the click. The Units tab comes to the front only while the panel is editing; other clicks
    // leave the open tab alone.
    const bool changed = unit_panel_.UnitToolAt(button, shift, column, row);
    units_tab_->ShowValues();
    if (unit_panel_.Editing()) page_control_->setCurrentWidget(units_tab_);
    return changed;
  };
  EditorCoreHooks.tools.units_changed = [this] { UnitsChanged(); };
  units_tab_->values_shown = [this] { tools_.range_unit = RangeUnitOfPanel(unit_panel_.values); };
}

void TFEdMain::UnitsChanged() {
  unit_list_tab_->Refresh();
  // The list has been refreshed by now, so it follows the units without a map too; only the redraw
  // needs one.
  if (map::MapModel.CurrentMap == nullptr) return;
  map::RequestViewRedraw();
  ViewImage()->DrawFrame();
}

void TFEdMain::CentreViewOnHex(int32_t column, int32_t row) {
  if (map::MapModel.CurrentMap == nullptr) return;
  const map::TPoint p = map::hex2pixel(column, row);
  // The picture's size is multiplied by the zoom because a zoomed-out view covers more of the map:
  // a picture 800 wide at zoom 2 spans 1600 map pixels, so the origin lies 800 to the left of the
  // hex.
  SetEditViewOrigin(p.x - ViewImage()->width() * ViewImage()->zoom / 2, p.y - ViewImage()->height() * ViewImage()->zoom / 2);
  panel_->UpdateScrollBars();
  map::RequestViewRedraw();
  ViewImage()->DrawFrame();
}

}  // namespace editor
