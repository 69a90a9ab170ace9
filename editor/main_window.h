// `TFEdMain`: the editor's main window. It owns the editor's run-time state (the
// mode machine, the mouse tools with the undo history and the selection) and
// wires the Qt-free core to the window: the menu bar, the tool buttons, the layer
// boxes, the map view panel and the two status lines.
//
// The mode machine runs from a frame timer standing in for the idle handler:
// while the game timer is on, every tick runs one pass (an edit-mode frame in edit
// mode, a game-loop step in game mode). Edit-mode frames are paced at about 60 a
// second so that an idle editor leaves the processor to others; in game mode the
// timer fires as often as it can and the loop's schedule paces the ticks. Game
// mode runs the session in the engine's own game window (game_mode_window.h).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include "editor/core/error_bar.h"
#include "editor/core/game_loop.h"
#include "editor/core/info_overlay.h"
#include "editor/core/mouse_tools.h"
#include "editor/core/tool_window_ticks.h"
#include "editor/core/unit_panel.h"
#include "editor/game_mode_window.h"
#include "foundation/worker_mailboxes.h"

class QAction;
class QActionGroup;
class QString;
class QComboBox;
class QLabel;
class QMenu;
class QTabWidget;

namespace script_editor {
class TFHEdit;
class TFDebug;
class TFProgress;
}  // namespace script_editor

namespace editor {

class TGameImage;
class TScreenPanel;
class TAreasTab;
class TEnvironmentTab;
class TFEdPasteMode;
class TFRemoveUnits;
class TFGrassFilter;
class TFrmWater;
class TFConfigs;
class TFDevelop;
class TFSGrid;
class TGrassTab;
class TUnitListTab;
class TUnitPanelTab;

// The editor's main window (see above).
class TFEdMain : public QMainWindow {
 public:
  TFEdMain();
  ~TFEdMain() override;

  // `TFEdMain.Start`: the command line, the start map, the view, the game timer
  // on. False when the screen is too small for the editor (it was told).
  bool Start();
  // `UpdateCaption`, `UpdateMainMenuVisibility`, `UpdateMenus`, `UpdateHexInfo`.
  void UpdateCaption();
  void UpdateMainMenuVisibility();
  void UpdateMenus();
  void UpdateHexInfo();

  // Builds the map the window opens on as the current map (Start), false when it
  // cannot; empty or false: a new empty map of the start size.
  std::function<bool()> start_map;

