// What the foundation asks of the folders above it.
//
// The foundation knows no session, script, window or multiplayer code: the error
// report's lines about them, the texts shown to the player, the process end and
// a missing archive go up through these hooks. The module that owns the answer
// sets its hook at its start (a row of engine/engine_modules.cpp) and empties it
// at its end; the programs' main blocks set the rest.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "foundation/error_report.h"

namespace foundation {

struct TFoundationHooks {
  // The start-up's steps of the folders above (GlobalInit runs them in this
  // order). Empty: the step is left out.
  // Graphics: the interface fonts (the Unicode ones for Japanese).
  std::function<void()> create_ui_fonts;
  // Session: the query dialogs' button captions.
  std::function<void()> init_dialog_buttons;
  // Toolkit: the missing-archive prompt, the interface definitions.
  std::function<void()> start_user_interface;
  // Media: the sound paks of the sound chain.
  std::function<void()> sound_setup_paks;
  // The process-wide text listener. Empty: the texts go nowhere.
  std::function<void(std::string_view text)> text;
  // The game screens' handler of side messages (text, a, b), registered by the
  // game screens; while empty, side messages go nowhere.
  std::function<void(std::u16string_view text, int32_t a, int32_t b)> message;
  // Set by the game: its multiplayer state lines, printed after "Multiplayer". A game
  // report carries no "DuzaInfo" line. Empty: no multiplayer lines.
  std::function<ReportValues()> report_multiplayer;
  // Where the machine's description comes from (tests inject their own); the
  // platform's reader by default. Empty: an empty description.
  std::function<platform::SystemInfo()> report_system_info = platform::ReadSystemInfo;
  // The processor clock in MHz, the platform's measurement by default. Empty: 0.
  std::function<uint32_t()> report_clock = platform::MeasureCpuClockMHz;
  // Set by the session: the running mission's state. While empty the report takes
  // the mission number and campaign of the game tables and 0 for the rest.
  std::function<TMissionState()> report_mission;
  // Set by the script engine; while empty the report prints 0 and an empty position.
  std::function<TScriptReport()> report_script;
  // The one way library code ends the process: FatalError and EndProcess flush the
  // logs and then call this hook, when set, with the exit code and the fatal
  // message (empty for EndProcess) before anything is shown or ended. Tests and
  // fuzz targets set one that throws, so that a stop on bad data becomes an
  // exception they catch; when the hook returns, the process ends as above.
  std::function<void(int exitCode, std::string_view message)> process_end;
  // Called with an archive name when a link cannot find its archive; the interface
  // definitions set it. Empty: the registry shows "Error: Unable to find QMP <name>".
  std::function<void(const std::string& archiveName)> archive_missing;
};
extern TFoundationHooks FoundationHooks;

}  // namespace foundation
