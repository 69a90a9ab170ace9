// The game screen: the form on which a mission is played.
//
// One TGameScreen exists for the whole run. FormCreate builds its children once;
// LoadScreenType makes a screen type current (0 the alien look; 1..3 the
// American, Russian and Arabian art at 1024 pixels width, 4..6 at 800, 7..9 at
// 640) and sizes every control from the type's pictures, which lie under
// Interface\<nation>\<width>\GameScreen\, and from the named parameters of
// ui.txt. The layout is anchored at the bottom and the right, so wider screens
// take the 1024 art unchanged; the hint panel, the log button, the command hint
// and the chat lines, placed by ui.txt for a 768-line screen, move down by
// (screen height - 768) on screens wider than 1024.
//
// Each frame the screen's Tick (game_screen_tick.cpp) runs the due simulation
// ticks and updates the panels; Command, KeyDown and KeyUp
// (game_screen_commands.cpp) answer its buttons and keys. Nothing here writes
// to the world: orders reach it only as command records of the order code.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/desktop.h"

namespace toolkit {
class TDXImage;
class TDXImageFace;
class TDXGenericButton;
class TDXLabel;
class TDXColorPanel;
class TDXImageScrollBar;
}  // namespace toolkit

namespace screens {

class TGameWindow;
class TFaceBox;
class TDXSplitter;
class TResourcePanel;
class TDesktopImg;
class TCommPanel;
class TMiniMap;
class TInfoPanel;
struct TFaceBarFrame;
class THintPanel;
class THelpForm;

// One chat line: its text, kind and expiry (ms).
struct TChatLogData {
  std::u16string text;
  int32_t kind = 0;
  uint32_t expiry = 0;
};

constexpr int32_t kChatLines = 4;
constexpr uint32_t kChatLineMs = 15000;
constexpr int32_t kDebugLabels = 10;
constexpr int32_t kToolButtons = 5;
// The height of the line the ui.txt positions were made for.
constexpr int32_t kLayoutScreenHeight = 768;
constexpr int32_t kDefaultChatColour = 0x8C8663;
// Chat kinds 21..28 take these colours.
constexpr std::array<int32_t, 8> kChatKindColours{0x4080FF, 0xFFFF80, 0xE04040, 0x80FFFF,
                                                  0xFFC040, 0xFF80FF, 0x40FF40, 0xE0E0E0};

// Command numbers of the screen's buttons and keys.
namespace game_command {
inline constexpr int32_t SelectionUndo = 355;
inline constexpr int32_t SelectionRedo = 356;
inline constexpr int32_t LoadGame = 590;  // F3: the saved-game list
inline constexpr int32_t SaveGame = 591;  // F2: the save window
inline constexpr int32_t LeaveMission = 592;
inline constexpr int32_t QuitGame = 593;
inline constexpr int32_t InterruptGame = 594;
inline constexpr int32_t ReloadTempSave = 595;  // Ctrl+Shift+F3: back to the quick-restart save
inline constexpr int32_t RestartMission = 596;  // Ctrl+F3: the mission again from its start
inline constexpr int32_t ToggleLog = 712;
inline constexpr int32_t FileMenu = 791;
inline constexpr int32_t Review = 792;
inline constexpr int32_t Objectives = 793;
inline constexpr int32_t Diplomacy = 794;
inline constexpr int32_t Options = 795;
inline constexpr int32_t Help = 796;
inline constexpr int32_t Pause = 927;
inline constexpr int32_t AmericanArt = 930;
}  // namespace game_command

// Language texts the screen shows.
constexpr int32_t kPausedText = 438;

// The game screen (see above).
class TGameScreen : public toolkit::TDXForm {
 public:
  using TDXForm::TDXForm;

