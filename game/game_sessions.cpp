#include "game/game_sessions.h"

#include <exception>
#include <functional>

#include "foundation/game_tables.h"
#include "foundation/log_channels.h"
#include "game/game_replays.h"
#include "game/game_shell_state.h"
#include "game/test_trace.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/layers/sets/side_palettes.h"
#include "graphics/opengl/game_window.h"
#include "map/view/anim_ground.h"
#include "map/view/ground_layer.h"
#include "map/view/map_view.h"
#include "map/view/screen_sectors.h"
#include "screens/game_pacing.h"
#include "screens/game_screen.h"
#include "screens/game_window_control.h"
#include "session/local/local_state.h"
#include "session/mission_folders.h"
#include "session/saved_games.h"
#include "session/session_flow.h"
#include "session/synchronised/session_values.h"
#include "simulation/objects/object_table.h"
#include "simulation/unit_sight.h"
#include "simulation/world_step.h"
#include "screens/screens_state.h"

namespace game {

namespace {

// The game screen's art: the American interface.
constexpr int32_t kScreenNation = 1;

bool& ViewStarted() { return GameShellState.sessionViewStarted; }

void ForEachObject(const std::function<void(simulation::PQMUnit)>& visit) {
  const int32_t last = std::min<int32_t>(simulation::WorldState.ObjectTableCount, simulation::kMaxObjects);
  for (int32_t id = 1; id <= last; ++id)
    if (simulation::PQMUnit object = simulation::WorldState.ObjectTable[static_cast<size_t>(id)]) visit(object);
}

// The palettes made for the objects at the session's start go with them.
void ReleaseObjectPalettes() {
  ForEachObject([](simulation::PQMUnit object) {
    if (object->kind == simulation::kKindPerson) graphics::uvolni_palety_cloveka(static_cast<simulation::TQMHuman*>(object));
    if (object->kind == simulation::kKindVehicle) graphics::uvolni_palety_vozidla(static_cast<simulation::TQMVehicle*>(object));
    if (object->kind == simulation::kKindBuilding) graphics::uvolni_palety_budovy(static_cast<simulation::TQMBuilding*>(object));
  });
  for (simulation::TCorpse* corpse : simulation::RulesState.CorpseList) graphics::uvolni_paletu_mrtvoly(corpse);
}

}  // namespace

void ShowSessionInGameScreen(bool newMission) {
  screens::TGameScreen* screen = screens::CreateGameScreen();
  const int32_t type = screens::ScreenTypeFor(graphics::DisplayState.VirtualScreenWidth, kScreenNation);
  if (type != screens::ScreensState.GameScreen.LoadedScreenType) screen->LoadScreenType(type);
  screen->HideCursorPending = true;
  screen->SkipNextMapPaint = true;
  // Shown first: the screen takes its game mode and lays its map window out,
  // whose size the view then takes.
  screen->Show();
  foundation::TMapViewRecord& v = foundation::GameTables.MapView;
  if (newMission) {
    v.x = kFirstViewX;
    v.y = kFirstViewY;
  }
  v.width = v.scaledWidth = static_cast<uint16_t>(screen->GameWindow->Width);
  v.height = v.scaledHeight = static_cast<uint16_t>(screen->GameWindow->Height);
  map::MapViewData.SeeAll = 0;
  session::LocalSession.ViewingSide = foundation::GameTables.PlayerSide;
  // The view's start forgets the terrain sections the map named.
  const std::string sections = map::TerrainSectionsName();
  map::InitMapView();
  if (!sections.empty()) map::SetTerrainSections(sections);
  map::MapViewSessionStart();
  if (!map::SectorsExist()) map::BuildSectors();
  // A new mission's units look around at once; a saved game brings what they saw.
  if (newMission) simulation::RecomputeSight();
  PrepareObjectPictures();
  map::RequestViewRedraw();
  ViewStarted() = true;
  // Before the first tick: the chosen replay's state and lines, or the recorder.
  StartGameScreenReplay();
  session::SessionValues.session_running = true;
  screens::ResetGamePacing();
  InstallTestTraceIfAsked();
}

namespace {

// The game screen of a session that did not start goes with it: it may have
// been shown before the start failed, and the menu's screen mode cannot be
// shown beside it.
void HideGameScreen() {
  screens::TGameScreen* screen = screens::ScreensState.GameScreen.Screen;
  if (screen == nullptr || !screen->Visible) return;
  screen->CloseGame();
  screen->Hide();
}

// Runs an entry point; an error ends what it left and gives its text.
bool Guarded(const std::function<void()>& entry, std::string& error) {
  try {
    entry();
    return true;
  } catch (const std::exception& e) {
    error = e.what();
    foundation::WriteLog(4, "QuelOGL: " + error);
    EndGameScreenSession();
    session::EndGameSession();
    HideGameScreen();
    return false;
  }
}

}  // namespace

void PrepareObjectPictures() {
  // The palettes came with the session's start (the mission's or the save's
  // colour profile); the pictures load once and are shared by every object.
  ForEachObject([](simulation::PQMUnit object) {
    if (object->placed == 0) return;
    switch (object->kind) {
      case simulation::kKindPerson:
        graphics::priprav_grafiku_cloveka(static_cast<simulation::TQMHuman*>(object));
        break;
      case simulation::kKindVehicle: {
        auto* vehicle = static_cast<simulation::TQMVehicle*>(object);
        graphics::priprav_grafiku_vozidla(vehicle);
        if (vehicle->weapon != 0) graphics::priprav_grafiku_zbrane(vehicle->weapon);
        break;
      }
      case simulation::kKindBuilding:
        graphics::priprav_grafiku_budovy(static_cast<simulation::TQMBuilding*>(object));
        break;
      default:
        break;
    }
  });
  for (simulation::TCorpse* corpse : simulation::RulesState.CorpseList) graphics::priprav_grafiku_mrtvoly(corpse);
}

bool StartMissionInGameScreen(std::string_view name, std::string& error) {
  EndGameScreenSession();
  session::EndGameSession();
  // The mission folders of the program folder come after a mod, ahead of the archives.
  session::OpenLooseMissionFolders();
  return Guarded([&] {
    session::StartMission(name);
    ShowSessionInGameScreen(true);
  }, error);
}

bool StartCampaignInGameScreen(std::string_view saveName, int32_t choice, std::string& error) {
  EndGameScreenSession();
  session::EndGameSession();
  session::OpenLooseMissionFolders();
  return Guarded([&] {
    session::StartCampaignByName(saveName, choice);
    ShowSessionInGameScreen(true);
  }, error);
}

bool RestartInGameScreen(std::string& error) {
  const std::string mission = session::MissionFolders.mission_name;
  if (mission.empty()) {
    error = "No mission runs";
    return false;
  }
  EndGameScreenSession();
  return Guarded([&] {
    session::RestartMission();
    ShowSessionInGameScreen(true);
  }, error);
}

bool ChangeMapInGameScreen(std::string& error) {
  session::TChangeMapRequest request;
  if (!session::TakeChangeMapRequest(request)) {
    error = "No other map was asked for";
    return false;
  }
  EndGameScreenSession();
  session::EndGameSession();
  session::OpenLooseMissionFolders();
  return Guarded([&] {
    session::StartChangedMap(request);
    ShowSessionInGameScreen(true);
  }, error);
}

bool LoadSaveInGameScreen(std::string_view name, std::string& error) {
  // The whole save is checked before the running session is touched.
  try {
    session::CheckSavedGame(session::CheckSaveName(name));
  } catch (const std::exception& e) {
    error = e.what();
    foundation::WriteLog(4, "QuelOGL: the saved game is not loaded: " + error);
    return false;
  }
  EndGameScreenSession();
  session::EndGameSession();
  session::OpenLooseMissionFolders();
  return Guarded([&] {
    session::LoadSavedGame(name);
    ShowSessionInGameScreen(false);
  }, error);
}

void EndGameScreenSession() {
  if (!ViewStarted()) return;
  ViewStarted() = false;
  session::SessionValues.session_running = false;
  // The screen's end of a session (hints, sounds, the shown unit), also when a
  // restart, a load or another map follows.
  if (screens::TGameScreen* screen = screens::ScreensState.GameScreen.Screen) screen->CloseGame();
  map::DoneMapView();
  // The map's ground animations hold layers, which go with the map.
  map::FreeAllAnimGround();
  ReleaseObjectPalettes();
  session::EndGameSession();
  graphics::uvolni_palety_travy();
}

bool GameScreenSessionOpen() { return ViewStarted(); }

}  // namespace game
