// The editor's windows on a virtual X server.
//
// Runs only from its own ctest entry, which starts it under a virtual X server
// (scripts/with-xvfb.sh) with QUEL_REAL_WINDOW_TEST set; everywhere else it is
// skipped. The engine starts on
// a copy of the demo folder's archives, the main window opens on the demo map,
// and synthetic mouse input paints a height stroke with the raise tool; the test
// checks the map and the window's picture, undoes the stroke from the Edit menu
// and checks the map again; game mode runs the demo mission's ticks and comes
// back to the same map. The window's picture is kept as editor_window.png, the
// screen in game mode as editor_game_mode.png, in the working folder (the build
// folder).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QIcon>
#include <QFileDialog>
#include <QToolButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusBar>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "editor/campaign_save_windows.h"
#include "editor/core/edit_view.h"
#include "editor/core/editor_mission.h"
#include "editor/core/engine_start.h"
#include "editor/core/tool_window_ticks.h"
#include "editor/demo_start_map.h"
#include "editor/edit_view_panel.h"
#include "editor/export_window.h"
#include "editor/export_height_window.h"
#include "editor/waves_window.h"
#include "editor/splash_window.h"
#include "editor/core/splash_images.h"
#include "editor/core/mission_files.h"
#include "DUZA/duza_hooks.h"
#include "editor/tool_windows.h"
#include "editor/gallery_window.h"
#include "editor/colour_profile_windows.h"
#include "editor/core/info_overlay.h"
#include "script_editor/code_editor.h"
#include "script_editor/script_editor_window.h"
#include "editor/core/colour_map.h"
#include "editor/core/height_exports.h"
#include "graphics/pictures/png_files.h"
#include "editor/environment_tab_window.h"
#include "editor/main_window.h"
#include "editor/mod_dialogs.h"
#include "editor/grass_windows.h"
#include "editor/mission_dialogs.h"
#include "editor/area_tab_window.h"
#include "map/model/areas.h"
#include "editor/mission_settings_windows.h"
#include "editor/resize_window.h"
#include "editor/selection_windows.h"
#include "editor/core/selection_ops.h"
#include "editor/unit_panel_window.h"
#include "editor/core/editor_core_hooks.h"
#include "editor/core/building_pictures.h"
#include "graphics/opengl/tga_pictures.h"
#include "graphics/pictures/bitmap_files.h"
#include "map/view/view_frame.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "editor/core/vehicle_images.h"
#include "engine/engine_modules.h"
#include "engine/hook_check.h"
#include "foundation/archive/data_chain.h"
#include "foundation/engine_start.h"
#include "foundation/startup/engine_startup.h"
#include "foundation/game_tables.h"
#include "foundation/mod_state.h"
#include "foundation/reg_tree.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/layers/graphics_state.h"
#include "graphics/layers/layers.h"
#include "graphics/layers/terrain_textures.h"
#include "map/model/heights.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/view/minimap.h"
#include "map/view/view_frame.h"
#include "platform/host_paths.h"
#include "session/game_options.h"
#include "session/game_init.h"
#include "session/campaign_structure.h"
#include "session/mission_folders.h"
#include "session/session_flow.h"
#include "session/synchronised/session_values.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/object_table.h"
#include "simulation/world_step.h"
#include "test_support/program_folder.h"
#include "tools/demo_map.h"

#include "platform/message_box.h"

// The X server's headers last: their macros clash with names above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include "graphics/tests/x11_window_capture.h"
#include "test_support/x11_input_sync.h"
#undef None
#undef Bool
#undef Status
#undef KeyPress
#undef KeyRelease
#undef FocusIn
#undef FocusOut
#undef Expose
#undef Unsorted
#undef Always
#undef Success
#undef Button2
#undef Button4

namespace editor {
namespace {

// How long a wait on what the window shows may take: only a hang reaches it,
// also under the sanitizers on a loaded machine.
constexpr int kWaitMs = 30000;

// The window's frame passes run: the first one has entered edit mode.
void WaitForEditMode(TFEdMain& window) {
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.Machine().EditorMode; }, kWaitMs)) << "no pass entered edit mode";
}

namespace fs = std::filesystem;

// The folder the test program started in (the build folder), where the
// pictures are kept; a test's end leaves the current folder elsewhere.
const fs::path& StartFolder() {
  static const fs::path folder = fs::current_path();
  return folder;
}

// The view pixel of a hex centre.
QPoint ViewPixel(int32_t c, int32_t r) {
  const map::TPoint p = map::hex2pixel(c, r);
  return QPoint(p.x - foundation::GameTables.MapView.x, p.y - foundation::GameTables.MapView.y);
}

class EditorWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    StartFolder();
    if (!std::getenv("QUEL_REAL_WINDOW_TEST"))
      GTEST_SKIP() << "runs under a virtual X server from its own ctest entry (EditorWindow_real_window)";
    const char* demo = std::getenv("QUEL_DEMO_DIR");
    ASSERT_NE(demo, nullptr);
    folder_ = std::make_unique<test_support::TempProgramFolder>("editor_window");
    for (const char* archive : {"Data1.QMP", "Data2.QMP", "Data3.QMP", "data5.QMP"})
      fs::copy_file(fs::path(demo) / archive, folder_->Program() / archive);
    folder_->Write("quel.ini", "[Main]\nWindowed=1\n");
    folder_->Write("mods/Demo.ini", "[Main]\nMod=Demo\n");
    fs::create_directories(folder_->Program() / "mods" / "Demo");
    foundation::ProcessState.isEditorProgram = true;
    char program[] = "qm_zudiveDIZ";
    char no_logs[] = "nologs";
    char* argv[] = {program, no_logs, nullptr};
    engine::EngineModuleInit(2, argv);
    StartEditorEngine();
    // No tool window opens by itself over the map the tests click on (the
    // minimap's tick is on where the settings tree has none).
    WriteToolWindowTicks({});
    // Game mode runs by itself here: the objectives the mission's script shows
    // would hold it paused until someone closed them.
    session::GameOptions.AutoMissionObjectives = false;
  }
  void TearDown() override {
    if (!folder_) return;
    EndEditorSession();
    EndEditMap();
    session::game_done();
    graphics::free_all_graphics();
    graphics::free_all_textures();
    engine::EngineModuleDone();
    engine::ResetEngineModules();
    foundation::ProcessState.isEditorProgram = false;
    fs::current_path(fs::temp_directory_path());
    folder_.reset();
  }
  // A mouse event with the buttons held, as the window system sends it.
  static void Send(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
  }
  std::unique_ptr<test_support::TempProgramFolder> folder_;
};

// The X server's own input (XTEST): the pointer moved to a widget's point, the
// buttons and Shift pressed there, as a user's hand would.
class TXTestHand {
 public:
  TXTestHand() : display_(XOpenDisplay(nullptr)), sync_(display_) {}
  ~TXTestHand() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  bool Open() const { return display_ != nullptr && sync_.Open(); }
  // A click of button (1 left, 3 right) at the widget's point, with Shift held
  // when shift is set; the events are handled before it returns.
  void Click(QWidget* widget, QPoint at, int button = 1, bool shift = false) {
    const QPoint global = widget->mapToGlobal(at);
    XWarpPointer(display_, 0, DefaultRootWindow(display_), 0, 0, 0, 0, global.x(), global.y());
    Flush();
    const KeyCode shift_key = XKeysymToKeycode(display_, XK_Shift_L);
    if (shift) {
      XTestFakeKeyEvent(display_, shift_key, True, 0);
      Flush();
    }
    XTestFakeButtonEvent(display_, static_cast<unsigned>(button), True, 0);
    Flush();
    XTestFakeButtonEvent(display_, static_cast<unsigned>(button), False, 0);
    Flush();
    if (shift) {
      XTestFakeKeyEvent(display_, shift_key, False, 0);
      Flush();
    }
  }

  // A key with Ctrl held, pressed with the pointer at the window point (the
  // window under the pointer takes the keys of a display without a window
  // manager); the events are handled before it returns.
  void CtrlKey(Window window, int x, int y, KeySym key) {
    XWarpPointer(display_, 0, window, 0, 0, 0, 0, x, y);
    Flush();
    const KeyCode ctrl = XKeysymToKeycode(display_, XK_Control_L), code = XKeysymToKeycode(display_, key);
    XTestFakeKeyEvent(display_, ctrl, True, 0);
    XTestFakeKeyEvent(display_, code, True, 0);
    XTestFakeKeyEvent(display_, code, False, 0);
    XTestFakeKeyEvent(display_, ctrl, False, 0);
    Flush();
  }
  Display* XDisplay() const { return display_; }
  // Waits until the windows handled everything the X server sent them so far.
  void Settle() { Flush(); }
  // The first window below parent (depth first) whose title, the UTF-8 one a
  // window manager shows or the plain one, is the caption; 0 when none.
  Window WindowTitled(const std::string& caption, Window parent = 0) const {
    if (parent == 0) parent = DefaultRootWindow(display_);
    const Atom title = XInternAtom(display_, "_NET_WM_NAME", False), utf8 = XInternAtom(display_, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* text = nullptr;
    bool match = false;
    if (XGetWindowProperty(display_, parent, title, 0, 256, False, utf8, &type, &format, &items, &left, &text) == 0 &&
        text != nullptr) {
      match = caption == reinterpret_cast<const char*>(text);
      XFree(text);
    }
    char* name = nullptr;
    if (!match && XFetchName(display_, parent, &name) && name) {
      match = caption == name;
      XFree(name);
    }
    if (match) return parent;
    Window root = 0, up = 0, *children = nullptr, found = 0;
    unsigned int count = 0;
    if (!XQueryTree(display_, parent, &root, &up, &children, &count)) return 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) found = WindowTitled(caption, children[i]);
    if (children) XFree(children);
    return found;
  }
  // The titles of the top-level windows, for a failure's message.
  std::string TopWindowTitles() const {
    std::string titles;
    Window root = 0, up = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &up, &children, &count)) return titles;
    for (unsigned int i = 0; i < count; ++i) {
      XWindowAttributes a{};
      XGetWindowAttributes(display_, children[i], &a);
      char* name = nullptr;
      const bool named = XFetchName(display_, children[i], &name) && name;
      titles += "\n  " + std::to_string(a.width) + " x " + std::to_string(a.height) +
                (a.map_state == IsViewable ? " shown " : " ") + (named ? std::string(name) : std::string("(no name)"));
      if (named) XFree(name);
    }
    if (children) XFree(children);
    return titles;
  }

  // A left-button drag from one point of the widget to another, through the
  // points between.
  void Drag(QWidget* widget, QPoint from, QPoint to) {
    const QPoint a = widget->mapToGlobal(from), b = widget->mapToGlobal(to);
    XWarpPointer(display_, 0, DefaultRootWindow(display_), 0, 0, 0, 0, a.x(), a.y());
    Flush();
    XTestFakeButtonEvent(display_, 1, True, 0);
    Flush();
    for (int i = 1; i <= 4; ++i) {
      XTestFakeMotionEvent(display_, -1, a.x() + (b.x() - a.x()) * i / 4, a.y() + (b.y() - a.y()) * i / 4, 0);
      Flush();
    }
    XTestFakeButtonEvent(display_, 1, False, 0);
    Flush();
  }

  // Lower-case letters and digits typed into the focused widget.
  void Type(const std::string& text) {
    for (const char c : text) {
      const KeyCode code = XKeysymToKeycode(display_, static_cast<KeySym>(c));
      XTestFakeKeyEvent(display_, code, True, 0);
      XTestFakeKeyEvent(display_, code, False, 0);
      Flush();
    }
  }

 private:
  // The events sent and handled by the window's own event loop.
  void Flush() {
    if (!sync_.Sync()) ADD_FAILURE() << "the program did not handle the input";
  }
  Display* display_;
  test_support::TXInputSync sync_;
};

// Before a picture is taken: the edit-mode frame passes drew the map as it is
// now (two more frames, while the loop runs), and the windows handled what the
// X server sent them (exposures) and repainted.
void SettleForPicture(TFEdMain& window, TXTestHand& hand) {
  if (window.Machine().EditorMode && window.Machine().GameTimerEnabled) {
    const int32_t from = window.EditFrames();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.EditFrames() >= from + 2; }, kWaitMs)) << "the frames stopped";
  }
  hand.Settle();
}

// Every hex's height level, rows then columns.
std::vector<int32_t> Heights() {
  std::vector<int32_t> out;
  map::ForEachHexIn(nullptr, [&](int32_t c, int32_t r) { out.push_back(map::Hex(c, r).height_level); });
  return out;
}

TEST_F(EditorWindow, PaintsAHeightStrokeOnTheDemoMapAndUndoesIt) {
  TFEdMain window;
  window.start_map = BuildDemoStartMap;
  window.resize(1024, 768);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(window.Start());
  WaitForEditMode(window);
  ASSERT_NE(map::MapModel.CurrentMap, nullptr);
  EXPECT_EQ(map::MapModel.CurrentMap->width, demo::kDemoMapWidth) << "the editor opens on the demo map";
  EXPECT_TRUE(window.Machine().EditorMode) << "the first pass enters edit mode";
  EXPECT_TRUE(window.windowTitle().contains("Quelmark Ed")) << window.windowTitle().toStdString();

  TGameImage* image = window.ViewImage();
  const QImage before = image->grab().toImage();
  const std::vector<int32_t> heights = Heights();
  const int32_t row = 10;
  std::vector<int32_t> stroke_levels;
  for (int32_t c = 12; c <= 17; ++c) stroke_levels.push_back(map::Hex(c, row).height_level);
  const map::TPoint node = map::hex2node(14, row);
  const int32_t node_height = map::Node(node.x, node.y).height;
  window.ToolAction(kToolRaiseHex)->trigger();
  Send(image, QEvent::MouseButtonPress, ViewPixel(12, row), Qt::LeftButton, Qt::LeftButton);
  for (int32_t c = 13; c <= 16; ++c) Send(image, QEvent::MouseMove, ViewPixel(c, row), Qt::NoButton, Qt::LeftButton);
  Send(image, QEvent::MouseButtonRelease, ViewPixel(16, row), Qt::LeftButton, Qt::NoButton);
  for (int32_t c = 12; c <= 16; ++c) EXPECT_EQ(map::Hex(c, row).height_level, stroke_levels[c - 12] + 1) << "hex " << c;
  EXPECT_EQ(map::Hex(17, row).height_level, stroke_levels[5]);
  // The view is refreshed quickly, then fully a moment after the stroke,
  // when the nodes take the new heights.
  ASSERT_TRUE(QTest::qWaitFor([&] { return map::Node(node.x, node.y).height > node_height; }, kWaitMs))
      << "the nodes take the new height";
  const QPoint centre = ViewPixel(14, row);
  int32_t changed = 0;
  const auto view_changed = [&] {
    const QImage after = image->grab().toImage();
    changed = 0;
    for (int32_t dy = -12; dy <= 12; ++dy)
      for (int32_t dx = -14; dx <= 14; ++dx)
        changed += before.pixel(centre + QPoint(dx, dy)) != after.pixel(centre + QPoint(dx, dy));
    return changed > 0;
  };
  EXPECT_TRUE(QTest::qWaitFor(view_changed, kWaitMs)) << "the view shows the raised hexes";
  window.grab().save(QString::fromStdString((StartFolder() / "editor_window.png").string()));

  ASSERT_TRUE(window.UndoAction()->isEnabled());
  EXPECT_EQ(window.UndoAction()->text().toStdString(), "&Undo Change Height Value");
  window.UndoAction()->trigger();
  EXPECT_EQ(Heights(), heights) << "undo brings the whole map's heights back";
  EXPECT_TRUE(window.RedoAction()->isEnabled());

  // A dragged selection, raised by the button for the selected hexes.
  window.ToolAction(kToolSelection)->trigger();
  Send(image, QEvent::MouseButtonPress, ViewPixel(20, row), Qt::LeftButton, Qt::LeftButton);
  Send(image, QEvent::MouseMove, ViewPixel(22, row), Qt::NoButton, Qt::LeftButton);
  Send(image, QEvent::MouseButtonRelease, ViewPixel(22, row), Qt::LeftButton, Qt::NoButton);
  QAction* raise_selected = nullptr;
  for (QAction* a : window.findChildren<QAction*>())
    if (a->text() == "Raise Hex (Selected Hexes)") raise_selected = a;
  ASSERT_NE(raise_selected, nullptr);
  std::vector<int32_t> selection_levels;
  for (int32_t c = 19; c <= 23; ++c) selection_levels.push_back(map::Hex(c, row).height_level);
  raise_selected->trigger();
  for (int32_t c = 19; c <= 23; ++c)
    EXPECT_EQ(map::Hex(c, row).height_level, selection_levels[c - 19] + (c >= 20 && c <= 22 ? 1 : 0)) << c;
  window.close();
}

