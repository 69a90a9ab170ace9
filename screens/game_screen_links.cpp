#include "screens/game_screen_links.h"

#include <algorithm>

#include "DUZA/builtins/builtins_hooks.h"
#include "foundation/foundation_hooks.h"
#include "foundation/game_tables.h"
#include "foundation/hook_ledger.h"
#include "graphics/graphics_hooks.h"
#include "map/drawers/map_drawers_hooks.h"
#include "map/view/effect_options.h"
#include "map/view/map_view_hooks.h"
#include "map/view/view_frame.h"
#include "graphics/graphics_hooks.h"
#include "screens/colour_dialogs.h"
#include "screens/face_bar.h"
#include "screens/faces/face_data.h"
#include "screens/face_images.h"
#include "screens/person_faces.h"
#include "screens/game_pacing.h"
#include "screens/game_screen.h"
#include "screens/game_text_layers.h"
#include "screens/command_icon_states.h"
#include "screens/command_icons.h"
#include "screens/command_panel.h"
#include "screens/info_panel.h"
#include "screens/minimap_panel.h"
#include "screens/plan_preview.h"
#include "screens/selection_info.h"
#include "screens/timed_hints.h"
#include "simulation/common_hints.h"
#include "simulation/simulation_hooks.h"
#include "simulation/speaker_caption.h"
#include "simulation/objects/world_links.h"
#include "simulation/objects/world_tables.h"
#include "simulation/objects/simulation_objects_hooks.h"
#include "session/order_issuing.h"
#include "session/session_hooks.h"
#include "toolkit/dx_event.h"
#include "toolkit/interface_parameters.h"
#include "toolkit/toolkit_hooks.h"
#include "screens/screens_state.h"

