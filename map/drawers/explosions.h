// Explosions: up to 100 animated blasts of the animation layer, with their sound
// and the crater they leave.
//
// A blast lives in one of 100 fixed slots (free while inactive). Its variant is an
// explosion definition (1..count), picked among the definitions of the type's
// variant group, or -1 for the siberite explosion (30 growing glow sets). The frame
// counter starts at the value the caller gives (0: not yet shown) and advances in
// the animation layer's tick: the siberite explosion every fourth tick, the others
// on every third tick of their slot (staggered by slot number) at the definition's
// speed. A blast whose frames are used up frees its slot.
//
// What is shown never feeds back into the world: the variant and the sound are
// drawn from the unsynchronised streams 17 and 19, and a blast the viewing side
// does not see is dropped again at once (its sound and crater stay).
//
// Saved games keep the active slots as records of six integers (hex x, hex y,
// point, variant, frame counter, depth mode); a record is checked whole before it
// fills a slot, so a bad one is refused and leaves every slot as it was.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace map {

constexpr int32_t kExplosionSlots = 100;
constexpr int32_t kExplosionTypes = 13;
// The variant of the siberite explosion, and of a slot being set up.
constexpr int32_t kSiberiteVariant = -1;
constexpr int32_t kVariantSettingUp = -2;
constexpr int32_t kSiberiteFrames = 30;

// One explosion in progress: its place, type and frame.
struct TExplosion {
  uint8_t active = 0;
  int32_t x = 0;  // hex
  int32_t y = 0;
  int32_t point = 6;  // 0..5 the hex corner in that direction, 6 the centre
  int32_t variant = 0;
  uint8_t frame = 0;       // 0 = not yet shown
  uint8_t depth_mode = 0;  // 1 depth 40, 2 depth -40, else no depth
};

// The 100 slots (read by the tests and the saved games).
const std::array<TExplosion, kExplosionSlots>& ExplosionSlots();

// Lets the world start the blasts of arriving objects (its start_materialization
// hook); the drawers' module start calls it.
void InstallExplosionHooks();

// Frees all 100 slots (session start and load).
void ClearExplosions();
// Starts a blast of type 1..13 at point 0..6 of the hex. Nothing happens when all
// slots are in use; a hex off the map or an unknown type (6, or outside 1..13) is
// an assertion failure that leaves no blast.
void StartExplosion(int32_t x, int32_t y, int32_t point, bool no_check, int32_t first_frame, int32_t depth_mode,
                    int32_t type);
// The blast of an arriving object: type 4 at the hex centre.
void StartMaterialization(int32_t x, int32_t y, bool no_check);
// A definition of the variant group, from a random start walking all definitions
// cyclically; definition 1 when none belongs to it. No definitions at all is an
// assertion failure.
int32_t PickExplosionVariant(int32_t group);

// Per simulation tick and per frame (animation layer).
void ExplosionTick();
void DrawExplosions();

// The sound files of each type's folder under "Effects\Explosions\" (engine
// start-up), and the listing they give.
void ListExplosionSounds();
const std::vector<std::string>& ExplosionSounds(int32_t type);
void ClearExplosionSounds();

// --- Saved games -----------------------------------------------------------------------
// The active slots in slot order: First restarts, both give nil after the last.
const TExplosion* FirstExplosion();
const TExplosion* NextExplosion();
// A saved record's six values in their order.
using TExplosionRecord = std::array<int32_t, 6>;
TExplosionRecord ExplosionRecordOf(const TExplosion& e);
// Checks a record: the hex on the map, point 0..6, variant -1 or a definition,
// frame 0..255 (0..30 for the siberite explosion), depth mode 0..255. Returns the
// refusal's text, empty when the record is good.
std::string ExplosionRecordFault(const TExplosionRecord& r);
// Puts a checked record into the first free slot; dropped when all 100 are in
// use. A bad record raises ELoadError with the fault and fills nothing.
void RestoreExplosion(const TExplosionRecord& r);

}  // namespace map
