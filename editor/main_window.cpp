/*
 * Assembles the editor's main window and joins the map view, tools, undo history and mode machine
 * together. The core reaches the window through callbacks in the global EditorCoreHooks, which the
 * constructor fills and the destructor empties. A frame timer drives the mode machine, whose hooks
 * draw frames and switch between edit and game mode. Edits do not recompute everything at once:
 * short single-shot timers gather them, so a long stroke ends in one expensive pass. Construction
 * comes first, then Start, which opens a map before the frame timer runs.
 */
#include "editor/main_window.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

#include "editor/core/area_tab.h"
#include "editor/core/edit_view.h"
#include "editor/core/editor_core_hooks.h"
#include "editor/core/editor_mission.h"
#include "editor/core/selected_hex_commands.h"
#include "editor/core/start_options.h"
#include "editor/core/terrain_refresh.h"
#include "editor/edit_view_panel.h"
#include "editor/grass_windows.h"
#include "editor/mission_settings_windows.h"
#include "editor/selection_windows.h"
#include "editor/tool_windows.h"
#include "editor/unit_panel_window.h"
#include "foundation/archive/data_chain.h"
#include "script_editor/ed_form.h"
#include "foundation/game_tables.h"
#include "foundation/pascal.h"
#include "foundation/mod_state.h"
#include "foundation/process_helpers.h"
#include "foundation/worker_mailboxes.h"
#include "map/model/heights.h"
#include "map/model/map_grid.h"
#include "map/view/ground_layer.h"
#include "map/view/map_view.h"
#include "platform/clock.h"
#include "simulation/definitions/def_world.h"
#include "simulation/definitions/definitions.h"
#include "simulation/movement_data.h"
#include "DUZA/script_threads.h"
#include "foundation/log_channels.h"
#include "map/view/fog_display.h"
#include "map/view/screen_sectors.h"
#include "map/view/view_frame.h"
#include "session/campaign_structure.h"
#include "session/game_tick.h"
#include "session/mission_folders.h"
#include "session/local/local_state.h"
#include "session/synchronised/session_values.h"
#include "session/view_movement.h"
#include "simulation/definitions/game_ids.h"

