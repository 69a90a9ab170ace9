// The optional store binding: the library "QMSteam.so" in the program folder,
// loaded at start-up when it is there.
//
// The library is looked up by that one fixed name in the program folder and by
// no other path. Its twenty entry points are resolved one by one by name; a
// missing one disables only the operation that needs it. The binding is active
// when the library loaded, has QMSteam_Init and that returned 1; otherwise every
// operation does nothing and gives its "nothing" value. Nothing the library
// returns is taken as a path: its texts are cut at kSteamTextLimit bytes, its
// icon sizes at kSteamIconLimit pixels a side. All calls run on the main
// thread; the library calls the game back only inside QMSteam_RunCallbacks,
// that is inside SteamFrame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/achievements.h"

namespace platform {
class TDynamicLibrary;
}

// The entry points as the game calls them (C linkage, the platform's usual
// calling convention). Truth values are int32_t: non-zero true.
extern "C" {
using TSteamCallbackProc = void (*)(int32_t first, int32_t second);
using TQMSteamInit = int32_t (*)();
using TQMSteamShutdown = void (*)();
using TQMSteamGetUserName = const char* (*)();
using TQMSteamGetImage = int32_t (*)(int32_t image, uint8_t* rgba, int32_t width, int32_t height);
using TQMSteamGetAchievementIcon = int32_t (*)(const char* name);
using TQMSteamGetImageSize = int32_t (*)(int32_t image, uint32_t* width, uint32_t* height);
using TQMSteamRunCallbacks = void (*)(int32_t argument);
using TQMSteamSetCallback = void (*)(TSteamCallbackProc proc, int32_t slot);
using TQMSteamGetAchievement = int32_t (*)(const char* name, int32_t* achieved);
using TQMSteamSetAchievement = int32_t (*)(const char* name);
using TQMSteamClearAchievement = int32_t (*)(const char* name);
using TQMSteamRequestNumberOfCurrentPlayers = void (*)();
using TQMSteamGetNumberOfCurrentPlayers = int32_t (*)();
using TQMSteamGetNumAchievements = uint32_t (*)();
using TQMSteamGetAchievementName = const char* (*)(uint32_t index);
using TQMSteamGetSteamID = uint64_t (*)();
using TQMSteamUnused = void (*)();
}

namespace game {

inline constexpr const char* kSteamLibraryName = "QMSteam.so";
inline constexpr size_t kSteamTextLimit = 256;
inline constexpr uint32_t kSteamIconLimit = 1024;
// The callback slots.
inline constexpr int32_t kSteamStatsSlot = 0, kSteamPlayersSlot = 1;

struct TSteamEntryPoints {
  TQMSteamInit Init = nullptr;
  TQMSteamShutdown Shutdown = nullptr;
  TQMSteamGetUserName GetUserName = nullptr;
  TQMSteamUnused GetMediumAvatar = nullptr;  // resolved, never called
  TQMSteamGetImage GetImage = nullptr;
  TQMSteamGetAchievementIcon GetAchievementIcon = nullptr;
  TQMSteamGetImageSize GetImageSize = nullptr;
  TQMSteamRunCallbacks RunCallbacks = nullptr;
  TQMSteamSetCallback SetCallback = nullptr;
  TQMSteamGetAchievement GetAchievement = nullptr;
  TQMSteamSetAchievement SetAchievement = nullptr;
  TQMSteamClearAchievement ClearAchievement = nullptr;
  TQMSteamUnused GetAchievementDisplayAttribute = nullptr;  // resolved, never called
  TQMSteamRequestNumberOfCurrentPlayers RequestNumberOfCurrentPlayers = nullptr;
  TQMSteamGetNumberOfCurrentPlayers GetNumberOfCurrentPlayers = nullptr;
  TQMSteamUnused RequestCurrentStats = nullptr;  // resolved, never called
  TQMSteamGetNumAchievements GetNumAchievements = nullptr;
  TQMSteamGetAchievementName GetAchievementName = nullptr;
  TQMSteamUnused GetMediumAvatarID = nullptr;  // resolved, never called
  TQMSteamGetSteamID GetSteamID = nullptr;
};

// The achievement calls of the binding, as the achievement manager asks them.
class TSteamAchievementStore : public TAchievementStore {
 public:
  bool GetAchievement(const std::string& id, bool& achieved) override;
  bool SetAchievement(const std::string& id) override;
  bool ClearAchievement(const std::string& id) override;
  uint32_t AchievementCount() override;
  std::string AchievementName(uint32_t index) override;
  bool AchievementIcon(const std::string& id, int32_t& width, int32_t& height, std::vector<uint8_t>& rgba) override;
};

// The binding's owner record (a part of the game shell's).
struct TSteamBinding {
  std::unique_ptr<platform::TDynamicLibrary> library;
  TSteamEntryPoints entry;
  bool active = false;
  std::string currentPlayers;  // the current-players text the main menu shows
  TSteamAchievementStore store;
  TSteamBinding();
  ~TSteamBinding();
};

// Loads the library from the program folder (an engine path with a trailing
// "\"), resolves its entry points, starts it and registers the callbacks.
void BindSteamLibrary(const std::string& programFolder);
bool IsSteamActive();
// The frame's step: the library's callbacks, then the achievements' retries.
void SteamFrame(int32_t argument, double frameSeconds);
std::u16string SteamUserName();
uint64_t SteamUserId();
void SteamRequestCurrentPlayers();
// The library's end; the current-players text is cleared.
void ShutdownSteam();

}  // namespace game
