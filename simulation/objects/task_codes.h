// The task codes: the character that names what a task node asks for (the
// `code` of TQMTask). Each constant carries the task's own name.
#pragma once

namespace simulation {

constexpr char ukoljed = 'M';          // move to a hex or an object
constexpr char ukolagrjed = 'a';       // aggressive move: attack what is met on the way
constexpr char ukolStuj = '4';         // stay where it stands
constexpr char ukolnastup = 'E';       // get into a vehicle
constexpr char ukolvlez = 'e';         // get into a building
constexpr char ukolvezmi = 'C';        // take crates
constexpr char ukolutok = 'A';         // attack an object
constexpr char ukolutoknamisto = '|';  // attack a place
constexpr char ukoltransport = '<';    // carry goods from a transport depot
constexpr char ukolvyloz = 'v';        // unload at a depot
constexpr char ukoluhni = '>';         // step aside for a dodge request
constexpr char ukolhledejcile = '~';   // search for targets and work
constexpr char ukolRecycle = 'Q';      // recycle at a plant

}  // namespace simulation
