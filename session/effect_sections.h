// The effect sections of the game-state file: what is in flight or still
// burning when the state is written, so that a saved game goes on where it
// stopped.
//
//   MISSILES      ONE_MISSILE PARAMS <14> DRAW <9> SMOKE_ELEMENTS <n 0..10>
//                 <n triples> END_OF_ONE_MISSILE ...        END_OF_MISSILES
//   EXPLOSIONS    PARAMS <6 values> ...                     END_OF_EXPLOSIONS
//   CRATERS_NEW   PARAMS <7 values> ...                     END_OF_CRATERS_NEW
//   LAPSER_EFECTS PARAMS <4 values> ...                     END_OF_LAPSER_EFECTS
//   LASER_EFECTS  PARAMS <10 values> ...                    END_OF_LASER_EFECTS
//
// Each writer walks its store in place order; each reader empties its store
// (the craters are emptied with the rest of the loaded state) and refills it
// through the store's own checked restore, which refuses a record whose values
// the store cannot hold and drops records beyond a full store. Older files may
// hold CRATERS with PARAMS lines of four values, read and dropped.
#pragma once

namespace session {

class savestream;

// The five sections in the writer's order.
void WriteEffectSections(savestream& s);
// Each reads its section after the section's keyword, up to its end keyword.
void ReadMissilesSection(savestream& s);
void ReadExplosionsSection(savestream& s);
void ReadCratersNewSection(savestream& s);
void ReadOlderCratersSection(savestream& s);
void ReadLapserEffectsSection(savestream& s);
void ReadLaserEffectsSection(savestream& s);

}  // namespace session
