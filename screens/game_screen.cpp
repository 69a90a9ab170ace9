/*
 * Builds the in-game screen, fits it to a nation and resolution, and takes it down again.
 * FormCreate makes the controls, mostly with empty bounds; LoadScreenType then loads the art,
 * sizes the controls from their pictures and calls the Place methods for the positions given by
 * the ui parameters. That order matters, because the Place methods mostly keep the sizes they find
 * and several panels are positioned from their neighbours. The current type, the folders and the
 * screen pointer live in ScreensState.GameScreen, shared with other code. CloseGame clears what
 * belongs to one session and keeps the controls, while DestroyGameScreen frees them and resets the
 * state.
 */
#include "screens/game_screen.h"
#include "screens/help_viewer.h"
#include "screens/message_log_form.h"

#include <algorithm>
#include <functional>

#include "foundation/game_tables.h"
#include "foundation/text/dx_font.h"
#include "foundation/text/language_texts.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/software_cursor.h"
#include "graphics/opengl/surfaces.h"
#include "graphics/layers/layers.h"
#include "map/view/map_view.h"
#include "media/music_control.h"
#include "map/view/minimap.h"
#include "foundation/archive/data_chain.h"
#include "screens/command_icons.h"
#include "screens/command_panel.h"
#include "screens/face_bar.h"
#include "screens/hint_panel.h"
#include "screens/info_panel.h"
#include "screens/minimap_panel.h"
#include "screens/pause_form.h"
#include "screens/selection_info.h"
#include "screens/timed_hints.h"
#include "screens/game_panels.h"
#include "screens/game_text_layers.h"
#include "screens/game_window_control.h"
#include "session/hover_pass.h"
#include "session/local/local_state.h"
#include "session/order_input.h"
#include "session/synchronised/session_values.h"
#include "toolkit/images.h"
#include "toolkit/plain_controls.h"
#include "toolkit/template_controls.h"
#include "toolkit/toolkit_hooks.h"
#include "screens/screens_state.h"
#include "simulation/definitions/game_ids.h"

