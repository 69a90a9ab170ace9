// The explosions and laser shots in a saved game's keyword stream:
//
//   EXPLOSIONS   PARAMS x y point variant frame depth ...   END_OF_EXPLOSIONS
//   LASER_EFECTS PARAMS <ten values> ...                    END_OF_LASER_EFECTS
//   MISSILES { ONE_MISSILE PARAMS <14> DRAW <9> SMOKE_ELEMENTS 10 <10 x (x y z)>
//              END_OF_ONE_MISSILE } END_OF_MISSILES
//
// The readers are called after the section's keyword was read. They take the
// whole section first and check every record; a broken section (a word other
// than PARAMS or the end, a missing number, a record the checks refuse) raises
// ELoadError naming the file and line, and then no record of it has been taken.
#pragma once

#include <string_view>

namespace foundation {
struct tsoubor;
}

namespace map {

void WriteExplosionSection(foundation::tsoubor& f);
void WriteLaserShotSection(foundation::tsoubor& f);
void ReadExplosionSection(foundation::tsoubor& f);
void ReadLaserShotSection(foundation::tsoubor& f);
// Reading frees every projectile slot first, then fills one per record.
void WriteMissileSection(foundation::tsoubor& f);
void ReadMissileSection(foundation::tsoubor& f);

}  // namespace map