  bool Shown = false;                  // set by FormShow, cleared by FormHide
  std::string PreviewFileName;         // the file menu's screenshot, deleted when it closes
  toolkit::TDXImage* TopBar = nullptr;  // "TopBar", the bar across the top
  TGameWindow* GameWindow = nullptr;    // "GameWindow", the map window
  // The panels of the minimap, the info panel and the command panel show their
  // background pictures; their contents are their own controls' work.
  toolkit::TDXImage* MiniMap = nullptr;                      // "MiniMap"
  TMiniMap* MiniMapImage = nullptr;                          // "MiniMapImage", the map picture over it
  std::array<toolkit::TDXControl*, 2> SubMiniMaps{};         // "SubMiniMap1", "SubMiniMap2"
  toolkit::TDXControl* LogForm = nullptr;                    // "LogFrom", the message log in the face panel
  toolkit::TDXImage* CommPanel = nullptr;                    // "CommPanel"
  TCommPanel* CommandButtons = nullptr;                      // "CommandButtons", the command buttons over it
  std::array<TFaceBox*, 3> FaceBoxes{};                      // "FaceBox1".."FaceBox3", boxes 0, 1, 2
  toolkit::TDXImageFace* FacePanel = nullptr;                // "FacePanel", holds the face boxes
  TInfoPanel* InfoPanel = nullptr;                           // "InfoPanel"
  std::array<toolkit::TDXControl*, 2> SubInfoPanels{};       // "SubInfoPanel1", "SubInfoPanel2"
  std::array<TDXSplitter*, 2> Splitters{};                   // "Splitter1", "Splitter2"
  std::array<toolkit::TDXImage*, 3> NationPanels{};          // "USPanel1", "RusPanel1", "ArabPanel1"
  THintPanel* HintPanel = nullptr;                           // "HintPanel", the timed hints
  TResourcePanel* ResourcePanel = nullptr;                   // "ResourcePanel"
  bool HideCursorPending = false;   // the system cursor hides after the next tick
  bool SkipNextMapPaint = false;    // the next paint of the map window is skipped
  int32_t LastSelectionGroup = -1;  // the selection group the frame tick saw last
  std::array<toolkit::TDXGenericButton*, kToolButtons> ToolButtons{};  // "ToolBtn0".."ToolBtn4"
  toolkit::TDXGenericButton* TestButton = nullptr;                     // "TestBtn", hidden, command 930
  std::unique_ptr<graphics::TSurf> SplitterSurface;                    // "SplitterSurf", sliders.tga
  toolkit::TDXLabel* HintLabel = nullptr;                              // "HintLabel", the command hint
  std::array<toolkit::TDXLabel*, kChatLines> ChatLabels{};             // "ChatLabel0".."ChatLabel3"
  std::array<TChatLogData, kChatLines> ChatLines{};                    // the chat lines, newest first
  int32_t ChatCount = 0;                                               // chat lines in use, 0..4
  toolkit::TDXLabel* PausedLabel = nullptr;                            // "GamePausedLabel", text 438
  toolkit::TDXLabel* FastModeLabel = nullptr;                          // "MultiTestLabel"
  toolkit::TDXGenericButton* PauseButton = nullptr;                    // "PauseBtn", command 927
  std::array<toolkit::TDXLabel*, kDebugLabels> DebugLabels{};          // "DebugLabel0".."DebugLabel9"
  toolkit::TDXImageScrollBar* SpeedBar = nullptr;                      // the game speed
  int32_t NetworkIntervalShown = -1;  // the multiplayer tick interval the host's speed bar last took
  toolkit::TDXGenericButton* SelectionUndoButton = nullptr;            // "SelectionUndo", command 355
  toolkit::TDXGenericButton* SelectionRedoButton = nullptr;            // "SelectionRedo", command 356
  toolkit::TDXGenericButton* LogButton = nullptr;                      // "LogButton", command 712
  std::array<toolkit::TDXColorPanel*, 2> FilmOverlays{};               // bottom band, top band
  // A command sent to the screen from inside a tick (the end of a lost mission's
  // answer), carried out by the next frame's tick before the end code closes the
  // game; 0 none.
  int32_t PendingCommand = 0;
  bool InfoRefreshPending = false;  // an info panel refresh waits for its throttle
  uint32_t LastInfoRefresh = 0;     // the last throttled refresh, ms
  TDesktopImg* BackgroundForm = nullptr;  // "Deska pro background"
  THelpForm* HelpForm = nullptr;          // "HelpForm", the help viewer (command 796, F1)
  // Every control the screen made, in creation order (it frees them in reverse).
  std::vector<toolkit::TDXControl*> OwnedControls;

  ~TGameScreen() override;
  // The frame tick: the due simulation ticks, then the panels (game_screen_tick.cpp).
  void Tick() override;
  // Repaints everything over the map window when the map window repaints.
  void RenderDirtyTree() override;
  // Builds the children and the screen's other forms once.
  void FormCreate() override;
  // Installs the map view's relayout and the third top-bar button's command.
  void FormShow() override;
  // Removes the relayout.
  void FormHide() override;
  // The screen's keys; the rest go to the game's keyboard handler.
  void KeyDown(uint16_t Key, uint8_t Shift) override;
  // Key releases go to the game's keyboard handler.
  void KeyUp(uint16_t Key, uint8_t Shift) override;
  // The commands of the screen's buttons and keys.
  void Command(int32_t Id) override;

