// The screens' owner record: the game screen with its panels' state (face bar,
// face images, command icons and their states, selection info, plan preview,
// timed hints, text layers, pacing, pause form) and the shell screens' state
// (file menu, loading screen, options screen, saved-game list).
//
// Each part keeps its type beside the code that uses it; only this record is
// extern. The "game screen links" row of the module table resets the game
// screen's parts (ResetGameScreenState); the shell screens' parts live as long as
// their forms. The in-game dialog forms and the face data are modules of their
// own with their own records.
#pragma once

#include "screens/command_icon_states.h"
#include "screens/colour_dialogs.h"
#include "screens/command_icons.h"
#include "screens/face_bar.h"
#include "screens/face_images.h"
#include "screens/file_menu.h"
#include "screens/game_pacing.h"
#include "screens/game_screen.h"
#include "screens/game_text_layers.h"
#include "screens/loading_screen.h"
#include "screens/options_screen.h"
#include "screens/pause_form.h"
#include "screens/plan_preview.h"
#include "screens/saved_game_list.h"
#include "screens/selection_info.h"
#include "screens/timed_hints.h"

namespace screens {

struct TScreensState {
  TGameScreenState GameScreen;          // the game screen, its type and art folders
  TGamePacing Pacing;                   // the frame tick's schedule
  TFaceBarState FaceBar;                // the face bar's tiles and highlights
  TFaceImagesState FaceImages;          // the face bar's cached portraits
  TCommandIconsState CommandIcons;      // the command buttons and hint icons
  TIconStatesState IconStates;          // the command icons' states of the selection
  TSelectionInfoState SelectionInfo;    // the info panel's selection lines
  TPlanPreviewState PlanPreview;        // the building plan under the pointer
  TTimedHintsState TimedHints;          // the hint panel's timed lines
  TGameTextLayersState TextLayers;      // the chat and message text layers
  TPauseFormState PauseForm;            // the pause form
  TFileMenuState FileMenu;              // the in-game file menu
  TLoadingScreenState LoadingScreen;    // the loading screen
  TOptionsScreenState OptionsScreen;    // the options screen
  TSavedGameListState SavedGameList;    // the saved-game list
  TColourDialogsState ColourDialogs;    // the developer colour and test dialogs
};
extern TScreensState ScreensState;

}  // namespace screens
