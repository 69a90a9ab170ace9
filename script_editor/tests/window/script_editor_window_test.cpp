// The script editor and the debugger on a virtual X server, reached from the
// map editor's DUZA menu the way a mission's author reaches them.
//
// Runs only from its own ctest entry, which starts it under a virtual X server
// (scripts/with-xvfb.sh) with QUEL_REAL_WINDOW_TEST set; everywhere else it is
// skipped. The engine starts on a copy of the demo folder with the demo
// mission; input goes through the X server's XTEST extension. The pictures are
// kept in the working folder (the build folder): script_editor.png (the script
// editor with the mission's script), script_debugger.png (the debugger
// stopped at the breakpoint) and script_run_current_code.png (game mode that
// Run started on the compiled code).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "DUZA/builtin_state.h"
#include "DUZA/script_threads.h"
#include "editor/core/edit_view.h"
#include "editor/core/editor_mission.h"
#include "editor/core/engine_start.h"
#include "editor/core/tool_window_ticks.h"
#include "editor/main_window.h"
#include "engine/engine_modules.h"
#include "foundation/mod_state.h"
#include "foundation/pascal.h"
#include "graphics/layers/graphics_state.h"
#include "graphics/layers/layers.h"
#include "graphics/layers/terrain_textures.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "map/model/map_grid.h"
#include "script_editor/code_editor.h"
#include "script_editor/compile_progress_window.h"
#include "script_editor/core/debugger_link.h"
#include "script_editor/debug_window.h"
#include "script_editor/script_editor_window.h"
#include "script_editor/split_client_bottom.h"
#include "session/game_options.h"
#include "session/game_init.h"
#include "session/message_lines.h"
#include "session/synchronised/session_values.h"
#include "test_support/program_folder.h"

// The X server's headers last: their macros clash with names above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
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

namespace script_editor {
namespace {

namespace fs = std::filesystem;

// The window's frame passes run: the first one has entered edit mode.
void WaitForEditMode(editor::TFEdMain& window) {
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.Machine().EditorMode; }, 20000)) << "no pass entered edit mode";
}

const fs::path& StartFolder() {
  static const fs::path folder = fs::current_path();
  return folder;
}

// The X server's own input: the pointer, the buttons and the keys.
class TXTestHand {
 public:
  TXTestHand() : display_(XOpenDisplay(nullptr)), sync_(display_) {}
  ~TXTestHand() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  bool Open() const { return display_ != nullptr && sync_.Open(); }
  void Click(QWidget* widget, QPoint at, int clicks = 1) {
    const QPoint global = widget->mapToGlobal(at);
    XWarpPointer(display_, 0, DefaultRootWindow(display_), 0, 0, 0, 0, global.x(), global.y());
    Flush();
    for (int i = 0; i < clicks; ++i) {
      XTestFakeButtonEvent(display_, 1, True, 0);
      XTestFakeButtonEvent(display_, 1, False, 0);
      Flush();  // a double click's second press comes after the first is handled
    }
    Flush();
  }
  // A key with Ctrl and Shift held as asked.
  void Key(KeySym key, bool ctrl = false, bool shift = false) {
    const KeyCode ctrl_key = XKeysymToKeycode(display_, XK_Control_L);
    const KeyCode shift_key = XKeysymToKeycode(display_, XK_Shift_L);
    if (ctrl) XTestFakeKeyEvent(display_, ctrl_key, True, 0);
    if (shift) XTestFakeKeyEvent(display_, shift_key, True, 0);
    const KeyCode code = XKeysymToKeycode(display_, key);
    XTestFakeKeyEvent(display_, code, True, 0);
    XTestFakeKeyEvent(display_, code, False, 0);
    if (shift) XTestFakeKeyEvent(display_, shift_key, False, 0);
    if (ctrl) XTestFakeKeyEvent(display_, ctrl_key, False, 0);
    Flush();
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
  // Waits until the windows handled everything the X server sent them so far.
  void Settle() { Flush(); }
  // Lower-case letters, digits and blanks.
  void Type(const std::string& text) {
    for (const char c : text) Key(c == ' ' ? XK_space : static_cast<KeySym>(c));
  }

 private:
  // The events sent and handled by the window's own event loop.
  void Flush() {
    if (!sync_.Sync()) ADD_FAILURE() << "the program did not handle the input";
  }
  Display* display_;
  test_support::TXInputSync sync_;
};

void ClickMenuItem(TXTestHand& hand, QMainWindow& window, const QString& menu_caption, const QString& item_caption) {
  QMenuBar* bar = window.menuBar();
  QMenu* menu = nullptr;
  for (QAction* a : bar->actions())
    if (a->text() == menu_caption) menu = a->menu();
  ASSERT_NE(menu, nullptr) << menu_caption.toStdString();
  hand.Click(bar, bar->actionGeometry(menu->menuAction()).center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 5000)) << "the menu did not open";
  QAction* item = nullptr;
  for (QAction* a : menu->actions())
    if (a->text() == item_caption) item = a;
  ASSERT_NE(item, nullptr) << item_caption.toStdString();
  hand.Click(menu, menu->actionGeometry(item).center());
}

