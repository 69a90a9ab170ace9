// The main window's "&Files" mission commands: open, new map, wizard, reset,
// resize, save, save as, save a copy, the versioned backup and the picture
// exports, the session-started routine they share, and the Missio&n menu's
// test settings. Every command that changes the session pauses the game timer
// while its windows are open.
#include <algorithm>
#include <array>

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>

#include "editor/core/edit_view.h"
#include "editor/core/editor_core_hooks.h"
#include "editor/core/editor_mission.h"
#include "editor/core/map_picture_exports.h"
#include "editor/core/map_preview.h"
#include "editor/core/map_resize.h"
#include "editor/core/mission_files.h"
#include "editor/edit_view_panel.h"
#include "editor/main_window.h"
#include "editor/mission_dialogs.h"
#include "editor/campaign_save_windows.h"
#include "editor/export_window.h"
#include "editor/mission_settings_windows.h"
#include "editor/resize_window.h"
#include "foundation/game_tables.h"
#include "foundation/log_channels.h"
#include "foundation/pascal.h"
#include "foundation/reg_tree.h"
#include "map/model/map_grid.h"
#include "map/view/map_view.h"
#include "platform/files.h"
#include "platform/host_paths.h"
#include "session/campaign_structure.h"
#include "session/mission_folders.h"
#include "session/session_flow.h"
#include "session/synchronised/session_values.h"
#include "simulation/definitions/definitions.h"

namespace editor {

namespace {

// Qt decodes the bytes as UTF-8, so text handed over here must already be UTF-8 or accented names
// show wrongly.
QString FileText(const std::string& text) { return QString::fromStdString(text); }

// The registry value that names the last opened map.
constexpr const char* kLastMapValue = "last_map";
// The registry value of the autosave interval in seconds (0 off).
constexpr const char* kAutosaveValue = "autosavetime";
// The registry value of the picture exports' folder.
constexpr const char* kExportFolderValue = "export_bitmaps_path";
// The preview picture waits this long after a mission opened.
constexpr int kPreviewDelayMs = 100;
// The registry value of the test difficulty.
constexpr const char* kDifficultyValue = "game_difficulty";

// Called once a mission has been opened, made or saved under a new name, so a failed attempt
// leaves the earlier name in place. Without a registry tree the name is simply not kept.
void RememberLastMap(const std::string& name) {
  if (foundation::RegistryTrees.EditorRegTree) foundation::RegistryTrees.EditorRegTree->WriteString(kLastMapValue, name);
}

// Pauses the game timer for the life of a command.
class TPausedTimer {
 public:
  // Guards can nest: NewMapCommand holds one while CreateNewMission makes another, so the machine
  // sees two pauses before the first resume.
  explicit TPausedTimer(TEditorModeMachine& machine) : machine_(machine) { machine_.PauseGameTimer(); }
  // Resuming in the destructor covers the early returns and exceptions of the commands, which
  // therefore need no resume call of their own.
  ~TPausedTimer() { machine_.ResumeGameTimer(); }
  // A copy would resume the timer twice for one pause.
  TPausedTimer(const TPausedTimer&) = delete;
  TPausedTimer& operator=(const TPausedTimer&) = delete;

