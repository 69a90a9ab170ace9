// The error report written when a program ends because of an error.
//
// Error_Logs\ErrorLog<nnnn>.txt beside the program (the first free number from
// 0000) names the thread that failed and its text, the exception, the run's
// parameters (with any address to join masked), the mission state and the
// machine. The game writes it from its crash path and its exit watchdog, the
// editor when a worker left an error.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/system_info.h"

namespace foundation {

// An operating-system fault (a signal turned into an error) with its record.
struct OsExceptionRecord {
  uint64_t address = 0;
  uint32_t code = 0;
  uint32_t flags = 0;
  std::vector<uint64_t> info;
};

using ReportValues = std::vector<std::pair<std::string, std::string>>;

// The running mission's values the report prints.
struct TMissionState {
  // The mission's number and campaign, and the difficulty it is played at.
  int32_t mission_number = 0;
  int32_t mission_campaign = 0;
  int32_t game_difficulty = 0;
  // The script's switches: a video on, talk or action stopped, the end reached or allowed, a line skipped.
  bool ingame_video = false;
  bool stop_talking = false;
  bool stop_action = false;
  bool end_of_mission = false;
  bool end_the_mission_allowed = false;
  bool dialogue_skipped = false;
  int32_t last_title_ident = 0;
  int32_t last_title_unit = 0;
  int32_t last_title_radio = 0;
  std::u16string last_title;
  int32_t tick = 0;
};

// Where the scripts are: the last code position executed and the current script
// position text.
struct TScriptReport {
  int32_t lastDuza = 0;
  std::string positionText;
};


// Records the calling stack's return addresses once; kept until a report empties it.
void CaptureCallStack();
const std::vector<std::string>& CapturedStack();
void ClearCapturedStack();

// The next free report file (host path); creates Error_Logs\ beside the program.
std::string ErrorLogFileName();

// The command-line arguments in upper case joined by blanks, with "/J" and the two
// arguments after it replaced by "/j X X.X.X.X".
std::string ReportParams(const std::vector<std::string>& args);

// "%-22s : %s".
std::string ReportValueLine(std::string_view label, std::string_view value);

// The report's lines. currentException is the message of the exception being
// handled, empty when none; os is its fault record when it is an OS fault.
std::vector<std::string> BuildErrorReport(std::string_view message, std::string_view currentException,
                                          const OsExceptionRecord* os);

// Writes the report and, with showBox, tells the player where it is and opens it.
// Returns the file's host path. The current exception is taken when called from
// inside a handler.
std::string WriteErrorReport(std::string_view message, bool showBox,
                             const OsExceptionRecord* os = nullptr);

}  // namespace foundation