// The point of a line's gutter (the breakpoint margin) in the code control.
QPoint GutterPoint(TMyEdit* editor, int32_t line) {
  editor->ensureLineVisible(line - 1);
  const long pos = editor->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line - 1));
  const int y = static_cast<int>(editor->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0UL, pos)) +
                static_cast<int>(editor->SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, 0UL)) / 2;
  const int x = editor->marginWidth(0) + editor->marginWidth(1) / 2;
  return editor->viewport()->mapTo(editor, QPoint(x, y));
}

// The point of a line's column in the code control.
QPoint TextPoint(TMyEdit* editor, int32_t line, int32_t column) {
  const long pos = editor->positionFromLineIndex(line - 1, column - 1);
  const int x = static_cast<int>(editor->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, pos)) + 2;
  const int y = static_cast<int>(editor->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0UL, pos)) +
                static_cast<int>(editor->SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, 0UL)) / 2;
  return editor->viewport()->mapTo(editor, QPoint(x, y));
}

// Counts the times the watched window is shown.
class TShowCounter : public QObject {
 public:
  int shows = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) ++shows;
    return QObject::eventFilter(watched, event);
  }
};

class ScriptEditorWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    StartFolder();
    if (!std::getenv("QUEL_REAL_WINDOW_TEST"))
      GTEST_SKIP() << "runs under a virtual X server from its own ctest entry (ScriptEditorWindow_real_window)";
    const char* demo = std::getenv("QUEL_DEMO_DIR");
    ASSERT_NE(demo, nullptr);
    folder_ = std::make_unique<test_support::TempProgramFolder>("script_editor_window");
    for (const char* archive : {"Data1.QMP", "Data2.QMP", "Data3.QMP", "data5.QMP"})
      fs::copy_file(fs::path(demo) / archive, folder_->Program() / archive);
    fs::copy(fs::path(demo) / "Missions", folder_->Program() / "Missions", fs::copy_options::recursive);
    folder_->Write("quel.ini", "[Main]\nWindowed=1\n");
    folder_->Write("mods/Demo.ini", "[Main]\nMod=Demo\n");
    fs::create_directories(folder_->Program() / "mods" / "Demo");
    foundation::ProcessState.isEditorProgram = true;
    char program[] = "qm_zudiveDIZ";
    char no_logs[] = "nologs";
    char* argv[] = {program, no_logs, nullptr};
    engine::EngineModuleInit(2, argv);
    editor::StartEditorEngine();
    // No tool window opens by itself over the map the tests click on (the
    // minimap's tick is on where the settings tree has none).
    editor::WriteToolWindowTicks({});
    // Game mode runs by itself here: the objectives the mission's script shows
    // would hold it paused until someone closed them.
    session::GameOptions.AutoMissionObjectives = false;
  }
  void TearDown() override {
    if (!folder_) return;
    editor::EndEditorSession();
    editor::EndEditMap();
    session::game_done();
    graphics::free_all_graphics();
    graphics::free_all_textures();
    engine::EngineModuleDone();
    engine::ResetEngineModules();
    foundation::ProcessState.isEditorProgram = false;
    fs::current_path(fs::temp_directory_path());
    folder_.reset();
  }
  std::unique_ptr<test_support::TempProgramFolder> folder_;
};