 private:
  TEditorModeMachine& machine_;
};

}  // namespace

// Besides the menu this sets up the autosave hook and reads the stored interval and difficulty, so
// files_menu_ and machine_ must exist before the call.
void TFEdMain::BuildFileMenu() {
  QMenu* files = files_menu_;
  // Adds one item and connects it with the window as context, so the connection ends with the
  // window. With replaces_session the action also joins session_actions_, the list that the
  // exports and the campaign save item share.
  const auto add = [&](const char* caption, QKeySequence keys, auto command, bool replaces_session) {
    QAction* a = files->addAction(caption);
    if (!keys.isEmpty()) a->setShortcut(keys);
    connect(a, &QAction::triggered, this, command);
    if (replaces_session) session_actions_.push_back(a);
    return a;
  };
  add("&Open", QKeySequence(Qt::CTRL | Qt::Key_O), [this] { OpenCommand(); }, true);
  add("&New Map", QKeySequence(), [this] { NewMapCommand(); }, true);
  add("Wizard", QKeySequence(), [this] { WizardCommand(); }, true);
  add("&Reset Map", QKeySequence(Qt::CTRL | Qt::Key_T), [this] { ResetMapCommand(); }, true);
  files->addSeparator();
  add("&Save", QKeySequence(Qt::CTRL | Qt::Key_S), [this] { SaveCommand(); }, false);
  add("Save &As", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), [this] { SaveAsCommand(false); }, false);
  add("Save a Cop&y", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S), [this] { SaveAsCommand(true); }, false);
  add("Create &Backup", QKeySequence(Qt::CTRL | Qt::Key_B), [this] { BackupCommand(); }, false);
  BuildImportMenu(files);
  // The picture exports, each through the export folder window.
  QMenu* exports = files->addMenu("Export");
  // The exporters differ just in the function passed as write. The pointer is captured by value
  // because the click comes long after this lambda's call has returned.
  const auto add_export = [&](const char* caption, QKeySequence keys, std::string (*write)(const std::string&)) {
    QAction* a = exports->addAction(caption);
    if (!keys.isEmpty()) a->setShortcut(keys);
    connect(a, &QAction::triggered, this, [this, write] { ExportCommand(write); });
    session_actions_.push_back(a);
  };
  add_export("Ground B&itmap", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), &ExportGroundBitmap);
  add_export("&Bitmaps", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B), &ExportMapBitmaps);
  add_export("Map Visual", QKeySequence(), &ExportMapVisual);
  AddExportItems(exports);
  files->addSeparator();
  add("&Map  Preferences", QKeySequence(Qt::CTRL | Qt::Key_J), [this] { MapPreferencesCommand(); }, false);
  add("&Editor Preferences", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_J), [this] { EditorPreferencesCommand(); },
      false);

  // The autosave, with its interval from the editor's registry tree.
  EditorCoreHooks.loop.autosave = [this](const std::string&) {
    // A failed autosave is told in the status bar, so no message box interrupts the editing.
    if (!session::AutoSave()) statusBar()->showMessage("The autosave was not written");
  };
  // A negative stored interval counts as off: -5 gives max(0, -5) = 0.
  if (foundation::RegistryTrees.EditorRegTree)
    machine_->AutosaveSeconds = std::max(0, foundation::RegistryTrees.EditorRegTree->ReadInteger(kAutosaveValue, 0));
  // The stored level is forced into 1 to 3, the levels the Testing menu offers: 0 becomes 1 and 7
  // becomes 3. It reaches the session values at the next MapStarted.
  if (foundation::RegistryTrees.EditorRegTree)
    editor_difficulty_ = std::clamp(foundation::RegistryTrees.EditorRegTree->ReadInteger(kDifficultyValue, 1), 1, 3);
}

// The check marks of both submenus are worked out when a submenu opens, not when a choice is made,
// so they also follow changes that came from elsewhere.
void TFEdMain::BuildTestingMenu(QMenu* mission) {
  QMenu* testing = mission->addMenu("&Testing");
  // "&Difficulty": the item of the current difficulty checked when it opens.
  QMenu* difficulty = testing->addMenu("&Difficulty");
  // The group keeps the checks exclusive: checking one level clears the other two.
  auto* levels = new QActionGroup(this);
  // Filled in the loop and then copied into the aboutToShow handler, which outlives this local
  // array. The actions themselves belong to the menu.
  std::array<QAction*, 3> level_actions{};
  const char* level_names[3] = {"&Adventurer (Easy)", "&Commander (Medium)", "&Master Strategist (Hard)"};
  for (int32_t level = 1; level <= 3; ++level) {
    QAction* a = difficulty->addAction(level_names[level - 1]);
    a->setCheckable(true);
    levels->addAction(a);
    level_actions[static_cast<size_t>(level - 1)] = a;
    connect(a, &QAction::triggered, this, [this, level] { SetEditorDifficulty(level); });
  }
  // Levels count from 1 and the array from 0, so index 1 is checked for difficulty 2.
  connect(difficulty, &QMenu::aboutToShow, this, [this, level_actions] {
    for (size_t i = 0; i < level_actions.size(); ++i)
      level_actions[i]->setChecked(static_cast<int32_t>(i) + 1 == editor_difficulty_);
  });
  // "&Campaign": opening it forgets the current campaign save.
  QMenu* campaign = testing->addMenu("&Campaign");
  auto* campaigns = new QActionGroup(this);
  std::array<std::pair<QAction*, std::string>, 3> campaign_actions{};
  const std::pair<const char*, const char*> campaign_items[3] = {{"&American", "Am"}, {"Ara&bian", "Ar"}, {"&Russian", "Ru"}};
  for (size_t i = 0; i < 3; ++i) {
    QAction* a = campaign->addAction(campaign_items[i].first);
    a->setCheckable(true);
    campaigns->addAction(a);
    campaign_actions[i] = {a, campaign_items[i].second};
    connect(a, &QAction::triggered, this, [this, name = std::string(campaign_items[i].second)] { ChooseTestCampaign(name); });
  }
  // The save is cleared by opening the submenu, even if nothing is picked. From then on
  // ResetMapCommand starts again from the mission folder and not from the save.
  connect(campaign, &QMenu::aboutToShow, this, [campaign_actions] {
    session::SessionFlow.campaign_save.clear();
    // Both names are compared in upper case, so a campaign that calls itself AM still checks the
    // item for Am.
    for (const auto& [action, name] : campaign_actions)
      action->setChecked(foundation::UpperCase(name) == foundation::UpperCase(session::Campaign.short_name));
  });
  connect(testing->addAction("&Profile"), &QAction::triggered, this, [this] { ProfileCommand(); });
  QAction* campaign_save = testing->addAction("&Open Campaign Save");
  connect(campaign_save, &QAction::triggered, this, [this] { OpenCampaignSaveCommand(); });
  session_actions_.push_back(campaign_save);
}

