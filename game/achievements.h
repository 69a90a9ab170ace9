// The achievements: the game's fixed list, unlocked by mission scripts and kept
// in step with the optional store library (steam_binding.h).
//
// TAchManager holds an entry per registered id in registration order: achieved
// or not, and what still has to reach the store (a pending state: read the
// state from the store, set it there, clear it there). Unlocks and clears take
// effect here at once and queue the store call; nothing is sent before the
// store's statistics have arrived, and from then on every pass that finds a
// pending call runs it, 3 seconds of frame time after the last pass, until the
// store answers or shows it does not know the id. TLocalAchManager mirrors the
// unlocked state in memory. Without the library unlocks collect here and
// nothing leaves the program.
//
// Mission scripts unlock (SetAchievement, SetAchievementEX) only while no mod is
// active; ids that are not registered are ignored.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The registered ids, in order.
inline constexpr std::array<const char*, 32> kAchievementIds{
    "ACH_EON", "ACH_GBA", "ACH_FMR", "ACH_GOTA", "ACH_MOTRF", "ACH_POTA", "ACH_COM",  "ACH_PH",
    "ACH_OT",  "ACH_RAD", "ACH_PAC", "ACH_MAD",  "ACH_CF",    "ACH_CMD",  "ACH_SAN",  "ACH_MER",
    "ACH_CAP", "ACH_APAT", "ACH_EMP", "ACH_MED", "ACH_ADV",   "ACH_LS",   "ACH_MMB",  "ACH_HAL",
    "ACH_PRE", "ACH_PON", "ACH_SC",  "ACH_GAME", "ACH_RPAT",  "ACH_PUR",  "ACH_CAD",  "ACH_FRWL"};
// Seconds of frame time between two passes over the pending calls.
inline constexpr double kAchievementRetrySeconds = 3;

// What the manager asks of the store (steam_binding.h gives the library's; the
// tests their own). Each call reports whether the store answered.
class TAchievementStore {
 public:
  virtual ~TAchievementStore() = default;
  virtual bool GetAchievement(const std::string& id, bool& achieved) = 0;
  virtual bool SetAchievement(const std::string& id) = 0;
  virtual bool ClearAchievement(const std::string& id) = 0;
  // The number of achievements the store knows and the name of one (empty for none).
  virtual uint32_t AchievementCount() = 0;
  virtual std::string AchievementName(uint32_t index) = 0;
  // The icon of an achievement as RGBA pixels; false when there is none.
  virtual bool AchievementIcon(const std::string& id, int32_t& width, int32_t& height, std::vector<uint8_t>& rgba) = 0;
};

enum class AchievementPending : uint8_t { None = 0, Read = 1, Set = 2, Clear = 3 };

struct TAchievementEntry {
  std::string id;
  bool achieved = false;
  AchievementPending pending = AchievementPending::None;
  bool known = false;                // the store lists it
  int32_t iconWidth = 0, iconHeight = 0;
  std::vector<uint16_t> icon;        // 5-6-5 pixels, empty without an icon
};

class TLocalAchManager;

class TAchManager {
 public:
  std::vector<TAchievementEntry> entries;
  bool ready = false;    // the store's statistics have arrived
  bool pending = false;  // some entry has a pending state
  double retryClock = 0, nextRetry = 0;
  int32_t unlockedCount = 0;  // entries known to the store and achieved, at the last count
  bool clearAll = false;      // ACHCLEAR: the store's achievements are cleared when its statistics arrive
  TAchievementStore* store = nullptr;  // nil: nothing leaves the program
  TLocalAchManager* local = nullptr;   // the mirror of the unlocked state, nil: none

  void Register(std::string_view id);
  void Unlock(std::string_view id);
  void Clear(std::string_view id);
  void MarkKnown(std::string_view id);
  int32_t KnownCount() const;
  // The store's statistics have arrived.
  void OnStatsReceived();
  // The frame's step with its frame time.
  void Tick(double frameSeconds);
  // The first entry of the id, nil when it is not registered.
  TAchievementEntry* Find(std::string_view id);

 private:
  void RunPending(TAchievementEntry& e);
  void Recount();
  void UpdatePending();
};

struct TLocalAchievement {
  std::string id;
  bool achieved = false;
};
class TLocalAchManager {
 public:
  std::vector<TLocalAchievement> entries;
  void Set(std::string_view id, bool achieved);
  bool Achieved(std::string_view id) const;
};

// The game's two managers, from the shell's start to its end.
struct TAchievementsState {
  std::unique_ptr<TAchManager> manager;
  std::unique_ptr<TLocalAchManager> local;
};

// Makes both managers with the registered ids (clearAll from ACHCLEAR).
void InitAchievements(bool clearAll);
void DoneAchievements();
// A mission script's unlock: only while no mod is active and the managers exist.
void ScriptUnlockAchievement(std::string_view id);

}  // namespace game