namespace editor {

namespace {

constexpr int32_t kEditFrameMs = 16;       // edit-mode frames: about 60 a second
constexpr int32_t kGameFrameMs = 1;        // game mode: as often as the timer can
constexpr uint8_t kEditModeFog = 1;        // edit mode shows everything
constexpr int32_t kQuickRefreshMs = 1;     // the background refresh after an edit
constexpr int32_t kFullRefreshMs = 500;    // the full recompute after a height stroke
constexpr int32_t kGrassRepeatMs = 55;     // the grass tool's repeat while held
constexpr int32_t kMovementDataMs = 500;   // the movement data after the last environment edit
constexpr int32_t kMenuCaptionLength = 26; // the undo and redo items' captions
constexpr int32_t kWizardTimerMs = 1000;   // the start-up wizard waits for the window to settle
// Counting stops here; the wizard asks for no more than two, so a long drag of the window edge
// cannot run the counter up.
constexpr int32_t kCountedResizes = 3;
constexpr int32_t kWizardMostWaits = 3;
constexpr int32_t kLeastScreenWidth = 1024;
constexpr int32_t kMinimumViewWidth = 320;
constexpr int32_t kMinimumViewHeight = 200;

// One row for each tool. The tool number, counted from 1, decides where its action is kept, at
// number minus one, so the tool bar follows the numbers and not the order of the table. A tool
// that is not wired gets a disabled action.
struct TToolButton {
  int32_t tool;
  const char* name;  // the button's hint (the menu's caption where it has none)
  bool wired;        // the tool acts on the map in this window
};
constexpr TToolButton kToolButtons[kToolCount] = {
    {kToolSelection, "Selection", true},          {kToolLasso, "Lasso", true},
    {kToolMoveSelection, "Move Selection", true}, {kToolMagicWand, "Magic Wand", true},
    {kToolCreateUnit, "Create Unit", true},       {kToolPlaceEnvironment, "Place Environment", true},
    {kToolGrass, "Grass Tool", true},            {kToolWood, "Wood Tool", true},
    {kToolWay, "Way Tool", false},                {kToolRaiseHex, "Raise Hex", true},
    {kToolLowerHex, "Lower Hex", true},           {kToolDeleteUnit, "Delete Unit", true},
    {kToolDeleteEnvironment, "Delete Env", true}, {kToolDeleteGrass, "Delete Grass", true},
    {kToolDeleteWater, "Delete Water", true},     {kToolDeleteSource, "Delete Source", true},
};

constexpr const char* kLayerCaptions[7] = {"F1 - Height layer", "F2 - Terrain layer", "F3 - Grass layer",
                                           "F4 - Env. layer",   "F5 - Unit layer",    "F6 - Info layer",
                                           "F7 - Water layer"};

QString Caption(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// The order matters. The mode machine and the panel exist before the hooks and menus that use
// them, and the menus come before the tool bars, which show the same tool and layer actions. No
// frame is driven yet, as the frame timer is set up here but started by Start.
TFEdMain::TFEdMain() {
  machine_ = std::make_unique<TEditorModeMachine>();
  SetLoopHooks();
  setObjectName("FEdMain");
  setWindowTitle(" Quelmark Ed");
  panel_ = new TScreenPanel(tools_, this);
  panel_->setMinimumSize(kMinimumViewWidth, kMinimumViewHeight);
  setCentralWidget(panel_);
  SetOverlayHooks();
  BuildMenus();
  BuildToolBars();
  BuildStatusBar();
  BuildPageControl();
  // The tool windows' items are ticked as the settings tree says; the first
  // entry into edit mode opens the ticked ones.
  ToolWindowAction(TToolWindow::kGrassFilter) = grass_filter_action_;
  ToolWindowAction(TToolWindow::kScriptEditor) = open_script_editor_action_;
  ToolWindowAction(TToolWindow::kDebugger) = debug_visible_action_;
  const TToolWindowTicks ticks = ReadToolWindowTicks();
  // Each slot must already hold its action, so this loop runs after the menus are built and the
  // three assignments above.
  for (size_t i = 0; i < kToolWindowCount; ++i) {
    tool_window_actions_[i]->setCheckable(true);
    tool_window_actions_[i]->setChecked(ticks[i]);
  }
  WireTools();
  frame_timer_.setInterval(kEditFrameMs);
  connect(&frame_timer_, &QTimer::timeout, this, [this] { machine_->AppIdle(); });
  // Starting a running single-shot timer begins its wait again, so several edits handled in quick
  // succession lead to one refresh. quick_refresh_ is read when the timer fires, which means the
  // latest request decides the kind of refresh.
  background_refresh_.setSingleShot(true);
  connect(&background_refresh_, &QTimer::timeout, this, [this] {
    RefreshChangedTerrain(quick_refresh_);
    ViewImage()->DrawFrame();
  });
  grass_timer_.setInterval(kGrassRepeatMs);
  connect(&grass_timer_, &QTimer::timeout, this, [this] { tools_.GrassToolRepeat(); });
  movement_timer_.setSingleShot(true);
  // The map may have gone between the edit that started the timer and this moment.
  connect(&movement_timer_, &QTimer::timeout, this, [] {
    if (map::MapModel.CurrentMap != nullptr) simulation::RebuildMovementData();
  });
  error_timer_.setInterval(kErrorBarMs);
  connect(&error_timer_, &QTimer::timeout, this, [this] { ErrorBarTick(); });
  error_timer_.start();
  wizard_timer_.setInterval(kWizardTimerMs);
  // Runs once a second. With two resizes counted, the first tick goes ahead. Without them, the
  // first two ticks raise the wait count to 1 and 2 and return, and the third reaches 3 and goes
  // ahead.
  connect(&wizard_timer_, &QTimer::timeout, this, [this] {
    // The window has settled once a window manager has resized it twice; one
    // that leaves it as it is (or none at all) gets a few ticks instead.
    if (resizes_ < 2 && ++wizard_waits_ < kWizardMostWaits) return;
    if (splash_ != nullptr && splash_->isVisible()) splash_->hide();
    // The timer repeats, so it is stopped before the command; if the command runs a dialog, later
    // ticks would otherwise start it a second time.
    wizard_timer_.stop();
    WizardCommand();
  });
  // Turns the pending refresh into a full one and hands it to the timer above, so both kinds take
  // the same path.
  background_full_.setSingleShot(true);
  connect(&background_full_, &QTimer::timeout, this, [this] {
    quick_refresh_ = false;
    background_refresh_.start(kQuickRefreshMs);
  });
}

// The hooks are global and hold lambdas that captured this window. They are emptied so that none
// can be called after the window is gone.
TFEdMain::~TFEdMain() {
  EmptyScriptWindowHooks();
  EmptyOverlayHooks();
  EditorCoreHooks = {};
}

TGameImage* TFEdMain::ViewImage() const { return panel_->Image(); }

// Gives the loop its way into this window: drawing a frame in either mode, showing a mode, and
// reporting a script that stopped. Most of the lambdas capture this, so they must not outlive the
// window.
void TFEdMain::SetLoopHooks() {
  TGameLoopHooks& h = EditorCoreHooks.loop;
  h.show_breakpoint = [this] {
    statusBar()->showMessage("A script stopped at a breakpoint");
    ShowScriptStop();
  };
  h.edit_frame = [this] { EditFrame(); };
  h.game_frame = [this] { game_window_.Frame(); };
  h.show_edit_mode = [this] { ShowEditMode(); };
  h.show_game_mode = [this] { ShowGameMode(); };
  h.scroll_view = [](int32_t ms) { session::scroll_view_step(ms); };
  h.switch_mission = [this](const std::string& name) { SwitchMission(name); };
}

// The tool windows' ticks are noted while the windows are still open and before they are closed,
// so that ShowEditMode can open the same ones again. The editor is minimised last, once the game
// view is up.
void TFEdMain::ShowGameMode() {
  UpdateMenus();
  NoteToolWindowTicks();
  CloseToolWindows();
  ShowGameView();
  UpdateMainMenuVisibility();
  showMinimized();
}

// Undoes what edit mode changed for viewing: the mission's own fog choice returns first, so that
// the fog refresh after it works with that choice. The frame timer then goes from 16 ms to 1 ms.
void TFEdMain::ShowGameView() {
  map::MapViewData.SeeAll = mission_fog_;
  map::RefreshFogAllHexes();
  map::SaveNodeDrawState();
  map::RebuildSectors();
  session::SessionValues.edit_mode = false;
  frame_timer_.setInterval(kGameFrameMs);
  game_window_.Show();
}

// The way back from ShowGameMode: game window hidden, slower frames, fog lifted. It can run
// without a map, so the map calls are guarded. The ticked tool windows open before UpdateMenus,
// which notes the ticks again when the machine is in editor mode.
void TFEdMain::ShowEditMode() {
  game_window_.Hide();
  frame_timer_.setInterval(kEditFrameMs);
  map::MapViewData.SeeAll = kEditModeFog;
  session::SessionValues.edit_mode = true;
  if (map::MapModel.CurrentMap != nullptr) map::RefreshFogAllHexes();
  if (isMinimized()) showMaximized();
  // The view size is the widget's size times the zoom, so a widget 800 wide at a zoom of 2 asks
  // for 1600.
  SetEditViewSize(ViewImage()->width() * ViewImage()->zoom, ViewImage()->height() * ViewImage()->zoom);
  // The game may have moved the view.
  if (map::MapModel.CurrentMap != nullptr) panel_->UpdateScrollBars();
  OpenTickedToolWindows();
  UpdateMainMenuVisibility();
  UpdateMenus();
  UpdateHexInfo();
}

// Prepares the session in order: screen check, command line, game window, then a map. False means
// the screen is too narrow and nothing has been started. The frame timer is started at the very
// end, when a map has been set up for it.
bool TFEdMain::Start() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a known screen the assumed area is exactly 1024 wide, which passes the check below.
  const QRect work = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  if (work.width() < kLeastScreenWidth) {
    QMessageBox::critical(this, "Error", "This program requires display resolution 1024x768 or higher");
    return false;
  }
  std::vector<std::string> parameters;
  const QStringList arguments = QCoreApplication::arguments();
  // Starts at 1, because the first argument is the program itself.
  for (qsizetype i = 1; i < arguments.size(); ++i) parameters.push_back(arguments[i].toStdString());
  ApplyEditorStartOptions(ReadEditorCommandLine(parameters, work.width(), work.height()));
  // Keeps at least 1 in both directions, so a view without a size yet never gives the new map a
  // zero.
  const int32_t view_width = std::max(1, ViewImage()->width()), view_height = std::max(1, ViewImage()->height());
  std::string window_error;
  // A game window that cannot open does not stop the editor. The reason goes to the status bar,
  // and UpdateMainMenuVisibility keeps the game mode item disabled while the window is not open.
  if (!game_window_.Open([this] { machine_->GameModeCommand(); }, window_error))
    statusBar()->showMessage(Caption("Game mode is not available: " + window_error));
  EndEditorSession();
  EndEditMap();
  // The map's own fog choice, which edit mode replaces by showing everything.
  uint8_t fog = 0;
  // start_map is optional. When it is missing or reports failure, an empty map of the standard
  // size takes its place and the fog choice stays 0.
  if (start_map && start_map()) {
    fog = map::MapViewData.SeeAll;
  } else {
    StartNewEditMap(kStartMapWidth, kStartMapHeight, view_width, view_height);
  }
  MapStarted(fog);
  machine_->ResumeGameTimer();
  frame_timer_.start();
  return true;
}

// The label counts the frames drawn since the start; it is a running total and no rate.
void TFEdMain::EditFrame() {
  ViewImage()->DrawFrame();
  ++frames_;
  frame_status_->setText(QString::number(frames_) + " frames");
}

// Changed heights take the recompute of the whole terrain, other terrain edits the lighter one.
// Both then share the redraw in GroundEdited.
void TFEdMain::TerrainEdited(bool heights) {
  if (heights) {
    map::RecomputeTerrainAll();
  } else {
    map::RecomputeTerrain();
  }
  GroundEdited();
}

// Redraws after the terrain data is already up to date. The small ground image is rebuilt just
// when the view uses it, and the redraw is requested before the frame is drawn so that this frame
// already shows the change.
void TFEdMain::GroundEdited() {
  map::ClearHexPointList();
  if (map::MapViewData.GroundPictureMode) map::CreateGroundImage256();
  map::RequestViewRedraw();
  ViewImage()->DrawFrame();
  UpdateHexInfo();
}

void TFEdMain::WireTools() {
  TToolEvents& e = EditorCoreHooks.tools;
  // A held height tool can call this many times, so it only starts the short timer. It also sets
  // the quick kind again, which the previous full refresh had switched off.
  e.heights_changed = [this] {
    quick_refresh_ = true;
    background_refresh_.start(kQuickRefreshMs);
  };
  // The full recompute waits until the user pauses: strokes that end at 0 and 300 ms cause one
  // recompute at 800 ms.
  e.height_stroke_ended = [this] { background_full_.start(kFullRefreshMs); };
  e.terrain_changed = [this] { TerrainEdited(false); };
  e.overlay_changed = [this] {
    map::RequestViewRedraw();
    ViewImage()->DrawFrame();
  };
  e.menu_refresh = [this] { UpdateMenus(); };
  // The picture changes at once, but the movement data waits for 500 ms without a further edit, so
  // placing a row of objects rebuilds it once.
  e.environment_changed = [this] {
    map::RequestViewRedraw();
    ViewImage()->DrawFrame();
    movement_timer_.start(kMovementDataMs);
  };
  // While the button is held the timer repeats the tool every 55 ms, about 18 times a second, even
  // if the mouse stays still.
  e.grass_stroke_started = [this] { grass_timer_.start(); };
  // The repeat stops first. The movement data is left to the end of the stroke, since rebuilding
  // it at each repeat would slow the tool down.
  e.grass_stroke_ended = [this] {
    grass_timer_.stop();
    map::RequestViewRedraw();
    ViewImage()->DrawFrame();
    movement_timer_.start(kMovementDataMs);
  };
  // The selection commands share TerrainEdited with the tools but say themselves whether heights
  // changed.
  EditorCoreHooks.selection_terrain_changed = [this](bool heights) { TerrainEdited(heights); };
  // Undo brings the terrain back with the heights: only the ground at the
  // changed hexes is redrawn.
  EditorCoreHooks.undo.terrain_changed = [this] {
    RedrawChangedGround();
    ViewImage()->DrawFrame();
    UpdateHexInfo();
  };
  EditorCoreHooks.undo.view_refresh = [this] { ViewImage()->update(); };
  EditorCoreHooks.undo.grass_changed = [this] {
    map::RequestViewRedraw();
    ViewImage()->DrawFrame();
  };
  EditorCoreHooks.undo.menu_refresh = [this] { UpdateMenus(); };
  ViewImage()->on_hover = [this] { UpdateHexInfo(); };
  // A resize can arrive while no map is loaded, for example when the window is first laid out, and
  // there is then no view to resize.
  ViewImage()->on_resize = [this](int32_t width, int32_t height) {
    if (map::MapModel.CurrentMap == nullptr) return;
    SetEditViewSize(width, height);
    panel_->UpdateScrollBars();
    ViewImage()->DrawFrame();
  };
}

void TFEdMain::BuildMenus() {
  QMenuBar* bar = menuBar();
  files_menu_ = bar->addMenu("&Files");
  BuildFileMenu();
  QAction* resize = files_menu_->addAction("Resize Map");
  connect(resize, &QAction::triggered, this, [this] { ResizeMapCommand(); });
  // Collected here so that UpdateMainMenuVisibility can disable these items together in game mode.
  session_actions_.push_back(resize);
  files_menu_->addSeparator();
  QAction* exit = files_menu_->addAction("E&xit QM");
  exit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));
  connect(exit, &QAction::triggered, this, &QWidget::close);