// The inner block closes the window and releases its pause before the session is replaced.
// OpenCampaignSave then takes a pause of its own.
void TFEdMain::OpenCampaignSaveCommand() {
  std::string save;
  int32_t choice = 1;
  {
    TPausedTimer paused(*machine_);
    TFCampSave dialog(this);
    try {
      // Reading the saves can throw. Nothing of the current session has been touched yet, so the
      // edited map simply stays open.
      dialog.Prepare();
    } catch (const std::exception& e) {
      ShowFileError("The campaign saves cannot be read: " + std::string(e.what()));
      return;
    }
    if (dialog.exec() != QDialog::Accepted || dialog.Chosen().empty()) return;
    save = dialog.Chosen();
    choice = dialog.Answer();
  }
  OpenCampaignSave(save, choice);
}

// Ends the old session and map first and then starts the campaign, so there is no way back to the
// old map once it has begun. A failed start returns false with an empty map open.
bool TFEdMain::OpenCampaignSave(const std::string& save, int32_t choice) {
  TPausedTimer paused(*machine_);
  last_file_error_.clear();
  EndEditorSession();
  EndEditMap();
  std::string error;
  // The extension is added just for this call; the name kept and shown is the plain one.
  if (!StartEditorCampaign(save + ".txt", choice, error)) {
    // The old map is gone by now, so an empty one of the start size gives the view and the tools
    // something to work on. The error box comes after MapStarted because it blocks, and the window
    // behind it should already match the new map.
    StartNewEditMap(kStartMapWidth, kStartMapHeight, ViewImage()->width(), ViewImage()->height());
    MapStarted(0);
    ShowFileError("The campaign save " + save + " cannot be started: " + error);
    return false;
  }
  session::SessionFlow.campaign_save = save;
  MapStarted(map::MapViewData.SeeAll);
  statusBar()->showMessage(FileText("Started " + save + ": " + session::MissionFolders.mission_name));
  return true;
}

// The level takes effect in the running session at once and is stored for later runs. MapStarted
// copies editor_difficulty_ into each session it starts, so the choice outlasts a change of map.
void TFEdMain::SetEditorDifficulty(int32_t difficulty) {
  editor_difficulty_ = std::clamp(difficulty, 1, 3);
  session::SessionValues.game_difficulty = editor_difficulty_;
  if (foundation::RegistryTrees.EditorRegTree)
    foundation::RegistryTrees.EditorRegTree->WriteInteger(kDifficultyValue, editor_difficulty_);
  UpdateCaption();
}

// Selects the campaign without opening a mission. If its data cannot be read, the session flow
// keeps its campaign name and save, and false is returned.
bool TFEdMain::ChooseTestCampaign(const std::string& short_name) {
  try {
    session::select_campaign(short_name);
  } catch (const std::exception& e) {
    ShowFileError("The campaign " + short_name + " cannot be read: " + e.what());
    UpdateCaption();
    return false;
  }
  // The name is read back from the loaded campaign, so the session flow holds the campaign's own
  // spelling and not the argument's.
  session::SessionFlow.campaign_name = session::Campaign.short_name;
  session::SessionFlow.campaign_save.clear();
  UpdateCaption();
  return true;
}