// Every hook of the engine and of the editor's own records is set once the
// editor started on its map, or listed as empty in the editor with its reason
// (engine/empty_hooks.cpp).
TEST_F(EditorWindow, EveryHookIsSetAfterTheStartOrListed) {
  TFEdMain window;
  window.start_map = BuildDemoStartMap;
  window.resize(1024, 768);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(window.Start());
  const std::vector<engine::THookNow> editor_hooks{
#define QUEL_HOOK(hook) engine::THookNow{#hook, static_cast<bool>(hook)},
#include "editor_hooks.inc"
#undef QUEL_HOOK
  };
  const std::vector<std::string> problems = engine::CheckHooksAfterStart(engine::kHooksEditor, editor_hooks);
  std::string all;
  for (const std::string& p : problems) all += p + "\n";
  EXPECT_TRUE(problems.empty()) << problems.size() << " problems:\n" << all;
  window.close();
}

TEST_F(EditorWindow, GameModeRunsTheDemoMissionAndComesBackToTheSameMap) {
  const char* demo = std::getenv("QUEL_DEMO_DIR");
  fs::copy(fs::path(demo) / "Missions", folder_->Program() / "Missions", fs::copy_options::recursive);
  TFEdMain window;
  std::string error;
  window.start_map = [&] { return StartEditorMission(kDemoMissionName, error); };
  window.resize(1024, 768);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(window.Start());
  ASSERT_TRUE(error.empty()) << error;
  WaitForEditMode(window);
  ASSERT_TRUE(window.GameWindow().IsOpen()) << window.statusBar()->currentMessage().toStdString();
  ASSERT_TRUE(window.GameModeAction()->isEnabled());
  EXPECT_EQ(session::SessionValues.current_tick, 0);
  const std::vector<int32_t> heights = Heights();

  window.GameModeAction()->trigger();
  EXPECT_FALSE(window.Machine().EditorMode) << "edit mode leaves at once";
  EXPECT_TRUE(window.GameWindow().Shown());
  EXPECT_EQ(window.GameModeAction()->text().toStdString(), "Go to &Edit Mode");
  // The loop runs the ticks at the default speed (35 a second) from the timer.
  (void)QTest::qWaitFor([&] { return session::SessionValues.current_tick >= 20; }, kWaitMs);
  EXPECT_GE(session::SessionValues.current_tick, 20) << "the mission runs in game mode";
  // The whole screen with the game window over it.
  if (QScreen* screen = QGuiApplication::primaryScreen()) 
    screen->grabWindow(0).save(QString::fromStdString((StartFolder() / "editor_game_mode.png").string()));

  window.GameModeAction()->trigger();
  WaitForEditMode(window);
  EXPECT_TRUE(window.Machine().EditorMode) << "the next pass enters edit mode";
  EXPECT_FALSE(window.GameWindow().Shown());
  // Ten passes of the loop (each draws an edit-mode frame) run no tick.
  const int32_t tick = session::SessionValues.current_tick, frames = window.EditFrames();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.EditFrames() >= frames + 10; }, kWaitMs)) << "the passes stopped";
  EXPECT_EQ(session::SessionValues.current_tick, tick) << "no tick runs in edit mode";
  EXPECT_EQ(Heights(), heights) << "the session's map is the one edit mode shows";
  EXPECT_EQ(map::MapModel.CurrentMap->width, demo::kDemoMapWidth);
  window.close();
  EXPECT_FALSE(window.GameWindow().IsOpen());
}

// Ctrl+E on the demo mission, as a mission maker enters game mode: the
// mission's start seats its people in their vehicles, which asks for no
// warning box; the game window covers the screen's work area and its game
// screen is laid out for that size (the panels along its bottom edge, not in
// a corner); Ctrl+E in the game window comes back to edit mode.
TEST_F(EditorWindow, CtrlEEntersAGameModeThatFillsItsWindowWithoutWarnings) {
  TXTestHand hand;
  ASSERT_TRUE(hand.Open());
  platform::ScriptedMessageBoxes boxes;
  const char* demo = std::getenv("QUEL_DEMO_DIR");
  fs::copy(fs::path(demo) / "Missions", folder_->Program() / "Missions", fs::copy_options::recursive);
  TFEdMain window;
  std::string error;
  window.start_map = [&] { return StartEditorMission(kDemoMissionName, error); };
  window.resize(1024, 768);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(window.Start());
  ASSERT_TRUE(error.empty()) << error;
  ASSERT_TRUE(window.GameWindow().IsOpen()) << window.statusBar()->currentMessage().toStdString();
  // The window a window manager would give the keys to.
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  const QPoint inside = window.ViewImage()->mapToGlobal(QPoint(100, 100));
  hand.CtrlKey(DefaultRootWindow(hand.XDisplay()), inside.x(), inside.y(), XK_e);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.GameWindow().Shown(); }, kWaitMs)) << "Ctrl+E left edit mode alone";
  ASSERT_TRUE(QTest::qWaitFor([&] { return session::SessionValues.current_tick >= 100; }, kWaitMs))
      << "the mission does not run in game mode";
  std::string warnings;
  for (const platform::MessageBoxRequest& box : boxes.Shown()) warnings += box.text + "\n";
  EXPECT_TRUE(warnings.empty()) << "game mode showed boxes:\n" << warnings;

  Window game = 0;
  (void)QTest::qWaitFor([&] { return (game = hand.WindowTitled("Quelmark (OpenGL)")) != 0; }, kWaitMs);
  ASSERT_NE(game, 0u) << "no game window among" << hand.TopWindowTitles();
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  XWindowAttributes attributes{};
  graphics::testing::Capture shot;
  // The panels' band along the window's bottom edge is drawn, not black.
  const auto panelsAtTheBottom = [&] {
    XGetWindowAttributes(hand.XDisplay(), game, &attributes);
    if (attributes.width != work.width() || attributes.height != work.height()) return false;
    shot = graphics::testing::Grab(hand.XDisplay(), game, attributes.width, attributes.height);
    return shot.Lit(0, attributes.height - 40, attributes.width, 40) > attributes.width * 40 * 3 / 4;
  };
  EXPECT_TRUE(QTest::qWaitFor(panelsAtTheBottom, kWaitMs))
      << "the game window is " << attributes.width << " x " << attributes.height << " in a work area of "
      << work.width() << " x " << work.height() << ", its bottom band "
      << (shot.width > 0 ? shot.Lit(0, shot.height - 40, shot.width, 40) : 0) << " pixels lit";
  graphics::testing::SaveCapture(shot, StartFolder() / "editor_game_mode_window.tga");

  hand.CtrlKey(game, attributes.width / 2, attributes.height / 3, XK_e);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.Machine().EditorMode && !window.GameWindow().Shown(); }, kWaitMs))
      << "Ctrl+E in the game window did not come back to edit mode";
  window.close();
}

// A script's ChangeMap in game mode, walked from the menu bar's "Go to Game
// Mode": the demo mission's script asks for the other demo mission after tick
// 70; the game loop ends the session and game mode goes on in the mission asked
// for, started on the data ChangeMap saved to the profile's TempSaves\tmp.txt.
// The screen after the switch is kept as editor_change_map.png.
TEST_F(EditorWindow, AScriptsChangeMapInGameModeGoesOnInTheMissionAskedFor) {
  const char* demo = std::getenv("QUEL_DEMO_DIR");
  fs::copy(fs::path(demo) / "Missions", folder_->Program() / "Missions", fs::copy_options::recursive);
  const fs::path first = folder_->Program() / "Missions" / kDemoMissionName;
  std::ofstream(first / "ChangeMapTest.src") << "every 35 do\n"
                                                "begin\n"
                                                "  if tick < 70 then\n"
                                                "    enable\n"
                                                "  else\n"
                                                "    ChangeMap('', 'ValleyRaid');\n"
                                                "end;\n";
  std::ofstream(first / "sources.txt") << "SOURCE_CODES\n  ENABLED Demo\n  ENABLED ChangeMapTest\nEND_OF_SOURCE_CODES\n";
  TXTestHand hand;
  ASSERT_TRUE(hand.Open());
  TFEdMain window;
  std::string error;
  window.start_map = [&] { return StartEditorMission(kDemoMissionName, error); };
  window.resize(1024, 768);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(window.Start());
  ASSERT_TRUE(error.empty()) << error;
  window.activateWindow();
  WaitForEditMode(window);
  ASSERT_TRUE(window.GameWindow().IsOpen()) << window.statusBar()->currentMessage().toStdString();
  ASSERT_EQ(session::MissionFolders.mission_name, kDemoMissionName);

  QMenuBar* bar = window.menuBar();
  hand.Click(bar, bar->actionGeometry(window.GameModeAction()).center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.Machine().EditorMode; }, kWaitMs)) << "game mode did not start";
  ASSERT_TRUE(QTest::qWaitFor([&] { return session::MissionFolders.mission_name == "ValleyRaid"; }, kWaitMs))
      << "still in " << session::MissionFolders.mission_name << " at tick " << session::SessionValues.current_tick
      << ": " << window.LastFileError();
  EXPECT_EQ(session::SessionFlow.input_file, session::ChangeMapDataFile()) << "the campaign data came from elsewhere";
  EXPECT_TRUE(fs::exists(platform::ResolveEnginePath(session::ChangeMapDataFile())));
  EXPECT_FALSE(session::SessionFlow.change_map_requested);
  // Game mode goes on in the new mission: its ticks run, shown in the game window.
  EXPECT_FALSE(window.Machine().EditorMode);
  EXPECT_TRUE(window.GameWindow().Shown());
  ASSERT_TRUE(QTest::qWaitFor([&] { return session::SessionValues.current_tick >= 40; }, kWaitMs))
      << "the new mission does not run: tick " << session::SessionValues.current_tick;
  EXPECT_EQ(session::MissionFolders.mission_name, "ValleyRaid") << "the new mission asked for another";
  if (QScreen* screen = QGuiApplication::primaryScreen())
    screen->grabWindow(0).save(QString::fromStdString((StartFolder() / "editor_change_map.png").string()));
  window.GameModeAction()->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.Machine().EditorMode; }, kWaitMs));
  EXPECT_TRUE(window.windowTitle().contains("ValleyRaid")) << window.windowTitle().toStdString();
  window.close();
}

TEST_F(EditorWindow, UnitPanelPlacesAVehicleAndModifiesIt) {
  TXTestHand hand;
  ASSERT_TRUE(hand.Open());
  TFEdMain window;
  window.start_map = BuildDemoStartMap;
  window.resize(1200, 900);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(window.Start());
  window.activateWindow();
  WaitForEditMode(window);
  TUnitPanelTab* units = window.UnitsTab();
  ASSERT_TRUE(units->isVisible()) << "the Units tab is beside the view";
  // The vehicle page, by a click on its tab.
  QTabBar* pages = units->Pages()->tabBar();
  hand.Click(pages, pages->tabRect(1).center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return units->Pages()->currentIndex() == 1; }, kWaitMs));
  EXPECT_EQ(window.UnitPanel().values.page, TUnitPage::Vehicle);
  ASSERT_GT(window.UnitPanel().values.chassis, 0) << "the nation's first chassis is chosen";
  units->findChild<QSpinBox*>("SEdFuel")->setValue(60);
  // A click on the fifth heading's picture chooses it and tints it.
  QLabel* heading = units->findChild<QLabel*>("Dir4");
  ASSERT_NE(heading, nullptr);
  hand.Click(heading, heading->rect().center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.UnitPanel().values.direction == 4; }, kWaitMs));
  EXPECT_FALSE(window.UnitPanel().values.random_direction) << "a chosen heading ends the random one";
  const auto tinted = [&](const char* name) {
    const QImage image = units->findChild<QLabel*>(name)->pixmap().toImage();
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qAlpha(image.pixel(x, y)) != 0 && qGreen(image.pixel(x, y)) > qBlue(image.pixel(x, y))) return true;
    return false;
  };
  EXPECT_TRUE(tinted("Dir4"));
  EXPECT_FALSE(tinted("Dir0")) << "the heading chosen before is restored";
  // The page shows the vehicle put together; Save Image writes its interface
  // pictures into the mod's folder.
  QLabel* preview = units->findChild<QLabel*>("VehicleImage");
  ASSERT_NE(preview, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return preview->isVisible(); }, kWaitMs)) << "no vehicle preview";
  const QImage drawn = preview->pixmap().toImage();
  int opaque = 0;
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x) opaque += qAlpha(drawn.pixel(x, y)) != 0;
  EXPECT_GT(opaque, 120) << "the preview shows the vehicle on a clear ground";
  EXPECT_LT(opaque, drawn.width() * drawn.height() / 2);
  QPushButton* save_image = units->findChild<QPushButton*>("ButSaveImage");
  ASSERT_NE(save_image, nullptr);
  ASSERT_TRUE(save_image->isVisible());
  const TVehicleParts parts = VehiclePartsOfPanel(window.UnitPanel().values, window.UnitPanel().lists);
  const fs::path face = folder_->Program() / "mods" / foundation::DataChain.modName / "interface" / "Amer" / "Faces" /
                        VehicleImageFileName(parts.chassis, parts.engine, parts.control, parts.weapon);
  hand.Click(save_image, save_image->rect().center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(face); }, kWaitMs)) << face;
  EXPECT_EQ(fs::file_size(face), 18u + 80u * 64u * 2u);
  units->grab().save(QString::fromStdString((StartFolder() / "editor_vehicle_preview.png").string()));

  // Shift and a click with the unit tool create the vehicle at the hex.
  const int32_t c = 14, r = 12;
  window.ToolAction(kToolCreateUnit)->trigger();
  TGameImage* image = window.ViewImage();
  ASSERT_EQ(map::Hex(c, r).occupant, nullptr);
  hand.Click(image, ViewPixel(c, r), 1, true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return map::Hex(c, r).occupant != nullptr; }, kWaitMs)) << "no vehicle at the hex";
  simulation::PQMUnit vehicle = map::Hex(c, r).occupant;
  ASSERT_TRUE(simulation::is_vehicle(vehicle));
  const int32_t number = vehicle->cislo;
  EXPECT_EQ(simulation::vehicle_part(vehicle)->chassis, window.UnitPanel().values.chassis);
  EXPECT_EQ(vehicle->dir, 4) << "the chosen heading";
  QTableWidget* list = window.UnitListTab()->Grid();
  bool listed = false;
  for (int row = 0; row < list->rowCount(); ++row)
    listed = listed || (list->item(row, 0)->text() == QString::number(number) && list->item(row, 4)->text() == "vehicle");
  EXPECT_TRUE(listed) << "the unit list shows the new vehicle";
  SettleForPicture(window, hand);
  window.grab().save(QString::fromStdString((StartFolder() / "editor_unit_panel.png").string()));

  // A plain click picks it into the panel; Modify replaces it under its number.
  hand.Click(image, ViewPixel(c, r));
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.UnitPanel().Editing(); }, kWaitMs));
  ASSERT_TRUE(units->ModifyButton()->isVisible());
  EXPECT_EQ(window.UnitPanel().values.fuel, 60);
  units->findChild<QSpinBox*>("SEdHitpoints")->setValue(400);
  hand.Click(units->ModifyButton(), units->ModifyButton()->rect().center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.UnitPanel().Editing(); }, kWaitMs));
  vehicle = map::Hex(c, r).occupant;
  ASSERT_NE(vehicle, nullptr);
  EXPECT_EQ(vehicle->cislo, number) << "Modify keeps the number";
  EXPECT_EQ(vehicle->health, 400);

  // Alt would remove it; here the Delete Unit tool does.
  window.ToolAction(kToolDeleteUnit)->trigger();
  hand.Click(image, ViewPixel(c, r));
  ASSERT_TRUE(QTest::qWaitFor([&] { return map::Hex(c, r).occupant == nullptr; }, kWaitMs));
  window.close();
}

