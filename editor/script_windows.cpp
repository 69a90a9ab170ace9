// The map editor's side of the script editor and the debugger: the DUZA menu's
// items that open them, the mission's modules opened into the script editor,
// breakpoints passed on to the script machine, a script's stop shown, and the
// compiler's progress and errors shown while game mode starts.
#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QStatusBar>

#include "DUZA/duza_hooks.h"
#include "DUZA/script_code.h"
#include "DUZA/script_modules.h"
#include "DUZA/script_threads.h"
#include "editor/main_window.h"
#include "foundation/archive/data_chain.h"
#include "foundation/hook_ledger.h"
#include "platform/host_paths.h"
#include "script_editor/compile_progress_window.h"
#include "script_editor/core/debugger_link.h"
#include "script_editor/core/script_files.h"
#include "script_editor/debug_window.h"
#include "script_editor/script_editor_window.h"
#include "session/session_hooks.h"

namespace editor {

namespace {

// The host path of a script file named as the script machine names it.
std::string ScriptHostPath(const std::string& name) {
  std::string full;
  foundation::DataFullPath(name, full);
  return platform::ResolveEnginePath(full);
}

// The setter under which the script windows' hooks are noted.
constexpr char kScriptWindowHooks[] = "editor's script windows";

}  // namespace

void TFEdMain::BuildScriptWindows(QMenu* duza_menu, QMenu* windows_menu) {
  script_editor_ = new script_editor::TFHEdit(this);
  script_editor_->auto_create_new_file = false;
  script_editor_->hide_on_close = true;
  script_editor_->on_editor_activate = [this] { machine_->ScriptEditorActivated(); };
  script_editor_->on_editor_deactivate = [this] { machine_->ScriptEditorDeactivated(); };
  debugger_ = new script_editor::TFDebug(this);
  debugger_->enter_game_mode = [this] {
    debugger_->ApplyBreakpoints();
    if (machine_->EditorMode) machine_->GameModeCommand();
  };
  debugger_->breakpoint_lines = [this](const std::string& file) {
    return script_editor_->GetBreakpointLines(ScriptHostPath(file));
  };
  debugger_->line_text = [this](const std::string& file, int32_t line) {
    return script_editor_->GetModuleLineText(ScriptHostPath(file), line);
  };
  debugger_->show_stop = [this] { ShowScriptStop(); };
  script_editor_->on_breakpoint_changed = [this](const std::string&, int32_t, bool) { debugger_->ApplyBreakpoints(); };
  // The compiler shows its progress and its errors in these windows.
  compile_progress_ = new script_editor::TFProgress(this);
  {
    const foundation::THookSetterScope setter(kScriptWindowHooks);
    foundation::SetHook(duza::DuzaHooks.compile_progress,
                        [this](duza::TDuzaCompileStep step, const std::string& name, int32_t value) {
                          return compile_progress_->Follow(step, name, value);
                        });
    // A run-time error of the mission's scripts goes to the error bar.
    foundation::SetHook(duza::DuzaHooks.report_error, [this](const std::string& location, const std::string& message) {
      error_bar_.mailbox = location.empty() ? message : location + ": " + message;
    });
    foundation::SetHook(duza::DuzaHooks.compile_error,
                        [this](const std::string& file, int32_t line, const std::string& message) {
                          ShowCompileError(file, line, message);
                        });
    // A session's end closes the script editor's pages, each changed module
    // asking to be saved, so that the next mission's modules open in their
    // place; the debugger forgets the thread it showed.
    foundation::SetHook(session::SessionHooks.screens.session_ending, [this] {
      script_editor_->QueryCloseAll();
      debugger_->ForgetSelectedThread();
    });
  }

  open_script_editor_action_ = duza_menu->addAction("Open DUZA &Editor");
  open_script_editor_action_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_QuoteLeft));
  connect(open_script_editor_action_, &QAction::triggered, this, [this] { OpenScriptEditor(); });
  debug_visible_action_ = windows_menu->addAction("De&bug Visible");
  debug_visible_action_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
  connect(debug_visible_action_, &QAction::triggered, this, [this] { ShowToolWindow(TToolWindow::kDebugger); });
  BuildDuzaCommands(duza_menu);
}

void TFEdMain::OpenScriptEditor() {
  if (script_editor_->EditorCount() == 0) {
    const duza::TScriptModuleLists& lists = duza::DuzaMachine.ScriptModuleLists;
    script_editor_->SetDefaultExt(".src");
    script_editor_->SetDefaultDir(script_editor::FolderPart(ScriptHostPath(lists.folder + "map.txt")));
    const int32_t count = static_cast<int32_t>(lists.modules.size() + lists.includes.size());
    for (int32_t i = 0; i < count; ++i) {
      const std::string file = ScriptHostPath(duza::GetScriptFileName(i));
      if (script_editor_->LoadFile(file)) continue;
      const bool library = i >= static_cast<int32_t>(lists.modules.size());
      QMessageBox::critical(this, "Error",
                            QString::fromStdString(std::string(library ? "Library" : "Mission") + " source code '" +
                                                   file + "' not found"));
    }
    script_editor_->IncludesList()->clear();
    for (const std::string& include : lists.includes) script_editor_->IncludesList()->addItem(QString::fromStdString(include));
  }
  script_editor_->show();
  script_editor_->raise();
}

void TFEdMain::EmptyScriptWindowHooks() { foundation::EmptyHooksSetBy(kScriptWindowHooks); }

void TFEdMain::ShowCompileError(const std::string& file, int32_t line, const std::string& message) {
  if (!file.empty()) {
    if (script_editor_->EditorCount() == 0) OpenScriptEditor();
    script_editor_->GotoModuleLine(ScriptHostPath(file), line);
  }
  QMessageBox::critical(this, "Error", QString::fromStdString(message));
}

void TFEdMain::ShowScriptStop() {
  debugger_->show();
  debugger_->ReloadCode();
  const duza::TDuzaThread* stopped = script_editor::StoppedThread();
  int32_t module = -1, line = -1;
  if (!stopped || !script_editor::CodePositionLine(stopped->pc, module, line)) return;
  if (script_editor_->EditorCount() == 0) OpenScriptEditor();
  try {
    script_editor_->GotoModuleLine(ScriptHostPath(duza::GetScriptFileName(module)), line);
  } catch (const std::exception&) {
    statusBar()->showMessage("The stopped thread's module is not in the mission's list");
  }
}

}  // namespace editor