// Returns an empty string on success and otherwise the message to show. It opens no box itself;
// ProfileCommand does that.
std::string TFEdMain::ChooseTestProfile(const std::string& name) {
  // The name becomes a folder: one plain component, refused otherwise.
  try {
    foundation::SetProfile(foundation::AnsiToWide(name));
    session::ScanCampaignSaves();
  } catch (const std::exception& e) {
    return "The profile " + name + " cannot be used: " + e.what();
  }
  // The campaign save named here was picked before the profile changed, so it is dropped and a
  // reset cannot go back to it.
  session::SessionFlow.campaign_save.clear();
  UpdateCaption();
  return {};
}

// The current profile name fills the box, and Ask writes the typed one back into the same
// variable. Cancelling leaves the profile alone.
void TFEdMain::ProfileCommand() {
  TPausedTimer paused(*machine_);
  TFQuery query(this);
  std::string name = foundation::WideToUtf8(foundation::GetProfileName());
  if (!query.Ask("Insert profile name", "Profile:", name)) return;
  const std::string error = ChooseTestProfile(name);
  if (!error.empty()) ShowFileError(error);
}

// SaveCommand and SaveAsCommand force the picture because the map may have changed, while
// OpenMission does not and so keeps an existing one. A failure gets just a status message, since
// the open or save itself has already succeeded.
void TFEdMain::WritePreview(bool force) {
  const std::string error = WriteMapPreview(force);
  if (!error.empty()) statusBar()->showMessage(FileText("The preview picture was not written: " + error));
}

// The text is stored before the box opens because the box blocks until it is closed. Several
// commands clear last_file_error_ at their start, so a text found there afterwards belongs to the
// latest of them.
void TFEdMain::ShowFileError(const std::string& text) {
  last_file_error_ = text;
  foundation::WriteLog(4, "qm_zudiveDIZ: " + text);
  statusBar()->showMessage(FileText(text));
  QMessageBox::critical(this, "Error", FileText(text));
}

// Brings the whole window into line with the current map, so a map must exist before the call. The
// openings, the empty map after a failed start and the resize all end here. The view is attached
// first and the menus and hex information come last, when the state they show is settled.
void TFEdMain::MapStarted(uint8_t fog) {
  mission_fog_ = fog;
  session::SessionValues.game_difficulty = editor_difficulty_;
  // A window that has not been laid out yet can report a size of 0, so the view gets at least one
  // pixel each way.
  StartEditViewOnCurrentMap(std::max(1, ViewImage()->width()), std::max(1, ViewImage()->height()));
  // A snapshot fits only the map it was taken on.
  tools_.undo.Clear();
  machine_->SessionStarted();
  // Emptied first, or the names would pile up with each start. Kinds count from 1 and list entries
  // from 0, so entry 0 is kind 1.
  terrain_box_->clear();
  for (int32_t kind = 1; kind <= simulation::Definitions.def_max_grounds; ++kind)
    terrain_box_->addItem(FileText(GroundKindName(kind)));
  UpdateCaption();
  UpdateMainMenuVisibility();
  panel_->UpdateScrollBars();
  ReloadTabs();
  SumAreaColours();
  // The refresh is requested before the frame is drawn, so that this frame already shows the new
  // map.
  map::RequestViewRefresh();
  ViewImage()->DrawFrame();
  UpdateMenus();
  UpdateHexInfo();
}

// Refusal has two stages. A bad description is caught while the old map is still open and leaves
// it untouched; a map that fails later, after the old one has ended, leaves an empty map. Both
// return false with the reason in last_file_error_.
bool TFEdMain::OpenMission(const std::string& name) {
  TPausedTimer paused(*machine_);
  last_file_error_.clear();
  // A damaged description is refused with the edited map left as it is.
  try {
    // Called here for its exception: its result is not used, and the mission itself is started
    // below.
    session::ReadMissionDescription(name);
  } catch (const std::exception& e) {
    ShowFileError("The mission " + name + " cannot be opened: " + e.what());
    return false;
  }
  EndEditorSession();
  EndEditMap();
  std::string error;
  if (!StartEditorMission(name, error)) {
    // The map could not be read whole: the editor goes on with an empty map.
    StartNewEditMap(kStartMapWidth, kStartMapHeight, ViewImage()->width(), ViewImage()->height());
    MapStarted(0);
    ShowFileError("The mission " + name + " cannot be opened: " + error);
    return false;
  }
  MapStarted(map::MapViewData.SeeAll);
  RememberLastMap(name);
  // Either of the two map files is enough; the warning appears when the folder holds neither.
  const std::string folder = MissionsRoot() + session::CheckMissionName(name) + "\\";
  if (!platform::FileExists(folder + "map.bin") && !platform::FileExists(folder + "map.bin2"))
    QMessageBox::warning(this, "Warning", "There is NO map.bin ! Please SAVE YOUR MAP NOW !!!");
  statusBar()->showMessage(FileText("Opened " + name));
  // The preview picture, unless the mission has one, once the view is drawn.
  QTimer::singleShot(kPreviewDelayMs, this, [this] { WritePreview(false); });
  return true;
}

