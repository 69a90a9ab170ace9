// The RANDOMS section of the game-state file: the world step's search budget and
// starting object, the 22 random-stream seeds and the wind.
//
//   RANDOMS
//     MICROLOGIC 3 <search credits> <round-robin start> <generator seed>
//     RANDOM_SEED <i> <seed>                  (i = 1..22)
//     WIND_TIME <T0> <T1> <t>
//     WIND_STRENGTH <W0> <W1> <W>             (read and dropped: fixed values)
//     WIND_SCATTER <gust>                     (read and dropped: a fixed value)
//     WIND_STATE <W0> <W1> <W> <gust>         (our own: the exact wind)
//   END_OF_RANDOMS
//
// Older files set the wind strength to fixed values on reading, so a game went
// on with another wind after a load; WIND_STATE, written after them, gives the
// exact values back so that a loaded game runs on as it would have. The stream
// seeds are written as they are and the generator's own seed as MICROLOGIC's
// third value (our own), so saving changes no seed and a loaded game draws on as
// it would have; a file with two values loads the generator from stream 1. A
// stream number outside 1..22 is refused.
#pragma once

namespace session {

class savestream;

// The wind strengths and scatter that older readers set whatever the file holds.
constexpr double kLoadedWindW0 = 36.7606167791381;
constexpr double kLoadedWindW1 = 52.0;
constexpr double kLoadedWindW = 53.3803083895691;
constexpr double kLoadedWindGust = 24.1066377870272;

// Writes the section, from RANDOMS to END_OF_RANDOMS.
void WriteRandomsSection(savestream& s);
// Reads the section after its RANDOMS keyword, up to END_OF_RANDOMS.
void ReadRandomsSection(savestream& s);

}  // namespace session