// The building page lists the nation's building types with their interface
// faces; a click on a picture chooses its type.
TEST_F(EditorWindow, TheBuildingPageListsPicturesAndAPictureChoosesTheType) {
  TXTestHand hand;
  ASSERT_TRUE(hand.Open());
  TFEdMain window;
  window.start_map = BuildDemoStartMap;
  window.resize(1200, 900);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(window.Start());
  window.activateWindow();
  WaitForEditMode(window);
  TUnitPanelTab* units = window.UnitsTab();
  QTabBar* pages = units->Pages()->tabBar();
  hand.Click(pages, pages->tabRect(2).center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return units->Pages()->currentIndex() == 2; }, kWaitMs));
  QListWidget* list = units->findChild<QListWidget*>("BuildingList");
  QComboBox* types = units->findChild<QComboBox*>("CBTypBud");
  ASSERT_NE(list, nullptr);
  ASSERT_NE(types, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, kWaitMs));
  EXPECT_EQ(list->count(), types->count()) << "one picture a type";

  // The other people's first building gets a face picture beside the program
  // before the panel first reads it.
  const TUnitPanelLists other = FillUnitPanelLists(simulation::kNationArabian);
  ASSERT_GE(other.buildings.size(), 2u) << "the demo data's second people has buildings";
  int32_t pictured = 0;
  std::string file;
  for (const TPanelEntry& e : other.buildings)
    if (pictured == 0 && !(file = BuildingPictureFile(e.number)).empty()) pictured = e.number;
  ASSERT_NE(pictured, 0) << "no building type of the second people has a face picture";
  fs::path on_disk = folder_->Program();
  for (size_t start = 0; start <= file.size();) {
    const size_t end = std::min(file.find('\\', start), file.size());
    on_disk /= file.substr(start, end - start);
    start = end + 1;
  }
  fs::create_directories(on_disk.parent_path());
  std::vector<uint8_t> red(20 * 16 * 2);
  for (size_t i = 0; i < red.size(); i += 2) red[i + 1] = 0x7C;  // 5-5-5 red
  const std::vector<uint8_t> tga = graphics::WriteTga(20, 16, 16, red);
  std::ofstream(on_disk, std::ios::binary).write(reinterpret_cast<const char*>(tga.data()), static_cast<std::streamsize>(tga.size()));
  QRadioButton* arabian = nullptr;
  for (QRadioButton* b : units->findChild<QWidget*>("RGNarod")->findChildren<QRadioButton*>())
    if (b->text() == "&Arabian") arabian = b;
  ASSERT_NE(arabian, nullptr);
  hand.Click(arabian, arabian->rect().center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.UnitPanel().values.nation == simulation::kNationArabian; }, kWaitMs));
  ASSERT_EQ(list->count(), static_cast<int>(other.buildings.size()));
  int row = -1;
  for (size_t i = 0; i < other.buildings.size(); ++i)
    if (other.buildings[i].number == pictured) row = static_cast<int>(i);
  ASSERT_GE(row, 0);
  const QImage face = list->item(row)->icon().pixmap(48, 48).toImage();
  ASSERT_FALSE(face.isNull()) << "the type shows its face picture";
  EXPECT_EQ(QColor(face.pixel(face.width() / 2, face.height() / 2)).red(), 255) << "the red face, scaled and centred";

  // A click on another picture chooses its type in the type box.
  const int other_row = row == 0 ? 1 : 0;
  list->scrollToItem(list->item(other_row));
  hand.Click(list->viewport(), list->visualItemRect(list->item(other_row)).center());
  const int32_t chosen = other.buildings[static_cast<size_t>(other_row)].number;
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.UnitPanel().values.building_type == chosen; }, kWaitMs));
  EXPECT_EQ(types->currentData().toInt(), chosen);
  EXPECT_EQ(list->currentRow(), other_row);
  SettleForPicture(window, hand);
  units->grab().save(QString::fromStdString((StartFolder() / "editor_building_pictures.png").string()));
  window.close();
}

// A menu item of the main window's menu bar by its captions, walked with clicks.
void ClickMenuItem(TXTestHand& hand, QMainWindow& window, const QString& menu_caption, const QString& item_caption) {
  QMenuBar* bar = window.menuBar();
  QMenu* menu = nullptr;
  for (QAction* a : bar->actions())
    if (a->text() == menu_caption) menu = a->menu();
  ASSERT_NE(menu, nullptr) << menu_caption.toStdString();
  hand.Click(bar, bar->actionGeometry(menu->menuAction()).center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, kWaitMs)) << "the menu did not open";
  QAction* item = nullptr;
  for (QAction* a : menu->actions())
    if (a->text() == item_caption) item = a;
  ASSERT_NE(item, nullptr) << item_caption.toStdString();
  ASSERT_TRUE(item->isEnabled()) << item_caption.toStdString();
  hand.Click(menu, menu->actionGeometry(item).center());
}

// A menu item behind submenus: the menu bar's menu, then each submenu and the
// item, walked with clicks.
void ClickMenuPath(TXTestHand& hand, QMainWindow& window, const std::vector<QString>& path) {
  QMenuBar* bar = window.menuBar();
  QMenu* menu = nullptr;
  for (QAction* a : bar->actions())
    if (a->text() == path.front()) menu = a->menu();
  ASSERT_NE(menu, nullptr) << path.front().toStdString();
  hand.Click(bar, bar->actionGeometry(menu->menuAction()).center());
  for (size_t i = 1; i < path.size(); ++i) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, kWaitMs)) << path[i - 1].toStdString();
    QAction* item = nullptr;
    for (QAction* a : menu->actions())
      if (a->text() == path[i]) item = a;
    ASSERT_NE(item, nullptr) << path[i].toStdString();
    ASSERT_TRUE(item->isEnabled()) << path[i].toStdString();
    hand.Click(menu, menu->actionGeometry(item).center());
    if (item->menu() != nullptr) menu = item->menu();
  }
}

// The Selection menu's Copy and Paste carry a vehicle to another place once
// the paste-mode window's "Copy units" is ticked.
TEST_F(EditorWindow, PasteWithCopyUnitsCarriesAVehicle) {
  TXTestHand hand;
  ASSERT_TRUE(hand.Open());
  TFEdMain window;
  window.start_map = BuildDemoStartMap;
  window.resize(1200, 900);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(window.Start());
  window.activateWindow();
  WaitForEditMode(window);
  TUnitPanelTab* units = window.UnitsTab();
  QTabBar* pages = units->Pages()->tabBar();
  hand.Click(pages, pages->tabRect(1).center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return units->Pages()->currentIndex() == 1; }, kWaitMs));
  const int32_t c = 14, r = 12, tc = 20, tr = 14;
  window.ToolAction(kToolCreateUnit)->trigger();
  TGameImage* image = window.ViewImage();
  hand.Click(image, ViewPixel(c, r), 1, true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return map::Hex(c, r).occupant != nullptr; }, kWaitMs)) << "no vehicle at the hex";
  const simulation::PQMUnit vehicle = map::Hex(c, r).occupant;
  const int32_t number = vehicle->cislo;
  ASSERT_EQ(map::Hex(tc, tr).occupant, nullptr);

  // The vehicle's hex selected with the hand selection and copied.
  window.ToolAction(kToolSelection)->trigger();
  hand.Click(image, ViewPixel(c, r));
  ASSERT_TRUE(QTest::qWaitFor([&] { return (map::Hex(c, r).selection & 1) != 0; }, kWaitMs));
  ClickMenuItem(hand, window, "&Selection", "Copy");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.Tools().selection.Copy().empty(); }, kWaitMs));
  ClickMenuItem(hand, window, "&Selection", "Paste mode");
  QCheckBox* copy_units = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "FEdPasteMode" && w->isVisible()) copy_units = w->findChild<QCheckBox*>("CopyUnits");
    return copy_units != nullptr;
  }, kWaitMs)) << "no paste-mode window";
  ASSERT_TRUE(copy_units->isEnabled());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(copy_units->window()));
  // The window stands still on the screen before the hand goes there.
  QPoint last(-1, -1);
  int steady = 0;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    const QPoint now = copy_units->mapToGlobal(QPoint(0, 0));
    steady = now == last ? steady + 1 : 0;
    last = now;
    return steady >= 3;
  }, kWaitMs));
  hand.Click(copy_units, QPoint(8, copy_units->height() / 2));
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.Tools().selection.copy_units; }, kWaitMs));
  copy_units->window()->close();

  ClickMenuItem(hand, window, "&Selection", "Paste");
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.Tools().selection.paste_pending; }, kWaitMs));
  hand.Click(image, ViewPixel(tc, tr));
  ASSERT_TRUE(QTest::qWaitFor([&] { return map::Hex(tc, tr).occupant != nullptr; }, kWaitMs)) << "nothing pasted";
  EXPECT_EQ(map::Hex(tc, tr).occupant, vehicle);
  EXPECT_EQ(vehicle->cislo, number) << "the same vehicle, moved";
  EXPECT_EQ(map::Hex(c, r).occupant, nullptr) << "it left its hex";
  SettleForPicture(window, hand);
  window.grab().save(QString::fromStdString((StartFolder() / "editor_paste_units.png").string()));
  window.close();
}

TEST_F(EditorWindow, GrassTabPaintsAndTheFilterWindowGrowsTheSelection) {
  TXTestHand hand;
  ASSERT_TRUE(hand.Open());
  TFEdMain window;
  window.start_map = BuildDemoStartMap;
  window.resize(1200, 900);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(window.Start());
  window.activateWindow();
  WaitForEditMode(window);
  // The Grass tab: its grass kinds, the kind's picture read from the demo's
  // picture set and palette.
  QTabBar* tabs = window.PageControl()->tabBar();
  hand.Click(tabs, tabs->tabRect(2).center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.PageControl()->currentWidget() == window.GrassTab(); }, kWaitMs));
  TGrassTab* grass = window.GrassTab();
  ASSERT_GE(grass->GrassType()->count(), 1);
  ASSERT_FALSE(grass->KindPicture()->pixmap().isNull()) << grass->KindPicture()->toolTip().toStdString();
  // The brush window: kind 2 would join; the demo has one kind, so the brush stays empty.
  // The window is modal: a timer closes it once it shows, as its Close button would.
  bool brush_shown = false;
  QTimer closer;
  closer.setInterval(50);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* brush = dynamic_cast<TFGrassBrush*>(QApplication::activeModalWidget())) {
      brush_shown = true;
      brush->accept();
    }
  });
  closer.start();
  hand.Click(grass->EditBrushButton(), grass->EditBrushButton()->rect().center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return brush_shown; }, kWaitMs)) << "Edit brush opened no brush window";
  closer.stop();
  EXPECT_TRUE(grass->BrushLabel()->text().isEmpty());

  // The grass tool with Shift grows grass around the pressed pixel.
  window.findChild<QSpinBox*>("SEdGrassStr")->setValue(40);
  window.ToolAction(kToolGrass)->trigger();
  const int32_t c = 16, r = 14;
  const map::TPoint centre = map::hex2node(c, r);
  for (int32_t nc = centre.x - 3; nc <= centre.x + 3; ++nc)
    for (int32_t nr = centre.y - 3; nr <= centre.y + 3; ++nr) map::Node(nc, nr).grass_amount = 0;
  hand.Click(window.ViewImage(), ViewPixel(c, r), 1, true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return (map::Node(centre.x, centre.y).grass_amount & 15) > 0; }, kWaitMs))
      << "the grass tool grew no grass";

  // The filter window from the Windows menu; Apply generates grass on the selected hex.
  window.ToolAction(kToolSelection)->trigger();
  const int32_t sc = 20, sr = 8;
  hand.Click(window.ViewImage(), ViewPixel(sc, sr));
  ASSERT_TRUE(QTest::qWaitFor([&] { return (map::Hex(sc, sr).selection & 1) != 0; }, kWaitMs));
  const map::TPoint selected = map::hex2node(sc, sr);
  map::Node(selected.x, selected.y).grass_amount = 0;
  ClickMenuItem(hand, window, "&Windows", "&Grass Filter");
  TFGrassFilter* filter = window.GrassFilterWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return filter->isVisible(); }, kWaitMs));
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.Tools().CurrentTool() == kToolGrass; }, kWaitMs))
      << "activating the filter window selects the grass tool";
  EXPECT_EQ(filter->Name()->text().toStdString(), "Default");
  filter->Slopes()->selectAll();  // every slope class, as Ctrl+A in the list does
  hand.Click(filter->From(), filter->From()->rect().center());
  filter->From()->selectAll();
  QTest::keyClicks(filter->From(), "12");
  EXPECT_EQ(filter->Filter().cells[1][0].min, 12);
  EXPECT_EQ(filter->Filter().cells[1][4].min, 12);
  QPushButton* apply = filter->findChild<QPushButton*>("ButApply");
  hand.Click(apply, apply->rect().center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return (map::Node(selected.x, selected.y).grass_amount & 15) >= 12; }, kWaitMs))
      << "Apply grew no grass on the selected hex";
  EXPECT_EQ(window.UndoAction()->text().toStdString(), "&Undo Apply Grass Filter");
  SettleForPicture(window, hand);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    screen->grabWindow(0).save(QString::fromStdString((StartFolder() / "editor_grass.png").string()));
  filter->close();
  window.close();
}

// The info layer on the minimap, walked with the selection tool and the Layers
// menu: a selected hex shows mixed with the selection's grey on the minimap
// while the info layer is shown in edit mode, and in its own colour once the
// menu hides the layer; a hex not selected keeps its colour throughout. The
// minimap window's picture is kept as editor_minimap_info.png.
TEST_F(EditorWindow, TheMinimapShowsTheSelectionWhileTheInfoLayerIsShown) {
  TXTestHand hand;
  ASSERT_TRUE(hand.Open());
  TFEdMain window;
  window.start_map = BuildDemoStartMap;
  window.resize(1200, 900);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(window.Start());
  window.activateWindow();
  WaitForEditMode(window);
  SettleForPicture(window, hand);
  const int32_t sc = 20, sr = 8, oc = 24, orow = 8;
  bool counted = false;
  const uint32_t plain = map::MinimapHexColour(sc, sr, counted);
  ASSERT_FALSE(counted) << "the hex holds an object";
  const uint32_t other = map::MinimapHexColour(oc, orow, counted);

  window.ToolAction(kToolSelection)->trigger();
  hand.Click(window.ViewImage(), ViewPixel(sc, sr));
  ASSERT_TRUE(QTest::qWaitFor([&] { return (map::Hex(sc, sr).selection & 1) != 0; }, kWaitMs));
  ASSERT_EQ(map::Hex(oc, orow).selection & 1, 0);
  const uint32_t shown = map::MinimapHexColour(sc, sr, counted);
  EXPECT_NE(shown, plain) << "the selected hex is not marked on the minimap";
  EXPECT_EQ(map::MinimapHexColour(oc, orow, counted), other);
  ClickMenuItem(hand, window, "&Windows", "Minimap Visible");
  TFMinimap* minimap = window.DevelopWindow()->Minimap();
  ASSERT_TRUE(QTest::qWaitFor([&] { return minimap->isVisible(); }, kWaitMs));
  minimap->Update();
  minimap->Picture().save(QString::fromStdString((StartFolder() / "editor_minimap_info.png").string()));

  ClickMenuItem(hand, window, "&Layers", "F6 - Info layer");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.Tools().LayerVisible(kLayerInfo); }, kWaitMs))
      << "the menu did not hide the info layer";
  EXPECT_EQ(map::MinimapHexColour(sc, sr, counted), plain) << "the hidden info layer still marks the minimap";
  EXPECT_EQ(map::MinimapHexColour(oc, orow, counted), other);
  minimap->close();
  window.close();
}

