// A stand-in for the optional store library, built by the tests as QMSteam.so:
// the game's entry points, answering from a small state that the tests steer
// through the FakeStore_ functions of the same library.
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Callback = void (*)(int32_t, int32_t);

// All answers come from this one state, and a reset assigns a fresh one, so a new field needs a
// default value here to be reset along with the rest.
struct FakeStore {
  int32_t initResult = 1;
  std::vector<std::string> known;  // the achievements the store lists
  std::set<std::string> achieved;
  std::map<std::string, int32_t> sets, clears;
  int32_t failingSets = 0;  // the next so many sets fail
  bool statsWaiting = false;
  int32_t runCallbacks = 0;
  int32_t players = 0;
  Callback callbacks[2] = {nullptr, nullptr};
};

// Built on the first call and kept for the life of the library, so the tests' controls and the
// game's entry points work on the same state.
FakeStore& Store() {
  static FakeStore store;
  return store;
}

}  // namespace

extern "C" {

// --- The tests' controls ---

void FakeStore_Reset(int32_t initResult, const char* knownIds) {
  // Drops the registered callbacks too: nothing is delivered after a reset until
  // QMSteam_SetCallback is called again.
  Store() = FakeStore{};
  Store().initResult = initResult;
  // Splits at commas: "A,B" gives A and B. Null or empty text gives no ids, a comma at the end
  // adds nothing, and "A,,B" puts an empty id between the two.
  for (const char* p = knownIds; p && *p;) {
    const char* comma = std::strchr(p, ',');
    Store().known.emplace_back(p, comma ? static_cast<size_t>(comma - p) : std::strlen(p));
    p = comma ? comma + 1 : p + std::strlen(p);
  }
}
void FakeStore_SetAchieved(const char* id) { Store().achieved.insert(id); }
void FakeStore_FailSets(int32_t count) { Store().failingSets = count; }
void FakeStore_SendStats() { Store().statsWaiting = true; }
void FakeStore_SetPlayers(int32_t players) { Store().players = players; }
// Counts only the sets that succeeded; an id never set answers 0, as the map enters a zero for it.
int32_t FakeStore_Sets(const char* id) { return Store().sets[id]; }
int32_t FakeStore_Clears(const char* id) { return Store().clears[id]; }
int32_t FakeStore_IsAchieved(const char* id) { return Store().achieved.count(id) ? 1 : 0; }
int32_t FakeStore_RunCallbacks() { return Store().runCallbacks; }
int32_t FakeStore_HasCallback(int32_t slot) { return slot >= 0 && slot < 2 && Store().callbacks[slot] ? 1 : 0; }

// --- The entry points the game resolves ---

int32_t QMSteam_Init() { return Store().initResult; }
void QMSteam_Shutdown() {}
const char* QMSteam_GetUserName() { return "Fake player"; }
void QMSteam_GetMediumAvatar() {}
int32_t QMSteam_GetImage(int32_t image, uint8_t* rgba, int32_t width, int32_t height) {
  // 7 is the one image there is, the handle QMSteam_GetAchievementIcon gives for ACH_EON; for
  // others the buffer stays untouched.
  if (image != 7) return 0;
  for (int32_t i = 0; i < width * height; ++i) {
    // Opaque red, four bytes a pixel, so the caller's buffer must hold width * height * 4 bytes.
    rgba[i * 4] = 255, rgba[i * 4 + 1] = 0, rgba[i * 4 + 2] = 0, rgba[i * 4 + 3] = 255;
  }
  return 1;
}
int32_t QMSteam_GetAchievementIcon(const char* name) { return std::strcmp(name, "ACH_EON") == 0 ? 7 : 0; }
int32_t QMSteam_GetImageSize(int32_t image, uint32_t* width, uint32_t* height) {
  if (image != 7) return 0;
  *width = 4;
  *height = 2;
  return 1;
}
// Callbacks run inside this call, on the caller's thread. A message whose slot has no callback
// stays pending for a later round.
void QMSteam_RunCallbacks(int32_t) {
  ++Store().runCallbacks;
  if (Store().statsWaiting && Store().callbacks[0]) {
    // Cleared before the call, so stats requested from inside the callback are kept for the next
    // round.
    Store().statsWaiting = false;
    Store().callbacks[0](0, 0);
  }
  if (Store().players > 0 && Store().callbacks[1]) {
    Store().callbacks[1](0, 0);
    Store().players = 0;
  }
}
void QMSteam_SetCallback(Callback proc, int32_t slot) {
  if (slot >= 0 && slot < 2) Store().callbacks[slot] = proc;
}
// Does not consult the known list: an id the store never listed is answered as not achieved, still
// with success.
int32_t QMSteam_GetAchievement(const char* name, int32_t* achieved) {
  *achieved = Store().achieved.count(name) ? 1 : 0;
  return 1;
}
int32_t QMSteam_SetAchievement(const char* name) {
  // A failing set changes neither the count nor the achieved ids. After FakeStore_FailSets(2) two
  // calls return 0 and the third is recorded.
  if (Store().failingSets > 0) {
    --Store().failingSets;
    return 0;
  }
  ++Store().sets[name];
  Store().achieved.insert(name);
  return 1;
}
int32_t QMSteam_ClearAchievement(const char* name) {
  ++Store().clears[name];
  Store().achieved.erase(name);
  return 1;
}
void QMSteam_GetAchievementDisplayAttribute() {}
void QMSteam_RequestNumberOfCurrentPlayers() {}
// Fixed, whatever FakeStore_SetPlayers was given; that number only decides whether slot 1 is
// called.
int32_t QMSteam_GetNumberOfCurrentPlayers() { return 42; }
void QMSteam_RequestCurrentStats() {}
uint32_t QMSteam_GetNumAchievements() { return static_cast<uint32_t>(Store().known.size()); }
const char* QMSteam_GetAchievementName(uint32_t index) {
  // The pointer leads into the stored string and holds until FakeStore_Reset replaces the list.
  return index < Store().known.size() ? Store().known[index].c_str() : nullptr;
}
void QMSteam_GetMediumAvatar_ID() {}
uint64_t QMSteam_GetSteamID() { return 76561190000000001ull; }

}  // extern "C"
