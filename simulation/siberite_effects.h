// The world's entry points for the lasting siberite rules and explosions that
// scripts start: the paced siberite blast, the rocket sent at a hex, a mine's
// explosion, the contamination of a deposit and around a hex, and the teleport
// effect. Each checks its hex and queues the impact that the impact rules then
// carry out tick by tick (or runs the blast step at once), so a script and a
// unit's own action reach the same rules.
#pragma once

#include <cstdint>

namespace simulation {

// The rocket's flight from its launch to the hit at the target, in ticks.
constexpr int32_t kSiberiteRocketFlightTicks = 35;

// Every object now in the table may be hit by the next blast rings.
void PrepareSiberiteRocket();
// Ring `ring` (1..10) of a siberite blast centred on (x, y): candidates within
// the ring are hit once, then the ground of the ring is marked.
void SiberiteRocketRing(int32_t x, int32_t y, int32_t ring);
// The explosion picture of a siberite blast (type 7) at the hex; false off the map.
bool SiberiteExplosionEffect(int32_t x, int32_t y);
// Queues a siberite rocket's hit at the hex after its flight; false off the map.
bool SendSiberiteRocket(int32_t x, int32_t y);
// A mine goes off at the hex: the explosion picture, the ground blast and, with
// damage, the mine's hit on the next tick; false off the map.
bool MineExplosion(int32_t x, int32_t y, bool damage);
// The side contaminates the siberium deposit at the hex (damage by the side's
// contamination upgrade); false when the side is not 0..8, there is no deposit
// or the hex already contaminates. Raises the deposit's script event.
bool ContaminateDeposit(int32_t side, int32_t x, int32_t y);
// The siberite contamination around the hex for percent of its full duration
// (a percent below 0 counts as 0); false off the map.
bool ArtifactContamination(int32_t x, int32_t y, int32_t percent);
// The teleport effect above the hex; false off the map.
bool TeleportEffect(int32_t x, int32_t y);

}  // namespace simulation