// A modal window of type T: once it shows, answer gets it (once).
template <typename T>
class TModalAnswer {
 public:
  explicit TModalAnswer(std::function<void(T*)> answer) : answer_(std::move(answer)) {
    timer_.setInterval(50);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* dialog = dynamic_cast<T*>(QApplication::activeModalWidget());
      if (dialog == nullptr || !dialog->isVisible()) return;
      timer_.stop();
      answer_(dialog);
      answered_ = true;
    });
    timer_.start();
  }
  bool Answered() const { return answered_; }

 private:
  std::function<void(T*)> answer_;
  QTimer timer_;
  bool answered_ = false;
};

// The list entry with the text, clicked in the list's viewport once the
// entry stands still on the screen (a window that centres itself when shown
// moves after it became visible, and a loaded machine reports the move late).
void ClickListItem(TXTestHand& hand, QListWidget* list, const QString& text) {
  const QList<QListWidgetItem*> items = list->findItems(text, Qt::MatchFixedString);
  ASSERT_FALSE(items.isEmpty()) << text.toStdString();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
  QPoint last(-1, -1);
  int steady = 0;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QPoint now = list->viewport()->mapToGlobal(list->visualItemRect(items.front()).center());
        steady = now == last ? steady + 1 : 0;
        last = now;
        return steady >= 10;
      },
      kWaitMs))
      << text.toStdString();
  hand.Click(list->viewport(), list->visualItemRect(items.front()).center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->currentItem() == items.front(); }, kWaitMs)) << text.toStdString();
}

// The pixels of the view that are not black.
int32_t DrawnPixels(TGameImage* image) {
  const QImage picture = image->grab().toImage();
  int32_t drawn = 0;
  for (int y = 0; y < picture.height(); y += 4)
    for (int x = 0; x < picture.width(); x += 4) drawn += (picture.pixel(x, y) & 0xFFFFFF) != 0;
  return drawn;
}

TEST_F(EditorWindow, OpensAMissionFromTheFilesMenuAndSavesItAsANewMission) {
  const char* demo = std::getenv("QUEL_DEMO_DIR");
  fs::copy(fs::path(demo) / "Missions", folder_->Program() / "Missions", fs::copy_options::recursive);
  TXTestHand hand;
  ASSERT_TRUE(hand.Open());
  TFEdMain window;  // no start map: an empty map of the start size
  window.resize(1200, 900);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(window.Start());
  window.activateWindow();
  WaitForEditMode(window);
  ASSERT_EQ(map::MapModel.CurrentMap->width, kStartMapWidth);
  const QImage empty_view = window.ViewImage()->grab().toImage();

  // Files, Open: the group folder, then its mission, by clicks.
  TModalAnswer<TFOpenMission> open([&](TFOpenMission* dialog) {
    ClickListItem(hand, dialog->LBMissions, "_skirmish");
    EXPECT_EQ(dialog->ButOpen->text().toStdString(), "&ChDir");
    hand.Click(dialog->ButOpen, dialog->ButOpen->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->ButUp->isEnabled(); }, kWaitMs)) << "the group was not entered";
    EXPECT_EQ(dialog->LDirectory->text().toStdString(), "Directory: _skirmish\\");
    ClickListItem(hand, dialog->LBMissions, "DemoValley");
    EXPECT_EQ(dialog->LSize->text().toStdString(),
              "Size: " + std::to_string(demo::kDemoMapWidth) + "x" + std::to_string(demo::kDemoMapHeight));
    hand.Click(dialog->ButOpen, dialog->ButOpen->rect().center());
  });
  ClickMenuItem(hand, window, "&Files", "&Open");
  ASSERT_TRUE(QTest::qWaitFor([&] { return session::MissionFolders.mission_name == "_skirmish\\DemoValley"; }, kWaitMs))
      << "the mission did not open: " << window.LastFileError();
  ASSERT_TRUE(open.Answered());
  EXPECT_EQ(map::MapModel.CurrentMap->width, demo::kDemoMapWidth);
  EXPECT_TRUE(window.windowTitle().contains("DemoValley")) << window.windowTitle().toStdString();
  SettleForPicture(window, hand);
  EXPECT_TRUE(QTest::qWaitFor([&] { return DrawnPixels(window.ViewImage()) > 1000; }, kWaitMs)) << "the opened map is drawn";
  const QImage opened_view = window.ViewImage()->grab().toImage();
  EXPECT_NE(opened_view, empty_view) << "the view shows the opened map";
  window.grab().save(QString::fromStdString((StartFolder() / "editor_opened_mission.png").string()));

  // A vehicle placed with the unit panel.
  TUnitPanelTab* units = window.UnitsTab();
  QTabBar* pages = units->Pages()->tabBar();
  hand.Click(pages, pages->tabRect(1).center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return units->Pages()->currentIndex() == 1; }, kWaitMs));
  // A free hex of the view, with nothing on it or around it.
  int32_t c = 0, r = 0;
  for (int32_t row = 8; row <= 16 && c == 0; row += 2)
    for (int32_t column = 10; column <= 20 && c == 0; ++column) {
      bool free = map::Hex(column, row).environment_object == nullptr && map::Hex(column, row).spec == 0;
      for (int32_t d = 0; d < 6 && free; ++d) {
        const int32_t nc = column + map::HexDirCol[static_cast<size_t>(d)], nr = row + map::HexDirRow[static_cast<size_t>(d)];
        free = map::hex_in_map(nc, nr) && map::Hex(nc, nr).occupant == nullptr;
      }
      if (free && map::Hex(column, row).occupant == nullptr) c = column, r = row;
    }
  ASSERT_NE(c, 0) << "no free hex";
  window.ToolAction(kToolCreateUnit)->trigger();
  hand.Click(window.ViewImage(), ViewPixel(c, r), 1, true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return map::Hex(c, r).occupant != nullptr; }, kWaitMs)) << "no vehicle at the hex";
  const int32_t vehicle_number = map::Hex(c, r).occupant->cislo;

  // Grass painted with Shift and the grass tool, beside the vehicle.
  const int32_t gc = c + 2, gr = r + 2;
  const map::TPoint grass_node = map::hex2node(gc, gr);
  map::Node(grass_node.x, grass_node.y).grass_amount = 0;
  window.ToolAction(kToolGrass)->trigger();
  hand.Click(window.ViewImage(), ViewPixel(gc, gr), 1, true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return (map::Node(grass_node.x, grass_node.y).grass_amount & 15) > 0; }, kWaitMs));

  // An area of the vehicle's hex, made from the selection with the Areas tab.
  window.ToolAction(kToolSelection)->trigger();
  hand.Click(window.ViewImage(), ViewPixel(c, r));
  ASSERT_TRUE(QTest::qWaitFor([&] { return (map::Hex(c, r).selection & 1) != 0; }, kWaitMs));
  const int32_t areas_before = map::MapModel.AreaCount;
  QTabBar* tabs = window.PageControl()->tabBar();
  hand.Click(tabs, tabs->tabRect(window.PageControl()->indexOf(window.AreasTab())).center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.PageControl()->currentWidget() == window.AreasTab(); }, kWaitMs));
  QPushButton* create = nullptr;
  for (QPushButton* b : window.AreasTab()->findChildren<QPushButton*>())
    if (b->text() == "Create") create = b;
  ASSERT_NE(create, nullptr);
  hand.Click(create, create->rect().center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return map::MapModel.AreaCount == areas_before + 1; }, kWaitMs));
  const std::string area_name = map::AreaAt(map::MapModel.AreaCount).name;
  EXPECT_EQ(window.AreasTab()->SG->item(map::MapModel.AreaCount - 1, 1)->text().toStdString(), area_name);

  // Files, Save As: the dialog starts in the group; a typed name, then Save.
  TModalAnswer<TFSaveAs> save_as([&](TFSaveAs* dialog) {
    EXPECT_EQ(dialog->EdDir->text().toStdString(), "_skirmish\\");
    EXPECT_FALSE(dialog->BtnSave->isEnabled()) << "no name yet";
    hand.Click(dialog->EdName, dialog->EdName->rect().center());
    QTest::keyClicks(dialog->EdName, "Made/Here");
    EXPECT_EQ(dialog->EdName->text().toStdString(), "MadeHere") << "the name stays one folder name";
    ASSERT_TRUE(dialog->BtnSave->isEnabled());
    hand.Click(dialog->BtnSave, dialog->BtnSave->rect().center());
  });
  ClickMenuItem(hand, window, "&Files", "Save &As");
  ASSERT_TRUE(QTest::qWaitFor([&] { return session::MissionFolders.mission_name == "_skirmish\\MadeHere"; }, kWaitMs))
      << "not saved: " << window.LastFileError();
  const fs::path saved = folder_->Program() / "Missions" / "_skirmish" / "MadeHere";
  for (const char* file : {"description.txt", "sources.txt", "map.txt", "map.bin2", "Demo.src", "texts.txt"})
    EXPECT_TRUE(fs::exists(saved / file)) << file;
  EXPECT_FALSE(fs::exists(folder_->Program() / "Missions" / "_skirmish" / "MadeHere~saving"));
  EXPECT_TRUE(window.windowTitle().contains("MadeHere")) << window.windowTitle().toStdString();

  // The game's own loader plays the saved mission.
  const std::string command = std::string(QUEL_SESSION_RUN) + " --mission '_skirmish\\MadeHere' --ticks 20 --program '" +
                              folder_->Program().string() + "' > session_run_saved.txt 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << "session_run did not play the saved mission";

  // Game mode runs it; back in edit mode, the saved mission opens again with the vehicle.
  window.GameModeAction()->trigger();
  (void)QTest::qWaitFor([&] { return session::SessionValues.current_tick >= 10; }, kWaitMs);
  EXPECT_GE(session::SessionValues.current_tick, 10) << "the saved mission runs in game mode";
  window.GameModeAction()->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.Machine().EditorMode; }, kWaitMs));
  ASSERT_TRUE(window.OpenMission("_skirmish\\MadeHere")) << window.LastFileError();
  ASSERT_NE(map::Hex(c, r).occupant, nullptr) << "the placed vehicle is in the saved mission";
  EXPECT_TRUE(simulation::is_vehicle(map::Hex(c, r).occupant));
  EXPECT_EQ(map::Hex(c, r).occupant->cislo, vehicle_number);
  ASSERT_EQ(map::MapModel.AreaCount, areas_before + 1) << "the area is in the saved mission";
  EXPECT_EQ(map::AreaAt(map::MapModel.AreaCount).name, area_name);
  EXPECT_GT(map::Node(grass_node.x, grass_node.y).grass_amount & 15, 0) << "the painted grass is saved";
  window.close();
}

TEST_F(EditorWindow, TheWizardMakesANewMissionAndTheEditMenuRemovesUnits) {
  const char* demo = std::getenv("QUEL_DEMO_DIR");
  fs::copy(fs::path(demo) / "Missions", folder_->Program() / "Missions", fs::copy_options::recursive);
  TXTestHand hand;
  ASSERT_TRUE(hand.Open());
  TFEdMain window;
  std::string error;
  window.start_map = [&] { return StartEditorMission("_skirmish\\DemoValley", error); };
  window.resize(1200, 900);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(window.Start());
  ASSERT_TRUE(error.empty()) << error;
  window.activateWindow();
  WaitForEditMode(window);

  // Edit, Remove Units: the Americans only (the other nations' boxes cleared).
  const auto count = [](int32_t nation) {
    int32_t n = 0;
    for (int32_t i = 1; i <= simulation::WorldState.ObjectTableCount; ++i)
      if (const simulation::PQMUnit o = simulation::object_by_number(i); o != nullptr && (nation < 0 || o->nation == nation))
        ++n;
    return n;
  };
  const int32_t americans = count(1), all = count(-1);
  ASSERT_GT(americans, 0);
  ASSERT_GT(all, americans) << "the demo has other nations too";
  TModalAnswer<TFRemoveUnits> remove([&](TFRemoveUnits* dialog) {
    dialog->confirm = [](const QString& question) {
      EXPECT_EQ(question.toStdString(), "Really remove selected units and sources?");
      return true;
    };
    for (size_t n : {0u, 2u, 3u}) hand.Click(dialog->Nations[n], QPoint(8, dialog->Nations[n]->height() / 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->Nations[3]->isChecked(); }, kWaitMs));
    EXPECT_EQ(dialog->CBSide->itemText(0).toStdString(), "all sides");
    dialog->RemoveSelectedClick();
    dialog->reject();
  });
  ClickMenuItem(hand, window, "&Edit", "&Remove Units...");
  ASSERT_TRUE(QTest::qWaitFor([&] { return remove.Answered(); }, kWaitMs));
  EXPECT_EQ(count(1), 0) << "every American object is removed";
  EXPECT_EQ(count(-1), all - americans) << "the others stay";

  // Selection, All, then Undo: every hex selected, then none.
  ClickMenuItem(hand, window, "&Selection", "&All");
  ASSERT_TRUE(QTest::qWaitFor([&] { return TMapSelection::SelectedCount() > 0; }, kWaitMs));
  int32_t hexes = 0;
  map::ForEachHexIn(nullptr, [&](int32_t, int32_t) { ++hexes; });
  EXPECT_EQ(TMapSelection::SelectedCount(), hexes);
  EXPECT_EQ(window.UndoAction()->text().toStdString(), "&Undo Select All");
  window.UndoAction()->trigger();
  EXPECT_EQ(TMapSelection::SelectedCount(), 0);

  // Files, Wizard: a new Russian single-player mission named "map 2", 61 wide.
  TModalAnswer<TFrmWizard> wizard([&](TFrmWizard* dialog) {
    hand.Click(dialog->Nations[2], QPoint(8, dialog->Nations[2]->height() / 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->Nations[2]->isChecked(); }, kWaitMs));
    hand.Click(dialog->Button2, dialog->Button2->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->Pages->currentIndex() == 1; }, kWaitMs));
    EXPECT_EQ(dialog->Button2->text().toStdString(), "Finish");
    EXPECT_EQ(dialog->WizLabel->text().toStdString(), "Enter a name for the map and pick a size");
    hand.Click(dialog->EdName, dialog->EdName->rect().center());
    QTest::keyClicks(dialog->EdName, "map 2");
    dialog->SEdDX->setValue(61);
    EXPECT_EQ(dialog->SEdDX->value(), 62) << "an odd size goes up by one";
    hand.Click(dialog->Button2, dialog->Button2->rect().center());
  });
  ClickMenuItem(hand, window, "&Files", "Wizard");
  ASSERT_TRUE(QTest::qWaitFor([&] { return session::MissionFolders.mission_name == "__RU\\map__"; }, kWaitMs))
      << window.LastFileError();
  EXPECT_EQ(map::MapModel.CurrentMap->width, 62);
  EXPECT_EQ(map::MapModel.CurrentMap->height, 80);
  EXPECT_EQ(session::MissionFolders.campaign_number, 3);
  const fs::path made = folder_->Program() / "Missions" / "__RU" / "map__";
  EXPECT_TRUE(fs::exists(made / "map.bin2")) << "the new mission is saved at once";
  EXPECT_EQ(test_support::TempProgramFolder::Read(made / "colors.txt"), "begin\r\nend\r\n");
  EXPECT_EQ(window.Tools().undo.UndoCount(), 0u);
  SettleForPicture(window, hand);
  window.grab().save(QString::fromStdString((StartFolder() / "editor_wizard_map.png").string()));
  window.close();
}