// Serves a map change asked for by a script and comes back in the mode it was called in. A failure
// returns nothing to the caller; it is shown in a box, with an empty map open in edit mode.
void TFEdMain::SwitchMission(const std::string& name) {
  // The session's own request carries the campaign save it came from; the
  // session's end would drop it.
  session::TChangeMapRequest request{name, {}};
  // The request is filled beforehand with the given name and no campaign save, which stand if this
  // call leaves it as it is. It must be taken before EndEditorSession.
  session::TakeChangeMapRequest(request);
  last_file_error_.clear();
  // Noted before the session ends, so that the right view can be restored at the end.
  const bool game_mode = !machine_->EditorMode;
  game_window_.Hide();
  EndEditorSession();
  EndEditMap();
  std::string error;
  if (!StartEditorChangedMap(request, error)) {
    StartNewEditMap(kStartMapWidth, kStartMapHeight, ViewImage()->width(), ViewImage()->height());
    MapStarted(0);
    // An empty map offers no mission to play, so a failed change that began in the game view ends
    // in edit mode.
    if (game_mode) {
      machine_->EditModeRequested = true;
      machine_->EnterEditMode();
    }
    // The message names the map of the request, which can differ from the name passed in.
    ShowFileError("The mission " + request.map + " cannot be opened: " + error);
    return;
  }
  MapStarted(map::MapViewData.SeeAll);
  foundation::WriteLog(4, "qm_zudiveDIZ: a script changed the map to " + session::MissionFolders.mission_name);
  if (game_mode) ShowGameView();
  statusBar()->showMessage(FileText("Opened " + session::MissionFolders.mission_name));
}

// The dialog and its pause end with the inner block, before OpenMission replaces the session.
// Cancelling or choosing nothing leaves the current map open.
void TFEdMain::OpenCommand() {
  std::string chosen;
  {
    TPausedTimer paused(*machine_);
    TFOpenMission dialog(this);
    dialog.Prepare(session::MissionFolders.mission_name);
    if (dialog.exec() != QDialog::Accepted || dialog.Chosen().empty()) return;
    chosen = dialog.Chosen();
  }
  OpenMission(chosen);
}

// Returns an empty string on success and otherwise the message, leaving its display to the caller:
// NewMapCommand shows it in a box, and the wizard gets it through its callback.
std::string TFEdMain::CreateNewMission(const std::string& name, int32_t width, int32_t height, int32_t campaign) {
  TPausedTimer paused(*machine_);
  EndEditorSession();
  EndEditMap();
  std::string error;
  const bool made = StartNewEditorMission(name, width, height, campaign, error);
  // A failed start can leave a map or none; the empty one is made just for the second case.
  if (map::MapModel.CurrentMap == nullptr)
    StartNewEditMap(kStartMapWidth, kStartMapHeight, ViewImage()->width(), ViewImage()->height());
  // The new mission's fog choice is "On".
  MapStarted(0);
  if (!made) return "The new map " + name + " was not made: " + error;
  RememberLastMap(name);
  statusBar()->showMessage(FileText("Made " + name));
  return {};
}