TEST_F(ScriptEditorWindow, OpensTheMissionScriptTypesUndoesAndSaves) {
  TXTestHand hand;
  ASSERT_TRUE(hand.Open());
  editor::TFEdMain window;
  std::string error;
  window.start_map = [&] { return editor::StartEditorMission(editor::kDemoMissionName, error); };
  window.resize(1024, 768);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(window.Start());
  ASSERT_TRUE(error.empty()) << error;
  window.activateWindow();
  WaitForEditMode(window);

  ClickMenuItem(hand, window, "SA&IL", "Open DUZA &Editor");
  TFHEdit* scripts = window.ScriptEditor();
  ASSERT_TRUE(QTest::qWaitFor([&] { return scripts->isVisible(); }, 5000));
  ASSERT_EQ(scripts->EditorCount(), 1) << "the mission's one module";
  EXPECT_EQ(scripts->GetActiveModuleName(), "Demo") << "the default extension .src leaves the caption";
  TMyEdit* editor = scripts->ActiveEditor();
  const fs::path file = folder_->Program() / "Missions" / "DemoValley" / "Demo.src";
  EXPECT_EQ(fs::path(editor->GetFileName()), file);
  EXPECT_EQ(editor->LineText(1), "{ Demo Valley: the mission's script. A scout joins the player's people,");
  EXPECT_TRUE(QTest::qWaitForWindowExposed(scripts));

  // Typing at the start of the first line; three letters go with one Ctrl+Z.
  hand.Click(editor, TextPoint(editor, 1, 3));
  ASSERT_TRUE(QTest::qWaitFor([&] { return editor->hasFocus(); }, 5000));
  int32_t column = 0, caret_line = 0;
  editor->GetCaret(column, caret_line);
  ASSERT_EQ(column, 3);
  ASSERT_EQ(caret_line, 1);
  hand.Type("abc");
  EXPECT_EQ(editor->LineText(1).substr(0, 6), "{ abcD");
  EXPECT_TRUE(editor->Modified());
  EXPECT_EQ(scripts->StatusText(1), "Modified");
  hand.Key(XK_z, true);
  EXPECT_EQ(editor->LineText(1).substr(0, 4), "{ De") << "one undo takes back the three typed letters";
  EXPECT_FALSE(editor->Modified()) << "undoing every change clears the modified flag";
  // Two letters, a caret move, a third: one undo takes back only the third.
  hand.Type("xy");
  hand.Key(XK_Right);
  hand.Type("z");
  hand.Key(XK_z, true);
  EXPECT_EQ(editor->LineText(1).substr(0, 6), "{ xyDe");

  // F2 saves through the core: CR LF between the lines, none after the last.
  const std::string before = test_support::ReadHostFile(file);
  hand.Key(XK_F2);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->Modified(); }, 5000));
  const std::string saved = test_support::ReadHostFile(file);
  EXPECT_EQ(saved.substr(0, 8), "{ xyDemo");
  EXPECT_NE(saved.find("\r\n"), std::string::npos);
  EXPECT_EQ(saved.find("\n\n"), std::string::npos);
  EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), std::count(before.begin(), before.end(), '\n'))
      << "the same lines, each break now CR LF";
  scripts->grab().save(QString::fromStdString((StartFolder() / "script_editor.png").string()));
  window.close();
}

