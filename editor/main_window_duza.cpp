// The SAIL menu's commands beyond opening the script editor (the generated
// lists, the point set switch) and the script editor's "File" and "Commands"
// menus of the map editor: the mission's modules made, renamed, saved and
// removed, and the scripts run, compiled, traced and restarted.
#include <regex>

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>

#include "DUZA/script_compiler.h"
#include "DUZA/script_modules.h"
#include "DUZA/script_threads.h"
#include "editor/core/script_run.h"
#include "editor/core/duza_lists.h"
#include "editor/core/include_libraries.h"
#include "editor/include_window.h"
#include "editor/core/mission_files.h"
#include "editor/edit_view_panel.h"
#include "editor/main_window.h"
#include "editor/mission_dialogs.h"
#include "foundation/archive/data_chain.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "platform/host_paths.h"
#include "script_editor/code_editor.h"
#include "script_editor/core/script_files.h"
#include "script_editor/debug_window.h"
#include "script_editor/script_editor_window.h"
#include "session/mission_folders.h"

namespace editor {

namespace {

constexpr int32_t kFocusBlinks = 30;

// The host path of a script module file named as the script machine names it.
std::string ModuleHostPath(const std::string& name) {
  // DataFullPath fills the string passed to it, and ResolveEnginePath then turns that path into
  // one the host can open. SaveAllModulesCommand compares the result with the file names of the
  // open pages, so both have to be spelled the same way to count as equal.
  std::string full;
  foundation::DataFullPath(name, full);
  return platform::ResolveEnginePath(full);
}

// A module list entry without its mark character.
std::string WithoutMark(const std::string& entry) {
  // One leading mark is dropped at most: "+12" gives "12", a plain "12" comes back as it is, and
  // "+-a" gives "-a". The empty test comes first because entry[0] is read right after it.
  return !entry.empty() && (entry[0] == '+' || entry[0] == '-' || entry[0] == '*') ? entry.substr(1) : entry;
}

}  // namespace

// Fills the menu passed in and rebuilds the front of the script editor's menu bar. script_editor_
// and ViewImage() are used while building, so both must exist before the call, whereas debugger_
// and machine_ are first touched when a command is triggered. A second call would add the menus
// again and connect the include buttons twice.
void TFEdMain::BuildDuzaCommands(QMenu* duza_menu) {
  // The generated lists, at the caret of the current page.
  const auto insert = [this](std::string (*text)()) {
    // The text is passed as a plain function pointer, so a list is generated after this check and
    // not at all when no page is open.
    if (script_editor_->ActiveEditor() == nullptr) return;
    script_editor_->ActiveEditor()->InsertText(text());
    script_editor_->show();
    script_editor_->raise();
  };
  duza_menu->addSeparator();
  connect(duza_menu->addAction("&List of Buildings"), &QAction::triggered, this, [this, insert] {
    // A lambda that captures cannot become the plain function pointer insert takes. The side
    // therefore travels through a static, set from the unit panel just before each insertion, so
    // the list follows the side chosen at that moment.
    static int32_t side = 0;
    side = unit_panel_.values.side;
    insert([] { return BuildingsListText(side); });
  });
  connect(duza_menu->addAction("List of C&haracters"), &QAction::triggered, this,
          [insert] { insert(&CharactersListText); });
  connect(duza_menu->addAction("List of S&ources"), &QAction::triggered, this, [insert] { insert(&SourcesListText); });
  connect(duza_menu->addAction("&Base Positions"), &QAction::triggered, this, [this, insert] {
    static int32_t side = 0;
    side = unit_panel_.values.side;
    insert([] { return BasePositionsText(side); });
  });
  duza_menu->addSeparator();
  point_set_action_ = duza_menu->addAction("&Set of Points on Ctrl+Shift+Click");
  point_set_action_->setCheckable(true);
  // The view's hook hands on the result of InsertHexIntoScript: true when the hex went into a
  // script page, false when nothing was inserted.
  ViewImage()->ctrl_shift_click = [this](int32_t column, int32_t row) { return InsertHexIntoScript(column, row); };

  // The script editor's own first menu gives way to the mission's module
  // commands; "Commands" runs the scripts.
  QMenuBar* bar = script_editor_->Menu();
  // The first entry is emptied and hidden but stays in the bar's action list. An empty bar has no
  // front() to ask for, hence the check.
  if (!bar->actions().isEmpty()) {
    QAction* first = bar->actions().front();
    if (QMenu* own = first->menu()) own->clear();
    first->setVisible(false);
  }
  auto* file = new QMenu("File", bar);
  // The hidden entry is still the front action, so "File" is inserted before it and becomes the
  // leftmost visible menu. With an empty bar the null position makes insertMenu append instead.
  bar->insertMenu(bar->actions().isEmpty() ? nullptr : bar->actions().front(), file);
  connect(file->addAction("&New module"), &QAction::triggered, this, [this] { NewModuleCommand(); });
  connect(file->addAction("&Rename module"), &QAction::triggered, this, [this] { RenameModuleCommand(); });
  file->addSeparator();
  // The keys of the script editor's own save items stay with them.
  QAction* save_module = file->addAction("&Save Module");
  save_module->setShortcut(QKeySequence(Qt::Key_F2));
  connect(save_module, &QAction::triggered, this, [this] {
    // Writes the active page under the file name it already has. The mission's module list is not
    // saved by this command; "Save All" does that.
    if (script_editor::TMyEdit* e = script_editor_->ActiveEditor())
      script_editor_->SaveFile(script_editor_->ActiveIndex(), e->GetFileName());
  });
  QAction* save_all = file->addAction("Save &All");
  save_all->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F2));
  connect(save_all, &QAction::triggered, this, [this] { SaveAllModulesCommand(); });
  file->addSeparator();
  connect(file->addAction("Remove Module"), &QAction::triggered, this, [this] { RemoveModuleCommand(); });
  QMenu* commands = bar->addMenu("Commands");
  connect(commands->addAction("&Run"), &QAction::triggered, this, [this] { RunScriptsCommand(); });
  connect(commands->addAction("&Compile"), &QAction::triggered, this, [this] { CompileScriptsCommand(); });
  connect(commands->addAction("&Trace"), &QAction::triggered, this, [this] {
    debugger_->Trace();
    // A thread is left in DuzaStoppedThread when the scripts stand at a stop, and that is the case
    // in which there is a place to show.
    if (duza::DuzaMachine.DuzaStoppedThread != nullptr) ShowScriptStop();
  });
  connect(commands->addAction("&Program Reset"), &QAction::triggered, this, [this] {
    // The pages are saved before the map is reset, so the restart finds the edited text in the
    // files. Game mode is then entered if scripts are enabled and the machine is still in editor
    // mode.
    SaveModifiedScriptPages();
    ResetMapCommand();
    if (duza::DuzaMachine.DuzaScriptsEnabled && machine_->EditorMode) machine_->GameModeCommand();
  });
  connect(commands->addAction("&Focus hex"), &QAction::triggered, this, [this] { FocusHexCommand(); });
  // The include panel's buttons add and remove the mission's libraries.
  connect(script_editor_->AddIncludeButton(), &QPushButton::clicked, this, [this] { AddIncludeCommand(); });
  connect(script_editor_->RemoveIncludeButton(), &QPushButton::clicked, this, [this] { RemoveIncludeCommand(); });
}

