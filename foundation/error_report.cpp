/*
 * Gathers the state of a failing run into text lines and writes them to a numbered log file.
 * WriteErrorReport drives the work: it captures the stack, takes the current exception's message,
 * picks a free file name, builds the lines, writes them and, if asked, shows a box.
 * BuildErrorReport reads the process, mod, mission and script state, partly through
 * FoundationHooks, and has a fallback for each hook that is not set. The captured stack is shared
 * state in ProcessState, so it outlives the call that recorded it.
 */
#include "foundation/error_report.h"

#include <execinfo.h>

#include <cstdio>
#include <exception>

#include "foundation/command_line.h"
#include "foundation/damaged_data.h"
#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/mod_state.h"
#include "foundation/pascal.h"
#include "foundation/process_helpers.h"
#include "foundation/worker_mailboxes.h"
#include "platform/host_files.h"
#include "platform/host_paths.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "foundation/data_chain_state.h"
#include "foundation/foundation_hooks.h"

namespace foundation {

TFoundationHooks FoundationHooks;

namespace {

// The captured stack, in the process's owner record.
std::vector<std::string>& stackAddresses = ProcessState.capturedStack;
// Holds the same addresses as the list, each followed by a semicolon, so the two are filled and
// cleared together.
std::string& stackJoined = ProcessState.capturedStackJoined;

const char* Bool(bool b) { return b ? "True" : "False"; }

void Heading(std::vector<std::string>& lines, const std::string& title) {
  lines.push_back(title);
  lines.push_back(std::string(title.size(), '-'));
}

void Value(std::vector<std::string>& lines, std::string_view label, std::string_view value) {
  lines.push_back(ReportValueLine(label, value));
}

// The failing thread's name and text: the last mailbox in report order that holds
// a text, else "Unknown" with the caller's message.
std::pair<std::string, std::string> ErrorSource(std::string_view message) {
  std::pair<std::string, std::string> source{"Unknown", std::string(message)};
  for (int i = 0; i < kWorkerMailboxCount; ++i) {
    // The text is copied once, so the test for empty and the stored value agree even if the
    // mailbox changes in between.
    std::string t = WorkerMailbox(i).Text();
    // A later text overwrites an earlier one, which is why the loop does not stop at the first
    // mailbox that holds something.
    if (!t.empty()) source = {WorkerMailbox(i).threadName(), std::move(t)};
  }
  return source;
}

// Drops a final ".0" so that whole version numbers print plainly: "2.0" becomes "2", while "1.05"
// stays as it is.
std::string NumberText(double v) {
  std::string t = FloatToStrDot(v);
  if (t.size() > 2 && t.compare(t.size() - 2, 2, ".0") == 0) t.resize(t.size() - 2);
  return t;
}

}  // namespace

std::string ReportValueLine(std::string_view label, std::string_view value) {
  std::string line(label);
  // Pads short labels so that the colons line up: "ModVer" gets 16 blanks. A label of 22
  // characters or more is kept whole, so the 23 characters of "end_the_mission_allowed" push its
  // colon one place to the right.
  if (line.size() < 22) line.append(22 - line.size(), ' ');
  line += " : ";
  line += value;
  return line;
}

void CaptureCallStack() {
  // A stack captured earlier wins. Without this return, the call in WriteErrorReport would add its
  // own frames to the ones already recorded.
  if (!stackAddresses.empty()) return;
  stackJoined.clear();
  void* frames[64];
  // The limit of 64 counts this function too, so at most 63 callers are listed and deeper ones are
  // cut off.
  const int n = backtrace(frames, 64);
  // Frame 0 is this function: the list starts at its caller.
  for (int i = 1; i < n; ++i) {
    const std::string a = IntToHex(reinterpret_cast<uintptr_t>(frames[i]), 16);
    stackAddresses.push_back(a);
    stackJoined += a + ";";
  }
}

const std::vector<std::string>& CapturedStack() { return stackAddresses; }

void ClearCapturedStack() {
  stackAddresses.clear();
  stackJoined.clear();
}

std::string ErrorLogFileName() {
  const std::string folder = platform::ResolveHostPath(platform::ProgramFolder() + "Error_Logs/");
  platform::CreateHostFolders(folder);
  for (int n = 0;; ++n) {
    std::string digits = IntToStr(n);
    // Pads to four digits, so 7 gives ErrorLog0007.txt. From 10000 on the name just grows longer,
    // so the search needs no upper limit.
    if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
    const std::string name = folder + "ErrorLog" + digits + ".txt";
    if (!platform::HostFileExists(name)) return name;
  }
}

std::string ReportParams(const std::vector<std::string>& args) {
  std::string out;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string a = UpperCase(args[i]);
    if (a == "/J") {
      a = "/j X X.X.X.X";
      // Steps over the two arguments that the mask stands for. For "-a", "/j", "b", "c" the index
      // goes from 1 to 3, the loop's own step ends the list, and the result is "-A /j X X.X.X.X".
      // When fewer than two arguments follow, the index passes the end and the loop stops.
      i += 2;
    }
    if (!out.empty()) out += ' ';
    out += a;
  }
  return out;
}

