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

// Process-wide switches of the running game that the report prints as they stand.
extern bool GodMode;
extern bool DeveloperMode;
extern int32_t InterfSide;
extern int32_t MultiCore;

// An operating-system fault (a signal turned into an error) with its record.
struct OsExceptionRecord {
  uint64_t address = 0;
  uint32_t code = 0;
  uint32_t flags = 0;
  std::vector<uint64_t> info;
};

using ReportValues = std::vector<std::pair<std::string, std::string>>;

// Set by the game: its multiplayer state lines, printed after "Multiplayer". A game
// report carries no "DuzaInfo" line.
extern std::function<ReportValues()> ErrorReportMultiplayerHook;
// Where the machine's description comes from (tests inject their own).
extern std::function<platform::SystemInfo()> ErrorReportSystemInfoHook;
extern std::function<uint32_t()> ErrorReportClockHook;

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