TEST_F(EditorWindow, AttitudesAndEditorPreferencesFromTheMenus) {
  TXTestHand hand;
  ASSERT_TRUE(hand.Open());
  TFEdMain window;
  window.start_map = BuildDemoStartMap;
  window.resize(1200, 900);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(window.Start());
  window.activateWindow();
  WaitForEditMode(window);

  // Mission, Attitudes: side 2 becomes side 3's friend by the F key, both ways;
  // the diagonal stays friend whatever is typed.
  foundation::GameTables.AttitudeTable[2][3] = foundation::GameTables.AttitudeTable[3][2] = kAttitudeEnemy;
  TModalAnswer<TFAttitudes> attitudes([&](TFAttitudes* dialog) {
    EXPECT_EQ(dialog->Grid->item(2, 3)->text().toStdString(), " enemy");
    QTableWidget* grid = dialog->Grid;
    hand.Click(grid->viewport(), grid->visualItemRect(grid->item(2, 3)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->currentRow() == 2 && grid->currentColumn() == 3; }, kWaitMs));
    QTest::keyClick(grid, Qt::Key_F);
    EXPECT_EQ(grid->item(3, 2)->text().toStdString(), " friend") << "symmetrical attitudes";
    grid->setCurrentCell(4, 4);
    QTest::keyClick(grid, Qt::Key_E);
    EXPECT_EQ(grid->item(4, 4)->text().toStdString(), " friend") << "a side is its own friend";
    dialog->OkClick();
  });
  ClickMenuItem(hand, window, "Missio&n", "&Attitudes");
  ASSERT_TRUE(QTest::qWaitFor([&] { return attitudes.Answered(); }, kWaitMs));
  EXPECT_EQ(foundation::GameTables.AttitudeTable[2][3], kAttitudeFriend);
  EXPECT_EQ(foundation::GameTables.AttitudeTable[3][2], kAttitudeFriend);

  // Files, Editor Preferences: steps of 1 outside the selection; Modify, Apply
  // Terraforming then keeps every neighbour of a raised hex within one step.
  TModalAnswer<TFOptions> options([&](TFOptions* dialog) {
    EXPECT_EQ(dialog->SEdMaxSlopeUnselected->value(), 6);
    dialog->SEdMaxSlopeUnselected->setValue(1);
    dialog->AcceptClick();
  });
  ClickMenuItem(hand, window, "&Files", "&Editor Preferences");
  ASSERT_TRUE(QTest::qWaitFor([&] { return options.Answered(); }, kWaitMs));
  EXPECT_EQ(map::MapModel.EditorMapSettings.max_step_unselected, 1);
  // Files, Map Preferences: refused without the working file names; then the
  // author, the fog of war choice and a comment are stored.
  TModalAnswer<TFMapOpt> map_options([&](TFMapOpt* dialog) {
    EXPECT_EQ(dialog->CBAuthor->currentText().toStdString(), "(autor)");
    std::string shown;
    dialog->show_error = [&](const std::string& text) { shown = text; };
    dialog->ChBUseWorkingIOFiles->setChecked(true);
    EXPECT_FALSE(dialog->AcceptClick());
    EXPECT_EQ(shown, "Please insert working filenames or disable theirs using in bottom of page Description");
    EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open";
    dialog->ChBUseWorkingIOFiles->setChecked(false);
    dialog->CBAuthor->setEditText("Tester");
    dialog->FogOfWar->button(2)->click();
    hand.Click(dialog->ButFog[3], dialog->ButFog[3]->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->ButFog[3]->text() == "fog 4"; }, kWaitMs));
    EXPECT_TRUE(dialog->AcceptClick()) << dialog->last_error;
  });
  ClickMenuItem(hand, window, "&Files", "&Map  Preferences");
  ASSERT_TRUE(QTest::qWaitFor([&] { return map_options.Answered(); }, kWaitMs));
  EXPECT_EQ(session::MissionFolders.author, "Tester");
  EXPECT_EQ(window.MissionFog(), 2) << "the fog of war choice is the mission's";
  EXPECT_EQ(map::MapModel.FogSides[3], 4);

  const int32_t c = 20, r = 14;
  map::Hex(c, r).height_level = static_cast<uint8_t>(map::Hex(c, r).height_level + 8);
  ClickMenuItem(hand, window, "M&odify", "Apply &Terraforming");
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.UndoAction()->text() == "&Undo Apply Terraforming"; }, kWaitMs));
  for (int32_t d = 0; d < 6; ++d) {
    const int32_t nc = c + map::HexDirCol[static_cast<size_t>(d)], nr = r + map::HexDirRow[static_cast<size_t>(d)];
    EXPECT_LE(std::abs(map::Hex(c, r).height_level - map::Hex(nc, nr).height_level), 1) << "direction " << d;
  }
  window.close();
}

// Map Preferences shows the opened mission's name, briefing and coordinates
// from its text lines, and its ground animations page makes, places, loads and
// deletes the map's animated ground pictures at once.
TEST_F(EditorWindow, MapPreferencesShowTheMissionAndEditItsGroundAnimations) {
  TXTestHand hand;
  ASSERT_TRUE(hand.Open());
  const char* demo = std::getenv("QUEL_DEMO_DIR");
  fs::copy(fs::path(demo) / "Missions", folder_->Program() / "Missions", fs::copy_options::recursive);
  {
    std::ofstream texts(folder_->Program() / "Missions" / kDemoMissionName / "texts.txt", std::ios::app);
    texts << "@ Valley Crossing\n% Take the ford.\n% Hold it.\n& 12,40\n";
  }
  // A series of two frames beside the program, each a 4 x 4 picture.
  fs::create_directories(folder_->Program() / "Anim");
  for (const char* frame : {"ford0000.bmp", "ford0001.bmp"}) {
    const std::vector<uint8_t> rgb(4 * 4 * 3, 0x80);
    const std::vector<uint8_t> bmp = graphics::WriteBitmap24(4, 4, rgb);
    std::ofstream(folder_->Program() / "Anim" / frame, std::ios::binary)
        .write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
  }
  TFEdMain window;
  std::string error;
  window.start_map = [&] { return StartEditorMission(kDemoMissionName, error); };
  window.resize(1200, 900);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(window.Start());
  ASSERT_TRUE(error.empty()) << error;
  window.activateWindow();
  WaitForEditMode(window);
  ASSERT_NE(map::MapViewData.AnimGround[0], nullptr) << "the demo map's spring";
  ASSERT_EQ(map::MapViewData.AnimGround[1], nullptr);
  const int32_t spring_frames = map::MapViewData.AnimGround[0]->frame_count;
  ASSERT_GE(spring_frames, 1);

  bool done = false;
  TModalAnswer<TFMapOpt> map_options([&](TFMapOpt* dialog) {
    EXPECT_EQ(dialog->LabMissionName->text().toStdString(), "Valley Crossing");
    EXPECT_EQ(dialog->MemBriefing->toPlainText().toStdString(), "Take the ford.\nHold it.");
    EXPECT_EQ(dialog->MemCoordinates->toPlainText().toStdString(), "12,40");
    EXPECT_TRUE(dialog->MemBriefing->isReadOnly());
    auto* pages = dialog->findChild<QTabWidget*>();
    QTabBar* tabs = pages->tabBar();
    int page = -1;
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->tabText(i) == "Ground Animations") page = i;
    ASSERT_GE(page, 0);
    hand.Click(tabs, tabs->tabRect(page).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->GA_new->isVisible(); }, kWaitMs));
    EXPECT_EQ(dialog->GA_cl->text().toStdString(), "-");
    ASSERT_EQ(dialog->GA_list->count(), 1) << "the spring's slot";
    hand.Click(dialog->GA_list->viewport(), dialog->GA_list->visualItemRect(dialog->GA_list->item(0)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->GA_cl->text() == "0"; }, kWaitMs));
    EXPECT_EQ(dialog->GA_file->text().toStdString(), "groundanim\\demo_spring0000.bmp");
    EXPECT_EQ(dialog->GA_frames->value(), spring_frames);
    EXPECT_EQ(dialog->GA_X->value(), 1250 + 56) << "shown from the map's outer corner";
    EXPECT_EQ(dialog->GA_Y->value(), 820 + 96);

    hand.Click(dialog->GA_new, dialog->GA_new->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->GA_list->count() == 2; }, kWaitMs));
    EXPECT_EQ(dialog->GA_cl->text().toStdString(), "1");
    EXPECT_EQ(dialog->GA_file->text().toStdString(), "no file");
    ASSERT_NE(map::MapViewData.AnimGround[1], nullptr) << "new acts on the map at once";
    dialog->ask_series = [&] { return (folder_->Program() / "Anim" / "ford0000.bmp").string(); };
    hand.Click(dialog->GA_browse, dialog->GA_browse->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->GA_frames->value() == 2; }, kWaitMs)) << "the series' two frames";
    EXPECT_EQ(dialog->GA_file->text().toStdString(), "Anim\\ford0000.bmp");
    hand.Click(dialog->GA_X, dialog->GA_X->rect().center());
    QTest::keyClick(dialog->GA_X, Qt::Key_A, Qt::ControlModifier);
    hand.Type("156");
    ASSERT_TRUE(QTest::qWaitFor([&] { return map::MapViewData.AnimGround[1]->x == 100; }, kWaitMs))
        << "shown 156 is the map's 100";
    // A third one, deleted again.
    hand.Click(dialog->GA_new, dialog->GA_new->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->GA_list->count() == 3; }, kWaitMs));
    EXPECT_EQ(dialog->GA_cl->text().toStdString(), "2");
    hand.Click(dialog->GA_delete, dialog->GA_delete->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->GA_list->count() == 2; }, kWaitMs));
    EXPECT_EQ(map::MapViewData.AnimGround[2], nullptr);
    dialog->grab().save(QString::fromStdString((StartFolder() / "editor_ground_animations.png").string()));
    // Cancel keeps what the page did.
    dialog->reject();
    done = true;
  });
  ClickMenuItem(hand, window, "&Files", "&Map  Preferences");
  ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, kWaitMs));
  ASSERT_NE(map::MapViewData.AnimGround[1], nullptr);
  EXPECT_EQ(map::MapViewData.AnimGround[1]->frame_count, 2);
  EXPECT_EQ(map::MapViewData.AnimGround[1]->x, 100);
  EXPECT_EQ(map::MapViewData.AnimGround[0]->frame_count, spring_frames) << "the spring is untouched";
  window.close();
}

TEST_F(EditorWindow, TechnologiesAndRestrictionsFromTheMissionMenu) {
  TXTestHand hand;
  ASSERT_TRUE(hand.Open());
  TFEdMain window;
  window.start_map = BuildDemoStartMap;
  window.resize(1200, 900);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(window.Start());
  window.activateWindow();
  WaitForEditMode(window);

  int32_t restricted_kind = -1;
  // Mission, Technologies: side 1 invents "Long barrels" (which needs "Track
  // drives" and "Field optics") by the I key; Consistent upgrade then gives it
  // both, and Track drives' own "Assembly lines"; OK writes the table back.
  TModalAnswer<TFTech> technologies([&](TFTech* dialog) {
    EXPECT_TRUE(dialog->TechnologiesShown());
    EXPECT_TRUE(dialog->InventAll->isEnabled());
    const int row = dialog->RowOf(4);
    ASSERT_GE(row, 0) << "the demo's technology 4 is listed";
    EXPECT_EQ(dialog->Grid->item(row, 0)->text().toStdString(), "  Long barrels") << "two levels of first prerequisites";
    QTableWidget* grid = dialog->Grid;
    // A click on the label tells what the technology needs.
    std::string info;
    dialog->show_info = [&](const std::string& text) { info = text; };
    hand.Click(grid->viewport(), grid->visualItemRect(grid->item(row, 0)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !info.empty(); }, kWaitMs));
    EXPECT_EQ(info.rfind("Technology 'Long barrels' requires '", 0), 0u) << info;
    hand.Click(grid->viewport(), grid->visualItemRect(grid->item(row, 2)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->currentRow() == row && grid->currentColumn() == 2; }, kWaitMs));
    QTest::keyClick(grid, Qt::Key_I);
    EXPECT_EQ(grid->item(row, 2)->text().toStdString(), "Invented");
    dialog->UpgradeClick();
    for (int32_t tech : {1, 2, 3}) EXPECT_EQ(dialog->Tables().techs[static_cast<size_t>(tech)][1].researched, 1) << tech;
    // The Restrictions tab: Enter cycles a side's cell.
    hand.Click(dialog->Tabs, dialog->Tabs->tabRect(1).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->TechnologiesShown(); }, kWaitMs));
    EXPECT_FALSE(dialog->InventAll->isEnabled());
    ASSERT_GT(dialog->Grid->rowCount(), 0);
    restricted_kind = RestrictionRows({true, true, true}).front().number;
    dialog->Grid->setCurrentCell(0, 3);
    const std::string before = dialog->Grid->item(0, 3)->text().toStdString();
    QTest::keyClick(dialog->Grid, Qt::Key_D);
    EXPECT_EQ(dialog->Grid->item(0, 3)->text().toStdString(), "Disabled") << before;
    dialog->OkClick();
  });
  ClickMenuItem(hand, window, "Missio&n", "&Technologies");
  ASSERT_TRUE(QTest::qWaitFor([&] { return technologies.Answered(); }, kWaitMs));
  EXPECT_EQ(simulation::RulesState.tech_states[4][1].researched, 1);
  EXPECT_EQ(simulation::RulesState.tech_states[2][1].researched, 1);
  ASSERT_GE(restricted_kind, 0);
  EXPECT_EQ(session::SessionValues.building_permits.permitted[2][static_cast<size_t>(restricted_kind)], 0)
      << "side 2 may not build the first listed kind now";
  // Mission, Restrictions opens the same window on its second tab; Cancel keeps
  // the tables.
  TModalAnswer<TFTech> restrictions([&](TFTech* dialog) {
    EXPECT_FALSE(dialog->TechnologiesShown());
    dialog->AllClick(TAllMode::Enable);
    dialog->reject();
  });
  ClickMenuItem(hand, window, "Missio&n", "&Restrictions");
  ASSERT_TRUE(QTest::qWaitFor([&] { return restrictions.Answered(); }, kWaitMs));
  EXPECT_EQ(session::SessionValues.building_permits.permitted[2][static_cast<size_t>(restricted_kind)], 0);
  window.close();
}

TEST_F(EditorWindow, EnvironmentTabChoosesWhatTheEnvironmentToolPlants) {
  TXTestHand hand;
  ASSERT_TRUE(hand.Open());
  TFEdMain window;
  window.start_map = BuildDemoStartMap;
  window.resize(1200, 900);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(window.Start());
  window.activateWindow();
  WaitForEditMode(window);
  // The Environment tab lists the demo's two sets, the first one chosen.
  TEnvironmentTab* environment = window.EnvironmentTab();
  QTabBar* tabs = window.PageControl()->tabBar();
  hand.Click(tabs, tabs->tabRect(window.PageControl()->indexOf(environment)).center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.PageControl()->currentWidget() == environment; }, kWaitMs));
  ASSERT_EQ(environment->LBEnvSet->count(), 2);
  EXPECT_EQ(environment->CurrentSet(), 1);
  // The boulder: ground, no camera; its one variant read from its picture set.
  ClickListItem(hand, environment->LBEnvSet, "boulder");
  ASSERT_TRUE(QTest::qWaitFor([&] { return environment->CurrentSet() == 2; }, kWaitMs));
  EXPECT_EQ(environment->LBGroundType->text().toStdString(), "Yes");
  EXPECT_EQ(environment->LBCamera->text().toStdString(), "");
  EXPECT_EQ(environment->LabelEnv->text().toStdString(), "Stones: Boulder");
  EXPECT_EQ(window.Tools().environment.type, 2);
  // The pine: two variants stacked; a click in the lower band chooses the second.
  ClickListItem(hand, environment->LBEnvSet, "pine");
  ASSERT_TRUE(QTest::qWaitFor([&] { return environment->CurrentSet() == 1; }, kWaitMs));
  EXPECT_EQ(environment->LBObstacle->text().toStdString(), "Yes");
  EXPECT_EQ(environment->LBGroundType->text().toStdString(), "");
  const TEnvironmentPreview& preview = environment->Preview();
  ASSERT_EQ(preview.band_tops.size(), 3u) << "two variants and the bottom";
  ASSERT_FALSE(environment->ImEnvPreview->pixmap().isNull());
  const QImage shown = environment->ImEnvPreview->pixmap().toImage();
  int32_t drawn = 0;
  const QColor panel = environment->palette().color(QPalette::Window);
  for (int y = 1; y < shown.height() - 1; ++y)
    for (int x = 1; x < shown.width() - 1; ++x) drawn += shown.pixelColor(x, y) != panel;
  EXPECT_GT(drawn, 100) << "the pine's pictures are drawn";
  EXPECT_EQ(window.Tools().environment.variant, 1);
  environment->SBEnvPreview->ensureVisible(0, preview.height - 2);
  const QPoint lower(preview.width / 2, preview.band_tops[1] + 3);
  hand.Click(environment->ImEnvPreview, lower);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.Tools().environment.variant == 2; }, kWaitMs));
  // The depth view shows the same bands in grey.
  environment->ChBViewZBuffer->setChecked(true);
  const QImage depth = environment->ImEnvPreview->pixmap().toImage();
  EXPECT_EQ(depth.pixelColor(0, 0), QColor(kPreviewDepth * 4, kPreviewDepth * 4, kPreviewDepth * 4));
  environment->ChBViewZBuffer->setChecked(false);
  // The boulder and back: each set keeps its own variant.
  ClickListItem(hand, environment->LBEnvSet, "boulder");
  EXPECT_EQ(window.Tools().environment.variant, 1);
  ClickListItem(hand, environment->LBEnvSet, "pine");
  EXPECT_EQ(window.Tools().environment.variant, 2);
  SettleForPicture(window, hand);
  window.grab().save(QString::fromStdString((StartFolder() / "editor_environment_tab.png").string()));

  // The environment tool plants the chosen pine variant with Shift.
  int32_t c = 0, r = 0;
  for (int32_t row = 8; row <= 16 && c == 0; row += 2)
    for (int32_t column = 10; column <= 20 && c == 0; ++column)
      if (map::Hex(column, row).environment_object == nullptr && map::Hex(column, row).occupant == nullptr &&
          map::Hex(column, row).spec == 0)
        c = column, r = row;
  ASSERT_NE(c, 0) << "no free hex";
  window.ToolAction(kToolPlaceEnvironment)->trigger();
  hand.Click(window.ViewImage(), ViewPixel(c, r), 1, true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return map::Hex(c, r).environment_object != nullptr; }, kWaitMs))
      << "nothing planted";
  EXPECT_EQ(map::Hex(c, r).environment_object->type, 1);
  EXPECT_EQ(map::Hex(c, r).environment_object->variant, 2);
  window.close();
}