  // Makes a screen type current and loads its art.
  void LoadScreenType(int32_t type);
  // The map view takes the map window's size.
  void RelayoutMapView();
  // The top-bar buttons at "ToolBarButton1".."5" and "PauseBtn".
  void PlaceToolbarButtons();
  // The speed bar, the undo and redo buttons and the log button.
  void PlaceCommandPanelButtons();
  // The hint panel at "HintPanel".
  void PlaceHintPanel();
  // The face boxes between the splitters, from "FacePanel".
  void PlaceFaceBoxes();
  // Hides or shows the panels (Ctrl+F8); the map window takes the whole screen.
  void ToggleInterface();
  // The command hint above the command panel for durationMs (0: until the next).
  void ShowCommandHint(std::u16string_view text, uint32_t durationMs);
  // A chat line of a kind (the timed hints' kinds 20..28) on top of the others.
  void AddChatLine(std::u16string_view text, int32_t kind);
  // Lays chat line index out below the running height (the frame tick's step).
  void LayoutChatLine(int32_t index, uint32_t now, int32_t& runningHeight);
  // A developer text right-aligned in label index 0..9.
  void SetDebugLabel(int32_t index, std::u16string_view text);
  // The session's end: the object layer cleared, pauses off, the shown unit and
  // face tiles forgotten, hints gone, capture and focus let go, sounds stopped,
  // the cursor reset. Every end of a game screen session runs it.
  void CloseGame();

  // The panels' part of a frame (after the game's ticks): chat lines, the
  // command hint's expiry, the face bar, the labels and the speed bar.
  void InterfaceWork(uint32_t now);
  // The speed bar's change handler.
  void SpeedBarChanged();
  // The command buttons and the hint icons of the current type, when the data
  // place them (Interface\Buttons.txt, Interface\HintDef<nation>.txt).
  void LoadCommandButtons();
  // The frame's part of the command icons, the selection info and the hints.
  void UpdateCommandPanels(bool shiftHeld);

 private:
  // Loads a picture of the art folder into a surface (a picture the data lack
  // raises the loader's error naming it).
  void LoadArt(graphics::TSurf& surface, std::string_view file);
  // The same into a picture control, which then draws it.
  graphics::TSurf* LoadImageArt(toolkit::TDXImage& image, std::string_view file);
  // The speed bar made anew in parent with its range and change handler.
  void CreateSpeedBar(toolkit::TDXControl* parent, std::u16string_view name, int32_t lowest, int32_t highest);
  // Which panels a screen type and screen width show.
  void ApplyInterfaceVisibility();
  // Creates a control and records it among the screen's own.
  template <class T>
  T* Make(toolkit::TDXControl* parent, int32_t left, int32_t top, int32_t width, int32_t height,
          std::u16string name) {
    T* control = toolkit::NewControl<T>(parent, left, top, width, height, std::move(name));
    OwnedControls.push_back(control);
    return control;
  }
};

// The game screen's state (a part of ScreensState).
class TInfoPanelMarks;

struct TGameScreenState {
  TGameScreen* Screen = nullptr;  // the one game screen, nil before it exists
  // The info panel the world's refresh marks go to, nil while none exists.
  TInfoPanelMarks* MarkedInfoPanel = nullptr;
  int32_t ScreenType = 1;         // the current screen type
  int32_t LoadedScreenType = -1;  // the type whose art was last loaded
  std::string NationFolder;       // "Alien\", "Amer\", "Rus\" or "Arab\"
  std::string ResolutionFolder;   // the nation folder and the width: "Amer\1024\"
  std::string ArtFolder;          // the resolution folder and "GameScreen\"
  bool InterfaceShown = true;     // the panels show (Ctrl+F8 hides them)
  std::array<int32_t, 4> SavedGameWindowRect{};  // left, top, width, height while hidden
  bool MouseOverInterface = false;  // the pointer is over a panel, not the map
};

// The folders of a screen type: nation ("Amer\"), resolution ("Amer\1024\");
// type 0 only "Alien\" and an empty resolution folder.
std::string NationFolderOf(int32_t type);
std::string ResolutionFolderOf(int32_t type);
// Whether a type shows the Russian or Arabian art (three command-panel columns).
bool WideCommandPanel(int32_t type);
// The screen type a session takes for its game width and nation (1..3).
int32_t ScreenTypeFor(int32_t gameWidth, int32_t nation);
// The label colour of a chat line's kind.
int32_t ChatKindColour(int32_t kind);

// What the face bar reads of the running game for a frame: the selection's main
// unit, the message log, the link order and each unit's target mode for the
// order that waits for a target.
TFaceBarFrame GameFaceBarFrame(uint32_t now, bool logShown);

// The mission-end dispatch, which a tick calls when the mission has just ended
// (the session's mission_ended hook, set by the game screen links in both
// programs). A lost mission's -1, -2 and -3 send the game screen the commands
// 596 (restart), 595 (the quick restart) and 590 (load a game), which its next
// frame carries out. In the editor (its game window sets leave_game_mode) a
// win (1, 2), an aborted mission (3) and a loss left (-4) hide the game screen
// and leave game mode. Everything else is the game screen's next frame: it
// sees the end code, ends the session and brings back the menu or the
// campaign's next mission.
void HandleMissionEnd(int32_t endCode);

// Creates the game screen on the desktop (once) and remembers it; the toolkit's
// game-screen and status-text hooks (set by the game screens' start) reach it
// until DestroyGameScreen.
TGameScreen* CreateGameScreen();
void DestroyGameScreen();
// The screen's module state back at its start (no screen).
void ResetGameScreen();

}  // namespace screens