// Returns false without inserting anything when the script editor is hidden or has no open page.
// Otherwise the text goes in at the caret and the script editor's window is brought to the front.
bool TFEdMain::InsertHexIntoScript(int32_t column, int32_t row) {
  if (!script_editor_->isVisible() || script_editor_->ActiveEditor() == nullptr) return false;
  std::string text = std::to_string(column) + "," + std::to_string(row);
  // Column 12 and row 7 give "12,7", or "[12,7]," while the point set item is checked. The
  // trailing comma lets one click after another build up a list of points.
  if (point_set_action_->isChecked()) text = "[" + text + "],";
  script_editor_->ActiveEditor()->InsertText(text);
  script_editor_->raise();
  script_editor_->activateWindow();
  return true;
}

// Run, Compile and Program Reset call this first, so that their later steps work from the edited
// text. Unmodified pages are not written again, and each page keeps its own file name.
void TFEdMain::SaveModifiedScriptPages() {
  for (int32_t i = 0; i < script_editor_->EditorCount(); ++i) {
    script_editor::TMyEdit* e = script_editor_->EditorAt(i);
    if (e != nullptr && e->Modified()) script_editor_->SaveFile(i, e->GetFileName());
  }
}

// Compiles with the editor option set and passes on the result of DuzaCompileAll, which also picks
// the status message. Without a mission name the code file option keeps its default, as there is
// no mission folder to put the file in.
bool TFEdMain::CompileAllScripts() {
  duza::TDuzaCompileOptions options;
  options.editor = true;
  // The code file beside the modules, so that a later run finds it current.
  if (!session::MissionFolders.mission_name.empty())
    options.codeFile = MissionsRoot() + session::CheckMissionName(session::MissionFolders.mission_name) + "\\code.bin";
  const bool compiled = duza::DuzaCompileAll(options);
  statusBar()->showMessage(compiled ? "The scripts are compiled" : "The scripts were not compiled");
  return compiled;
}