  QMenu* edit = bar->addMenu("&Edit");
  undo_action_ = edit->addAction("&Undo");
  undo_action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  connect(undo_action_, &QAction::triggered, this, [this] { tools_.undo.Undo(); });
  redo_action_ = edit->addAction("&Redo");
  redo_action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
  connect(redo_action_, &QAction::triggered, this, [this] { tools_.undo.Redo(); });
  edit->addSeparator();
  connect(edit->addAction("Paste &Mode..."), &QAction::triggered, this, [this] {
    paste_mode_window_->show();
    paste_mode_window_->raise();
  });
  connect(edit->addAction("&Remove Units..."), &QAction::triggered, this, [this] { ShowRemoveUnits(); });

  QMenu* selection = bar->addMenu("&Selection");
  BuildSelectionMenu(selection);

  QMenu* tools = bar->addMenu("&Tools");
  tool_group_ = new QActionGroup(this);
  tool_group_->setExclusive(true);
  // Creates one action per tool, used by both the menu and the tool bar, so a check mark set once
  // shows in both. The way tool's action is made too but hidden, which keeps its slot in
  // tool_actions_ filled.
  for (const TToolButton& b : kToolButtons) {
    QAction* a = new QAction(b.name, this);
    a->setCheckable(true);
    a->setToolTip(b.name);
    a->setEnabled(b.wired);
    a->setVisible(b.tool != kToolWay);
    tool_group_->addAction(a);
    // triggered comes from the user and not from setChecked, so UpdateMenus can mark the current
    // tool without choosing it again. The tool number is copied into the lambda because the loop
    // variable is gone when it runs.
    connect(a, &QAction::triggered, this, [this, tool = b.tool] { tools_.ToolHandClick(tool); });
    tool_actions_[static_cast<size_t>(b.tool - 1)] = a;
  }
  // The menu offers these seven; the other visible tools are reached from the tool bar.
  for (const int32_t tool : {kToolSelection, kToolLasso, kToolMoveSelection, kToolMagicWand, kToolCreateUnit,
                             kToolPlaceEnvironment, kToolWood})
    tools->addAction(tool_actions_[static_cast<size_t>(tool - 1)]);