std::vector<std::string> BuildErrorReport(std::string_view message, std::string_view currentException,
                                          const OsExceptionRecord* os) {
  std::vector<std::string> lines;
  Heading(lines, "General Info");
  Value(lines, "Application", ProcessState.applicationTitle);
  Value(lines, "Version", ProcessState.versionText);
  lines.emplace_back();
  Value(lines, "ModName", DataChain.modDisplayName);
  Value(lines, "ModDir", DataChain.modName);
  Value(lines, "ModVer", DataChain.modVersionText + " (" + NumberText(DataChain.modVersionNumber) + ")");

  const auto [errorType, errorText] = ErrorSource(message);
  lines.emplace_back();
  Value(lines, "ErrorType", errorType);
  Value(lines, "ErrorText", errorText);
  lines.emplace_back();

  // An empty text means that no exception is being handled, or that its message is empty; both
  // print as "None".
  Value(lines, "Exception", currentException.empty() ? std::string("None") : std::string(currentException));
  if (os) {
    Value(lines, "EAddress", IntToHex(os->address, 8));
    Value(lines, "ECode", IntToStr(os->code));
    Value(lines, "EFlags", IntToStr(os->flags));
    for (size_t i = 0; i < os->info.size(); ++i) {
      Value(lines, "EInfo (" + IntToStr(static_cast<int64_t>(i)) + ")", IntToStr(static_cast<int64_t>(os->info[i])));
    }
  }
  for (const std::string& a : stackAddresses) Value(lines, "Stack", a);
  // Emptied so that CaptureCallStack records afresh for the next report instead of returning early
  // with this one's addresses.
  ClearCapturedStack();

  lines.emplace_back();
  Value(lines, "Params", ReportParams(CommandLineArgs()));
  Value(lines, "ParamCount", IntToStr(ParamCount()));
  lines.emplace_back();

  TMissionState m;
  if (FoundationHooks.report_mission) {
    m = FoundationHooks.report_mission();
  } else {
    m.mission_number = GameTables.mission_number;
    m.mission_campaign = GameTables.mission_campaign;
  }
  const TScriptReport script = FoundationHooks.report_script ? FoundationHooks.report_script() : TScriptReport{};
  Heading(lines, "Game Info");
  Value(lines, "Multiplayer", Bool(GameTables.multiplayer_flag != 0));
  // The hook being set is what marks a game report and drops the DuzaInfo line further down, even
  // when the hook returns no pairs.
  const bool gameReport = static_cast<bool>(FoundationHooks.report_multiplayer);
  if (gameReport) {
    for (const auto& [label, value] : FoundationHooks.report_multiplayer()) Value(lines, label, value);
  }
  lines.emplace_back();
  Value(lines, "mission_number", IntToStr(m.mission_number));
  Value(lines, "mission_campaign", IntToStr(m.mission_campaign));
  // Printed for every number but 0. A number or campaign outside the name tables gives an empty
  // value, because both lookups check their range.
  if (m.mission_number != 0) {
    Value(lines, "camp_names[mission_campaign]", CampaignShortName(m.mission_campaign));
    Value(lines, "mission_names[mission_number]", MissionShortName(m.mission_number));
  }
  Value(lines, "game_difficulty", IntToStr(m.game_difficulty));
  Value(lines, "ingame_video", Bool(m.ingame_video));
  Value(lines, "stop_talking", Bool(m.stop_talking));
  Value(lines, "stop_action", Bool(m.stop_action));
  Value(lines, "end_of_mission", Bool(m.end_of_mission));
  Value(lines, "end_the_mission_allowed", Bool(m.end_the_mission_allowed));
  Value(lines, "dialogue_skipped", Bool(m.dialogue_skipped));
  Value(lines, "last_title_ident", IntToStr(m.last_title_ident));
  Value(lines, "last_title_unit", IntToStr(m.last_title_unit));
  Value(lines, "last_title_radio", IntToStr(m.last_title_radio));
  Value(lines, "last_title", WideToUtf8(m.last_title));
  lines.emplace_back();
  Value(lines, "lastDuza", IntToStr(script.lastDuza));
  if (!gameReport) Value(lines, "DuzaInfo", script.positionText);
  Value(lines, "tick", IntToStr(m.tick));
  lines.emplace_back();

  // What the run went on without or took in part, when anything was damaged.
  size_t leftOut = 0;
  // This is a copy taken under the notes' lock, so a thread that notes more damage meanwhile
  // cannot disturb the loop, and leftOut belongs to the same moment as the list.
  const std::vector<std::string> damaged = DamagedDataNotes(&leftOut);
  if (!damaged.empty()) {
    Heading(lines, "Damaged Data");
    for (size_t i = 0; i < damaged.size(); ++i)
      Value(lines, "Damaged (" + IntToStr(static_cast<int64_t>(i + 1)) + ")", damaged[i]);
    // With 53 different notes, each noted once, the list ends at "Damaged (50)" and this line says
    // 3.
    if (leftOut > 0) Value(lines, "Damaged, not listed", IntToStr(static_cast<int64_t>(leftOut)));
    lines.emplace_back();
  }

  Heading(lines, "Random Stuff");
  Value(lines, "GodMode", Bool(ProcessState.GodMode));
  Value(lines, "DeveloperMode", Bool(ProcessState.DeveloperMode));
  Value(lines, "ModCBMode", Bool(ProcessState.ModCBMode));
  Value(lines, "OfficialMod", Bool(DataChain.officialMod));
  Value(lines, "InterfSide", IntToStr(ProcessState.InterfSide));
  Value(lines, "MultiCore", IntToStr(ProcessState.MultiCore));
  lines.emplace_back();

  const platform::SystemInfo sys =
      FoundationHooks.report_system_info ? FoundationHooks.report_system_info() : platform::SystemInfo{};
  Heading(lines, "Windows Info");
  Value(lines, "Product", sys.product);
  Value(lines, "Win32MajorVersion", IntToStr(sys.majorVersion));
  Value(lines, "Win32MinorVersion", IntToStr(sys.minorVersion));
  Value(lines, "BuildNumber", IntToStr(sys.buildNumber));
  Value(lines, "ServicePack", sys.release);
  Value(lines, "ServicePackMajor", "0");
  Value(lines, "ServicePackMinor", "0");
  lines.emplace_back();
  Value(lines, "Physical Memory", IntToStr(static_cast<int64_t>(sys.physicalMemoryMB)) + "MB");
  // Name and clock both depend on cpuKnown. The current clock below comes from a hook of its own,
  // so it can carry a figure even when these two lines show the error text.
  if (sys.cpuKnown) {
    Value(lines, "CPU Name", sys.cpuName);
    Value(lines, "CPU Clock", IntToStr(sys.cpuClockMHz) + "Mhz");
  } else {
    Value(lines, "CPU Name", "Error Obtaining Information");
    Value(lines, "CPU Clock", "Error Obtaining Information");
  }
  Value(lines, "Current CPU Clock",
        IntToStr(FoundationHooks.report_clock ? FoundationHooks.report_clock() : 0) + "Mhz");
  return lines;
}