// True for Ok alone; Cancel or closing the box gives false. Both callers have saved the modified
// pages before asking, so a refusal stops the restart but does not undo that saving.
bool TFEdMain::AskRestartForScripts() {
  return QMessageBox::question(this, "Question", "Mission will be restarted before running",
                               QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

// Saves the pages, lets ScriptRunStep choose between running at once, restarting first and
// compiling first, and then enters game mode. The choice rests on whether the code is current and
// whether the scripts' start has already happened.
void TFEdMain::RunScriptsCommand() {
  SaveModifiedScriptPages();
  // Asked after the saving, so that edits just written count in the answer.
  const bool current = ScriptCodeCurrent(session::MissionFolders.mission_name);
  switch (ScriptRunStep(current, duza::DuzaMachine.DuzaStartingStarted)) {
    case TScriptRun::kRunNow: break;
    case TScriptRun::kRestartFirst:
      if (!AskRestartForScripts()) return;
      ResetMapCommand();
      break;
    // The result is not tested here; the check of DuzaScriptsEnabled after the switch decides
    // whether the run goes on.
    case TScriptRun::kCompileFirst: CompileAllScripts(); break;
  }
  if (!duza::DuzaMachine.DuzaScriptsEnabled) return;
  // Breakpoints are applied after any compile or restart and before game mode is entered, so they
  // are in place when the scripts begin to run.
  debugger_->ApplyBreakpoints();
  if (machine_->EditorMode) machine_->GameModeCommand();
}

// Compiles without entering game mode. When the scripts' start has already happened, the map is
// reset first, with the user's consent.
void TFEdMain::CompileScriptsCommand() {
  SaveModifiedScriptPages();
  if (duza::DuzaMachine.DuzaStartingStarted) {
    if (!AskRestartForScripts()) return;
    ResetMapCommand();
  }
  CompileAllScripts();
}

void TFEdMain::FocusHexCommand() {
  script_editor::TMyEdit* e = script_editor_->ActiveEditor();
  // Without a page there is no caret to read, and without a map there is no hex to show.
  if (e == nullptr || map::MapModel.CurrentMap == nullptr) return;
  int32_t column = 0, line = 0;
  e->GetCaret(column, line);
  // The "column,row" pair the caret stands in or after.
  const std::string text = e->LineText(line);
  static const std::regex pair(R"((-?\d+)\s*,\s*(-?\d+))");
  int32_t c = 0, r = 0;
  bool found = false;
  // Keeps the last pair that starts at or before the caret, counting columns from 1. In "Foo(3,4)
  // Bar(10, 12)" the pairs start at columns 5 and 14: a caret at column 9 picks 3,4 and one at
  // column 14 picks 10,12. The first pair is taken even if it starts after the caret, because the
  // break needs an earlier match.
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pair); it != std::sregex_iterator(); ++it) {
    const int32_t start = static_cast<int32_t>(it->position()) + 1;
    if (found && start > column) break;
    c = std::stoi((*it)[1].str());
    r = std::stoi((*it)[2].str());
    found = true;
  }
  // Any two numbers with a comma between them match the pattern, so the pair must also name a hex
  // inside the map before the view is moved.
  if (!found || !map::hex_in_map(c, r)) {
    statusBar()->showMessage("No hex of the map at the caret");
    return;
  }
  CentreViewOnHex(c, r);
  ViewImage()->Focus(c, r, kFocusBlinks);
}