TEST_F(EditorWindow, ResizeMapFromTheFilesMenuMovesTheMapsContents) {
  TXTestHand hand;
  ASSERT_TRUE(hand.Open());
  TFEdMain window;
  window.start_map = BuildDemoStartMap;
  window.resize(1200, 900);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(window.Start());
  window.activateWindow();
  WaitForEditMode(window);
  const int32_t width = map::MapModel.CurrentMap->width, height = map::MapModel.CurrentMap->height;
  // A tree planted with the environment tool, to be moved with its hex.
  int32_t c = 0, r = 0;
  for (int32_t row = 8; row <= 16 && c == 0; row += 2)
    for (int32_t column = 10; column <= 20 && c == 0; ++column)
      if (map::Hex(column, row).environment_object == nullptr && map::Hex(column, row).occupant == nullptr)
        c = column, r = row;
  ASSERT_NE(c, 0) << "no free hex";
  window.ToolAction(kToolPlaceEnvironment)->trigger();
  hand.Click(window.ViewImage(), ViewPixel(c, r), 1, true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return map::Hex(c, r).environment_object != nullptr; }, kWaitMs));
  const int32_t trees = simulation::WorldState.SimulationEntryCount;
  // A raised hex, already terraformed, so that the resize's pass keeps it.
  map::Hex(c + 2, r).height_level = 3;
  map::RecomputeTerrainAll();
  const uint8_t raised = map::Hex(c + 2, r).height_level;

  // A height enlargement as large as the height is refused, nothing changed.
  TModalAnswer<TFResize> refused([&](TFResize* dialog) {
    EXPECT_EQ(dialog->LOldSize->text().toStdString(), ResizeSizeText(width, height));
    dialog->SETop->setValue(height - 20);
    dialog->SEBottom->setValue(20);
    dialog->accept();
  });
  TModalAnswer<QMessageBox> error_box([&](QMessageBox* box) { box->accept(); });
  ClickMenuItem(hand, window, "&Files", "Resize Map");
  ASSERT_TRUE(QTest::qWaitFor([&] { return refused.Answered() && error_box.Answered(); }, kWaitMs));
  EXPECT_EQ(window.LastFileError().rfind("Height enlargement bigger than the original height !", 0), 0u)
      << window.LastFileError();
  EXPECT_EQ(map::MapModel.CurrentMap->height, height);

  // Two columns more on the left (typed 3, which becomes 2) and two rows on
  // the top: every hex moves by (1 + 2, 2).
  TModalAnswer<TFResize> resize([&](TFResize* dialog) {
    hand.Click(dialog->SELeft, dialog->SELeft->rect().center());
    dialog->SELeft->selectAll();
    QTest::keyClicks(dialog->SELeft, "3");
    EXPECT_EQ(dialog->Margins().left, 2) << "an odd value becomes the even one below";
    dialog->SETop->setValue(2);
    EXPECT_EQ(dialog->LNewSize->text().toStdString(), ResizeSizeText(width + 2, height + 2));
    QPushButton* resize_button = nullptr;
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
      if (b->text() == "Resize") resize_button = b;
    ASSERT_NE(resize_button, nullptr);
    dialog->grab().save(QString::fromStdString((StartFolder() / "editor_resize_window.png").string()));
    hand.Click(resize_button, resize_button->rect().center());
  });
  ClickMenuItem(hand, window, "&Files", "Resize Map");
  ASSERT_TRUE(QTest::qWaitFor([&] { return resize.Answered() && map::MapModel.CurrentMap->width == width + 2; }, kWaitMs))
      << window.LastFileError();
  EXPECT_EQ(map::MapModel.CurrentMap->height, height + 2);
  EXPECT_EQ(simulation::WorldState.SimulationEntryCount, trees);
  ASSERT_NE(map::Hex(c + 3, r + 2).environment_object, nullptr) << "the tree moved with its hex";
  EXPECT_EQ(map::Hex(c + 5, r + 2).height_level, raised);
  EXPECT_EQ(window.Tools().undo.UndoCount(), 0u) << "the snapshots of the old size are gone";
  EXPECT_TRUE(QTest::qWaitFor([&] { return DrawnPixels(window.ViewImage()) > 1000; }, kWaitMs))
      << "the resized map is drawn";
  window.grab().save(QString::fromStdString((StartFolder() / "editor_resized_map.png").string()));
  window.close();
}

TEST_F(EditorWindow, TestingMenuSetsTheDifficultyCampaignAndProfile) {
  fs::copy(fs::path(std::getenv("QUEL_DEMO_DIR")) / "Campaigns", folder_->Program() / "Campaigns",
           fs::copy_options::recursive);
  // The mod chosen as the Select Mod window leaves it: profiles live under its name.
  foundation::DataChain.modName = "Demo";
  foundation::DataChain.modActive = true;
  TXTestHand hand;
  ASSERT_TRUE(hand.Open());
  TFEdMain window;
  window.start_map = BuildDemoStartMap;
  window.resize(1200, 900);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(window.Start());
  window.activateWindow();
  WaitForEditMode(window);
  // Difficulty: Commander, in the caption and in what game mode runs with.
  ClickMenuPath(hand, window, {"Missio&n", "&Testing", "&Difficulty", "&Commander (Medium)"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.EditorDifficulty() == 2; }, kWaitMs));
  EXPECT_EQ(session::SessionValues.game_difficulty, 2);
  EXPECT_TRUE(window.windowTitle().contains("medium")) << window.windowTitle().toStdString();
  ASSERT_NE(foundation::RegistryTrees.EditorRegTree, nullptr);
  EXPECT_EQ(foundation::RegistryTrees.EditorRegTree->ReadInteger("game_difficulty", 0), 2);
  // Campaign: the demo's American campaign is read and current.
  session::SessionFlow.campaign_save = "Am01-1$A";
  ClickMenuPath(hand, window, {"Missio&n", "&Testing", "&Campaign", "&American"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return session::Campaign.selected; }, kWaitMs)) << window.LastFileError();
  EXPECT_EQ(session::Campaign.short_name, "Am");
  EXPECT_TRUE(session::SessionFlow.campaign_save.empty()) << "opening the menu forgets the campaign save";
  EXPECT_TRUE(window.windowTitle().contains("- Am medium")) << window.windowTitle().toStdString();
  // Profile: a typed name becomes the profile; one that is no folder name is refused.
  const auto answer_profile = [&](const char* name) {
    return [&hand, name](TFQuery* query) {
      EXPECT_EQ(query->windowTitle().toStdString(), "Insert profile name");
      query->EdQuery->setText(name);
      for (QPushButton* b : query->findChildren<QPushButton*>())
        if (b->text() == "&Ok") hand.Click(b, b->rect().center());
    };
  };
  {
    TModalAnswer<TFQuery> profile(answer_profile("Tester"));
    std::string refused;
    TModalAnswer<QMessageBox> error_box([&](QMessageBox* box) {
      refused = box->text().toStdString();
      box->accept();
    });
    ClickMenuPath(hand, window, {"Missio&n", "&Testing", "&Profile"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return foundation::GetProfileName() == u"Tester" || !refused.empty(); }, kWaitMs));
    ASSERT_EQ(refused, "");
  }
  EXPECT_TRUE(window.windowTitle().contains("Profile: Demo\\Tester - Am")) << window.windowTitle().toStdString();
  {
    TModalAnswer<TFQuery> profile(answer_profile("..\\Elsewhere"));
    TModalAnswer<QMessageBox> refused([](QMessageBox* box) { box->accept(); });
    ClickMenuPath(hand, window, {"Missio&n", "&Testing", "&Profile"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return refused.Answered(); }, kWaitMs));
  }
  EXPECT_EQ(foundation::GetProfileName(), u"Tester") << "a bad name changes nothing";
  EXPECT_NE(window.LastFileError().find("cannot be used"), std::string::npos) << window.LastFileError();
  window.close();
}

TEST_F(EditorWindow, OpenCampaignSaveStartsTheCampaignsNextMission) {
  const char* demo = std::getenv("QUEL_DEMO_DIR");
  for (const char* folder : {"Missions", "Campaigns"})
    fs::copy(fs::path(demo) / folder, folder_->Program() / folder, fs::copy_options::recursive);
  TXTestHand hand;
  ASSERT_TRUE(hand.Open());
  TFEdMain window;
  window.start_map = BuildDemoStartMap;
  window.resize(1200, 900);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(window.Start());
  window.activateWindow();
  WaitForEditMode(window);
  // No save yet: the campaign's start with a continue-here node under it; a
  // click on that node opens at once.
  TModalAnswer<TFCampSave> saves([&](TFCampSave* dialog) {
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Am campaign");
    ASSERT_NE(dialog->Selected(), nullptr);
    EXPECT_EQ(dialog->Selected(), session::Campaign.root);
    ASSERT_NE(dialog->ContinueHere(), nullptr);
    EXPECT_TRUE(dialog->ButOpen->isEnabled());
    dialog->grab().save(QString::fromStdString((StartFolder() / "editor_campaign_saves.png").string()));
    hand.Click(dialog->Tree, TCampSaveTree::NodeCentre(*dialog->ContinueHere()));
  });
  ClickMenuPath(hand, window, {"Missio&n", "&Testing", "&Open Campaign Save"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return saves.Answered() && session::MissionFolders.mission_name == "__Am\\01"; },
                              kWaitMs))
      << session::MissionFolders.mission_name << " " << window.LastFileError();
  EXPECT_EQ(session::SessionFlow.campaign_save, "Am");
  EXPECT_TRUE(window.windowTitle().contains("__Am")) << window.windowTitle().toStdString();
  EXPECT_GT(DrawnPixels(window.ViewImage()), 1000) << "the campaign's first mission is drawn";
  window.close();
}

// A session's end closes the script editor's pages: with the demo mission's
// module open, the Files menu opens the other demo mission, and the script
// editor opened again shows that mission's module, not the first one's.
TEST_F(EditorWindow, OpeningAnotherMissionClosesTheScriptPagesOfTheFirst) {
  const char* demo = std::getenv("QUEL_DEMO_DIR");
  fs::copy(fs::path(demo) / "Missions", folder_->Program() / "Missions", fs::copy_options::recursive);
  TXTestHand hand;
  ASSERT_TRUE(hand.Open());
  TFEdMain window;
  std::string error;
  window.start_map = [&] { return StartEditorMission(kDemoMissionName, error); };
  window.resize(1200, 900);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(window.Start());
  ASSERT_TRUE(error.empty()) << error;
  window.activateWindow();
  WaitForEditMode(window);
  script_editor::TFHEdit* scripts = window.ScriptEditor();
  const auto page_files = [&] {
    std::vector<std::string> files;
    for (int32_t i = 0; i < scripts->EditorCount(); ++i) files.push_back(scripts->EditorAt(i)->GetFileName());
    return files;
  };
  ClickMenuItem(hand, window, "SA&IL", "Open DUZA &Editor");
  ASSERT_TRUE(QTest::qWaitFor([&] { return scripts->isVisible(); }, kWaitMs));
  ASSERT_EQ(scripts->EditorCount(), 1);
  EXPECT_NE(page_files()[0].find("DemoValley"), std::string::npos) << page_files()[0];
  scripts->hide();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.menuBar()->isEnabled(); }, kWaitMs));

  TModalAnswer<TFOpenMission> open([&](TFOpenMission* dialog) {
    ClickListItem(hand, dialog->LBMissions, "ValleyRaid");
    hand.Click(dialog->ButOpen, dialog->ButOpen->rect().center());
  });
  ClickMenuItem(hand, window, "&Files", "&Open");
  ASSERT_TRUE(QTest::qWaitFor([&] { return session::MissionFolders.mission_name == "ValleyRaid"; }, kWaitMs))
      << "the mission did not open: " << window.LastFileError();
  EXPECT_EQ(scripts->EditorCount(), 0) << "the first mission's pages stayed open";
  ClickMenuItem(hand, window, "SA&IL", "Open DUZA &Editor");
  ASSERT_TRUE(QTest::qWaitFor([&] { return scripts->isVisible(); }, kWaitMs));
  ASSERT_EQ(scripts->EditorCount(), 1);
  EXPECT_NE(page_files()[0].find("ValleyRaid"), std::string::npos) << page_files()[0];
  SettleForPicture(window, hand);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    screen->grabWindow(0).save(QString::fromStdString((StartFolder() / "editor_script_pages.png").string()));
  scripts->close();
  window.close();
}

TEST_F(EditorWindow, ExportBitmapsFromTheFilesMenuWriteTheMapsPictures) {
  TXTestHand hand;
  ASSERT_TRUE(hand.Open());
  TFEdMain window;
  window.start_map = BuildDemoStartMap;
  window.resize(1200, 900);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(window.Start());
  window.activateWindow();
  WaitForEditMode(window);
  // The map as a save named it.
  session::MissionFolders.mission_name = "_skirmish\\Exported";
  const fs::path folder = folder_->Program() / "exports";
  TModalAnswer<TFExportBmp> dialog_answer([&](TFExportBmp* dialog) {
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Export BMPs");
    hand.Click(dialog->EdPath, dialog->EdPath->rect().center());
    dialog->EdPath->selectAll();
    QTest::keyClicks(dialog->EdPath, QString::fromStdString(folder.string()));
    hand.Click(dialog->ButExport, dialog->ButExport->rect().center());
  });
  std::string refused;
  TModalAnswer<QMessageBox> error_box([&](QMessageBox* box) {
    refused = box->text().toStdString();
    box->accept();
  });
  ClickMenuPath(hand, window, {"&Files", "Export", "&Bitmaps"});
  const fs::path base = folder / "_skirmish" / "Exported";
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return (dialog_answer.Answered() && fs::exists(base.string() + "_info.bmp")) || !refused.empty(); }, kWaitMs))
      << window.LastFileError();
  ASSERT_EQ(refused, "");
  for (const char* end : {".bmp", "_obj.bmp", "_info.bmp"})
    EXPECT_GT(fs::file_size(base.string() + end), 1000u) << end;
  ASSERT_NE(foundation::RegistryTrees.EditorRegTree, nullptr);
  EXPECT_EQ(platform::EngineToHost(foundation::RegistryTrees.EditorRegTree->ReadString("export_bitmaps_path", "")),
            folder.string())
      << "the folder is remembered";
  window.close();
}