// The message list under the tabs is hidden, and its splitter with it; shown,
// the splitter resizes it by dragging, and stops 20 pixels from either end.
TEST_F(ScriptEditorWindow, TheMessageListsSplitterResizesItWithinItsMargins) {
  TXTestHand hand;
  ASSERT_TRUE(hand.Open());
  editor::TFEdMain window;
  std::string error;
  window.start_map = [&] { return editor::StartEditorMission(editor::kDemoMissionName, error); };
  window.resize(1024, 768);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(window.Start());
  ClickMenuItem(hand, window, "SA&IL", "Open DUZA &Editor");
  TFHEdit* scripts = window.ScriptEditor();
  ASSERT_TRUE(QTest::qWaitFor([&] { return scripts->isVisible(); }, 5000));
  TSplitClientBottom* splitter = scripts->Splitter();
  QListWidget* list = scripts->InfoList();
  EXPECT_FALSE(list->isVisible());
  EXPECT_FALSE(splitter->isVisible()) << "hidden with the message list";
  EXPECT_EQ(splitter->height(), 3);
  EXPECT_EQ(splitter->cursor().shape(), Qt::SplitVCursor);

  list->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return splitter->isVisible() && splitter->y() > 0; }, 5000));
  QWidget* panel = splitter->parentWidget();
  const int before = list->height();
  const QPoint grip(splitter->width() / 2, 1);
  hand.Drag(splitter, grip, grip - QPoint(0, 60));
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->height() == before + 60; }, 5000)) << list->height();
  EXPECT_FALSE(splitter->Dragging());
  // Far down: the list keeps the bottom margin.
  hand.Drag(splitter, grip, grip + QPoint(0, panel->height()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->height() == 20; }, 5000)) << list->height();
  // Far up: the tabs keep the top margin and the height they need to be drawn.
  hand.Drag(splitter, grip, grip - QPoint(0, panel->height()));
  const int tabs_least = std::max(20, scripts->Tabs()->minimumSizeHint().height());
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->height() == panel->height() - tabs_least - 3; }, 5000))
      << list->height();
  hand.Settle();
  scripts->grab().save(QString::fromStdString((StartFolder() / "script_editor_message_list.png").string()));
  list->hide();
  EXPECT_FALSE(splitter->isVisible());
  window.close();
}

