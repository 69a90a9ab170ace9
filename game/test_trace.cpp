#include "game/test_trace.h"
#include "game/campaign_trace.h"
#include "game/shell_trace.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>


#include "foundation/game_tables.h"
#include "foundation/pascal.h"
#include "graphics/graphics_hooks.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "macros/macro_slots.h"
#include "media/game_sounds.h"
#include "media/media_state.h"
#include "media/music_control.h"
#include "media/sound_player.h"
#include "multiplayer/game_hooks.h"
#include "screens/dialog_forms.h"
#include "screens/campaign_screens_state.h"
#include "screens/game_screen.h"
#include "screens/multi_debriefing.h"
#include "screens/options_screen.h"
#include "screens/screens_state.h"
#include "screens/screens_hooks.h"
#include "session/game_tick.h"
#include "session/hover_pass.h"
#include "session/order_input.h"
#include "session/session_hooks.h"
#include "session/sync_check.h"
#include "session/synchronised/session_values.h"
#include "simulation/grid_placement.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/object_table.h"
#include "simulation/world_digest.h"
#include "simulation/world_step.h"
#include "toolkit/desktop.h"
#include "toolkit/floating_hints.h"
#include "toolkit/keyboard_state.h"
#include "toolkit/main_window_services.h"
#include "toolkit/plain_controls.h"
#include "toolkit/template_controls.h"