void TFEdMain::NewModuleCommand() {
  duza::TScriptModuleLists& lists = duza::DuzaMachine.ScriptModuleLists;
  // The proposed name is the module count plus one, so a mission with two modules gets "3".
  const std::string name = std::to_string(lists.modules.size() + 1);
  // The page is opened at the end of the tabs. The list grows after that has worked, so a failed
  // page leaves no entry behind.
  if (!script_editor_->NewFile(name, script_editor_->EditorCount())) return;
  lists.modules.push_back("+" + name);
  script_editor_->SetActiveTabCaption(name);
  script_editor_->show();
}

// Changes the page and its list entry together and then saves the mission. A page whose caption is
// not among the modules, such as a library's, is not renamed and goes straight to the saving.
void TFEdMain::RenameModuleCommand() {
  duza::TScriptModuleLists& lists = duza::DuzaMachine.ScriptModuleLists;
  const int32_t index = script_editor_->ActiveIndex();
  if (script_editor_->ActiveEditor() == nullptr) return;
  const std::string caption = script_editor_->GetActiveModuleName();
  auto entry = std::find_if(lists.modules.begin(), lists.modules.end(),
                            [&](const std::string& m) { return WithoutMark(m) == caption; });
  if (entry != lists.modules.end()) {
    TFQuery query(this);
    std::string name;
    if (query.Ask("Input new File Name", "File name", name) && !name.empty()) {
      // A module name becomes a file of the mission folder: one plain name.
      name = CleanTypedMissionName(name);
      if (!name.empty()) {
        // The entry's first character is kept as its mark, so "+3" renamed to "intro" becomes
        // "+intro".
        script_editor_->RenameModule(index, name);
        *entry = entry->substr(0, 1) + name;
      }
    }
  }
  // Runs after a cancelled question too, so the command saves the modules in either case.
  SaveAllModulesCommand();
}

// Writes the open module pages first and the mission with its module list last. Without a mission
// name there is no folder to write to, and nothing happens.
void TFEdMain::SaveAllModulesCommand() {
  const std::string& mission = session::MissionFolders.mission_name;
  if (mission.empty()) return;
  const duza::TScriptModuleLists& lists = duza::DuzaMachine.ScriptModuleLists;
  // Every module with an open page is written to its file in the mission folder.
  for (size_t i = 0; i < lists.modules.size(); ++i) {
    const std::string file = ModuleHostPath(duza::GetScriptFileName(static_cast<int32_t>(i)));
    for (int32_t page = 0; page < script_editor_->EditorCount(); ++page) {
      script_editor::TMyEdit* e = script_editor_->EditorAt(page);
      // Pages are matched by the file name part alone, so a page still carrying another folder, or
      // none, is found as well.
      if (e == nullptr || script_editor::FileNamePart(e->GetFileName()) != script_editor::FileNamePart(file)) continue;
      // An unmodified page is still written when its path differs from the module's place in the
      // mission folder. SaveFile gets the new path, not the page's old one.
      if (e->Modified() || e->GetFileName() != file) script_editor_->SaveFile(page, file);
    }
  }
  script_editor_->SaveAllModules();
  try {
    session::save_mission(mission, true);
  } catch (const std::exception& e) {
    ShowFileError(std::string("The module list was not written: ") + e.what());
  }
}