namespace screens {


void MarkInfoPanel(simulation::PQMUnit object, bool full) {
  TInfoPanelMarks* panel = ScreensState.GameScreen.MarkedInfoPanel;
  if (object == nullptr || panel == nullptr) return;
  if (object != panel->SelectedUnit && object != panel->FocusedUnit) return;
  panel->RefreshRequested = true;
  if (full) panel->FullRefreshRequested = true;
}

namespace {

bool ComposePersonFace(simulation::PQMUnit person, std::vector<uint16_t>& pixels16, std::vector<uint32_t>& pixels32,
                       int32_t& width, int32_t& height) {
  if (!person || person->kind != simulation::kKindPerson) return false;
  TXichtPortret* portrait = static_cast<simulation::TQMHuman*>(person)->portrait;
  return portrait && ComposeTalkingFace(*portrait, pixels16, pixels32, width, height);
}

// The world's requests to refresh parts of the game screen: the selection panel
// is rebuilt, the command panel shows its menu again, and a rebuild of the
// panels also refreshes the shown object's information in full.
void MarkScreenParts(uint32_t parts) {
  if ((parts & simulation::kRefreshSelectionPanel) != 0) ScreensState.SelectionInfo.SelectionChanged = true;
  TGameScreen* screen = ScreensState.GameScreen.Screen;
  if (screen == nullptr) return;
  const uint32_t command_parts =
      simulation::kRefreshPanels | simulation::kRefreshCommandDisplay | simulation::kRefreshResearchDisplay;
  if ((parts & command_parts) != 0 && screen->CommandButtons) screen->CommandButtons->RefreshRequested = true;
  if ((parts & simulation::kRefreshPanels) != 0) ScreensState.SelectionInfo.ForceRefresh = true;
}

// A display of one object or of the lists: the object's information panel (in
// full, or its cargo), or the command panel's build and factory lists.
void MarkInterfaceDisplay(int32_t what, simulation::PQMUnit object) {
  switch (what) {
    case simulation::kRefreshUnitPanel: MarkInfoPanel(object, true); return;
    case simulation::kRefreshCargo:
      if (object != nullptr) {
        MarkInfoPanel(object, false);
      } else if (TInfoPanelMarks* panel = ScreensState.GameScreen.MarkedInfoPanel) {
        panel->RefreshRequested = true;
      }
      return;
    case simulation::kRefreshBuildMenus:
    case simulation::kRefreshBuildLists:
    case simulation::kRefreshFactoryLists: MarkScreenParts(simulation::kRefreshCommandDisplay); return;
    default: return;
  }
}

// The panel of the interface element "Minimap" in the current screen mode.
bool MinimapPanelSize(int32_t& width, int32_t& height) {
  const toolkit::TUILayout* parameter = toolkit::FindUIParameter("Minimap");
  if (parameter == nullptr) return false;
  const toolkit::TUIRect& area = toolkit::CurrentUIEntry(*parameter);
  if (area.Width <= 0 || area.Height <= 0) return false;
  width = area.Width;
  height = area.Height;
  return true;
}

// A click on the minimap is a click on the map at that map pixel, in the view's
// coordinates; a release holds no button.
void MinimapMouse(int32_t x, int32_t y, int32_t buttons, bool release) {
  const foundation::TMapViewRecord& view = foundation::GameTables.MapView;
  const int32_t held = release ? buttons & ~(toolkit::shift_flag::Left | toolkit::shift_flag::Right) : buttons;
  session::mouse_event(x - view.x, y - view.y, held, 0);
}

}  // namespace

void InitGameScreenLinks() {
  // Ctrl+F8 shows or hides the panels of the game screen while it is up.
  foundation::SetHook(graphics::GraphicsHooks.game_screen_keys.toggle_panels, [] {
    TGameScreen* screen = ScreensState.GameScreen.Screen;
    if (screen && screen->Visible) screen->ToggleInterface();
  });
  foundation::SetHook(session::SessionHooks.screens.mission_ended, HandleMissionEnd);
  // The developer keys' dialogs (the main window opens them in developer mode only).
  foundation::SetHook(graphics::GraphicsHooks.game_screen_keys.show_colour_dialog, OpenColorDialog);
  foundation::SetHook(graphics::GraphicsHooks.game_screen_keys.show_developer_dialog, OpenTestDialog);
  foundation::SetHook(toolkit::ToolkitHooks.game_screen,
                      [] { return static_cast<toolkit::TDXForm*>(ScreensState.GameScreen.Screen); });
  foundation::SetHook(toolkit::ToolkitHooks.status_text, [](std::u16string_view text) {
    if (ScreensState.GameScreen.Screen) ScreensState.GameScreen.Screen->ShowCommandHint(text, 0);
  });
  foundation::SetHook(map::MapViewHooks.minimap.mouse_event, MinimapMouse);
  foundation::SetHook(map::MapViewHooks.minimap.panel_size, MinimapPanelSize);
  foundation::SetHook(map::MapViewHooks.minimap.invalidate_control, [] {
    if (ScreensState.GameScreen.Screen && ScreensState.GameScreen.Screen->MiniMapImage)
      ScreensState.GameScreen.Screen->MiniMapImage->Invalidate();
  });
  // The world's refresh requests, and its side messages on the command hint line
  // for as long as they ask.
  foundation::SetHook(simulation::SimulationHooks.refresh_screens, MarkScreenParts);
  foundation::SetHook(simulation::SimulationHooks.interface_refresh, MarkInterfaceDisplay);
  foundation::SetHook(foundation::FoundationHooks.message, [](std::u16string_view text, int32_t ms, int32_t) {
    if (ScreensState.GameScreen.Screen) ScreensState.GameScreen.Screen->ShowCommandHint(text, static_cast<uint32_t>(std::max(ms, 0)));
  });
  // Ctrl+F8 hides and shows the panels.
  foundation::SetHook(graphics::GraphicsHooks.game_screen_keys.toggle_panels, [] {
    if (ScreensState.GameScreen.Screen) ScreensState.GameScreen.Screen->ToggleInterface();
  });
  foundation::SetHook(simulation::SimulationObjectsHooks.unit_info, MarkInfoPanel);
  HookTopLayers();
  foundation::SetHook(map::MapDrawersHooks.anim_layer.compose_face, ComposePersonFace);
  foundation::SetHook(simulation::SimulationObjectsHooks.initialize_human_face, initialize_human_face);
  foundation::SetHook(simulation::SimulationObjectsHooks.free_object_faces, FreeObjectFaces);
  // The cached face pictures follow the world's object numbers: a changed face
  // is made anew on its next showing, a renumbered (hacked) vehicle takes its
  // picture to its new number.
  foundation::SetHook(simulation::SimulationHooks.free_face_image, FreeUnitFace);
  foundation::SetHook(simulation::SimulationHooks.move_face_image, MoveFaceImage);
  foundation::SetHook(simulation::SimulationObjectsHooks.add_hint,
                      [](const std::u16string& text, int32_t ms, int32_t kind, int32_t x, int32_t y) {
                        add_hint(text, ms, kind, y, x);
                      });
  foundation::SetHook(session::SessionHooks.screens.building_kind_of_command,
                      [](int32_t command) { return BuildingKindOfIcon(command); });
  foundation::SetHook(session::SessionHooks.screens.technology_of_command,
                      [](int32_t command) { return IconIndex(command) >= 0 ? IconTechnology(command) : 0; });
  // The world's speaker caption: the screen's subtitle switch and frame count
  // feed it; the map's talking face and dialogue labels show it.
  foundation::SetHook(simulation::SimulationHooks.subtitles_on,
                      [] { return map::MapViewData.EffectOptions[map::kEO_Subtitles] != 0; });
  foundation::SetHook(simulation::SimulationHooks.frame_counter,
                      [] { return map::MapViewData.MapViewState.view_frame_counter; });
  map::TAnimLayerHooks& anim = map::MapDrawersHooks.anim_layer;
  foundation::SetHook(anim.speaker,
                      [] { return simulation::object_by_number(simulation::SpeakerCaption.shown_speaker); });
  foundation::SetHook(anim.speech_playing, [] { return simulation::SpeakerCaption.shown_speaker != 0; });
  foundation::SetHook(anim.dialogue_name, [] { return simulation::SpeakerCaption.caption; });
  foundation::SetHook(anim.dialogue_speech, [] { return simulation::SpeakerCaption.subtitle; });
  foundation::SetHook(anim.radio, [] { return simulation::SpeakerCaption.shown_speaker != 0 && simulation::SpeakerCaption.radio; });
  // The world's common hints show on this screen's hint panel (add_hint above).
  foundation::SetHook(session::SessionHooks.screens.show_common_hint,
                      [](int32_t hint) { simulation::ShowCommonHint(hint); });
  // A script's campaign hint stays on the panel until the player throws it
  // away or the game ends; the script's parameter chooses its icon.
  foundation::SetHook(duza::BuiltinsHooks.show_hint,
                      [](const std::u16string& text, int32_t parameter) { add_hint(text, 0, parameter, -1, -1); });
}

void ResetGameScreenState() {
  FreeFaceTiles();
  ScreensState.FaceBar = TFaceBarState();
  FreeTopLayers();
  ResetFaceImages();
  ResetGamePacing();
  ResetGameScreen();
  ResetCommandIcons();
  ResetIconStates();
  ResetSelectionInfo();
  ResetPlanPreview();
  ResetTimedHints();
}

}  // namespace screens