// A refused name brings the same dialog back with the typed values still in it. The loop ends on
// cancel or after one attempt to make the map, because that attempt has already replaced the
// session.
void TFEdMain::NewMapCommand() {
  TPausedTimer paused(*machine_);
  TFNewMap dialog(this);
  dialog.EdName->setEnabled(true);
  dialog.EdName->setText(FileText(session::MissionFolders.mission_name));
  for (;;) {
    if (dialog.exec() != QDialog::Accepted) return;
    // A group folder and a name, each cleaned into one folder name.
    std::string group, name;
    const std::string typed = dialog.EdName->text().toStdString();
    session::split_mission_name(typed, group, name);
    name = CleanTypedMissionName(name);
    // A group counts just when a backslash was typed. If cleaning changes nothing, "North\Alpha"
    // stays "North\Alpha" and plain "Alpha" stays "Alpha", whatever group the split returned for
    // it.
    group = typed.find('\\') == std::string::npos ? std::string() : CleanTypedMissionName(group);
    const std::string mission = group.empty() ? name : group + "\\" + name;
    // The new map never replaces a mission on disk.
    if (name.empty() || IsMissionFolder(mission)) {
      QMessageBox::warning(this, "Warning", FileText(name.empty() ? "Please enter a shortname for the map"
                                                              : "The mission " + mission + " exists already"));
      continue;
    }
    const std::string error = CreateNewMission(mission, dialog.SEdDX->value(), dialog.SEdDY->value(), 0);
    if (!error.empty()) ShowFileError(error);
    return;
  }
}

// The wizard makes its mission through the callback while its window is still open. Opening
// another map waits until the window and its pause are gone.
void TFEdMain::WizardCommand() {
  bool load = false;
  {
    TPausedTimer paused(*machine_);
    TFrmWizard wizard(this);
    wizard.create_map = [this](const std::string& name, int width, int height, int campaign) {
      return CreateNewMission(name, width, height, campaign);
    };
    wizard.exec();
    // Both flags are needed, so a wizard that was not finished does not lead to the open dialog.
    load = wizard.done && wizard.load_map;
  }
  UpdateMainMenuVisibility();
  UpdateMenus();
  if (load) OpenCommand();
}

// Starts again from the campaign save if there is one and otherwise from the mission folder. A map
// with neither stays open and the user is told to save it first.
void TFEdMain::ResetMapCommand() {
  // A mission started from a campaign save starts from it again.
  if (!session::SessionFlow.campaign_save.empty()) {
    OpenCampaignSave(session::SessionFlow.campaign_save, session::SessionFlow.next_mission_choice);
    return;
  }
  // Copied, because OpenMission ends the session that mission_name belongs to and still needs the
  // name afterwards.
  const std::string name = session::MissionFolders.mission_name;
  if (name.empty()) {
    ShowFileError("The map has no mission folder to start again from: save it first");
    return;
  }
  OpenMission(name);
}

// Asks for the folder, turns it into a base name and hands that to write, which returns an empty
// string on success. The registry holds the folder in engine form, while the box shows it in the
// host's form.
void TFEdMain::ExportCommand(std::string (*write)(const std::string& base)) {
  if (map::MapModel.CurrentMap == nullptr) return;
  TPausedTimer paused(*machine_);
  TFExportBmp dialog(this);
  std::string folder;
  if (foundation::RegistryTrees.EditorRegTree)
    folder = foundation::RegistryTrees.EditorRegTree->ReadString(kExportFolderValue, "");
  dialog.EdPath->setText(FileText(platform::ShownPath(folder)));
  if (dialog.exec() != QDialog::Accepted) return;
  // A folder typed as the host shows paths; a relative one lies in the program folder.
  const std::string typed = dialog.EdPath->text().trimmed().toStdString();
  folder = platform::HostToEngine(typed);
  // A path without a leading backslash counts as relative, so pics becomes the program folder
  // followed by pics. An empty box stays empty and is left for ExportBaseName to judge.
  if (!folder.empty() && folder.front() != '\\') folder = platform::ProgramFolderEngine() + folder;
  // Stored before the export runs, so the folder is offered again even if the export fails.
  if (foundation::RegistryTrees.EditorRegTree)
    foundation::RegistryTrees.EditorRegTree->WriteString(kExportFolderValue, folder);
  last_file_error_.clear();
  std::string error;
  const std::string base = ExportBaseName(folder, session::MissionFolders.mission_name, error);
  if (base.empty()) {
    ShowFileError("Nothing was exported: " + error);
    return;
  }
  error = write(base);
  // The view is drawn again before the result is examined, so this happens after a failed export
  // too.
  map::RequestViewRedraw();
  ViewImage()->DrawFrame();
  if (!error.empty()) {
    ShowFileError("The export to " + platform::ShownPath(base) + " failed: " + error);
    return;
  }
  statusBar()->showMessage(FileText("Exported " + platform::ShownPath(base)));
}

