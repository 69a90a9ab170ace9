/*
 * Fills IniSettings from built-in defaults and then from quel.ini and eset.ini in the program
 * folder. ResetIniSettings copies the service defaults out of ProcessState, so those must be set
 * before it runs. ReadIniSettings passes each setting's present value as the fallback, so an
 * absent entry keeps what was there. The language goes to ProcessState and the log switch to
 * LogSwitches instead of the settings record.
 */
#include "foundation/settings_files.h"

#include "foundation/engine_start.h"
#include "foundation/ini_files.h"
#include "foundation/log_channels.h"
#include "foundation/pascal.h"
#include "foundation/process_helpers.h"
#include "platform/host_paths.h"

namespace foundation {

TIniSettings IniSettings;

namespace {

// A language code becomes a folder name ("#GER"): three ASCII letters only.
bool IsLanguageCode(const std::string& code) {
  if (code.size() != 3) return false;
  for (char c : code) {
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  }
  return true;
}

}  // namespace

void ResetIniSettings() {
  // The whole record is replaced first; done later, this would wipe the addresses copied below.
  IniSettings = TIniSettings{};
  IniSettings.ClanbaseURL = ProcessState.defaultClanbaseURL;
  IniSettings.MasterServerURL = ProcessState.defaultMasterServerURL;
  IniSettings.MasterServerURL2 = ProcessState.defaultStatisticsURL;
  IniSettings.IRCChannelName = ProcessState.defaultIRCChannelName;
  IniSettings.IRCHostName = ProcessState.defaultIRCHostName;
  ProcessState.iniLanguage.clear();
}

void ReadIniSettings() {
  const std::string folder = platform::ProgramFolderEngine();
  TIniSettings& s = IniSettings;
  {
    const TIniFile ini(folder + "quel.ini");
    const std::string language = ini.ReadString("Main", "Language", ProcessState.iniLanguage);
    // A code that fails the check also clears the earlier one: "GER" is kept, "DE" gives an empty
    // text.
    ProcessState.iniLanguage = IsLanguageCode(language) ? language : std::string();
    s.ForceFullDraw = ini.ReadBool("Main", "ForceFullDraw", s.ForceFullDraw);
    // The file states the opposite sense, so both the fallback and the result are negated; an
    // absent entry then leaves VSyncOff unchanged.
    s.VSyncOff = !ini.ReadBool("Main", "EnableVSync", !s.VSyncOff);
    s.EnableFPSCounter = ini.ReadBool("Main", "EnableFPSCounter", s.EnableFPSCounter);
    s.DisableMaster = ini.ReadBool("Main", "DisableMaster", s.DisableMaster);
    s.DisableTickers = ini.ReadBool("Main", "DisableTickers", s.DisableTickers);
    s.DisableClanbase = ini.ReadBool("Main", "DisableClanbase", s.DisableClanbase);
    s.ClanbaseURL = ini.ReadString("Main", "ClanbaseURL", s.ClanbaseURL);
    s.MasterServerURL = ini.ReadString("Main", "MasterServerURL", s.MasterServerURL);
    s.MasterServerURL2 = ini.ReadString("Main", "MasterServerURL2", s.MasterServerURL2);
    s.Windowed = ini.ReadBool("Main", "Windowed", s.Windowed);
    // The editor skips these two entries and keeps the values it already has.
    if (!ProcessState.isEditorProgram) {
      s.IRCChannelName = ini.ReadString("Main", "IRCChannelName", s.IRCChannelName);
      s.IRCHostName = ini.ReadString("Main", "IRCHostName", s.IRCHostName);
    }
    // Copy counts from 1, so a name of 25 characters keeps its first 20.
    s.ServerName = Copy(ini.ReadString("Main", "ServerName", s.ServerName), 1, 20);
    s.ServerPort = ini.ReadInteger("Main", "ServerPort", s.ServerPort);
  }

  const TIniFile eset(folder + "eset.ini");
  // Without eset.ini the settings below keep their values, and esetPresent stays false after a
  // reset.
  if (!eset.Exists()) return;
  s.UseOpenGL = eset.ReadInteger("Graphics", "UseOpenGL", s.UseOpenGL);
  s.SingleResolution = eset.ReadBool("OpenGL", "SingleResolution", s.SingleResolution);
  s.KeepAspectRatio = eset.ReadBool("OpenGL", "KeepAspectRatio", s.KeepAspectRatio);
  // This switch lives outside IniSettings, so ResetIniSettings does not restore it.
  LogSwitches.verboseLog = eset.ReadBool("General", "Log", LogSwitches.verboseLog);
  s.Skip = eset.ReadBool("General", "Skip", s.Skip);
  s.Border = eset.ReadBool("General", "Border", s.Border);
  if (!ProcessState.isEditorProgram) {
    s.AnimateCreditWater = eset.ReadBool("General", "AnimateCreditWater", s.AnimateCreditWater);
    s.ForceNoFlip = eset.ReadBool("DirectDraw", "ForceNoFlip", s.ForceNoFlip);
  }
  s.BitOnExit32 = eset.ReadBool("DirectDraw", "32BitOnExit", s.BitOnExit32);
  s.CenterWindow = eset.ReadBool("General", "CenterWindow", s.CenterWindow);
  // The limit never falls below 40: an entry of 10 gives 40, while 100 stays 100.
  s.Server_AskTicksLimit = imax(40, eset.ReadInteger("Server", "Server_AskTicksLimit", s.Server_AskTicksLimit));
  s.AlternateFullscreen = eset.ReadBool("DirectDraw", "AlternateFullscreen", s.AlternateFullscreen);
  // Must follow the SingleResolution read above, which would otherwise override it in the editor.
  if (ProcessState.isEditorProgram) s.SingleResolution = false;
  s.esetPresent = true;
}

}  // namespace foundation
