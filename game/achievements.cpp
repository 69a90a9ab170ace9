/*
 * Unlocks and clears change the entry and the local mirror at once and leave a pending state
 * behind, which is the only link to the store. OnStatsReceived marks the ids the store lists,
 * fetches icons and states, and opens the gate for Tick. Tick then retries whatever is still
 * pending at intervals. InitAchievements must run before scripts can unlock, and both managers
 * live in the shell state until DoneAchievements.
 */
#include "game/achievements.h"

#include <algorithm>

#include "foundation/archive/data_chain.h"
#include "foundation/log_channels.h"
#include "game/game_shell_state.h"

namespace game {

namespace {

// The largest icon the store may hand over.
constexpr int32_t kIconSideLimit = 1024;

// Keeps the top 5, 6 and 5 bits and drops alpha: 255, 128, 0 becomes 31 << 11 | 32 << 5 = 0xFC00.
uint16_t Rgba565(const uint8_t* p) {
  return static_cast<uint16_t>(((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3));
}

}  // namespace

// The pointer goes into the vector, so a later Register may invalidate it.
TAchievementEntry* TAchManager::Find(std::string_view id) {
  for (TAchievementEntry& e : entries)
    if (e.id == id) return &e;
  return nullptr;
}

void TAchManager::Register(std::string_view id) {
  TAchievementEntry entry;
  entry.id = std::string(id);
  entries.push_back(std::move(entry));
}

// The mirror is set before the lookup. A new request replaces the one still pending, so after a
// clear and an unlock only the unlock is sent.
void TAchManager::Unlock(std::string_view id) {
  if (local) local->Set(id, true);
  TAchievementEntry* e = Find(id);
  if (!e) return;
  e->achieved = true;
  e->pending = AchievementPending::Set;
  pending = true;
}

void TAchManager::Clear(std::string_view id) {
  if (local) local->Set(id, false);
  TAchievementEntry* e = Find(id);
  if (!e) return;
  e->achieved = false;
  e->pending = AchievementPending::Clear;
  pending = true;
}

void TAchManager::MarkKnown(std::string_view id) {
  if (TAchievementEntry* e = Find(id)) e->known = true;
}

int32_t TAchManager::KnownCount() const {
  return static_cast<int32_t>(std::count_if(entries.begin(), entries.end(), [](const auto& e) { return e.known; }));
}

// A call the store does not answer leaves the pending state as it was, which is what makes the
// next pass try again. Without a store, known entries keep theirs too.
void TAchManager::RunPending(TAchievementEntry& e) {
  if (e.pending == AchievementPending::None) return;
  // Ids the store does not list never stay pending.
  if (!e.known || !store) {
    if (!e.known) e.pending = AchievementPending::None;
    return;
  }
  switch (e.pending) {
    case AchievementPending::Read: {
      bool achieved = false;
      if (store->GetAchievement(e.id, achieved)) {
        e.achieved = achieved;
        e.pending = AchievementPending::None;
      }
      break;
    }
    case AchievementPending::Set:
      if (store->SetAchievement(e.id)) e.pending = AchievementPending::None;
      break;
    case AchievementPending::Clear:
      if (store->ClearAchievement(e.id)) e.pending = AchievementPending::None;
      break;
    case AchievementPending::None:
      break;
  }
}

void TAchManager::Recount() {
  unlockedCount = static_cast<int32_t>(
      std::count_if(entries.begin(), entries.end(), [](const auto& e) { return e.known && e.achieved; }));
}

void TAchManager::UpdatePending() {
  pending = std::any_of(entries.begin(), entries.end(),
                        [](const auto& e) { return e.pending != AchievementPending::None; });
}

void TAchManager::OnStatsReceived() {
  const uint32_t count = store ? store->AchievementCount() : 0;
  // The cap bounds the walk whatever count the store reports: 32 entries allow 32 * 4 + 64 = 192
  // names.
  for (uint32_t i = 0; i < count && i < entries.size() * 4 + 64; ++i) MarkKnown(store->AchievementName(i));
  unlockedCount = 0;
  for (TAchievementEntry& e : entries) {
    if (!e.known) continue;
    if (e.icon.empty() && store) {
      int32_t w = 0, h = 0;
      std::vector<uint8_t> rgba;
      // The conversion reads four bytes per pixel, so the buffer must match the size exactly: 64 x
      // 64 needs 16384 bytes. An icon that fails stays empty and is asked for again at the next
      // arrival.
      if (store->AchievementIcon(e.id, w, h, rgba) && w > 0 && h > 0 && w <= kIconSideLimit &&
          h <= kIconSideLimit && rgba.size() == static_cast<size_t>(w) * h * 4) {
        e.iconWidth = w;
        e.iconHeight = h;
        e.icon.resize(static_cast<size_t>(w) * h);
        for (size_t i = 0; i < e.icon.size(); ++i) e.icon[i] = Rgba565(&rgba[i * 4]);
      }
    }
    // An unlock or clear made before the statistics arrived is sent, not
    // overwritten by the store's old state.
    if (e.pending == AchievementPending::None || e.pending == AchievementPending::Read) {
      // The read is tried at once; if it fails, the state stays Read and Tick repeats it.
      e.pending = AchievementPending::Read;
      RunPending(e);
    }
    // Comes after the read, which would bring the old state back, and before the count. It also
    // replaces an unlock still waiting to be sent.
    if (clearAll) Clear(e.id);
    if (e.achieved) ++unlockedCount;
  }
  UpdatePending();
  ready = true;
}

// The clock runs only while something is pending. After a pass at 10.0 the next is due at 13.0,
// and a quiet hour between does not shorten that wait. The first pass runs at once, as nextRetry
// starts at 0.
void TAchManager::Tick(double frameSeconds) {
  if (!pending || !ready) return;
  retryClock += frameSeconds;
  if (retryClock < nextRetry) return;
  nextRetry = retryClock + kAchievementRetrySeconds;
  pending = false;
  for (TAchievementEntry& e : entries) RunPending(e);
  Recount();
  UpdatePending();
}

void TLocalAchManager::Set(std::string_view id, bool achieved) {
  for (TLocalAchievement& e : entries)
    if (e.id == id) {
      e.achieved = achieved;
      return;
    }
}

bool TLocalAchManager::Achieved(std::string_view id) const {
  for (const TLocalAchievement& e : entries)
    if (e.id == id) return e.achieved;
  return false;
}

void InitAchievements(bool clearAll) {
  TAchievementsState& s = GameShellState.achievements;
  s.manager = std::make_unique<TAchManager>();
  s.local = std::make_unique<TLocalAchManager>();
  s.manager->clearAll = clearAll;
  s.manager->local = s.local.get();
  for (const char* id : kAchievementIds) {
    s.manager->Register(id);
    s.local->entries.push_back({id, false});
  }
}

// The manager holds a plain pointer to the local mirror, so it goes first.
void DoneAchievements() {
  TAchievementsState& s = GameShellState.achievements;
  s.manager.reset();
  s.local.reset();
}

void ScriptUnlockAchievement(std::string_view id) {
  TAchievementsState& s = GameShellState.achievements;
  if (foundation::DataChain.modActive || !s.manager) return;
  s.manager->Unlock(id);
  foundation::WriteLog(4, "QuelOGL: achievement " + std::string(id) + " unlocked");
}

}  // namespace game
