// The main window's "&View" and "M&odify" menus and the information overlay's
// place in the engine: the overlay hooks of the map view (drawn on request,
// pasted over each edit-mode frame, exported with the bitmaps) and the tiles
// layer drawn in place of the ground.
#include <QAction>
#include <QActionGroup>
#include <QDockWidget>
#include <QMenu>
#include <QMessageBox>
#include <QStatusBar>

#include "editor/core/edit_view.h"
#include "editor/core/info_overlay.h"
#include "editor/core/modify_commands.h"
#include "editor/core/selection_ops.h"
#include "editor/core/area_tab.h"
#include "editor/core/terrain_refresh.h"
#include "editor/edit_view_panel.h"
#include "editor/main_window.h"
#include "foundation/game_tables.h"
#include "foundation/hook_ledger.h"
#include "graphics/layers/layers.h"
#include "map/drawers/drawers_state.h"
#include "map/model/areas.h"
#include "map/model/heights.h"
#include "map/model/map_grid.h"
#include "map/view/fog_display.h"
#include "map/view/ground_layer.h"
#include "map/view/map_view.h"
#include "map/view/map_view_hooks.h"
#include "map/view/screen_sectors.h"
#include "map/view/view_frame.h"
#include "simulation/double_lasers.h"
#include "simulation/time_effects.h"
#include "simulation/unit_attributes.h"
#include "simulation/unit_sight.h"

