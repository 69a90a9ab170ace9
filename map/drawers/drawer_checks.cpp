/*
 * Turns a bad index into an EDrawSkip with a readable text, and keeps one broken object from
 * filling the log frame after frame. LogSkippedObject writes and counts only when the owner's
 * address is new to the set. Forgetting an owner lets its address log again but leaves the count
 * as it was, so the count is of log lines, not of distinct objects.
 */
#include "map/drawers/drawer_checks.h"

#include <set>
#include <string>

#include "foundation/log_channels.h"
#include "graphics/pictures/picture_sets.h"
#include "map/drawers/drawers_state.h"

namespace map {

namespace {

// The objects logged and their count, in the drawers' owner record.
std::set<const void*>& logged_owners = DrawersState.SkippedObjects;
int32_t& logged_count = DrawersState.SkippedObjectCount;

}  // namespace

void ThrowDrawIndex(int64_t value, int64_t low, int64_t high, std::string_view what) {
  throw EDrawSkip(std::string(what) + " " + std::to_string(value) + " outside " + std::to_string(low) + ".." +
                  std::to_string(high));
}

// Frames count from 1, so 0 is refused and Count() itself is accepted; a null set gives false
// before it is read.
bool HasFrame(const graphics::TPicSet* set, int64_t frame) {
  return set != nullptr && set->loaded && frame >= 1 && frame <= set->Count();
}

int32_t DrawFrame(const graphics::TPicSet* set, int64_t frame, std::string_view what) {
  if (set == nullptr || !set->loaded) throw EDrawSkip(std::string(what) + ": picture set not loaded");
  // The text names the set, so it is made only for a frame outside it.
  if (frame < 1 || frame > set->Count()) ThrowDrawIndex(frame, 1, set->Count(), std::string(what) + " frame of " + set->set_name);
  return static_cast<int32_t>(frame);
}

void LogSkippedObject(const void* owner, const std::exception& e) {
  if (!logged_owners.insert(owner).second) return;
  ++logged_count;
  foundation::WriteLog(13, std::string("object drawing skipped: ") + e.what());
}

void ForgetSkippedObject(const void* owner) { logged_owners.erase(owner); }

void ResetSkippedObjectLog() {
  logged_owners.clear();
  logged_count = 0;
}

int32_t SkippedObjectLogCount() { return logged_count; }

}  // namespace map