std::string WriteErrorReport(std::string_view message, bool showBox, const OsExceptionRecord* os) {
  CaptureCallStack();
  const std::string exceptionText = CurrentExceptionMessage();
  const std::string file = ErrorLogFileName();
  const std::vector<std::string> lines = BuildErrorReport(message, exceptionText, os);
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  // The write comes before the box because the box tells the player that the log exists. If it
  // fails, the exception leaves from here: no box appears, and the captured stack has already been
  // emptied by BuildErrorReport.
  if (!platform::WriteHostFileAtomic(file, text)) {
    throw EInOutError("Cannot write the error report " + file);
  }
  if (showBox) {
    // The source is looked up again, not taken from the report; the two match as long as no
    // mailbox changed in between.
    const auto [type, errorText] = ErrorSource(message);
    platform::MessageBoxRequest box;
    box.caption = "Error Report";
    box.text = type + " Error: " + errorText + "\r\rError Log Created, Details Follow.\rPlease include \"" +
               file + "\" with your bug report.";
    box.icon = platform::MessageBoxIcon::Error;
    platform::ShowMessageBox(box);
    // The desktop's opener shows the report; nothing is run through a shell.
    if (platform::HostFileExists("/usr/bin/xdg-open")) {
      platform::StartProgram("/usr/bin/xdg-open", {file});
    }
  }
  return file;
}

}  // namespace foundation
