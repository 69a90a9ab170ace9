// The game screen's frame tick: the simulation ticks that are due, the frame
// step of the map view, then the panels (see game_pacing.h for the pacing).
#include <algorithm>
#include <utility>
#include <vector>

#include "DUZA/builtin_state.h"
#include "graphics/opengl/game_window.h"
#include "foundation/display_clock.h"
#include "graphics/opengl/tick_timer_system.h"
#include "platform/clock.h"
#include "platform/host_window.h"
#include "platform/window_messages.h"
#include "screens/command_icon_states.h"
#include "screens/command_panel.h"
#include "screens/face_bar.h"
#include "screens/game_pacing.h"
#include "screens/game_panels.h"
#include "screens/game_screen.h"
#include "screens/help_viewer.h"
#include "screens/game_window_control.h"
#include "screens/hint_panel.h"
#include "screens/info_panel.h"
#include "screens/screens_hooks.h"
#include "screens/selection_info.h"
#include "screens/timed_hints.h"
#include "session/game_tick.h"
#include "session/hover_pass.h"
#include "session/order_input.h"
#include "session/local/local_state.h"
#include "session/selection.h"
#include "session/session_flow.h"
#include "session/sync_check.h"
#include "screens/multi_debriefing.h"
#include "session/session_hooks.h"
#include "session/synchronised/session_values.h"
#include "session/view_movement.h"
#include "simulation/speaker_caption.h"
#include "simulation/target_actions.h"
#include "toolkit/images.h"
#include "toolkit/plain_controls.h"
#include "toolkit/template_controls.h"
#include "screens/screens_state.h"