namespace editor {

namespace {

// The setter under which the overlay's hooks are noted.
constexpr char kOverlayHooks[] = "editor's information overlay";

}  // namespace

TOverlayView TFEdMain::OverlayView() const {
  const foundation::TMapViewRecord& v = foundation::GameTables.MapView;
  // The zoom is a divisor below, so anything under 1 is raised to 1.
  const int32_t zoom = std::max(1, ViewImage()->zoom);
  TOverlayView view;
  view.origin_x = v.x;
  view.origin_y = v.y;
  // SetZoom sizes the view as picture size times zoom, and the division turns that back into
  // picture pixels: a view 1600 wide at zoom 2 gives an overlay 800 wide. The origin is passed on
  // undivided.
  view.width = v.width / zoom;
  view.height = v.height / zoom;
  view.zoom = zoom;
  return view;
}

void TFEdMain::SetOverlayHooks() {
  // While this scope lives, the hooks set below are noted under kOverlayHooks. EmptyOverlayHooks
  // finds them by that same name, so a hook set outside the scope would stay behind with a
  // captured window pointer.
  const foundation::THookSetterScope setter(kOverlayHooks);
  map::TMapViewEditorHooks& h = map::MapViewHooks.editor;
  foundation::SetHook(h.create_overlay, [this] { overlay_.Create(OverlayView()); });
  foundation::SetHook(h.draw_overlay, [this] { overlay_.Draw(OverlayView()); });
  foundation::SetHook(h.paste_overlay, [this](graphics::win* window) {
    if (window == nullptr) return;
    // The overlay counts its rows from 0 at the window's own corner, and the accessor adds the
    // window's offset. For a window at x 10, y 20, row 0 is rows[20] + 10.
    overlay_.Paste([window](int32_t row) { return window->rows[static_cast<size_t>(window->y + row)] + window->x; },
                   window->width, window->height);
  });
  foundation::SetHook(h.export_overlay, [this](std::string_view file) { overlay_.ExportOverlayBitmap(file); });
  // The minimap shows the selection and the overlay marks too while edit mode
  // shows the info layer.
  foundation::SetHook(map::MapViewHooks.minimap.editor_info_layer,
                      [this] { return machine_->EditorMode && tools_.LayerVisible(kLayerInfo); });
  foundation::SetHook(h.background, [this](graphics::layer16* layer, const foundation::TRect& rect) {
    tiles_.DrawRect(layer, rect);
  });
  // Edit mode's frames get the overlay over their finished picture.
  ViewImage()->paste_overlay = [this](QImage& frame) {
    const map::TEditorMapSettings& s = map::MapModel.EditorMapSettings;
    // Both hide flags must be set to stop the paste; one alone does not. The z-buffer view goes
    // without the overlay whatever the flags say.
    if ((s.HideOverlay1 && s.HideOverlay2) || map::MapViewData.MapViewState.zbuffer_view) return;
    // The accessor below hands out the scan lines as 16-bit pixels, which fits only this format; a
    // frame in another format is left as it is.
    if (frame.format() != QImage::Format_RGB16) return;
    overlay_.Paste([&frame](int32_t row) { return reinterpret_cast<uint16_t*>(frame.scanLine(row)); }, frame.width(),
                   frame.height());
  };
}

void TFEdMain::EmptyOverlayHooks() {
  foundation::EmptyHooksSetBy(kOverlayHooks);
  // The picture's callback is a plain member and not a noted hook, so emptying by setter does not
  // reach it and it is cleared by hand.
  ViewImage()->paste_overlay = nullptr;
}

// A full change asks for a complete redraw, any other only for a refresh; overlay-only changes
// such as the grid use the second. The request comes before DrawFrame so that the frame drawn here
// already follows it, and the menus are brought up to date last.
void TFEdMain::ViewChanged(bool full) {
  if (full) {
    map::RequestViewRedraw();
  } else {
    map::RequestViewRefresh();
  }
  ViewImage()->DrawFrame();
  UpdateMenus();
}

void TFEdMain::SetZoom(int32_t zoom) {
  TGameImage* image = ViewImage();
  image->zoom = zoom;
  if (map::MapModel.CurrentMap != nullptr) {
    // The view is resized only with a map loaded. The scroll bars follow it, since a larger zoom
    // puts more of the map into the same picture.
    SetEditViewSize(image->width() * zoom, image->height() * zoom);
    panel_->UpdateScrollBars();
  }
  // A click toggles a checkable item by itself, so choosing the current zoom again would untick
  // it; this loop restores the tick. setChecked does not emit triggered, so SetZoom is not entered
  // again.
  for (QAction* a : zoom_actions_) a->setChecked(a->data().toInt() == zoom);
  ViewChanged(true);
}

void TFEdMain::BuildViewMenu(QMenu* view) {
  const auto add = [&](QMenu* menu, const char* caption, QKeySequence keys, auto command, bool checkable = false) {
    QAction* a = menu->addAction(caption);
    if (!keys.isEmpty()) a->setShortcut(keys);
    a->setCheckable(checkable);
    // The commands hang on triggered, which Qt emits for clicks and shortcuts but not for
    // setChecked. The initial ticks set in this method therefore run no command.
    connect(a, &QAction::triggered, this, command);
    return a;
  };
  QMenu* panels = view->addMenu("Visible Panels");
  right_panel_action_ = add(panels, "Right", QKeySequence(), [this](bool on) {
    if (auto* dock = findChild<QDockWidget*>("PageControlDock")) dock->setVisible(on);
  }, true);
  right_panel_action_->setChecked(true);
  bottom_panel_action_ = add(panels, "Bottom", QKeySequence(), [this](bool on) { statusBar()->setVisible(on); }, true);
  bottom_panel_action_->setChecked(true);
  QMenu* zoom = view->addMenu("Zoom Out");
  for (const int32_t factor : {1, 2, 4, 8}) {
    QAction* a = add(zoom, (std::to_string(factor) + "x").c_str(), QKeySequence(), [this, factor] { SetZoom(factor); },
                     true);
    // The factor is stored as the item's data because SetZoom compares that, and not the caption,
    // to decide which item to tick.
    a->setData(factor);
    a->setChecked(factor == 1);
    zoom_actions_.push_back(a);
  }
  view->addSeparator();
  grid_action_ = add(view, "&Grid Visible", QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_G), [this](bool on) {
    overlay_.grid_visible = on;
    ViewChanged(false);
  }, true);
  grid_action_->setChecked(overlay_.grid_visible);
  // The tick is the inverse of the generated ground: ticking the item passes false to
  // SetGeneratedGround, unticking it passes true.
  dummy_ground_action_ = add(view, "&Dummy Ground Mode", QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_D), [this](bool on) {
    // The generated ground shows while the item is unchecked.
    map::SetGeneratedGround(!on);
    ViewChanged(true);
  }, true);
  add(view, "&Render Terrain", QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_R), [this] {
    if (map::MapModel.CurrentMap == nullptr) return;
    map::CreateGroundImage256();
    ViewChanged(true);
  });
  add(view, "Disable GBI", QKeySequence(), [this] {
    map::ClearTerrainSections();
    // After the sections are cleared the ground mode is set again from the dummy ground item, so
    // the picture and that item's tick agree.
    map::SetGeneratedGround(!dummy_ground_action_->isChecked());
    ViewChanged(true);
  });
  zbuffer_action_ = add(view, "&Z-Buffer View", QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_Z), [this](bool on) {
    // The flag also keeps the overlay off edit mode's frames, through the test in paste_overlay.
    map::MapViewData.MapViewState.zbuffer_view = on;
    ViewChanged(true);
  }, true);
  add(view, "Toggle FoW all visible", QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_F), [this] {
    // Edit mode shows the map with the fog off (1), which this leaves alone.
    uint8_t& fog = map::MapViewData.SeeAll;
    if (fog == 1) return;
    // Two values alternate: 0 becomes 2, and 2 becomes 0. The hexes' fog is refreshed after the
    // switch, so that it is worked out with the new value, and the draw state is saved before the
    // redraw.
    fog = fog == 0 ? 2 : 0;
    map::RefreshFogAllHexes();
    map::SaveNodeDrawState();
    ViewChanged(true);
  });
  add(view, "Fog recount mask", QKeySequence(), [this] {
    map::RefreshFogAllHexes();
    map::RebuildSectors();
    ViewChanged(true);
  });
  view->addSeparator();
  show_occupied_action_ = add(view, "Show all occupied", QKeySequence(), [this](bool on) {
    map::DrawersState.PreviewOccupied = on;
    ViewChanged(true);
  }, true);
  show_working_action_ = add(view, "Show all working", QKeySequence(), [this](bool on) {
    map::DrawersState.PreviewWorking = on;
    ViewChanged(true);
  }, true);
}