  QMenu* layers = bar->addMenu("&Layers");
  QActionGroup* active = new QActionGroup(this);
  // Each layer gets two actions: one that shows or hides it, which the tool bar shares, and one
  // that makes it the active layer. The second kind sits in an exclusive group, so one layer is
  // active at a time.
  for (int32_t layer = 1; layer <= 7; ++layer) {
    QAction* a = new QAction(kLayerCaptions[layer - 1], this);
    a->setCheckable(true);
    layer_actions_[static_cast<size_t>(layer - 1)] = a;
    connect(a, &QAction::triggered, this, [this, layer] {
      tools_.ClickLayerEye(layer, false);
      ViewImage()->update();
    });
    QAction* make_active = layers->addAction(QString("Active: ") + kLayerCaptions[layer - 1]);
    make_active->setCheckable(true);
    // The function keys follow one another in Qt's key codes, so layer 1 gives F1 and layer 7
    // gives F7.
    make_active->setShortcut(QKeySequence(Qt::Key_F1 + layer - 1));
    make_active->setChecked(layer == tools_.ActiveLayer());
    active->addAction(make_active);
    connect(make_active, &QAction::triggered, this, [this, layer] { tools_.ClickLayerBox(layer); });
  }
  layers->addSeparator();
  for (QAction* a : layer_actions_) layers->addAction(a);
  show_all_action_ = layers->addAction("Show &All");
  connect(show_all_action_, &QAction::triggered, this, [this] {
    tools_.ShowAllLayers();
    UpdateMenus();
    ViewImage()->update();
  });

