/*
 * Holds the running program's kind, Game until a main block changes it.
 */
#include "foundation/program_kind.h"

namespace foundation {

ProgramKind programKind = ProgramKind::Game;

}  // namespace foundation