void TFEdMain::BuildModifyMenu(QMenu* modify) {
  const auto add = [&](const char* caption, QKeySequence keys, auto command) {
    QAction* a = modify->addAction(caption);
    if (!keys.isEmpty()) a->setShortcut(keys);
    connect(a, &QAction::triggered, this, command);
    return a;
  };
  set_heights_action_ = add("&Set Heights using Active Area", QKeySequence(), [this] {
    const int32_t area = CurrentArea();
    // Nothing happens without a current area, which needs a number above 0, or when that area has
    // no mask; the mask is dereferenced two lines on.
    if (area <= 0 || !map::AreaAt(area).mask) return;
    // The undo step is taken before the heights change, so it holds the old ones.
    tools_.undo.PushUndoHeights("Modify Heights by Area");
    tools_.selection.HeightsFromArea(*map::AreaAt(area).mask);
    TerrainEdited(true);
    UpdateMenus();
  });
  // The terraforming pass with the editor preferences' limits and method.
  add("Apply &Terraforming", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T), [this] {
    // The command changes no heights itself; what changes them comes through TerrainEdited(true),
    // so the undo step has to be pushed ahead of that call.
    tools_.undo.PushUndoHeights("Apply Terraforming");
    TerrainEdited(true);
    UpdateMenus();
  });
  modify->addSeparator();
  add("Clear Grass &Colors", QKeySequence(), [this] {
    ClearGrassColours();
    ViewChanged(true);
  });
  add("Clear &Flowers", QKeySequence(), [this] {
    ClearFlowers();
    ViewChanged(true);
  });
  add("Correct water &level and terrain", QKeySequence(), [this] {
    const int32_t changed = CorrectWaterLevelAndTerrain(water_depth_limit_);
    TerrainEdited(false);
    statusBar()->showMessage(QString::number(changed) + " hexes corrected");
  });
  add("Remove &border grass", QKeySequence(), [this] {
    RemoveBorderGrass();
    ViewChanged(true);
  });
  add("Compute water zbuffer", QKeySequence(), [this] { ComputeWaterZBufferCommand(); });
  modify->addSeparator();
  for (const char* caption : {"Reset Fo&W", "Reset FoW &grass", "&Reset LoS"})
    add(caption, QKeySequence(), [this] {
      if (map::MapModel.CurrentMap == nullptr) return;
      // The order matters: the fog and sight are reset first, and sight is then computed anew on
      // the cleared state before the view is redrawn.
      map::ResetFogAndSight();
      map::SaveNodeDrawState();
      simulation::RecomputeSight();
      ViewChanged(true);
    });
  add("Random Faces", QKeySequence(), [this] {
    const int32_t people = RandomFaces();
    // UnitsChanged is used here and not ViewChanged, because the unit list has to be refreshed
    // along with the view.
    UnitsChanged();
    statusBar()->showMessage(QString::number(people) + " people have new faces");
  });
  add("&Update All (links && power)", QKeySequence(), [this] {
    simulation::RecomputeAllStats();
    ViewChanged(true);
  });
  add("Update dbl lasers && timelapsers", QKeySequence(), [this] {
    // Both rebuilds are done before the single redraw, so no frame shows one updated without the
    // other.
    simulation::rebuild_all_double_lasers();
    simulation::rebuild_all_timelapsers();
    ViewChanged(true);
  });
  add("Update hexes", QKeySequence(), [this] {
    map::RebuildSectors();
    ViewChanged(true);
  });
  add("Re-Create Ground Image", QKeySequence(), [this] {
    if (map::MapModel.CurrentMap == nullptr) return;
    map::CreateGroundImage256();
    ViewChanged(true);
  });
}

// The result tells a caller whether the buffer was made; the menu item ignores it, as the message
// box has already told the user. On failure the view is not redrawn.
bool TFEdMain::ComputeWaterZBufferCommand() {
  if (!ComputeWaterZBuffer()) {
    QMessageBox::critical(this, "Error", "no water anim map!");
    return false;
  }
  ViewChanged(true);
  return true;
}

}  // namespace editor