namespace game {

namespace {

// The lines last printed, so that only changes are printed again.
struct TTestTrace {
  std::map<int32_t, std::string> people;
  std::string pointer;
  std::string selection;
  // Nothing is printed before the scripts' first popup.
  std::string objectives = "objectives hidden";
  int32_t tick_tens = -1;  // the tick's tens last printed
  std::string macros;
  std::string view;
  // Nothing is printed before the view's first glide.
  std::string glide = "view still";
  std::string computer;
  std::string cursor;
  std::string hint;
  std::string fallen;
  std::string music;
  std::string buildings;
  std::string chat;                    // the newest chat line
  std::string attitudes;               // the attitude table of the sides in play
  std::string speed;                   // the host's speed bar and the network's interval
  int32_t dialogue = 0;                // the dialogue handle last printed
  std::map<int32_t, int32_t> voices;   // each person's voice handle last printed
};

// How a sound handle plays: "file" when the player plays a sound file for it,
// "timed" for a line without its file (it lasts as long as its caption), and
// "silent" when nothing plays.
std::string HandleKind(int32_t handle) {
  const auto& timed = media::Media.player.timedHandles;
  if (std::find(timed.begin(), timed.end(), handle) != timed.end()) return "timed";
  return handle > 0 && media::SoundIsPlaying(handle) ? "file" : "silent";
}

void SayTrace(const std::string& line) {
  std::printf("QuelOGL: %s\n", line.c_str());
  std::fflush(stdout);
}

void SayIfChanged(std::string& last, std::string line) {
  if (line == last) return;
  last = std::move(line);
  SayTrace(last);
}

// The computer players' live macros, slot by slot: each kind's name and number,
// with what a registry sees, whether an attack fights yet, a move's front
// waypoint and a patrol's walkers.
std::string MacrosLine() {
  static constexpr const char* kNames[] = {"free", "base", "move", "registry", "defend", "attack",
                                           "patrol", "skirmish", "custom", "repair", "withdraw"};
  std::string line = "macros";
  for (int32_t i = 0; i < macros::Macros.used_count; ++i) {
    const macros::TMcSlot& slot = macros::McSlot(i);
    if (slot.kind == macros::kMcFree || slot.kind > macros::kMcLastKind) continue;
    line += std::string(" ") + kNames[slot.kind] + " " + std::to_string(slot.id);
    if (slot.registry) line += " sees " + std::to_string(slot.registry->registered.size());
    if (slot.attack) line += slot.attack->first_phase != 0 ? " roaming" : " fighting";
    if (slot.kind == macros::kMcMove) line += " waypoint " + std::to_string(slot.front_waypoint);
    if (slot.patrol) line += " walkers " + std::to_string(slot.patrol->members.size());
    if (slot.skirmish) {
      int32_t vehicles = 0;
      for (const macros::TMcSVehGroup& g : slot.skirmish->groups) vehicles += g.vehicles.count;
      line += " side " + std::to_string(slot.skirmish->side) + " vehicles " + std::to_string(vehicles);
    }
    line += ",";
  }
  return line;
}

// How near the computer players' people and vehicles came to the player's base:
// the smallest hex distance from a unit of a side that a skirmish macro plays to
// a building of the player's side; empty without such sides or buildings.
std::string ComputerLine() {
  const int32_t player = foundation::GameTables.PlayerSide;
  std::array<bool, simulation::kSideCount> computer{};
  bool any = false;
  for (int32_t i = 0; i < macros::Macros.used_count; ++i) {
    const macros::TMcSlot& slot = macros::McSlot(i);
    if (slot.skirmish && slot.skirmish->side > 0 && slot.skirmish->side < simulation::kSideCount) {
      computer[static_cast<size_t>(slot.skirmish->side)] = true;
      any = true;
    }
  }
  if (!any) return "";
  std::vector<simulation::PQMUnit> theirs, base;
  simulation::for_each_table_object([&](simulation::PQMUnit o) {
    if (o->placed == 0) return;
    if (o->side == player && o->kind == simulation::kKindBuilding) base.push_back(o);
    else if (computer[o->side] && (o->kind == simulation::kKindPerson || o->kind == simulation::kKindVehicle))
      theirs.push_back(o);
  });
  int32_t closest = -1;
  for (const simulation::PQMUnit a : theirs)
    for (const simulation::PQMUnit b : base) {
      const int32_t d = simulation::hex_distance(a->x, a->y, b->x, b->y);
      if (closest < 0 || d < closest) closest = d;
    }
  return closest < 0 ? "" : "computer closest " + std::to_string(closest);
}

void TraceFrame(TTestTrace& trace) {
  const foundation::TMapViewRecord& view = foundation::GameTables.MapView;
  const uint8_t side = foundation::GameTables.PlayerSide;
  std::string selection;
  simulation::for_each_table_object([&](simulation::PQMUnit o) {
    if (o->placed == 0) return;
    if (o->selected != 0) selection += (selection.empty() ? "" : ",") + std::to_string(o->cislo);
    if (o->kind != simulation::kKindPerson || o->side != side) return;
    SayIfChanged(trace.people[o->cislo], "person " + std::to_string(o->cislo) + " at " + std::to_string(o->x) + "," +
        std::to_string(o->y) + " drawn at " + std::to_string(o->draw_x - view.x) + "," +
        std::to_string(o->draw_y - view.y));
  });
  SayIfChanged(trace.selection, "selected " + selection);
  // The chat lines and the diplomacy of a multiplayer game: the newest line and
  // each side's attitude to sides 1 to 4 (a digit each, rows apart).
  if (session::SessionValues.multiplayer_game) {
    const screens::TGameScreen* screen = screens::ScreensState.GameScreen.Screen;
    if (screen && screen->ChatCount > 0) SayIfChanged(trace.chat, "chat " + foundation::WideToUtf8(screen->ChatLines[0].text));
    std::string table = "attitudes";
    for (size_t a = 1; a <= 4; ++a) {
      table += ' ';
      for (size_t b = 1; b <= 4; ++b) table += static_cast<char>('0' + foundation::GameTables.AttitudeTable[a][b]);
    }
    SayIfChanged(trace.attitudes, table);
    // The host's speed bar and the tick interval the server gave.
    if (screen && screen->SpeedBar && screen->SpeedBar->Visible && screens::ScreensHooks.network_tick_interval)
      SayIfChanged(trace.speed, "speed bar " + std::to_string(screen->SpeedBar->Position) + " interval " +
                                    std::to_string(screens::ScreensHooks.network_tick_interval()));
  }
  const int32_t tick = session::SessionValues.current_tick;
  if (tick / 10 != trace.tick_tens) {
    trace.tick_tens = tick / 10;
    SayTrace("at tick " + std::to_string(tick));
  }
  const screens::TDialogForm* popup = screens::DialogFormsState.popup.get();
  SayIfChanged(trace.objectives, popup && popup->Visible ? "objectives shown" : "objectives hidden");
  SayIfChanged(trace.macros, MacrosLine());
  // What sounds: the music's mood and whether its track plays, the dialogue
  // line and the people's voices as each begins.
  const media::TMusicState& music = media::Media.music;
  SayIfChanged(trace.music, "music mood " + std::to_string(music.currentMood) + " " + HandleKind(music.musicHandle));
  const int32_t dialogue = media::Media.sounds.caption.dialogueHandle;
  if (dialogue != trace.dialogue && dialogue > 0) SayTrace("dialogue " + HandleKind(dialogue));
  trace.dialogue = dialogue;
  simulation::for_each_table_object([&](simulation::PQMUnit o) {
    if (o->kind != simulation::kKindPerson || o->side != side) return;
    const int32_t voice = o->sound_slots[media::kSlotVoice - 1];
    int32_t& last = trace.voices[o->cislo];
    if (voice != last && voice > 0) SayTrace("voice of " + std::to_string(o->cislo) + " " + HandleKind(voice));
    last = voice;
  });
  // The buildings drawn in their sides' colours: each has its own palette.
  int32_t buildings = 0, coloured = 0;
  simulation::for_each_table_object([&](simulation::PQMUnit o) {
    const simulation::TQMBuilding* b = simulation::building_part(o);
    if (b == nullptr || o->placed == 0) return;
    ++buildings;
    coloured += b->base_palette != nullptr;
  });
  SayIfChanged(trace.buildings, "buildings coloured " + std::to_string(coloured) + " of " + std::to_string(buildings));
  const auto& corpses = simulation::RulesState.CorpseList;
  SayIfChanged(trace.fallen, "fallen " + std::to_string(std::distance(corpses.begin(), corpses.end())));
  // The floating hint over the hovered control, its lines joined by " / ".
  const toolkit::TDXHint* hint = toolkit::ToolkitState.FloatingHint;
  std::string hintText = hint != nullptr && hint->Visible ? foundation::WideToUtf8(hint->Text) : "";
  for (char& c : hintText)
    if (c == '\r' || c == '\n') c = '/';
  SayIfChanged(trace.hint, hintText.empty() ? "no hint" : "hint " + hintText);
  SayIfChanged(trace.view, "view at " + std::to_string(view.x) + "," + std::to_string(view.y));
  const session::TSessionClock& clock = session::GameTickState.Clock;
  SayIfChanged(trace.glide, clock.follow_object != 0 || (clock.glide_x != -1 && clock.glide_y != -1)
                                ? "view glides"
                                : "view still");
  if (std::string line = ComputerLine(); !line.empty()) SayIfChanged(trace.computer, std::move(line));
  const session::TOrderInput& in = session::OrderInput;
  if (in.MouseLayer != nullptr)
    SayIfChanged(trace.cursor, "cursor " + std::to_string(in.cursor_kind) + " variant " +
                                   std::to_string(in.cursor_variant));
  int32_t x = 0, y = 0;
  if (session::hex_at_screen(in.mouse_x, in.mouse_y, x, y)) {
    SayIfChanged(trace.pointer, "pointer at " + std::to_string(in.view_mouse_x) + "," +
        std::to_string(in.view_mouse_y) + " over hex " + std::to_string(x) + "," + std::to_string(y) +
        (simulation::hex_free_for_object(x, y) ? " free" : " taken"));
  }
}

// The world's digest at the end of every tick, before the frame's drawing and
// interface work can touch the objects; the window closes once the last tick
// asked for has run. A frame that runs several ticks prints each of them, so
// two runs print the same ticks whatever their frame timing.
struct TDigestTrace {
  int32_t last_tick = -1;
  int32_t stop_tick = 0;
  bool closing = false;
};

void DigestTick(TDigestTrace& trace) {
  const int32_t tick = session::SessionValues.current_tick;
  if (tick == trace.last_tick) return;
  trace.last_tick = tick;
  char line[96];
  std::snprintf(line, sizeof line, "tick %d digest %016" PRIx64 " %08x", tick, simulation::WorldStateDigest(),
                static_cast<uint32_t>(session::ComputeSyncChecksum()));
  SayTrace(line);
  if (tick >= trace.stop_tick && !trace.closing) {
    trace.closing = true;
    toolkit::CloseMainWindow();
  }
}

// A control's name for the trace: its own, else its first child's; "-" for none.
std::string ControlName(const toolkit::TDXControl* control) {
  if (control == nullptr) return "-";
  if (!control->Name.empty()) return foundation::WideToAnsi(control->Name);
  if (!control->Children.empty() && !control->Children.front()->Name.empty())
    return foundation::WideToAnsi(control->Children.front()->Name);
  return "?";
}

// What the multiplayer debriefing says of the game: its result and playing time.
std::string MultiDebriefingLine() {
  const screens::TMultiDebrief* d = screens::CampaignScreensState.multi_debriefing;
  if (!d || !d->Visible || !d->GameLabel || !d->TimeLabel) return "multi debriefing hidden";
  return "multi debriefing " + foundation::WideToAnsi(d->GameLabel->Caption) + " | " +
         foundation::WideToAnsi(d->TimeLabel->Caption);
}

}  // namespace

// While the options are the active form: the first two of its switches whose
// places (box and caption) meet, or "none".
std::string OptionsOverlapLine() {
  const screens::TOptiony* o = screens::ScreensState.OptionsScreen.Form;
  if (o == nullptr || toolkit::ToolkitState.ActiveForm != o) return "options overlap -";
  struct TPlace {
    const toolkit::TDXImageCheckbox* box;
    int32_t left, top, right, bottom;
  };
  std::vector<TPlace> places;
  for (const toolkit::TDXImageCheckbox* b : {o->SubtitlesBox, o->AutoObjectivesBox, o->RunAwayWoundedBox,
                                             o->RunAwayNonCombatBox, o->RunAwayVehiclesBox}) {
    int32_t top = b->Top, bottom = b->Top + b->Height;
    if (b->Label != nullptr) {
      top = std::min(top, b->Top + b->Label->Top);
      bottom = std::max(bottom, b->Top + b->Label->Top + b->Label->Height);
    }
    places.push_back({b, b->Left, top, b->Left + b->Width, bottom});
  }
  for (size_t i = 0; i < places.size(); ++i)
    for (size_t j = i + 1; j < places.size(); ++j) {
      const TPlace &a = places[i], &b = places[j];
      if (a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
        return "options overlap " + foundation::WideToUtf8(a.box->Caption) + " and " +
               foundation::WideToUtf8(b.box->Caption);
    }
  return "options overlap none";
}

void InstallShellTraceIfAsked() {
  if (std::getenv("QUEL_TEST_TRACE") == nullptr) return;
  std::function<bool()>& step = graphics::GraphicsHooks.main_frame;
  step = [frame = step, form = std::string(), mouse = std::string(), shell = std::string(),
          campaign = std::string(), debriefing = std::string("multi debriefing hidden"),
          keys = std::string("keys none"), options = std::string("options overlap -")]() mutable {
    const bool drawn = frame && frame();
    if (drawn) {
      const toolkit::TToolkitState& t = toolkit::ToolkitState;
      SayIfChanged(form, "form " + ControlName(t.ActiveForm) + " focus " + ControlName(t.FocusedControl));
      SayIfChanged(mouse, "mouse " + std::to_string(t.DesktopMouseX) + "," + std::to_string(t.DesktopMouseY));
      SayIfChanged(shell, ShellWindowsLine());
      SayIfChanged(campaign, CampaignScreensLine());
      SayIfChanged(debriefing, MultiDebriefingLine());
      // The shift keys held, as the windows read them (Ctrl starts a debug game).
      const uint8_t held = toolkit::HostKeyboardShift();
      std::string line = "keys";
      if (held & toolkit::shift_flag::Shift) line += " shift";
      if (held & toolkit::shift_flag::Ctrl) line += " ctrl";
      if (held & toolkit::shift_flag::Alt) line += " alt";
      SayIfChanged(keys, line == "keys" ? "keys none" : line);
      SayIfChanged(options, OptionsOverlapLine());
    }
    return drawn;
  };
}

// The grass sets loaded: the ground's grass shows only with them.
int32_t LoadedGrassSets() {
  int32_t loaded = 0;
  for (const auto& kinds : graphics::GraphicsSets.grass)
    for (const graphics::TGrassSets& g : kinds) loaded += g.normal.Loaded() + g.trampled.Loaded();
  return loaded;
}

void InstallTestTraceIfAsked() {
  if (std::getenv("QUEL_TEST_TRACE") != nullptr) SayTrace("grass sets " + std::to_string(LoadedGrassSets()));
  if (std::getenv("QUEL_TEST_TRACE") != nullptr)
    session::SessionHooks.multiplayer.frame = [people = TTestTrace{}]() mutable {
      multiplayer::MultiplayerFrameHook();  // the multiplayer module's own frame work goes on
      TraceFrame(people);
    };
  if (const char* digests = std::getenv("QUEL_TEST_DIGESTS")) {
    session::SessionHooks.multiplayer.tick_ended = [digest = TDigestTrace{.stop_tick = std::atoi(digests)}]() mutable {
      DigestTick(digest);
    };
  }
}

}  // namespace game