  QMenu* areas = bar->addMenu("&Areas");
  BuildAreasMenu(areas);
  QMenu* modify = bar->addMenu("M&odify");
  BuildModifyMenu(modify);
  QMenu* view = bar->addMenu("&View");
  BuildViewMenu(view);
  QMenu* mission = bar->addMenu("Missio&n");
  // Both items open the same window on a different tab. exec runs its own event loop, in which the
  // frame timer goes on firing, so the game timer is paused until the window is closed.
  for (const auto& [caption, tab] : {std::pair<const char*, int>{"&Technologies", 0}, {"&Restrictions", 1}})
    connect(mission->addAction(caption), &QAction::triggered, this, [this, tab = tab] {
      machine_->PauseGameTimer();
      TFTech technologies(tab, this);
      technologies.exec();
      machine_->ResumeGameTimer();
    });
  connect(mission->addAction("&Attitudes"), &QAction::triggered, this, [this] {
    machine_->PauseGameTimer();
    TFAttitudes attitudes(this);
    attitudes.exec();
    machine_->ResumeGameTimer();
  });
  BuildTestingMenu(mission);
  QMenu* windows = bar->addMenu("&Windows");
  grass_filter_action_ = windows->addAction("&Grass Filter");
  BuildWindowsMenu(windows);
  QMenu* duza = bar->addMenu("SA&IL");
  BuildScriptWindows(duza, windows);
  // These menus are hidden in game mode and without a map. Files, the script menu and Help are not
  // in the list and stay visible.
  edit_mode_menus_ = {edit, selection, tools, layers, areas, modify, view, mission, windows};