TEST_F(ScriptEditorWindow, BreakpointInTheEveryBlockStopsTheGameAndTheDebuggerChangesAValue) {
  TXTestHand hand;
  ASSERT_TRUE(hand.Open());
  editor::TFEdMain window;
  std::string error;
  window.start_map = [&] { return editor::StartEditorMission(editor::kDemoMissionName, error); };
  window.resize(1024, 768);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(window.Start());
  ASSERT_TRUE(error.empty()) << error;
  window.activateWindow();
  WaitForEditMode(window);

  ClickMenuItem(hand, window, "SA&IL", "Open DUZA &Editor");
  TFHEdit* scripts = window.ScriptEditor();
  ASSERT_TRUE(QTest::qWaitFor([&] { return scripts->isVisible() && scripts->EditorCount() == 1; }, 5000));
  // The author moves the script editor off the main window's menu bar.
  scripts->move(window.geometry().right() - scripts->width() - 20, window.geometry().bottom() - scripts->height() - 20);
  TMyEdit* editor = scripts->ActiveEditor();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(scripts));
  // The first line of the every block's body ("if FilterAllUnits ...").
  int32_t every = 0;
  for (int32_t line = 1; line <= editor->LineCount() && every == 0; ++line)
    if (editor->LineText(line).rfind("every ", 0) == 0) every = line;
  ASSERT_GT(every, 0);
  const int32_t target = every + 2;
  ASSERT_NE(editor->LineText(target).find("FilterAllUnits"), std::string::npos);
  hand.Click(editor, GutterPoint(editor, target));
  ASSERT_TRUE(QTest::qWaitFor([&] { return editor->HasBreakpoint(target); }, 5000)) << "a gutter click sets a breakpoint";
  EXPECT_TRUE(duza::DuzaMachine.DuzaAnyBreakpoint) << "the breakpoint reached the script machine";

  // Game mode from the map editor's menu bar; the every block runs at tick 35.
  window.activateWindow();
  QMenuBar* bar = window.menuBar();
  hand.Click(bar, bar->actionGeometry(window.GameModeAction()).center());
  TFDebug* debugger = window.Debugger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return StoppedThread() != nullptr && debugger->isVisible(); }, 20000))
      << "the mission did not stop at the breakpoint (tick " << session::SessionValues.current_tick
      << ", edit mode " << window.Machine().EditorMode << ", timer " << window.Machine().GameTimerEnabled
      << ", script editor focused " << window.Machine().ScriptEditorFocused << ")";
  EXPECT_TRUE(window.Machine().EditorMode) << "the stop reopens edit mode";
  // Game mode compiled the mission's script with the progress window up: its
  // module listed, every line (the carriage returns) done, and the window
  // closed again.
  const TCompileProgress& progress = window.CompileProgress()->State();
  ASSERT_EQ(progress.names.size(), 1u) << "the compiler showed no progress";
  EXPECT_EQ(progress.current, 0);
  EXPECT_EQ(progress.TotalLabel(), ProgressFraction(progress.total, progress.total));
  EXPECT_FALSE(window.CompileProgress()->isVisible());
  int32_t module = -1, line = -1;
  ASSERT_TRUE(CodePositionLine(StoppedThread()->pc, module, line));
  EXPECT_EQ(line, target);
  EXPECT_EQ(editor->ExecutionLine(), target) << "the script editor shows the stop's line";
  // The thread's state and the mission's variables.
  ASSERT_GE(debugger->State()->count(), 3);
  EXPECT_EQ(debugger->State()->item(2)->text().toStdString(), "Running");
  bool scout_listed = false;
  for (int row = 0; row < debugger->Vars()->count(); ++row)
    scout_listed = scout_listed || debugger->Vars()->item(row)->text().trimmed().startsWith("scout: ");
  EXPECT_TRUE(scout_listed) << "the export variables are listed";
  hand.Settle();
  if (QScreen* screen = QGuiApplication::primaryScreen())
    screen->grabWindow(0).save(QString::fromStdString((StartFolder() / "script_debugger.png").string()));

  // The game variable display_strings edited: Duza Vars, a double click, the
  // String type, a text, Ok.
  QAbstractButton* duza_vars = debugger->Display()->button(1);
  hand.Click(duza_vars, duza_vars->rect().center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return debugger->Display()->checkedId() == 1; }, 5000));
  int row = -1;
  for (int r = 0; r < debugger->Vars()->count() && row < 0; ++r)
    if (debugger->Vars()->item(r)->text().trimmed().startsWith("display_strings:")) row = r;
  ASSERT_GE(row, 0);
  TFEditValue* value_editor = debugger->ValueEditor();
  bool edited = false;
  QTimer editor_hand;
  editor_hand.setInterval(50);
  QObject::connect(&editor_hand, &QTimer::timeout, [&] {
    if (edited || !value_editor->isVisible()) return;
    edited = true;
    QAbstractButton* string_type = value_editor->TypeGroup()->button(kEditString);
    hand.Click(string_type, string_type->rect().center());
    hand.Click(value_editor->StringEdit(), value_editor->StringEdit()->rect().center());
    hand.Key(XK_a, true);  // the converted text replaced by the typed one
    hand.Type("debugged here");
    hand.Click(value_editor->OkButton(), value_editor->OkButton()->rect().center());
  });
  editor_hand.start();
  debugger->Vars()->scrollToItem(debugger->Vars()->item(row));
  // The row's start: a long list is wider than its view.
  const QRect row_rect = debugger->Vars()->visualItemRect(debugger->Vars()->item(row));
  hand.Click(debugger->Vars()->viewport(), QPoint(row_rect.left() + 20, row_rect.center().y()), 2);
  ASSERT_TRUE(QTest::qWaitFor([&] { return edited; }, 10000))
      << "the double click opened no value editor";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !value_editor->isVisible(); }, 10000)) << "Ok did not close the editor";
  editor_hand.stop();
  EXPECT_EQ(duza::var_to_text(duza::DuzaBuiltinState.display_strings), "debugged here");

  // The breakpoint cleared in the gutter, Run: the game goes on and shows the
  // changed value as its message line.
  hand.Click(editor, GutterPoint(editor, target));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->HasBreakpoint(target); }, 5000));
  const int32_t stopped_tick = session::SessionValues.current_tick;
  hand.Click(debugger->RunButton(), debugger->RunButton()->rect().center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return session::SessionValues.current_tick > stopped_tick + 5; }, 20000))
      << "the game did not go on after Run";
  EXPECT_EQ(StoppedThread(), nullptr);
  ASSERT_GE(session::MessageLines.count, 1);
  EXPECT_EQ(foundation::WideToAnsi(session::MessageLines.lines[0]), "debugged here");
  window.GameModeAction()->trigger();
  WaitForEditMode(window);
  window.close();
}