namespace screens {

namespace {

// The least time between two rebuilds of the info panel.
constexpr uint32_t kInfoRefreshMs = 200;
// The modal result the frame gives a form that stands in the way of a
// multiplayer game's end.
constexpr int32_t kMultiplayerEndResult = 486;
void SetVisibleOf(toolkit::TDXControl* control, bool visible) {
  if (control && control->Visible != visible) control->SetVisible(visible);
}

// A hidden placeholder among the children is freed; every other child that
// leaves one is invalidated, so what is drawn over the map repaints each frame.
void FreeHiddenFakeControls(toolkit::TDXControl* control) {
  std::vector<toolkit::TDXControl*> hidden;
  for (toolkit::TDXControl* child : control->Children) {
    if (!child->Visible && dynamic_cast<toolkit::TFakeControl*>(child))
      hidden.push_back(child);
    else if (child->LeaveFake)
      child->Invalidate();
  }
  for (toolkit::TDXControl* child : hidden) child->Free();
}

bool InGameMode() { return duza::DuzaBuiltinState.ingame_video; }

}  // namespace

TFaceBarFrame GameFaceBarFrame(uint32_t now, bool logShown) {
  TFaceBarFrame faces;
  faces.now = now;
  faces.logShown = logShown;
  faces.mainUnit = session::main_unit();
  // A link order (9) waiting for its target shows every operator's count.
  faces.orderWaitsForLinks =
      session::get_order_mode() == session::kOrderModePending && session::OrderInput.pending_action == simulation::at_link;
  return faces;
}

void TGameScreen::Tick() {
  session::TSessionValues& values = session::SessionValues;
  session::TLocalSession& local = session::LocalSession;
  // The frame's time on the display clock, which the world's display stamps
  // (hit flashes, alerts) and the face bar read.
  foundation::DisplayClock.now_ms = platform::TickCountMilliseconds();
  if (!values.session_running) {
    graphics::TickTimerSystem().Tick(true);
    return;
  }
  FreeHiddenFakeControls(this);
  FreeHiddenFakeControls(GameWindow);
  // The answer to a lost mission (restart, quick restart, load) starts the next
  // session, which clears the end code; refused, the game closes below.
  if (PendingCommand != 0 && Enabled) {
    Command(std::exchange(PendingCommand, 0));
    if (values.end_of_mission == 0) return;
  }
  if (values.end_of_mission != 0 && Enabled) {
    if (HelpForm && HelpForm->Visible && HelpForm->IsModal) {
      HelpForm->ModalResult = 1;
      return;
    }
    CloseGame();
    values.session_running = false;
    Hide();
    // The player's multiplayer game is over: it leaves the game, which goes
    // on for the others without it.
    if (values.multiplayer_game && session::SessionHooks.multiplayer.game_ended)
      session::SessionHooks.multiplayer.game_ended();
    // A multiplayer game that its script ended, or that fell out of step, ends
    // with the score table and the sides' graphs.
    const int32_t end = values.end_of_mission;
    if (values.multiplayer_game && (end == session::kMissionEndWon || end == session::kMissionEndMultiplayerLost ||
                                    end == session::kSyncLostCode))
      ShowMultiDebriefing(end == session::kMissionEndWon, end == session::kSyncLostCode);
    if (ScreensHooks.return_to_menu) ScreensHooks.return_to_menu();
    return;
  }
  // A script's ChangeMap: the session ends and the requested mission starts.
  if (session::SessionFlow.change_map_requested && Enabled && ScreensHooks.change_map) {
    ScreensHooks.change_map();
    return;
  }
  toolkit::TDXForm* active = toolkit::ToolkitState.ActiveForm;
  if (values.end_of_mission != 0 && session::SessionValues.multiplayer_game && !Enabled && active && active->Visible &&
      active->IsModal) {
    active->ModalResult = kMultiplayerEndResult;
    return;
  }
  if (session::SessionHooks.multiplayer.frame) session::SessionHooks.multiplayer.frame();
  const uint32_t now = platform::TickCountMilliseconds();
  PacePausedSchedule(ScreensState.Pacing, local.pause_flag, now);
  for (toolkit::TDXColorPanel* overlay : FilmOverlays)
    if (overlay) overlay->SetVisible(InGameMode() || values.current_tick == 0);

  const bool ticksAbove = ScreensHooks.ticks_run_above && ScreensHooks.ticks_run_above();
  TPacingResult paced;
  if (!local.pause_flag && !ticksAbove) {
    paced = PaceFrame(ScreensState.Pacing);
    // A tick that ran to the end of its round lets the system cursor hide.
    if (paced.ticks_done > 0) HideCursorPending = false;
    if (paced.session_ended) return;
  }
  // The view scrolls by the frame's time, a 15 ms step per 10 ms (the editor's
  // game loop scrolls in its own passes).
  if (!ticksAbove) {
    const int32_t steps = TakeScrollSteps(ScreensState.Pacing, TakeFrameTime(ScreensState.Pacing, now));
    for (int32_t i = 0; i < steps; ++i) session::scroll_view_step(kScrollStepMs);
  }
  // The speaker's caption and face follow the line that plays, once a frame,
  // before the map shows the speaker's mark.
  simulation::update_speaker_caption();
  if (Visible && !ticksAbove && (paced.tick_due || local.pause_flag)) session::UpdateGameFrame();
  // The cursor the hover pass chose, into the mouse layer, every frame.
  if (Visible) session::draw_mouse_cursor();
  InterfaceWork(platform::TickCountMilliseconds());
}

void HandleMissionEnd(int32_t endCode) {
  TGameScreen* screen = ScreensState.GameScreen.Screen;
  switch (endCode) {
    case session::kMissionEndRestart:
    case session::kMissionEndQuickRestart:
    case session::kMissionEndLoadGame:
      if (screen)
        screen->PendingCommand = endCode == session::kMissionEndRestart        ? game_command::RestartMission
                                 : endCode == session::kMissionEndQuickRestart ? game_command::ReloadTempSave
                                                                               : game_command::LoadGame;
      return;
    case session::kMissionEndWon:
    case session::kMissionEndExtraordinary:
    case session::kMissionEndAborted:
    case session::kMissionEndLeave:
      if (!ScreensHooks.leave_game_mode) return;
      if (screen) screen->Hide();
      ScreensHooks.leave_game_mode();
      return;
    default:
      return;
  }
}

void TGameScreen::UpdateCommandPanels(bool shiftHeld) {
  ScreensState.TimedHints.PanelWidth = HintPanel->Width;
  AgeHints();
  UpdateCommandIcons(shiftHeld);
  // The world marked the shown object's panel for a full refresh.
  if (InfoPanel->FullRefreshRequested) ScreensState.SelectionInfo.ForceRefresh = true;
  InfoPanel->RefreshRequested = InfoPanel->FullRefreshRequested = false;
  UpdateSelectionPanel();
  // A changed selection rebuilds the info panel at most every 200 ms; a small
  // change only redraws it.
  TSelectionInfoState& info = ScreensState.SelectionInfo;
  const uint32_t now = ScreenClockMs();
  if (info.SelectionChanged) {
    info.SelectionChanged = false;
    info.SmallChange = false;
    InfoRefreshPending = true;
  }
  if (InfoRefreshPending && now - LastInfoRefresh > kInfoRefreshMs) {
    LastInfoRefresh = now;
    InfoRefreshPending = false;
    InfoPanel->Refresh();
    InfoPanel->Invalidate();
  } else if (info.SmallChange) {
    InfoPanel->Invalidate();
  }
  if (SubInfoPanels[0]) SubInfoPanels[0]->Invalidate();
  CommandButtons->FollowMenu(ScreensState.IconStates.CommandMenuNode, shiftHeld);
}

void TGameScreen::InterfaceWork(uint32_t now) {
  const TGameScreenState& st = ScreensState.GameScreen;
  UpdateCommandPanels(platform::IsKeyDown(platform::vk::Shift));
  GameWindow->Invalidate();
  int32_t running = 0;
  for (int32_t i = 0; i < ChatCount; ++i) {
    LayoutChatLine(i, now, running);
    if (ChatLabels[i]->Visible) ChatLabels[i]->Invalidate();
  }
  const bool nation = st.ScreenType >= 1 && st.ScreenType <= 9;
  if (nation && SubMiniMaps[0]) SubMiniMaps[0]->Invalidate();
  if (nation) NationPanels[static_cast<size_t>((st.ScreenType - 1) % 3)]->Invalidate();
  TopBar->Invalidate();
  ResourcePanel->Invalidate();
  HintLabel->Invalidate();
  if (GameWindow->HintExpiry != 0 && static_cast<int32_t>(now - GameWindow->HintExpiry) >= 0) {
    GameWindow->HintExpiry = 0;
    HintLabel->Hide();
  }
  LogButton->Invalidate();
  HintPanel->Invalidate();
  // The hint panel shows only while there are hints.
  SetVisibleOf(HintPanel, !ScreensState.TimedHints.Hints.empty());
  UpdateFaceBar(GameFaceBarFrame(now, LogForm->Visible));
  const bool speedShown = !session::SessionValues.multiplayer_game || (ScreensHooks.is_host && ScreensHooks.is_host());
  SetVisibleOf(SpeedBar, speedShown && SpeedBar->Enabled);
  SetVisibleOf(PausedLabel, session::LocalSession.tactical_pause);
  for (TDXSplitter* s : Splitters) SetVisibleOf(s, !LogForm->Visible);
  if (session::SessionValues.multiplayer_game) {
    // The host's bar follows the server's interval when that changes (or the
    // session set the speed option anew). The option takes the bar's speed
    // first, so the change handler, which the toolkit calls for this setting
    // too, sends no step: a step from here would slow the game by itself on
    // every start (option 4 against the bar's 2 at 35 ms), and a step sent
    // from the bar is not undone while the server's answer is on its way.
    if (speedShown && ScreensHooks.network_tick_interval) {
      const int32_t interval = ScreensHooks.network_tick_interval();
      int32_t& option = session::SessionValues.game_speed;
      if (interval != NetworkIntervalShown || option != SpeedBar->Position) {
        NetworkIntervalShown = interval;
        option = std::clamp(SpeedFromNetworkInterval(interval), SpeedBar->Min, SpeedBar->Max);
        SpeedBar->SetPosition(option);
      }
    }
  } else if (SpeedBar->Position != session::SessionValues.game_speed) {
    SpeedBar->SetPosition(session::SessionValues.game_speed);
  }
  if (InGameMode())
    for (toolkit::TDXColorPanel* overlay : FilmOverlays) overlay->Invalidate();
}

void TGameScreen::SpeedBarChanged() {
  if (SpeedBar) GameSpeedBarChanged(SpeedBar->Position);
}

}  // namespace screens