  TMouseTools& Tools() { return tools_; }
  TEditorModeMachine& Machine() { return *machine_; }
  // The edit-mode frames drawn so far (the status bar's "N frames").
  int32_t EditFrames() const { return frames_; }
  TGameImage* ViewImage() const;
  TInfoOverlay& Overlay() { return overlay_; }  // The information overlay.
  TTilesLayer& TilesLayer() { return tiles_; }  // The tiles layer.
  QAction* UndoAction() const { return undo_action_; }
  QAction* RedoAction() const { return redo_action_; }
  QAction* ToolAction(int32_t tool) const { return tool_actions_.at(static_cast<size_t>(tool - 1)); }
  QAction* GameModeAction() const { return game_mode_action_; }
  const TEditorGameWindow& GameWindow() const { return game_window_; }  // The game-mode window.
  TUnitPanel& UnitPanel() { return unit_panel_; }  // The unit panel's state.
  TUnitPanelTab* UnitsTab() const { return units_tab_; }
  TUnitListTab* UnitListTab() const { return unit_list_tab_; }
  QTabWidget* PageControl() const { return page_control_; }  // `PageControl`: the tabs beside the view.
  TGrassTab* GrassTab() const { return grass_tab_; }  // `TabGrass`
  TAreasTab* AreasTab() const { return areas_tab_; }  // `TabSheet3`
  TEnvironmentTab* EnvironmentTab() const { return environment_tab_; }  // `TabEnv`
  TFGrassFilter* GrassFilterWindow() const { return grass_filter_; }  // `TFGrassFilter`
  QAction* GrassFilterAction() const { return grass_filter_action_; }  // Windows, "&Grass Filter"
  TFEdPasteMode* PasteModeWindow() const { return paste_mode_window_; }  // `TFEdPasteMode`
  TFRemoveUnits* RemoveUnitsWindow() const { return remove_units_window_; }  // `TFRemoveUnits`
  // Edit, "&Remove Units...": the remove-units window, modal.
  void ShowRemoveUnits();
  // "Focus": the view centred on the hex.
  void CentreViewOnHex(int32_t column, int32_t row);
  // The script editor and the debugger (script_windows.cpp): created with the
  // window, hidden until the DUZA menu or a breakpoint shows them.
  script_editor::TFHEdit* ScriptEditor() const { return script_editor_; }
  script_editor::TFDebug* Debugger() const { return debugger_; }
  script_editor::TFProgress* CompileProgress() const { return compile_progress_; }
  QAction* OpenScriptEditorAction() const { return open_script_editor_action_; }  // "Open DUZA &Editor"
  QAction* DebugVisibleAction() const { return debug_visible_action_; }           // "De&bug Visible"
  // The tool windows of the Windows menu (editor/core/tool_window_ticks.h):
  // each one's menu item, whose tick says that edit mode opens it; shown
  // (with its content brought up to date) as its item shows it.
  QAction* ToolWindowItem(TToolWindow window) const { return tool_window_actions_[static_cast<size_t>(window)]; }
  void ShowToolWindow(TToolWindow window);
  bool ToolWindowShown(TToolWindow window) const;
  // The colour profile as text opened at edit-mode entry (none while closed).
  TFConfigs* ConfigsWindow() const;
  // "Open DUZA &Editor": the mission's modules in tabs when none is open, shown.
  void OpenScriptEditor();

