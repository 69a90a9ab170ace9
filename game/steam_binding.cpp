/*
 * Connects the game to an optional store library through a table of function pointers kept in the
 * game shell's state. Binding loads the library, fills the table, starts the library and, on
 * success, lends the achievement manager a store that forwards to it. Each operation checks the
 * active flag and its own pointer before calling. Answers that come later arrive through two
 * callbacks, run from the frame step. Shutdown undoes the binding in reverse, detaching the
 * manager first and releasing the library last.
 */
#include "game/steam_binding.h"

#include <cstring>

#include "foundation/log_channels.h"
#include "foundation/pascal.h"
#include "game/game_shell_state.h"
#include "platform/dynamic_library.h"
#include "platform/host_paths.h"

namespace game {

namespace {

TSteamBinding& Binding() { return GameShellState.steam; }

// A text of the library, cut at the limit; empty for nil.
std::string LibraryText(const char* text) {
  if (!text) return {};
  // strnlen stops looking at the limit, so a text with no terminator in its first 256 bytes is cut
  // there instead of being read further.
  return std::string(text, strnlen(text, kSteamTextLimit));
}

// F is deduced from the slot, so the field's type alone decides how the symbol is called; a
// signature changed in the header must still match the library's.
template <class F>
void Resolve(const platform::TDynamicLibrary& library, const char* name, F& slot) {
  slot = reinterpret_cast<F>(library.Symbol(name));
}

// The statistics have arrived: the achievements learn what the store knows.
void StatsCallback(int32_t, int32_t) {
  if (TAchManager* m = GameShellState.achievements.manager.get()) m->OnStatsReceived();
}

// The number of players now playing has arrived.
void PlayersCallback(int32_t, int32_t) {
  const TSteamEntryPoints& e = Binding().entry;
  // The main menu shows this as text, so a missing entry point leaves the string "-3" instead of a
  // number.
  Binding().currentPlayers = e.GetNumberOfCurrentPlayers ? std::to_string(e.GetNumberOfCurrentPlayers()) : "-3";
}

}  // namespace

TSteamBinding::TSteamBinding() = default;
// Defined here because the header only forward-declares TDynamicLibrary, and unique_ptr needs the
// complete type to delete it.
TSteamBinding::~TSteamBinding() = default;

// False means the store gave no answer and leaves achieved untouched; a locked achievement is true
// with achieved set to false.
bool TSteamAchievementStore::GetAchievement(const std::string& id, bool& achieved) {
  const auto get = Binding().entry.GetAchievement;
  if (!Binding().active || !get) return false;
  int32_t value = 0;
  if (get(id.c_str(), &value) == 0) return false;
  achieved = value != 0;
  return true;
}

bool TSteamAchievementStore::SetAchievement(const std::string& id) {
  const auto set = Binding().entry.SetAchievement;
  return Binding().active && set && set(id.c_str()) != 0;
}

bool TSteamAchievementStore::ClearAchievement(const std::string& id) {
  const auto clear = Binding().entry.ClearAchievement;
  return Binding().active && clear && clear(id.c_str()) != 0;
}

uint32_t TSteamAchievementStore::AchievementCount() {
  const auto count = Binding().entry.GetNumAchievements;
  return Binding().active && count ? count() : 0;
}

std::string TSteamAchievementStore::AchievementName(uint32_t index) {
  const auto name = Binding().entry.GetAchievementName;
  return Binding().active && name ? LibraryText(name(index)) : std::string();
}

// The outputs are cleared first and the size is set last, so every failure leaves a zero size and
// no pixels.
bool TSteamAchievementStore::AchievementIcon(const std::string& id, int32_t& width, int32_t& height,
                                             std::vector<uint8_t>& rgba) {
  width = height = 0;
  rgba.clear();
  const TSteamEntryPoints& e = Binding().entry;
  if (!Binding().active || !e.GetImage || !e.GetAchievementIcon || !e.GetImageSize) return false;
  const int32_t image = e.GetAchievementIcon(id.c_str());
  if (image == -1 || image == 0) return false;
  uint32_t w = 0, h = 0;
  // Checked before allocating: at the limit, 1024 x 1024 x 4 is 4,194,304 bytes, and both sides
  // still fit the int32_t casts below.
  if (e.GetImageSize(image, &w, &h) == 0 || w == 0 || h == 0 || w > kSteamIconLimit || h > kSteamIconLimit)
    return false;
  rgba.assign(static_cast<size_t>(w) * h * 4, 0);
  if (e.GetImage(image, rgba.data(), static_cast<int32_t>(w), static_cast<int32_t>(h)) == 0) {
    rgba.clear();
    return false;
  }
  width = static_cast<int32_t>(w);
  height = static_cast<int32_t>(h);
  return true;
}

void BindSteamLibrary(const std::string& programFolder) {
  TSteamBinding& b = Binding();
  b.active = false;
  std::string error;
  b.library = platform::TDynamicLibrary::Open(platform::ResolveEnginePath(programFolder + kSteamLibraryName), error);
  if (!b.library) return;
  const platform::TDynamicLibrary& l = *b.library;
  TSteamEntryPoints& e = b.entry;
  Resolve(l, "QMSteam_Init", e.Init);
  Resolve(l, "QMSteam_Shutdown", e.Shutdown);
  Resolve(l, "QMSteam_GetUserName", e.GetUserName);
  Resolve(l, "QMSteam_GetMediumAvatar", e.GetMediumAvatar);
  Resolve(l, "QMSteam_GetImage", e.GetImage);
  Resolve(l, "QMSteam_GetAchievementIcon", e.GetAchievementIcon);
  Resolve(l, "QMSteam_GetImageSize", e.GetImageSize);
  Resolve(l, "QMSteam_RunCallbacks", e.RunCallbacks);
  Resolve(l, "QMSteam_SetCallback", e.SetCallback);
  Resolve(l, "QMSteam_GetAchievement", e.GetAchievement);
  Resolve(l, "QMSteam_SetAchievement", e.SetAchievement);
  Resolve(l, "QMSteam_ClearAchievement", e.ClearAchievement);
  Resolve(l, "QMSteam_GetAchievementDisplayAttribute", e.GetAchievementDisplayAttribute);
  Resolve(l, "QMSteam_RequestNumberOfCurrentPlayers", e.RequestNumberOfCurrentPlayers);
  Resolve(l, "QMSteam_GetNumberOfCurrentPlayers", e.GetNumberOfCurrentPlayers);
  Resolve(l, "QMSteam_RequestCurrentStats", e.RequestCurrentStats);
  Resolve(l, "QMSteam_GetNumAchievements", e.GetNumAchievements);
  Resolve(l, "QMSteam_GetAchievementName", e.GetAchievementName);
  Resolve(l, "QMSteam_GetMediumAvatar_ID", e.GetMediumAvatarID);
  Resolve(l, "QMSteam_GetSteamID", e.GetSteamID);
  // Only a result of exactly 1 counts; any other value leaves the library loaded but the binding
  // inactive.
  b.active = e.Init && e.Init() == 1;
  foundation::WriteLog(4, std::string("QuelOGL: the store library ") + (b.active ? "is active" : "did not start"));
  if (b.active && e.SetCallback) {
    e.SetCallback(&StatsCallback, kSteamStatsSlot);
    e.SetCallback(&PlayersCallback, kSteamPlayersSlot);
  }
  if (b.active)
    if (TAchManager* m = GameShellState.achievements.manager.get()) m->store = &b.store;
}

bool IsSteamActive() { return Binding().active; }

void SteamFrame(int32_t argument, double frameSeconds) {
  TSteamBinding& b = Binding();
  if (!b.active) return;
  if (b.entry.RunCallbacks) b.entry.RunCallbacks(argument);
  // Runs after the callbacks, so statistics that arrive in this frame reach the manager before its
  // Tick.
  if (TAchManager* m = GameShellState.achievements.manager.get()) m->Tick(frameSeconds);
}

std::u16string SteamUserName() {
  const TSteamBinding& b = Binding();
  if (!b.active || !b.entry.GetUserName) return {};
  return foundation::Utf8ToWide(LibraryText(b.entry.GetUserName()));
}

uint64_t SteamUserId() {
  const TSteamBinding& b = Binding();
  return b.active && b.entry.GetSteamID ? b.entry.GetSteamID() : 0;
}

// Returns no number: the count is stored by PlayersCallback, during a later SteamFrame.
void SteamRequestCurrentPlayers() {
  const TSteamBinding& b = Binding();
  if (b.active && b.entry.RequestNumberOfCurrentPlayers) b.entry.RequestNumberOfCurrentPlayers();
}

void ShutdownSteam() {
  TSteamBinding& b = Binding();
  // Detaches only this binding's store; a manager using another one keeps it.
  if (TAchManager* m = GameShellState.achievements.manager.get(); m && m->store == &b.store) m->store = nullptr;
  if (b.active) {
    b.active = false;
    if (b.entry.Shutdown) b.entry.Shutdown();
  }
  b.currentPlayers.clear();
  // The pointers lead into the library's code, so they are cleared before it is released, and
  // Shutdown must be called before both.
  b.entry = TSteamEntryPoints{};
  b.library.reset();
}

}  // namespace game