namespace screens {


namespace {

constexpr int32_t kGameWindowTop = 32;
// Left, top, width and height at creation; LoadScreenType replaces them once the neighbouring
// panels have their sizes.
constexpr int32_t kFacePanelDefault[4] = {378, 600, 364, 165};
// Splits the info panel and the minimap panel into an upper band of this height and a lower part
// with the rest.
constexpr int32_t kSubPanelTop = 80;
constexpr int32_t kSplitterTop = 8;
constexpr int32_t kSplitterHeight = 6;
constexpr int32_t kNarrowestTopBarScreen = 576;
constexpr int32_t kChatLeft = 15;
constexpr int32_t kChatWrapWidth = 450;
constexpr int32_t kHintColour = 0xDFDFDF;
constexpr int32_t kHintHighlight = 0xFF0000;
constexpr uint16_t kHintTextFlags = 14;
constexpr uint16_t kDebugTextFlags = 2;
constexpr int32_t kArabianLogButtonDrop = 7;
constexpr int32_t kArabianHintPanelDrop = 9;
constexpr int32_t kTestButtonBounds[4] = {40, 25, 200, 20};
constexpr int32_t kFastModeLabelLeft = 5, kFastModeLabelTop = 30;
constexpr int32_t kDebugLabelTop = 40, kDebugLabelStep = 30, kDebugLabelHeight = 20;
// Indexed like ToolButtons. FormShow exchanges entry 2 for Diplomacy in a multiplayer game, and
// FormCreate hides entry 4.
constexpr int32_t kToolButtonCommands[kToolButtons] = {game_command::FileMenu, game_command::Review,
                                                       game_command::Objectives, game_command::Options,
                                                       game_command::Help};
// The game's speed bar runs 1..7; the editor's 1..10.
constexpr int32_t kGameSpeedLowest = 1, kGameSpeedHighest = 7;

int32_t ScreenWidth() { return graphics::DisplayState.VirtualScreenWidth; }
int32_t ScreenHeight() { return graphics::DisplayState.VirtualScreenHeight; }

// The drop of the controls that ui.txt places for a 768-line screen.
int32_t WideScreenDrop() { return ScreenWidth() > 1024 ? ScreenHeight() - kLayoutScreenHeight : 0; }

// The types run in threes, one group per screen width; the third of each group is Arabian, in
// agreement with NationIndex.
bool Arabian(int32_t type) { return type == 3 || type == 6 || type == 9; }

// The name must be one that GetUIParameter finds, as its result is dereferenced at once.
const toolkit::TUIRect& Param(std::string_view name) {
  return toolkit::CurrentUIEntry(*toolkit::GetUIParameter(name));
}

// For changes of size: it also calls Resized, which a plain SetBounds here does not add. A null
// control is skipped.
void SetBoundsOf(toolkit::TDXControl* c, int32_t left, int32_t top, int32_t width, int32_t height) {
  if (!c) return;
  c->SetBounds(left, top, width, height);
  c->Resized();
}

// SetVisible is called just on a real change, so repeated layout passes do not trigger its effects
// again.
void SetVisibleIf(toolkit::TDXControl* c, bool visible) {
  if (c && c->Visible != visible) c->SetVisible(visible);
}

// The nation panel index (American 0, Russian 1, Arabian 2) of a type; -1 for 0.
int32_t NationIndex(int32_t type) { return type >= 1 && type <= 9 ? (type - 1) % 3 : -1; }

}  // namespace

// Types outside 1..9 get the alien folder. The closing backslash is part of the result: paths are
// built by appending to it, and LoadCommandButtons cuts it off again.
std::string NationFolderOf(int32_t type) {
  static const char* const kNations[] = {"Amer\\", "Rus\\", "Arab\\"};
  const int32_t n = NationIndex(type);
  return n < 0 ? "Alien\\" : kNations[n];
}

// Type 5, for example, has nation index (5 - 1) % 3 = 1 and lies in 4..6, which gives "Rus\800\".
// Types without a nation yield an empty string.
std::string ResolutionFolderOf(int32_t type) {
  if (NationIndex(type) < 0) return "";
  const char* width = type <= 3 ? "1024\\" : type <= 6 ? "800\\" : "640\\";
  return NationFolderOf(type) + width;
}

// LoadScreenType uses this to cut the command panel picture into three columns instead of two.
bool WideCommandPanel(int32_t type) { return NationIndex(type) == 1 || NationIndex(type) == 2; }

int32_t ScreenTypeFor(int32_t gameWidth, int32_t nation) {
  const int32_t base = gameWidth == 640 ? 7 : gameWidth == 800 ? 4 : 1;
  return base + (nation == simulation::kNationArabian ? 1 : nation == simulation::kNationRussian ? 2 : 0);
}

// Kinds 21..28 map to entries 0..7 of the colour table, so the table needs eight entries; other
// kinds take the default colour.
int32_t ChatKindColour(int32_t kind) {
  return kind >= 21 && kind <= 28 ? kChatKindColours[static_cast<size_t>(kind - 21)] : kDefaultChatColour;
}

TGameScreen::~TGameScreen() {
  // The shared pointer is cleared only if it still names this screen, so that a different
  // registered screen stays registered.
  if (ScreensState.GameScreen.Screen == this) ScreensState.GameScreen.Screen = nullptr;
}

// --- Creation ---------------------------------------------------------------------------------

void TGameScreen::FormCreate() {
  Enabled = true;
  Shown = false;
  ScreenMode = 3;
  // Registered before any child is made, so code that runs during creation can already find the
  // screen.
  ScreensState.GameScreen.Screen = this;
  PreviewFileName.clear();
  LastSelectionGroup = -1;
  // The screen's event filter: the pointer is over the interface until the map
  // window says otherwise (the hover pass reads it too); it never takes an event.
  MouseHook = [](toolkit::TDXEvent&) {
    ScreensState.GameScreen.MouseOverInterface = true;
    session::OrderInput.over_panels = true;
    return false;
  };
  const int32_t w = ScreenWidth();
  using toolkit::TDXGenericButton;
  using toolkit::TDXImage;
  using toolkit::TDXLabel;
  // Heights and many widths are 0 here because the pictures that determine them are not loaded
  // until LoadScreenType.
  GameWindow = Make<TGameWindow>(this, 0, kGameWindowTop, w, 0, u"GameWindow");
  TopBar = Make<TDXImage>(this, 0, 0, w, 0, u"TopBar");
  for (int32_t i = 0; i < kToolButtons; ++i) {
    // The name ends in a single character counted up from '0', which suits at most ten buttons.
    ToolButtons[i] = Make<TDXGenericButton>(TopBar, 0, 0, 0, 0, u"ToolBtn" + std::u16string(1, u'0' + i));
    ToolButtons[i]->SetCaptionId(kToolButtonCommands[i]);
  }
  // The help button stays hidden but exists like the others, so the loops that load art and place
  // buttons need no exception.
  ToolButtons[4]->Hide();
  TestButton = Make<TDXGenericButton>(this, kTestButtonBounds[0], kTestButtonBounds[1], kTestButtonBounds[2],
                                      kTestButtonBounds[3], u"TestBtn");
  TestButton->SetCaption(u"Chcu amer.interface");
  TestButton->CaptionId = game_command::AmericanArt;
  TestButton->LeaveFake = true;
  TestButton->Hide();
  const char16_t* nationPanelNames[] = {u"USPanel1", u"RusPanel1", u"ArabPanel1"};
  for (size_t i = 0; i < NationPanels.size(); ++i) NationPanels[i] = Make<TDXImage>(this, 0, 0, 0, 0, nationPanelNames[i]);
  CommPanel = Make<TDXImage>(this, 0, 0, 0, 0, u"CommPanel");
  CommandButtons = Make<TCommPanel>(CommPanel, 0, 0, 0, 0, u"CommandButtons");
  FacePanel = Make<toolkit::TDXImageFace>(this, kFacePanelDefault[0], kFacePanelDefault[1], kFacePanelDefault[2],
                                          kFacePanelDefault[3], u"FacePanel");
  for (int32_t i = 0; i < 3; ++i) {
    FaceBoxes[i] = Make<TFaceBox>(FacePanel, 0, 0, 0, 0, u"FaceBox" + std::u16string(1, u'1' + i));
    FaceBoxes[i]->BoxNumber = i;
    FaceBoxes[i]->Show();
    // The face bar reaches the boxes through this table, and so does splitter 2 for its lower
    // limit. DestroyGameScreen has to empty it before the boxes are freed.
    ScreensState.FaceBar.Boxes[static_cast<size_t>(i)] = FaceBoxes[i];
  }
  MiniMap = Make<TDXImage>(this, 0, 0, 0, 0, u"MiniMap");
  MiniMapImage = Make<TMiniMap>(MiniMap, 0, 0, 0, 0, u"MiniMapImage");
  SubMiniMaps[0] = Make<toolkit::TDXControl>(MiniMapImage, 0, 0, 0, 0, u"SubMiniMap1");
  SubMiniMaps[1] = Make<toolkit::TDXControl>(MiniMapImage, 0, 0, 0, 0, u"SubMiniMap2");
  InfoPanel = Make<TInfoPanel>(this, 0, 0, 0, 0, u"InfoPanel");
  SubInfoPanels[0] = Make<toolkit::TDXControl>(InfoPanel, 0, 0, 0, 0, u"SubInfoPanel1");
  SubInfoPanels[1] = Make<toolkit::TDXControl>(InfoPanel, 0, 0, 0, 0, u"SubInfoPanel2");
  SplitterSurface = std::make_unique<graphics::TSurf>("SplitterSurf", this);
  for (int32_t i = 0; i < 2; ++i) {
    Splitters[i] = Make<TDXSplitter>(FacePanel, 0, 0, 0, kSplitterHeight, u"Splitter" + std::u16string(1, u'1' + i));
    Splitters[i]->SplitterNumber = i + 1;
    // The splitters borrow the surface; SplitterSurface keeps the ownership and must live as long
    // as they draw with it.
    Splitters[i]->Picture = SplitterSurface.get();
    Splitters[i]->placeFaceBoxes = [this] { PlaceFaceBoxes(); };
  }
  // Set after the loop because splitter 2 does not exist while splitter 1 is made. Splitter 2
  // needs no partner: its limits come from the face panel and face box 2.
  Splitters[0]->other = Splitters[1];
  HintPanel = Make<THintPanel>(this, 0, 0, 0, 0, u"HintPanel");
  HintPanel->LeaveFake = true;
  ResourcePanel = Make<TResourcePanel>(this, 0, 0, 0, 0, u"ResourcePanel");
  PausedLabel = Make<TDXLabel>(this, 0, 0, 600, 0, u"GamePausedLabel");
  FastModeLabel = Make<TDXLabel>(this, 0, 0, w, 0, u"MultiTestLabel");
  for (TDXLabel* label : {PausedLabel, FastModeLabel}) {
    label->UseStyle = false;
    label->AutoSize = true;
    label->LeaveFake = true;
  }
  PausedLabel->SetCaption(foundation::GetText(kPausedText));
  FastModeLabel->SetCaption(u"Multiplayer Test Mode (Aka Fast Mode)");
  PauseButton = Make<TDXGenericButton>(TopBar, 0, 0, 0, 0, u"PauseBtn");
  PauseButton->SetCaptionId(game_command::Pause);
  PauseButton->KeepHot = true;
  for (int32_t i = 0; i < kDebugLabels; ++i) {
    TDXLabel* label = Make<TDXLabel>(this, 0, kDebugLabelTop + kDebugLabelStep * i, 0, kDebugLabelHeight,
                                     u"DebugLabel" + std::u16string(1, u'0' + i));
    label->UseStyle = false;
    label->AutoSize = true;
    label->TextFlags = kDebugTextFlags;
    label->LeaveFake = true;
    DebugLabels[i] = label;
  }
  HintLabel = Make<TDXLabel>(this, 0, 0, 0, 0, u"HintLabel");
  HintLabel->StylePrefix = "GameScreen Hint ";
  HintLabel->LeaveFake = true;
  HintLabel->Hide();
  for (int32_t i = 0; i < kChatLines; ++i) {
    TDXLabel* label = Make<TDXLabel>(this, 0, 0, 0, 0, u"ChatLabel" + std::u16string(1, u'0' + i));
    label->UseStyle = false;
    label->LeaveFake = true;
    label->Hide();
    ChatLabels[i] = label;
  }
  // A first bar on the screen itself, so that SpeedBar exists from the start; LoadScreenType
  // replaces it with one inside the command panel.
  CreateSpeedBar(this, u"Speed:|1", kGameSpeedLowest, kGameSpeedHighest);
  SelectionUndoButton = Make<TDXGenericButton>(CommPanel, 0, 0, 0, 0, u"SelectionUndo");
  SelectionRedoButton = Make<TDXGenericButton>(CommPanel, 0, 0, 0, 0, u"SelectionRedo");
  const std::pair<TDXGenericButton*, int32_t> selectionButtons[] = {
      {SelectionUndoButton, game_command::SelectionUndo}, {SelectionRedoButton, game_command::SelectionRedo}};
  for (const auto& [button, id] : selectionButtons) {
    button->Horizontal = true;
    button->CaptionId = id;
    button->HelpId = id;
    button->KeepHot = true;
  }
  LogButton = Make<TDXGenericButton>(this, 0, 0, 0, 0, u"LogButton");
  LogButton->CaptionId = LogButton->HelpId = game_command::ToggleLog;
  LogButton->KeepHot = true;
  for (auto& overlay : FilmOverlays) {
    overlay = Make<toolkit::TDXColorPanel>(this, 0, 0, 0, 0, u"GameScreenFilmOverlay");
    overlay->LeaveFake = true;
    overlay->Hide();
  }
  // The forms a mission needs that exist so far: the background behind the menus.
  BackgroundForm = Make<TDesktopImg>(toolkit::ToolkitState.Desktop, 0, 0, 800, 600, u"Deska pro background");
  LogForm = Make<TLogForm>(FacePanel, 0, 0, 0, 0, u"LogFrom");
  HelpForm = Make<THelpForm>(toolkit::ToolkitState.Desktop, 0, 0, 0, 0, u"HelpForm");
  LogForm->Hide();
  CreateTopLayers(GameWindow);
}

void TGameScreen::CreateSpeedBar(toolkit::TDXControl* parent, std::u16string_view name, int32_t lowest,
                                 int32_t highest) {
  // The old bar has to leave the list before it is freed, or DestroyGameScreen would free it a
  // second time. On the first call there is no bar to remove.
  if (SpeedBar) std::erase(OwnedControls, static_cast<toolkit::TDXControl*>(SpeedBar));
  toolkit::FreeControl(SpeedBar);
  SpeedBar = Make<toolkit::TDXImageScrollBar>(parent, 0, 0, 0, 0, std::u16string(name));
  SpeedBar->Min = lowest;
  SpeedBar->Max = highest;
  SpeedBar->OnChange = [this](toolkit::TDXControl*) { SpeedBarChanged(); };
}

// ArtFolder must already be set for the wanted type, since the file name is simply appended to it.
void TGameScreen::LoadArt(graphics::TSurf& surface, std::string_view file) {
  surface.SetPicture(ScreensState.GameScreen.ArtFolder + std::string(file));
  surface.Activate();
}

// Returns the image's own picture so that the caller can size the control from it; the image keeps
// it.
graphics::TSurf* TGameScreen::LoadImageArt(toolkit::TDXImage& image, std::string_view file) {
  image.SetPicture(ScreensState.GameScreen.ArtFolder + std::string(file), -1);
  image.Picture->Activate();
  return image.Picture;
}

void TGameScreen::LoadCommandButtons() {
  SetBoundsOf(CommandButtons, 0, 0, CommPanel->Width, CommPanel->Height);
  // Without the file the buttons stay as they are. With it, the grid is read and the picture set
  // before BuildButtons uses them.
  if (foundation::DataFileExists("Interface\\Buttons.txt", false)) {
    LoadButtonGrid();
    CommandButtons->ButtonPicture->SetPicture(ScreensState.GameScreen.ArtFolder + "Buttons.tga");
    CommandButtons->BuildButtons();
  }
  // Drops the closing backslash, so "Amer\" leads to "HintDefAmer.txt". NationFolder must not be
  // empty here; NationFolderOf guarantees that.
  const std::string nation = ScreensState.GameScreen.NationFolder.substr(0, ScreensState.GameScreen.NationFolder.size() - 1);
  if (foundation::DataFileExists("Interface\\HintDef" + nation + ".txt", false)) LoadHintDefs(nation);
}

// --- Screen types -----------------------------------------------------------------------------

void TGameScreen::LoadScreenType(int32_t type) {
  TGameScreenState& st = ScreensState.GameScreen;
  const int32_t w = ScreenWidth(), h = ScreenHeight();
  SetBounds(0, 0, w, h);
  // The type and nation folder are stored before the test below, so the alien type is recorded
  // even though the art, sizes and positions stay those of the previous type.
  st.ScreenType = type;
  st.LoadedScreenType = type;
  graphics::DisplayState.UIType = type;
  toolkit::LoadNationFiles();
  st.NationFolder = NationFolderOf(type);
  // The alien look keeps the art and sizes it had.
  if (NationIndex(type) < 0) return;
  st.ResolutionFolder = ResolutionFolderOf(type);
  // Every LoadArt and LoadImageArt call below depends on this path; type 1 gives
  // "Amer\1024\GameScreen\".
  st.ArtFolder = st.ResolutionFolder + "GameScreen\\";
  ScreensState.FaceBar.RebuildRequested = true;

  graphics::TSurf* pic = LoadImageArt(*TopBar, "toolbar.tga");
  SetBoundsOf(TopBar, 0, 0, pic->width, pic->height);
  LoadArt(*PauseButton->Picture, "ToolBar_button_pause.tga");
  // The picture is a sheet of four columns and three rows, and the button has the size of one
  // cell. The tool buttons below have one column and three rows.
  SetBoundsOf(PauseButton, PauseButton->Left, PauseButton->Top, PauseButton->Picture->width / 4,
              PauseButton->Picture->height / 3);
  for (int32_t i = 0; i < kToolButtons; ++i) {
    graphics::TSurf* b = ToolButtons[i]->Picture;
    // The files count from 1, the array from 0.
    LoadArt(*b, "ToolBtn" + std::to_string(i + 1) + ".tga");
    SetBoundsOf(ToolButtons[i], 0, 0, b->width, b->height / 3);
  }
  // Comes after the sizing loop, because placing keeps the width and height each button has.
  PlaceToolbarButtons();

  pic = ResourcePanel->BarPicture.get();
  LoadArt(*pic, "ResourceBar.tga");
  // These bounds last until UpdateResourcePanel sizes the panel by its rows.
  SetBoundsOf(ResourcePanel, w - pic->width, 0, pic->width, pic->height / 3);

  const toolkit::TUIRect& view = Param("gamescreen");
  // The entry's Height is the strip left free at the bottom, not the window's height. With h =
  // 768, Top 32 and Height 100 the window is 768 - 132 = 636 high.
  SetBoundsOf(GameWindow, 0, view.Top, w, h - (view.Top + view.Height));
  RelayoutMapView();

  // Drops the cached pictures before the panel changes to the new type's art.
  InfoPanel->ClearPictureCache();
  pic = LoadImageArt(*InfoPanel, "InfoPanel.tga");
  SetBoundsOf(InfoPanel, 0, h - pic->height, pic->width, pic->height);
  SetBoundsOf(SubInfoPanels[0], 0, 0, InfoPanel->Width, kSubPanelTop);
  // Taken from the upper sub-panel just sized, so the two cannot differ.
  InfoPanel->BandHeight = SubInfoPanels[0]->Height;
  SetBoundsOf(SubInfoPanels[1], 0, kSubPanelTop, InfoPanel->Width, InfoPanel->Height - kSubPanelTop);

  pic = LoadImageArt(*CommPanel, "CommPanel.tga");
  const int32_t columns = WideCommandPanel(type) ? 3 : 2;
  // Starts at the info panel's right edge, so the info panel must be sized first. The picture
  // holds its variants side by side and the panel is as wide as one of them.
  SetBoundsOf(CommPanel, InfoPanel->Width, h - pic->height, pic->width / columns, pic->height);
  // Needs the command panel's final size, which the button grid fills completely.
  LoadCommandButtons();

  pic = LoadImageArt(*MiniMap, "MiniMap.tga");
  SetBoundsOf(MiniMap, w - pic->width, h - pic->height, pic->width, pic->height);
  SetBoundsOf(MiniMapImage, 0, 0, pic->width, pic->height);
  SetBoundsOf(SubMiniMaps[0], 0, 0, MiniMap->Width, kSubPanelTop);
  SetBoundsOf(SubMiniMaps[1], 0, kSubPanelTop, MiniMap->Width, MiniMap->Height - kSubPanelTop);
  MiniMapImage->BandHeight = SubMiniMaps[0]->Height;
  // The minimap draws its bands from the picture that belongs to the MiniMap image; it has to be
  // set again whenever that art is reloaded.
  MiniMapImage->BandPicture = pic;

  LoadArt(*SplitterSurface, "sliders.tga");

  FacePanel->SetPicture(st.ArtFolder + "FacePanel.tga", -1);
  pic = FacePanel->Picture;
  pic->Activate();
  // The face panel fills the gap between the command panel and the minimap, so both must have
  // their bounds by now.
  SetBoundsOf(FacePanel, CommPanel->Right(), h - pic->height, MiniMap->Left - CommPanel->Right(), pic->height);
  const int32_t splitterWidth = SplitterSurface->width / 4;
  // Positions are relative to the face panel: at a width of 400 the splitters start at 200 and
  // 300. Loading a type thus discards the positions the player dragged them to.
  SetBoundsOf(Splitters[0], FacePanel->Width * 2 / 4, kSplitterTop, splitterWidth, SplitterSurface->height);
  SetBoundsOf(Splitters[1], FacePanel->Width * 3 / 4, kSplitterTop, splitterWidth, SplitterSurface->height);
  // The boxes are derived from the splitters' positions, and the splitters in turn get the boxes'
  // top and height.
  PlaceFaceBoxes();
  PlaceHintPanel();

  LoadArt(*SelectionUndoButton->Picture, "SelectionUndo.tga");
  LoadArt(*SelectionRedoButton->Picture, "SelectionRedo.tga");
  for (toolkit::TDXGenericButton* b : {SelectionUndoButton, SelectionRedoButton})
    SetBoundsOf(b, b->Left, b->Top, b->Picture->width / 3, b->Picture->height);
  LoadArt(*LogButton->Picture, "LogButton.tga");
  SetBoundsOf(LogButton, LogButton->Left, LogButton->Top, LogButton->Picture->width, LogButton->Picture->height / 3);
  PlaceCommandPanelButtons();

  // The index is 0..2 here, as types without a nation have returned above.
  toolkit::TDXImage* nationPanel = NationPanels[static_cast<size_t>(NationIndex(type))];
  pic = LoadImageArt(*nationPanel, "Panel1.tga");
  // The nation panel stands on the face panel: its bottom edge meets the face panel's top.
  SetBoundsOf(nationPanel, InfoPanel->Right(), FacePanel->Top - pic->height, pic->width, pic->height);

  CreateSpeedBar(CommPanel, u"Speed:scroll|1", kGameSpeedLowest, kGameSpeedHighest);
  // Runs a second time because the speed bar was just created anew with empty bounds.
  PlaceCommandPanelButtons();

  ApplyInterfaceVisibility();
  // Centred across the map window: 1024 wide with a label of 200 gives a left of 412. Its top, not
  // its middle, lies at half the height.
  PausedLabel->SetBounds((GameWindow->Width - PausedLabel->Width) / 2, GameWindow->Height / 2, PausedLabel->Width,
                         PausedLabel->Height);
  PausedLabel->Hide();
  FastModeLabel->SetBounds(kFastModeLabelLeft, kFastModeLabelTop, FastModeLabel->Width, FastModeLabel->Height);
  FastModeLabel->Hide();

  // The taller of the two corner panels sets the bottom overlay's height, so it covers both.
  const int32_t band = std::max(InfoPanel->Height, MiniMap->Height);
  SetBoundsOf(FilmOverlays[0], 0, h - band, w, band);
  SetBoundsOf(FilmOverlays[1], 0, 0, w, TopBar->Height);

  LogForm->Hide();
  map::ResetMinimapImage();
  ArrangeTextLayers(ResourcePanel->Height);
  toolkit::LoadDialogFrames(type);
  for (auto* overlay : FilmOverlays) overlay->Show();
  PausedLabel->SetCaption(foundation::GetText(kPausedText));
}

void TGameScreen::ApplyInterfaceVisibility() {
  const int32_t type = ScreensState.GameScreen.ScreenType;
  // At this one width the screen goes without the top bar, and the last line of the method then
  // hides the face panel too.
  const bool topBar = ScreenWidth() != kNarrowestTopBarScreen;
  SetVisibleIf(TopBar, topBar);
  if (toolkit::ToolkitState.Desktop) toolkit::ToolkitState.Desktop->Invalidate();
  const bool panels = NationIndex(type) >= 0;
  for (toolkit::TDXControl* c : std::initializer_list<toolkit::TDXControl*>{InfoPanel, CommPanel, MiniMap, FacePanel,
                                                                              HintPanel, ResourcePanel})
    SetVisibleIf(c, panels);
  for (int32_t i = 0; i < 3; ++i) SetVisibleIf(NationPanels[i], NationIndex(type) == i);
  // Must follow the loop above, which would otherwise show the face panel again.
  if (!topBar) SetVisibleIf(FacePanel, false);
}

void TGameScreen::RelayoutMapView() {
  foundation::TMapViewRecord& view = foundation::GameTables.MapView;
  if (!GameWindow) return;
  // FormShow hooks this method to the desktop's painting, so it runs often. The comparison keeps a
  // paint without a size change from resetting the scaled size.
  if (view.width != GameWindow->Width || view.height != GameWindow->Height) {
    view.width = GameWindow->Width;
    view.height = GameWindow->Height;
    // A new window size starts unscaled; NormalizeView runs afterwards so that it sees the new
    // values.
    view.scaledWidth = view.width;
    view.scaledHeight = view.height;
    map::NormalizeView();
  }
}

// --- Placement from ui.txt --------------------------------------------------------------------

void TGameScreen::PlaceToolbarButtons() {
  for (int32_t i = 0; i < kToolButtons; ++i) {
    // The parameter names count from 1 like the art files.
    const toolkit::TUIRect& p = Param("ToolBarButton" + std::to_string(i + 1));
    ToolButtons[i]->SetBounds(p.Left, p.Top, ToolButtons[i]->Width, ToolButtons[i]->Height);
  }
  const toolkit::TUIRect& p = Param("PauseBtn");
  PauseButton->SetBounds(p.Left, p.Top, PauseButton->Width, PauseButton->Height);
}

void TGameScreen::PlaceCommandPanelButtons() {
  // Moves a control and keeps its size, so the art must be loaded first. A null control is
  // skipped.
  const auto place = [](toolkit::TDXControl* c, const toolkit::TUIRect& p, int32_t drop) {
    if (c) c->SetBounds(p.Left, p.Top + drop, c->Width, c->Height);
  };
  place(SpeedBar, Param("Speed"), 0);
  place(SelectionUndoButton, Param("SelectionUndo"), 0);
  place(SelectionRedoButton, Param("SelectionRedo"), 0);
  // The Arabian correction already applies at 1024, while WideScreenDrop begins above it. On a
  // 1280 by 1024 screen with the 768-line layout the log button drops 256, and 256 + 7 = 263 in
  // the Arabian look.
  const int32_t arabian = Arabian(ScreensState.GameScreen.ScreenType) && ScreenWidth() >= 1024 ? kArabianLogButtonDrop : 0;
  place(LogButton, Param("LogButton"), WideScreenDrop() + arabian);
}

void TGameScreen::PlaceHintPanel() {
  const toolkit::TUIRect& p = Param("HintPanel");
  const int32_t arabian = Arabian(ScreensState.GameScreen.ScreenType) && ScreenWidth() >= 1024 ? kArabianHintPanelDrop : 0;
  // Unlike the command panel buttons, the hint panel takes its size from the entry as well.
  SetBoundsOf(HintPanel, p.Left, p.Top + WideScreenDrop() + arabian, p.Width, p.Height);
}

void TGameScreen::PlaceFaceBoxes() {
  const toolkit::TUIRect& p = Param("FacePanel");
  TFaceBox* b1 = FaceBoxes[0];
  TFaceBox* b2 = FaceBoxes[1];
  TFaceBox* b3 = FaceBoxes[2];
  // The entry's Left and Width are the margins at the two ends of the row, not a box's bounds.
  // With a panel of 400, margins of 10 and splitters 6 wide at 200 and 300, box 1 is 10..200, box
  // 2 is 206..300 and box 3 is 306..390.
  SetBoundsOf(b1, p.Left, p.Top, Splitters[0]->Left - p.Left, p.Height);
  // The splitters keep their sideways position and take the boxes' vertical extent, replacing the
  // height from their picture.
  for (TDXSplitter* s : Splitters) s->SetBounds(s->Left, b1->Top, s->Width, b1->Height);
  const int32_t left2 = b1->Right() + Splitters[0]->Width;
  SetBoundsOf(b2, left2, b1->Top, Splitters[1]->Left - left2, b1->Height);
  const int32_t left3 = b2->Right() + Splitters[1]->Width;
  SetBoundsOf(b3, left3, b1->Top, FacePanel->Width - left3 - p.Width, b1->Height);
}

// --- Showing, hiding, painting ----------------------------------------------------------------

void TGameScreen::FormShow() {
  toolkit::TDXDesktop* desktop = toolkit::ToolkitState.Desktop;
  // The hook holds this screen, so FormHide must remove it when the screen goes out of use.
  if (desktop) desktop->OnPaint = [this](toolkit::TDXControl*) { RelayoutMapView(); };
  LogForm->Hide();
  // Chosen at each showing because the same screen can serve single and multiplayer games.
  const int32_t third = session::SessionValues.multiplayer_game ? game_command::Diplomacy : game_command::Objectives;
  ToolButtons[2]->SetCaptionId(third);
  // The order cursor: the software cursor shows the mouse layer while it exists,
  // and the frame draws the cursor the hover pass chose into it.
  if (session::OrderInput.MouseLayer == nullptr) session::InitMouseLayer();
  session::reset_mouse_cursor();
  // From here on RenderDirtyTree ties the panels' repainting to the map's.
  Shown = true;
}

void TGameScreen::FormHide() {
  // Removes the hook even if the desktop has gone on to other forms, since it refers to this
  // screen.
  if (toolkit::ToolkitState.Desktop) toolkit::ToolkitState.Desktop->OnPaint = nullptr;
  // The windows outside the game show the window's own arrow again.
  session::DoneMouseLayer();
  graphics::LoadCursorPicture(0);
  Shown = false;
}

void TGameScreen::RenderDirtyTree() {
  // If the map window is due for a redraw, the listed controls are marked as well, so that they
  // are painted again in the same pass. The marking has to precede the base call, which does the
  // rendering.
  if (Shown && GameWindow && GameWindow->RedrawCount != 0) {
    for (toolkit::TDXControl* c : {static_cast<toolkit::TDXControl*>(TopBar), static_cast<toolkit::TDXControl*>(MiniMap),
                                   static_cast<toolkit::TDXControl*>(InfoPanel), static_cast<toolkit::TDXControl*>(HintPanel),
                                   static_cast<toolkit::TDXControl*>(ResourcePanel),
                                   static_cast<toolkit::TDXControl*>(PauseButton),
                                   static_cast<toolkit::TDXControl*>(LogButton),
                                   static_cast<toolkit::TDXControl*>(FilmOverlays[0]),
                                   static_cast<toolkit::TDXControl*>(FilmOverlays[1])})
      c->Invalidate();
    for (toolkit::TDXImage* p : NationPanels) p->Invalidate();
  }
  TDXForm::RenderDirtyTree();
}

void TGameScreen::ToggleInterface() {
  TGameScreenState& st = ScreensState.GameScreen;
  st.InterfaceShown = !st.InterfaceShown;
  const bool shown = st.InterfaceShown;
  for (toolkit::TDXControl* c : std::initializer_list<toolkit::TDXControl*>{TopBar, FacePanel, MiniMap, InfoPanel,
                                                                              ResourcePanel, CommPanel, LogButton})
    SetVisibleIf(c, shown);
  // At most one nation panel comes back, the one of the current type.
  for (int32_t i = 0; i < 3; ++i) SetVisibleIf(NationPanels[i], shown && NationIndex(st.ScreenType) == i);
  if (!shown) {
    // The rectangle is saved before the window grows over the whole form; the other way round,
    // showing the interface again would restore the full size.
    st.SavedGameWindowRect = {GameWindow->Left, GameWindow->Top, GameWindow->Width, GameWindow->Height};
    SetBoundsOf(GameWindow, 0, 0, Width, Height);
  } else {
    const auto& r = st.SavedGameWindowRect;
    SetBoundsOf(GameWindow, r[0], r[1], r[2], r[3]);
  }
  // The map view's size must follow the window in both directions.
  RelayoutMapView();
}

// --- Texts ------------------------------------------------------------------------------------

void TGameScreen::ShowCommandHint(std::u16string_view text, uint32_t durationMs) {
  // An empty text is the way to take a hint down; its expiry is cleared with it.
  if (text.empty()) {
    GameWindow->HintExpiry = 0;
    HintLabel->Hide();
    return;
  }
  // A duration of 0 stores 0 and not a time. Otherwise the expiry is the clock plus the duration:
  // at 5000 a hint of 2000 ms ends at 7000.
  GameWindow->HintExpiry = durationMs == 0 ? 0 : toolkit::ToolkitNow() + durationMs;
  HintLabel->TextFlags = kHintTextFlags;
  HintLabel->Colour = kHintColour;
  HintLabel->HiColour = kHintHighlight;
  HintLabel->BoxColour = 0;
  const toolkit::TUIRect& p = Param("CommPanelHint");
  // The entry's Width is what is subtracted from the screen's width, not the label's own width.
  HintLabel->SetBounds(p.Left, p.Top + WideScreenDrop(), ScreenWidth() - p.Width, HintLabel->Height);
  HintLabel->SetCaption(text);
  // Room for three lines plus 2, whatever the length of the text. It is set after the caption so
  // that this height is the one that remains.
  HintLabel->Height = 3 * HintLabel->Canvas->FontHeight() + 2;
  HintLabel->Show();
}

void TGameScreen::AddChatLine(std::u16string_view text, int32_t kind) {
  // The newest line is entry 0. Copying runs from the old end, because the other direction would
  // spread entry 0 over the whole array; the oldest line drops out.
  for (int32_t i = kChatLines - 1; i > 0; --i) ChatLines[i] = ChatLines[i - 1];
  ChatLines[0] = {std::u16string(text), kind, toolkit::ToolkitNow() + kChatLineMs};
  // Stops at kChatLines, since later lines push out old ones.
  ChatCount = std::min(ChatCount + 1, kChatLines);
}

// The lines stack upwards: the caller passes the same runningHeight for each index, starting with
// the newest. With a base of 500 and heights of 14 and 28, the tops are 486 and 458.
void TGameScreen::LayoutChatLine(int32_t index, uint32_t now, int32_t& runningHeight) {
  TChatLogData& line = ChatLines[index];
  toolkit::TDXLabel* label = ChatLabels[index];
  // An empty line returns before the height is added, so it leaves no gap in the stack.
  if (line.text.empty()) {
    if (GameWindow->Visible) label->Hide();
    return;
  }
  label->TextFlags = kHintTextFlags;
  label->Colour = ChatKindColour(line.kind);
  label->HiColour = 0;
  label->BoxColour = 0;
  // Without a font these values stand: one line of width 0.
  int32_t lines = 1, widest = 0;
  if (const foundation::TDXFont* font = label->Canvas->Font) font->WrapText(line.text, kChatWrapWidth, nullptr, lines, widest);
  label->Caption = line.text;
  label->SetBounds(kChatLeft, label->Top, widest, lines * (label->Canvas->FontHeight() + 2));
  // Added before the top is computed, because the label's top lies its own height above the line
  // below.
  runningHeight += label->Height;
  label->Top = Param("CommPanelHint").Top - runningHeight + WideScreenDrop();
  // The signed difference survives a wrap of the 32-bit clock: with now at 0xFFFFFFFB and an
  // expiry of 5 it is -10, so the line is still shown. A plain comparison would drop it at once.
  if (static_cast<int32_t>(now - line.expiry) < 0) {
    label->Show();
  } else {
    label->Hide();
    // The emptied text makes later passes skip this line; in the present pass it still takes up
    // its height.
    line.text.clear();
  }
}

void TGameScreen::SetDebugLabel(int32_t index, std::u16string_view text) {
  // An index outside the labels is ignored, so callers need no check of their own.
  if (index < 0 || index >= kDebugLabels) return;
  toolkit::TDXLabel* label = DebugLabels[index];
  if (!label->Caption.empty() && label->Visible) label->Hide();
  // An empty text ends here with the label hidden, which is how a debug text is removed.
  if (text.empty()) return;
  label->SetCaption(text);
  // Aligns the label to the right edge. This follows SetCaption because the label sizes itself to
  // its text.
  label->Left = Width - label->Width;
  label->Show();
}

// --- The session's end ------------------------------------------------------------------------

void TGameScreen::CloseGame() {
  // The map view's object layer keeps no object of the ended session.
  if (graphics::layer16* objects = map::GetFrameObjLayer()) graphics::clear_layer(objects, 0);
  // Both kinds of pause are lifted, so a session ended while paused does not hand the pause on.
  session::LocalSession.pause_flag = false;
  session::LocalSession.tactical_pause = false;
  LastSelectionGroup = -1;
  ScreensState.FaceBar.RebuildRequested = true;
  // The panels forget the shown unit and look at the selection afresh.
  TSelectionInfoState& info = ScreensState.SelectionInfo;
  info.ForceRefresh = true;
  info.Info.SelectedId = 0;
  info.Info.SelectedKind = -1;
  // With no rows the panel draws its empty band and a press finds no pool; the stored rows are
  // replaced at the next update.
  ResourcePanel->RowCount = 0;
  FreeFaceTiles();
  // No hint of the ended mission is shown in the next one.
  ClearHints();
  toolkit::TToolkitState& tk = toolkit::ToolkitState;
  if (tk.HoverControl) {
    // The control is told that the pointer left while the shared pointer still names it.
    tk.HoverControl->MouseLeave();
    tk.HoverControl = nullptr;
  }
  tk.FocusedControl = nullptr;
  media::StopAllSounds();
  session::reset_mouse_cursor();
}

// --- The screen's life ------------------------------------------------------------------------

void ResetGameScreen() {
  // Overwrites the records and frees nothing, so the forms they point to must already be gone or
  // be owned elsewhere.
  ScreensState.GameScreen = TGameScreenState();
  ScreensState.PauseForm = TPauseFormState();
}

TGameScreen* CreateGameScreen() {
  // A second call returns the existing screen, so there is one screen at a time.
  if (ScreensState.GameScreen.Screen) return ScreensState.GameScreen.Screen;
  const int32_t w = ScreenWidth(), h = ScreenHeight();
  TGameScreen* screen = toolkit::NewControl<TGameScreen>(toolkit::ToolkitState.Desktop, 0, 0, w, h, u"GameScreen");
  ScreensState.GameScreen.Screen = screen;
  // The screen's forms on the desktop: the pause window, hidden.
  if (!ScreensState.PauseForm.Form) ScreensState.PauseForm.Form = CreatePauseForm(toolkit::ToolkitState.Desktop);
  return screen;
}

void DestroyGameScreen() {
  TGameScreen* screen = ScreensState.GameScreen.Screen;
  // Without a screen nothing is done, so calling this twice does no harm.
  if (!screen) return;
  session::DoneMouseLayer();
  DestroyPauseForm();
  FreeTopLayers();
  FreeFaceTiles();
  // The shared table is emptied while the boxes still exist, so that no pointer to a freed box
  // remains in it.
  ScreensState.FaceBar.Boxes = {};
  // The placeholders that hidden controls left behind, then the screen's own
  // controls, newest first (a control never frees its children).
  std::vector<toolkit::TDXControl*> placeholders;
  // Collects first and frees afterwards, since freeing during the walk could change the Children
  // list being read. It does not descend into a placeholder.
  const std::function<void(toolkit::TDXControl*)> collect = [&](toolkit::TDXControl* c) {
    for (toolkit::TDXControl* child : c->Children) {
      if (dynamic_cast<toolkit::TFakeControl*>(child))
        placeholders.push_back(child);
      else
        collect(child);
    }
  };
  collect(screen);
  for (toolkit::TDXControl* c : placeholders) c->Free();
  // The whole screen goes: no control leaves a stand-in behind it.
  for (auto it = screen->OwnedControls.rbegin(); it != screen->OwnedControls.rend(); ++it) {
    (*it)->LeaveFake = false;
    (*it)->Free();
  }
  // The list now holds freed pointers and must be emptied before the screen itself goes.
  screen->OwnedControls.clear();
  screen->LeaveFake = false;
  screen->Free();
  // Comes last, because the steps above still read the shared state this replaces with defaults.
  ResetGameScreen();
}

}  // namespace screens