  BuildHelpMenu();
  game_mode_action_ = bar->addAction("Go to Gam&e Mode");
  game_mode_action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
  // Disabled until UpdateMainMenuVisibility finds both a map and an open game window.
  game_mode_action_->setEnabled(false);
  connect(game_mode_action_, &QAction::triggered, this, [this] { machine_->GameModeCommand(); });
}

// Runs after BuildMenus, because the first two bars show actions that were made there. The terrain
// bar's buttons are its own and act on the selected hexes at once, without a tool being chosen.
void TFEdMain::BuildToolBars() {
  QToolBar* tools = addToolBar("Tools");
  tools->setObjectName("ToolButtons");
  for (QAction* a : tool_actions_) tools->addAction(a);
  tool_actions_[kToolSelection - 1]->setChecked(true);
  addToolBarBreak();
  QToolBar* layers = addToolBar("Layers");
  layers->setObjectName("LayerBoxes");
  for (QAction* a : layer_actions_) layers->addAction(a);

  // The buttons for the selected hexes, under the caption "Terrain".
  QToolBar* terrain = addToolBar("Terrain");
  terrain->setObjectName("SelectedHexButtons");
  terrain->addWidget(new QLabel("Terrain ", terrain));
  terrain_box_ = new QComboBox(terrain);
  terrain->addWidget(terrain_box_);
  // The lambda takes what it needs by reference, which holds because it is used just within this
  // method; the command itself is handed to connect and kept there.
  const auto add = [&](const char* hint, auto command) {
    QAction* a = terrain->addAction(hint);
    a->setToolTip(hint);
    connect(a, &QAction::triggered, this, command);
  };
  add("Apply Terrain to Selected Hexes", [this] {
    // Terrains count from 1 and box rows from 0, so row 0 applies terrain 1. The command is given
    // the highest terrain number as its limit, and the view is refreshed only if it reports a
    // change.
    if (ApplyTerrainToSelected(tools_.undo, terrain_box_->currentIndex() + 1, simulation::Definitions.def_max_grounds))
      SelectedHexesEdited(false);
  });
  add("Delete Unit (Selected Hexes)", [this] {
    if (DeleteUnitsOnSelected() > 0) SelectedHexesEdited(false);
  });
  add("Delete Water (Selected Hexes)", [this] {
    if (DeleteWaterOnSelected(tools_.undo)) SelectedHexesEdited(false);
  });
  // Raising and lowering are one command with a step of 1 or -1. They report changed heights,
  // which brings the delayed full recompute with it.
  add("Raise Hex (Selected Hexes)", [this] {
    if (StepSelectedHeights(tools_.undo, 1)) SelectedHexesEdited(true);
  });
  add("Lower Hex (Selected Hexes)", [this] {
    if (StepSelectedHeights(tools_.undo, -1)) SelectedHexesEdited(true);
  });
  add("Equalize Hex (Selected Hexes)", [this] {
    if (EqualizeSelected(tools_.undo)) SelectedHexesEdited(true);
  });
}

