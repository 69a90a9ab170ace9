// The sound, graphics and log built-ins: script sounds at hexes, the music's
// state, colour profiles and the terrain picture of the mission's folder, debug
// lines and the run-time log, and the built-ins old scripts still name.
//
// The gamma and brightness a script reads are this machine's display settings
// (the player's profile), not part of the world: a mission must not let them
// decide anything in a multiplayer game.
//
// A file a script names is one plain path component; the built-in adds the
// fixed extension and looks it up under the mission's folder only. Debug lines
// are limited per tick, so a script that logs in a loop cannot flood the disk.
#include <string>

#include "DUZA/builtin_state.h"
#include "DUZA/builtin_table.h"
#include "DUZA/builtins/builtins_module.h"
#include "DUZA/runtime_log.h"
#include "DUZA/script_report.h"
#include "DUZA/script_threads.h"
#include "foundation/errors.h"
#include "foundation/log_channels.h"
#include "foundation/pascal.h"
#include "foundation/path_names.h"
#include "foundation/process_helpers.h"
#include "graphics/layers/colour_profiles.h"
#include "graphics/layers/sets/side_palettes.h"
#include "toolkit/desktop.h"
#include "map/model/hex_geometry.h"
#include "map/view/terrain_sections.h"
#include "media/media_state.h"
#include "media/game_sounds.h"
#include "media/music_control.h"
#include "session/mission_folders.h"
#include "session/synchronised/session_values.h"
#include "simulation/map_bounds.h"