// The pixels of a PNG file.
graphics::TRgbImage ReadPng(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return graphics::DecodePng(bytes, file.string());
}

// The demo mission opened from the Files menu, and a hex of it raised with the
// raise tool (its nodes follow a moment later): the start of the roads below.
struct TRaisedHex {
  int32_t c = 14, r = 12, level = 0;
  graphics::TRgbImage height_before;
};
void OpenTheDemoMissionAndRaiseAHex(TXTestHand& hand, TFEdMain& window, test_support::TempProgramFolder& folder,
                                    TRaisedHex& raised) {
  const char* demo = std::getenv("QUEL_DEMO_DIR");
  fs::copy(fs::path(demo) / "Missions", folder.Program() / "Missions", fs::copy_options::recursive);
  fs::copy_file(fs::path(demo) / "water.colortable", folder.Program() / "water.colortable");
  window.resize(1200, 900);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(window.Start());
  window.activateWindow();
  WaitForEditMode(window);

  // Files, Open: the demo mission.
  TModalAnswer<TFOpenMission> open([&](TFOpenMission* dialog) {
    ClickListItem(hand, dialog->LBMissions, "_skirmish");
    hand.Click(dialog->ButOpen, dialog->ButOpen->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->ButUp->isEnabled(); }, kWaitMs));
    ClickListItem(hand, dialog->LBMissions, "DemoValley");
    hand.Click(dialog->ButOpen, dialog->ButOpen->rect().center());
  });
  ClickMenuItem(hand, window, "&Files", "&Open");
  ASSERT_TRUE(QTest::qWaitFor([&] { return session::MissionFolders.mission_name == "_skirmish\\DemoValley"; }, kWaitMs))
      << window.LastFileError();

  // A height raised with the raise tool; its nodes follow a moment later.
  const int32_t c = raised.c, r = raised.r;
  const map::TPoint centre = map::hex2node(c, r);
  raised.level = map::Hex(c, r).height_level;
  const int32_t node_height = map::Node(centre.x, centre.y).height;
  raised.height_before = RenderHeightMap();
  window.ToolAction(kToolRaiseHex)->trigger();
  hand.Click(window.ViewImage(), ViewPixel(c, r));
  ASSERT_TRUE(QTest::qWaitFor([&] { return map::Hex(c, r).height_level == raised.level + 1; }, kWaitMs));
  ASSERT_TRUE(QTest::qWaitFor([&] { return map::Node(centre.x, centre.y).height > node_height; }, kWaitMs))
      << "the nodes take the new height";
  window.ToolAction(kToolSelection)->trigger();
}

TEST_F(EditorWindow, HeightAndColourMapsOfAnOpenedMission) {
  TXTestHand hand;
  ASSERT_TRUE(hand.Open());
  TFEdMain window;
  TRaisedHex raised;
  OpenTheDemoMissionAndRaiseAHex(hand, window, *folder_, raised);
  if (HasFatalFailure()) return;
  const int32_t c = raised.c, r = raised.r;
  const graphics::TRgbImage& height_before = raised.height_before;

  // Files, Export, Height Map: rendered in its window, exported into the folder.
  const fs::path exports = folder_->Program() / "exports";
  TModalAnswer<TFExpHeight> height([&](TFExpHeight* w) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->Rendered(); }, kWaitMs));
    w->EdPath->setText(QString::fromStdString(exports.string()));
    hand.Click(w->ButExport, w->ButExport->rect().center());
  });
  ClickMenuPath(hand, window, {"&Files", "Export", "&Height Map"});
  const fs::path height_file = exports / "_skirmish" / "DemoValley_heightmap.png";
  ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(height_file); }, kWaitMs)) << window.LastFileError();
  const graphics::TRgbImage height_map = ReadPng(height_file);
  const graphics::TRgbImage height_after = RenderHeightMap();
  graphics::TRgbImage expected = height_after;
  SmoothHeightMap(expected);
  SmoothHeightMap(expected);
  ASSERT_EQ(height_map.width, expected.width);
  ASSERT_EQ(height_map.height, expected.height);
  const map::TPoint p = map::hex2pixel_flat(c, r);
  EXPECT_EQ(PixelOf(height_map, p.x, p.y), PixelOf(expected, p.x, p.y)) << "the file is the map's height picture";
  EXPECT_GT(PixelOf(height_after, p.x, p.y)[0], PixelOf(height_before, p.x, p.y)[0])
      << "the raised hex is lighter";
  EXPECT_EQ(PixelOf(height_map, p.x, p.y)[0], PixelOf(height_map, p.x, p.y)[2]) << "grey";

  // Files, Export, Colour Map: each hex in the colour of its ground and slope.
  // The proposed name, in the program folder.
  const fs::path colour_file = folder_->Program() / "DemoValley_colours.png";
  TModalAnswer<QFileDialog> colour_name([&](QFileDialog* dialog) {
    EXPECT_EQ(dialog->selectedFiles().value(0).toStdString(), colour_file.string());
    static_cast<QDialog*>(dialog)->accept();
  });
  ClickMenuPath(hand, window, {"&Files", "Export", "Colour Map (WIP)"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(colour_file); }, kWaitMs)) << window.LastFileError();
  const graphics::TRgbImage colours = ReadPng(colour_file);
  const int32_t checked_c = 20, checked_r = 20;
  EXPECT_EQ(PixelOf(colours, 28 * checked_c - 14 * checked_r + 40, 18 * checked_r + 100),
            ColourMapHexColour(map::Hex(checked_c, checked_r).ground_kind, map::Hex(checked_c, checked_r).slope & 7));

  window.grab().save(QString::fromStdString((StartFolder() / "editor_exports.png").string()));
  window.close();
}

// The wave editor's stroke is kept with the saved mission, and so is the
// raised hex: the mission opened again shows both.
TEST_F(EditorWindow, WavesAndHeightsOfAnOpenedMissionAreSavedWithIt) {
  TXTestHand hand;
  ASSERT_TRUE(hand.Open());
  TFEdMain window;
  TRaisedHex raised;
  OpenTheDemoMissionAndRaiseAHex(hand, window, *folder_, raised);
  if (HasFatalFailure()) return;
  const int32_t c = raised.c, r = raised.r, level = raised.level;

  // Windows, Wave Editor: a stroke drawn with the mouse, the water image saved.
  int32_t wave_x = 0, wave_y = 0;
  bool saved = false;
  std::string saved_to;
  TModalAnswer<TFrmWater> waves([&](TFrmWater* w) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->Working().width > 0 && w->PaintBoxWidget()->isVisible(); }, kWaitMs));
    EXPECT_TRUE(w->List().Waves().empty()) << "the mission has no waves yet";
    const QPoint from = w->PaintBoxWidget()->rect().center(), to = from + QPoint(60, 60);
    const QPoint start = w->PicturePoint(from);
    wave_x = start.x();
    wave_y = start.y();
    hand.Drag(w->PaintBoxWidget(), from, to);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->List().Waves().size() == 1; }, kWaitMs)) << "the stroke made no wave";
    const TWave wave = w->List().Waves().front();
    EXPECT_EQ(wave.x2 - wave.x1, wave.y2 - wave.y1) << "a diagonal stroke";
    EXPECT_TRUE(w->DeleteWaveButton->isEnabled()) << "the new wave is selected";
    TModalAnswer<QMessageBox> message([&](QMessageBox* box) {
      saved = box->text().startsWith("Saved To: ");
      saved_to = box->text().toStdString();
      EXPECT_TRUE(saved) << box->text().toStdString();
      box->accept();
    });
    hand.Click(w->Button2, w->Button2->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return message.Answered(); }, kWaitMs));
    SettleForPicture(window, hand);
    if (QScreen* screen = QGuiApplication::primaryScreen())
      screen->grabWindow(0).save(QString::fromStdString((StartFolder() / "editor_waves.png").string()));
    w->close();
  });
  ClickMenuItem(hand, window, "&Windows", "Wave Editor");
  ASSERT_TRUE(QTest::qWaitFor([&] { return waves.Answered() && !window.WavesWindow()->isVisible(); }, kWaitMs));
  EXPECT_TRUE(saved);
  const fs::path water_bmp = folder_->Program() / "^WaterBmp";
  const std::string mod = foundation::DataChain.modName;
  EXPECT_TRUE(fs::exists((mod.empty() ? water_bmp : water_bmp / mod) / "DemoValley.wi")) << saved_to;
  EXPECT_FALSE(map::MapViewData.WavePaths.empty()) << "the wave became a path of the water image";

  // Files, Save; then the mission opened again shows every change.
  ClickMenuItem(hand, window, "&Files", "&Save");
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.statusBar()->currentMessage().startsWith("Saved"); }, kWaitMs))
      << window.LastFileError();
  const graphics::TRgbImage preview =
      ReadPng(folder_->Program() / "Missions" / "_skirmish" / "DemoValley" / "_P.png");
  EXPECT_EQ(preview.width, 256) << "the save writes the preview picture";
  EXPECT_EQ(preview.height, 200);
  ASSERT_TRUE(window.OpenMission("_skirmish\\DemoValley")) << window.LastFileError();
  EXPECT_EQ(map::Hex(c, r).height_level, level + 1) << "the raised height is saved";
  TModalAnswer<TFrmWater> again([&](TFrmWater* w) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->Working().width > 0; }, kWaitMs));
    ASSERT_EQ(w->List().Waves().size(), 1u) << "the wave is kept with the mission";
    EXPECT_EQ(w->List().Waves().front().x1, wave_x);
    EXPECT_EQ(w->List().Waves().front().y1, wave_y);
    w->close();
  });
  ClickMenuItem(hand, window, "&Windows", "Wave Editor");
  ASSERT_TRUE(QTest::qWaitFor([&] { return again.Answered() && !window.WavesWindow()->isVisible(); }, kWaitMs));
  window.grab().save(QString::fromStdString((StartFolder() / "editor_saved_waves.png").string()));
  window.close();
}

// Every item of the menus, walked recursively.
void EachMenuItem(QMenu* menu, const std::function<void(QAction*, const QString& path)>& f, const QString& path) {
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) continue;
    const QString here = path + " > " + a->text();
    f(a, here);
    if (a->menu() != nullptr) EachMenuItem(a->menu(), f, here);
  }
}

TEST_F(EditorWindow, EveryMenuItemHasItsCommandAndTheToolWindowsShow) {
  TXTestHand hand;
  ASSERT_TRUE(hand.Open());
  TFEdMain window;
  window.start_map = BuildDemoStartMap;
  window.resize(1200, 900);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(window.Start());
  window.activateWindow();
  WaitForEditMode(window);
  // Only items whose state says so are disabled: nothing to undo, redo or
  // paste, every layer shown, no area chosen; the workshop needs the store
  // binding the editor does not carry.
  const QStringList by_state = {"&Undo", "&Redo", "Paste", "Show &All", "&Set Heights using Active Area",
                                "Workshop Submission", "&Delete Area", "&Redefine Area", "&Select Area",
                                "&Add Area to Selection", "&Sub Area from Selection", "C&ombine Area with Selection",
                                "Add S&election to Area", "S&ub Selection from Area", "C&ombine Selection with Area",
                                "&Create New Area", "&None", "&Expand", "&Contract", "Sho&w All Areas", "&Hide All Areas"};
  int32_t items = 0;
  for (QAction* top : window.menuBar()->actions()) {
    if (top->menu() == nullptr) continue;
    EachMenuItem(top->menu(), [&](QAction* a, const QString& path) {
      ++items;
      // A hidden item (the ground picture import) is no item of the menu.
      if (!a->isVisible()) return;
      if (!a->isEnabled()) {
        EXPECT_TRUE(by_state.contains(a->text())) << path.toStdString() << " is disabled";
      }
    }, top->text());
  }
  EXPECT_GT(items, 120);

  // View: the zoom and the grid.
  ClickMenuPath(hand, window, {"&View", "Zoom Out", "2x"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.ViewImage()->zoom == 2; }, kWaitMs));
  ClickMenuPath(hand, window, {"&View", "Zoom Out", "1x"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.ViewImage()->zoom == 1; }, kWaitMs));
  ClickMenuItem(hand, window, "&View", "&Grid Visible");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.Overlay().grid_visible; }, kWaitMs));

  // Windows: the develop window shows the overlay's numbers, the minimap its picture.
  ClickMenuItem(hand, window, "&Windows", "&Develop Visible");
  TFDevelop* develop = window.DevelopWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return develop->isVisible(); }, kWaitMs));
  hand.Click(develop->ChBInfo, QPoint(8, develop->ChBInfo->height() / 2));
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.Overlay().info_label_mode == 0; }, kWaitMs));
  EXPECT_TRUE(develop->ChBInfoHexa->isEnabled());
  ClickMenuItem(hand, window, "&Windows", "Minimap Visible");
  ASSERT_TRUE(QTest::qWaitFor([&] { return develop->Minimap()->isVisible(); }, kWaitMs));
  int32_t lit = 0;
  const QImage minimap = develop->Minimap()->Picture();
  for (int y = 0; y < minimap.height(); y += 2)
    for (int x = 0; x < minimap.width(); x += 2) lit += (minimap.pixel(x, y) & 0xFFFFFF) != 0;
  EXPECT_GT(lit, 1000) << "the minimap shows the map";

  // Memory status: the counts and figures.
  TModalAnswer<TFMemState> memory([&](TFMemState* m) {
    EXPECT_EQ(m->SG->item(1, 0)->text().toStdString(), "Units count");
    EXPECT_EQ(m->SG->item(1, 2)->text().toStdString(), "20000(max)");
    EXPECT_TRUE(m->SG->item(23, 2)->text().endsWith("K"));
    m->reject();
  });
  ClickMenuItem(hand, window, "&Windows", "Memory Status");
  ASSERT_TRUE(QTest::qWaitFor([&] { return memory.Answered(); }, kWaitMs));

  // The local colour profile: a rule with an action, previewed.
  TModalAnswer<TFConfigsInt> configs([&](TFConfigsInt* c) {
    c->AddRule();
    graphics::tcolorcom brighter;
    brighter.kind = graphics::kColorOpAll;
    brighter.first = 150;
    c->AddTerm(false, brighter);
    EXPECT_EQ(c->LBCommands->item(0)->text().toStdString(), "conditionless");
    hand.Click(c->PreviewButton, c->PreviewButton->rect().center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return c->Previewing(); }, kWaitMs));
    c->reject();
  });
  ClickMenuItem(hand, window, "&Windows", "Inter. configs Visible");
  ASSERT_TRUE(QTest::qWaitFor([&] { return configs.Answered(); }, kWaitMs));

  // SAIL: the base positions listed at the caret of the script editor's page.
  ClickMenuItem(hand, window, "SA&IL", "Open DUZA &Editor");
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.ScriptEditor()->isVisible(); }, kWaitMs));
  // The map has no mission yet: a new module from the script editor's File menu.
  QAction* new_module = nullptr;
  for (QAction* top : window.ScriptEditor()->Menu()->actions())
    if (top->menu() != nullptr && top->isVisible() && top->text() == "File")
      for (QAction* a : top->menu()->actions())
        if (a->text() == "&New module") new_module = a;
  ASSERT_NE(new_module, nullptr);
  new_module->trigger();
  ASSERT_GT(window.ScriptEditor()->EditorCount(), 0);
  // Back to the map window: the script editor hidden, its page kept.
  window.ScriptEditor()->hide();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.menuBar()->isEnabled(); }, kWaitMs));
  const int32_t lines_before = window.ScriptEditor()->ActiveEditor()->LineCount();
  ClickMenuItem(hand, window, "SA&IL", "&Base Positions");
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.ScriptEditor()->ActiveEditor()->LineCount() > lines_before; }, kWaitMs))
      << "the position lists are inserted";
  EXPECT_EQ(window.ScriptEditor()->ActiveEditor()->LineText(1).substr(0, 18), "  [ [mcs_depot_pos");
  EXPECT_TRUE(window.ScriptEditor()->isVisible()) << "the list shows the script editor";
  SettleForPicture(window, hand);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    screen->grabWindow(0).save(QString::fromStdString((StartFolder() / "editor_tool_windows.png").string()));
  window.ScriptEditor()->close();
  window.close();
}

