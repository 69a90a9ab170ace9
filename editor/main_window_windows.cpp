// The main window's "&Windows" menu (colour profiles, develop, minimap, wind,
// memory state, waves editor), its "&Help" menu (about box, workshop
// submission), the hidden "Escape" item and
// the hex information grid of the selection tool's right button.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QStatusBar>

#include "editor/colour_profile_windows.h"
#include "editor/core/editor_core_hooks.h"
#include "editor/edit_view_panel.h"
#include "editor/main_window.h"
#include "editor/paused_timer.h"
#include "editor/tool_windows.h"
#include "foundation/game_tables.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/view/map_view.h"
#include "platform/dynamic_library.h"
#include "platform/host_paths.h"
#include "script_editor/debug_window.h"
#include "script_editor/script_editor_window.h"
#include "session/local/local_state.h"
#include "session/synchronised/session_values.h"
#include "simulation/hex_debug_values.h"
#include "simulation/objects/object_table.h"
#include "simulation/objects/task_nodes.h"
#include "simulation/task_list.h"

namespace editor {

namespace {

// The store library the game binds (game/steam_binding.h) and the store's
// workshop submission program, both in the program folder.
constexpr char kStoreLibraryName[] = "QMSteam.so";
constexpr char kWorkshopProgramName[] = "QMWorkshop";

// The store library can be loaded (it is not started: only the game binds it).
bool StoreLibraryPresent() {
  std::string error;
  return platform::TDynamicLibrary::Open(platform::ProgramFolder() + kStoreLibraryName, error) != nullptr;
}

// The quantities of the hex information's goal rows.
constexpr int32_t kGoalsOneQuantity = 14;
constexpr int32_t kGoalsSevenQuantity = 15;
constexpr int32_t kHexItself = 6;

}  // namespace

void TFEdMain::BuildWindowsMenu(QMenu* windows) {
  const auto add = [&](const char* caption, QKeySequence keys, auto command) {
    QAction* a = windows->addAction(caption);
    if (!keys.isEmpty()) a->setShortcut(keys);
    connect(a, &QAction::triggered, this, command);
    return a;
  };
  // Opening the menu brings the tool windows' ticks up to date.
  connect(windows, &QMenu::aboutToShow, this, [this] { UpdateMenus(); });
  develop_window_ = new TFDevelop(overlay_, *machine_, this);
  develop_window_->overlay_changed = [this] { ViewChanged(false); };
  develop_window_->Minimap()->view_moved = [this] {
    panel_->UpdateScrollBars();
    ViewChanged(true);
  };
  add("Inter. configs Visible", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_8), [this] {
    TPausedScope paused(*machine_);
    TFConfigsInt configs(this);
    configs.exec();
    ViewChanged(true);
  });
  ToolWindowAction(TToolWindow::kConfigs) = add("&Configs Visible", QKeySequence(), [this] {
    TPausedScope paused(*machine_);
    TFConfigs configs(this);
    configs.exec();
    ViewChanged(true);
  });
  ToolWindowAction(TToolWindow::kDevelop) = add("&Develop Visible", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_9),
                                                [this] { ShowToolWindow(TToolWindow::kDevelop); });
  ToolWindowAction(TToolWindow::kMinimap) = add("Minimap Visible", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Minus),
                                                [this] { ShowToolWindow(TToolWindow::kMinimap); });
  add("Memory Status", QKeySequence(), [this] {
    TFMemState memory(this);
    memory.Calculate();
    memory.exec();
  });
  add("Wave Editor", QKeySequence(), [this] { WaveEditorCommand(); });

  // The game loop drives the develop, wind and minimap windows.
  EditorCoreHooks.loop.tick_done = [this] {
    ++develop_steps_;
    develop_window_->Step(develop_steps_, session::SessionValues.current_tick, machine_->EditorMode);
    if (develop_window_->Wind()->isVisible()) develop_window_->Wind()->Plot();
  };
  hex_grid_ = new TFSGrid(this);
  EditorCoreHooks.tools.show_hex_info = [this](int32_t column, int32_t row) { ShowHexInfo(column, row); };
}

void TFEdMain::ShowToolWindow(TToolWindow window) {
  switch (window) {
    case TToolWindow::kGrassFilter:
      grass_filter_->show();
      grass_filter_->raise();
      grass_filter_->activateWindow();
      break;
    case TToolWindow::kConfigs:
      // The colour profile as text without waiting, as edit mode opens it; the
      // menu item opens it modally.
      if (configs_window_ == nullptr) {
        configs_window_ = new TFConfigs(this);
        configs_window_->setAttribute(Qt::WA_DeleteOnClose);
        connect(configs_window_, &QDialog::finished, this, [this] { ViewChanged(true); });
      }
      configs_window_->show();
      break;
    case TToolWindow::kDevelop:
      develop_window_->show();
      develop_window_->raise();
      break;
    case TToolWindow::kScriptEditor:
      OpenScriptEditor();
      break;
    case TToolWindow::kDebugger:
      debugger_->show();
      debugger_->raise();
      debugger_->ReloadCode();
      break;
    case TToolWindow::kMinimap:
      develop_window_->Minimap()->Update();
      develop_window_->Minimap()->show();
      develop_window_->Minimap()->raise();
      break;
  }
}

