// The blast and siberite built-ins: the paced siberite blast (prepared once,
// then one ring a call), the siberite explosion picture, the rocket sent at a
// hex, a mine going off, the contamination of a deposit and around a hex, and
// the teleport effect.
//
// Each hands its hex to the world's entry point, which checks the hex and
// queues the impact that the impact rules then carry out tick by tick, so a
// script reaches the same rules as a unit's own action. A blast ring outside
// 1..10 does nothing, and so does a blast centred farther than 4096 hexes off
// the map's corner: no ring reaches the map from there, and the distances to
// such a centre would not fit the world's 32-bit arithmetic.
#include <cstdint>

#include "DUZA/builtin_table.h"
#include "DUZA/builtins/builtins_module.h"
#include "simulation/siberite_effects.h"

namespace duza {

namespace {

constexpr int32_t kFarthestBlastCentre = 4096;

void SiberiteRocket(TDuzaBuiltinCall& c) {
  const int32_t x = c.Int(1), y = c.Int(2);
  if (x >= -kFarthestBlastCentre && x <= kFarthestBlastCentre && y >= -kFarthestBlastCentre && y <= kFarthestBlastCentre)
    simulation::SiberiteRocketRing(x, y, c.Int(3));
  copy_var(c.result, c.Value(4));
}
void PrepareSiberiteRocket(TDuzaBuiltinCall&) { simulation::PrepareSiberiteRocket(); }
void SiberiteExplosion(TDuzaBuiltinCall& c) { simulation::SiberiteExplosionEffect(c.Int(1), c.Int(2)); }

void SendSiberiteRocket(TDuzaBuiltinCall& c) {
  set_var_bool(c.result, simulation::SendSiberiteRocket(c.Int(1), c.Int(2)));
}
void MineExplosion(TDuzaBuiltinCall& c) {
  set_var_bool(c.result, simulation::MineExplosion(c.Int(1), c.Int(2), c.Bool(3)));
}
void Contaminate(TDuzaBuiltinCall& c) {
  set_var_bool(c.result, simulation::ContaminateDeposit(c.Int(1), c.Int(2), c.Int(3)));
}
void EffectTeleport(TDuzaBuiltinCall& c) { set_var_bool(c.result, simulation::TeleportEffect(c.Int(1), c.Int(2))); }
void ArtContamination(TDuzaBuiltinCall& c) {
  set_var_bool(c.result, simulation::ArtifactContamination(c.Int(1), c.Int(2), c.Int(3)));
}

}  // namespace

void RegisterSiberiteBuiltins() {
  DuzaRegisterBuiltin(356, SiberiteRocket);
  DuzaRegisterBuiltin(357, PrepareSiberiteRocket);
  DuzaRegisterBuiltin(358, SiberiteExplosion);
  DuzaRegisterBuiltin(429, SendSiberiteRocket);
  DuzaRegisterBuiltin(453, MineExplosion);
  DuzaRegisterBuiltin(489, Contaminate);
  DuzaRegisterBuiltin(494, EffectTeleport);
  DuzaRegisterBuiltin(495, ArtContamination);
}

}  // namespace duza