// Whether the Windows menu's item of the tool window is ticked, read from the
// opened menu as the person sees it.
bool TickedInTheMenu(TXTestHand& hand, TFEdMain& window, TToolWindow tool) {
  QMenuBar* bar = window.menuBar();
  QMenu* menu = nullptr;
  for (QAction* a : bar->actions())
    if (a->text() == "&Windows") menu = a->menu();
  if (menu == nullptr) return false;
  hand.Click(bar, bar->actionGeometry(menu->menuAction()).center());
  if (!QTest::qWaitFor([&] { return menu->isVisible(); }, kWaitMs)) return false;
  const bool ticked = window.ToolWindowItem(tool)->isChecked();
  menu->close();
  return ticked;
}

TEST_F(EditorWindow, TickedToolWindowsReopenInEditModeWhereTheyWere) {
  TXTestHand hand;
  ASSERT_TRUE(hand.Open());
  const char* demo = std::getenv("QUEL_DEMO_DIR");
  fs::copy(fs::path(demo) / "Missions", folder_->Program() / "Missions", fs::copy_options::recursive);
  // A first start as on a fresh machine: the minimap's tick is on.
  TToolWindowTicks fresh{};
  fresh[static_cast<size_t>(TToolWindow::kMinimap)] = true;
  WriteToolWindowTicks(fresh);
  const QPoint develop_place(300, 220);
  {
    TFEdMain window;
    std::string error;
    window.start_map = [&] { return StartEditorMission(kDemoMissionName, error); };
    window.resize(1024, 768);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(window.Start());
    TFDevelop* develop = window.DevelopWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return develop->Minimap()->isVisible(); }, kWaitMs))
        << "entering edit mode opens the ticked minimap";
    EXPECT_FALSE(develop->isVisible());
    EXPECT_TRUE(TickedInTheMenu(hand, window, TToolWindow::kMinimap));
    ClickMenuItem(hand, window, "&Windows", "&Develop Visible");
    ASSERT_TRUE(QTest::qWaitFor([&] { return develop->isVisible(); }, kWaitMs));
    develop->move(develop_place);  // the person moves it aside
    ASSERT_TRUE(QTest::qWaitFor([&] { return develop->pos() == develop_place; }, kWaitMs));
    EXPECT_TRUE(TickedInTheMenu(hand, window, TToolWindow::kDevelop));

    // Game mode closes the tool windows; edit mode opens them again.
    hand.Click(window.menuBar(), window.menuBar()->actionGeometry(window.GameModeAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.GameWindow().Shown(); }, kWaitMs));
    EXPECT_FALSE(develop->isVisible());
    EXPECT_FALSE(develop->Minimap()->isVisible());
    window.GameModeAction()->trigger();  // Ctrl+E in the game window
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Machine().EditorMode && develop->isVisible(); }, kWaitMs))
        << "the develop window comes back with edit mode";
    EXPECT_TRUE(develop->Minimap()->isVisible());
    EXPECT_FALSE(window.ScriptEditor()->isVisible()) << "an unticked window stays closed";
    window.close();
  }
  // The next start opens the same windows, the develop window where it was.
  EXPECT_EQ(ReadToolWindowTicks()[static_cast<size_t>(TToolWindow::kDevelop)], true);
  TFEdMain window;
  window.start_map = BuildDemoStartMap;
  window.resize(1024, 768);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(window.Start());
  TFDevelop* develop = window.DevelopWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return develop->isVisible() && develop->Minimap()->isVisible(); }, kWaitMs));
  EXPECT_EQ(develop->pos(), develop_place);
  SettleForPicture(window, hand);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    screen->grabWindow(0).save(QString::fromStdString((StartFolder() / "editor_reopened_tool_windows.png").string()));
  window.close();
}

// The program's start: the splash with one of splash.imgs' pictures and the
// version, then (the window settled) the wizard over the map; "Load a map"
// opens the mission window. The error bar shows a script's error, blinking.
TEST_F(EditorWindow, TheStartShowsTheSplashThenTheWizardLoadsAMap) {
  const char* demo = std::getenv("QUEL_DEMO_DIR");
  fs::copy(fs::path(demo) / "Missions", folder_->Program() / "Missions", fs::copy_options::recursive);
  fs::copy_file(fs::path(demo) / kSplashImagesFile, folder_->Program() / kSplashImagesFile);
  TXTestHand hand;
  ASSERT_TRUE(hand.Open());
  TFrmSplash splash;
  ASSERT_TRUE(splash.ShowCentred()) << splash.ShowError();
  EXPECT_TRUE(splash.isVisible());
  EXPECT_EQ(splash.BackgroundCount(), 2) << "the demo's two pictures";
  EXPECT_EQ(splash.VerLabel->text().toStdString(), "Version: " + foundation::ProcessState.versionText);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash));
  splash.grab().save(QString::fromStdString((StartFolder() / "editor_splash.png").string()));
  const QImage shown = splash.Image1->pixmap().toImage();
  EXPECT_NE(shown.pixel(400, 300), QColor(16, 32, 64).rgb()) << "a picture, not the plain ground";

  TFEdMain window;
  window.resize(1200, 900);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(window.Start());
  window.StartWizardTimer(&splash);
  // A window manager resizes the window as it maximises it.
  window.resize(1210, 905);
  bool splash_hidden = false;
  TModalAnswer<TFOpenMission> open([&](TFOpenMission* dialog) {
    ClickListItem(hand, dialog->LBMissions, "_skirmish");
    hand.Click(dialog->ButOpen, dialog->ButOpen->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->ButUp->isEnabled(); }, kWaitMs));
    ClickListItem(hand, dialog->LBMissions, "DemoValley");
    hand.Click(dialog->ButOpen, dialog->ButOpen->rect().center());
  });
  TModalAnswer<TFrmWizard> wizard([&](TFrmWizard* w) {
    splash_hidden = !splash.isVisible();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QRadioButton* load = w->Choices[static_cast<int>(TWizardChoice::LoadMap)];
    hand.Click(load, QPoint(8, load->height() / 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return load->isChecked(); }, kWaitMs));
    hand.Click(w->Button2, w->Button2->rect().center());
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return wizard.Answered(); }, kWaitMs)) << "the wizard did not come";
  EXPECT_TRUE(splash_hidden) << "the wizard timer hides the splash first";
  ASSERT_TRUE(QTest::qWaitFor([&] { return session::MissionFolders.mission_name == "_skirmish\\DemoValley"; }, kWaitMs))
      << "Load a map did not open the mission: " << window.LastFileError();
  EXPECT_FALSE(window.WizardTimerActive()) << "the wizard comes once";

  // A script's run-time error, as the machine reports it, on the error bar.
  EXPECT_EQ(window.ErrorBarLabel()->text().toStdString(), "Last Error: None");
  duza::DuzaHooks.report_error("[Demo]12", "division by zero");
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.ErrorBarLabel()->text() == "Last Error: [Demo]12: division by zero"; },
                              kWaitMs));
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.ErrorBarLabel()->palette().color(QPalette::Window) == Qt::red; },
                              kWaitMs))
      << "a new error blinks";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.ErrorBar().red && window.ErrorBar().blink == TErrorBar::kBlinkTicks; },
                              kWaitMs))
      << "and stops blinking";
  window.grab().save(QString::fromStdString((StartFolder() / "editor_error_bar.png").string()));
  window.close();
}

#ifdef QUEL_FAKE_STORE_LIBRARY
// Help, Workshop Submission: offered once the store library lies beside the
// program; it starts the store's submission program there.
TEST_F(EditorWindow, WorkshopSubmissionStartsTheStoresProgramWhileTheLibraryIsThere) {
  TXTestHand hand;
  ASSERT_TRUE(hand.Open());
  TFEdMain window;
  window.start_map = BuildDemoStartMap;
  window.resize(1024, 768);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(window.Start());
  QMenu* help = nullptr;
  QAction* workshop = nullptr;
  for (QAction* a : window.menuBar()->actions())
    if (a->text() == "&Help") help = a->menu();
  ASSERT_NE(help, nullptr);
  for (QAction* a : help->actions())
    if (a->text() == "Workshop Submission") workshop = a;
  ASSERT_NE(workshop, nullptr);
  // Without the library the item is shown disabled.
  QMenuBar* bar = window.menuBar();
  hand.Click(bar, bar->actionGeometry(help->menuAction()).center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return help->isVisible(); }, kWaitMs));
  EXPECT_FALSE(workshop->isEnabled());
  help->close();

  // The library and the store's program (a stand-in that leaves a file).
  fs::copy_file(QUEL_FAKE_STORE_LIBRARY, folder_->Program() / "QMSteam.so");
  const fs::path started = folder_->Program() / "workshop_started";
  folder_->Write("QMWorkshop", "#!/bin/sh\npwd > '" + started.string() + "'\n");
  fs::permissions(folder_->Program() / "QMWorkshop", fs::perms::owner_all);
  ClickMenuItem(hand, window, "&Help", "Workshop Submission");
  ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(started) && fs::file_size(started) > 0; }, kWaitMs))
      << "the submission program did not start";
  std::ifstream in(started);
  std::string folder;
  std::getline(in, folder);
  EXPECT_EQ(fs::path(folder), fs::canonical(folder_->Program())) << "it runs in the program folder";

  // A library without its program: the editor says so.
  fs::remove(folder_->Program() / "QMWorkshop");
  TModalAnswer<QMessageBox> told([&](QMessageBox* box) {
    EXPECT_TRUE(box->text().contains("did not start")) << box->text().toStdString();
    box->accept();
  });
  ClickMenuItem(hand, window, "&Help", "Workshop Submission");
  ASSERT_TRUE(QTest::qWaitFor([&] { return told.Answered(); }, kWaitMs));
  window.close();
}
#endif

TEST_F(EditorWindow, TheGalleryPutsAPortraitOnThePersonOfTheUnitPanel) {
  TXTestHand hand;
  ASSERT_TRUE(hand.Open());
  TFEdMain window;
  window.start_map = BuildDemoStartMap;
  window.resize(1200, 900);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(window.Start());
  WaitForEditMode(window);
  auto* browse = window.UnitsTab()->findChild<QPushButton*>("ButBrowseGallery");
  ASSERT_NE(browse, nullptr);
  int32_t portraits = 0;
  TModalAnswer<TFGallery> gallery([&](TFGallery* g) {
    EXPECT_EQ(g->GalleryCombo->currentText().toStdString(), "demo") << "the data chain's gallery files are listed";
    portraits = g->PortraitCount();
    ASSERT_GT(portraits, 0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(g));
    g->grab().save(QString::fromStdString((StartFolder() / "editor_gallery.png").string()));
    hand.Click(g->Portraits, QPoint(40, 50));
  });
  browse->show();
  hand.Click(browse, browse->rect().center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return gallery.Answered(); }, kWaitMs));
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.UnitPanel().values.gallery; }, kWaitMs)) << "the click picked a portrait";
  EXPECT_EQ(window.UnitPanel().values.gallery_name, "demo");
  EXPECT_EQ(window.UnitPanel().values.portrait, 1);
  // The panel shows the portrait, dressed for the person, and takes its sex.
  QLabel* face = window.UnitsTab()->findChild<QLabel*>("ImgFace");
  ASSERT_NE(face, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return face->isVisible() && !face->pixmap().isNull(); }, kWaitMs))
      << "no portrait in the panel";
  const QImage dressed = face->pixmap().toImage();
  EXPECT_EQ(dressed.size(), QSize(80, 100));
  EXPECT_GE(window.UnitPanel().values.sex, 1);
  QSpinBox* number = window.UnitsTab()->findChild<QSpinBox*>("SEdXichtNum");
  EXPECT_EQ(number->maximum(), portraits) << "the number goes up to the gallery's portraits";

  // A click on the side's colour panel recolours the side; the portrait is
  // drawn again in it.
  const int32_t side = window.UnitPanel().values.side;
  auto* colour = window.UnitsTab()->findChild<QLabel*>("PanColor");
  ASSERT_NE(colour, nullptr);
  window.UnitsTab()->ask_colour = [](const QColor&) { return QColor(250, 10, 200); };
  hand.Click(colour, colour->rect().center());
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return simulation::Definitions.def_sides.sides[static_cast<size_t>(side)].color == (250 | 10 << 8 | 200 << 16);
  }, kWaitMs)) << "the side keeps its colour";
  EXPECT_EQ(colour->palette().color(QPalette::Window), QColor(250, 10, 200));
  EXPECT_FALSE(face->pixmap().isNull());
  EXPECT_NE(face->pixmap().toImage(), dressed) << "the portrait wears the new colour";
  window.UnitsTab()->grab().save(QString::fromStdString((StartFolder() / "editor_unit_face.png").string()));
  window.close();
}

TEST_F(EditorWindow, CreateModWindowExtractsTheGamesData) {
  TXTestHand hand;
  ASSERT_TRUE(hand.Open());
  TFrmSelectMod select;
  select.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&select));
  const auto button = [](QWidget* window, const QString& text) {
    for (QPushButton* b : window->findChildren<QPushButton*>())
      if (b->text() == text) return b;
    return static_cast<QPushButton*>(nullptr);
  };
  // Create Mod, with the data box ticked by a click.
  TModalAnswer<TFrmCreateMod> create([&](TFrmCreateMod* dialog) {
    dialog->DirEdit->setText("Extracted");
    QCheckBox* data = dialog->Extract[3];
    EXPECT_EQ(data->text().toStdString(), "Extract data, gallery, groundbi and texts");
    hand.Click(data, QPoint(8, data->height() / 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return data->isChecked(); }, kWaitMs));
    QPushButton* made = button(dialog, "Create");
    ASSERT_NE(made, nullptr);
    hand.Click(made, made->rect().center());
  });
  std::string warning;
  TModalAnswer<QMessageBox> not_extracted([&](QMessageBox* box) {
    warning = box->text().toStdString();
    box->accept();
  });
  QPushButton* create_mod = button(&select, "Create Mod");
  ASSERT_NE(create_mod, nullptr);
  hand.Click(create_mod, create_mod->rect().center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return create.Answered() && select.ModBox->count() == 2; }, kWaitMs));
  // The game's definitions came out of Data1 into the mod's own folders;
  // texts.bin stays in the archive.
  const fs::path mod = folder_->Program() / "mods" / "Extracted";
  EXPECT_TRUE(fs::exists(mod / "Data" / "gameinit" / "environments.txt"));
  EXPECT_FALSE(fs::exists(mod / "Texts" / "texts.bin"));
  EXPECT_TRUE(fs::exists(folder_->Program() / "mods" / "Extracted.ini"));
  EXPECT_EQ(warning, "") << "every chosen member was extracted";
  select.close();
}

TEST_F(EditorWindow, ModWindowsListAndCreateMods) {
  TFrmSelectMod select;
  ASSERT_EQ(select.ModBox->count(), 1);
  EXPECT_EQ(select.ModBox->itemText(0).toStdString(), "Demo");
  TFrmCreateMod create;
  create.DirEdit->setText("Second");
  create.ModNameEdit->setText("The Second");
  create.Button1Click();
  EXPECT_TRUE(create.created);
  select.FillModBox();
  ASSERT_EQ(select.ModBox->count(), 2);
  EXPECT_EQ(select.ModBox->itemText(1).toStdString(), "The Second");
  select.ModBox->setCurrentIndex(1);
  select.LaunchButtonClick();
  EXPECT_EQ(select.result(), QDialog::Accepted);
  EXPECT_EQ(foundation::DataChain.modName, "Second");
  EXPECT_EQ(fs::canonical(fs::current_path()), fs::canonical(folder_->Program() / "mods" / "Second"));
}

}  // namespace
}  // namespace editor

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
