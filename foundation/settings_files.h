// The machine settings of quel.ini and eset.ini beside the program.
//
// quel.ini [Main] is read always; eset.ini, a file of expert switches, only when
// it exists. ReadIniSettings reads both once at start-up into the variables
// below; nothing writes the files back. Missing files or keys keep the defaults;
// Booleans are read as integers (0 false, any other number true, no number the
// default).
#pragma once

#include <cstdint>
#include <string>

namespace foundation {

struct TIniSettings {
  // quel.ini [Main]
  bool ForceFullDraw = false;
  bool VSyncOff = true;  // EnableVSync, stored inverted: without the key vertical sync is off
  bool EnableFPSCounter = false;
  bool DisableMaster = false;
  bool DisableTickers = false;
  bool DisableClanbase = false;
  std::string ClanbaseURL;
  std::string MasterServerURL;
  std::string MasterServerURL2;  // the second master server
  bool Windowed = false;
  std::string IRCChannelName;  // game only
  std::string IRCHostName;     // game only
  std::string ServerName;      // at most 20 characters
  int32_t ServerPort = -1;     // -1: the service's default port

  // eset.ini
  int32_t UseOpenGL = 0;
  bool SingleResolution = false;  // only the game honours it
  bool KeepAspectRatio = false;
  bool Skip = false;
  bool Border = false;
  bool AnimateCreditWater = false;  // game only
  bool ForceNoFlip = false;         // game only
  bool BitOnExit32 = false;         // [DirectDraw] 32BitOnExit
  bool CenterWindow = false;
  int32_t Server_AskTicksLimit = 40;  // never below 40
  bool AlternateFullscreen = true;
  bool esetPresent = false;  // eset.ini was read
};

extern TIniSettings IniSettings;

// The defaults (the service addresses come from the process helpers).
void ResetIniSettings();
// Reads quel.ini, then eset.ini when it exists, from the program folder. The
// eset.ini key [General] Log sets verbose logging.
void ReadIniSettings();

}  // namespace foundation