// Refreshes after a command on the selected hexes. Height changes go through the same two hooks as
// a tool's stroke, so WireTools must have filled them; other changes are refreshed and drawn at
// once.
void TFEdMain::SelectedHexesEdited(bool heights) {
  if (heights) {
    // The quick refresh now, the full one a moment after the last change.
    EditorCoreHooks.tools.heights_changed();
    EditorCoreHooks.tools.height_stroke_ended();
  } else {
    RefreshChangedTerrain(true);
    ViewImage()->DrawFrame();
  }
  UpdateHexInfo();
  UpdateMenus();
}

void TFEdMain::BuildStatusBar() {
  frame_status_ = new QLabel(this);
  statusBar()->addWidget(frame_status_, 1);
  error_bar_label_ = new QLabel(QString::fromStdString(error_bar_.Text()), this);
  error_bar_label_->setObjectName("ErrorBar");
  error_bar_label_->setAutoFillBackground(true);
  // Permanent: a file command's message does not cover it.
  statusBar()->addPermanentWidget(error_bar_label_);
  // The loop variable is a reference to the pointer, so each new label is stored in hex_status_
  // for UpdateHexInfo to fill.
  for (QLabel*& label : hex_status_) {
    label = new QLabel(this);
    statusBar()->addWidget(label);
  }
}

// Runs at each tick of error_timer_: collects new worker errors, advances the error bar's state,
// then shows its text and colour. If several workers have new errors in the same tick, the last
// one's text is the one kept.
void TFEdMain::ErrorBarTick() {
  // A worker thread's error is shown once; the program's end still reports it.
  for (int i = 0; i < foundation::kWorkerMailboxCount; ++i) {
    const foundation::TWorkerMailbox& mailbox = foundation::WorkerMailbox(i);
    const std::string text = mailbox.Text();
    std::string& seen = worker_errors_seen_[static_cast<size_t>(i)];
    if (!text.empty() && text != seen) error_bar_.mailbox = std::string(mailbox.threadName()) + ": " + text;
    // Remembers an empty text as well. A mailbox that reads "A", "A", empty, "A" is therefore
    // shown twice: at first sight, and again after it had been cleared.
    seen = text;
  }
  error_bar_.Tick();
  error_bar_label_->setText(QString::fromStdString(error_bar_.Text()));
  // Starts from the status bar's own palette each time, so the red goes away by itself once the
  // flag is off.
  QPalette palette = statusBar()->palette();
  if (error_bar_.red) palette.setColor(QPalette::Window, Qt::red);
  error_bar_label_->setPalette(palette);
}

// The splash stays up until the wizard timer decides that the window has settled; it may be null.
void TFEdMain::StartWizardTimer(QWidget* splash) {
  splash_ = splash;
  wizard_timer_.start();
}

void TFEdMain::resizeEvent(QResizeEvent* event) {
  if (resizes_ < kCountedResizes) ++resizes_;
  QMainWindow::resizeEvent(event);
}

// Puts the title together from the version, mod, profile, campaign, difficulty and mission.
// Nothing updates it by itself, so it has to be called when one of these changes.
void TFEdMain::UpdateCaption() {
  std::string caption = " Quelmark Ed v" + foundation::ProcessState.versionText + " - [";
  caption += foundation::DataChain.modName.empty() ? std::string("Mod: None ") : "Mod: " + foundation::DataChain.modName + " ";
  // The test settings a mission runs with in game mode.
  caption += "Profile: " + foundation::WideToUtf8(foundation::GetProfilePath()) + " - " + session::Campaign.short_name + " ";
  // Difficulty 1 is "easy" and 3 is "hard"; a value outside 1 to 3 adds no word and never reaches
  // the array.
  if (editor_difficulty_ >= 1 && editor_difficulty_ <= 3)
    caption += std::array<const char*, 3>{"easy", "medium", "hard"}[static_cast<size_t>(editor_difficulty_ - 1)];
  if (map::MapModel.CurrentMap == nullptr) {
    caption += ": No Map Loaded]";
  } else {
    std::string missions;
    foundation::DataFullPath("Missions\\", missions);
    caption += ": " + missions + session::MissionFolders.mission_name + "]";
  }
  setWindowTitle(Caption(caption));
}