  // The "&Files" menu's mission commands (main_window_files.cpp).
  // "&Open": the open-mission window, then the chosen mission.
  void OpenCommand();
  // Ends the session and starts the named mission in edit mode; false (told in
  // a message box, the editor left on a map) when it does not start.
  bool OpenMission(const std::string& name);
  // A script's ChangeMap carried out by the game loop: the session ends and the
  // mission it asked for starts on the campaign data the request saved; game
  // mode goes on in it. One that does not start leaves the editor in edit mode
  // on an empty map, told in a message box.
  void SwitchMission(const std::string& name);
  // "&New Map": the new-map window, then a new mission of that name and size.
  void NewMapCommand();
  // "Wizard": load a map or make a new mission.
  void WizardCommand();
  // Makes and saves a new mission on an empty map; the error text, empty when made.
  std::string CreateNewMission(const std::string& name, int32_t width, int32_t height, int32_t campaign);
  // "&Reset Map": the current mission started again from its files.
  void ResetMapCommand();
  // "Resize Map": the resize window, then the map resized under the view; the
  // copy buffer and the undo history are emptied (they fit the old size).
  void ResizeMapCommand();
  // "&Save"; without a mission name it acts as "Save &As". True when saved.
  bool SaveCommand();
  // "Save &As" (keep_name false) and "Save a Cop&y" (true).
  bool SaveAsCommand(bool keep_name);
  // "Create &Backup".
  void BackupCommand();
  // Files, "Export": the export folder window, then the export written under
  // the folder's base name for the map (editor/core/map_picture_exports.h).
  void ExportCommand(std::string (*write)(const std::string& base));
  // The Windows and Help menus (main_window_windows.cpp).
  void BuildWindowsMenu(QMenu* windows);
  void BuildHelpMenu();
  // The selection tool's right button: the hex's information in the grid window.
  void ShowHexInfo(int32_t column, int32_t row);
  TFDevelop* DevelopWindow() const { return develop_window_; }
  TFSGrid* HexGrid() const { return hex_grid_; }
  // Windows, "Wave Editor": the waves editor, modal.
  void WaveEditorCommand();
  TFrmWater* WavesWindow() const { return waves_window_; }
  // Files, Export, "&Water Height Map" and "&Height Map": the height-export
  // window, then its picture saved.
  void ExportWaterHeightMap();
  void ExportHeightMap();
  // "&Map  Preferences": the map options window; its fog of war choice becomes
  // the mission's.
  void MapPreferencesCommand();
  // "&Editor Preferences": the editor options window.
  void EditorPreferencesCommand();
  // Missio&n, "&Testing": the difficulty (1 easy, 2 medium, 3 hard; the
  // editor's registry value "game_difficulty"), the campaign ("Am", "Ar",
  // "Ru") and the profile the missions run with in game mode.
  int32_t EditorDifficulty() const { return editor_difficulty_; }
  void SetEditorDifficulty(int32_t difficulty);
  // Makes the campaign current; false (told) when it cannot be read.
  bool ChooseTestCampaign(const std::string& short_name);
  // "&Profile": the query window, then the typed profile current.
  void ProfileCommand();
  // Makes the profile current; the error text, empty when done.
  std::string ChooseTestProfile(const std::string& name);
  // "&Open Campaign Save": the campaign save window, then the chosen save's
  // next mission started as the session.
  void OpenCampaignSaveCommand();
  // Ends the session and starts the campaign save (its name without ".txt")
  // with the next-mission choice; false (told) when it does not start.
  bool OpenCampaignSave(const std::string& save, int32_t choice);
  int32_t WaterDepthLimit() const { return water_depth_limit_; }
  // The map's own fog choice, which saves write and game mode runs with.
  uint8_t MissionFog() const { return mission_fog_; }
  // The last error a file command showed (empty after a success).
  const std::string& LastFileError() const { return last_file_error_; }
  // The status line's error bar: the last error of the scripts and the worker
  // threads, blinking when new (editor/core/error_bar.h).
  TErrorBar& ErrorBar() { return error_bar_; }
  QLabel* ErrorBarLabel() const { return error_bar_label_; }
  // The program's start: once the window has been resized twice (it has
  // settled on the screen), the splash is hidden and the wizard shown; "Load
  // a map" then opens the mission window.
  void StartWizardTimer(QWidget* splash);
  bool WizardTimerActive() const { return wizard_timer_.isActive(); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildMenus();
  QAction*& ToolWindowAction(TToolWindow window) { return tool_window_actions_[static_cast<size_t>(window)]; }
  // The ticks follow which tool windows are open (edit mode only: game mode
  // closes them and keeps the ticks).
  void NoteToolWindowTicks();
  // Edit mode entered: the ticked tool windows opened; game mode: all closed.
  void OpenTickedToolWindows();
  void CloseToolWindows();
  // The script editor, the debugger and the DUZA menu's items (script_windows.cpp).
  void BuildScriptWindows(QMenu* duza_menu, QMenu* windows_menu);
  // The SAIL menu's lists and the script editor's "File" and "Commands" menus
  // (main_window_duza.cpp).
  void BuildDuzaCommands(QMenu* duza_menu);
  // Ctrl+Shift+click on the view: the hex at the script editor's caret; false
  // (the tools act) while the script editor shows no module.
  bool InsertHexIntoScript(int32_t column, int32_t row);
  void SaveModifiedScriptPages();
  bool CompileAllScripts();
  bool AskRestartForScripts();
  void RunScriptsCommand();
  void CompileScriptsCommand();
  void FocusHexCommand();
  void NewModuleCommand();
  void RenameModuleCommand();
  void SaveAllModulesCommand();
  void RemoveModuleCommand();
  // The script editor's include panel: a library added (`TFrmAddIncludes`) or
  // the chosen one removed, then the mission's lists saved.
  void AddIncludeCommand();
  void RemoveIncludeCommand();
  void SaveMissionAfterIncludes();
  // A script stopped at a breakpoint: the debugger and the script editor at its line.
  void ShowScriptStop();
  // A compile or link error: the module shown at its line, then the report.
  void ShowCompileError(const std::string& file, int32_t line, const std::string& message);
  // Empties the hooks the script windows set (the window's end).
  void EmptyScriptWindowHooks();
  // The "&View" and "M&odify" menus and the overlay's hooks (main_window_view.cpp).
  void BuildViewMenu(QMenu* view);
  void BuildModifyMenu(QMenu* modify);
  void SetOverlayHooks();
  void EmptyOverlayHooks();
  // The overlay's view: the map view's origin, the image's size and zoom.
  TOverlayView OverlayView() const;
  // The view redrawn whole (full) or only its overlay, and the menus refreshed.
  void ViewChanged(bool full);
  // "Zoom Out": the zoom-out factor 1, 2, 4 or 8.
  void SetZoom(int32_t zoom);
  // "Compute water zbuffer"; false (told) without a water animation map.
  bool ComputeWaterZBufferCommand();
  // The Files menu's imports and further exports (main_window_exports.cpp).
  void BuildImportMenu(QMenu* files);
  void AddExportItems(QMenu* exports);
  // A file chosen on the host as the data chain names it (relative to the
  // program folder); empty with the reason when it lies elsewhere.
  std::string DataNameOfHostFile(const QString& host, std::string& error) const;
  QString AskOpenFile(const QString& title, const QString& folder, const QString& filter);
  QString AskSaveFile(const QString& title, const QString& proposed, const QString& filter);
  // Runs an export paused; its error shown. True when written.
  bool RunExport(const std::string& what, const std::function<void()>& write);
  void BuildToolBars();
  void BuildStatusBar();
  // `ErrorTimer`: new errors into the bar's mailbox, then its tick drawn.
  void ErrorBarTick();
  // The mission commands of the "&Files" menu.
  void BuildFileMenu();
  // The "&Selection" menu and the paste-mode window (main_window_selection.cpp).
  void BuildSelectionMenu(QMenu* menu);
  // Missio&n, "&Testing" (main_window_files.cpp).
  void BuildTestingMenu(QMenu* mission);
  // The "&Areas" menu over the Areas tab (main_window_tabs.cpp).
  void BuildAreasMenu(QMenu* menu);
  // A session started (a mission opened, a new map made): the view over its map,
  // the undo history emptied, the tabs, menus and caption refreshed; fog is
  // the map's own fog choice.
  void MapStarted(uint8_t fog);
  // `WriteMapPreview`: the mission's _P.png (unless forced, only when missing).
  void WritePreview(bool force);
  // A file command's error: a message box and the status line.
  void ShowFileError(const std::string& text);
  // The tabs beside the view (`PageControl`): the unit panel and the unit list.
  void BuildPageControl();
  // Objects were made, changed or removed: the unit list and the view.
  void UnitsChanged();
  // The tabs' lists again from the game data (a map was started).
  void ReloadTabs();
  void WireTools();
  // Sets the game loop's hooks into this window.
  void SetLoopHooks();
  // After heights (true) or only ground kinds changed over the map: terrain,
  // ground picture and view.
  void TerrainEdited(bool heights);
  // The ground picture made again from the terrain, the view and the hex
  // information redrawn.
  void GroundEdited();
  void EditFrame();
  // The window work of the two mode switches.
  void ShowGameMode();
  // The game window shown over the session's map with the mission's fog.
  void ShowGameView();
  void ShowEditMode();
  // After a button for the selected hexes changed heights (true) or terrain.
  void SelectedHexesEdited(bool heights);

  TMouseTools tools_;
  TInfoOverlay overlay_;  // the information overlay over the view
  TTilesLayer tiles_;     // Import, "Tiles Layer"
  TFrmWater* waves_window_ = nullptr;  // `TFrmWater`, made once
  TFDevelop* develop_window_ = nullptr;  // `TFDevelop` with its minimap and wind windows
  TFSGrid* hex_grid_ = nullptr;          // `TFSGrid`: the hex information
  int32_t develop_steps_ = 0;            // ticks the develop window counted
  QAction* right_panel_action_ = nullptr;
  QAction* bottom_panel_action_ = nullptr;
  std::vector<QAction*> zoom_actions_;
  QAction* grid_action_ = nullptr;
  QAction* dummy_ground_action_ = nullptr;
  QAction* zbuffer_action_ = nullptr;
  QAction* show_occupied_action_ = nullptr;
  QAction* show_working_action_ = nullptr;
  QAction* set_heights_action_ = nullptr;
  QAction* hide_selection_action_ = nullptr;
  QAction* point_set_action_ = nullptr;  // "&Set of Points on Ctrl+Shift+Click"
  TUnitPanel unit_panel_;
  QTabWidget* page_control_ = nullptr;
  TUnitPanelTab* units_tab_ = nullptr;
  TUnitListTab* unit_list_tab_ = nullptr;
  TGrassTab* grass_tab_ = nullptr;
  TAreasTab* areas_tab_ = nullptr;
  TEnvironmentTab* environment_tab_ = nullptr;
  TFGrassFilter* grass_filter_ = nullptr;
  QAction* grass_filter_action_ = nullptr;
  TEditorGameWindow game_window_;
  std::unique_ptr<TEditorModeMachine> machine_;
  uint8_t mission_fog_ = 0;  // the map's fog choice, which game mode runs with
  std::string last_file_error_;
  int32_t water_depth_limit_ = 8;  // `TFOptions`' "Dont enter water height:"
  int32_t editor_difficulty_ = 1;  // `EditorDifficulty`
  std::vector<QAction*> session_actions_;  // the file commands that replace the session
  TFEdPasteMode* paste_mode_window_ = nullptr;  // `TFEdPasteMode`
  QAction* paste_action_ = nullptr;             // Selection, "Paste"
  TFRemoveUnits* remove_units_window_ = nullptr;
  TScreenPanel* panel_ = nullptr;
  QTimer frame_timer_;
  QTimer background_refresh_;  // `BackgroundRefreshTimer`
  QTimer background_full_;     // `BackgroundUpdateFull`
  QTimer grass_timer_;         // `ToolTimer`: the grass tool's repeat
  QTimer movement_timer_;      // `nastav_vsechnoTimer`: the movement data after environment edits
  QTimer error_timer_;         // `ErrorTimer`
  QTimer wizard_timer_;        // `WizardTimer`
  TErrorBar error_bar_;
  QLabel* error_bar_label_ = nullptr;
  std::array<std::string, foundation::kWorkerMailboxCount> worker_errors_seen_;  // the worker mailboxes' texts the bar took
  int32_t resizes_ = 0;        // the window's first three resizes, counted
  int32_t wizard_waits_ = 0;   // the wizard timer's ticks that found the window unsettled
  QPointer<QWidget> splash_;
  bool quick_refresh_ = false;

  QMenu* files_menu_ = nullptr;
  QAction* game_mode_action_ = nullptr;
  QAction* undo_action_ = nullptr;
  QAction* redo_action_ = nullptr;
  QAction* show_all_action_ = nullptr;
  QActionGroup* tool_group_ = nullptr;
  std::array<QAction*, kToolCount> tool_actions_{};
  std::array<QAction*, 7> layer_actions_{};
  std::array<QMenu*, 9> edit_mode_menus_{};
  script_editor::TFHEdit* script_editor_ = nullptr;
  script_editor::TFDebug* debugger_ = nullptr;
  script_editor::TFProgress* compile_progress_ = nullptr;
  QAction* open_script_editor_action_ = nullptr;
  std::array<QAction*, kToolWindowCount> tool_window_actions_{};
  QPointer<TFConfigs> configs_window_;
  QAction* debug_visible_action_ = nullptr;
  QComboBox* terrain_box_ = nullptr;  // `CBInfoTerrain`: the ground kinds
  QLabel* frame_status_ = nullptr;
  std::array<QLabel*, 7> hex_status_{};
  int32_t frames_ = 0;
};

}  // namespace editor