void TFEdMain::RemoveModuleCommand() {
  duza::TScriptModuleLists& lists = duza::DuzaMachine.ScriptModuleLists;
  if (script_editor_->ActiveEditor() == nullptr) return;
  // The caption is read before the tab closes, since afterwards another page may be the active
  // one. Every entry with that name is erased, whatever its mark.
  const std::string caption = script_editor_->GetActiveModuleName();
  lists.modules.erase(std::remove_if(lists.modules.begin(), lists.modules.end(),
                                     [&](const std::string& m) { return WithoutMark(m) == caption; }),
                      lists.modules.end());
  script_editor_->CloseTab(script_editor_->ActiveIndex());
  SaveAllModulesCommand();
}

void TFEdMain::AddIncludeCommand() {
  TFrmAddIncludes picker(this);
  if (picker.exec() != QDialog::Accepted) return;
  const std::string name = picker.Chosen();
  duza::TScriptModuleLists& lists = duza::DuzaMachine.ScriptModuleLists;
  // An empty choice and a library already included are dropped before anything changes. The shown
  // list and lists.includes then grow together, because RemoveIncludeCommand uses one row number
  // for both.
  if (name.empty() || std::find(lists.includes.begin(), lists.includes.end(), name) != lists.includes.end()) return;
  script_editor_->IncludesList()->addItem(QString::fromStdString(name));
  lists.includes.push_back(name);
  const std::string file = platform::ResolveEnginePath(LibrarySourcePath(name));
  if (!script_editor_->LoadFile(file)) {
    QMessageBox::critical(this, "Error", QString::fromStdString("Library source code '" + file + "' not found"));
  } else {
    // The asterisks on both sides set a library's tab apart from a module's, whose caption is the
    // bare name.
    script_editor_->SetActiveTabCaption("*" + name + "*");
  }
  SaveMissionAfterIncludes();
}

void TFEdMain::RemoveIncludeCommand() {
  duza::TScriptModuleLists& lists = duza::DuzaMachine.ScriptModuleLists;
  QListWidget* shown = script_editor_->IncludesList();
  const int row = shown->currentRow();
  // The current row is -1 when nothing is selected, and it must also be a valid index into
  // lists.includes.
  if (lists.includes.empty() || row < 0 || row >= static_cast<int>(lists.includes.size())) return;
  // takeItem hands the item over to the caller, so it has to be deleted here.
  delete shown->takeItem(row);
  lists.includes.erase(lists.includes.begin() + row);
  // The library's tab comes after the mission's own modules.
  const int32_t tab = static_cast<int32_t>(lists.modules.size()) + row;
  if (tab < script_editor_->EditorCount()) script_editor_->CloseTab(tab);
  SaveMissionAfterIncludes();
}

void TFEdMain::SaveMissionAfterIncludes() {
  const std::string& mission = session::MissionFolders.mission_name;
  // A mission that has no map.txt in its folder is not saved here, so changing the includes does
  // not write out a mission that is not there yet. Script pages are not written by this step.
  if (mission.empty() || !foundation::DataFileExists(session::MissionFolder(mission) + "map.txt", foundation::DataChain.modActive))
    return;
  try {
    session::save_mission(mission, true);
  } catch (const std::exception& e) {
    ShowFileError(std::string("The mission's includes were not written: ") + e.what());
  }
}

}  // namespace editor