namespace duza {

namespace {

// The log channel of the scripts' debug lines, and its lines per tick at most.
constexpr int kDebugLogChannel = 11;
constexpr int32_t kDebugLinesPerTick = 100;
// Lists nested deeper than this are written as "[...]".
constexpr int32_t kMaxDebugDepth = 32;

// A value as the script debugger shows it.
void AppendDebugText(const TDuzaVar& v, std::string& out, int32_t depth) {
  switch (v.tag) {
    case kVarNone: out += "---"; break;
    case kVarInt: out += std::to_string(var_to_int(v)); break;
    case kVarReal: {
      std::string r = foundation::FloatToStrDot(var_to_real(v));
      if (r.find('.') == std::string::npos) r += ".0";
      out += r;
      break;
    }
    case kVarAddress: {
      // The four named scopes, else a local frame by its nesting level.
      static const char* const kScopes[] = {"QM", "GLOBAL", "EXPORT", "MODULE"};
      out += v.scope >= kScopeQm && v.scope <= kScopeModule ? std::string(kScopes[v.scope - kScopeQm])
                                                             : "VAR[" + std::to_string(v.scope) + "]";
      out += " " + std::to_string(v.word);
      break;
    }
    case kVarString: out += "\"" + var_to_text(v) + "\""; break;
    case kVarList: {
      if (depth >= kMaxDebugDepth) {
        out += "[...]";
        break;
      }
      out += "[";
      bool first = true;
      for (const TDuzaVar& e : v.Items()) {
        if (!first) out += ",";
        first = false;
        AppendDebugText(e, out, depth + 1);
      }
      out += "]";
      break;
    }
    default: out += "???";
  }
}

}  // namespace

std::string DuzaDebugText(const TDuzaVar& value) {
  std::string text;
  AppendDebugText(value, text, 0);
  return text;
}

namespace {

void DebugLog(TDuzaBuiltinCall& c) {
  TDuzaBuiltinState& s = DuzaBuiltinState;
  const int32_t tick = session::SessionValues.current_tick;
  if (s.debug_log_tick != tick) {
    if (s.debug_lines_dropped > 0)
      foundation::WriteLog(kDebugLogChannel, std::to_string(s.debug_lines_dropped) + " debug lines left out");
    s.debug_log_tick = tick;
    s.debug_lines_this_tick = 0;
    s.debug_lines_dropped = 0;
  }
  if (++s.debug_lines_this_tick > kDebugLinesPerTick) {
    ++s.debug_lines_dropped;
    return;
  }
  foundation::WriteLog(kDebugLogChannel, DuzaDebugText(c.Value(1)));
}

void Ignored(TDuzaBuiltinCall&) {}

void GetGraphicsGamma(TDuzaBuiltinCall& c) { set_var_int(c.result, toolkit::ToolkitState.Gamma); }
void GetGraphicsBrightness(TDuzaBuiltinCall& c) { set_var_int(c.result, toolkit::ToolkitState.Brightness); }

// --- Sounds and music ----------------------------------------------------------------------

int32_t PlayAtHex(TDuzaBuiltinCall& c, bool loop) {
  std::string name = c.Text(3);
  media::find_dialog_sound(name);
  int32_t x = -100, y = -100;
  if (!simulation::hex_out_of_map(c.Int(1), c.Int(2))) {
    const map::TPoint at = map::hex2pixel(c.Int(1), c.Int(2));
    x = at.x;
    y = at.y;
  }
  return media::play_sound_xy(name + ".wav", x, y, loop);
}
void PlaySoundXY(TDuzaBuiltinCall& c) { PlayAtHex(c, false); }
void PlaySoundXYLoop(TDuzaBuiltinCall& c) { set_var_int(c.result, PlayAtHex(c, true)); }
void StopSound(TDuzaBuiltinCall& c) { media::StopScriptSound(c.Int(1)); }

void ObsoleteMusic(TDuzaBuiltinCall& c) {
  if (foundation::ProcessState.isEditorProgram)
    DuzaRuntimeError(&c.thread, std::string(DuzaBuiltinName(c.number).name) + ": obsolete DUZA function not supported.");
}

void MusicIsPlaying(TDuzaBuiltinCall& c) {
  set_var_bool(c.result, media::MusicPlaying() || !media::Media.music.pendingTrack.empty());
}

// --- Files of the mission's folder ---------------------------------------------------------

// The data-chain name of a file the script names in the mission's folder, with
// the fixed extension; a name that is not one plain component is an error.
std::string MissionFile(const std::string& name, const char* extension) {
  if (!foundation::IsPlainComponent(name)) throw foundation::EBadName("bad file name '" + name + "'");
  const std::string file = name + extension;
  return session::MissionFolder(session::MissionFolders.mission_name) + file;
}

void LoadColorsTXT(TDuzaBuiltinCall& c) {
  graphics::load_color_profiles(MissionFile(c.Text(1), ".txt"), false, true);
  graphics::priprav_palety_vsech_jednotek();
  graphics::priprav_palety_travy();
}
void CacheColorsTXT(TDuzaBuiltinCall& c) { graphics::cache_color_profile(MissionFile(c.Text(1), ".txt")); }
void LoadPNGOverride(TDuzaBuiltinCall& c) { map::LoadPNGOverrideImage(MissionFile(c.Text(1), ".png")); }

void AddToLog(TDuzaBuiltinCall& c) {
  if (foundation::ProcessState.isEditorProgram && DuzaBuiltinState.enable_addtolog) DuzaLogLine(&c.thread, c.Text(1));
}

}  // namespace

void RegisterSoundAndLogBuiltins() {
  DuzaRegisterBuiltin(359, DebugLog);
  DuzaRegisterBuiltin(360, Ignored);  // DebugLogAll
  DuzaRegisterBuiltin(361, Ignored);  // MultiplayerCRC
  DuzaRegisterBuiltin(362, GetGraphicsGamma);
  DuzaRegisterBuiltin(363, Ignored);  // SetGraphicsGamma
  DuzaRegisterBuiltin(364, GetGraphicsBrightness);
  DuzaRegisterBuiltin(365, Ignored);  // SetGraphicsBrightness
  DuzaRegisterBuiltin(366, PlaySoundXY);
  for (int32_t n = 367; n <= 371; ++n) DuzaRegisterBuiltin(n, ObsoleteMusic);
  DuzaRegisterBuiltin(372, MusicIsPlaying);
  DuzaRegisterBuiltin(544, LoadColorsTXT);
  DuzaRegisterBuiltin(547, LoadPNGOverride);
  DuzaRegisterBuiltin(552, CacheColorsTXT);
  DuzaRegisterBuiltin(557, PlaySoundXYLoop);
  DuzaRegisterBuiltin(558, StopSound);
  DuzaRegisterBuiltin(561, AddToLog);
}

}  // namespace duza