TFConfigs* TFEdMain::ConfigsWindow() const { return configs_window_; }

bool TFEdMain::ToolWindowShown(TToolWindow window) const {
  switch (window) {
    case TToolWindow::kGrassFilter: return grass_filter_->isVisible();
    case TToolWindow::kConfigs: return configs_window_ != nullptr && configs_window_->isVisible();
    case TToolWindow::kDevelop: return develop_window_->isVisible();
    case TToolWindow::kScriptEditor: return script_editor_->isVisible();
    case TToolWindow::kDebugger: return debugger_->isVisible();
    case TToolWindow::kMinimap: return develop_window_->Minimap()->isVisible();
  }
  return false;
}

void TFEdMain::NoteToolWindowTicks() {
  for (size_t i = 0; i < kToolWindowCount; ++i)
    tool_window_actions_[i]->setChecked(ToolWindowShown(static_cast<TToolWindow>(i)));
}

void TFEdMain::OpenTickedToolWindows() {
  for (size_t i = 0; i < kToolWindowCount; ++i) {
    const auto window = static_cast<TToolWindow>(i);
    if (!tool_window_actions_[i]->isChecked() || ToolWindowShown(window)) continue;
    if (window == TToolWindow::kMinimap && map::MapModel.CurrentMap == nullptr) continue;
    ShowToolWindow(window);
  }
}

void TFEdMain::CloseToolWindows() {
  grass_filter_->close();
  if (configs_window_ != nullptr) configs_window_->close();
  develop_window_->close();
  develop_window_->Minimap()->close();
  script_editor_->hide();
}

void TFEdMain::BuildHelpMenu() {
  QMenu* help = menuBar()->addMenu("&Help");
  connect(help->addAction("About"), &QAction::triggered, this, [this] {
    TFrmAbout about(this);
    about.Label7->setText(QString::fromStdString("Version: " + foundation::ProcessState.versionText));
    about.exec();
  });
  // The workshop submission is the store's: offered while the store library
  // the game binds lies beside the program, it starts the store's submission
  // program there, without a shell and without arguments.
  QAction* workshop = help->addAction("Workshop Submission");
  connect(help, &QMenu::aboutToShow, this, [workshop] {
    workshop->setEnabled(StoreLibraryPresent());
    workshop->setToolTip(workshop->isEnabled() ? QString() : QString("Needs the optional store library ") + kStoreLibraryName);
  });
  workshop->setEnabled(StoreLibraryPresent());
  connect(workshop, &QAction::triggered, this, [this] {
    const QString program = QString::fromStdString(platform::ProgramFolder() + kWorkshopProgramName);
    if (!QProcess::startDetached(program, {}, QString::fromStdString(platform::ProgramFolder())))
      QMessageBox::critical(this, "Error", "The workshop submission program " + program + " did not start");
  });
  // "Escape" of the hidden menu: the main window takes the focus.
  auto* escape = new QAction("Escape", this);
  escape->setShortcut(QKeySequence(Qt::Key_Escape));
  escape->setShortcutContext(Qt::WindowShortcut);
  connect(escape, &QAction::triggered, this, [this] {
    activateWindow();
    setFocus();
  });
  addAction(escape);
}

void TFEdMain::ShowHexInfo(int32_t column, int32_t row) {
  if (map::MapModel.CurrentMap == nullptr || !map::hex_in_map(column, row)) return;
  std::vector<std::pair<std::string, std::string>> rows;
  rows.push_back({"X,Y", std::to_string(column) + ", " + std::to_string(row)});
  // The path search's goal values of the hex, the overlay's numbers kept.
  const int32_t side = session::LocalSession.ViewingSide, kept_mode = simulation::last_hex_debug_mode();
  simulation::FillHexDebugValues(kGoalsOneQuantity, kHexItself, side);
  rows.push_back({"Goals1", std::to_string(map::Hex(column, row).debug_value)});
  std::string goals;
  for (int32_t dir = 0; dir <= kHexItself; ++dir) {
    simulation::FillHexDebugValues(kGoalsSevenQuantity, dir, side);
    goals += (dir > 0 ? " " : "") + std::to_string(map::Hex(column, row).debug_value);
  }
  rows.push_back({"Goals7", goals});
  simulation::FillHexDebugValues(kept_mode, kHexItself, side);
  if (const simulation::PQMUnit unit = map::Hex(column, row).occupant) {
    std::string targets;
    for (const int16_t v : unit->unsuitable) targets += (targets.empty() ? "" : " ") + std::to_string(v);
    rows.push_back({"Targets", targets});
    if (const simulation::TQMTask* task = unit->tasks) {
      std::string text = std::string(simulation::TaskCodeName(task->code)) + ": cx:" + std::to_string(task->x) +
                         ",cy:" + std::to_string(task->y);
      if (const simulation::PQMUnit target = task->target.get())
        text += "  ocx:" + std::to_string(target->x) + ",ocy:" + std::to_string(target->y);
      rows.push_back({"Task", text});
    }
  }
  hex_grid_->ShowRows("Hex info", rows);
}

}  // namespace editor