// Compile from the script editor's Commands menu writes the mission's code
// file; Run then finds it current and goes to game mode without compiling
// again: the code file is the one Compile wrote and the progress window never
// showed.
TEST_F(ScriptEditorWindow, RunWithCurrentCodeGoesToGameModeWithoutCompiling) {
  TXTestHand hand;
  ASSERT_TRUE(hand.Open());
  editor::TFEdMain window;
  std::string error;
  window.start_map = [&] { return editor::StartEditorMission(editor::kDemoMissionName, error); };
  window.resize(1024, 768);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(window.Start());
  ASSERT_TRUE(error.empty()) << error;
  window.activateWindow();
  WaitForEditMode(window);

  ClickMenuItem(hand, window, "SA&IL", "Open DUZA &Editor");
  TFHEdit* scripts = window.ScriptEditor();
  ASSERT_TRUE(QTest::qWaitFor([&] { return scripts->isVisible() && scripts->EditorCount() == 1; }, 5000));
  scripts->move(window.geometry().right() - scripts->width() - 20, window.geometry().bottom() - scripts->height() - 20);
  EXPECT_TRUE(QTest::qWaitForWindowExposed(scripts));
  scripts->activateWindow();

  const fs::path code = folder_->Program() / "Missions" / editor::kDemoMissionName / "code.bin";
  ASSERT_FALSE(fs::exists(code)) << "the demo mission comes without compiled code";
  ASSERT_FALSE(duza::DuzaMachine.DuzaStartingStarted);
  TShowCounter progress_shows;
  window.CompileProgress()->installEventFilter(&progress_shows);
  ClickMenuItem(hand, *scripts, "Commands", "&Compile");
  ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(code) && duza::DuzaMachine.DuzaScriptsEnabled; }, 20000))
      << "Compile wrote no code file";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.CompileProgress()->isVisible(); }, 5000));
  EXPECT_EQ(window.CompileProgress()->State().names.size(), 1u) << "the compile listed the mission's module";
  const auto compiled_at = fs::last_write_time(code);
  EXPECT_TRUE(window.Machine().EditorMode) << "Compile alone stays in edit mode";

  EXPECT_GE(progress_shows.shows, 1) << "Compile showed its progress";
  progress_shows.shows = 0;
  scripts->activateWindow();
  ClickMenuItem(hand, *scripts, "Commands", "&Run");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.Machine().EditorMode; }, 20000)) << "Run did not start game mode";
  const int32_t started_tick = session::SessionValues.current_tick;
  ASSERT_TRUE(QTest::qWaitFor([&] { return session::SessionValues.current_tick > started_tick + 3; }, 20000))
      << "the game does not run";
  EXPECT_EQ(progress_shows.shows, 0) << "Run compiled the code again";
  EXPECT_EQ(fs::last_write_time(code), compiled_at) << "Run wrote the code file again";
  EXPECT_TRUE(duza::DuzaMachine.DuzaStartingStarted) << "the mission's scripts run";
  if (QScreen* screen = QGuiApplication::primaryScreen())
    screen->grabWindow(0).save(QString::fromStdString((StartFolder() / "script_run_current_code.png").string()));
  window.GameModeAction()->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.Machine().EditorMode; }, 10000));
  window.close();
}

}  // namespace
}  // namespace script_editor

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