void TFEdMain::UpdateMainMenuVisibility() {
  // A requested edit mode counts as edit mode, so the menus are already right while the switch is
  // under way.
  const bool edit = machine_->EditorMode || machine_->EditModeRequested;
  const bool map_loaded = map::MapModel.CurrentMap != nullptr;
  for (QMenu* menu : edit_mode_menus_) menu->menuAction()->setVisible(edit && map_loaded);
  game_mode_action_->setText(edit ? "Go to Gam&e Mode" : "Go to &Edit Mode");
  game_mode_action_->setEnabled(map_loaded && game_window_.IsOpen());
  // A new session starts from edit mode only.
  for (QAction* a : session_actions_) a->setEnabled(edit);
}

// Brings the menu items in line with the tools, undo history and overlay. It does nothing while
// the window is hidden, so a change made then shows after the next call. Checking items here sends
// no triggered signal and so runs no command.
void TFEdMain::UpdateMenus() {
  if (!isVisible()) return;
  const auto item_caption = [](const char* prefix, const std::string& name) {
    std::string caption = name.empty() ? std::string(prefix) : std::string(prefix) + " " + name;
    // The limit covers the prefix too: "&Undo" and the space take 6 of the 26, which leaves 20 for
    // the name. "&Undo Apply Grass Filter" has 24 and fits whole.
    return Caption(caption.substr(0, kMenuCaptionLength));
  };
  undo_action_->setEnabled(tools_.undo.UndoCount() > 0);
  undo_action_->setText(item_caption("&Undo", tools_.undo.NewestUndoName()));
  redo_action_->setEnabled(tools_.undo.RedoCount() > 0);
  redo_action_->setText(item_caption("&Redo", tools_.undo.NewestRedoName()));
  tool_actions_[static_cast<size_t>(tools_.CurrentTool() - 1)]->setChecked(true);
  bool any_hidden = false;
  for (int32_t layer = 1; layer <= 7; ++layer) {
    layer_actions_[static_cast<size_t>(layer - 1)]->setChecked(tools_.LayerVisible(layer));
    any_hidden = any_hidden || !tools_.LayerVisible(layer);
  }
  show_all_action_->setEnabled(any_hidden);
  if (machine_->EditorMode) NoteToolWindowTicks();
  paste_action_->setEnabled(!tools_.selection.Copy().empty());
  hide_selection_action_->setText(overlay_.selection_shown ? "&Hide" : "S&how");
  grid_action_->setChecked(overlay_.grid_visible);
  zbuffer_action_->setChecked(map::MapViewData.MapViewState.zbuffer_view);
  // Setting heights needs both a current area and at least one selected hex.
  set_heights_action_->setEnabled(CurrentArea() > 0 && TMapSelection::SelectedCount() > 0);
}

// Text i goes to label i, so hex_status_ needs at least as many labels as HexInfoTexts returns.
void TFEdMain::UpdateHexInfo() {
  const std::array<std::string, 7> texts = tools_.HexInfoTexts();
  for (size_t i = 0; i < texts.size(); ++i) hex_status_[i]->setText(Caption(texts[i]));
}

// Saves first, then shuts down. In game mode the ticks are not noted again, because ShowGameMode
// noted them before it closed the tool windows.
void TFEdMain::closeEvent(QCloseEvent* event) {
  // The tool windows' ticks and places for the next start.
  if (machine_->EditorMode) NoteToolWindowTicks();
  TToolWindowTicks ticks{};
  for (size_t i = 0; i < kToolWindowCount; ++i) ticks[i] = tool_window_actions_[i]->isChecked();
  WriteToolWindowTicks(ticks);
  // Uses the grass filter and script windows without a test, so both must have been created by the
  // time the main window closes.
  for (const QWidget* window : {static_cast<const QWidget*>(this), static_cast<const QWidget*>(grass_filter_),
                                static_cast<const QWidget*>(develop_window_),
                                static_cast<const QWidget*>(develop_window_->Minimap())})
    script_editor::StoreEdFormPlace(*window);
  // The timers stop before the game window closes, so no later tick draws a frame into it or
  // starts a rebuild during the shutdown.
  frame_timer_.stop();
  background_refresh_.stop();
  background_full_.stop();
  grass_timer_.stop();
  movement_timer_.stop();
  error_timer_.stop();
  wizard_timer_.stop();
  machine_->PauseGameTimer();
  game_window_.Close();
  event->accept();
}

}  // namespace editor