// The margins are checked while the view is still attached, so a refusal changes nothing. Past
// EndEditView, MapStarted has to run whatever the outcome.
void TFEdMain::ResizeMapCommand() {
  if (map::MapModel.CurrentMap == nullptr) return;
  TPausedTimer paused(*machine_);
  const int32_t width = map::MapModel.CurrentMap->width, height = map::MapModel.CurrentMap->height;
  TFResize dialog(this);
  dialog.Prepare(width, height, map::MapModel.EditorMapSettings.max_step_unselected);
  if (dialog.exec() != QDialog::Accepted) return;
  const std::string refusal = ResizeRefusal(dialog.Margins(), width, height);
  if (!refusal.empty()) {
    ShowFileError(refusal);
    return;
  }
  last_file_error_.clear();
  EndEditView();
  const std::string error = ResizeMap(dialog.Margins(), dialog.MaxSlope());
  // The copied hexes are given up together with the old map size; MapStarted clears the undo
  // snapshots.
  tools_.selection.FreeCopy();
  // Also reached when ResizeMap failed, since the view was ended above and must be attached again.
  // It is still the same mission, so its fog choice is passed on.
  MapStarted(mission_fog_);
  if (!error.empty()) {
    ShowFileError(error);
    return;
  }
  statusBar()->showMessage(FileText("Resized to " + ResizeSizeText(map::MapModel.CurrentMap->width,
                                                                   map::MapModel.CurrentMap->height)));
}

// Returns true just when the map was written. A map without a mission name goes to Save As, where
// cancelling gives false.
bool TFEdMain::SaveCommand() {
  const std::string name = session::MissionFolders.mission_name;
  if (name.empty()) return SaveAsCommand(false);
  TPausedTimer paused(*machine_);
  last_file_error_.clear();
  std::string error;
  if (!SaveEditorMission(name, mission_fog_, error)) {
    ShowFileError("The map was not saved: " + error + "\nThe mission on disk is as it was.");
    return false;
  }
  UpdateCaption();
  WritePreview(true);
  statusBar()->showMessage(FileText("Saved " + name));
  return true;
}

// With keep_name the session stays on its own mission and the target is a copy. Otherwise the
// session goes on under the target name.
bool TFEdMain::SaveAsCommand(bool keep_name) {
  TPausedTimer paused(*machine_);
  last_file_error_.clear();
  TFSaveAs dialog(this);
  dialog.setWindowTitle(keep_name ? "Save a Copy" : "Save As");
  dialog.Prepare(session::MissionFolders.mission_name);
  if (dialog.exec() != QDialog::Accepted) return false;
  const std::string target = dialog.Target();
  std::string error;
  if (!SaveEditorMissionAs(target, mission_fog_, keep_name, error)) {
    ShowFileError("The map was not saved as " + target + ": " + error + "\nThe mission on disk is as it was.");
    return false;
  }
  // A copy leaves the last map, the caption and the preview alone, because the mission being
  // edited has not changed.
  if (!keep_name) {
    RememberLastMap(target);
    UpdateCaption();
    UpdateMenus();
    WritePreview(true);
  }
  statusBar()->showMessage(FileText("Saved as " + target));
  return true;
}

// The fog choice is kept in mission_fog_ and reaches the disk with the next save, which passes it
// on. The view is redrawn after a cancel as well.
void TFEdMain::MapPreferencesCommand() {
  TPausedTimer paused(*machine_);
  TFMapOpt options(session::MissionFolders.mission_name, mission_fog_, this);
  if (options.exec() == QDialog::Accepted) mission_fog_ = options.FogChoice();
  // The player's side and fog slots show in the view.
  map::RequestViewRedraw();
  ViewImage()->DrawFrame();
}

// The dialog's answer is not used, so whatever the window changes it has to apply itself.
void TFEdMain::EditorPreferencesCommand() {
  TPausedTimer paused(*machine_);
  TFOptions options(water_depth_limit_, this);
  options.exec();
}

// BackupEditorMission fills folder with the place of the backup, or error with the reason for a
// failure. The mission name and the caption stay as they are.
void TFEdMain::BackupCommand() {
  TPausedTimer paused(*machine_);
  std::string folder, error;
  if (!BackupEditorMission(folder, error)) {
    ShowFileError("No backup was made: " + error);
    return;
  }
  statusBar()->showMessage(FileText("Backup in " + folder));
}

}  // namespace editor
